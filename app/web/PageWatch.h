#pragma once
// Watching a game from the score service (?replay=ID&scores=URL): the page fetches its replay and
// plays it with the page's renderer at real speed, just as the service's verifier plays it (the
// same options, the same input on the same frames, a headless run of the program). The watch's
// controls pause it and play it four times as fast. A game continued across runs of the program
// is watched a run at a time, each in a page of its own (?run=N), as the verifier gives each a
// program of its own: nothing of one run's game can carry over into the next.

#include <string>

/// Fetches game `id` from the service at `serviceUrl`, then plays its run `run` (1 for the first)
/// on the page's frame loop, drawn by `draw`, and at its end loads the page of the next run; a
/// replay that cannot be fetched or played says why on the page.
void watchReplay(const std::string& serviceUrl, const std::string& id, unsigned run, void (*draw)());
