// The mix's last stage: quiet sound comes out exactly as loud as it was before the headroom, a
// pile of loud sounds stays under full scale without clipping on either side, and the gain comes
// back after.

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

// A stereo sine at `left` and `right` (of full scale, before the headroom), mixed at a quarter.
std::vector<int16_t> mixedSine(float left, float right, size_t frames) {
    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float wave = 32767 / GAIN * std::sin(float(i) * 0.05f);
        samples[2 * i] = int16_t(std::lround(left * wave));
        samples[2 * i + 1] = int16_t(std::lround(right * wave));
    }
    return samples;
}

std::vector<int16_t> mixedSine(float amplitude, size_t frames) { return mixedSine(amplitude, amplitude, frames); }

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

// A loud sound panned to one side: that side stays under full scale, whichever it is, and the
// quiet side is turned down by the same gain so the sound does not move across.
TEST(OutputLimiter, ALoudSideTurnsDownBothSidesAlike) {
    struct Case {
        float left, right;
    };
    for (const Case c : {Case{3.0f, 0.5f}, Case{0.5f, 3.0f}}) {
        const std::vector<int16_t> before = mixedSine(c.left, c.right, 4096);
        std::vector<int16_t> samples = before;
        OutputLimiter(GAIN, 2, RATE).process(samples.data(), 4096);
        EXPECT_LE(peakOf(samples), int(OutputLimiter::THRESHOLD * 32768) + 1) << c.left << " " << c.right;
        const size_t loud = c.left > c.right ? 0 : 1;
        for (size_t frame = 0; frame < 4096; ++frame) {
            const int16_t* in = &before[2 * frame];
            const int16_t* out = &samples[2 * frame];
            if (std::abs(in[loud]) < 1000) continue;
            const float gain = float(out[loud]) / float(in[loud]);
            ASSERT_NEAR(out[1 - loud], in[1 - loud] * gain, 2)
                << "frame " << frame << " of " << c.left << " " << c.right;
        }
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
