/*
 * Joins the program's name and PK_GAME_VERSION into one string literal when compiled.
 */
#include "GameReplay.h"

const char* replayVersion() { return "plonkit " PK_GAME_VERSION; }
