#pragma once
// Rolls a text label's number from one integer to another over a duration, showing the linearly
// interpolated value; optionally calls back once when the shown value first reaches a threshold.

#include <pk/actions/Action.h>

#include <functional>

class ScrollingNumber : public pk::IntervalAction {
public:
    /// Gets the end value and the seconds the count still needs after the threshold.
    using Callback = std::function<void(int to, float secondsLeft)>;

    static ScrollingNumber* create(int from, int to, float duration);
    /// The call-back may stop the action or remove its label; the label is kept alive until the
    /// call-back returns.
    static ScrollingNumber* create(int from, int to, float duration, int threshold, Callback callback);
    bool init(int from, int to, float duration, int threshold, Callback callback);

    /// The count cannot be copied or undone.
    pk::Action* clone() const override { return nullptr; }
    pk::Action* reverse() const override { return nullptr; }
    /// Runs on a pk::Label; any other target is left alone.
    void update(float t) override;

private:
    int shownAt(float t) const;
    void fireThreshold(int shown);

    int from_ = 0;
    int to_ = 0;
    int threshold_ = -1;
    bool fired_ = false;
    Callback callback_;
};
