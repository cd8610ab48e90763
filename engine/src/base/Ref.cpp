#include <pk/base/Log.h>
#include <pk/base/Ref.h>

namespace pk {
namespace {

std::vector<RefDestroyedHook>& destroyedHooks() {
    static auto* hooks = new std::vector<RefDestroyedHook>();
    return *hooks;
}

} // namespace

Ref::~Ref() {
    if (!watched_) return;
    for (RefDestroyedHook hook : destroyedHooks()) hook(this);
}

void addRefDestroyedHook(RefDestroyedHook hook) {
    auto& hooks = destroyedHooks();
    for (RefDestroyedHook h : hooks) {
        if (h == hook) return;
    }
    hooks.push_back(hook);
}

void Ref::release() {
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
    pending.swap(objects_);
    for (Ref* object : pending) object->release();
}

} // namespace pk
