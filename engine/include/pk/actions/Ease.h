#pragma once
// Easing: runs an interval action with its progress passed through a curve. Every curve gives
// 0 at t = 0 and 1 at t = 1; back curves leave 0…1 on the way.

#include <pk/actions/Action.h>

namespace pk {

enum class EaseCurve {
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    BackIn,
    /// The mirror of BackIn, so an eased back-in action can be reversed.
    BackOut,
    QuinticInOut,
};

/// The curve's value at progress t (0…1). Exposed for tests and for games that ease by hand.
float easeValue(EaseCurve curve, float t);

/// Owns (retains) the inner action and drives it through update(easeValue(curve, t)).
class Ease : public IntervalAction {
public:
    /// Null when inner is null.
    static Ease* create(IntervalAction* inner, EaseCurve curve);
    bool init(IntervalAction* inner, EaseCurve curve);
    Ease* clone() const override;
    /// The reversed inner action under the mirrored curve; null when inner cannot be reversed.
    Ease* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void forgetTarget() override;
    void update(float t) override;

private:
    RefPtr<IntervalAction> inner_;
    EaseCurve curve_ = EaseCurve::ExponentialOut;
};

} // namespace pk
