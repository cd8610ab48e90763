#pragma once
// Gamepads through SDL's game controller API, plugged in and out while the game runs, turned into
// the game's keys: the d-pad and the left stick move left, right and down, repeating while held;
// A rotates (up), B and d-pad up hard-drop (space), a shoulder button holds (0), Start pauses (P),
// Back is the phone's back key. Repeats count game steps, so they are the same at any frame rate.

#include <pk/events/KeyCode.h>

#include <SDL.h>

#include <map>
#include <vector>

namespace pk {

class Gamepads {
public:
    /// A key going down (a first press or a repeat) or up.
    struct KeyChange {
        KeyCode key;
        bool pressed;
    };
    static constexpr int REPEAT_DELAY_STEPS = 12;   ///< 0.2 s before a held direction repeats
    static constexpr int REPEAT_INTERVAL_STEPS = 3; ///< then one press every 0.05 s

    Gamepads() = default;
    ~Gamepads() { closeAll(); }
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    /// Opens and closes controllers as they come and go, and appends the key changes a button or
    /// the stick makes; false for an event that is no controller's.
    bool handle(const SDL_Event& event, std::vector<KeyChange>& changes);
    /// Once per game step: appends the repeats of the directions held.
    void step(std::vector<KeyChange>& changes);
    /// Closes every controller (before the subsystem goes).
    void closeAll();

private:
    enum Source : unsigned { DPAD = 1, STICK_X = 2, STICK_Y = 4 };
    struct Held {
        unsigned sources = 0;
        int steps = 0;
    };
    void hold(KeyCode key, Source source, bool down, std::vector<KeyChange>& changes);
    void stick(const SDL_ControllerAxisEvent& event, std::vector<KeyChange>& changes);

    std::map<SDL_JoystickID, SDL_GameController*> open_;
    std::map<KeyCode, Held> held_;
};

} // namespace pk
