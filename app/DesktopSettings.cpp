/*
 * Keeps the window's place as "key value" lines, with one table of fields driving both directions,
 * so that each number saved is one the loader looks for. Loading gives up the whole place when one
 * number is absent or out of range. Saving builds the text in memory, carries the scores line over
 * from the old file, and only then replaces that file.
 */
#include "DesktopSettings.h"

#ifdef PK_HAS_SDL

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace DesktopSettings {

namespace {

// Larger than any screen today; a value past it is a damaged file, not a window.
constexpr long LARGEST_COORDINATE = 1 << 16;

struct Field {
    const char* key;
    int pk::WindowPlace::*value;
    long smallest;
};

constexpr Field FIELDS[] = {
    {"display", &pk::WindowPlace::display, 0},       {"x", &pk::WindowPlace::x, -LARGEST_COORDINATE},
    {"y", &pk::WindowPlace::y, -LARGEST_COORDINATE}, {"width", &pk::WindowPlace::width, 1},
    {"height", &pk::WindowPlace::height, 1},
};

} // namespace

std::optional<pk::WindowPlace> loadWindowPlace(const std::filesystem::path& directory) {
    std::ifstream in(directory / FILE_NAME);
    std::map<std::string, long> read;
    std::string key;
    // A key given twice keeps its last value.
    for (long value = 0; in >> key >> value;) read[key] = value;
    pk::WindowPlace place;
    for (const Field& field : FIELDS) {
        const auto found = read.find(field.key);
        // Runs before the cast, so the long is known to fit an int: a width of 0 or an x of 70000
        // refuses the place.
        if (found == read.end() || found->second < field.smallest || found->second > LARGEST_COORDINATE)
            return std::nullopt;
        place.*field.value = static_cast<int>(found->second);
    }
    // An absent key reads as 0 here, which means not fullscreen.
    place.fullscreen = read["fullscreen"] == 1;
    return place;
}

bool saveWindowPlace(const std::filesystem::path& directory, const pk::WindowPlace& place) {
    std::ostringstream text;
    for (const Field& field : FIELDS) text << field.key << ' ' << place.*field.value << '\n';
    text << "fullscreen " << (place.fullscreen ? 1 : 0) << '\n';
    // Last: the window's numbers are read up to the first line that holds none.
    if (const std::string scores = loadScoresUrl(directory); !scores.empty())
        text << SCORES_KEY << ' ' << scores << '\n';
    const std::filesystem::path path = directory / FILE_NAME, fresh = directory / "desktop.cfg.new";
    {
        std::ofstream out(fresh, std::ios::trunc);
        out << text.str();
        // A failed write returns before the rename, leaving the old file as it was.
        if (!out.flush()) return false;
    }
    std::error_code failed;
    std::filesystem::rename(fresh, path, failed);
    return !failed;
}

} // namespace DesktopSettings

#endif
