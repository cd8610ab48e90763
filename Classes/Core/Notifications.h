#pragma once
// The names of the game's notifications (no payload), each spelt once: every poster and listener
// uses these, so a misspelt name does not compile.

namespace notify {
/// A mode was chosen on the main menu; its scene offers to continue or starts a new game.
inline constexpr char SHOW_CONFIRM[] = "showconfirm";
/// A piece landed with a block above the board; the gameplay layer starts the end of the game.
inline constexpr char PREOVER[] = "preover";
/// The white fill of a lost game is done; the scene shows the game-over popup.
inline constexpr char OVER[] = "over";
/// The pause button or key; the scene shows the pause popup.
inline constexpr char PAUSE[] = "pause";
/// The HOLD box was pressed; the spawner swaps the held piece.
inline constexpr char HOLD_RIGHT[] = "holdright";
/// A saved game was restored; the spawner and the counter take their part of it.
inline constexpr char LOAD_SETTING[] = "loadsetting";
} // namespace notify
