#pragma once
// The table behind the engine's caches (sprite frames, textures, animations): named objects,
// each retained by the table until it is replaced or removed.

#include <pk/base/Ref.h>

#include <string>
#include <unordered_map>

namespace pk {

template <class T>
class RefsByName {
public:
    /// Null for a name that is not there.
    T* find(const std::string& name) const {
        auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second.get();
    }
    /// The name the object is kept under ("" when it is not there), the first in text order
    /// when it is kept under several; a walk of the table, for reports rather than frames.
    std::string nameOf(const T* object) const {
        const std::string* first = nullptr;
        for (const auto& [name, kept] : byName_)
            if (kept.get() == object && (!first || name < *first)) first = &name;
        return first ? *first : std::string();
    }
    /// Replaces what was under the name.
    void put(const std::string& name, T* object) { byName_[name] = object; }
    void erase(const std::string& name) { byName_.erase(name); }
    void clear() { byName_.clear(); }
    template <class Visit>
    void forEach(Visit visit) const {
        for (const auto& [name, object] : byName_) visit(*object);
    }

private:
    std::unordered_map<std::string, RefPtr<T>> byName_;
};

} // namespace pk
