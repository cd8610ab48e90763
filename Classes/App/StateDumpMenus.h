#pragma once
// The state dump's fields about screens and services: the running scene's name ("sceneName"),
// its popups, the main menu's switches, every button a touch could press (top-most first, as
// boxes in scene coordinates, so a script can tap one by its centre), and the service calls made
// since the previous dump.

#include <string>

namespace StateDump {
/// Each field with its leading comma.
std::string menuFields();
} // namespace StateDump
