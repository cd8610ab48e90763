#pragma once
// The desktop program's own settings, apart from the game's saved files: where the window was
// when the game last closed, in "desktop.cfg" in the data directory, one "key value" a line.

#include <filesystem>
#include <optional>

#ifdef PK_HAS_SDL
#include <pk/sdl/WindowPlacement.h>

namespace DesktopSettings {

inline constexpr const char* FILE_NAME = "desktop.cfg";

/// The remembered window, or nothing when the file is missing or does not hold a sound one.
std::optional<pk::WindowPlace> loadWindowPlace(const std::filesystem::path& directory);
/// Writes the file whole (a new file, then renamed over the old); false when it cannot.
bool saveWindowPlace(const std::filesystem::path& directory, const pk::WindowPlace& place);

} // namespace DesktopSettings
#endif
