// The per-frame and per-landing work of the falling piece: the ghost sliding from the spawn row
// to the floor of an empty board (its longest slide), and a spawn of the next piece with its
// ghost and preview (what every landing and hold costs).

#include "Components/ComBoardManager.h"
#include "Components/ComHint.h"
#include "Components/ComSpawner.h"
#include "Components/ComponentOf.h"
#include "Core/GameManager.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Log.h>
#include <pk/base/Ref.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <benchmark/benchmark.h>

namespace {

// A running scene with the spawner on its node and the classic pool, play started.
class Play {
public:
    Play() : driver(pk::Size(640, 1136)) {
        pk::setLogSink([](const std::string&) {});
        pk::Director::getInstance()->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
        ComBoardManager::resetBoards(22, 10);
        ComBoardManager::SizeCell = 36;
        ComBoardManager::ControlPos = pk::Vec2(320, 568);
        GameManager::getInstance()->init();
        GameManager::getInstance()->lockTouch(false);
        pk::Scene* scene = pk::Scene::create();
        pk::Node* layer = pk::Node::create();
        pk::Node* holder = pk::Node::create();
        spawner = ComSpawner::create();
        holder->addComponent(spawner);
        layer->addChild(holder, NodeTags::SPAWNER, NodeTags::SPAWNER);
        scene->addChild(layer);
        pk::Director::getInstance()->runWithScene(scene);
        for (int type = GROUP_O; type <= GROUP_Z; ++type) spawner->addTypeToPool(GROUP_TYPE(type));
        spawner->StartGame();
    }

    pk::HeadlessDriver driver;
    ComSpawner* spawner = nullptr;
};

void BM_GhostSlideFromSpawn(benchmark::State& state) {
    Play play;
    auto* hint = componentOf<ComHint>(play.spawner->getGhostNode(), COMHINT);
    for (auto _ : state) hint->update(1 / 60.0f);
    state.counters["rows"] = ComBoardManager::Rows;
}
BENCHMARK(BM_GhostSlideFromSpawn);

void BM_SpawnNext(benchmark::State& state) {
    Play play;
    for (auto _ : state) {
        // The landed piece would take its own node away; here the spawner's clear does it.
        play.spawner->clearNode(play.spawner->getCurrentNode());
        play.spawner->SpawnNext();
        pk::AutoreleasePool::instance().drain(); // as the frame that follows a landing would
    }
}
BENCHMARK(BM_SpawnNext);

} // namespace
