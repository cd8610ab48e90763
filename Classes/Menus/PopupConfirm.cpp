/*
 * Builds a box, a wrapped message and three buttons, and turns a press into a scene change or a
 * dismissal. init() lays everything out around the content node's origin, then moves that node to
 * the window centre. Each button reports to onSelected(), which looks up the sender's name in a
 * table: two branches go through startMode(), the third hides the popup.
 */
#include "Menus/PopupConfirm.h"

#include "Core/GameManager.h"
#include "Menus/MenuWidgets.h"
#include "Persistence/UserData.h"

#include <pk/scene/Button.h>
#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <cstdlib>

namespace {

constexpr PictureRow BOX = {"box_popup.png", {0, 0}, 0.9f, -1};
// Positions measured from the box's unscaled edges: from its bottom, and in from its top-right corner.
constexpr PressRow CONTINUE = {"continue", "btn_continue.png", "btn_continue_click.png", {0, 185}, 1, 0};
constexpr PressRow NEW_GAME = {"new", "btn_newgame.png", "btn_newgame_click.png", {0, 100}, 1, 0};
// The name does double duty: onSelected() dispatches on it, and MenuFocus finds the cross by the
// same string, to sort it last and press it for the back key.
constexpr PressRow CLOSE = {"close", "btn_X.png", "btn_X_click.png", {38, 38}, 1, 0};

constexpr const char* MESSAGE_FONT = "fonts/box_font-export2x.fnt";
constexpr float MESSAGE_Y = 170;
constexpr float MESSAGE_SCALE = 0.7f;
constexpr int MESSAGE_Z = 1;
constexpr float MESSAGE_MARGIN = 180;
constexpr float MESSAGE_LINE_SPACING = 10;

GameManager* game() { return GameManager::getInstance(); }

PressRow placed(PressRow row, pk::Vec2 position) {
    row.position = position;
    return row;
}

} // namespace

PopupConfirm* PopupConfirm::create() { return pk::createObject<PopupConfirm>(); }

bool PopupConfirm::init() {
    if (!BasePopup::init()) return false;
    pk::Node* content = getContent();
    pk::Sprite* box = addPicture(content, BOX);
    // Without the box picture the size is zero, and the offsets then count from the centre instead
    // of the edges.
    const pk::Size b = box ? box->getContentSize() : pk::Size();
    auto handler = [this](pk::Node* sender) { onSelected(sender); };
    // In a box 400 high the bottom edge is at -200, so this button lands at 185 - 200 = -15.
    pk::Button* continueButton = addButton(content, placed(CONTINUE, {0, CONTINUE.position.y - b.height / 2}), handler);
    addButton(content, placed(NEW_GAME, {0, NEW_GAME.position.y - b.height / 2}), handler);
    addButton(content, placed(CLOSE, {b.width / 2 - CLOSE.position.x, b.height / 2 - CLOSE.position.y}), handler);

    if (pk::Label* message = pk::Label::createWithBMFont(MESSAGE_FONT, MESSAGE)) {
        const float buttonWidth = continueButton ? continueButton->getContentSize().width : 0;
        // The limit applies before the label's scale: a button 220 wide gives 400, drawn at most
        // 280 wide.
        message->setMaxLineWidth(buttonWidth + MESSAGE_MARGIN);
        message->setAlignment(pk::TextHAlignment::Center, message->getVerticalAlignment());
        message->setLineSpacing(MESSAGE_LINE_SPACING);
        message->setAnchorPoint(pk::Vec2(0.5f, 0.5f));
        message->setPosition(pk::Vec2(0, MESSAGE_Y));
        message->setScale(MESSAGE_SCALE);
        content->addChild(message, MESSAGE_Z);
    }
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    content->setPosition(pk::Vec2(win.width / 2, win.height / 2));
    setPopCloseType(CLOSE_BY_BUTTONS_ONLY);
    return true;
}

void PopupConfirm::startMode(bool eraseSavedGame) {
    const eGameMode mode = game()->getGameMode();
    // Erasing comes before the scene is requested, so the new game cannot start from the old save.
    if (eraseSavedGame) UserData::getInstance()->eraseMode(mode);
    game()->runSceneWithID(SceneIds::GAMEPLAY);
    if (std::rand() % 2 == 0) game()->showFullAds();
}

void PopupConfirm::onSelected(pk::Node* sender) {
    static constexpr NamedAction<PopupConfirm> ACTIONS[] = {
        {"continue", [](PopupConfirm&) { startMode(false); }},
        {"new", [](PopupConfirm&) { startMode(true); }},
        {"close",
         [](PopupConfirm& popup) {
             popup.Hide();
             game()->showFullAds();
         }},
    };
    runNamedAction<PopupConfirm>(ACTIONS, sender, *this);
}
