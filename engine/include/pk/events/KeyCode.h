#pragma once
// The engine's key codes. The digit keys 0–9 are 76–85.

namespace pk {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = Back, ///< The escape key and the device's back key are one key.
    Backspace = 7,
    Tab = 8,
    Enter = 35,
    Space = 59,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
    Key0 = 76,
    Key1,
    Key2,
    Key3,
    Key4,
    Key5,
    Key6,
    Key7,
    Key8,
    Key9,
    A = 124,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F12 = 58,
    GamepadA = 160,  ///< The gamepad's A button: rotates in play, presses a menu item.
    GamepadUp = 161, ///< The gamepad's d-pad up: drops in play, moves a menu's focus up.
};

} // namespace pk
