/*
 * Turns layout rows into nodes, with a shared helper applying name, position and scale.
 * Backgrounds, pictures and buttons are added to their parent here, while menu items are returned
 * loose for the caller to put into a menu. A failed creation comes back as null.
 */
#include "Menus/MenuWidgets.h"

#include <pk/scene/Button.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

namespace {

// Passes null through, so callers can wrap a create call directly and check once afterwards. A
// null name leaves the node's name alone. The template keeps the concrete type for the caller.
template <class N>
N* place(N* node, const char* name, pk::Vec2 position, float scale) {
    if (!node) return nullptr;
    if (name) node->setName(name);
    node->setPosition(position);
    node->setScale(scale);
    return node;
}

} // namespace

pk::Sprite* addWindowBackground(pk::Node* parent, const char* imageFile, int z) {
    pk::Sprite* background = pk::Sprite::create(imageFile);
    if (!background) return nullptr;
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    const pk::Size picture = background->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        // The axes are scaled separately, so the picture fills the window without keeping its
        // proportions: 640 by 960 in a window of 768 by 960 gives 1.2 and 1.
        background->setScaleX(win.width / picture.width);
        background->setScaleY(win.height / picture.height);
    }
    background->setPosition(pk::Vec2(win.width / 2, win.height / 2));
    parent->addChild(background, z);
    return background;
}

pk::Sprite* addPicture(pk::Node* parent, const PictureRow& row) {
    pk::Sprite* sprite = place(pk::Sprite::createWithSpriteFrameName(row.frame), nullptr, row.position, row.scale);
    if (sprite) parent->addChild(sprite, row.z);
    return sprite;
}

pk::MenuItemImage* makeImageItem(const PressRow& row, float scale, const PressHandler& handler) {
    pk::MenuItemImage* item = pk::MenuItemImage::create(row.normal, row.pressed, handler);
    // The z order is stored on the item because the caller, not this function, adds it to a menu.
    if (item) item->setLocalZOrder(row.z);
    return place(item, row.name, row.position, scale);
}

pk::MenuItemToggle* makeToggle(const ToggleRow& row, float scale, bool on, const PressHandler& handler) {
    // The two pictures get no handler of their own; the toggle reports the press, so the sender
    // carries the row's name.
    pk::MenuItemToggle* toggle =
        pk::MenuItemToggle::create(handler, {pk::MenuItemImage::create(row.on, row.on, nullptr),
                                             pk::MenuItemImage::create(row.off, row.off, nullptr)});
    if (!toggle) return nullptr;
    toggle->setSelectedIndex(on ? 0 : 1);
    toggle->setLocalZOrder(row.z);
    return place(toggle, row.name, row.position, scale);
}

pk::Button* addButton(pk::Node* parent, const PressRow& row, const PressHandler& handler) {
    pk::Button* button = place(pk::Button::create(row.normal, row.pressed), row.name, row.position, row.scale);
    if (!button) return nullptr;
    button->addClickEventListener(handler);
    parent->addChild(button, row.z);
    return button;
}
