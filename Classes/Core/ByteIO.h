#pragma once
// Little-endian fields of the saved records, whatever the machine's byte order.

#include <cstddef>
#include <cstdint>

namespace ByteIO {

inline void putInt32(uint8_t* at, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline int32_t getInt32(const uint8_t* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t{at[i]} << (8 * i);
    return static_cast<int32_t>(bits);
}

inline void putBool(uint8_t* at, bool value) { *at = value ? 1 : 0; }
inline bool getBool(const uint8_t* at) { return *at != 0; }
/// The game writes flags as 0 or 1 only; any other byte is damage.
inline bool isFlag(const uint8_t* at) { return *at <= 1; }

} // namespace ByteIO
