/*
 * Fills the table of function pointers that the program finds by symbol name.
 */
#include "SdlModule.h"

extern "C" const SdlModuleEntry PLONKIT_SDL_MODULE = {&launchWindowed, &saveDrawListPng};
