// The result texts of the view handlers.
#pragma once

namespace ViewResult {
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kFailure = "Failure";
inline constexpr const char* kViewAlreadyExists = "View_Already_Exists";
inline constexpr const char* kViewDoesNotExist = "View_Does_Not_Exist";
inline constexpr const char* kViewPointerInvalid = "View_Pointer_Invalid";
}  // namespace ViewResult
