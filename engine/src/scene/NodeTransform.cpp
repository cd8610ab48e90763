/*
 * Stores a node's placement and derives its matrices from it on demand. Nothing is cached:
 * getNodeToParentTransform() rebuilds the local matrix on each call, and the world matrix, point
 * conversions and bounding box all start from it, so a setter takes effect at the next query.
 * World queries walk the whole parent chain, so their cost grows with depth.
 */
#include <pk/scene/Node.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pk {

void Node::setPosition(const Vec2& position) { position_ = position; }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

Transform Node::getNodeToParentTransform() const {
    // Scale, then turn clockwise (y is up, so clockwise is the negative mathematical sense),
    // with the anchor point of the content landing on the position.
    float cosine = 1, sine = 0; // most nodes never turn: spare them the trigonometry
    if (rotation_ != 0) {
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    Transform t;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, which sends (1, 0) to (0,
    // -1): a clockwise quarter turn.
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    const Vec2 anchorInPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // Subtracts where the matrix puts the anchor. For a 100 x 50 node with anchor (0.5, 0.5),
    // scale 2 and position (200, 100), the anchor is (50, 25) and the translation becomes (100,
    // 50).
    t.tx = position_.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = position_.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    return t;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Each parent multiplies from the left, so a point goes through the node's own matrix first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// The box is in the parent's space and covers this node's content only, not its children.
Rect Node::getBoundingBox() const {
    const Transform t = getNodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    // Any corner can be the extreme one once the node is turned or has a negative scale, so all
    // four are measured. A 100 x 50 node turned by 90 degrees yields a 50 x 100 box.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({w, h}), t.apply({0, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace pk
