// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  7 the desktop's keys as engine codes, escape the      SdlKeys.TableCoversTheGamesKeys
//    phone's back key

#include <pk/sdl/SdlKeys.h>

#include <algorithm>
#include <iterator>

namespace pk {

namespace {

// Translates SDL key codes into the engine's own through a fixed table, searched from the top on
// each lookup.
struct KeyPair {
    SDL_Keycode sdl;
    KeyCode key;
};

// Several SDL keys may share an engine code: the 7 of the main row and that of the keypad both
// give Key7. Each SDL key is listed once, so the order of the rows does not affect the result.
constexpr KeyPair KEY_TABLE[] = {
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_RETURN, KeyCode::Enter},
    {SDLK_KP_ENTER, KeyCode::Enter},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_AC_BACK, KeyCode::Back},
    {SDLK_p, KeyCode::P},
    {SDLK_0, KeyCode::Key0},
    {SDLK_1, KeyCode::Key1},
    {SDLK_2, KeyCode::Key2},
    {SDLK_3, KeyCode::Key3},
    {SDLK_4, KeyCode::Key4},
    {SDLK_5, KeyCode::Key5},
    {SDLK_6, KeyCode::Key6},
    {SDLK_7, KeyCode::Key7},
    {SDLK_8, KeyCode::Key8},
    {SDLK_9, KeyCode::Key9},
    {SDLK_KP_0, KeyCode::Key0},
    {SDLK_KP_1, KeyCode::Key1},
    {SDLK_KP_2, KeyCode::Key2},
    {SDLK_KP_3, KeyCode::Key3},
    {SDLK_KP_4, KeyCode::Key4},
    {SDLK_KP_5, KeyCode::Key5},
    {SDLK_KP_6, KeyCode::Key6},
    {SDLK_KP_7, KeyCode::Key7},
    {SDLK_KP_8, KeyCode::Key8},
    {SDLK_KP_9, KeyCode::Key9},
};

} // namespace

// A key without a row gives None, which SdlWindow::handleKey drops; a new key therefore needs a
// row here before the game can hear of it.
KeyCode keyCodeFromSdl(SDL_Keycode key) {
    const auto* found =
        std::find_if(std::begin(KEY_TABLE), std::end(KEY_TABLE), [key](const KeyPair& p) { return p.sdl == key; });
    return found == std::end(KEY_TABLE) ? KeyCode::None : found->key;
}

} // namespace pk
