#pragma once
// Menus of image items and two-state toggles. A menu takes the touch that begins on one of its
// enabled, visible items and swallows it; the item shows its selected picture while the finger is
// on it (moving off unselects, moving back reselects) and its call-back runs when the touch ends
// on it. A touch that begins elsewhere is not taken and reaches what lies below.
// Opacity and colour cascade to the items and their pictures.
//
// Contents: MenuItem · MenuItemImage · MenuItemToggle · Menu
//
/// Call-back safety: an item's call-back may remove the item, its menu or the whole scene; the
/// menu and the item are kept alive until the call-back returns.

#include <pk/base/Ref.h>
#include <pk/events/EventDispatcher.h>
#include <pk/scene/Scene.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pk {

class Sprite;

/// A pressable node with content size, anchor (0.5, 0.5), and a call-back taking the item.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    /// The finger is on the item (shows the selected picture).
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    /// The press is complete: runs the call-back with this item as sender (not when disabled).
    virtual void activate();
    /// The item's rectangle in its parent's space (what a touch must land in): its bounding box.
    Rect rect() const;

protected:
    bool initItem(Callback callback);
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// Two pictures: normal and (while pressed) selected. Names are sprite-frame names, or image
/// files when no frame has that name. The content size is the normal picture's. A picture that
/// cannot be found leaves the item without it (logged by the loader) rather than failing: an
/// empty selected name, or a missing selected picture, keeps the normal one while pressed.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    bool init(const std::string& normal, const std::string& selected, Callback callback);
    void selected() override;
    void unselected() override;
    Sprite* getNormalImage() const { return normalImage_; }
    Sprite* getSelectedImage() const { return selectedImage_; }

private:
    Sprite* normalImage_ = nullptr;
    Sprite* selectedImage_ = nullptr;
};

/// Shows one of its items (all are its children; only the selected one is visible, centred, and
/// gives the toggle its content size). Activating it moves to the next index first, wrapping
/// round, then calls back, so the call-back reads the new index. No items (or a null one) is a
/// programming error and gives null.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(Callback callback, std::initializer_list<MenuItem*> items);
    bool init(Callback callback, const std::vector<MenuItem*>& items);
    void activate() override;
    void selected() override;
    void unselected() override;
    /// An index past the last item is ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

private:
    std::vector<MenuItem*> items_;
    unsigned index_ = 0;
};

/// A full-window layer holding menu items (its direct children), placed in the menu's own space.
/// Its swallowing touch listener is registered at scene-graph priority while the menu is in the
/// running scene.
class Menu : public Layer {
public:
    /// Null entries are skipped.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);
    ~Menu() override;
    /// Stacks the items top to bottom in child order, centred on the menu's origin, `padding`
    /// units apart (default 5; negative overlaps). Scaled sizes count.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    /// Lines the items up left to right, centred on the menu's origin.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

    static constexpr float DEFAULT_PADDING = 5;

private:
    MenuItem* itemAt(const Touch* touch) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    bool enabled_ = true;
    RefPtr<TouchListener> listener_;
    RefPtr<MenuItem> pressed_;
};

} // namespace pk
