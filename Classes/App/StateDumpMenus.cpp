/*
 * Describes what the running scene offers the player: popups, menu switches, pressable buttons and
 * the highlighted item. menuFields fetches the scene once and passes it to one builder per field,
 * then joins the results. Popups and the menu layer are found by walking the whole node tree with
 * eachNode, while the focus is looked for just below the scene. The service calls do not depend on
 * the scene; they are read from a running record, and the caller's position in it is advanced.
 */
#include "App/StateDumpMenus.h"

#include "App/JsonText.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/BasePopup.h"
#include "Menus/LayerMainMenu.h"
#include "Menus/MenuFocus.h"
#include "Menus/PressableItems.h"
#include "Menus/SceneMainMenu.h"
#include "Services/ServiceCalls.h"

#include <pk/scene/Label.h>
#include <pk/scene/Menu.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <vector>

namespace StateDump {
namespace {

pk::Scene* runningScene() { return pk::Director::getInstance()->getRunningScene(); }

std::string sceneName(const pk::Scene* scene) {
    if (dynamic_cast<const SceneMainMenu*>(scene)) return quoted("menu");
    if (dynamic_cast<const SceneGameplay*>(scene)) return quoted("gameplay");
    return "null";
}

// Parents are visited before their children, hidden nodes are included, and the walk cannot be
// stopped early.
template <class Visit>
void eachNode(const pk::Node* node, const Visit& visit) {
    if (!node) return;
    visit(*node);
    for (const pk::Node* child : node->getChildren()) eachNode(child, visit);
}

bool shownWithin(const pk::Node& node, const pk::Node& root) {
    // Climbs from the node towards the root and stops before testing the root itself. A hidden
    // popup therefore still lists the items it would show; its own visibility is a separate field.
    for (const pk::Node* at = &node; at && at != &root; at = at->getParent())
        if (!at->isVisible()) return false;
    return true;
}

// The texts of the content's named labels, and the names of its other named nodes on show.
std::string contentFields(const BasePopup& popup) {
    std::string labels = "{";
    std::vector<std::string> shown;
    // A popup without content visits nothing, so the dereference inside the callback is reached
    // only with real content, and both lists stay empty. Labels are listed even when hidden; other
    // nodes have to be on show.
    eachNode(popup.getContent(), [&](const pk::Node& node) {
        if (node.getName().empty() || &node == popup.getContent()) return;
        if (const auto* label = dynamic_cast<const pk::Label*>(&node)) {
            labels +=
                std::string(labels.size() > 1 ? "," : "") + quoted(label->getName()) + ":" + quoted(label->getString());
        } else if (shownWithin(node, *popup.getContent())) {
            shown.push_back(node.getName());
        }
    });
    return ",\"labels\":" + labels + "},\"shown\":" + array(shown);
}

std::string popupsArray(const pk::Scene* scene) {
    std::string out = "[";
    eachNode(scene, [&out](const pk::Node& node) {
        const auto* popup = dynamic_cast<const BasePopup*>(&node);
        if (!popup) return;
        out += std::string(out.size() > 1 ? "," : "") + "{\"name\":" + quoted(popup->getName()) +
               ",\"visible\":" + boolean(popup->isVisible()) +
               ",\"closeType\":" + std::to_string(popup->getPopCloseType()) + contentFields(*popup) + "}";
    });
    return out + "]";
}

std::string menuObject(const pk::Scene* scene) {
    const LayerMainMenu* layer = nullptr;
    // The walk goes on after a match, so the null test is what keeps the first layer found.
    eachNode(scene, [&layer](const pk::Node& node) {
        if (!layer) layer = dynamic_cast<const LayerMainMenu*>(&node);
    });
    if (!layer || !layer->getMusicToggle() || !layer->getSoundToggle()) return "null";
    return "{\"music\":" + std::to_string(layer->getMusicToggle()->getSelectedIndex()) +
           ",\"effect\":" + std::to_string(layer->getSoundToggle()->getSelectedIndex()) +
           ",\"rate\":" + boolean(layer->getRateItem()->isVisible()) +
           ",\"more\":" + boolean(layer->getMoreItem()->isVisible()) + "}";
}

pk::Rect sceneBox(const pk::Node& node) {
    const pk::Size size = node.getContentSize();
    // All four corners are mapped, since on a turned or mirrored node any of them can be the
    // lowest or leftmost: a 100 by 50 button rotated by 90 degrees gives a box 50 wide and 100
    // high.
    const pk::Vec2 corners[] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    pk::Vec2 low = node.convertToWorldSpace(corners[0]);
    pk::Vec2 high = low;
    for (const pk::Vec2& corner : corners) {
        const pk::Vec2 at = node.convertToWorldSpace(corner);
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    return {low, {high.x - low.x, high.y - low.y}};
}

std::string buttonsArray(pk::Scene* scene) {
    const std::vector<pk::Node*> nodes = PressableItems::under(scene);
    std::string out = "[";
    // Goes through the list backwards so that its last node, the top-most, is written first.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        const pk::Rect box = sceneBox(**node);
        out += std::string(out.size() > 1 ? "," : "") + "{\"name\":" + quoted((*node)->getName()) +
               ",\"x\":" + number(box.origin.x) + ",\"y\":" + number(box.origin.y) +
               ",\"w\":" + number(box.size.width) + ",\"h\":" + number(box.size.height) + "}";
    }
    return out + "]";
}

std::string focusName(const pk::Scene* scene) {
    if (!scene) return "null";
    // Looks at direct children only, and the first MenuFocus found decides the answer, even if it
    // has nothing focused.
    for (const pk::Node* child : scene->getChildren())
        if (const auto* focus = dynamic_cast<const MenuFocus*>(child))
            return focus->getFocused() ? quoted(focus->getFocused()->getName()) : "null";
    return "null";
}

std::string servicesArray(size_t& seen) {
    std::string out = "[";
    for (const ServiceCall& call : ServiceCalls::since(seen))
        out += std::string(out.size() > 1 ? "," : "") + "{\"name\":" + quoted(call.name) +
               ",\"args\":" + array(call.args) + "}";
    // With seen at 3 and 5 calls recorded, two are listed and the next dump starts at 5.
    seen = ServiceCalls::count();
    return out + "]";
}

} // namespace

std::string menuFields(size_t& servicesSeen) {
    pk::Scene* scene = runningScene();
    return ",\"sceneName\":" + sceneName(scene) + ",\"popups\":" + popupsArray(scene) +
           ",\"menu\":" + menuObject(scene) + ",\"buttons\":" + buttonsArray(scene) + ",\"focus\":" + focusName(scene) +
           ",\"services\":" + servicesArray(servicesSeen);
}

} // namespace StateDump
