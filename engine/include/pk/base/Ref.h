#pragma once
// Intrusive reference counting. Objects start with one reference owned by the autorelease pool,
// which the director drains at the end of every frame: a `create`d object that nobody retains
// by then is freed. Parents, nodes (for components and actions) and RefPtr hold references.

#include <cstdint>
#include <utility>

namespace pk {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    /// Frees the object when the last reference goes.
    void release() {
        // Inline: every loop that calls out retains and releases what it calls.
        if (refCount_ > 1) --refCount_;
        else releaseLast();
    }
    /// Hands one reference to the autorelease pool; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    void releaseLast();

    // The engine's registries of plain pointers (the notification centre) watch objects so that
    // a dead one is never called.
    friend class RefWatch;
    uint32_t refCount_ = 1;
    bool watched_ = false;
};

/// Owning smart pointer over Ref: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

/// The body of every static `create()`: construct, run `init(object)`, autorelease; null (and
/// the object deleted) when init fails. For init functions with other names (initWithFile, ...).
template <class T, class Init>
T* createInitialised(Init&& init) {
    T* object = new T();
    if (!init(*object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// The usual `create()`: the same with `init(args...)`.
template <class T, class... Args>
T* createObject(Args&&... args) {
    return createInitialised<T>([&](T& object) { return object.init(std::forward<Args>(args)...); });
}

} // namespace pk
