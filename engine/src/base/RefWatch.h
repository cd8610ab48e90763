#pragma once
// Registries that keep plain pointers to objects (the notification centre) mark them watched;
// the destruction of a watched object reaches every hook, so a dead object is never called.

#include <pk/base/Ref.h>

namespace pk {

class RefWatch {
public:
    /// Called from ~Ref for every watched object, with its address, before its memory goes.
    using DestroyedHook = void (*)(Ref* dying);
    static void mark(Ref& object) { object.watched_ = true; }
    /// Adding the same hook twice keeps one.
    static void addDestroyedHook(DestroyedHook hook);
};

} // namespace pk
