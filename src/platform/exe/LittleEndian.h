/*
 * Assembles numbers byte by byte, so the result depends neither on the machine's byte order nor on
 * the alignment of p; the caller makes sure that enough bytes are there.
 */
#pragma once
// Little-endian reads and appends of the resource table's and icon files' fixed-size fields.
#include <cstdint>
#include <vector>

namespace platform::exe {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The upper half is widened before the shift, as a uint16_t would be promoted to a signed int and
// could overflow.
inline uint32_t Get32(const uint8_t* p) { return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16); }
inline uint64_t Get64(const uint8_t* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
inline void Put64(std::vector<uint8_t>& out, uint64_t v)
{
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

} // namespace platform::exe
