/*
 * Sets up a real counter for a test and records what it reports. newGame() builds the counter and
 * connects it to layer, the test drives it through land() or real pieces, and the callbacks end up
 * in layer's lists. The score lives in the game manager, not in the counter, so a new game resets
 * the manager before it creates the counter.
 */
#include "game/Components/CounterFixture.h"

#include "Core/GameManager.h"
#include "Persistence/UserData.h"

#include <pk/actions/Action.h>
#include <pk/audio/AudioEngine.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/scene/Node.h>

#include <algorithm>

void RecordingLayer::displayText(const char* text, int kind, const pk::Vec2& point, pk::IntervalAction* action) {
    Text shown{text, kind, point, action != nullptr, {}, 0};
    if (action) {
        // The action is played to its end on a throwaway node at (0, 0): update() takes progress
        // from 0 to 1, so update(1) gives the full offset without running frames.
        pk::RefPtr<pk::Node> probe = pk::Node::create();
        action->startWithTarget(probe.get());
        action->update(1);
        shown.moveBy = probe->getPosition();
        shown.seconds = action->getDuration();
    }
    texts.push_back(shown);
}

int RecordingLayer::count(const std::string& event) const {
    // Both event lists are searched, but not texts, and the whole string must match: "combo 1"
    // does not count "combo 10".
    return int(std::count(events.begin(), events.end(), event) +
               std::count(modeEvents.begin(), modeEvents.end(), event));
}

void RecordingLayer::clear() {
    events.clear();
    modeEvents.clear();
    texts.clear();
}

void CounterFixture::SetUp() {
    PieceFixture::SetUp();
    newGame();
}

void CounterFixture::TearDown() {
    // The counter goes first, while what the base fixture set up still stands.
    counter.reset();
    PieceFixture::TearDown();
}

ComCounter& CounterFixture::newGame(eGameMode mode) {
    counter.reset();
    GameManager::getInstance()->setGameMode(mode);
    GameManager::getInstance()->resetGame();
    GameManager::getInstance()->lockTouch(false);
    counter = ComCounter::create();
    counter->setMainGameEvent(&layer);
    if (mode == MODE_CLASSIC) counter->setClassicEvent(&layer);
    if (mode == MODE_CHALLENGE) counter->setChallengeEvent(&layer);
    if (mode == MODE_ENDLESS) counter->setEndlessEvent(&layer);
    if (mode == MODE_TIME) counter->setTimelyEvent(&layer);
    // The recordings are wiped last, so a test sees none of what the set-up itself caused.
    pk::AutoreleasePool::instance().drain();
    pk::AudioEngine::clearRecordedCalls();
    layer.clear();
    return *counter;
}

void CounterFixture::storeBest(int best) {
    UserData::getInstance()->init();
    UserData::getInstance()->SetHighScore(best);
}

int CounterFixture::score() { return GameManager::getInstance()->getScore(); }

void CounterFixture::land(const std::string& landings) {
    // "1e4" is a landing that clears one row, one that clears none, and one that clears four.
    // Characters are not checked: anything but 'e' is taken as a digit.
    for (char landing : landings) {
        if (landing == 'e') {
            counter->countDropScore(pk::Vec2(0, 0));
            counter->emptyCount();
        } else {
            counter->countUpLine(landing - '0');
        }
    }
}
