#pragma once
// The page going away and coming back: hidden (another tab, the phone's home screen, the screen
// off) and `pagehide` (the page closing or going into the back-forward cache) are the background;
// visible again, or shown again from that cache, is the foreground. Repeats are ignored.

#include <functional>

namespace pk {

class WebLifecycle {
public:
    /// Calls `changed(true)` on going to the background and `changed(false)` on coming back.
    explicit WebLifecycle(std::function<void(bool background)> changed);
    ~WebLifecycle();
    WebLifecycle(const WebLifecycle&) = delete;
    WebLifecycle& operator=(const WebLifecycle&) = delete;

    bool isInBackground() const { return background_; }
    /// The page's own notice (visibilitychange, pagehide, pageshow), as the listeners pass it on.
    void pageHidden(bool hidden);

private:
    std::function<void(bool)> changed_;
    bool background_ = false;
};

} // namespace pk
