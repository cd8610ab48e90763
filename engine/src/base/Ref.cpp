#include <pk/base/Log.h>
#include <pk/base/Ref.h>

namespace pk {

Ref::~Ref() = default;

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
