#pragma once
// The browser's keyboard (KeyboardEvent.key) in the engine's key codes. Escape and the browser's
// back key stand for the phone's back key.

#include <pk/events/KeyCode.h>

namespace pk {

/// The engine key for a KeyboardEvent.key value; KeyCode::None for keys the game does not use.
KeyCode keyCodeFromDom(const char* key);

} // namespace pk
