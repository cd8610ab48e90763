// One headless frame of a busy scene (500 blank sprites, each turning forever), and the draw
// list that a backend would build for its picture.

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/DrawList.h>
#include <pk/scene/Scene.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int SPRITES = 500;

// A fresh session with the scene running; the driver resets the director on construction.
class BusyScene {
public:
    BusyScene() {
        pk::Director* director = pk::Director::getInstance();
        director->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
        pk::Scene* scene = pk::Scene::create();
        for (int i = 0; i < SPRITES; ++i) {
            pk::Sprite* sprite = pk::Sprite::create();
            sprite->setTextureRect(pk::Rect(0, 0, 32, 32));
            sprite->setPosition(static_cast<float>(i % 20) * 32, static_cast<float>(i / 20) * 40);
            sprite->runAction(pk::RepeatForever::create(pk::RotateBy::create(1.0f + static_cast<float>(i % 7), 360)));
            scene->addChild(sprite, i % 5);
        }
        director->runWithScene(scene);
        driver.runFrames(1);
    }

    pk::HeadlessDriver driver;
};

void BM_HeadlessFrame(benchmark::State& state) {
    BusyScene busy;
    for (auto _ : state) busy.driver.runFrames(1);
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_HeadlessFrame);

void BM_DrawListBuild(benchmark::State& state) {
    BusyScene busy;
    pk::DrawList list;
    for (auto _ : state) {
        list.clear();
        busy.driver.buildDrawList(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    state.counters["quads"] = static_cast<double>(list.size());
}
BENCHMARK(BM_DrawListBuild);

} // namespace
