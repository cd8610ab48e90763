/*
 * Turns each landing into points, combo changes and mode events. A landing arrives as countUpLine
 * when rows were cleared, or as countDropScore followed by emptyCount when none were; the drop
 * flags and distances must be set before that and reset afterwards, as ComGroup does. The score
 * itself lives in the game manager, and events go to whichever listener pointers are set, null
 * meaning that nobody listens. A listener may bring about the counter's release, so those three
 * methods hold a reference to it while they call out.
 */
#include "Components/ComCounter.h"

#include "Core/GameManager.h"
#include "Core/GameTables.h"
#include "Core/Notifications.h"
#include "Core/SafeInt.h"
#include "Core/TuningValues.h"
#include "Gameplay/LayerHud.h" // floor exception: soft-drop points are scored by the head-up display

#include <pk/actions/Actions.h>
#include <pk/base/Ref.h>
#include <pk/base/Log.h>
#include <pk/events/NotificationCenter.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view LINE_REWARDS[] = {tuning::REWARD_LINE1, tuning::REWARD_LINE2, tuning::REWARD_LINE3,
                                             tuning::REWARD_LINE4};
// Also the length of LINE_REWARDS, which lineScore indexes with the row count minus one.
constexpr int MAX_ROWS = 4;
const char* const THUNDER_SOUND = "sounds/thunder_appear.mp3";
const char* const COMBO_SOUND = "sounds/combo_2.wav";
const char* const ROW_SOUND = "sounds/filled_row.mp3";
const pk::Vec2 FLOAT_BY(0, 100);
constexpr float FLOAT_SECONDS = 1;
constexpr float FEVER_TEXT_BELOW_TOP = 300;

GameManager* game() { return GameManager::getInstance(); }

// Cuts off any fraction: a configured 2.9 counts as 2.
int configInt(std::string_view key) { return static_cast<int>(GameManager::getConfigNum(key)); }

pk::Size window() { return pk::Director::getInstance()->getWinSize(); }

} // namespace

ComCounter* ComCounter::create() { return pk::createObject<ComCounter>(); }

ComCounter::ComCounter() {
    setName(ComponentNames.at(COMCOUNTER));
    pk::NotificationCenter::getInstance()->addObserver(this, notify::LOAD_SETTING, [this] { onLoadSetting(); });
    // Starts with a full count and writes it to the game manager as well; a restored game replaces
    // it later through onLoadSetting.
    setHardCount(checkHardCount(0));
}

// The observer's callback holds a bare `this`, so it must not outlive the counter.
ComCounter::~ComCounter() { pk::NotificationCenter::getInstance()->removeAllObservers(this); }

void ComCounter::onExit() {
    pk::Component::onExit();
    endlessEvent_ = nullptr;
    timelyEvent_ = nullptr;
    challengeEvent_ = nullptr;
}

void ComCounter::countUpLine(int rows) {
    // Where the assertion does not stop the program, fewer than 1 row is ignored, while more than
    // 4 go on and are paid as 4 by lineScore.
    PK_ASSERT(rows >= 1 && rows <= MAX_ROWS, "countUpLine takes the rows of one landing, 1 to 4");
    if (rows < 1) return;
    // A layer's handler may take the counter's node away; finish this landing first.
    pk::RefPtr<ComCounter> keepAlive(this);

    // Counted before anything else, because the conditions below and lineScore read the new value;
    // the first clearing landing makes it 1. Refilling the hard count here means that only an
    // unbroken run of landings without a clear can use it up.
    comboCount_ = SafeInt::add(comboCount_, 1);
    setHardCount(checkHardCount(0));
    pk::log("Combo count %d", comboCount_);

    if (challengeEvent_) {
        // Equality makes this fire once in a combo, when the count reaches the value. The test on
        // rows below can fire at each landing, and both may fire at the same one.
        if (configInt(tuning::COND_THUNDER2) == comboCount_) {
            game()->playEffect(THUNDER_SOUND);
            challengeEvent_->onItemThunder2();
        }
        if (configInt(tuning::COND_THUNDER1) <= rows) {
            game()->playEffect(THUNDER_SOUND);
            challengeEvent_->onItemThunder1();
        }
    }
    if (timelyEvent_) {
        if (rows >= configInt(tuning::COND_CLEAR4)) timelyEvent_->onClear4();
        if (configInt(tuning::COND_COMBO) == comboCount_) timelyEvent_->onCombo6m();
    }
    if (mainGameEvent_) {
        if (comboCount_ >= configInt(tuning::COND_COMBOEFF)) {
            mainGameEvent_->onComboDisplay(comboCount_);
            game()->playEffect(COMBO_SOUND);
        } else {
            game()->playEffect(ROW_SOUND);
        }
    }

    int points = lineScore(rows);
    // Shown before doubling because the fever text writes the factor itself: 300 points appear as
    // "300 x 2" and 600 are added.
    showScore(points);
    if (fever_) points = SafeInt::clampToInt(points * 2.0);

    game()->setCombo(comboCount_);
    bool levelUp = false;
    // The landing that first meets the fever condition is already scored here, so it is not
    // doubled by the fever it starts. onFeverMode is sent again at each later clearing landing
    // while the combo stays high enough.
    game()->addScore(points, rows, levelUp);
    if (levelUp && mainGameEvent_) mainGameEvent_->onLevelUp();
    if (comboCount_ >= configInt(tuning::COND_FEVER) && mainGameEvent_) mainGameEvent_->onFeverMode();
    checkHighScore();
}

// Rows times the level, plus the combo bonus for every clearing landing after the first; a
// damaged saved game may restore an absurd level or combo, so the sums stick at the int range.
int ComCounter::lineScore(int rows) const {
    // With a reward of 100, a combo base of 50, level 3 and a combo of 4, the result is 100 * 3 +
    // 50 * 3 * 3 = 750. At a combo of 1 the bonus is 0.
    const int level = game()->getLevel();
    const int reward = configInt(LINE_REWARDS[std::min(rows, MAX_ROWS) - 1]);
    const float combo = GameManager::getConfigNum(tuning::REWARD_BASECOMBO) * static_cast<float>(comboCount_ - 1) *
                        static_cast<float>(level);
    return SafeInt::add(SafeInt::clampToInt(double(reward) * level), SafeInt::clampToInt(combo));
}

void ComCounter::showScore(int points) {
    if (!mainGameEvent_) return;
    char text[64];
    const pk::Size size = window();
    if (fever_) {
        std::snprintf(text, sizeof text, "Fever score\n%d x 2", points);
        mainGameEvent_->displayText(text, 0, pk::Vec2(size.width / 2, size.height - FEVER_TEXT_BELOW_TOP), nullptr);
    } else {
        std::snprintf(text, sizeof text, "+%d", points);
        mainGameEvent_->displayText(text, 1, pk::Vec2(size.width / 2, size.height / 2),
                                    pk::MoveBy::create(FLOAT_SECONDS, FLOAT_BY));
    }
}

void ComCounter::countDropScore(const pk::Vec2& point) {
    int points = 0;
    if (hardDrop_) points = SafeInt::clampToInt(GameManager::getConfigNum(tuning::REWARD_HARD) * double(dropDistance_));
    // The steps of a soft drop were already scored one by one through setSoftDistance.
    if (softDrop_) return;

    bool levelUp = false;
    game()->addScore(points, 0, levelUp);
    if (points == 0) return;
    pk::RefPtr<ComCounter> keepAlive(this);
    if (mainGameEvent_) {
        char text[32];
        std::snprintf(text, sizeof text, "+%d", points);
        mainGameEvent_->displayText(text, 0, point, pk::MoveBy::create(FLOAT_SECONDS, FLOAT_BY));
    }
    checkHighScore();
}

void ComCounter::emptyCount() {
    pk::RefPtr<ComCounter> keepAlive(this);
    comboCount_ = 0;
    hardCount_ = SafeInt::add(hardCount_, -1);
    // Without an endless listener the count still goes down but is neither refilled nor copied to
    // the game manager. With one, a count of 1 drops to 0, sends the hard line and starts afresh.
    if (endlessEvent_) {
        if (hardCount_ <= 0) endlessEvent_->onHardLine();
        setHardCount(checkHardCount(hardCount_));
    }
    game()->setCombo(0);
}

void ComCounter::checkHighScore() {
    if (highScore_ || !game()->isHighScore()) return;
    // Set before the event goes out, so a handler that scores again cannot cause a second report.
    highScore_ = true;
    if (mainGameEvent_) mainGameEvent_->onHighScore();
}

int ComCounter::checkHardCount(int count) { return count > 0 ? count : configInt(tuning::COND_HARDLINE); }

void ComCounter::setHardCount(int count) {
    hardCount_ = count;
    game()->setHardCount(count);
}

void ComCounter::setIsSoftDrop(bool on) {
    softDrop_ = on;
    if (!on) LayerHud::getInstance()->setSoftLabelValue(0);
}

void ComCounter::setSoftDistance(int rows) {
    softDistance_ = rows;
    // A reset to 0 is only stored. A positive value is the running total of the present soft drop,
    // not the size of one step.
    if (rows < 1) return;
    LayerHud::getInstance()->setSoftLabelValue(rows);
    // The game manager's high-score flag lasts one addScore only: a soft-drop point that passes
    // the best would otherwise hide it from every later check.
    checkHighScore();
}

void ComCounter::onLoadSetting() {
    // A damaged file must not turn the combo bonus into a penalty.
    comboCount_ = std::max(0, game()->getCombo());
    setHardCount(checkHardCount(game()->getHardCount()));
}
