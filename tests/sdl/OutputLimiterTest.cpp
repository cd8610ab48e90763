// The mix's last stage: quiet sound comes out exactly as loud as it was before the headroom, a
// pile of loud sounds stays under full scale without clipping, and the gain comes back after.

#include <pk/sdl/OutputLimiter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using pk::OutputLimiter;

constexpr int RATE = 44100;
constexpr float GAIN = 4;

// A stereo sine at `amplitude` (of full scale, before the headroom), mixed at a quarter.
std::vector<int16_t> mixedSine(float amplitude, size_t frames) {
    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float value = amplitude * 32767 / GAIN * std::sin(float(i) * 0.05f);
        samples[2 * i] = samples[2 * i + 1] = int16_t(std::lround(value));
    }
    return samples;
}

int peakOf(const std::vector<int16_t>& samples, size_t from = 0) {
    int peak = 0;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

TEST(OutputLimiter, QuietSoundGetsItsLoudnessBackExactly) {
    std::vector<int16_t> samples = mixedSine(0.5f, 4096);
    const std::vector<int16_t> before = samples;
    OutputLimiter(GAIN, 2, RATE).process(samples.data(), 4096);
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i], before[i] * 4) << i;
}

TEST(OutputLimiter, LoudPilesStayUnderFullScale) {
    // Effects that sum to one, two and four times full scale.
    for (float amplitude : {1.0f, 2.0f, 3.99f}) {
        std::vector<int16_t> samples = mixedSine(amplitude, 4096);
        OutputLimiter(GAIN, 2, RATE).process(samples.data(), 4096);
        EXPECT_LE(peakOf(samples), int(OutputLimiter::THRESHOLD * 32768) + 1) << amplitude;
        EXPECT_GT(peakOf(samples), int(0.8f * 32768)) << amplitude << ": turned down, not silenced";
    }
}

TEST(OutputLimiter, GainRecoversAfterTheLoudMoment) {
    std::vector<int16_t> samples = mixedSine(3.0f, 2048);
    const std::vector<int16_t> quiet = mixedSine(0.3f, RATE);
    samples.insert(samples.end(), quiet.begin(), quiet.end());
    OutputLimiter(GAIN, 2, RATE).process(samples.data(), samples.size() / 2);
    // Half a second later the quiet part is as loud as it would be alone.
    const size_t later = (2048 + RATE / 2) * 2;
    std::vector<int16_t> alone = quiet;
    OutputLimiter(GAIN, 2, RATE).process(alone.data(), alone.size() / 2);
    for (size_t i = later; i < samples.size(); ++i) ASSERT_NEAR(samples[i], alone[i - 2048 * 2], 1) << i;
}

} // namespace
