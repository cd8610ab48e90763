#include "DesktopSettings.h"

#include <fstream>
#include <sstream>

// Apart from the window's settings: a headless run reads this line too, and has no SDL.
std::string DesktopSettings::loadScoresUrl(const std::filesystem::path& directory) {
    std::ifstream in(directory / FILE_NAME);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, url;
        if (words >> key >> url && key == SCORES_KEY) return url;
    }
    return {};
}
