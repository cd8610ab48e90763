#pragma once
// What the game's suites share, whatever they build: a fresh writable directory for each test,
// the sounds played, the landed cells on the board, the game's own sprite sheets, and the three
// states in which play stands still.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class ComGroup;

/// A new, empty directory under the temporary folder, made the engine's writable path; empty
/// when it cannot be made.
std::filesystem::path useFreshWritableDir(const std::string& prefix);
/// Clears the writable path and removes the directory with everything in it.
void removeWritableDir(const std::filesystem::path& dir);

enum class Plays { All, Effects, Music };
/// The files the audio engine was asked to play since its record was last cleared, in order;
/// effects play once, music loops.
std::vector<std::string> played(Plays which = Plays::All);
int timesPlayed(const std::string& file);

/// Board cells holding a landed block (tag 13).
int landedCells();

/// Board indices as (column, row) pairs.
using Indices = std::vector<std::pair<int, int>>;
/// Where the piece's blocks stand, in block order; empty without a piece.
Indices indicesOf(const ComGroup* piece);

/// The sheets the game loads at launch, from the search paths.
void loadGameSheets();

/// The game manager's flags that each stop play: `hold(true)` sets one, `hold(false)` clears it.
struct PlayStopper {
    const char* name;
    void (*hold)(bool on);
};
extern const PlayStopper PlayStoppers[3];
