#pragma once
// The last stage of the mix: sounds are mixed with headroom (quieter than asked), and this stage
// brings them back to their loudness and keeps the sum under full scale. Below the threshold a
// sample only gets the make-up gain; above it the gain dips at once and recovers over the release
// time, so a pile of effects is turned down for a moment instead of being clipped.

#include <cstddef>
#include <cstdint>

namespace pk {

class OutputLimiter {
public:
    /// `makeUpGain` undoes the headroom the mix was given; `channels` interleaved 16-bit samples.
    OutputLimiter(float makeUpGain, int channels, int sampleRate);
    /// Processes `frames` frames in place.
    void process(int16_t* samples, size_t frames);
    /// Interleaved samples a frame.
    size_t channels() const { return channels_; }

    /// The loudest the output gets, as a fraction of full scale (-1 dBFS).
    static constexpr float THRESHOLD = 0.89f;
    static constexpr float RELEASE_SECONDS = 0.08f;

private:
    float makeUpGain_;
    size_t channels_;
    float releasePerFrame_;
    float envelope_ = 0;
};

} // namespace pk
