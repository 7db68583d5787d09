/*
 * Saves small pictures with ImgRawSave, compares the file with the input bytes, then checks the
 * two refusals.
 */
#include "Engine/Gr/Img/ImgRaw.h"

#include "Engine/Gr/Img/ImgFileTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

// Raw files are level 0's bytes; paletted formats and more levels are
// refused.
TEST(ImgRaw, WritesTheLevelAsItIs) {
    const struct {
        unsigned format;
        ImgDims dims;
        // Bytes the level takes: 3 x 2 pixels of 2 bytes give 12, while DXT formats count whole 4
        // x 4 blocks.
        size_t bytes;
    } cases[] = {
        {GR_FORMAT_RGB_565, {3, 2}, 12},
        {GR_FORMAT_ARGB_16161616F, {1, 1}, 8},
        {GR_FORMAT_DXT1, {4, 4}, 8},
        {GR_FORMAT_DXT5, {2, 2}, 16},  // one whole block
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bits = ImgFileTestPicture({unsigned(c.bytes), 1}, 1, c.format);
        EXPECT_EQ(ImgFileTestSaved(ImgRawSave, bits, c.format, c.dims), bits) << c.format;
    }
    std::vector<uint8_t> file;
    EXPECT_FALSE(ImgFileTestSave(ImgRawSave, std::vector<uint8_t>(16, 1), GR_FORMAT_P_8, {4, 4}, &file));
    const std::vector<uint8_t> bits(16, 1);
    // Both levels point at valid bytes, so only the level count can cause the refusal.
    const uint8_t* levels[2] = {bits.data(), bits.data()};
    TFArray<uint8_t> out;
    EXPECT_FALSE(ImgRawSave(levels, GR_FORMAT_L_8, {4, 4}, 2, &out, TARGET_PLATFORM_WIN32, 0));
    // The refusal comes before SetCount.
    EXPECT_EQ(out.Count(), 0u);
}
