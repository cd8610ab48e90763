#pragma once
// Particle systems loaded from particle-designer property lists: gravity and radius emitter
// modes, texture by file name or embedded (base64, often gzip'd) image data. A finite system
// (duration ≥ 0) stops emitting after its duration and removes itself from its parent once its
// last particle has died. Chance comes from the cosmetic random engine, so seeded runs repeat. In
// a run nobody sees (Director::isUnseen) no particle is made: the system only keeps its life,
// going once its longest-lived particle would have died.

#include <pk/render/DrawList.h>
#include <pk/scene/Node.h>

#include <memory>
#include <string>

namespace pk {

struct ParticleConfig;
class Texture;

class ParticleSystem : public Node {
public:
    /// Null (and a log line naming the file) when the file is missing or malformed. The node
    /// starts at the file's source position; particles move with the node.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* create(std::shared_ptr<const ParticleConfig> config);
    bool init(std::shared_ptr<const ParticleConfig> config);
    ~ParticleSystem() override;

    /// Emits, then ages and moves every particle. May remove the system from its parent.
    void update(float dt) override;
    void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) override;

    /// Stops emitting; living particles play out.
    void stopSystem();
    /// Clears all particles and starts emitting from the beginning.
    void resetSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const;
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const ParticleConfig& getConfig() const { return *config_; }
    Texture* getTexture() const;

private:
    struct State;
    void emit();
    void ageUnseen(float dt);
    std::shared_ptr<const ParticleConfig> config_;
    std::unique_ptr<State> state_;
    bool active_ = true;
    bool autoRemove_ = true;
};

} // namespace pk
