#include "Program.h"

#include "DesktopSettings.h"
#include "Frontends.h"
#include "InputScript.h"
#include "ModeStart.h"
#include "Options.h"
#include "RunLog.h"
#include "Session.h"

#include "App/GameApp.h"
#include "Core/GameManager.h"

#include <pk/app/Application.h>
#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>
#include <pk/files/FileWriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <random>

namespace {

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "plonkit: %s\n", message.c_str());
    return status;
}

std::optional<std::vector<ScriptEvent>> readScript(const std::string& path, std::string& error) {
    if (path.empty()) return std::vector<ScriptEvent>();
    // The player's own path, relative to where the program was started, not a game resource.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file || std::filesystem::is_directory(path)) {
        error = "cannot read the input file " + path;
        return std::nullopt;
    }
    ParsedScript parsed = parseInputScript(text.str(), path);
    if (!parsed.error.empty()) {
        error = parsed.error;
        return std::nullopt;
    }
    if (!parsed.warning.empty()) std::fprintf(stderr, "plonkit: warning: %s\n", parsed.warning.c_str());
    return std::move(parsed.events);
}

// The per-user data directory of the desktop: $XDG_DATA_HOME/ID/, else ~/.local/share/ID/ for
// the program's id (where SDL_GetPrefPath puts it, without loading SDL for a headless run).
std::string userDataDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base = data && *data ? data : "";
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        base = std::string(home) + "/.local/share";
    }
    return base + "/" + pk::Application::getProgramName().id + "/";
}

// Saved games live in the platform's per-user data directory unless --data-dir says otherwise.
void chooseDataDirectory(const std::string& wanted) {
    const std::string directory = wanted.empty() ? userDataDirectory() : wanted;
    if (!directory.empty()) pk::FileUtils::getInstance()->setWritablePath(directory);
}

// Once the saves are on disk, the operating system frees windows, devices and memory faster than a
// teardown would.
int leave(std::unique_ptr<Frontend> frontend, int status, bool endProcess) {
    if (!endProcess) return status;
    frontend->prepareFastExit();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

void prepareGame(const Options& options, GameApp& app) {
    pk::seedRandomEngine(*options.seed);
    startChosenMode(options.mode, app);
}

int runProgram(int argc, const char* const argv[], const std::string& resourceRoot, bool endProcess) {
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.error.empty()) return fail(EXIT_USAGE, parsed.error);
    Options options = parsed.options;
    if (options.help) {
        std::fputs(helpText(), stdout);
        return EXIT_OK;
    }
    std::string error;
    const std::optional<std::vector<ScriptEvent>> script = readScript(options.inputFile, error);
    if (!script) return fail(EXIT_USAGE, error);

    GameApp app; // names the program, which the data directory is named after
    pk::FileUtils::getInstance()->setResourceRoot(resourceRoot);
    chooseDataDirectory(options.dataDir);
    if (options.scoresUrl.empty())
        options.scoresUrl = DesktopSettings::loadScoresUrl(pk::FileUtils::getInstance()->getWritablePath());
    if (!options.headless) routeWindowLog(pk::FileUtils::getInstance()->getWritablePath(), options.verbose);
    // Pictures of a seeded run repeat too; particles draw from their own engine.
    if (options.seed) pk::seedCosmeticRandomEngine(*options.seed);
    // The game's seed is known even when not given, so that its replay can name it.
    if (!options.seed) options.seed = std::random_device{}();
    prepareGame(options, app);
    std::unique_ptr<Frontend> frontend =
        options.headless ? launchHeadless(app, options, error) : launchWindowed(app, options, error);
    if (!frontend) return fail(EXIT_FAILED, error);
    GameManager::getInstance()->setDeveloperKeys(options.devKeys);
    const int status = runSession(*frontend, *script, options);
    pk::FileWriter::getInstance()->flush();
    return leave(std::move(frontend), status, endProcess);
}
