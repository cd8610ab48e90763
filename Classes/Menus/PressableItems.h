#pragma once
// What a player can press on screen: the visible, touch-enabled buttons and menu items under a
// node in drawing order (touches are offered in reverse, so the last is the top-most), the
// top-most popup on show, and pressing an item as a completed tap does.

#include <vector>

namespace pk {
class Node;
}
class BasePopup;

namespace PressableItems {
/// Drawing order: children below a node, the node, the rest; hidden subtrees are skipped.
std::vector<pk::Node*> under(pk::Node* root);
/// The last popup drawn among those shown under the root; null when none is.
BasePopup* topShownPopup(pk::Node* root);
/// Whether the node is among those under() visits: the root or below it, and it and everything
/// between them visible. False for a null root.
bool drawnUnder(const pk::Node* root, const pk::Node* node);
/// Whether the node is a touch-enabled button or an enabled item of an enabled menu.
bool isPressable(const pk::Node& node);
/// The button's click or the item's activation, as a touch ending on it gives.
void press(pk::Node& node);
} // namespace PressableItems
