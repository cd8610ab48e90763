// Particle-designer files, embedded textures included, and a system running from each.

#include "FuzzSupport.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Ref.h>

#include <pk/files/Plist.h>
#include <pk/render/ParticleConfig.h>
#include <pk/render/Texture.h>
#include <pk/scene/ParticleSystem.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratchDir() + "fuzz_particles.plist";
    auto root = pk::parsePlist(reinterpret_cast<const char*>(data), size, path);
    if (!root) return 0;
    // A list that parses but gives no configuration skips the system and still reaches the
    // clearing below.
    if (auto config = pk::ParticleConfig::fromPlist(*root, path)) {
        pk::RefPtr<pk::ParticleSystem> system(pk::ParticleSystem::create(config));
        // Thirty steps make half a second of particle time; create() may give null, which ends the
        // loop at once.
        for (int step = 0; system && step < 30; ++step) system->update(1.0f / 60);
    }
    // Textures cached for this input must not be found by the next one.
    pk::TextureCache::getInstance()->removeAll();
    pk::AutoreleasePool::instance().drain();
    return 0;
}
