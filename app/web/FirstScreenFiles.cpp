// Lists the pictures and sounds the main menu's first frame needs, one resource-relative name a
// line: the game runs headless to that frame and notes what it asks to draw and to preload. The
// page's build packs these, and every file that is neither picture nor sound, into the data the
// program waits for; the rest follows after the first frame.
//
//     node first_screen_files.js RESOURCES EMPTY_DATA_DIR

#include "App/GameApp.h"

#include <pk/audio/AudioEngine.h>
#include <pk/backend/AudioDevice.h>
#include <pk/backend/DecodeAhead.h>
#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/DrawList.h>
#include <pk/render/Texture.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Sounds the game asks to have ready ahead; what it only plays (the music) may come later.
class PreloadRecorder : public pk::AudioDevice {
public:
    std::set<std::string> preloaded;
    void preload(const std::string& fullPath) override { preloaded.insert(fullPath); }
    void play(int, const std::string&, bool, float) override {}
    void stop(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void setVolume(int, float) override {}
    bool isFinished(int) override { return true; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_screen_files RESOURCES EMPTY_DATA_DIR\n");
        return 2;
    }
    // The game's own lines are not the build's: a failure says what it is below.
    pk::setLogSink([](const std::string&) {});
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    GameApp app;
    pk::FileUtils::getInstance()->setResourceRoot(root);
    pk::FileUtils::getInstance()->setWritablePath(argv[2]);
    std::set<std::string> needed;
    pk::setDecodeAhead([&needed](const pk::Texture& texture) {
        if (texture.getEmbeddedData().empty()) needed.insert(texture.getPath());
    });
    PreloadRecorder sounds;
    pk::setAudioDevice(&sounds);

    pk::HeadlessDriver driver;
    if (!driver.launch(app)) {
        std::fprintf(stderr, "first_screen_files: the game did not launch\n");
        return 1;
    }
    driver.runFrames(1);
    pk::DrawList list;
    driver.buildDrawList(list);
    pk::setAudioDevice(nullptr);

    needed.insert(sounds.preloaded.begin(), sounds.preloaded.end());
    for (const std::string& path : needed) {
        if (path.compare(0, root.size(), root) != 0) {
            std::fprintf(stderr, "first_screen_files: %s is not under %s\n", path.c_str(), root.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str() + root.size());
    }
    return 0;
}
