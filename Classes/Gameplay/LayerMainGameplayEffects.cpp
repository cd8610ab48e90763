// The gameplay layer's answers to the counter's main events: the combo stamp, the floating
// texts, the level-up banner, fever with its particles and the new-high-score stamp. Each goes on
// the effect layer and removes itself when done; only fever changes play.

#include "Gameplay/LayerMainGameplay.h"

#include "Core/GameManager.h"
#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Core/TuningValues.h"
#include "Persistence/UserData.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/scene/Label.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <string>

namespace {

/// Where an effect goes on the effect layer, and the name it is found by ("" for none).
struct EffectPlace {
    int z;
    // Must not be null, because place() reads its first character to choose between a named and an
    // unnamed child.
    const char* name;
};

// Higher z draws on top, so when effects overlap the combo stamp covers the level-up banner, which
// covers the high-score stamp, the fever particles and the floating texts.
constexpr EffectPlace FLOATING_TEXT{3, "text"};
// The two emitters need different names, since removeFeverParticle looks each one up by its own
// name.
constexpr EffectPlace FEVER_BOTTOM{5, "parbot"};
constexpr EffectPlace FEVER_TOP{5, "partop"};
constexpr EffectPlace HIGH_SCORE_STAMP{6, ""};
constexpr EffectPlace LEVEL_UP_BANNER{7, ""};
constexpr EffectPlace COMBO_STAMP{8, ""};

/// The previous floating text, still on screen, once a newer one arrives.
constexpr const char* OLDER_TEXT_NAME = "text2";
constexpr const char* TEXT_FONT = "fonts/font_new-export.fnt";
constexpr float TEXT_STACK_GAP = 50;
constexpr float TEXT_SECONDS = 1;

constexpr const char* COMBO_FRAME = "lb_combo.png";
constexpr const char* COMBO_FONT = "fonts/t1-export.fnt";
constexpr float COMBO_STAMP_RISE = 150;
constexpr float COMBO_NUMBER_RISE = 180;
/// Counter-clockwise, in the engine's clockwise-positive degrees.
constexpr float COMBO_TILT = -15;

constexpr const char* LEVEL_UP_FRAME = "lv_up.png";
constexpr const char* LEVEL_UP_SOUND = "sounds/level_up.mp3";
constexpr double LEVEL_UP_HEIGHT = 0.75;
constexpr double LEVEL_UP_DRIFT = 70;
/// The banner waits for the combo stamp, or for the combo and new-high-score stamps together.
constexpr float AFTER_ONE_STAMP = 0.6f;
// Traced with both stamps: the combo stamp runs from 0 to 1.2 s, the high-score stamp starts at
// 0.6 s and the banner at 1.1 s, so each starts while the one before it is still on screen.
constexpr float AFTER_TWO_STAMPS = 1.1f;
// Smallest combo count for which the other effects wait. onComboDisplay decides by COND_COMBOEFF
// instead, so changing that tuning value does not move this one.
constexpr int STAMP_COMBO = 2;

constexpr const char* HIGH_SCORE_FRAME = "newhighscore.png";
constexpr const char* HIGH_SCORE_SOUND = "sounds/new_score.mp3";
constexpr float HIGH_SCORE_HEIGHT = 0.9f;
constexpr int HIGH_SCORE_PULSES = 4;

struct FeverEmitter {
    EffectPlace place;
    const char* file;
    /// The board edge it sits on, relative to the board's centre.
    float (*edge)();
};
constexpr FeverEmitter FEVER_EMITTERS[] = {
    {FEVER_BOTTOM, "hd/fever_bot.plist", &ComBoardManager::getBot},
    {FEVER_TOP, "hd/fever_top.plist", &ComBoardManager::getTop},
};

GameManager* game() { return GameManager::getInstance(); }
Archievement& achievements() { return UserData::getInstance()->getArchievement(); }

void place(pk::Node* layer, pk::Node* effect, const EffectPlace& where) {
    if (*where.name) layer->addChild(effect, where.z, where.name);
    else layer->addChild(effect, where.z);
}

/// Swells past its size, settles, holds, swells again and shrinks away: 1.2 s in all.
pk::Action* popHoldAndGo(float peak, float rest) {
    // Starts from the node's current scale, which is why callers set it to 0 first. RemoveSelf has
    // to stay last, as it takes the node off its layer.
    return pk::Sequence::create({pk::ScaleTo::create(0.15f, peak), pk::ScaleTo::create(0.15f, rest),
                                 pk::Delay::create(0.6f), pk::ScaleTo::create(0.15f, peak),
                                 pk::ScaleTo::create(0.15f, 0), pk::RemoveSelf::create()});
}

/// Runs `show` at once, or after `delay` seconds.
void runAfter(pk::Node* node, float delay, pk::FiniteTimeAction* show) {
    node->runAction(delay > 0 ? pk::Sequence::create({pk::Delay::create(delay), show}) : show);
}

} // namespace

// The achievement is told of the combo before the threshold test, so combos too small for a stamp
// still count.
void LayerMainGameplay::onComboDisplay(int combo) {
    achievements().reachCombo(combo);
    // With a threshold of 3, a combo of 2 stops here and a combo of 3 gets its stamp.
    if (GameManager::getConfigNum(tuning::COND_COMBOEFF) > float(combo)) return;
    const pk::Vec2 centre = windowCentre();
    if (pk::Sprite* stamp = pk::Sprite::createWithSpriteFrameName(COMBO_FRAME)) {
        stamp->setPosition(centre + pk::Vec2(0, COMBO_STAMP_RISE));
        stamp->setRotation(COMBO_TILT);
        stamp->setScale(0);
        place(effects(), stamp, COMBO_STAMP);
        stamp->runAction(popHoldAndGo(1.5f, 1));
    }
    // Built independently of the sprite above, so either one still shows if the other could not be
    // created.
    if (pk::Label* number = pk::Label::createWithBMFont(COMBO_FONT, std::to_string(combo))) {
        number->setPosition(centre + pk::Vec2(0, COMBO_NUMBER_RISE));
        number->setScale(0);
        place(effects(), number, COMBO_STAMP);
        number->runAction(popHoldAndGo(0.7f, 0.45f));
    }
}

// Only the newest text carries the name "text", and each new one is placed from it. Without a
// given point the first text sits at the window centre, the second 50 below it and the third 50
// below the second.
void LayerMainGameplay::displayText(const char* text, int /*kind*/, const pk::Vec2& point, pk::IntervalAction* action) {
    pk::Node* layer = effects();
    pk::Vec2 at = windowCentre();
    if (pk::Node* previous = layer->getChildByName(FLOATING_TEXT.name)) {
        // Renaming frees the name for the new label, so the next call finds that one and not this
        // older text.
        previous->setName(OLDER_TEXT_NAME);
        // Uses where the previous text is now, which may differ from where it started if its
        // action moved it.
        at = previous->getPosition() - pk::Vec2(0, TEXT_STACK_GAP);
    }
    // The point (-1, -1) means "no point given" and keeps the stacked position. A point with just
    // one coordinate at -1 is taken as real.
    if (point.x != -1 || point.y != -1) at = point;
    pk::Label* label = pk::Label::createWithBMFont(TEXT_FONT, text ? text : "");
    if (!label) return;
    label->setAlignment(pk::TextHAlignment::Center, pk::TextVAlignment::Center);
    label->setPosition(at);
    label->runAction(pk::Sequence::create({pk::Delay::create(TEXT_SECONDS), pk::RemoveSelf::create()}));
    place(layer, label, FLOATING_TEXT);
    // Runs beside the one-second removal, so whatever part of the action lies beyond that second
    // is cut off.
    if (action) label->runAction(action);
}

void LayerMainGameplay::onLevelUp() { onLevelUpEffect(); }

// Has a side effect, so call it once per level-up. A combo of 3 with a first new high score gives
// 1.1 s, either one alone gives 0.6 s and neither gives 0. A high score that was already checked
// adds no wait.
float LayerMainGameplay::levelUpDelay() {
    const bool combo = counter_ && counter_->getComboCount() >= STAMP_COMBO;
    const bool newHigh = counter_ && counter_->getIsHighScore();
    // Must be read before the flag is set on the next line, or no high score would ever count as
    // the first.
    const bool firstHigh = newHigh && !game()->isCheckedHighScore();
    if (newHigh) game()->setCheckedHighScore(true);
    if (firstHigh) return combo ? AFTER_TWO_STAMPS : AFTER_ONE_STAMP;
    return combo ? AFTER_ONE_STAMP : 0;
}

void LayerMainGameplay::onLevelUpEffect() {
    const float delay = levelUpDelay();
    pk::Sprite* banner = pk::Sprite::createWithSpriteFrameName(LEVEL_UP_FRAME);
    // The sound plays here when there is no wait or no banner to carry it. Otherwise the delayed
    // sequence below plays it, so it is heard once either way.
    if (!banner || delay <= 0) game()->playEffect(LEVEL_UP_SOUND);
    if (!banner) return;
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    const double height = LEVEL_UP_HEIGHT * double(win.height);
    banner->setPosition(win.width / 2, float(height));
    // Keeps the banner invisible while it waits out its delay.
    banner->setScale(0);
    place(effects(), banner, LEVEL_UP_BANNER);
    // A spawn lasts as long as its longest part, so the removal waits for the 0.4 s fade and not
    // just the 0.2 s growth. Without the delay the banner lives 0.15 + 0.6 + 0.4 = 1.15 s.
    pk::FiniteTimeAction* rise = pk::Sequence::create({
        pk::Spawn::create({pk::ScaleTo::create(0.15f, 1), pk::FadeIn::create(0.15f)}),
        pk::MoveTo::create(0.6f, pk::Vec2(win.width / 2, float(height + LEVEL_UP_DRIFT))),
        pk::Spawn::create({pk::ScaleTo::create(0.2f, 2.5f), pk::FadeOut::create(0.4f)}),
        pk::RemoveSelf::create(),
    });
    if (delay > 0)
        rise = pk::Sequence::create({pk::CallBack::create([] { game()->playEffect(LEVEL_UP_SOUND); }), rise});
    runAfter(banner, delay, rise);
}

void LayerMainGameplay::onFeverMode() { onFeverModeEffect(); }

void LayerMainGameplay::onFeverModeEffect() {
    const float seconds = GameManager::getConfigNum(tuning::VALUE_FEVERTIME);
    // Clears the pair of a fever still running. Otherwise two emitters would share each name, and
    // the lookup at the end would remove just one of them.
    removeFeverParticle();
    if (counter_) counter_->setIsFever(true);
    addFeverParticle();
    // A new fever restarts the whole period.
    stopActionByTag(TAG_FEVER);
    // If the old period were left running, its callback would end the new fever early: with 10 s
    // periods and a second fever at 6 s, at 10 s instead of 16 s.
    pk::Action* period = pk::Sequence::create({pk::Delay::create(seconds), pk::CallBack::create([this] {
                                                   removeFeverParticle();
                                                   if (counter_) counter_->setIsFever(false);
                                               })});
    period->setTag(TAG_FEVER);
    // Runs on this layer, not on the effect layer, because getFeverLeft and the stop above look
    // for the tag here.
    runAction(period);
}

std::optional<float> LayerMainGameplay::getFeverLeft() const {
    const auto* period = dynamic_cast<const pk::IntervalAction*>(getActionByTag(TAG_FEVER));
    if (!period) return std::nullopt;
    // A 10 s period with 4 s elapsed gives 6. The clamp keeps an overshooting last frame from
    // giving a negative result.
    return std::max(0.0f, period->getDuration() - float(period->getElapsed()));
}

void LayerMainGameplay::addFeverParticle() {
    const pk::Vec2 centre = windowCentre();
    for (const FeverEmitter& emitter : FEVER_EMITTERS) {
        pk::ParticleSystem* particles = pk::ParticleSystem::create(emitter.file);
        // A missing particle file costs just that emitter; fever itself still runs.
        if (!particles) continue;
        particles->setPosition(centre + pk::Vec2(0, emitter.edge()));
        place(effects(), particles, emitter.place);
    }
}

void LayerMainGameplay::removeFeverParticle() {
    pk::Node* layer = effects();
    for (const FeverEmitter& emitter : FEVER_EMITTERS)
        if (pk::Node* particles = layer->getChildByName(emitter.place.name)) particles->removeFromParent();
}

// The achievement and the sound come at once, even when the stamp cannot be created. Only the
// stamp waits for a combo.
void LayerMainGameplay::onHighScore() {
    achievements().beatHighScore();
    game()->playEffect(HIGH_SCORE_SOUND);
    pk::Sprite* stamp = pk::Sprite::createWithSpriteFrameName(HIGH_SCORE_FRAME);
    if (!stamp) return;
    const pk::Director* director = pk::Director::getInstance();
    const pk::Vec2 origin = director->getVisibleOrigin();
    const pk::Size visible = director->getVisibleSize();
    stamp->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * HIGH_SCORE_HEIGHT);
    stamp->setScale(0.1f);
    place(effects(), stamp, HIGH_SCORE_STAMP);
    pk::FiniteTimeAction* pulse =
        pk::Sequence::create({pk::ScaleTo::create(0.15f, 1), pk::ScaleTo::create(0.15f, 1.4f)});
    // Four pulses of 0.3 s take 1.2 s, then the stamp stretches sideways while it fades for 0.4 s,
    // so it is removed 1.6 s after it starts.
    pk::FiniteTimeAction* show = pk::Sequence::create({
        pk::Repeat::create(pulse, HIGH_SCORE_PULSES),
        pk::Spawn::create({pk::ScaleTo::create(0.2f, 6, 1), pk::FadeOut::create(0.4f)}),
        pk::RemoveSelf::create(),
    });
    const bool combo = counter_ && counter_->getComboCount() >= STAMP_COMBO;
    runAfter(stamp, combo ? AFTER_ONE_STAMP : 0, show);
}
