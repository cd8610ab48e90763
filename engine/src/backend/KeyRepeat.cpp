/*
 * Limits key repeat while held to the left, right and down arrows; other keys report false.
 */
#include <pk/backend/KeyRepeat.h>

#include <algorithm>
#include <iterator>

namespace pk {

namespace {

constexpr KeyCode REPEATING_KEYS[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::DownArrow};

} // namespace

bool keyRepeatsWhenHeld(KeyCode key) {
    return std::find(std::begin(REPEATING_KEYS), std::end(REPEATING_KEYS), key) != std::end(REPEATING_KEYS);
}

} // namespace pk
