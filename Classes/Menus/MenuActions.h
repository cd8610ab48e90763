#pragma once
// What the main menu and the popups do alike: the music and sound switches, the click sound and
// sharing the classic mode's best score.

#include <string>

namespace MenuActions {

constexpr const char* CLICK_SOUND = "sounds/btn_click_new.mp3";
constexpr const char* SHARE_TITLE = "Plonkit!";

void playClick();
/// Flips the music flag and saves it: the music pauses when it is now off, and resumes (or the
/// remembered track starts) when it is now on.
void flipMusic();
/// Flips the sound flag and saves it.
void flipEffect();
/// "I have just reached <score> score in #Plonkit. ..." followed by the store link.
std::string shareText(int score);
/// Shares the classic mode's best, whatever mode was played last.
void shareClassicBest();

} // namespace MenuActions
