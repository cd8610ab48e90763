#pragma once
// A push button widget: normal and pressed pictures, a name, a click call-back and a
// touch-enabled flag. It takes and swallows the touch that lands on it; the click fires when the
// touch ends inside. Opacity and colour cascade to its pictures.

#include <pk/scene/Node.h>

#include <functional>
#include <string>

namespace pk {

class Sprite;

class Button : public Node {
public:
    /// Picture names are sprite-frame names, or image files when no frame has that name.
    /// An empty pressed name uses the normal picture.
    static Button* create(const std::string& normal, const std::string& pressed = "");
    bool init(const std::string& normal, const std::string& pressed);
    void addClickEventListener(std::function<void(Node* sender)> callback) { click_ = std::move(callback); }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isPressed() const { return pressed_; }
    void onEnter() override;

private:
    std::function<void(Node*)> click_;
    Sprite* normalImage_ = nullptr;
    Sprite* pressedImage_ = nullptr;
    bool touchEnabled_ = true;
    bool pressed_ = false;
};

} // namespace pk
