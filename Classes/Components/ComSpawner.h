#pragma once
// The producer of pieces; for now only what a landed piece calls. The rest of the component
// (queue, hold, keyboard) arrives with the spawner work.

#include <pk/scene/Component.h>

class ComSpawner : public pk::Component {
public:
    static ComSpawner* create();
    ComSpawner();
    bool init() override { return true; }

    /// Makes the next piece the falling one.
    virtual void SpawnNext();
};
