// The targetType texts of the receivers a message can address.
#pragma once

namespace TargetType {
inline constexpr const char* kCore = "Core";
inline constexpr const char* kContainer = "Container";
inline constexpr const char* kProcessExe = "ProcessExe";
inline constexpr const char* kApplet = "Applet";
inline constexpr const char* kDravo = "Dravo";
inline constexpr const char* kInvalid = "Invalid";
}  // namespace TargetType
