#pragma once
// What the page's script sees of the program (window.plonkit, in plonkit-api.js) and what the
// program tells the page: a message instead of the game, readiness, the first picture.

namespace pk {
class WebInput;
}

// Written in JavaScript (PageApi.cpp), hence C linkage.
extern "C" {
/// Replaces the canvas with one line of text for the player.
void showPageMessage(const char* text);
/// Resolves `plonkit.ready`; `scripted` says the page waits for `plonkit.run`.
void pageIsReady(bool scripted);
/// Called after every picture; the first one's time is the page's load-to-first-frame figure.
void pageDrewFrame();
}
/// The page's input, once the game runs (null before, and on a scripted page).
const pk::WebInput* pageInput();
