/*
 * Ends an object's life: the last release deletes it, its destructor tells the hooks if it was
 * marked watched, and autoreleased objects wait in one pool until a drain releases each entry
 * once.
 */
#include "base/RefWatch.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Log.h>
#include <pk/base/Ref.h>

#include <vector>

namespace pk {
namespace {

std::vector<RefWatch::DestroyedHook>& destroyedHooks() {
    // Allocated once and never freed, so objects destroyed during static teardown can still walk
    // the hooks.
    static auto* hooks = new std::vector<RefWatch::DestroyedHook>();
    return *hooks;
}

} // namespace

Ref::~Ref() {
    if (!watched_) return;
    for (RefWatch::DestroyedHook hook : destroyedHooks()) hook(this);
}

void RefWatch::addDestroyedHook(DestroyedHook hook) {
    auto& hooks = destroyedHooks();
    for (DestroyedHook h : hooks) {
        if (h == hook) return;
    }
    hooks.push_back(hook);
}

void Ref::releaseLast() {
    PK_ASSERT(refCount_ > 0, "release of an object that has no reference left");
    if (refCount_ > 0 && --refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: those wait for the next drain.
    std::vector<Ref*> pending;
    // The swap keeps additions made during the loop out of the vector being walked.
    pending.swap(objects_);
    for (Ref* object : pending) object->release();
}

} // namespace pk
