/*
 * Provides menu items and the menu that arranges them and routes touches to them. The menu owns
 * the one touch listener: it finds the item under the finger, keeps it in pressed_ and tells it
 * when it is selected or unselected. When the finger lifts over that item, activate() runs its
 * call-back. A toggle is an item that holds other items, shows one of them and moves to the next
 * on each activation.
 */
#include <pk/base/Log.h>
#include <pk/scene/Menu.h>
#include <pk/sched/Director.h>

#include "WidgetPicture.h"

#include <algorithm>

namespace pk {

// ── MenuItem ────────────────────────────────────────────────────────────────────────────────

bool MenuItem::initItem(Callback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may remove this item or replace its own call-back: both outlive the call.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

Rect MenuItem::rect() const { return getBoundingBox(); }

// ── MenuItemImage ───────────────────────────────────────────────────────────────────────────

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return createObject<MenuItemImage>(normal, selected, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, Callback callback) {
    if (!initItem(std::move(callback))) return false;
    addWidgetPictures(this, normal, selected, normalImage_, selectedImage_);
    return true;
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showWidgetPressed(normalImage_, selectedImage_, true);
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showWidgetPressed(normalImage_, selectedImage_, false);
}

// ── MenuItemToggle ──────────────────────────────────────────────────────────────────────────

MenuItemToggle* MenuItemToggle::create(Callback callback, std::initializer_list<MenuItem*> items) {
    return createObject<MenuItemToggle>(std::move(callback), std::vector<MenuItem*>(items));
}

bool MenuItemToggle::init(Callback callback, const std::vector<MenuItem*>& items) {
    // An empty list has to be refused because getSelectedItem() indexes items_ and activate()
    // divides by its size, neither with a check of its own.
    if (items.empty() || std::find(items.begin(), items.end(), nullptr) != items.end()) {
        PK_ASSERT(false, "MenuItemToggle needs at least one item, none null");
        return false;
    }
    if (!initItem(std::move(callback))) return false;
    items_ = items;
    for (MenuItem* item : items_) addChild(item);
    // Gives the toggle its size and hides all but the first item.
    setSelectedIndex(0);
    return true;
}

// An index out of range is ignored. No call-back runs from here, so code can set the state without
// it counting as a click.
void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) return;
    index_ = index;
    MenuItem* shown = items_[index_];
    // The toggle takes the size of the item it shows, so its touch area can change with each
    // state. Every item is moved to the middle of that area: for 80×30, to (40, 15).
    setContentSize(shown->getContentSize());
    const Size& size = getContentSize();
    for (MenuItem* item : items_) {
        item->setVisible(item == shown);
        item->setPosition(size.width / 2, size.height / 2);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const { return items_[index_]; }

void MenuItemToggle::activate() {
    if (!enabled_) return;
    RefPtr<MenuItem> keep(this);
    // The index moves before the call-back runs, so the call-back sees the new state. It wraps
    // round, with three items from 2 to 0, and moves even when no call-back is set.
    setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Forwarded to the item on show. The menu unselects a toggle before activating it, so the item
    // that was highlighted is also the one that gets reset.
    getSelectedItem()->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    getSelectedItem()->unselected();
}

// ── Menu ────────────────────────────────────────────────────────────────────────────────────

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return create(std::vector<MenuItem*>(items)); }

Menu* Menu::create(const std::vector<MenuItem*>& items) { return createObject<Menu>(items); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) {
        // Null entries are skipped here, whereas a toggle refuses them.
        if (item) addChild(item);
    }
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

Menu::~Menu() = default;

void Menu::onEnter() {
    Layer::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::onExit() {
    // Without this the item would stay highlighted, and a leftover pressed_ would make
    // onTouchBegan refuse touches after the menu enters again.
    onTouchCancelled();
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Layer::onExit();
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(DEFAULT_PADDING); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& items = getChildren();
    // Each item adds the padding once, so starting one padding below zero leaves only the gaps
    // between items.
    float height = -padding;
    for (Node* item : items) height += item->getContentSize().height * item->getScaleY() + padding;
    // The column is centred on the menu's origin, and items go downwards in child order, hidden
    // ones included. Heights of 40 and 20 with a padding of 10 total 70, so top starts at 35 and
    // the centres land at 15 and -25. This relies on items being anchored at their middle.
    float top = height / 2;
    for (Node* item : items) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, top - h / 2);
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(DEFAULT_PADDING); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& items = getChildren();
    float width = -padding;
    for (Node* item : items) width += item->getContentSize().width * item->getScaleX() + padding;
    // Same scheme from left to right: widths of 60 and 40 with a padding of 10 total 110, so left
    // starts at -55 and the centres land at -25 and 35.
    float left = -width / 2;
    for (Node* item : items) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(left + w / 2, 0);
        left += w + padding;
    }
}

MenuItem* Menu::itemAt(const Touch* touch) const {
    // Taken into the menu's space, where the bounding boxes of its children lie.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    // Topmost first, as they are drawn.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A menu may hold children that are not items; they are passed over and do not block an
        // item beneath them.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(point)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While an item is pressed a second finger is refused, so pressed_ follows a single touch.
    if (!enabled_ || pressed_) return false;
    MenuItem* item = itemAt(touch);
    if (!item) return false;
    pressed_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    // A menu disabled in the middle of a touch finds no item, which releases the pressed one.
    MenuItem* item = enabled_ ? itemAt(touch) : nullptr;
    if (item == pressed_.get()) return;
    // The old item is unselected before the new one is selected, so sliding across the menu never
    // leaves two highlighted. Off every item, pressed_ becomes null and the touch may still come
    // back.
    if (pressed_) pressed_->unselected();
    pressed_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    // The item's call-back may drop the last outside reference to this menu.
    RefPtr<Menu> keep(this);
    // Taken out of pressed_ before any item code runs, so a call-back that removes the menu does
    // not make onExit unselect the item again.
    RefPtr<MenuItem> item = std::move(pressed_);
    if (!item) return;
    item->unselected();
    // The item is looked up afresh: if unselecting it hid or disabled it, it is not activated.
    if (enabled_ && itemAt(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled() {
    // onExit calls this whether or not a touch is under way.
    if (!pressed_) return;
    pressed_->unselected();
    pressed_.reset();
}

} // namespace pk
