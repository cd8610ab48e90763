/*
 * Steps particle systems by hand through update and checks how many particles live, when a system
 * stops or leaves its parent, and the quads it would draw. Settings come from a steady config that
 * a test adjusts before creating its system, or from plist files and text. Positions, sizes and
 * colours are read back by visiting the system into a draw list, so no window or running scene is
 * needed. The fixture seeds the cosmetic random engine and sets the resource root before each
 * test, then restores the shared state it touched.
 */
#include <pk/backend/AutoreleasePool.h>
#include <pk/scene/ParticleSystem.h>

#include "support/LogCapture.h"
#include "support/SharedSamples.h"

#include <pk/base/Random.h>
#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/files/Plist.h>
#include <pk/render/ParticleConfig.h>
#include <pk/render/Texture.h>
#include <pk/sched/Director.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Steps of 1/60 s do not add up exactly in float, so the tests check counts a frame or so to
// either side of a boundary rather than right on it.
constexpr float FRAME = 1 / 60.f;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        pk::FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine/particles");
        pk::seedCosmeticRandomEngine(1234);
    }
    void TearDown() override {
        // The director is shared, and left unseen it would keep the systems of later tests from
        // making particles.
        pk::Director::getInstance()->setUnseen(false);
        pk::FileUtils::getInstance()->setResourceRoot("");
        pk::AutoreleasePool::instance().drain();
    }
    static void run(pk::ParticleSystem* system, int frames, float dt = FRAME) {
        // update is called directly, so the time passed is just frames · dt and nothing else in a
        // scene moves.
        for (int i = 0; i < frames; ++i) system->update(dt);
    }
    static pk::DrawList drawn(pk::Node* node) {
        pk::DrawList list;
        // An identity transform, full opacity and white leave the quads in the system's own
        // coordinates and colours, so the expected numbers need no conversion.
        node->visit(list, pk::Transform(), 255, pk::Color3B::WHITE);
        return list;
    }
    static pk::Vec2 centre(const pk::DrawQuad& q) {
        // The mean of the corners stays put when a quad grows or spins about its middle, so it
        // gives the particle's position alone.
        return (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) / 4;
    }
};

// Ten particles a second for a lifespan of one second, no variance anywhere.
std::shared_ptr<pk::ParticleConfig> steadyConfig() {
    auto config = std::make_shared<pk::ParticleConfig>();
    config->maxParticles = 10;
    config->lifespan = 1;
    // A duration of -1 never runs out: such a system emits until stopSystem is called.
    config->duration = -1;
    config->startColor = {1, 1, 1, 1};
    config->finishColor = {1, 1, 1, 1};
    return config;
}

TEST_F(ParticleSystemTest, TheFourSampleFilesLoad) {
    PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR "/particles");
    struct Case {
        const char* file;
        pk::ParticleConfig::Mode mode;
        float maxParticles, duration;
        pk::BlendMode blend;
        pk::Size texture; // zero: the sample ships without its image
        // A sample without its image costs one log line and leaves the texture null, but the
        // system must still emit.
        size_t logLines;
    };
    using Mode = pk::ParticleConfig::Mode;
    const Case cases[] = {
        {"hyperflash_radius.plist", Mode::Radius, 10, 0.2f, pk::BlendMode::Additive, {}, 1},
        {"duman-2_gravity_embedded_gzip_tiff.plist", Mode::Gravity, 2000, 0.2f, pk::BlendMode::Alpha, {193, 139}, 0},
        {"ex_gravity_embedded_raw_tiff.plist", Mode::Gravity, 343, 0.5f, pk::BlendMode::Alpha, {64, 64}, 0},
        {"fire_gravity_external_png.plist", Mode::Gravity, 500, -1, pk::BlendMode::Additive, {}, 1},
    };
    for (const Case& c : cases) {
        // Read afresh rather than through the shared cache, so the log lines are this test's.
        const std::string path = std::string(PK_FORMATS_DIR "/particles/") + c.file;
        pktest::LogCapture logs;
        auto root = pk::loadPlist(path);
        ASSERT_TRUE(root) << c.file;
        pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(pk::ParticleConfig::fromPlist(*root, path));
        ASSERT_TRUE(system) << c.file;
        const pk::ParticleConfig& config = system->getConfig();
        EXPECT_EQ(config.mode, c.mode) << c.file;
        EXPECT_EQ(config.maxParticles, c.maxParticles) << c.file;
        EXPECT_FLOAT_EQ(config.duration, c.duration) << c.file;
        EXPECT_EQ(config.blendMode(), c.blend) << c.file;
        EXPECT_EQ(logs.lines().size(), c.logLines) << c.file;
        if (c.texture.width > 0) {
            ASSERT_TRUE(system->getTexture()) << c.file;
            EXPECT_EQ(system->getTexture()->getPixelSize(), c.texture) << c.file;
            EXPECT_FALSE(system->getTexture()->getEmbeddedData().empty());
        } else {
            EXPECT_EQ(system->getTexture(), nullptr) << c.file;
        }
        // Six frames are 0.1 s, half of the shortest duration listed, so each system is still
        // emitting when it is counted.
        run(system, 6);
        EXPECT_GT(system->getParticleCount(), 0u) << c.file;
    }
}

TEST_F(ParticleSystemTest, SampleValuesAreReadAsNumbersWhateverTheirElement) {
    PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR "/particles");
    auto fire = pk::ParticleConfig::load(PK_FORMATS_DIR "/particles/fire_gravity_external_png.plist");
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->blendSource, 770);
    EXPECT_EQ(fire->blendDestination, 1);
    EXPECT_FLOAT_EQ(fire->gravity.y, 671.05f);
    // The rate is derived rather than read: maxParticles over lifespan, here about 691 a second.
    EXPECT_FLOAT_EQ(fire->emissionRate(), 500 / 0.7237f);
    EXPECT_EQ(fire->sourcePosition, pk::Vec2(160, 240));
    auto duman = pk::ParticleConfig::load(PK_FORMATS_DIR "/particles/duman-2_gravity_embedded_gzip_tiff.plist");
    ASSERT_TRUE(duman);
    EXPECT_EQ(duman->sourcePosition, pk::Vec2(0, 0));
    // Comparing shared pointers compares identity, so a second load of the same path must hand
    // back the config already cached.
    EXPECT_EQ(pk::ParticleConfig::load(PK_FORMATS_DIR "/particles/fire_gravity_external_png.plist"), fire);
}

TEST_F(ParticleSystemTest, EmitsAtMaxParticlesOverLifespanUpToTheMaximum) {
    auto config = steadyConfig();
    config->maxParticles = 100;
    config->lifespan = 2; // 50 a second
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
    run(system, 31); // 0.517 s
    // 0.517 s at 50 a second is 25.8 births, and a particle appears only once its share is whole,
    // so 25.
    EXPECT_EQ(system->getParticleCount(), 25u);
    // Births and deaths balance once the first particles reach their lifespan.
    size_t most = 0;
    // The count is checked after every frame because a brief overshoot of the maximum would not
    // show at the end.
    for (int i = 0; i < 300; ++i) {
        run(system, 1);
        most = std::max(most, system->getParticleCount());
    }
    EXPECT_LE(most, 100u);
    EXPECT_GE(system->getParticleCount(), 97u);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, FiniteSystemStopsThenRemovesItselfWhenTheLastParticleDies) {
    auto config = steadyConfig();
    config->duration = 0.5f;
    config->lifespan = 0.25f;
    config->maxParticles = 20; // 80 a second
    pk::RefPtr<pk::Node> parent = pk::Node::create();
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
    parent->addChild(system);
    // Thirty frames use up the 0.5 s of emission. The last particles, born near its end, live
    // until about 0.75 s, which is frame 45.
    run(system, 30);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), parent.get());
    // Frame 44: a particle still lives, so the system must still be in its parent.
    run(system, 14);
    EXPECT_EQ(system->getParent(), parent.get());
    // Frame 46 is past the last death, and the system takes itself out without being told to.
    run(system, 2);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The RefPtr keeps the system alive after its parent lets go, and further updates of a
    // finished system must do no harm.
    run(system, 3);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    pk::RefPtr<pk::ParticleSystem> endless = pk::ParticleSystem::create(steadyConfig());
    parent->addChild(endless);
    run(endless, 600);
    EXPECT_EQ(endless->getParent(), parent.get());
    // With automatic removal off, a stopped system empties but stays where it is. The 120 frames
    // are two seconds, twice the lifespan.
    endless->setAutoRemoveOnFinish(false);
    endless->stopSystem();
    run(endless, 120);
    EXPECT_EQ(endless->getParticleCount(), 0u);
    EXPECT_EQ(endless->getParent(), parent.get());
}

// Nobody sees the run: no particle, no draw of chance, and the system stays in the scene as long
// as its longest-lived particle could have lasted (0.5 s of emission + 0.25 ± 0.1 s of life).
TEST_F(ParticleSystemTest, AnUnseenSystemMakesNoParticlesAndKeepsItsLongestLife) {
    pk::Director::getInstance()->setUnseen(true);
    auto config = steadyConfig();
    config->duration = 0.5f;
    config->lifespan = 0.25f;
    config->lifespanVariance = 0.1f;
    config->maxParticles = 20;
    // A copy of the engine's whole state. Drawing even one number would make the comparison at the
    // end fail.
    const std::mt19937 chance = pk::cosmeticRandomEngine();
    pk::RefPtr<pk::Node> parent = pk::Node::create();
    pk::RefPtr<pk::ParticleSystem> finite = pk::ParticleSystem::create(config);
    pk::RefPtr<pk::ParticleSystem> endless = pk::ParticleSystem::create(steadyConfig());
    parent->addChild(finite);
    parent->addChild(endless);
    // 31 frames are 0.517 s, just past the emission, so the system is no longer active although it
    // never made a particle.
    run(finite, 31);
    EXPECT_FALSE(finite->isActive());
    EXPECT_EQ(finite->getParticleCount(), 0u);
    EXPECT_EQ(drawn(finite).size(), 0u);
    // 48 frames in all, or 0.8 s. The longest life ends at 0.5 + 0.25 + 0.1 = 0.85 s, which is
    // frame 51.
    run(finite, 17);
    EXPECT_EQ(finite->getParent(), parent.get()) << "0.8 s: a particle born last may still live";
    run(finite, 6);
    EXPECT_EQ(finite->getParent(), nullptr) << "0.9 s: every particle would have died";
    run(endless, 600);
    EXPECT_EQ(endless->getParent(), parent.get());
    EXPECT_EQ(endless->getParticleCount(), 0u);
    EXPECT_TRUE(pk::cosmeticRandomEngine() == chance);
}

TEST_F(ParticleSystemTest, GravityModeMovesByVelocityAndAcceleration) {
    auto config = steadyConfig();
    config->speed = 100;
    config->angle = 90;
    config->gravity = pk::Vec2(0, -100);
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
    // At ten a second this one step yields exactly one particle, and the particle is moved by the
    // full step in which it is born.
    system->update(0.1f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    // Velocity first gains a·dt, then carries the particle: (100 − 10) · 0.1.
    pk::Vec2 c = centre(drawn(system).quads()[0]);
    EXPECT_NEAR(c.x, 0, 1e-4);
    EXPECT_NEAR(c.y, 9, 1e-4);

    auto radial = steadyConfig();
    radial->sourcePositionVariance = pk::Vec2(0, 0);
    radial->speed = 10;
    radial->radialAcceleration = 100;
    pk::RefPtr<pk::ParticleSystem> outward = pk::ParticleSystem::create(radial);
    // Born on the source, the particle has no outward direction yet, so the first step carries it
    // at its plain speed: 10 · 0.1 = 1.
    outward->update(0.1f);
    outward->update(0.1f);
    // Second step: at x = 1 the radial push (+100 along +x) adds 10 to the speed.
    EXPECT_NEAR(centre(drawn(outward).quads()[0]).x, 1 + 2.0, 1e-4);
}

TEST_F(ParticleSystemTest, RadiusModeShrinksTheRadiusAndTurnsTheAngle) {
    auto config = steadyConfig();
    config->mode = pk::ParticleConfig::Mode::Radius;
    config->maxRadius = 100;
    config->minRadius = 0;
    config->rotatePerSecond = 90;
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
    system->update(0.1f);
    pk::Vec2 c = centre(drawn(system).quads()[0]);
    const float a = 9 * 3.14159265f / 180;
    // A tenth of the lifespan takes the radius from 100 to 90 and the angle to 9°. The particle
    // lies at the source minus the radius along that angle, hence the minus signs.
    EXPECT_NEAR(c.x, -std::cos(a) * 90, 1e-3);
    EXPECT_NEAR(c.y, -std::sin(a) * 90, 1e-3);
}

TEST_F(ParticleSystemTest, ColourSizeAndSpinChangeLinearlyOverLife) {
    auto config = steadyConfig();
    config->startSize = 10;
    config->finishSize = 30;
    config->startColor = {1, 0, 0.5f, 1};
    config->finishColor = {0, 1, 0.5f, 0};
    config->rotationEnd = 90;
    config->blendDestination = 1;
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
    system->setOpacity(128);
    system->update(0.1f);
    pk::DrawList list = drawn(system);
    ASSERT_EQ(list.size(), 1u);
    const pk::DrawQuad& q = list.quads()[0];
    // A tenth of the way from 10 to 30 is a side of 12, and opposite corners are a diagonal apart.
    EXPECT_NEAR(q.corners[0].distance(q.corners[2]), 12 * std::sqrt(2.f), 1e-3);
    // At a tenth of life red is 0.9 · 255 = 229.5, rounded to 230, green 25.5 to 26 and blue 127.5
    // to 128. Alpha also takes the node's opacity: 0.9 · 128 = 115.2, so 115.
    EXPECT_EQ(q.color, (pk::Color4B{230, 26, 128, 115}));
    EXPECT_EQ(q.blend, pk::BlendMode::Additive);
    // Spun 9° clockwise: the bottom-left corner leaves the diagonal.
    const float a = (45 - 9) * 3.14159265f / 180, r = 6 * std::sqrt(2.f);
    EXPECT_NEAR(q.corners[0].x, -std::cos(a) * r, 1e-3);
    EXPECT_NEAR(q.corners[0].y, -std::sin(a) * r, 1e-3);

    // This marker stands in for a finish size and must not be blended towards as a number. Half
    // way through life the side is still 10.
    config->finishSize = pk::ParticleConfig::SAME_SIZE_AS_START;
    pk::RefPtr<pk::ParticleSystem> same = pk::ParticleSystem::create(config);
    same->update(0.5f);
    pk::DrawList sameList = drawn(same);
    const pk::DrawQuad& s = sameList.quads()[0];
    EXPECT_NEAR(s.corners[0].distance(s.corners[2]), 10 * std::sqrt(2.f), 1e-3);
}

TEST_F(ParticleSystemTest, SeededRunsRepeat) {
    auto config = steadyConfig();
    config->maxParticles = 50;
    config->angleVariance = 180;
    config->speed = 50;
    config->speedVariance = 20;
    config->lifespanVariance = 0.5f;
    config->startSizeVariance = 4;
    config->startSize = 8;
    auto frame = [&] {
        // Reseeding before the system is created starts both runs from the same state. The corners
        // can then be compared exactly, with no tolerance.
        pk::seedCosmeticRandomEngine(99);
        pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
        run(system, 40);
        return drawn(system);
    };
    pk::DrawList first = frame(), second = frame();
    ASSERT_EQ(first.size(), second.size());
    // Without enough particles the loop below would compare little or nothing and still pass.
    ASSERT_GT(first.size(), 10u);
    for (size_t i = 0; i < first.size(); ++i) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(first.quads()[i].corners[k], second.quads()[i].corners[k]);
    }
}

// Particles are cosmetic: however many a system emits, the game's engine (piece types) is untouched.
TEST_F(ParticleSystemTest, EmittingLeavesTheGameRandomEngineAlone) {
    auto config = steadyConfig();
    config->maxParticles = 200;
    config->angleVariance = 180;
    config->speedVariance = 20;
    pk::seedRandomEngine(7);
    const std::mt19937 before = pk::randomEngine();
    const std::mt19937 cosmeticBefore = pk::cosmeticRandomEngine();
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(config);
    run(system, 60);
    ASSERT_GT(system->getParticleCount(), 100u);
    EXPECT_TRUE(pk::randomEngine() == before);
    // The cosmetic engine must have moved on. This shows that chance was really drawn, so the
    // untouched game engine above means something.
    EXPECT_FALSE(pk::cosmeticRandomEngine() == cosmeticBefore);
}

TEST_F(ParticleSystemTest, TexturesComeFromBesideThePlistOrLogOneLine) {
    auto good = pk::ParticleConfig::load("good_texture.plist");
    ASSERT_TRUE(good && good->texture);
    EXPECT_EQ(good->texture->getPixelSize(), pk::Size(64, 32));
    pk::RefPtr<pk::ParticleSystem> system = pk::ParticleSystem::create(good);
    system->update(0.1f);
    pk::DrawList list = drawn(system);
    const pk::DrawQuad& q = list.quads()[0];
    // The quad must carry the config's own texture object, not merely one of equal size.
    EXPECT_EQ(q.texture, good->texture.get());
    // Corner 2 is the top right, and v runs downwards from the top of the image, so its v is 0.
    EXPECT_EQ(q.uv[2], pk::Vec2(1, 0));

    // Capturing starts after the good file has loaded, so the one line counted belongs to the
    // broken one.
    pktest::LogCapture logs;
    auto broken = pk::ParticleConfig::load("bad_embedded.plist");
    // An image that cannot be read costs the texture, not the config: the system can still be made
    // from it.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->texture.get(), nullptr);
    EXPECT_TRUE(logs.oneLineWith({"bad_embedded.plist", "embedded"}));
}

// A file may hold any double; past float's range it must be pinned, not overflowed.
// Tools write a whole number as <integer> or as <real>: either reads as the same number.
TEST_F(ParticleSystemTest, ValuesAreReadAsNumbersWhateverTheirElement) {
    const std::string text = "<plist><dict>"
                             "<key>maxParticles</key><integer>500</integer>"
                             "<key>particleLifespan</key><real>0.5</real>"
                             "<key>blendFuncSource</key><real>770</real>"
                             "<key>blendFuncDestination</key><integer>1</integer>"
                             "<key>gravityy</key><real>-12.5</real>"
                             "<key>sourcePositionx</key><real>160.0</real>"
                             "<key>sourcePositiony</key><integer>240</integer>"
                             "</dict></plist>";
    // The text is parsed from memory, and the name is just a label for it.
    auto root = pk::parsePlist(text.data(), text.size(), "mixed.plist");
    ASSERT_TRUE(root);
    auto config = pk::ParticleConfig::fromPlist(*root, "mixed.plist");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 500);
    EXPECT_FLOAT_EQ(config->lifespan, 0.5f);
    EXPECT_FLOAT_EQ(config->emissionRate(), 1000);
    EXPECT_EQ(config->blendSource, 770);
    EXPECT_EQ(config->blendDestination, 1);
    // Source 770 with destination 1 reads as additive even though the two were written as
    // different elements.
    EXPECT_EQ(config->blendMode(), pk::BlendMode::Additive);
    EXPECT_FLOAT_EQ(config->gravity.y, -12.5f);
    EXPECT_EQ(config->sourcePosition, pk::Vec2(160, 240));
}

TEST_F(ParticleSystemTest, AbsurdNumbersArePinnedNotOverflowed) {
    const std::string text = "<plist><dict>"
                             "<key>maxParticles</key><real>10</real><key>particleLifespan</key><real>1</real>"
                             "<key>startParticleSize</key><real>1e300</real><key>speed</key><real>-1e300</real>"
                             "<key>blendFuncSource</key><real>1e300</real>"
                             "<key>blendFuncDestination</key><real>1e300</real>"
                             "</dict></plist>";
    auto root = pk::parsePlist(text.data(), text.size(), "big.plist");
    ASSERT_TRUE(root);
    auto config = pk::ParticleConfig::fromPlist(*root, "big.plist");
    ASSERT_TRUE(config);
    // 1e300 is far beyond float's largest value, about 3.4e38, and converting it directly would be
    // undefined. The sign survives the pinning, as speed shows.
    EXPECT_EQ(config->startSize, std::numeric_limits<float>::max());
    EXPECT_EQ(config->speed, -std::numeric_limits<float>::max());
    // Factors this large match no additive pair, so the blend falls back to plain alpha.
    EXPECT_EQ(config->blendMode(), pk::BlendMode::Alpha);
}

TEST_F(ParticleSystemTest, BrokenFilesLogOneLineAndGiveNull) {
    struct Case {
        const char* file;
        // A word that must stand in the same log line as the file name, so the message tells what
        // was wrong and where.
        const char* mentions;
    };
    const Case cases[] = {
        {"zero_max.plist", "maxParticles"}, {"absurd_max.plist", "maxParticles"},
        {"no_life.plist", "lifespan"},      {"not_dict.plist", "dictionary"},
        {"truncated.plist", "XML error"},   {"no_such_particles.plist", "not found"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one file's message from counting towards the next.
        pktest::LogCapture logs;
        EXPECT_EQ(pk::ParticleSystem::create(c.file), nullptr) << c.file;
        EXPECT_TRUE(logs.oneLineWith({c.file, c.mentions}))
            << c.file << ": " << (logs.lines().empty() ? "" : logs.lines()[0]);
    }
    // The typed empty pointer picks the overload that takes a config rather than a file name. A
    // null config gives a null system.
    EXPECT_EQ(pk::ParticleSystem::create(std::shared_ptr<const pk::ParticleConfig>()), nullptr);
}

} // namespace
