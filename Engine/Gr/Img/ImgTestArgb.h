#pragma once
// Test support for image code: comparing "ARGB 8888" pixels.

#include <algorithm>
#include <cstdint>

// The largest difference of two pixels in any channel, alpha included.
inline uint32_t ImgTestArgbDistance(uint32_t a, uint32_t b) {
    uint32_t worst = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        worst = std::max(worst, uint32_t(d < 0 ? -d : d));
    }
    return worst;
}
