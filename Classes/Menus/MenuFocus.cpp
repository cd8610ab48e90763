#include "Menus/MenuFocus.h"

#include "Menus/BasePopup.h"
#include "Menus/PressableItems.h"

#include <pk/actions/Actions.h>
#include <pk/events/EventDispatcher.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>

namespace {

enum class Move { Back, On, Press, Close };

struct KeyMove {
    pk::KeyCode key;
    Move move;
};

// The gamepad's A and d-pad up have codes of their own: the play screen reads them as rotate
// and hard drop, here they press and move up, while the keyboard's up and space keep their roles.
constexpr KeyMove KEY_MOVES[] = {
    {pk::KeyCode::LeftArrow, Move::Back}, {pk::KeyCode::UpArrow, Move::Back},   {pk::KeyCode::GamepadUp, Move::Back},
    {pk::KeyCode::RightArrow, Move::On},  {pk::KeyCode::DownArrow, Move::On},   {pk::KeyCode::Enter, Move::Press},
    {pk::KeyCode::Space, Move::Press},    {pk::KeyCode::GamepadA, Move::Press}, {pk::KeyCode::Escape, Move::Close},
};

// The close cross sits in a corner at the top, but it is the way out, not the first choice.
constexpr const char* CLOSE_NAME = "close";

bool isClose(const pk::Node* item) { return item->getName() == CLOSE_NAME; }

// In the space of `root`, not the scene's: a popup's content scales in from 0, and its order
// must hold from its first frame.
pk::Vec2 centreWithin(const pk::Node& node, const pk::Node* root) {
    const pk::Size size = node.getContentSize();
    pk::Vec2 point(size.width / 2, size.height / 2);
    for (const pk::Node* at = &node; at && at != root; at = at->getParent())
        point = at->getNodeToParentTransform().apply(point);
    return point;
}

// Reading order: rows from the top down, each from left to right, a point apart is one row;
// the close cross last.
void sortForReading(std::vector<pk::Node*>& items, const pk::Node* root) {
    std::stable_sort(items.begin(), items.end(), [root](const pk::Node* a, const pk::Node* b) {
        if (isClose(a) != isClose(b)) return isClose(b);
        const pk::Vec2 at = centreWithin(*a, root);
        const pk::Vec2 bt = centreWithin(*b, root);
        if (std::abs(at.y - bt.y) >= 1) return at.y > bt.y;
        return at.x < bt.x;
    });
}

} // namespace

MenuFocus* MenuFocus::create(bool screenTakesFocus) { return pk::createObject<MenuFocus>(screenTakesFocus); }

bool MenuFocus::init(bool screenTakesFocus) {
    if (!pk::Node::init()) return false;
    screenTakesFocus_ = screenTakesFocus;
    keyboard_ = pk::KeyboardListener::create();
    keyboard_->onKeyPressed = [this](pk::KeyCode key) { onKeyPressed(key); };
    pk::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard_, this);
    scheduleUpdate();
    return true;
}

MenuFocus::~MenuFocus() { focus(nullptr); }

pk::Node* MenuFocus::focusRoot(BasePopup* popup) const {
    return popup ? popup : (screenTakesFocus_ ? getParent() : nullptr);
}

std::vector<pk::Node*> MenuFocus::candidates() const {
    pk::Node* scene = getParent();
    BasePopup* popup = PressableItems::topShownPopup(scene);
    std::vector<pk::Node*> items = PressableItems::under(focusRoot(popup));
    sortForReading(items, popup ? popup->getContent() : scene);
    return items;
}

// What candidates() would say of one item, without listing them all: it runs every frame.
bool MenuFocus::isCandidate(const pk::Node& item) const {
    const pk::Node* top = focusRoot(PressableItems::topShownPopup(getParent()));
    return PressableItems::drawnUnder(top, &item) && PressableItems::isPressable(item);
}

void MenuFocus::onKeyPressed(pk::KeyCode key) {
    const auto found = std::find_if(std::begin(KEY_MOVES), std::end(KEY_MOVES),
                                    [key](const KeyMove& entry) { return entry.key == key; });
    if (found == std::end(KEY_MOVES)) return;
    if (found->move == Move::Close) {
        pressClose();
    } else if (!focused_) {
        focusFirst();
    } else if (found->move == Move::Press) {
        pressFocused();
    } else {
        step(found->move == Move::On ? 1 : -1);
    }
}

void MenuFocus::focusFirst() {
    const std::vector<pk::Node*> items = candidates();
    focus(items.empty() ? nullptr : items.front());
}

void MenuFocus::step(int by) {
    const std::vector<pk::Node*> items = candidates();
    if (items.empty()) return;
    const auto count = static_cast<long>(items.size());
    const auto at = std::find(items.begin(), items.end(), focused_.get());
    const long from = at == items.end() ? -by : at - items.begin();
    focus(items[static_cast<size_t>(((from + by) % count + count) % count)]);
}

void MenuFocus::focus(pk::Node* item) {
    if (item == focused_.get()) return;
    if (focused_) focused_->setColor(focusedColor_);
    focused_ = item;
    if (!item) return;
    focusedColor_ = item->getColor();
    item->setColor(FOCUS_TINT);
}

// A press waits for this frame's actions, after every listener has heard the key: a resume
// pressed here must not let the play screen take the same key as a move.
void MenuFocus::pressFocused() {
    if (focused_) pressLater(focused_.get());
}

// The back key does what the shown popup's close cross does; where there is none it keeps the
// screen's own meaning.
void MenuFocus::pressClose() {
    if (!PressableItems::topShownPopup(getParent())) return;
    const std::vector<pk::Node*> items = candidates();
    const auto close = std::find_if(items.begin(), items.end(), isClose);
    if (close != items.end()) pressLater(*close);
}

void MenuFocus::pressLater(pk::Node* target) {
    pk::RefPtr<pk::Node> item(target);
    runAction(pk::CallBack::create([this, item] {
        const std::vector<pk::Node*> items = candidates();
        if (std::find(items.begin(), items.end(), item.get()) != items.end()) PressableItems::press(*item);
    }));
}

void MenuFocus::update(float) {
    // A popup opens with its first choice highlighted, so Enter answers it at once. The scene is
    // looked at only when some popup came or went, not in every frame of play.
    if (BasePopup::shownOrHiddenCount() != popupChangesSeen_) {
        popupChangesSeen_ = BasePopup::shownOrHiddenCount();
        const pk::Node* popup = PressableItems::topShownPopup(getParent());
        const bool opened = popup && popup != openPopup_;
        openPopup_ = popup;
        if (opened) {
            focusFirst();
            return;
        }
    }
    if (focused_ && !isCandidate(*focused_)) focus(nullptr);
}
