#pragma once
// A push button widget: normal and pressed pictures, a name, a click call-back and a
// touch-enabled flag. It takes and swallows the touch that begins on it (within its content
// rectangle, however it is scaled or turned); it shows the pressed picture while the finger is on
// it, and the click fires when the touch ends inside. Opacity and colour cascade to its pictures.
//
/// Call-back safety: the click call-back may remove the button or its whole scene; the button is
/// kept alive until the call-back returns.

#include <pk/base/Ref.h>
#include <pk/events/EventDispatcher.h>
#include <pk/scene/Node.h>

#include <functional>
#include <string>

namespace pk {

class Sprite;

class Button : public Node {
public:
    /// Picture names are sprite-frame names, or image files when no frame has that name.
    /// An empty pressed name uses the normal picture. A missing picture leaves the button without
    /// it (the loader logs the name); content size is the normal picture's, anchor (0.5, 0.5).
    static Button* create(const std::string& normal, const std::string& pressed = "");
    bool init(const std::string& normal, const std::string& pressed);
    ~Button() override;
    void addClickEventListener(std::function<void(Node* sender)> callback) { click_ = std::move(callback); }
    /// A button with touch disabled lets touches through to what lies below.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isPressed() const { return pressed_; }
    /// The click, as a touch ending on the button gives it (not when touch is disabled). The
    /// call-back may remove the button; it is kept alive until the call-back returns.
    void activate();
    /// The touch listener is registered while the button is in the running scene.
    void onEnter() override;
    void onExit() override;

private:
    bool hit(const Touch* touch) const;
    void setPressed(bool pressed);
    bool onTouchBegan(Touch* touch);
    void onTouchEnded(Touch* touch);

    std::function<void(Node*)> click_;
    Sprite* normalImage_ = nullptr;
    Sprite* pressedImage_ = nullptr;
    bool touchEnabled_ = true;
    bool pressed_ = false;
    RefPtr<TouchListener> listener_;
};

} // namespace pk
