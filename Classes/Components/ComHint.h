#pragma once
// The ghost piece: a dimmed copy of the falling piece that shows where a straight drop would
// land. It rides on its own node, next to a piece component built without thunders, and every
// frame takes the falling piece's place and shape and slides down until it would collide; a frame
// where nothing the slide reads has changed keeps the place the last slide found.

#include <pk/base/Ref.h>
#include <pk/scene/Component.h>
#include <pk/scene/Node.h>
#include <pk/scene/Sprite.h>

#include <cstdint>
#include <vector>

class ComGroup;

class ComHint : public pk::Component {
public:
    /// Follows the piece on `target`, which the ghost keeps a reference to.
    static ComHint* create(pk::Node* target);
    virtual bool init(pk::Node* target);

    /// Dims the ghost's blocks and puts the ghost on the target. Calling it again is harmless.
    void onEnter() override;
    /// Takes the ghost's blocks off the screen.
    void onExit() override;
    void update(float dt) override;

    /// Copies the target's cell offsets over the ghost's and places the ghost's blocks.
    void updateChildLocation();
    /// Every ghost block is inside the board's edges and on no cell but the target's or its own.
    bool isValidGridPos() const;

    pk::Node* getTarget() const { return target_.get(); }

private:
    static ComGroup* pieceOn(const pk::Node* node, pk::RefPtr<ComGroup>& known);
    ComGroup* targetPiece() const;
    ComGroup* ghostPiece() const;
    void moveGhostBy(ComGroup& ghost, float dy);
    static bool fits(const ComGroup& target, const ComGroup& ghost);
    void slide(ComGroup& target, ComGroup& ghost);
    /// What the slide reads of the pieces and leaves behind, bit for bit: the board's geometry,
    /// both pieces' places, offsets and blocks, and where the ghost's blocks stand.
    void readPieces(const ComGroup& target, const ComGroup& ghost, std::vector<uint64_t>& into) const;
    /// Keeps the cells of the columns the ghost stands in, which are all a slide reads of the board.
    void readCells(const ComGroup& ghost);
    bool cellsUnchanged() const;

    pk::RefPtr<pk::Node> target_;
    mutable pk::RefPtr<ComGroup> targetPiece_, ghostPiece_;
    std::vector<pk::RefPtr<pk::Sprite>> ghostBlocks_;
    std::vector<uint64_t> slidPieces_; ///< the pieces as the last slide left them
    std::vector<int> slidColumns_;
    std::vector<const pk::Sprite*> slidCells_;
    std::vector<uint64_t> pieces_; ///< this frame's, kept to reuse its memory
};
