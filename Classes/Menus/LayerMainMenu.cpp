/*
 * Builds the menu screen from tables of rows and routes clicks by the clicked item's name:
 * onSelected looks it up among the modes, onSelected2 among the service actions. A mode chosen by
 * button or by digit key ends in chooseMode, which stores it and then announces it. The service
 * actions change saved settings or call the platform through NativeUtils. The rate and more-games
 * items share one spot, and the saved rated flag decides which of them is seen.
 */
#include "Menus/LayerMainMenu.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Core/ResolutionManager.h"
#include "Menus/MenuActions.h"
#include "Menus/MenuWidgets.h"
#include "Menus/PressableItems.h"
#include "Persistence/UserData.h"
#include "Services/NativeUtils.h"
#include "Services/ServiceSettings.h"

#include <pk/events/EventDispatcher.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <vector>

namespace {

constexpr const char* BACKGROUND_IMAGE = "bg_menu.jpg";
constexpr int BACKGROUND_Z = -1;
constexpr const char* TITLE_FRAME = "title_game.png";
// Used as it stands, without the ratio, as are the title margin, both paddings and the service
// row's height; only the mode menu's offset is multiplied.
constexpr float TITLE_BELOW_TOP = 180;
constexpr float TITLE_MARGIN = 50;
constexpr int TITLE_Z = 1;
constexpr int MENU_Z = 2;
constexpr float MODE_MENU_BELOW_CENTRE = 50;
// Negative, so the buttons sit closer together than their boxes would allow edge to edge.
constexpr float MODE_PADDING = -35;
constexpr float SERVICE_MENU_Y = 150;
constexpr float SERVICE_PADDING = 0;
constexpr const char* ANALYTICS_CATEGORY = "ux";

// One row supplies a button's pictures, the name its click is matched by, its analytics event and
// its key, so building, clicking and typing cannot disagree about a mode.
struct ModeButton {
    PressRow row;
    eGameMode mode;
    const char* analytics;
    pk::KeyCode key;
};

// Top to bottom; the rows' places come from the menu's alignment, their scale is the ratio.
constexpr ModeButton MODE_BUTTONS[] = {
    {{"classic", "btn_classic_mode.png", "btn_classic_mode_click.png", {}, 1, 0},
     MODE_CLASSIC,
     "smainmenu_button_classic",
     pk::KeyCode::Key1},
    {{"endless", "btn_endless_mode.png", "btn_endless_mode_click.png", {}, 1, 0},
     MODE_ENDLESS,
     "smainmenu_button_endless",
     pk::KeyCode::Key2},
    {{"challenge", "btn_challenge_mode.png", "btn_challenge_mode_click.png", {}, 1, 0},
     MODE_CHALLENGE,
     "smainmenu_button_challenge",
     pk::KeyCode::Key3},
    {{"timely", "btn_time_mode.png", "btn_time_mode_click.png", {}, 1, 0},
     MODE_TIME,
     "smainmenu_button_timely",
     pk::KeyCode::Key4},
};

// Scales are multiplied by the ratio, except the more-games item's.
constexpr PressRow RANK = {"rank", "btn_rank.png", "btn_rank_click.png", {}, 0.65f, 0};
constexpr PressRow SHARE = {"share", "btn_share.png", "btn_share_click.png", {}, 0.8f, 0};
constexpr PressRow RATE = {"rate", "btn_rate.png", "btn_rate_click.png", {}, 0.8f, 0};
constexpr ToggleRow MUSIC = {"music", "btn_music_on.png", "btn_music_off.png", {}, 0.8f, 0};
// The names of the service rows must match the keys of the table in onSelected2; the sound toggle
// answers to "effect", not "sound".
constexpr ToggleRow SOUND = {"effect", "btn_sound_on.png", "btn_sound_off.png", {}, 0.8f, 0};
constexpr PressRow MORE = {"more", "btn_moregame.png", "btn_moregame_click.png", {}, 0.8f, 0};

GameManager* game() { return GameManager::getInstance(); }
UserData* userData() { return UserData::getInstance(); }
float ratio() { return ResolutionManager::getInstance()->getScaleRatio(); }
pk::Size window() { return pk::Director::getInstance()->getWinSize(); }

void track(const char* action) { NativeUtils::googleTracking(ANALYTICS_CATEGORY, action, 0); }

// The notification carries no mode, so the mode has to be in the game manager before it is posted.
void chooseMode(eGameMode mode) {
    game()->setGameMode(mode);
    pk::NotificationCenter::getInstance()->postNotification(notify::SHOW_CONFIRM);
}

} // namespace

LayerMainMenu* LayerMainMenu::create() { return pk::createObject<LayerMainMenu>(); }

bool LayerMainMenu::init() {
    if (!pk::Layer::init()) return false;
    // The title can be added before the background because the z orders, 1 and −1, decide what is
    // drawn on top.
    addTitle();
    addBackground();
    addModeMenu();
    addServiceMenu();
    keyboard_ = pk::KeyboardListener::create();
    keyboard_->onKeyPressed = [this](pk::KeyCode key) { onKeyPressed(key); };
    pk::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard_, this);
    return true;
}

void LayerMainMenu::addTitle() {
    const pk::Size win = window();
    pk::Sprite* title = pk::Sprite::createWithSpriteFrameName(TITLE_FRAME);
    // Without its frame the menu goes on with no title.
    if (!title) return;
    title->setPosition(pk::Vec2(win.width / 2, win.height - TITLE_BELOW_TOP));
    // Fits the title to the window's width less the margin: in a window 640 wide, a frame of 295
    // gets the scale 590 / 295 = 2 and leaves 25 free on each side. The test avoids dividing by
    // zero for an empty frame.
    if (title->getContentSize().width > 0) title->setScale((win.width - TITLE_MARGIN) / title->getContentSize().width);
    addChild(title, TITLE_Z);
}

void LayerMainMenu::addBackground() { addWindowBackground(this, BACKGROUND_IMAGE, BACKGROUND_Z); }

void LayerMainMenu::addModeMenu() {
    auto handler = [this](pk::Node* sender) { onSelected(sender); };
    std::vector<pk::MenuItem*> items;
    for (const ModeButton& button : MODE_BUTTONS) items.push_back(makeImageItem(button.row, ratio(), handler));
    pk::Menu* menu = pk::Menu::create(items);
    menu->alignItemsVerticallyWithPadding(MODE_PADDING);
    const pk::Size win = window();
    // The offset grows with the buttons: at a ratio of 1.5 the menu's centre lies 75 below the
    // window's.
    menu->setPosition(pk::Vec2(win.width / 2, win.height / 2 - MODE_MENU_BELOW_CENTRE * ratio()));
    addChild(menu, MENU_Z);
}

void LayerMainMenu::addServiceMenu() {
    auto handler = [this](pk::Node* sender) { onSelected2(sender); };
    const float r = ratio();
    rate_ = makeImageItem(RATE, RATE.scale * r, handler);
    music_ = makeToggle(MUSIC, MUSIC.scale * r, userData()->isMusicOn(), handler);
    sound_ = makeToggle(SOUND, SOUND.scale * r, userData()->isSoundOn(), handler);
    pk::Menu* menu = pk::Menu::create({makeImageItem(RANK, RANK.scale * r, handler),
                                       makeImageItem(SHARE, SHARE.scale * r, handler), rate_, music_, sound_});
    // Has to run before the more-games item joins the menu: that item then takes no place of its
    // own in the row, and the rate item's position is final when it is copied below.
    menu->alignItemsHorizontallyWithPadding(SERVICE_PADDING);
    // The more-games item takes the rate item's spot once the player has rated.
    more_ = makeImageItem(MORE, MORE.scale, handler);
    more_->setPosition(rate_->getPosition());
    menu->addChild(more_, MORE.z);
    showRated(userData()->isRated());
    menu->setPosition(pk::Vec2(window().width / 2, SERVICE_MENU_Y));
    addChild(menu, MENU_Z);
}

// Leaves exactly one of the two visible, which is what lets them share a spot. Both items must
// exist by then, so addServiceMenu calls it only after creating them.
void LayerMainMenu::showRated(bool rated) {
    more_->setVisible(rated);
    rate_->setVisible(!rated);
}

// The sound comes before the lookup, so a sender that is null or has an unknown name still clicks
// but chooses nothing.
void LayerMainMenu::onSelected(pk::Node* sender) {
    MenuActions::playClick();
    for (const ModeButton& button : MODE_BUTTONS) {
        if (sender && sender->getName() == button.row.name) {
            track(button.analytics);
            chooseMode(button.mode);
            return;
        }
    }
}

// Goes straight to chooseMode, so a mode picked by key sends no analytics event, unlike one picked
// by button.
void LayerMainMenu::onKeyPressed(pk::KeyCode key) {
    // Touches stop at a shown popup, and keys do too: a second digit must not choose for it.
    if (PressableItems::topShownPopup(getParent())) return;
    for (const ModeButton& button : MODE_BUTTONS) {
        if (key == button.key) {
            chooseMode(button.mode);
            return;
        }
    }
}

void LayerMainMenu::onSelected2(pk::Node* sender) {
    // The lambdas capture nothing, which lets them sit in a constant table; an action that needs
    // the layer gets it as its argument.
    static constexpr NamedAction<LayerMainMenu> ACTIONS[] = {
        {"music",
         [](LayerMainMenu&) {
             MenuActions::flipMusic();
             track("smainmenu_button_music");
         }},
        {"effect",
         [](LayerMainMenu&) {
             MenuActions::flipEffect();
             track("smainmenu_button_sound");
         }},
        {"rate",
         [](LayerMainMenu& layer) {
             // Relies on the saved flag, not on the item being hidden; the return leaves only this
             // action, so the click sound below still plays.
             if (userData()->isRated()) return;
             // A store page that did not open (a blocked tab) leaves the rate button to try again.
             if (NativeUtils::rateApp()) {
                 userData()->setRated(true);
                 userData()->saveData();
                 layer.showRated(true);
             }
             // Reached whether or not the page opened: it counts presses, not ratings.
             track("smainmenu_button_rate");
         }},
        {"more",
         [](LayerMainMenu&) {
             // The mirror of the rate action's test: the link opens only for a player who has
             // rated.
             if (!userData()->isRated()) return;
             NativeUtils::openURL(ServiceSettings::MORE_GAMES_LINK);
             track("smainmenu_button_moregame");
         }},
        {"share",
         [](LayerMainMenu&) {
             MenuActions::shareClassicBest();
             track("smainmenu_button_share");
         }},
        {"rank",
         [](LayerMainMenu&) {
             // One press does one thing: a player who is not signed in is asked to sign in, and
             // this branch does not go on to the leaderboards.
             if (NativeUtils::isSignedIn()) {
                 NativeUtils::showLeaderboards();
             } else {
                 NativeUtils::signIn();
             }
             track("smainmenu_button_rank");
         }},
    };
    runNamedAction<LayerMainMenu>(ACTIONS, sender, *this);
    // Placed after the action because a flip of the sound switch must already be in force when the
    // click is played.
    MenuActions::playClick();
}
