#pragma once
// Particle systems loaded from particle-designer property lists: gravity and radius emitter
// modes, texture by file name or embedded (base64, often gzip'd) image data. A finite system
// (duration ≥ 0) removes itself from its parent once its last particle has died.

#include <pk/render/DrawList.h>
#include <pk/scene/Node.h>

#include <memory>
#include <string>

namespace pk {

struct ParticleConfig;
class Texture;

class ParticleSystem : public Node {
public:
    /// Null (and a log line naming the file) when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* create(std::shared_ptr<const ParticleConfig> config);
    bool init(std::shared_ptr<const ParticleConfig> config);
    ~ParticleSystem() override;

    void update(float dt) override;
    void onEnter() override;
    void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) override;

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const;
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const ParticleConfig& getConfig() const { return *config_; }
    Texture* getTexture() const { return texture_; }

private:
    struct State;
    std::shared_ptr<const ParticleConfig> config_;
    std::unique_ptr<State> state_;
    Texture* texture_ = nullptr;
    bool active_ = true;
    bool autoRemove_ = true;
};

} // namespace pk
