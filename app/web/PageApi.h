#pragma once
// What the page's script sees of the program (window.plonkit, in plonkit-api.js) and what the
// program tells the page: a message instead of the game, readiness, the first picture.

#include <pk/backend/Viewport.h>

namespace pk {
class DrawList;
class WebInput;
} // namespace pk

// Written in JavaScript (PageApi.cpp), hence C linkage.
extern "C" {
/// Replaces the canvas with one line of text for the player.
void showPageMessage(const char* text);
/// Resolves `plonkit.ready`; `scripted` says the page waits for `plonkit.run`.
void pageIsReady(bool scripted);
/// Called after every picture; the first one's time is the page's load-to-first-frame figure.
void pageDrewFrame();
/// Keeps one log line for `plonkit.log()`; problems go to the console as warnings, and every line
/// goes there with ?verbose.
void pageLogLine(const char* line, bool problem);
}
/// The page's input, once the game runs (null before, and on a scripted page).
const pk::WebInput* pageInput();
/// Draws the list on the page's canvas, the director's frame letterboxed in it, when its picture
/// differs from the one shown, or always when `always` (a screenshot reads the canvas in the same
/// task, before the browser may clear it); true when it drew. Only once WebGL is open.
bool drawOnCanvas(const pk::DrawList& list, bool always = false);
/// Where the director's frame sits on the canvas.
pk::Letterbox frameOnCanvas();
