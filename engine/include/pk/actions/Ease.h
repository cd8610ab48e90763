#pragma once
// Easing: runs an interval action with its progress passed through a curve.

#include <pk/actions/Action.h>

namespace pk {

enum class EaseCurve {
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    BackIn,
    QuinticInOut,
};

/// The curve's value at progress t (0…1). Exposed for tests and for games that ease by hand.
float easeValue(EaseCurve curve, float t);

class Ease : public IntervalAction {
public:
    static Ease* create(IntervalAction* inner, EaseCurve curve);
    bool init(IntervalAction* inner, EaseCurve curve);
    ~Ease() override;
    Ease* clone() const override;
    Ease* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    IntervalAction* inner_ = nullptr;
    EaseCurve curve_ = EaseCurve::ExponentialOut;
};

} // namespace pk
