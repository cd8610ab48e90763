#pragma once
// Image headers with the reason a file was refused, so loaders can say why in their log line.

#include <pk/base/Types.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pk {

/// No texture is wider or taller than this; larger sizes come from broken or hostile headers.
inline constexpr float MAX_IMAGE_SIDE = 16384;

struct ImageHeader {
    enum Status { OK, NOT_AN_IMAGE, ABSURD_SIZE } status;
    Size size;
};

ImageHeader readImageHeader(const std::vector<uint8_t>& bytes);

} // namespace pk
