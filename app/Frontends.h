#pragma once
// Where a session runs: headless on the virtual clock, or in the desktop window.

#include "Session.h"

#include <memory>
#include <string>

namespace pk {
class Application;
class DrawList;
}

/// Launches the game headless; null with `error` set when launch fails.
std::unique_ptr<Frontend> launchHeadless(pk::Application& app, const Options& options, std::string& error);
/// Opens the window and launches the game in it; null with `error` set when either fails.
std::unique_ptr<Frontend> launchWindowed(pk::Application& app, const Options& options, std::string& error);
/// Draws the list with SDL's software renderer at the director's frame size and writes it as PNG;
/// false (after one log line naming the file) when it cannot.
bool saveDrawListPng(const pk::DrawList& list, const std::string& path);
