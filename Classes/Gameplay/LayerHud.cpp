/*
 * Builds its labels from a table of names, fonts and placements, then keeps them current by
 * polling: update compares the game manager's score and counters with what was last written and
 * touches labels only when something differs. The score rolls through an action, while the
 * counters are set outright. The refreshed labels are found by name once and held as bare
 * pointers, so init clears those pointers together with the children. addToLayer moves the one
 * instance from scene to scene and restarts its updates.
 */
#include "Gameplay/LayerHud.h"

#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/Notifications.h"
#include "Core/PlayLayout.h"
#include "Core/ResolutionManager.h"
#include "Lib/ScrollingNumber.h"
#include "Persistence/UserData.h"

#include <pk/base/Log.h>
#include <pk/events/NotificationCenter.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Button.h>
#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

constexpr const char* TOP_BAR_FRAME = "top_bar_2.png";
constexpr const char* PAUSE_SOUND = "sounds/filled_row.mp3";
constexpr const char* MODE_FONT = "fonts/font_new-export.fnt";
constexpr const char* SCORE_FONT = "fonts/number_01-export2x.fnt";
constexpr const char* BEST_FONT = "fonts/number_02-export2x.fnt";
constexpr const char* BOX_FONT = "fonts/box_font-export2x.fnt";
constexpr float SCORE_ROLL_SECONDS = 0.25f;
// The art's letters and digits at these sizes outgrow their places on narrow screens (and the
// time its box on every screen): those labels shrink below them until they fit.
constexpr float MODE_SCALE = 0.52f;
constexpr float TIME_SCALE = 0.78f;
/// The mode's name keeps this far from the window's right edge.
constexpr double MODE_EDGE_MARGIN = 6;

enum class Align { Left, Centred, RightAnchored, LeftAnchored };

struct LabelSpec {
    const char* name;
    const char* font;
    const char* text;
    Place place;
    float scale;
    /// The box labels shrink with the boxes.
    bool scaleByRatio;
    Align align;
};

// A label's name here is its key: setLabelString, the fitting helpers and refreshed_ look labels
// up by it, so renaming an entry means renaming it there too.
constexpr LabelSpec LABELS[] = {
    {"lbMode", MODE_FONT, "", {0.9, 0, 0, 1, 0, 0, -18}, MODE_SCALE, false, Align::Centred},
    {"lbBest", BEST_FONT, "0", {0.5, 0, 0, 1, -0.5, 0, 64}, 0.66f, false, Align::Left},
    {"lbScore", SCORE_FONT, "0", {0.5, 0, 0, 1, -0.5, 0, 34}, 0.84f, false, Align::Left},
    {"lbTimeM", BOX_FONT, "-", PlayLayout::TIME_MINUTES, TIME_SCALE, true, Align::RightAnchored},
    {"lbTimeSep", BOX_FONT, ":", PlayLayout::TIME_SEPARATOR, TIME_SCALE, true, Align::Left},
    {"lbTimeS", BOX_FONT, "-", PlayLayout::TIME_SECONDS, TIME_SCALE, true, Align::LeftAnchored},
    {"lbLevel", BOX_FONT, "-", PlayLayout::LEVEL_NUMBER, 1.0f, true, Align::Left},
    {"lbCombo", BOX_FONT, "-", PlayLayout::COMBO_NUMBER, 1.0f, true, Align::Left},
    {"lbGoal", BOX_FONT, "-", PlayLayout::GOAL_NUMBER, 1.0f, true, Align::Left},
};

struct PictureSpec {
    const char* frame;
    Place place;
};

constexpr PictureSpec TITLES[] = {
    {"txt_best_2.png", {0.2, 0, 0, 1, -0.5, 0, 26}},
    {"txt_score.png", {0.2, 0, 0, 1, -0.5, 0, -14}},
};

constexpr PictureSpec PAUSE_BUTTON = {"btn_pause.png", {0.9, 0, 0, 1, -0.5, 0, -12}};
constexpr const char* PAUSE_BUTTON_PRESSED = "btn_pause_click.png";
constexpr float PAUSE_BUTTON_SCALE = 0.66f;

struct Screen {
    double width, height, ratio, bar;
};

// Without the bar's picture its height counts as 0, and placements lose only their bar term.
Screen screen() {
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    const pk::SpriteFrame* bar = pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(TOP_BAR_FRAME);
    return {win.width, win.height, ResolutionManager::getInstance()->getScaleRatio(),
            bar ? bar->getOriginalSize().height : 0.0};
}

// Worked out in double and stored as float.
pk::Vec2 placeOn(const Place& p, const Screen& s) {
    // Each axis adds a share of the window, a part that shrinks with the ratio and a fixed offset;
    // y also adds a multiple of the bar's height. On a 640-wide window, wx 0.5 with rx 100, ratio
    // 0.8 and cx 10 gives x = 320 + 80 + 10 = 410.
    return pk::Vec2(float(p.wx * s.width + p.rx * s.ratio + p.cx),
                    float(p.hy * s.height + p.by * s.bar + p.ry * s.ratio + p.cy));
}

void align(pk::Label* label, Align how) {
    switch (how) {
    case Align::Left: break;
    case Align::Centred: label->setAlignment(pk::TextHAlignment::Center, pk::TextVAlignment::Center); break;
    case Align::RightAnchored:
        label->setAlignment(pk::TextHAlignment::Right);
        label->setAnchorPoint(pk::Vec2(1, 0.5f));
        break;
    case Align::LeftAnchored:
        label->setAlignment(pk::TextHAlignment::Left);
        label->setAnchorPoint(pk::Vec2(0, 0.5f));
        break;
    }
}

// The scale at which `width` (unscaled) takes at most `room`, never above `largest`.
float scaleToFit(double width, double room, double largest) {
    // An empty label has no width to divide by and takes the largest scale. Otherwise width 100 in
    // room 60 with largest 0.78 gives 0.6, room 200 gives 0.78, and a negative room gives 0.
    if (width <= 0) return float(largest);
    return float(std::clamp(room / width, 0.0, largest));
}

pk::Label* labelNamed(const pk::Node& hud, const char* name) {
    return dynamic_cast<pk::Label*>(hud.getChildByName(name));
}

// Minutes end left of the separator and seconds start right of it, each a few units away; with
// two digits on each side the whole time stays inside the box's border.
void fitTimeInItsBox(const pk::Node& hud, const Screen& s) {
    pk::Label* minutes = labelNamed(hud, "lbTimeM");
    const pk::SpriteFrame* box = pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(PlayLayout::BOX_FRAME);
    if (!minutes || !box) return;
    const std::string shown = minutes->getString();
    // The width is measured with two digits whatever the label shows now, so the scale still holds
    // once the time replaces the placeholder; the shown text goes back straight after.
    minutes->setString("00");
    const double digits = minutes->getContentSize().width;
    minutes->setString(shown);
    // The side whose digits start farther from the separator leaves less room, so the larger
    // distance decides for both.
    const double gap = std::max(PlayLayout::RIGHT_BOX_NUDGE - PlayLayout::TIME_MINUTES.cx,
                                PlayLayout::TIME_SECONDS.cx - PlayLayout::RIGHT_BOX_NUDGE);
    const double halfBox =
        (box->getOriginalSize().width / 2 - PlayLayout::BOX_INSIDE_MARGIN) * PlayLayout::BOX_SCALE * s.ratio;
    const float scale = scaleToFit(digits, halfBox - gap, TIME_SCALE * s.ratio);
    for (const char* name : {"lbTimeM", "lbTimeSep", "lbTimeS"})
        if (pk::Label* label = labelNamed(hud, name)) label->setScale(scale);
}

// Centred at nine tenths of the width, the name has the last tenth on each side.
void fitModeOnScreen(const pk::Node& hud) {
    pk::Label* mode = labelNamed(hud, "lbMode");
    if (!mode) return;
    // The label is centred, so it may take twice the distance to the right edge less the margin:
    // at x 576 in a 640-wide window that is 2 * (640 - 576 - 6) = 116, and a name 400 wide gets
    // scale 0.29.
    const double room = 2 * (screen().width - mode->getPositionX() - MODE_EDGE_MARGIN);
    mode->setScale(scaleToFit(mode->getContentSize().width, room, MODE_SCALE));
}

// The number a label shows, read the way atoi would: leading digits only, 0 when there are none.
int shownNumber(const std::string& text) {
    // The placeholder "--" reads as 0, and a number too large for long comes back as its limit,
    // which the clamp then brings into int's range.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return int(std::clamp(value, long(INT_MIN), long(INT_MAX)));
}

} // namespace

LayerHud* LayerHud::instance_ = nullptr;

LayerHud* LayerHud::getInstance() {
    if (!instance_) {
        instance_ = pk::createObject<LayerHud>();
        // This reference is never given back, so the display outlives the scenes it is moved out
        // of.
        instance_->retain();
    }
    return instance_;
}

bool LayerHud::init() {
    if (!pk::Layer::init()) return false;
    removeAllChildren();
    // These pointed at the children just removed; emptied, they cannot be written through, and an
    // empty shown_ makes the next showCounters write all its boxes.
    refreshed_ = {};
    shown_ = {};
    displayedScore_ = 0;
    // Children of equal z draw in the order they were added, and the bar is nearly opaque: it
    // goes in first so that the mode, best and score labels show on top of it.
    initTopBar();
    initLabels();
    resetHud();
    return true;
}

void LayerHud::initLabels() {
    const Screen s = screen();
    for (const LabelSpec& spec : LABELS) {
        pk::Label* label = pk::Label::createWithBMFont(spec.font, spec.text);
        if (!label) continue;
        align(label, spec.align);
        label->setPosition(placeOn(spec.place, s));
        label->setScale(spec.scaleByRatio ? float(spec.scale * s.ratio) : spec.scale);
        addChild(label, 1, spec.name);
    }
    // The order follows the fields of RefreshedLabels; a label that could not be made stays null
    // and the refresh skips it.
    refreshed_ = {labelNamed("lbScore"), labelNamed("lbTimeM"), labelNamed("lbTimeS"),
                  labelNamed("lbCombo"), labelNamed("lbGoal"),  labelNamed("lbLevel")};
    fitTimeInItsBox(*this, s);
}

pk::Label* LayerHud::labelNamed(const std::string& name) const { return ::labelNamed(*this, name.c_str()); }

void LayerHud::initTopBar() {
    const Screen s = screen();
    if (pk::Node* bar = addSprite(TOP_BAR_FRAME, pk::Vec2(float(s.width / 2), float(s.height)))) {
        bar->setAnchorPoint(pk::Vec2(0.5f, 1));
        // The picture is stretched sideways only: 320 wide in a 640-wide window gets a scale of 2,
        // and its height stays the one placeOn reckons with.
        const float pictureWidth = bar->getContentSize().width;
        if (pictureWidth > 0) bar->setScaleX(float(s.width / pictureWidth));
    }
    for (const PictureSpec& title : TITLES) addSprite(title.frame, placeOn(title.place, s));

    pk::Button* pause = pk::Button::create(PAUSE_BUTTON.frame, PAUSE_BUTTON_PRESSED);
    if (!pause) return;
    pause->setPosition(placeOn(PAUSE_BUTTON.place, s));
    pause->setScale(PAUSE_BUTTON_SCALE);
    pause->setName("pause");
    pause->addClickEventListener([this](pk::Node* sender) { onPause(sender); });
    addChild(pause, 2);
}

pk::Node* LayerHud::addSprite(const char* frame, const pk::Vec2& position) {
    pk::Sprite* sprite = pk::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    addChild(sprite, 1);
    return sprite;
}

void LayerHud::addToLayer(pk::Node* node, int z, const pk::Vec2& position) {
    if (!node) {
        PK_ASSERT(false, "addToLayer: the display needs a node to go on");
        return;
    }
    // Holds the display through the move, while it has neither the old parent nor the new one.
    pk::RefPtr<LayerHud> keep(this);
    removeFromParent();
    node->addChild(this, z);
    setPosition(position);
    scheduleUpdate();
}

void LayerHud::resetHud() {
    const GameManager* game = GameManager::getInstance();
    setLabelString("lbScore", "0");
    setLabelString("lbBest", std::to_string(UserData::getInstance()->getHighScore()));
    for (const char* box : {"lbCombo", "lbGoal", "lbLevel"}) setLabelString(box, "0");
    setLabelString("lbTimeM", "--");
    setLabelString("lbTimeS", "--");
    const ModeEntry* mode = findMode(game->getGameMode());
    setLabelString("lbMode", mode ? mode->title : "");
    // The fit depends on the width of the name just set, so it has to follow the text.
    fitModeOnScreen(*this);
}

void LayerHud::setLabelString(const std::string& name, const std::string& text) {
    if (pk::Label* label = labelNamed(name)) label->setString(text);
}

pk::Vec2 LayerHud::getLabelTimePos() const {
    const pk::Node* separator = getChildByName("lbTimeSep");
    if (!separator) return pk::Vec2(0, 0);
    return separator->getPosition() - pk::Vec2(0, 40);
}

void LayerHud::setSoftLabelValue(int value) {
    if (value == 0) return;
    bool levelUp = false;
    GameManager::getInstance()->addScore(1, 0, levelUp);
}

void LayerHud::onPause(pk::Node*) {
    if (GameManager::getInstance()->isGameOver()) return;
    GameManager::getInstance()->playEffect(PAUSE_SOUND);
    pk::NotificationCenter::getInstance()->postNotification(notify::PAUSE);
}

void LayerHud::update(float) {
    const GameManager* game = GameManager::getInstance();
    // Until the game starts, the texts from resetHud or a loaded save stay as they are.
    if (!game->isStarted()) return;
    refreshScore();
    showCounters();
}

void LayerHud::showCounters() {
    const GameManager* game = GameManager::getInstance();
    const ModeEntry* mode = findMode(game->getGameMode());
    const bool turns = mode && mode->firstBox == FirstBox::Turns;
    // Four values feed five labels, since the seconds fill both the minutes and the seconds text.
    // The order of labels and texts must agree, because the loops below pair them by index.
    const std::array<int, 4> values = {game->wholeSeconds(), turns ? game->getHardCount() : game->getCombo(),
                                       game->getGoalNumber(), game->getLevel()};
    pk::Label* const labels[] = {refreshed_.timeM, refreshed_.timeS, refreshed_.combo, refreshed_.goal,
                                 refreshed_.level};
    // Most frames change no box: each then still reads what it was last given.
    bool shown = shown_.values == values;
    // Equal values are not enough: resetHud and setLabelString write to the same labels directly,
    // so each text is compared as well and a box changed from outside is written again.
    for (size_t i = 0; shown && i < std::size(labels); ++i)
        shown = !labels[i] || labels[i]->getString() == shown_.texts[i];
    if (shown) return;
    shown_.values = values;
    shown_.texts = {game->formatTimeM(), game->formatTimeS(), std::to_string(values[1]), std::to_string(values[2]),
                    std::to_string(values[3])};
    for (size_t i = 0; i < std::size(labels); ++i)
        if (labels[i]) labels[i]->setString(shown_.texts[i]);
}

// A change during a roll starts a new roll from whatever the label shows at that moment.
void LayerHud::refreshScore() {
    const int score = GameManager::getInstance()->getScore();
    // Compared with the roll's target rather than the label, which shows numbers in between during
    // a roll.
    if (score == displayedScore_) return;
    displayedScore_ = score;
    pk::Label* label = refreshed_.score;
    if (!label) return;
    const int from = shownNumber(label->getString());
    // The old roll has to stop first, or two would write to the label at once. If 100 was the
    // target and the label reads 40 when the score becomes 150, the new roll runs from 40 to 150.
    label->stopAllActions();
    label->runAction(ScrollingNumber::create(from, score, SCORE_ROLL_SECONDS));
}
