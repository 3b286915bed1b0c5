// The targetType texts of the receivers a message can address.
#pragma once

namespace TargetType {
inline constexpr const char* kCore = "Core";              // the host's core: loads applets, answers their relations
inline constexpr const char* kContainer = "Container";    // the host's container
inline constexpr const char* kProcessExe = "ProcessExe";  // the process container
inline constexpr const char* kApplet = "Applet";          // an applet, the library and its views included
inline constexpr const char* kDravo = "Dravo";            // the command center of DravoClient
inline constexpr const char* kInvalid = "Invalid";        // no receiver set: a MessageObject's default
}  // namespace TargetType
