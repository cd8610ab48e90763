/*
 * Calls back the observers registered under a name, optionally limited to one sender. Targets are
 * plain pointers that are not retained; instead each is marked watched, and a destruction hook
 * removes its observers when it dies. A post works on a snapshot, so call-backs may add or remove
 * observers while it runs.
 */
#include "base/RefWatch.h"

#include <pk/base/Log.h>
#include <pk/base/Ref.h>
#include <pk/events/NotificationCenter.h>

#include <memory>
#include <vector>

namespace pk {
namespace {

struct Observer {
    Ref* target = nullptr;
    std::string name;
    std::function<void()> callback;
    const void* sender = nullptr;
    // Tells a post in progress that an observer in its snapshot has left the list.
    bool removed = false;
};

void forgetDestroyedTarget(Ref* dying) { NotificationCenter::getInstance()->removeAllObservers(dying); }

} // namespace

struct NotificationCenter::Impl {
    // Shared so that a post in progress keeps an observer (and its call-back) alive after removal.
    std::vector<std::shared_ptr<Observer>> observers;

    template <class Match>
    void removeIf(Match match) {
        std::erase_if(observers, [&](const std::shared_ptr<Observer>& observer) {
            if (!match(*observer)) return false;
            observer->removed = true;
            return true;
        });
    }
};

NotificationCenter::NotificationCenter() : impl_(new Impl) { RefWatch::addDestroyedHook(&forgetDestroyedTarget); }

NotificationCenter* NotificationCenter::getInstance() {
    // Never freed, because the destruction hook may still call in when watched objects die late.
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(Ref* target, const std::string& name, std::function<void()> callback,
                                     const void* sender) {
    if (!target || !callback) {
        PK_ASSERT(false, "addObserver: needs a target and a call-back");
        return;
    }
    // One target has at most one observer per name: adding again replaces the earlier one,
    // whatever its sender, and moves it to the end of the order.
    removeObserver(target, name);
    RefWatch::mark(*target);
    impl_->observers.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback), sender}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    impl_->removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

void NotificationCenter::removeAllObservers(Ref* target) {
    impl_->removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, const void* sender) {
    std::vector<std::shared_ptr<Observer>> hearing;
    for (const auto& observer : impl_->observers) {
        // An observer without a sender hears every post of the name; one with a sender needs the
        // same address.
        if (observer->name == name && (!observer->sender || observer->sender == sender)) hearing.push_back(observer);
    }
    // Observers added by a call-back wait for the next post. The removed flag is tested first,
    // because a removed observer's target may already be freed.
    for (const auto& observer : hearing) {
        // A target whose count is 0 is in its destructor (which may be posting): leave it be.
        if (observer->removed || observer->target->getReferenceCount() == 0) continue;
        // Holds the target in case the call-back lets go of its last reference.
        RefPtr<Ref> keep(observer->target);
        observer->callback();
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t count = 0;
    for (const auto& observer : impl_->observers) count += observer->name == name ? 1 : 0;
    return count;
}

} // namespace pk
