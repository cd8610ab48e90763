#include "Lib/ScrollingNumber.h"

#include <pk/base/Ref.h>
#include <pk/scene/Label.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

ScrollingNumber* ScrollingNumber::create(int from, int to, float duration) {
    return pk::createObject<ScrollingNumber>(from, to, duration, -1, Callback());
}

ScrollingNumber* ScrollingNumber::create(int from, int to, float duration, int threshold, Callback callback) {
    return pk::createObject<ScrollingNumber>(from, to, duration, threshold, std::move(callback));
}

bool ScrollingNumber::init(int from, int to, float duration, int threshold, Callback callback) {
    from_ = from;
    to_ = to;
    threshold_ = threshold;
    fired_ = false;
    callback_ = std::move(callback);
    return initWithDuration(duration);
}

// Worked out in double so that counts across the whole int range (and eased t past 1) cannot
// overflow; the step is truncated toward zero, so the end value shows only at t = 1.
int ScrollingNumber::shownAt(float t) const {
    if (from_ == to_) return to_;
    const double step = std::trunc((double(to_) - double(from_)) * double(t));
    const double shown = double(from_) + (std::isfinite(step) ? step : 0.0);
    return int(std::clamp(shown, double(INT_MIN), double(INT_MAX)));
}

void ScrollingNumber::fireThreshold(int shown) {
    if (from_ == to_ || !callback_ || fired_ || shown < threshold_) return;
    fired_ = true;
    const double left = double(duration_) * (double(to_) - double(threshold_)) / (double(to_) - double(from_));
    callback_(to_, float(left));
}

void ScrollingNumber::update(float t) {
    pk::RefPtr<pk::Label> label = dynamic_cast<pk::Label*>(target_);
    if (!label) return;
    const int shown = shownAt(t);
    fireThreshold(shown);
    label->setString(std::to_string(shown));
}
