#pragma once
// The desktop program's own settings, apart from the game's saved files: where the window was
// when the game last closed, and the score service a player chose ("scores URL"), in
// "desktop.cfg" in the data directory, one "key value" a line.

#include <filesystem>
#include <optional>
#include <string>

namespace DesktopSettings {

inline constexpr const char* FILE_NAME = "desktop.cfg";
inline constexpr const char* SCORES_KEY = "scores";

/// The "scores" line's address, or empty when the file has none.
std::string loadScoresUrl(const std::filesystem::path& directory);

} // namespace DesktopSettings

#ifdef PK_HAS_SDL
#include <pk/sdl/WindowPlacement.h>

namespace DesktopSettings {

/// The remembered window, or nothing when the file is missing or does not hold a sound one.
std::optional<pk::WindowPlace> loadWindowPlace(const std::filesystem::path& directory);
/// Writes the file whole (a new file, then renamed over the old), keeping its "scores" line; false
/// when it cannot.
bool saveWindowPlace(const std::filesystem::path& directory, const pk::WindowPlace& place);

} // namespace DesktopSettings
#endif
