#include "Menus/PopupGameover.h"

#include "Core/GameManager.h"
#include "Lib/ScrollingNumber.h"
#include "Menus/MenuActions.h"
#include "Menus/MenuWidgets.h"
#include "Persistence/UserData.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

namespace {

constexpr PictureRow PICTURES[] = {
    {"box_popup.png", {0, 0}, 1, -1},
    {"title_popup_over.png", {0, 215}, 1, 0},
    {"txt_best_2.png", {0, 130}, 1, 1},
    {"txt_score.png", {0, 25}, 1, 1},
};
struct LabelRow {
    const char* name;
    const char* font;
    float y;
    float scale;
    int z;
};
constexpr LabelRow BEST_LABEL = {"best", "fonts/number_02-export2x.fnt", 140, 0.8f, 1};
constexpr LabelRow SCORE_LABEL = {"score", "fonts/number_01-export.fnt", 5, 1.2f, 1};
// Starts oversized at 2.4 and shrinks to STAMP_SCALE once shown, which makes the stamp effect; z
// 10 keeps it above the button menu at z 2.
constexpr PictureRow NEW_SCORE_ICON = {"ic_newscore.png", {60, 130}, 2.4f, 10};
constexpr float NEW_SCORE_ICON_ROTATION = 20;
constexpr const char* NEW_SCORE_NAME = "newscore";
constexpr int BUTTON_MENU_Z = 2;
constexpr PressRow BUTTONS[] = {
    {"replay", "btn_replay_gover.png", "btn_replay_gover_click.png", {0, -125}, 1, 1},
    {"share", "btn_share_gover.png", "btn_share_gover_click.png", {-100, -200}, 0.85f, 1},
    {"menu", "btn_menu_gover.png", "btn_menu_gover_click.png", {100, -200}, 0.85f, 1},
};

constexpr float STAMP_SECONDS = 0.5f;
constexpr float STAMP_SCALE = 0.3f;
// Four blinks in 2.4 seconds take 0.6 seconds each; after the half-second stamp the whole effect
// lasts 2.9 seconds.
constexpr float BLINK_SECONDS = 2.4f;
constexpr int BLINKS = 4;

GameManager* game() { return GameManager::getInstance(); }
UserData* userData() { return UserData::getInstance(); }

pk::Label* addLabel(pk::Node* parent, const LabelRow& row) {
    pk::Label* label = pk::Label::createWithBMFont(row.font, "0", pk::TextHAlignment::Left);
    if (!label) return nullptr;
    label->setName(row.name);
    label->setPosition(pk::Vec2(0, row.y));
    label->setScale(row.scale);
    parent->addChild(label, row.z);
    return label;
}

} // namespace

PopupGameover* PopupGameover::create() { return pk::createObject<PopupGameover>(); }

PopupGameover::PopupGameover() : oldBest_(userData()->getHighScore()) {}

bool PopupGameover::init() {
    if (!BasePopup::init()) return false;
    pk::Node* content = getContent();
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    content->setPosition(pk::Vec2(win.width / 2, win.height / 2));
    for (const PictureRow& row : PICTURES) addPicture(content, row);
    best_ = addLabel(content, BEST_LABEL);
    score_ = addLabel(content, SCORE_LABEL);
    newScore_ = addPicture(content, NEW_SCORE_ICON);
    if (newScore_) {
        newScore_->setName(NEW_SCORE_NAME);
        newScore_->setRotation(NEW_SCORE_ICON_ROTATION);
        newScore_->setVisible(false);
    }
    auto handler = [this](pk::Node* sender) { onSelected(sender); };
    std::vector<pk::MenuItem*> items;
    for (const PressRow& row : BUTTONS) items.push_back(makeImageItem(row, row.scale, handler));
    pk::Menu* buttons = pk::Menu::create(items);
    buttons->setPosition(pk::Vec2(0, 0));
    content->addChild(buttons, BUTTON_MENU_Z);
    setPopCloseType(CLOSE_BY_BUTTONS_ONLY);
    return true;
}

void PopupGameover::Show() {
    // A second call while open would start another roll on the same label and request another
    // interstitial.
    if (isShown()) return;
    // The loss has recorded this game's score already: the popup shows the best it had to beat.
    if (best_) best_->setString(std::to_string(oldBest_));
    if (score_) {
        // The old best is passed as the threshold that triggers the callback, which receives the
        // time this roll still has to run.
        score_->runAction(ScrollingNumber::create(0, game()->getScore(), SCORE_ROLL_SECONDS, oldBest_,
                                                  [this](int, float secondsLeft) { onNewBest(secondsLeft); }));
    }
    BasePopup::Show();
    game()->showFullAds();
}

void PopupGameover::onNewBest(float secondsLeft) {
    // Rolling only for the time the score has left makes both numbers stop together: with 0.4 of
    // the 1.2 seconds to go, the best climbs from its old value to the new score in 0.4.
    if (best_) best_->runAction(ScrollingNumber::create(oldBest_, game()->getScore(), secondsLeft));
    if (!newScore_) return;
    newScore_->setVisible(true);
    newScore_->runAction(pk::Sequence::create({
        pk::ScaleTo::create(STAMP_SECONDS, STAMP_SCALE),
        pk::Blink::create(BLINK_SECONDS, BLINKS),
    }));
}

void PopupGameover::todoAfterShow() { forgetFinishedGame(); }

// Once per finished game, and before leaving even when a button beats the opening.
void PopupGameover::forgetFinishedGame() {
    if (finishedGameForgotten_) return;
    finishedGameForgotten_ = true;
    const eGameMode mode = game()->getGameMode();
    userData()->saveData();
    userData()->resetMode(mode);
    // Saving follows the reset so that the cleared state is what gets stored, not the finished
    // game.
    userData()->saveMode(mode);
}

void PopupGameover::onSelected(pk::Node* sender) {
    static constexpr NamedAction<PopupGameover> ACTIONS[] = {
        {"replay",
         [](PopupGameover& popup) {
             popup.forgetFinishedGame();
             game()->runSceneWithID(SceneIds::GAMEPLAY);
         }},
        {"menu",
         [](PopupGameover& popup) {
             popup.forgetFinishedGame();
             game()->runSceneWithID(SceneIds::MAIN_MENU);
         }},
        {"share", [](PopupGameover&) { MenuActions::shareClassicBest(); }},
    };
    MenuActions::playClick();
    runNamedAction<PopupGameover>(ACTIONS, sender, *this);
}
