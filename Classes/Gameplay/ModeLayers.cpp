/*
 * Turns a game mode into a new play layer through a constant table of creation functions, indexed
 * by the mode's value. The mode is first looked up in the mode table, so an unknown value gives
 * null and does not index the array.
 */
#include "Gameplay/ModeLayers.h"

#include "Core/ModeTable.h"
#include "Gameplay/LayerChallenge.h"
#include "Gameplay/LayerClassic.h"
#include "Gameplay/LayerEndless.h"
#include "Gameplay/LayerTimely.h"

#include <iterator>

namespace {

// Gives the differently typed create() functions one common signature, which the table's function
// pointers require.
template <class L>
LayerMainGameplay* makeLayer() {
    return L::create();
}

struct ModeLayer {
    eGameMode mode;
    LayerMainGameplay* (*create)();
};

constexpr ModeLayer MODE_LAYERS[] = {
    {MODE_CLASSIC, &makeLayer<LayerClassic>},
    {MODE_CHALLENGE, &makeLayer<LayerChallenge>},
    {MODE_ENDLESS, &makeLayer<LayerEndless>},
    {MODE_TIME, &makeLayer<LayerTimely>},
};
static_assert(std::size(MODE_LAYERS) == MODE_COUNT, "one layer entry for every row of the mode table");

// Evaluated at compile time: swapping two rows stops the build and cannot start the wrong mode.
constexpr bool layersInTableOrder() {
    for (size_t i = 0; i < MODE_COUNT; ++i)
        if (MODE_LAYERS[i].mode != MODES[i].id) return false;
    return true;
}
static_assert(layersInTableOrder(), "MODE_LAYERS is indexed by eGameMode");

const ModeLayer* layerOf(eGameMode mode) { return findMode(mode) ? &MODE_LAYERS[static_cast<size_t>(mode)] : nullptr; }

} // namespace

LayerMainGameplay* createModeLayer(eGameMode mode) {
    const ModeLayer* layer = layerOf(mode);
    return layer ? layer->create() : nullptr;
}
