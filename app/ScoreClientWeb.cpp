#include "ScoreClient.h"

// The page has no sender yet: what a game would send waits in the outbox.
ScoreAnswer postReplay(const std::string&, const std::string&) {
    return {ScoreAnswer::Unreachable, "the browser does not send to a score service yet"};
}
