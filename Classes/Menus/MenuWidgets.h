#pragma once
// The rows of the menus' and popups' layout tables, and what builds a node from each: pictures,
// image items, two-state toggles and button widgets, placed, scaled and named as their row says;
// and the screens' full-window backgrounds.
// A picture the sheets lack gives no node (the loader logs its name), so a screen is still built.

#include <pk/base/Types.h>
#include <pk/scene/Menu.h>

#include <functional>
#include <span>
#include <string>

namespace pk {
class Button;
class Node;
class Sprite;
} // namespace pk

struct PictureRow {
    const char* frame;
    pk::Vec2 position;
    float scale;
    int z;
};

/// An image item or a button widget: normal and pressed pictures.
struct PressRow {
    const char* name;
    const char* normal;
    const char* pressed;
    pk::Vec2 position;
    float scale;
    int z;
};

/// A toggle whose index 0 shows `on` and index 1 `off`, each picture as both images.
struct ToggleRow {
    const char* name;
    const char* on;
    const char* off;
    pk::Vec2 position;
    float scale;
    int z;
};

using PressHandler = std::function<void(pk::Node* sender)>;

/// The image file stretched over the whole window, centred, added to `parent`; null when the
/// file is missing.
pk::Sprite* addWindowBackground(pk::Node* parent, const char* imageFile, int z);
/// The row's sprite added to `parent`; null when the frame is missing.
pk::Sprite* addPicture(pk::Node* parent, const PictureRow& row);
/// Named, placed and scaled; not yet added to a menu.
pk::MenuItemImage* makeImageItem(const PressRow& row, float scale, const PressHandler& handler);
/// Starts at index 0 when `on`, else 1.
pk::MenuItemToggle* makeToggle(const ToggleRow& row, float scale, bool on, const PressHandler& handler);
/// The row's button widget added to `parent`, clicking into `handler`; null when it cannot be built.
pk::Button* addButton(pk::Node* parent, const PressRow& row, const PressHandler& handler);

/// A handler's branch for the pressed control of that name.
template <class Owner>
struct NamedAction {
    const char* name;
    void (*act)(Owner& owner);
};

/// Runs the branch named like the sender; false when none is (or there is no sender).
template <class Owner>
bool runNamedAction(std::span<const NamedAction<Owner>> actions, const pk::Node* sender, Owner& owner) {
    if (!sender) return false;
    for (const NamedAction<Owner>& action : actions) {
        if (sender->getName() == action.name) {
            action.act(owner);
            return true;
        }
    }
    return false;
}
