#pragma once
// The state dump's fields about screens and services: the running scene's name ("sceneName"),
// its popups (with their named labels' texts and their other named pictures and buttons on
// show), the main menu's switches, every button a touch could press (top-most first, as
// boxes in scene coordinates, so a script can tap one by its centre), the name of the item with
// the keyboard highlight ("focus", null when none has it), and the service calls made since the
// previous dump.

#include <cstddef>
#include <string>

namespace StateDump {
/// Each field with its leading comma; lists the service calls from `servicesSeen` on and moves
/// it past them.
std::string menuFields(size_t& servicesSeen);
} // namespace StateDump
