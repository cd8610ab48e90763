#pragma once
// Finding a gameplay component on a node by its name in ComponentNames.

#include "Core/GameTables.h"

#include <pk/scene/Node.h>

/// The component of that name on the node, as T; null without a node or such a component. The
/// node owns the result.
template <class T>
T* componentOf(const pk::Node* node, COMPONENT_ENUM name) {
    return node ? dynamic_cast<T*>(node->getComponent(ComponentNames.at(name))) : nullptr;
}
