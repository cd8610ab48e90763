// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  7 the browser's keys as engine codes; escape and     PhonePage.test_11_keys_play_and_escape_is_the_back_key
//    the browser's back key are the phone's back key

#include <pk/web/WebKeys.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pk {

namespace {

struct KeyPair {
    const char* dom;
    KeyCode key;
};

// Names must match exactly, case included. The browser reports the character typed, so P is listed
// in both cases to work with Shift or Caps Lock; two different names lead to Back.
constexpr KeyPair KEY_TABLE[] = {
    {"ArrowLeft", KeyCode::LeftArrow},
    {"ArrowRight", KeyCode::RightArrow},
    {"ArrowUp", KeyCode::UpArrow},
    {"ArrowDown", KeyCode::DownArrow},
    {" ", KeyCode::Space},
    {"Backspace", KeyCode::Backspace},
    {"Escape", KeyCode::Escape},
    {"GoBack", KeyCode::Back},
    {"BrowserBack", KeyCode::Back},
    {"p", KeyCode::P},
    {"P", KeyCode::P},
    {"0", KeyCode::Key0},
    {"1", KeyCode::Key1},
    {"2", KeyCode::Key2},
    {"3", KeyCode::Key3},
    {"4", KeyCode::Key4},
    {"5", KeyCode::Key5},
    {"6", KeyCode::Key6},
    {"7", KeyCode::Key7},
    {"8", KeyCode::Key8},
    {"9", KeyCode::Key9},
};

} // namespace

// Gives KeyCode::None for a name not in the table; key must not be null, since strcmp reads it.
KeyCode keyCodeFromDom(const char* key) {
    const auto* found = std::find_if(std::begin(KEY_TABLE), std::end(KEY_TABLE),
                                     [key](const KeyPair& p) { return std::strcmp(p.dom, key) == 0; });
    return found == std::end(KEY_TABLE) ? KeyCode::None : found->key;
}

} // namespace pk
