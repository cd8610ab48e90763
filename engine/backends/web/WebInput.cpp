// Backend contract (engine/backend/README.md) kept here, and the test that shows each item
// (the page's tests are in tests/web/):
//  6 one touch (first finger or left mouse), design     PhonePage.test_02_touches_land_on_design_coordinates,
//    units, y up; a second finger ignored               PhonePage.test_03_a_game_by_touch_to_the_end
//  7 keys as presses and releases; only left, right    PhonePage.test_11_keys_play_and_escape_is_the_back_key
//    and down repeat when held
//  8 no touches or keys delivered in the background     PhonePage.test_16_a_hidden_page_hears_no_touches_or_keys

#include <pk/web/WebInput.h>

#include <pk/web/WebKeys.h>

#include <pk/backend/KeyRepeat.h>

#include <emscripten/html5.h>

namespace pk {

namespace {

constexpr int TOUCH_ID = 0;
constexpr unsigned short LEFT_BUTTON = 0;

Vec2 cssPoint(long x, long y) { return {static_cast<float>(x), static_cast<float>(y)}; }

EM_BOOL touchCall(int type, const EmscriptenTouchEvent* event, void* input) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The event also lists fingers that merely rest on the screen; with one still and one
        // moving, only the moving one is passed on.
        if (point.isChanged)
            static_cast<WebInput*>(input)->onTouch(type, point.identifier, cssPoint(point.targetX, point.targetY));
    }
    // Consumed even when ignored: that is what keeps the browser from sending mouse events after.
    return EM_TRUE;
}

// The returned flag tells Emscripten whether the event was consumed, and a consumed event loses
// its default browser action.
EM_BOOL mouseCall(int type, const EmscriptenMouseEvent* event, void* input) {
    return static_cast<WebInput*>(input)->onMouse(type, event->button, cssPoint(event->targetX, event->targetY))
               ? EM_TRUE
               : EM_FALSE;
}

EM_BOOL keyCall(int type, const EmscriptenKeyboardEvent* event, void* input) {
    return static_cast<WebInput*>(input)->onKey(type, event->key, event->repeat != 0) ? EM_TRUE : EM_FALSE;
}

} // namespace

// Registers this object's address with the browser callbacks, so the object must stay where it is
// until the destructor has removed them.
WebInput::WebInput(const WebCanvas& canvas) : canvas_(canvas) {
    const char* target = WebCanvas::SELECTOR;
    emscripten_set_touchstart_callback(target, this, EM_TRUE, touchCall);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, touchCall);
    emscripten_set_touchend_callback(target, this, EM_TRUE, touchCall);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, touchCall);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, mouseCall);
    // A drag that leaves the canvas still moves and lifts the touch.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouseCall);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouseCall);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyCall);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyCall);
}

// Removes every listener set through html5.h, not just those registered here.
WebInput::~WebInput() { emscripten_html5_remove_all_event_listeners(); }

void WebInput::setBackground(bool background) {
    // Acts only on the change to background. Clearing pointer_ makes the rest of an interrupted
    // drag ignored: the finger's later move or lift no longer matches, and a new press is needed.
    if (background && !background_) {
        pointer_ = Pointer::None;
        delivery_.cancelTouch();
    }
    background_ = background;
}

void WebInput::onTouch(int eventType, int identifier, Vec2 css) {
    if (background_) return;
    if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
        // A second finger, or a finger while the mouse is down, is dropped here; its later moves
        // and lift then fail the identifier check below.
        if (pointer_ != Pointer::None) return;
        pointer_ = Pointer::Finger;
        finger_ = identifier;
        touch(Kind::TouchBegan, css);
        return;
    }
    if (pointer_ != Pointer::Finger || identifier != finger_) return;
    if (eventType == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        touch(Kind::TouchMoved, css);
        return;
    }
    // Only end and cancel get this far. The pointer is freed before delivery, so the next press
    // can begin a new touch.
    pointer_ = Pointer::None;
    touch(eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL ? Kind::TouchCancelled : Kind::TouchEnded, css);
}

// Returns whether the event was used; unused ones keep their normal effect on the page.
bool WebInput::onMouse(int eventType, int button, Vec2 css) {
    if (background_) return false;
    if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (button != LEFT_BUTTON || pointer_ != Pointer::None) return false;
        pointer_ = Pointer::Mouse;
        touch(Kind::TouchBegan, css);
        return true;
    }
    // Moves are heard from the whole window, so plain hovering, or a release whose press was not
    // taken, stops here.
    if (pointer_ != Pointer::Mouse) return false;
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        touch(Kind::TouchMoved, css);
        return true;
    }
    // Releasing another button during a left-button drag does not end the touch.
    if (button != LEFT_BUTTON) return false;
    pointer_ = Pointer::None;
    touch(Kind::TouchEnded, css);
    return true;
}

bool WebInput::onKey(int eventType, const char* key, bool repeat) {
    const KeyCode code = keyCodeFromDom(key);
    if (code == KeyCode::None) return false;
    if (background_) return true;
    if (eventType == EMSCRIPTEN_EVENT_KEYUP) {
        delivery_.keyReleased(code);
        return true;
    }
    if (repeat && !keyRepeatsWhenHeld(code)) return true;
    // Heard before the game acts on it: the key that ends the game ends its replay too.
    last_ = {Kind::KeyPressed, {}, static_cast<int>(code), last_.count + 1};
    if (listener_) listener_(last_);
    delivery_.keyPressed(code);
    return true;
}

void WebInput::touch(Kind kind, Vec2 css) {
    // The engine's touches are positions on the design, wherever the canvas sits on the page.
    const Vec2 at = canvas_.cssToDesign(css);
    last_ = {kind, at, 0, last_.count + 1};
    if (listener_) listener_(last_);
    switch (kind) {
    case Kind::TouchBegan: delivery_.touchBegan(TOUCH_ID, at); break;
    case Kind::TouchMoved: delivery_.touchMoved(TOUCH_ID, at); break;
    case Kind::TouchEnded: delivery_.touchEnded(TOUCH_ID, at); break;
    case Kind::TouchCancelled: delivery_.touchCancelled(TOUCH_ID, at); break;
    case Kind::KeyPressed: break;
    }
}

} // namespace pk
