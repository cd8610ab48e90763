/*
 * Builds the normal and pressed pictures of a widget as child sprites and switches between them by
 * visibility alone, so a press loads nothing.
 */
#include "WidgetPicture.h"

#include <pk/render/SpriteFrame.h>
#include <pk/scene/Sprite.h>

namespace pk {
namespace {

Sprite* createPicture(const std::string& name) {
    // Frames are looked up first, so a frame hides an image file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        return Sprite::createWithSpriteFrame(frame);
    }
    return Sprite::create(name);
}

void addCentred(Node* widget, Sprite* picture) {
    if (!picture) return;
    const Size& size = widget->getContentSize();
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(size.width / 2, size.height / 2);
    widget->addChild(picture);
}

} // namespace

void addWidgetPictures(Node* widget, const std::string& normalName, const std::string& pressedName, Sprite*& normal,
                       Sprite*& pressed) {
    normal = createPicture(normalName);
    pressed = pressedName.empty() ? nullptr : createPicture(pressedName);
    // Must come before addCentred(), which reads the widget's size: a 200 x 80 widget puts both
    // pictures at (100, 40). Without a normal picture the widget keeps its size.
    if (normal) widget->setContentSize(normal->getContentSize());
    addCentred(widget, normal);
    addCentred(widget, pressed);
    showWidgetPressed(normal, pressed, false);
}

void showWidgetPressed(Sprite* normal, Sprite* pressed, bool isPressed) {
    if (normal) normal->setVisible(!isPressed || !pressed);
    if (pressed) pressed->setVisible(isPressed);
}

} // namespace pk
