#pragma once
// The base of every modal popup: a layer that dims the screen, holds the popup's content under
// one content node, scales the content in with the popup sound, swallows every touch meant for
// what lies below while shown, and runs `todoAfterShow` when the opening animation ends.
// Popups are built hidden with their scene and then shown and hidden any number of times.

#include <pk/base/Ref.h>
#include <pk/scene/Scene.h>

#include <cstdint>
#include <vector>

namespace pk {
class LayerColor;
class Touch;
class TouchListener;
} // namespace pk

enum ePopupCloseType : int32_t {
    /// A touch outside the content hides the popup.
    CLOSE_BY_OUTSIDE_TOUCH = 0,
    /// A touch outside the content is swallowed; only the popup's own buttons close it.
    CLOSE_BY_BUTTONS_ONLY = 1,
};

class BasePopup : public pk::Layer {
public:
    static constexpr const char* POPUP_SOUND = "sounds/popup.mp3";
    static constexpr float OPEN_SECONDS = 0.5f;
    /// The opening animation's action tag on the content node.
    static constexpr int OPENING_ACTION_TAG = 0x5e0;
    static constexpr uint8_t DIM_OPACITY = 150;

    ~BasePopup() override;
    /// The dim layer and the empty content node; the popup starts hidden.
    bool init() override;

    virtual ePopupCloseType getPopCloseType() const { return closeType_; }
    virtual void setPopCloseType(ePopupCloseType type) { closeType_ = type; }
    /// Sound, swallowing listener, content scaled in from 0 over 0.5 s, then todoAfterShow.
    /// A popup already shown ignores the call: one listener, one opening, one todoAfterShow.
    virtual void Show();
    /// Hides everything and lets touches through again; stops an opening still running, so its
    /// todoAfterShow never comes after the popup was hidden. No sound, no animation.
    virtual void Hide();
    /// Runs when the opening animation has finished; nothing here.
    virtual void todoAfterShow() {}

    /// Claims and swallows every touch; outside the content it hides the popup unless the close
    /// type is CLOSE_BY_BUTTONS_ONLY.
    virtual bool onTouchBegan(pk::Touch* touch);
    virtual void onTouchMoved(pk::Touch*) {}
    virtual void onTouchEnded(pk::Touch*) {}

    /// Between Show and Hide.
    bool isShown() const { return listener_; }
    /// Counts every Show and Hide of any popup, so that a watcher can tell that something changed
    /// without walking the scene each frame.
    static uint64_t shownOrHiddenCount() { return shownOrHidden_; }
    /// Every popup between Show and Hide, in the order they were shown; seldom more than one.
    static const std::vector<BasePopup*>& shownPopups() { return shown_; }
    pk::Node* getContent() const { return content_; }
    pk::LayerColor* getDimLayer() const { return dim_; }

protected:
    void SwallowTouchListener();

private:
    void forgetShown();
    /// Whether a scene point lies on one of the content's pictures or buttons.
    bool contentContains(const pk::Vec2& scenePoint) const;

    pk::RefPtr<pk::TouchListener> listener_;
    /// Children of the popup; not owned.
    pk::LayerColor* dim_ = nullptr;
    pk::Node* content_ = nullptr;
    ePopupCloseType closeType_ = CLOSE_BY_OUTSIDE_TOUCH;
    static inline uint64_t shownOrHidden_ = 0;
    static inline std::vector<BasePopup*> shown_;
};
