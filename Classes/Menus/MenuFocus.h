#pragma once
// The keyboard and gamepad way through menus and popups: the arrows (and the gamepad's d-pad
// up) move a tinted highlight among what a touch could press on top — the top-most popup shown,
// else the screen when it is a menu — and Enter, space or the gamepad's A press it as a tap
// would. A popup opens with its first choice highlighted; the back key presses its close cross.
// Nothing on top (play with no popup) leaves every key to the play screen.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/scene/Node.h>

#include <cstdint>
#include <vector>

namespace pk {
class KeyboardListener;
enum class KeyCode : int;
} // namespace pk

class BasePopup;

class MenuFocus : public pk::Node {
public:
    static constexpr pk::Color3B FOCUS_TINT{255, 214, 96};

    /// Added to a scene. With `screenTakesFocus` the scene's own items take focus when no popup
    /// is shown (the main menu); without it only popups do (the play screen).
    static MenuFocus* create(bool screenTakesFocus);
    bool init(bool screenTakesFocus);
    ~MenuFocus() override;

    /// The items go in reading order (rows top down, each left to right, a close cross last).
    /// Left and up go back, right and down go on, wrapping round; from no highlight, any of these
    /// keys or a press highlights the first item. The back key presses the popup's close cross.
    void onKeyPressed(pk::KeyCode key);
    /// Highlights the first item of a popup that has just opened; drops the highlight once its
    /// item can no longer take focus (its popup went away).
    void update(float dt) override;

    /// The item with the highlight; null when there is none.
    pk::Node* getFocused() const { return focused_.get(); }

private:
    /// The shown popup, else the scene when the screen takes focus, else none.
    pk::Node* focusRoot(BasePopup* popup) const;
    std::vector<pk::Node*> candidates() const;
    bool isCandidate(const pk::Node& item) const;
    void focusFirst();
    void step(int by);
    void focus(pk::Node* item);
    void pressFocused();
    void pressClose();
    /// Presses the item after this frame's key handlers, if it can still take focus then.
    void pressLater(pk::Node* item);

    bool screenTakesFocus_ = false;
    /// Held so that the colour can be given back even if its popup removed it.
    pk::RefPtr<pk::Node> focused_;
    pk::Color3B focusedColor_;
    pk::RefPtr<pk::KeyboardListener> keyboard_;
    /// The top-most popup shown when popups last changed, only ever compared; null when none was.
    const pk::Node* openPopup_ = nullptr;
    uint64_t popupChangesSeen_ = 0;
};
