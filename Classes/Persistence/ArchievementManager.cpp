/*
 * Requests the save first and calls the listener afterwards, so progress is kept whether or not
 * one is set.
 */
#include "Persistence/ArchievementManager.h"

#include "Persistence/UserData.h"

void ArchievementManager::pushArchievement(const std::string& name) {
    UserData::getInstance()->saveArchievement();
    if (listener_) listener_(name);
}

void ArchievementManager::saveProgress() { UserData::getInstance()->saveArchievement(); }
