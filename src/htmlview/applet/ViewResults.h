// The result texts of the view handlers.
#pragma once

#include "htmlview/applet/ViewRegistry.h"

namespace zivo::applet::view_result {
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kFailure = "Failure";
inline constexpr const char* kViewAlreadyExists = "View_Already_Exists";
inline constexpr const char* kViewDoesNotExist = "View_Does_Not_Exist";
inline constexpr const char* kViewPointerInvalid = "View_Pointer_Invalid";

// "Failure", after one warning that names the message and why it failed: a host cannot act on a
// failure that comes without a word.
const char* Failure(const char* message, const char* reason);

// The result of a lookup that found no view.
inline const char* LookupFailure(ViewRegistry::Lookup lookup) {
    return lookup == ViewRegistry::Lookup::NoEntry ? kViewDoesNotExist : kViewPointerInvalid;
}
}  // namespace zivo::applet::view_result
