#include "WidgetPicture.h"

#include <pk/render/SpriteFrame.h>
#include <pk/scene/Sprite.h>

namespace pk {

Sprite* createWidgetPicture(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        return Sprite::createWithSpriteFrame(frame);
    }
    return Sprite::create(name);
}

void addWidgetPicture(Node* widget, Sprite* picture) {
    if (!picture) return;
    const Size& size = widget->getContentSize();
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(size.width / 2, size.height / 2);
    widget->addChild(picture);
}

} // namespace pk
