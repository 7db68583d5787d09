/*
 * Runs each SIMD blender and its plain counterpart over identical random buffers and requires
 * identical bytes. The comparison covers whole destination buffers, so a write into the row
 * padding or ahead of the first row fails as well. One helper walks every format pair and shape
 * for a given blender table, and the tests call it once per instruction set. A last test checks
 * which table the processor selection returns.
 */
#include "Engine/Gr/Img/ImgBltBlendSimd.h"

#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Img/ImgBltBlend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const CBltBlendArgbOntoArgb s_bltBlendSimdPlainArgb(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, false);
const CBltBlendArgbOnto565 s_bltBlendSimdPlain565(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, false);

struct BltBlendSimdPair {
    const char* name;
    unsigned destBytes;
    // A member pointer rather than a function, so one pair table serves both the SSE2 and the AVX2
    // blenders.
    FBltBlendRect SBltBlendSimd::*blender;
    const CBltInterface* plain;
};

const BltBlendSimdPair s_bltBlendSimdPairs[] = {
    {"ARGB 8888 onto ARGB 8888", 4, &SBltBlendSimd::argbOntoArgb, &s_bltBlendSimdPlainArgb},
    {"ARGB 8888 onto RGB 565", 2, &SBltBlendSimd::argbOnto565, &s_bltBlendSimdPlain565},
};

// One rectangle inside random bytes: its size, where it starts in each
// buffer, the bytes of row padding, rows bottom-up (negative pitches) or not.
struct BltBlendSimdShape {
    ImgDims dims;
    unsigned destOffset;
    unsigned sourceOffset;
    unsigned destPadding;
    unsigned sourcePadding;
    bool bottomUp;
};

// Every row width up to 70 (every tail length of both block sizes), odd
// starts and paddings, and a row of 269 pixels.
std::vector<BltBlendSimdShape> BltBlendSimdShapes() {
    std::vector<BltBlendSimdShape> shapes;
    // Width 5 gives 5 x 3 pixels, offsets 1 and 1, paddings 0 and 1, bottom-up. Every bottom-up
    // width leaves 2 modulo 3, so those shapes always have three rows to step through.
    for (uint32_t width = 1; width <= 70; ++width)
        shapes.push_back({{width, 1 + width % 3}, width % 4, (width / 4) % 4, width % 5, (width * 3) % 7, width % 6 == 5});
    // More than 255 pixels, which switches the source to its alpha ramp; 269 also leaves a tail
    // for both block sizes (5 and 13).
    shapes.push_back({{269, 2}, 1, 3, 1, 5, false});
    return shapes;
}

// Source alpha 0 and 255 each a quarter of the time; in the 269-pixel row
// it runs through every level.
std::vector<uint8_t> BltBlendSimdSource(std::mt19937& random, const BltBlendSimdShape& shape, int pitch) {
    // The buffer ends with the last row's padding; with none, the last pixel is its final byte.
    std::vector<uint8_t> bytes(shape.sourceOffset + size_t(pitch) * shape.dims.y);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    for (uint32_t y = 0; y < shape.dims.y; ++y) {
        for (uint32_t x = 0; x < shape.dims.x; ++x) {
            uint8_t& alpha = bytes[shape.sourceOffset + size_t(y) * pitch + x * 4 + 3];
            // Picks 0 and 1 force alpha 0 and 255; 2 and 3 keep the random byte. In the wide row
            // alpha is the low byte of x, so pixel 256 starts again at 0.
            const uint32_t pick = random() % 4;
            if (shape.dims.x > 255)
                alpha = uint8_t(x);
            else if (pick < 2)
                alpha = pick ? 0xFF : 0;
        }
    }
    return bytes;
}

void BltBlendSimdExpectPlainBytes(const SBltBlendSimd& blenders) {
    // The fixed seed repeats the same bytes on every run. All shapes draw from this one generator,
    // so adding or reordering a shape changes the data of those after it.
    std::mt19937 random(0x5EED);
    for (const BltBlendSimdPair& pair : s_bltBlendSimdPairs) {
        for (const BltBlendSimdShape& shape : BltBlendSimdShapes()) {
            // Pitches may be odd: one RGB 565 pixel with 1 byte of padding gives 3.
            const int destPitch = int(shape.dims.x * pair.destBytes + shape.destPadding);
            const int sourcePitch = int(shape.dims.x * 4 + shape.sourcePadding);
            const std::vector<uint8_t> source = BltBlendSimdSource(random, shape, sourcePitch);
            std::vector<uint8_t> dest(shape.destOffset + size_t(destPitch) * shape.dims.y);
            for (uint8_t& byte : dest)
                byte = uint8_t(random());
            // Copied before either blender runs, because blending reads the destination and both
            // must start from the same bytes.
            std::vector<uint8_t> expected = dest;
            // Bottom-up rows start at the last row and step back.
            const ptrdiff_t lastRow = shape.bottomUp ? ptrdiff_t(shape.dims.y - 1) : 0;
            const int step = shape.bottomUp ? -1 : 1;
            // For three bottom-up rows this starts at row 2 with a negated pitch, reaching row 0
            // last.
            pair.plain->Blt(expected.data() + shape.destOffset + lastRow * destPitch, step * destPitch,
                            source.data() + shape.sourceOffset + lastRow * sourcePitch, step * sourcePitch, shape.dims);
            (blenders.*pair.blender)(dest.data() + shape.destOffset + lastRow * destPitch, step * destPitch,
                                     source.data() + shape.sourceOffset + lastRow * sourcePitch, step * sourcePitch,
                                     shape.dims);
            // A mismatch returns from the helper at once, so only the first failing shape is
            // reported.
            ASSERT_EQ(dest, expected) << pair.name << ", " << shape.dims.x << " x " << shape.dims.y << ", offsets "
                                      << shape.destOffset << "/" << shape.sourceOffset << ", paddings "
                                      << shape.destPadding << "/" << shape.sourcePadding
                                      << (shape.bottomUp ? ", bottom-up" : "");
        }
    }
}

TEST(ImgBltBlendSimd, Sse2GivesThePlainBytes) {
    BltBlendSimdExpectPlainBytes(g_bltBlendSse2);
}

TEST(ImgBltBlendSimd, Avx2GivesThePlainBytes) {
    // Checked before any blender call, since AVX2 instructions raise an illegal-instruction fault
    // on a processor without them.
    if (!(CpuGetFeatures() & CPU_FEATURE_AVX2))
        GTEST_SKIP() << "the processor has no AVX2";
    BltBlendSimdExpectPlainBytes(g_bltBlendAvx2);
}

TEST(ImgBltBlendSimd, RegisteredPairsUseTheProcessorsBlenders) {
    // Compared by address below, so the selection must return the global table itself, not a copy.
    const SBltBlendSimd& expected = CpuGetFeatures() & CPU_FEATURE_AVX2 ? g_bltBlendAvx2 : g_bltBlendSse2;
    EXPECT_EQ(&ImgBltBlendSimdForCpu(), &expected);
}

}  // namespace
