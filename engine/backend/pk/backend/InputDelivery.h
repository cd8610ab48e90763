#pragma once
// Touches and keys from the platform into the engine: what a backend calls as input arrives, in
// arrival order, before the frame that should see it. Locations are in design units, y up (the
// backend maps its window or canvas pixels through the director's frame and design sizes).
// The rules of who hears what are the dispatcher's (<pk/events/EventDispatcher.h>).

#include <pk/base/Types.h>
#include <pk/events/KeyCode.h>

namespace pk {

class EventDispatcher;

class InputDelivery {
public:
    /// Delivers to the director's dispatcher unless given another; not owned.
    explicit InputDelivery(EventDispatcher* events = nullptr);

    /// One touch at a time: a second id while one is down is ignored, as are moves and ends of
    /// any id but the one down.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    /// Cancels the touch in progress, if any, at its last location: call it when the app goes to
    /// the background, whose touch ends are never seen.
    void cancelTouch();
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

private:
    EventDispatcher& events_;
};

} // namespace pk
