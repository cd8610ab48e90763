#pragma once
// A thunder item: the mark on one block that, when a landing's clear removes the block, strikes
// one or two random rows of the stack half a second later.

#include <pk/scene/Component.h>

// ThunderInfo, the record of an item before it is placed, lives with the shared tables.
#include "Core/GameTables.h"

class ComThunder : public pk::Component {
public:
    static ComThunder* create(eThunderType type);
    bool init(eThunderType type);

    /// Puts the overlay on the block; a two-row item shows two.
    void onEnter() override;

    /// Shows that the item is used up; called for every thunder block a row clear removes.
    void ActivateEffect();
    /// Strikes the board 0.5 s later; only a landing's clear calls it.
    void OnItemActivated();

    eThunderType getThunderType() const { return type_; }

private:
    eThunderType type_ = THUNDER1;
};
