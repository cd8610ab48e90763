#pragma once
// The program's window and pictures live in a module of their own (plonkit-sdl.so beside the
// program), loaded on first use, so that a headless run never loads SDL or its libraries.

#include "Frontends.h"

/// What the module hands the program.
struct SdlModuleEntry {
    decltype(&::launchWindowed) openWindow;
    decltype(&::saveDrawListPng) savePicture;
};

extern "C" const SdlModuleEntry PLONKIT_SDL_MODULE;
