// The loaders and the per-frame work of particles and labels, on the game's own resources:
// a sheet load (texture header cached after the first), a fever emitter at its steady state,
// and a label laying out a wrapped sentence.

#include <pk/base/Random.h>
#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/files/Plist.h>
#include <pk/render/DrawList.h>
#include <pk/render/ParticleConfig.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Label.h>
#include <pk/scene/ParticleSystem.h>

#include <benchmark/benchmark.h>

namespace {

void useGameResources() {
    pk::FileUtils::getInstance()->setResourceRoot(PK_RESOURCE_DIR);
    pk::FileUtils::getInstance()->setSearchPaths({"hd"});
}

void BM_LoadSpriteSheet(benchmark::State& state) {
    useGameResources();
    auto* cache = pk::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        cache->removeAll();
        benchmark::DoNotOptimize(cache->addSpriteFramesWithFile("plonkit_plus_1.plist"));
    }
}
BENCHMARK(BM_LoadSpriteSheet);

void BM_ParseParticleFile(benchmark::State& state) {
    useGameResources();
    const std::string path = pk::FileUtils::getInstance()->fullPathForFilename("fever_bot.plist");
    auto text = pk::FileUtils::getInstance()->getStringFromFile(path);
    for (auto _ : state) {
        auto root = pk::parsePlist(text->data(), text->size(), path);
        benchmark::DoNotOptimize(pk::ParticleConfig::fromPlist(*root, path));
    }
}
BENCHMARK(BM_ParseParticleFile);

// One 1/60 s step of a full emitter plus its draw list.
void BM_ParticleFrame(benchmark::State& state) {
    useGameResources();
    pk::seedRandomEngine(1);
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create("fever_bot.plist");
    if (!system) return state.SkipWithError("fever_bot.plist did not load");
    for (int i = 0; i < 600; ++i) system->update(1 / 60.f);
    pk::DrawList list;
    for (auto _ : state) {
        system->update(1 / 60.f);
        list.clear();
        system->visit(list, pk::Transform(), 255, pk::Color3B::WHITE);
    }
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
}
BENCHMARK(BM_ParticleFrame);

void BM_LabelLayout(benchmark::State& state) {
    useGameResources();
    pk::RefPtr<pk::Label> label =
        pk::Label::createWithBMFont("fonts/font_new-export.fnt", "", pk::TextHAlignment::Center, 400);
    if (!label) return state.SkipWithError("font did not load");
    const std::string texts[] = {"Clear rows to score points, build combos and fever!",
                                 "Clear rows to score points, build combos and fever?"};
    size_t i = 0;
    for (auto _ : state) label->setString(texts[i++ & 1]);
}
BENCHMARK(BM_LabelLayout);

} // namespace
