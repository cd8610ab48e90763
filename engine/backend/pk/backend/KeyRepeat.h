#pragma once
// Which keys repeat their press while held, the same in every backend with a keyboard.

#include <pk/events/KeyCode.h>

namespace pk {

/// Whether holding the key down repeats its press (moving sideways and down, not dropping).
bool keyRepeatsWhenHeld(KeyCode key);

} // namespace pk
