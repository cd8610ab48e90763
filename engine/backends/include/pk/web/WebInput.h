#pragma once
// The page's input: the first finger on the canvas, or the left mouse button, is the engine's one
// touch (design units, y up); a second finger is ignored until the first lifts. Touch events are
// consumed, so the browser sends no emulated mouse events after them and does not scroll. Keys
// go to the engine as presses and releases; the arrows and down repeat while held. Nothing is
// delivered while the page is in the background.

#include <pk/web/WebCanvas.h>

#include <pk/backend/InputDelivery.h>
#include <pk/base/Types.h>

#include <functional>

namespace pk {

class WebInput {
public:
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed };
    /// What the input delivered last, for tests and recorders.
    struct Delivered {
        Kind kind = Kind::TouchCancelled;
        Vec2 location;
        int key = 0;
        unsigned long count = 0;
    };

    /// Starts listening; the canvas is not owned and must outlive this object.
    explicit WebInput(const WebCanvas& canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// In the background the touch in progress is cancelled and input is dropped.
    void setBackground(bool background);
    const Delivered& lastDelivered() const { return last_; }
    /// Hears every touch and key press just before the engine does (a recorder of the game's input).
    void setListener(std::function<void(const Delivered&)> listener) { listener_ = std::move(listener); }

    // Called by the page's event call-backs; true when the event was the game's (the page then
    // does nothing else with it).
    void onTouch(int eventType, int identifier, Vec2 css);
    bool onMouse(int eventType, int button, Vec2 css);
    bool onKey(int eventType, const char* key, bool repeat);

private:
    enum class Pointer { None, Finger, Mouse };
    void touch(Kind kind, Vec2 css);

    const WebCanvas& canvas_;
    InputDelivery delivery_;
    Pointer pointer_ = Pointer::None;
    int finger_ = -1;
    bool background_ = false;
    Delivered last_;
    std::function<void(const Delivered&)> listener_;
};

} // namespace pk
