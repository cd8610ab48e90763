#pragma once
// The desktop keyboard in the engine's key codes. Escape stands for the phone's back key too.

#include <pk/backend/KeyRepeat.h>
#include <pk/events/KeyCode.h>

#include <SDL.h>

namespace pk {

/// The engine key for an SDL key; KeyCode::None for keys the game does not use.
KeyCode keyCodeFromSdl(SDL_Keycode key);

} // namespace pk
