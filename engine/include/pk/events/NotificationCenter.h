#pragma once
// Named notifications without payload. Observers are keyed by target and name (and an optional
// sender to listen to); adding or removing observers while a notification is delivered is safe:
// a removed observer is not called again, an added one first hears the next post.
// A target Ref that is destroyed is removed automatically.

#include <functional>
#include <string>

namespace pk {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    /// Replaces an existing observer with the same target and name.
    void addObserver(Ref* target, const std::string& name, std::function<void()> callback,
                     const void* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    /// Calls every observer of the name (those with a sender only when it matches).
    void postNotification(const std::string& name, const void* sender = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    NotificationCenter();
    struct Impl;
    Impl* impl_;
};

} // namespace pk
