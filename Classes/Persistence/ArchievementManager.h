#pragma once
// The one entry point for earning achievements: it saves the user data's achievement record
// each time one is earned. The game shows and reports nothing; a listener may hear the names.

#include "Core/Singleton.h"

#include <functional>
#include <string>
#include <utility>

class ArchievementManager : public Singleton<ArchievementManager> {
public:
    /// Saves the record and tells the listener the name.
    void pushArchievement(const std::string& name);
    /// Saves the record after a counter changed without earning anything.
    void saveProgress();
    /// Hears every name pushed; an empty function stops it.
    void setPushListener(std::function<void(const std::string& name)> listener) { listener_ = std::move(listener); }

private:
    friend class Singleton<ArchievementManager>;
    ArchievementManager() = default;
    std::function<void(const std::string&)> listener_;
};
