#pragma once
// Test support: one pixel through the converter registered for (destination
// format, source format, flags).

#include "Engine/Gr/Img/ImgCvt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// The destination pixel after the converter wrote it over destPixel; the
// byte after it must stay untouched. 0 (and a failure) without a converter.
inline uint64_t ImgBltTestPixel(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags,
                                uint64_t destPixel, uint64_t sourcePixel) {
    const CBltInterface* converter = ImgCvtFindBlt(destFormat, sourceFormat, bltFlags);
    EXPECT_NE(converter, nullptr);
    if (!converter)
        return 0;
    const unsigned destBytes = ImgFmtGetBitsPerPixel(destFormat) / 8;
    const unsigned sourceBytes = ImgFmtGetBitsPerPixel(sourceFormat) / 8;
    uint8_t dest[9] = {};
    uint8_t source[8] = {};
    std::memcpy(dest, &destPixel, destBytes);
    dest[destBytes] = 0xA5;
    std::memcpy(source, &sourcePixel, sourceBytes);
    converter->Blt(dest, int(destBytes), source, int(sourceBytes), {1, 1});
    EXPECT_EQ(dest[destBytes], 0xA5);
    uint64_t result = 0;
    std::memcpy(&result, dest, destBytes);
    return result;
}
