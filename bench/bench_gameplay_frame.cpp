// One headless frame of a running classic game with a nearly full board: the update alone, and
// the update with the draw list a backend would draw. Then that frame's draw list drawn at
// 640 × 1136 through the SDL backend: shown in the game's own window, as the game shows a frame
// (SdlWindow::present, GL renderer; needs a display, under Xvfb Mesa's llvmpipe), and drawn by the
// software renderer; each beside a plain loop that hands the same quads to SDL_RenderGeometry
// straight into the same target, so the engine's drawing overhead shows as a ratio of the two.
// Last, the same for a frame at the height of fever: both fever emitters running, a combo stamp,
// a level-up banner and two floating texts over the same board. The fever benchmarks come last
// because they leave the game in fever.

#include "App/GameApp.h"
#include "Components/ComBoardManager.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Core/GameManager.h"
#include "Gameplay/LayerMainGameplay.h"
#include "Gameplay/SceneGameplay.h"

#include <pk/backend/TextureHandle.h>
#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/DrawList.h>
#include <pk/actions/Actions.h>
#include <pk/render/Texture.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <benchmark/benchmark.h>

#ifdef PK_HAS_SDL
#include <pk/sdl/DrawListRenderer.h>
#include <pk/sdl/SdlWindow.h>
#include <pk/backend/Viewport.h>

#include <SDL.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 1136;
constexpr int FILLED_ROWS = 18;
/// Frames after which the falling piece goes back to the top, well before it could land.
constexpr int FRAMES_PER_PIECE = 120;
/// Frames after which the stamps and texts of a fever frame are shown afresh (they last about 1 s).
constexpr int FRAMES_PER_STAMPS = 60;
/// Long enough for the fever emitters to fill up with particles.
constexpr double FEVER_WARM_UP_SECONDS = 1.5;

/// A classic game in play on a board filled to row 17, each row with one hole, so nothing clears.
class RunningGame {
public:
    RunningGame() : driver_(pk::Size(FRAME_WIDTH, FRAME_HEIGHT)) {
        pk::setLogSink([](const std::string&) {});
        const auto dataDir = std::filesystem::temp_directory_path() / "plonkit-bench-gameplay";
        std::filesystem::create_directories(dataDir);
        pk::FileUtils::getInstance()->setResourceRoot(PK_RESOURCE_DIR);
        pk::FileUtils::getInstance()->setWritablePath(dataDir.string());
        ComBoardManager::SizeCell = 36;
        driver_.launch(app_);
        GameManager::getInstance()->setGameMode(MODE_CLASSIC);
        GameManager::getInstance()->runSceneWithID(SceneIds::GAMEPLAY);
        driver_.runSeconds(4.5);
        fillBoard();
        driver_.runFrames(1);
    }

    /// One frame; every so often (outside the timing) the falling piece starts from the top again,
    /// and in fever the stamps come again.
    void frame(benchmark::State& state) {
        ++frames_;
        const bool lift = frames_ % FRAMES_PER_PIECE == 0;
        const bool stamps = fever_ && frames_ % FRAMES_PER_STAMPS == 0;
        if (lift || stamps) {
            state.PauseTiming();
            if (lift) liftPiece();
            if (stamps) showStamps();
            state.ResumeTiming();
        }
        driver_.runFrames(1);
    }

    /// From now on every frame is a fever frame; the fever period is stopped so that it never ends.
    void startFever() {
        if (fever_) return;
        fever_ = true;
        LayerMainGameplay* layer = modeLayer();
        if (!layer) return;
        layer->onFeverMode();
        layer->stopActionByTag(LayerMainGameplay::TAG_FEVER);
        showStamps();
        driver_.runSeconds(FEVER_WARM_UP_SECONDS);
        showStamps();
    }
    bool isFever() const { return fever_; }

    void buildDrawList(pk::DrawList& list) const { driver_.buildDrawList(list); }
    bool isPlaying() const {
        const GameManager* manager = GameManager::getInstance();
        return spawner() && spawner()->getCurrentNode() && manager->isStarted() && !manager->isGameOver();
    }

private:
    static LayerMainGameplay* modeLayer() {
        auto* scene = dynamic_cast<SceneGameplay*>(pk::Director::getInstance()->getRunningScene());
        return scene ? scene->getModeLayer() : nullptr;
    }
    static ComSpawner* spawner() { return modeLayer() ? modeLayer()->getSpawner() : nullptr; }

    /// One combo stamp, one level-up banner and two floating texts, the earlier ones taken away.
    static void showStamps() {
        LayerMainGameplay* layer = modeLayer();
        if (!layer || !layer->getLayerEffect()) return;
        const std::vector<pk::Node*> shown = layer->getLayerEffect()->getChildren();
        for (pk::Node* effect : shown)
            if (!dynamic_cast<pk::ParticleSystem*>(effect)) effect->removeFromParent();
        layer->onComboDisplay(3);
        layer->onLevelUp();
        layer->displayText("+1350", 1, pk::Vec2(-1, -1), pk::MoveBy::create(1, pk::Vec2(0, 100)));
        layer->displayText("+20", 0, pk::Vec2(-1, -1), pk::MoveBy::create(1, pk::Vec2(0, 100)));
    }

    void fillBoard() {
        ComSpawner* pieces = spawner();
        if (!pieces) return;
        pk::Node* cells = pieces->getOwner();
        for (int row = 0; row < FILLED_ROWS; ++row) {
            for (int column = 0; column < ComBoardManager::Columns; ++column) {
                if (column == (row * 3) % ComBoardManager::Columns) continue;
                pk::Sprite* block = Resources::getSprite(ComGroup::getTextureByColor(GROUP_COLOR((row + column) % 7)));
                block->setScale(ComBoardManager::CellScale);
                cells->addChild(block, 1, NodeTags::LANDED_CELL);
                ComBoardManager::addNewCell(block, pk::Vec2(float(column), float(row)));
            }
        }
    }

    // The hold's way of bringing a piece in again at the spawn point.
    void liftPiece() {
        ComSpawner* pieces = spawner();
        if (!pieces) return;
        pieces->clearNode(pieces->getCurrentNode());
        pieces->clearNode(pieces->getGhostNode());
        pieces->createCurrNodeAndHint();
    }

    pk::HeadlessDriver driver_;
    GameApp app_;
    unsigned long frames_ = 0;
    bool fever_ = false;
};

enum class Moment { PLAIN, FEVER };

/// The running game at that moment; null (and the benchmark skipped) for a plain frame asked for
/// after fever began.
RunningGame* game(benchmark::State& state, Moment moment) {
    static RunningGame running;
    if (moment == Moment::FEVER) running.startFever();
    if (moment == Moment::PLAIN && running.isFever()) {
        state.SkipWithError("plain frames run before the fever ones");
        return nullptr;
    }
    return &running;
}

void frameUpdate(benchmark::State& state, Moment moment) {
    RunningGame* running = game(state, moment);
    if (!running) return;
    for (auto _ : state) running->frame(state);
    if (!running->isPlaying()) state.SkipWithError("the game is not in play");
}

void frameUpdateAndDrawList(benchmark::State& state, Moment moment) {
    RunningGame* running = game(state, moment);
    if (!running) return;
    pk::DrawList list;
    for (auto _ : state) {
        running->frame(state);
        list.clear();
        running->buildDrawList(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    state.counters["quads"] = double(list.size());
    if (!running->isPlaying()) state.SkipWithError("the game is not in play");
}

void BM_GameplayFrameUpdate(benchmark::State& state) { frameUpdate(state, Moment::PLAIN); }
void BM_GameplayFrameUpdateAndDrawList(benchmark::State& state) { frameUpdateAndDrawList(state, Moment::PLAIN); }
BENCHMARK(BM_GameplayFrameUpdate);
BENCHMARK(BM_GameplayFrameUpdateAndDrawList);

#ifdef PK_HAS_SDL

/// The frame's draw list as plain SDL geometry: one vertex run per texture and blend mode, built once.
struct PlainBatch {
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

/// Somewhere to draw: the game's window with a GL renderer, or a software renderer on a surface.
class Target {
public:
    static std::unique_ptr<Target> gl(std::string& error) {
        if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = "no display for the GL renderer (run under xvfb-run)";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        auto target = std::make_unique<Target>();
        pk::WindowOptions options;
        options.width = FRAME_WIDTH;
        options.height = FRAME_HEIGHT;
        options.title = "bench";
        target->window_ = pk::SdlWindow::open(options, error);
        if (!target->window_ || !target->window_->createRenderer(error)) return nullptr;
        target->renderer_ = SDL_GetRenderer(target->window_->sdlWindow());
        return target;
    }

    static std::unique_ptr<Target> software(std::string& error) {
        auto target = std::make_unique<Target>();
        target->surface_ = SDL_CreateRGBSurfaceWithFormat(0, FRAME_WIDTH, FRAME_HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
        target->renderer_ = target->surface_ ? SDL_CreateSoftwareRenderer(target->surface_) : nullptr;
        if (!target->renderer_) {
            error = std::string("no software renderer: ") + SDL_GetError();
            return nullptr;
        }
        target->drawer_ = std::make_unique<pk::DrawListRenderer>(target->renderer_);
        return target;
    }

    Target() = default;
    ~Target() {
        drawer_.reset();
        if (surface_) {
            SDL_DestroyRenderer(renderer_);
            SDL_FreeSurface(surface_);
        }
    }

    SDL_Renderer* renderer() const { return renderer_; }
    /// The frame as the engine draws it: in the window, all the game does to show one.
    void drawEngine(const pk::DrawList& list, const pk::FrameMapping& mapping) {
        if (window_) {
            window_->present(list);
            return;
        }
        begin();
        drawer_->draw(list, mapping);
        SDL_RenderFlush(renderer_);
    }
    /// The same frame as plain geometry, straight into the window or the surface.
    void drawPlain(const std::vector<PlainBatch>& batches);

private:
    void begin() const {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    std::unique_ptr<pk::SdlWindow> window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr; ///< the window's, or owned with the surface
    std::unique_ptr<pk::DrawListRenderer> drawer_;
};

std::vector<PlainBatch> plainBatches(const pk::DrawList& list, const pk::FrameMapping& mapping) {
    std::vector<PlainBatch> batches;
    for (const pk::DrawQuad& quad : list.quads()) {
        auto* texture = quad.texture ? static_cast<SDL_Texture*>(pk::TextureHandle::get(*quad.texture)) : nullptr;
        const SDL_BlendMode blend = quad.blend == pk::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (batches.empty() || batches.back().texture != texture || batches.back().blend != blend)
            batches.push_back({texture, blend, {}, {}});
        PlainBatch& batch = batches.back();
        const int base = int(batch.vertices.size());
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        const SDL_Color color{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
        for (int corner = 0; corner < 4; ++corner) {
            const pk::Vec2 at = mapping.toFrame(quad.corners[corner]);
            batch.vertices.push_back({{at.x, at.y}, color, {quad.uv[corner].x, quad.uv[corner].y}});
        }
    }
    return batches;
}

void Target::drawPlain(const std::vector<PlainBatch>& batches) {
    begin();
    for (const PlainBatch& batch : batches) {
        if (batch.texture) SDL_SetTextureBlendMode(batch.texture, batch.blend);
        else SDL_SetRenderDrawBlendMode(renderer_, batch.blend);
        SDL_RenderGeometry(renderer_, batch.texture, batch.vertices.data(), int(batch.vertices.size()),
                           batch.indices.data(), int(batch.indices.size()));
    }
    if (window_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

using TargetMaker = std::unique_ptr<Target> (*)(std::string&);

/// The frame drawn by the engine's renderer (plain false) or by the plain loop (plain true).
void drawFrame(benchmark::State& state, Moment moment, TargetMaker make, bool plain) {
    RunningGame* running = game(state, moment);
    if (!running) return;
    std::string error;
    std::unique_ptr<Target> target = make(error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    pk::DrawList list;
    running->buildDrawList(list);
    const pk::FrameMapping mapping = pk::FrameMapping::fromDirector();
    // The first draw uploads the textures, which the plain loop then shares.
    target->drawEngine(list, mapping);
    const std::vector<PlainBatch> batches = plainBatches(list, mapping);
    // The window shows only a changed picture: every other frame the whole picture moves by a
    // pixel, so each one is drawn whole, as the plain loop draws it.
    pk::DrawList moved;
    for (pk::DrawQuad quad : list.quads()) {
        for (pk::Vec2& corner : quad.corners) corner.x += 1;
        moved.add(quad);
    }
    bool odd = false;
    for (auto _ : state) {
        if (plain) target->drawPlain(batches);
        else target->drawEngine((odd = !odd) ? moved : list, mapping);
    }
    state.counters["quads"] = double(list.size());
    state.counters["batches"] = double(batches.size());
}

/// The four ways of drawing a moment's frame, registered in this order.
void registerDraws(const char* moment, Moment which) {
    const struct {
        const char* name;
        TargetMaker make;
        bool plain;
    } ways[] = {{"DrawGL_Engine", &Target::gl, false},
                {"DrawGL_PlainSDL", &Target::gl, true},
                {"DrawSoftware_Engine", &Target::software, false},
                {"DrawSoftware_PlainSDL", &Target::software, true}};
    for (const auto& way : ways)
        benchmark::RegisterBenchmark((std::string("BM_") + moment + way.name).c_str(), [which,
                                                                                        way](benchmark::State& state) {
            drawFrame(state, which, way.make, way.plain);
        })->Unit(benchmark::kMicrosecond);
}

#endif

/// Registered after the plain frames' benchmarks, so that those run first.
const bool REGISTERED = [] {
#ifdef PK_HAS_SDL
    registerDraws("", Moment::PLAIN);
#endif
    benchmark::RegisterBenchmark("BM_FeverFrameUpdate",
                                 [](benchmark::State& state) { frameUpdate(state, Moment::FEVER); });
    benchmark::RegisterBenchmark("BM_FeverFrameUpdateAndDrawList",
                                 [](benchmark::State& state) { frameUpdateAndDrawList(state, Moment::FEVER); });
#ifdef PK_HAS_SDL
    registerDraws("Fever", Moment::FEVER);
#endif
    return true;
}();

} // namespace
