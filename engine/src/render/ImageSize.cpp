/*
 * Finds the pixel size of PNG, JPEG and TIFF images from their headers, without decoding them.
 * readImageHeader picks a reader by the leading bytes and then judges the size it returns;
 * readImageSize reduces that to yes or no. The byte helpers do no bounds checks, so each reader
 * tests the length before it calls them.
 */
#include "render/ImageHeader.h"

#include <pk/render/Texture.h>

#include <cstring>

namespace pk {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t bigEndian(const Bytes& b, size_t at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | b[at + static_cast<size_t>(i)];
    return value;
}

uint32_t littleEndian(const Bytes& b, size_t at, int width) {
    uint32_t value = 0;
    // Starts at the last byte, the highest one: 2C 01 gives 0x012C, which is 300.
    for (int i = width; i-- > 0;) value = (value << 8) | b[at + static_cast<size_t>(i)];
    return value;
}

bool startsWith(const Bytes& b, const char* magic, size_t length) {
    return b.size() >= length && std::memcmp(b.data(), magic, length) == 0;
}

std::optional<Size> pngSize(const Bytes& b) {
    // The width starts at byte 16 and the height at byte 20, so 24 bytes cover both.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    return Size(static_cast<float>(bigEndian(b, 16, 4)), static_cast<float>(bigEndian(b, 20, 4)));
}

// Walks the marker segments up to the first start-of-frame; the image data itself is never read.
std::optional<Size> jpegSize(const Bytes& b) {
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        uint8_t marker = b[at + 1];
        // Extra FF bytes may pad a marker; move one byte and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers have no length field after them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        // Image end or scan data before any frame header means no size will follow.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        size_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie within the range but do not start a frame.
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || at + 9 > b.size()) return std::nullopt;
            // The height is stored before the width.
            return Size(static_cast<float>(bigEndian(b, at + 7, 2)), static_cast<float>(bigEndian(b, at + 5, 2)));
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Size> tiffSize(const Bytes& b) {
    bool little = b[0] == 'I';
    auto read = [&](size_t at, int width) { return little ? littleEndian(b, at, width) : bigEndian(b, at, width); };
    size_t ifd = read(4, 4);
    if (ifd + 2 > b.size()) return std::nullopt;
    size_t entries = read(ifd, 2);
    uint32_t width = 0, height = 0;
    for (size_t i = 0; i < entries; ++i) {
        size_t entry = ifd + 2 + i * 12;
        // Checked per entry, so a false entry count stops at the end of the data.
        if (entry + 12 > b.size()) return std::nullopt;
        uint32_t tag = read(entry, 2), type = read(entry + 2, 2);
        if (tag != 256 && tag != 257) continue;
        // SHORT (3) values sit in the first two bytes of the value field, LONG (4) fill it.
        if (type != 3 && type != 4) return std::nullopt;
        uint32_t value = read(entry + 8, type == 3 ? 2 : 4);
        (tag == 256 ? width : height) = value;
    }
    // With only one of them zero the size is returned and ends as ABSURD_SIZE.
    if (width == 0 && height == 0) return std::nullopt;
    return Size(static_cast<float>(width), static_cast<float>(height));
}

} // namespace

ImageHeader readImageHeader(const std::vector<uint8_t>& bytes) {
    std::optional<Size> size;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
        size = pngSize(bytes);
    } else if (startsWith(bytes, "\xFF\xD8", 2)) {
        size = jpegSize(bytes);
    } else if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4)) {
        if (bytes.size() >= 8) size = tiffSize(bytes);
    }
    if (!size) return {ImageHeader::NOT_AN_IMAGE, {}};
    bool sane =
        size->width >= 1 && size->height >= 1 && size->width <= MAX_IMAGE_SIDE && size->height <= MAX_IMAGE_SIDE;
    // The size is passed on even when refused, so a caller can report it.
    return {sane ? ImageHeader::OK : ImageHeader::ABSURD_SIZE, *size};
}

// Leaves out untouched on failure.
bool readImageSize(const std::vector<uint8_t>& bytes, Size& out) {
    ImageHeader header = readImageHeader(bytes);
    if (header.status != ImageHeader::OK) return false;
    out = header.size;
    return true;
}

} // namespace pk
