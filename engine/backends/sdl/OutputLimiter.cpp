// Backend contract (engine/backend/README.md): none of its own; the audio device's last stage
// (item 2), shown by OutputLimiter.QuietSoundGetsItsLoudnessBackExactly,
// OutputLimiter.LoudPilesStayUnderFullScale and OutputLimiter.GainRecoversAfterTheLoudMoment.

#include <pk/sdl/OutputLimiter.h>

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

constexpr float FULL_SCALE = 32768.0f;

} // namespace

OutputLimiter::OutputLimiter(float makeUpGain, int channels, int sampleRate)
    : makeUpGain_(makeUpGain), channels_(static_cast<size_t>(std::max(channels, 1))),
      releasePerFrame_(std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(std::max(sampleRate, 1))))) {}

void OutputLimiter::process(int16_t* samples, size_t frames) {
    for (size_t frame = 0; frame < frames; ++frame) {
        int16_t* at = samples + frame * channels_;
        // The channels of a frame share one gain, so the stereo picture does not move.
        float peak = 0;
        for (size_t c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(static_cast<float>(at[c])));
        envelope_ = std::max(peak * makeUpGain_ / FULL_SCALE, envelope_ * releasePerFrame_);
        const float gain = envelope_ > THRESHOLD ? makeUpGain_ * THRESHOLD / envelope_ : makeUpGain_;
        // Rounded half away from zero inline: a call to lround per sample was most of the stage.
        for (size_t c = 0; c < channels_; ++c) {
            const float scaled = static_cast<float>(at[c]) * gain;
            at[c] = static_cast<int16_t>(scaled < 0 ? scaled - 0.5f : scaled + 0.5f);
        }
    }
}

} // namespace pk
