// Backend contract (engine/backend/README.md) kept here, and the test that shows each item:
//  7 gamepads as the game's keys, moves repeating        SdlWindowTest.AGamepadPluggedInPlaysThroughTheGamesKeys

#include <pk/sdl/Gamepads.h>

#include <algorithm>
#include <iterator>

namespace pk {

namespace {

// Turns SDL game controller events into presses and releases of the game's keys, appended to a
// list that the caller delivers. Repeating moves, from the pad or the left stick, meet in hold(),
// which notes in held_ what keeps each key down; other mapped buttons pass straight through. held_
// is shared by all open controllers, and step() reads it to add the repeats, counting time in its
// own calls.
struct ButtonKey {
    SDL_GameControllerButton button;
    KeyCode key;
    bool repeats;
};

constexpr ButtonKey BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow, true},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow, true},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow, true},
    // Up and A have their own codes: in play they drop and rotate, in menus they move up and press.
    {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::GamepadUp, false},
    {SDL_CONTROLLER_BUTTON_A, KeyCode::GamepadA, false},
    {SDL_CONTROLLER_BUTTON_B, KeyCode::Space, false},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::Key0, false},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::Key0, false},
    {SDL_CONTROLLER_BUTTON_START, KeyCode::P, false},
    {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Back, false},
};

// Half way to press, a third of the way back to let go, so a stick resting near the edge does
// not flicker between the two.
constexpr Sint16 STICK_PRESS = 16384;
constexpr Sint16 STICK_RELEASE = 10923;

// A reading of 12000 keeps a held direction down (above 10923) but cannot start one (below 16384).
// The product is an int, so -32768 times -1 does not overflow.
bool pushedPast(Sint16 value, int sign, bool wasHeld) {
    const int towards = value * sign;
    return wasHeld ? towards > STICK_RELEASE : towards >= STICK_PRESS;
}

} // namespace

bool Gamepads::handle(const SDL_Event& event, std::vector<KeyChange>& changes) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
            // The added event carries a device index but the removed event an instance id, so
            // controllers are filed under the latter.
            open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto found = open_.find(event.cdevice.which); found != open_.end()) {
            SDL_GameControllerClose(found->second);
            open_.erase(found);
            // What it held must not repeat for ever.
            for (auto& [key, held] : held_) {
                // Released keys stay in the map with no sources; their release has already been
                // sent.
                if (held.sources != 0) changes.push_back({key, false});
            }
            held_.clear();
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        const auto* found = std::find_if(std::begin(BUTTONS), std::end(BUTTONS),
                                         [&](const ButtonKey& b) { return b.button == event.cbutton.button; });
        // An unmapped button is still claimed, so the window handles it no further.
        if (found == std::end(BUTTONS)) return true;
        if (found->repeats) {
            hold(found->key, DPAD, down, changes);
        } else {
            changes.push_back({found->key, down});
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: stick(event.caxis, changes); return true;
    default: return false;
    }
}

void Gamepads::stick(const SDL_ControllerAxisEvent& event, std::vector<KeyChange>& changes) {
    const auto heldBy = [this](KeyCode key, Source source) {
        const auto found = held_.find(key);
        return found != held_.end() && (found->second.sources & source) != 0;
    };
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // Both directions are judged on every X event: a jump from -20000 to 20000 releases left,
        // then presses right.
        hold(KeyCode::LeftArrow, STICK_X, pushedPast(event.value, -1, heldBy(KeyCode::LeftArrow, STICK_X)), changes);
        hold(KeyCode::RightArrow, STICK_X, pushedPast(event.value, 1, heldBy(KeyCode::RightArrow, STICK_X)), changes);
    } else if (event.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // Down is positive on SDL's sticks.
        hold(KeyCode::DownArrow, STICK_Y, pushedPast(event.value, 1, heldBy(KeyCode::DownArrow, STICK_Y)), changes);
    }
}

void Gamepads::hold(KeyCode key, Source source, bool down, std::vector<KeyChange>& changes) {
    Held& held = held_[key];
    const bool wasHeld = held.sources != 0;
    // Each source owns one bit. With pad and stick both on left, letting go of the pad leaves the
    // stick's bit, so no release is sent yet.
    held.sources = down ? held.sources | source : held.sources & ~unsigned{source};
    if (!wasHeld && held.sources != 0) {
        held.steps = 0;
        changes.push_back({key, true});
    } else if (wasHeld && held.sources == 0) {
        changes.push_back({key, false});
    }
}

void Gamepads::step(std::vector<KeyChange>& changes) {
    for (auto& [key, held] : held_) {
        if (held.sources == 0) continue;
        ++held.steps;
        const int sinceDelay = held.steps - REPEAT_DELAY_STEPS;
        // Were the delay 10 and the interval 3, repeats would fall on steps 10, 13 and 16. Without
        // the first test, step 7 would repeat too, as -3 % 3 is 0.
        if (sinceDelay >= 0 && sinceDelay % REPEAT_INTERVAL_STEPS == 0) changes.push_back({key, true});
    }
}

void Gamepads::closeAll() {
    // Must run before the controller subsystem is shut down; no releases are reported.
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
    held_.clear();
}

} // namespace pk
