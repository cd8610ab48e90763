#pragma once
// The play-screen layer of each mode: the column of the mode table (Core/ModeTable.h) that needs
// the layers to be visible. A new mode joins by adding its entry in ModeLayers.cpp.

#include "Core/GameTables.h"

class LayerMainGameplay;

/// A new (autoreleased) layer for the mode; null for a value outside the table.
LayerMainGameplay* createModeLayer(eGameMode mode);
