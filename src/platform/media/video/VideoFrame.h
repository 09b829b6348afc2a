#pragma once
// One decoded picture as the decode thread hands it to the GUI thread.
#include <cstdint>
#include <vector>

namespace platform::media {

struct VideoFrame
{
    int width = 0;
    int height = 0;
    // width * height texels, top row first; each 0xFFRRGGBB, i.e. the bytes B, G, R, A in memory.
    std::vector<uint32_t> pixels;
    // Bumped for every picture handed over, so the reader can tell whether anything changed.
    uint64_t serial = 0;
};

} // namespace platform::media
