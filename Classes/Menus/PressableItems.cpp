#include "Menus/PressableItems.h"

#include "Menus/BasePopup.h"

#include <pk/scene/Button.h>
#include <pk/scene/Menu.h>

namespace PressableItems {
namespace {

// Relies on the children being sorted by z order: with -1, 0 and 2, the visits run -1, the node
// itself, 0, 2.
template <class Visit>
void eachShownInDrawingOrder(pk::Node* node, const Visit& visit) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) eachShownInDrawingOrder(children[i], visit);
    visit(*node);
    for (; i < children.size(); ++i) eachShownInDrawingOrder(children[i], visit);
}

} // namespace

// A menu's items are its direct children; a toggle's pictures are items too, but not pressable.
bool isPressable(const pk::Node& node) {
    if (const auto* button = dynamic_cast<const pk::Button*>(&node)) return button->isTouchEnabled();
    const auto* item = dynamic_cast<const pk::MenuItem*>(&node);
    const auto* menu = item ? dynamic_cast<const pk::Menu*>(item->getParent()) : nullptr;
    return menu && menu->isEnabled() && item->isEnabled();
}

std::vector<pk::Node*> under(pk::Node* root) {
    std::vector<pk::Node*> out;
    if (root)
        eachShownInDrawingOrder(root, [&out](pk::Node& node) {
            if (isPressable(node)) out.push_back(&node);
        });
    return out;
}

bool drawnUnder(const pk::Node* root, const pk::Node* node) {
    for (; root && node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node == root) return true;
    }
    return false;
}

BasePopup* topShownPopup(pk::Node* root) {
    // A walk of the scene costs a type check a node; with one popup shown or none, where it
    // hangs says the same at the cost of its ancestors.
    const std::vector<BasePopup*>& shown = BasePopup::shownPopups();
    if (shown.size() < 2) return !shown.empty() && drawnUnder(root, shown.front()) ? shown.front() : nullptr;
    BasePopup* top = nullptr;
    if (root)
        eachShownInDrawingOrder(root, [&top](pk::Node& node) {
            auto* popup = dynamic_cast<BasePopup*>(&node);
            if (popup && popup->isShown()) top = popup;
        });
    return top;
}

// Pressability is not checked here, so callers wanting a real tap's limits must ask isPressable
// first.
void press(pk::Node& node) {
    if (auto* button = dynamic_cast<pk::Button*>(&node)) button->activate();
    if (auto* item = dynamic_cast<pk::MenuItem*>(&node)) item->activate();
}

} // namespace PressableItems
