/*
 * Simulates and draws particles described by a shared, read-only configuration. Each update first
 * emits new particles from saved-up time, then ages and moves the living ones and drops the dead;
 * draw turns each into a quad. Particle positions are relative to the node, so moving the node
 * moves them all. When the director is unseen, no particles are made and only the clocks run, so
 * that a system removes itself without ever having been drawn.
 */
#include <pk/scene/ParticleSystem.h>

#include "render/QuadGeometry.h"

#include <pk/base/Random.h>
#include <pk/render/ParticleConfig.h>
#include <pk/render/Texture.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pk {
namespace {

constexpr float DEGREES_TO_RADIANS = std::numbers::pi_v<float> / 180.f;

// −1…1 from the cosmetic engine, never the game's: how many particles a frame emits must not
// change the pieces. Spelled out so every standard library draws the same values.
float spread() { return static_cast<float>(static_cast<double>(cosmeticRandomEngine()()) / 4294967295.0 * 2.0 - 1.0); }

// Lies evenly within `variance` either side of `base`: 10 with a variance of 2 gives 8 to 12.
float vary(float base, float variance) { return base + variance * spread(); }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

ColorF varyColor(const ColorF& base, const ColorF& variance) {
    return {clamp01(vary(base.r, variance.r)), clamp01(vary(base.g, variance.g)), clamp01(vary(base.b, variance.b)),
            clamp01(vary(base.a, variance.a))};
}

// Values that change steadily are kept as a current value and a rate per second, so move needs no
// record of the end values. Only the group belonging to the configured mode is filled in.
struct Particle {
    Vec2 position;
    ColorF color, colorPerSecond;
    float size = 0, sizePerSecond = 0;
    float rotation = 0, rotationPerSecond = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 velocity;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    // radius mode
    float angle = 0, anglePerSecond = 0, radius = 0, radiusPerSecond = 0;
};

// Draws start and end values and turns each pair into a rate that reaches the end just as the life
// runs out. A size going from 20 to 5 over 2 seconds gets (5 − 20) × 0.5 = −7.5 per second.
Particle spawn(const ParticleConfig& c) {
    Particle p;
    const float life = std::max(0.f, vary(c.lifespan, c.lifespanVariance));
    p.timeToLive = life;
    // A life of zero gets zero rates instead of a division by zero; the next ageing step removes
    // such a particle.
    const float perSecond = life > 0 ? 1 / life : 0;
    p.position = Vec2(c.sourcePositionVariance.x * spread(), c.sourcePositionVariance.y * spread());

    p.color = varyColor(c.startColor, c.startColorVariance);
    ColorF end = varyColor(c.finishColor, c.finishColorVariance);
    p.colorPerSecond = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                        (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

    p.size = std::max(0.f, vary(c.startSize, c.startSizeVariance));
    // The marker means the size that was actually drawn above, variance included, so the particle
    // keeps it for life.
    float endSize = c.finishSize == ParticleConfig::SAME_SIZE_AS_START
                        ? p.size
                        : std::max(0.f, vary(c.finishSize, c.finishSizeVariance));
    p.sizePerSecond = (endSize - p.size) * perSecond;

    p.rotation = vary(c.rotationStart, c.rotationStartVariance);
    p.rotationPerSecond = (vary(c.rotationEnd, c.rotationEndVariance) - p.rotation) * perSecond;

    const float angle = vary(c.angle, c.angleVariance) * DEGREES_TO_RADIANS;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * vary(c.speed, c.speedVariance);
        p.radialAcceleration = vary(c.radialAcceleration, c.radialAccelerationVariance);
        p.tangentialAcceleration = vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);
    } else {
        // In this mode a particle travels from the maximum radius to the minimum one while it
        // turns about the centre.
        p.radius = vary(c.maxRadius, c.maxRadiusVariance);
        p.radiusPerSecond = (vary(c.minRadius, c.minRadiusVariance) - p.radius) * perSecond;
        p.angle = angle;
        p.anglePerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * DEGREES_TO_RADIANS;
    }
    return p;
}

// Advances one particle by a step. Gravity mode integrates acceleration into velocity and
// position; radius mode computes the position afresh from angle and radius.
void move(Particle& p, const ParticleConfig& c, float dt) {
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float distance = p.position.length();
        // A particle exactly at the centre has no outward direction, so only gravity acts on it in
        // that step.
        Vec2 radial = distance > 0 ? p.position / distance : Vec2();
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = radial * p.radialAcceleration + tangential * p.tangentialAcceleration + c.gravity;
        // Velocity is updated first, so the position already moves with the new one.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
    } else {
        p.angle += p.anglePerSecond * dt;
        p.radius += p.radiusPerSecond * dt;
        // The particle sits opposite its angle: angle 0 with radius 10 is (−10, 0).
        p.position = -Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    // May drift slightly outside 0 to 1; channel clamps it when drawing.
    p.color = {p.color.r + p.colorPerSecond.r * dt, p.color.g + p.colorPerSecond.g * dt,
               p.color.b + p.colorPerSecond.b * dt, p.color.a + p.colorPerSecond.a * dt};
    p.size = std::max(0.f, p.size + p.sizePerSecond * dt);
    p.rotation += p.rotationPerSecond * dt;
}

// Scales a 0 to 1 colour by the node's own 0 to 255 value and rounds: 0.5 of 255 is 127.5, which
// gives 128.
uint8_t channel(float unit, uint8_t scale) { return static_cast<uint8_t>(std::lround(clamp01(unit) * scale)); }

} // namespace

struct ParticleSystem::State {
    std::vector<Particle> particles;
    // Seconds of emission not yet spent on particles, not a number of particles.
    double emitCounter = 0;
    double elapsed = 0;
    /// Seconds since emission stopped, counted only where nobody sees the particles.
    double stoppedFor = 0;
};

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto config = ParticleConfig::load(plistFile);
    return config ? create(std::move(config)) : nullptr;
}

ParticleSystem* ParticleSystem::create(std::shared_ptr<const ParticleConfig> config) {
    return createObject<ParticleSystem>(std::move(config));
}

bool ParticleSystem::init(std::shared_ptr<const ParticleConfig> config) {
    if (!config || !Node::init()) return false;
    config_ = std::move(config);
    state_ = std::make_unique<State>();
    // Room is taken in advance only where particles will exist, and at most for 4096, so that a
    // huge configured maximum does not cost memory at once.
    if (!Director::getInstance()->isUnseen())
        state_->particles.reserve(static_cast<size_t>(std::min(config_->maxParticles, 4096.f)));
    setPosition(config_->sourcePosition);
    scheduleUpdate();
    return true;
}

ParticleSystem::~ParticleSystem() = default;

Texture* ParticleSystem::getTexture() const { return config_->texture.get(); }

size_t ParticleSystem::getParticleCount() const { return state_->particles.size(); }

// Ends emission only; the particles already out live to their end.
void ParticleSystem::stopSystem() {
    active_ = false;
    state_->emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    state_->particles.clear();
    state_->emitCounter = 0;
    state_->elapsed = 0;
    state_->stoppedFor = 0;
}

// Spends saved-up time, one interval per particle. At 50 particles a second the interval is 0.02,
// so a step of 0.05 emits two and carries 0.01 over to the next frame.
void ParticleSystem::emit() {
    const double interval = 1.0 / config_->emissionRate();
    const auto capacity = static_cast<size_t>(config_->maxParticles);
    auto& particles = state_->particles;
    while (particles.size() < capacity && state_->emitCounter >= interval) {
        particles.push_back(spawn(*config_));
        state_->emitCounter -= interval;
    }
}

void ParticleSystem::update(float dt) {
    if (Director::getInstance()->isUnseen()) {
        ageUnseen(dt);
        return;
    }
    auto& particles = state_->particles;
    if (active_) {
        // A full system does not save up emissions for later.
        if (particles.size() < static_cast<size_t>(config_->maxParticles)) state_->emitCounter += dt;
        emit();
        state_->elapsed += dt;
        // Tested after emit, so the frame that reaches the end still emits. A negative duration
        // means emission goes on until stopSystem is called.
        if (config_->duration >= 0 && state_->elapsed >= config_->duration) stopSystem();
    }
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            move(p, *config_, dt);
            ++i;
        } else {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. `i` stays put because the moved particle has not been aged yet in this
            // step.
            p = particles.back();
            particles.pop_back();
        }
    }
    // Kept as the last statement: the parent may hold the only reference, and then this object is
    // gone after the call.
    if (!active_ && particles.empty() && autoRemove_ && getParent()) removeFromParentAndCleanup(true);
}

// Without particles and without chance: the system lasts as long as its longest-lived particle
// could, so the scene holds it no shorter than a seen run would.
void ParticleSystem::ageUnseen(float dt) {
    // Drops the particles left over if the director became unseen in the middle of a run.
    state_->particles.clear();
    if (active_) {
        state_->elapsed += dt;
        if (config_->duration >= 0 && state_->elapsed >= config_->duration) stopSystem();
        return;
    }
    state_->stoppedFor += dt;
    // Counted from the stop, when the last particle could have been emitted: a lifespan of 1.5
    // with a variance of 0.5 keeps the system for 2 more seconds.
    const double longestLife = static_cast<double>(config_->lifespan) + std::abs(config_->lifespanVariance);
    if (state_->stoppedFor >= longestLife && autoRemove_ && getParent()) removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) {
    const Texture* texture = getTexture();
    // Without a texture the source rectangle is empty, but the quad is still added.
    const Size pixels = texture ? texture->getPixelSize() : Size();
    const BlendMode blend = config_->blendMode();
    for (const Particle& p : state_->particles) {
        // The particle's square, spun clockwise about its centre, then into world space.
        const float half = p.size / 2;
        const float radians = p.rotation * DEGREES_TO_RADIANS;
        const float c = std::cos(radians), s = std::sin(radians);
        Transform spin{c, -s, s, c, p.position.x, p.position.y};
        DrawQuad quad;
        setQuadCorners(quad, nodeToWorld * spin, Rect(-half, -half, p.size, p.size));
        setQuadTexture(quad, texture, Rect(0, 0, pixels.width, pixels.height), false, false, false);
        // The node's colour tints the particle's and the node's opacity scales its alpha, so
        // fading the node fades its particles.
        quad.color = Color4B{channel(p.color.r, color.r), channel(p.color.g, color.g), channel(p.color.b, color.b),
                             channel(p.color.a, opacity)};
        quad.blend = blend;
        list.add(quad);
    }
}

} // namespace pk
