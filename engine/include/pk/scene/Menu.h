#pragma once
// Menus of image items and two-state toggles. A menu takes the touch that lands on one of its
// enabled items and swallows it; the item's call-back runs when the touch ends on it.
// Opacity and colour cascade to the items and their pictures.

#include <pk/scene/Scene.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pk {

class Sprite;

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
    /// The press is complete: runs the call-back with this item as sender.
    virtual void activate();
    /// The item's rectangle in its parent's space (what a touch must land in).
    Rect rect() const;

protected:
    bool initItem(Callback callback);
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// Two pictures: normal and (while pressed) selected. Names are sprite-frame names, or image
/// files when no frame has that name.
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

/// Shows one of its items; activating it moves to the next index first, then calls back.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(Callback callback, std::initializer_list<MenuItem*> items);
    bool init(Callback callback, const std::vector<MenuItem*>& items);
    void activate() override;
    void selected() override;
    void unselected() override;
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

private:
    std::vector<MenuItem*> items_;
    unsigned index_ = 0;
};

class Menu : public Layer {
public:
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

} // namespace pk
