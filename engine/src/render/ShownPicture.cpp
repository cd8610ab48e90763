#include <pk/backend/ShownPicture.h>

#include <algorithm>
#include <cstring>

namespace pk {

namespace {

// Bit for bit: a quad that moved by the least float step is a different picture, and the
// comparison never treats two different pictures as one.
bool samePicture(const std::vector<DrawQuad>& a, const std::vector<DrawQuad>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const DrawQuad& x, const DrawQuad& y) {
               return x.texture == y.texture && x.blend == y.blend &&
                      std::memcmp(&x.textureRect, &y.textureRect, sizeof x.textureRect) == 0 &&
                      std::memcmp(x.corners, y.corners, sizeof x.corners) == 0 &&
                      std::memcmp(x.uv, y.uv, sizeof x.uv) == 0 && std::memcmp(&x.color, &y.color, sizeof x.color) == 0;
           });
}

} // namespace

bool ShownPicture::replaceIfChanged(const DrawList& list) {
    if (!forgotten_ && samePicture(list.quads(), shown_.quads())) return false;
    forgotten_ = false;
    shown_ = list;
    return true;
}

} // namespace pk
