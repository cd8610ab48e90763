#pragma once
// The board: one grid of cells shared by the whole play screen, held in class-level members so
// that pieces, the ghost, the modes and the saved games all reach the same grid. Converts between
// cell indices and screen positions and runs the row clears, drops and raises with their animations.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>
#include <pk/scene/Component.h>

#include <vector>

#include "Core/GameTables.h"

namespace pk {
class Node;
class Sprite;
} // namespace pk

class ComBoardManager : public pk::Component {
public:
    /// A column of cells, row 0 first. A cell retains its sprite so that a grid outliving its
    /// screen (scene changes, saving from the background) never points at a freed sprite.
    using Column = std::vector<pk::RefPtr<pk::Sprite>>;

    /// The size every game's board is reset to, by the launch and by each gameplay scene.
    static constexpr int GAME_ROWS = 22;
    static constexpr int GAME_COLUMNS = 10;

    static int Columns;
    static int Rows;
    static float SizeCell;
    static const float CellScale;
    static pk::Vec2 ControlPos;
    /// Parent of the lightning across a row; not owned, set by the gameplay layer.
    static pk::Node* EffectNode;
    /// `Boards[column][row]`: the sprite in that cell, or null.
    static std::vector<Column>& Boards;

    ComBoardManager();

    static void resetBoards(int rows, int columns);

    static pk::Vec2 GetPosFromIndex(const pk::Vec2& index);
    static pk::Vec2 GetIndexFromPosition(const pk::Vec2& position);
    /// Halves away from zero (2.5 → 3, −2.5 → −3).
    static int getRound(float value);
    static pk::Vec2 CorrectPosition(const pk::Vec2& position);
    /// Rows above the top count as inside: pieces enter from above.
    static bool IsInsideEdge(const pk::Vec2& index);
    static bool CheckRowValid(int row);
    static bool CheckColumnValid(int column);
    static bool IsRowFull(int row);
    static float getTop();
    static float getBot();
    /// The sprite in a cell, or null; indices outside the grid read as empty.
    static pk::Sprite* getCell(int column, int row);

    /// False, changing nothing, for an occupied cell, an index outside the grid or a null sprite.
    static bool addNewCell(pk::Sprite* sprite, const pk::Vec2& index);
    /// Clears every full row, dropping the rows above; returns how many were cleared.
    static int deleteFullRows();
    /// `thunder` 0 is a landing's clear (which fires thunder items); otherwise a thunder's clear.
    static void doClearRow(int row, int thunder);
    /// Moves the row's cells one row down; the cells below are overwritten.
    static void doDecreaseRow(int row, bool delayed);
    /// Moves the row's cells one row up; the cells above are overwritten.
    static void doIncreaseRow(int row);
    /// Raises the whole stack one row, leaving row 0 empty; false (and nothing moved) when the
    /// top row is occupied.
    static bool moveUpRows();

    static void onEffectThunder(int row);
    static void onItemThunderActivate(eThunderType type);

    /// Seconds after a landing's clear starts at which the cell in `column` of `row` starts to go.
    static float getClearDelay(int column, int row);
};
