#pragma once
// Where things stand on the play screen, in one table: the column and rows of the six boxes
// beside the board, the previews of the next and held pieces in the right-hand boxes, and the
// head-up display's numbers in the boxes. The boxes, the spawner and the display each place their
// nodes from here, so they keep to the same column and rows on every screen.

/// A point on the screen: x = wx·W + rx·r + cx and y = hy·H + by·b + ry·r + cy, with W × H the
/// window, r the scale ratio and b the top bar's height.
struct Place {
    double wx, rx, cx;
    double hy, by, ry, cy;
};

namespace PlayLayout {

/// The boxes' picture and its scale, times the scale ratio.
inline constexpr const char* BOX_FRAME = "box_holder.png";
inline constexpr float BOX_SCALE = 0.88f;
/// The box picture's border and a little air, in its pixels: what the box's numbers keep clear of.
inline constexpr float BOX_INSIDE_MARGIN = 8;
/// The box columns stand this far left and right of the window's centre, times the scale ratio.
inline constexpr float BOX_COLUMN_X = 254;
/// The right-hand boxes stand this much further right, unscaled.
inline constexpr float RIGHT_BOX_NUDGE = 4;
/// The box rows, top to bottom, from the window's centre; unscaled.
inline constexpr float BOX_ROW_Y[3] = {220, 0, -220};

/// The next and held pieces' previews, in the top and bottom right-hand boxes: on the box column,
/// a little below the box's centre.
inline constexpr float PREVIEW_BELOW_BOX = 10;
inline constexpr float NEXT_PREVIEW_Y = BOX_ROW_Y[0] - PREVIEW_BELOW_BOX;
inline constexpr float HOLD_PREVIEW_Y = BOX_ROW_Y[2] - PREVIEW_BELOW_BOX;

/// The display's numbers in the boxes: the time in the middle right-hand box (minutes, the
/// separator, seconds), the combo or turns, level and goal in the left-hand boxes, each a little
/// above its box's centre.
inline constexpr double TIME_RISE = 80;
inline constexpr double NUMBER_RISE = 92;
inline constexpr Place TIME_MINUTES = {0.5, BOX_COLUMN_X, -2, 0.5, 0, TIME_RISE, BOX_ROW_Y[1]};
inline constexpr Place TIME_SEPARATOR = {0.5, BOX_COLUMN_X, 4, 0.5, 0, TIME_RISE, BOX_ROW_Y[1]};
inline constexpr Place TIME_SECONDS = {0.5, BOX_COLUMN_X, 10, 0.5, 0, TIME_RISE, BOX_ROW_Y[1]};
inline constexpr Place COMBO_NUMBER = {0.5, -BOX_COLUMN_X, 0, 0.5, 0, NUMBER_RISE, BOX_ROW_Y[0]};
inline constexpr Place LEVEL_NUMBER = {0.5, -BOX_COLUMN_X, 0, 0.5, 0, NUMBER_RISE, BOX_ROW_Y[1]};
inline constexpr Place GOAL_NUMBER = {0.5, -BOX_COLUMN_X, 0, 0.5, 0, NUMBER_RISE, BOX_ROW_Y[2]};

} // namespace PlayLayout
