#pragma once
// Pieces on the board fixture, with a counter and a spawner that record what a landing tells them.

#include "game/Components/BoardFixture.h"

#include "Components/ComCounter.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"

#include <pk/base/Ref.h>

#include <string>
#include <vector>

using Cells = std::vector<pk::Vec2>;

inline const Cells kShapeI = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
inline const pk::Vec2 kAnchorI = {0, 1};
inline const Cells kShapeT = {{1, 0}, {0, 1}, {1, 1}, {2, 1}};
inline const pk::Vec2 kAnchorT = {1, 1};
inline const Cells kShapeO = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

class RecordingCounter : public ComCounter {
public:
    static RecordingCounter* create() { return pk::createObject<RecordingCounter>(); }
    void countUpLine(int rows) override { events.push_back("countUpLine " + std::to_string(rows)); }
    void countDropScore(const pk::Vec2& point) override {
        events.push_back("countDropScore");
        dropPoint = point;
        dropDistanceSeen = getDropDistance();
        hardDropSeen = getIsHardDrop();
    }
    void emptyCount() override { events.push_back("emptyCount"); }

    std::vector<std::string> events;
    pk::Vec2 dropPoint;
    int dropDistanceSeen = -1;
    bool hardDropSeen = false;
};

class RecordingSpawner : public ComSpawner {
public:
    static RecordingSpawner* create() { return pk::createObject<RecordingSpawner>(); }
    void SpawnNext() override { ++spawned; }
    int spawned = 0;
};

class PieceFixture : public BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct PieceSpec {
        Cells cells;
        pk::Vec2 anchor;
        GROUP_TYPE type = GROUP_T;
        bool main = true;
        std::vector<ThunderInfo> thunders;
    };
    /// A piece whose node stands at the centre of cell (column, row).
    ComGroup* addPiece(const PieceSpec& spec, int column, int row);
    ComGroup* addPiece(const Cells& cells, pk::Vec2 anchor, int column, int row, GROUP_TYPE type = GROUP_T) {
        return addPiece(PieceSpec{cells, anchor, type, true, {}}, column, row);
    }
    /// Every in-board block of the piece stands in the grid at its own index.
    static void expectRegistered(const ComGroup* piece);

    pk::RefPtr<RecordingCounter> counter_;
    RecordingSpawner* spawner_ = nullptr;
};
