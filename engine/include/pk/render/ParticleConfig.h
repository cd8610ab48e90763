#pragma once
// What a particle-designer property list describes: emitter mode, rates, life, motion, sizes,
// colours, spin, blending and the texture (a file beside the plist or an embedded image).
// Every number is read as a double and a missing one is 0, as the designer tool writes them.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/render/DrawList.h>
#include <pk/render/Texture.h>

#include <memory>
#include <string>

namespace pk {

class PlistValue;

/// A colour with 0…1 channels, as particle files store them.
struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleConfig {
    enum class Mode { Gravity, Radius };
    /// The designer's "start size equals end size" marker for finishParticleSize.
    static constexpr float SAME_SIZE_AS_START = -1;

    Mode mode = Mode::Gravity;
    float maxParticles = 0;
    /// Seconds of emission; negative = forever.
    float duration = 0;
    float lifespan = 0, lifespanVariance = 0;
    /// Degrees, 0 = +x, y up.
    float angle = 0, angleVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    float startSize = 0, startSizeVariance = 0, finishSize = 0, finishSizeVariance = 0;
    ColorF startColor, startColorVariance, finishColor, finishColorVariance;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int blendSource = 0, blendDestination = 0;

    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

    // radius mode
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    /// Full path of the plist it came from (empty for hand-made configs).
    std::string path;
    /// Null when neither the named file nor embedded data gave an image.
    RefPtr<Texture> texture;

    /// Particles per second: maxParticles / lifespan (0 without a lifespan).
    float emissionRate() const;
    /// Additive when the destination factor is GL_ONE (glowing sparks), else alpha blending.
    BlendMode blendMode() const;

    /// Reads a particle dict; null and one log line naming `path` when it is no usable emitter.
    static std::shared_ptr<const ParticleConfig> fromPlist(const PlistValue& root, const std::string& path);
    /// Finds the file through the search paths; each file is read once and then shared.
    /// Null and one log line when missing or broken.
    static std::shared_ptr<const ParticleConfig> load(const std::string& file);
};

} // namespace pk
