#pragma once
// The pool of pending releases that `Ref::autorelease` feeds. The director drains it at the end
// of every frame; tests drain it by hand to free what nobody kept.

#include <pk/base/Ref.h>

#include <cstddef>
#include <vector>

namespace pk {

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    /// Releases everything added so far (objects added while draining wait for the next drain).
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace pk
