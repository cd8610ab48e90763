#include "Components/ComCounter.h"

#include "App/GameTables.h"

ComCounter* ComCounter::create() { return pk::createObject<ComCounter>(); }

ComCounter::ComCounter() { setName(ComponentNames.at(COMCOUNTER)); }

void ComCounter::countUpLine(int) {}

void ComCounter::countDropScore(const pk::Vec2&) {}

void ComCounter::emptyCount() {}
