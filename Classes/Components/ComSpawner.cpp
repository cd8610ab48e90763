#include "Components/ComSpawner.h"

#include "App/GameTables.h"

ComSpawner* ComSpawner::create() { return pk::createObject<ComSpawner>(); }

ComSpawner::ComSpawner() { setName(ComponentNames.at(COMSPAWNER)); }

void ComSpawner::SpawnNext() {}
