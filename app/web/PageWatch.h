#pragma once
// Watching a game from the score service (?replay=ID&scores=URL): the page fetches its replay and
// plays it with the page's renderer at real speed, just as the service's verifier plays it (the
// same options, the same input on the same frames, a headless run of the program). The watch's
// controls pause it and play it four times as fast. A game continued across runs is not watched yet.

#include <string>

/// Fetches game `id` from the service at `serviceUrl`, then plays it on the page's frame loop,
/// drawn by `draw`; a replay that cannot be fetched or played says why on the page.
void watchReplay(const std::string& serviceUrl, const std::string& id, void (*draw)());
