// Device textures on the surfaceless GL backend: what goes into a level
// comes back out of it, as the image library converts it.

#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Tests/AssertCatcher.h"

#include <string>

namespace {

// Formats the image library converts ARGB 8888 into; the others are
// uploaded as they are.
bool DxTextureGlConvertible(uint32_t format) {
    // The default answers true, so a format not named here takes the test's converting path
    // through ImgBltFull.
    switch (format) {
        case GR_FORMAT_ARGB_16161616F:
        case GR_FORMAT_ARGB_2101010:
        case GR_FORMAT_RG_1616:
        case GR_FORMAT_RG_3232F:
        case GR_FORMAT_R_16F:
            return false;
        default:
            return true;
    }
}

// Bytes that every format keeps: half and single floats stay finite.
void DxTextureGlFill(uint8_t* bits, uint64_t bytes, uint32_t format, uint32_t level) {
    // The byte depends on both offset and level, so misplaced rows show up. Level 0 starts 5, 42,
    // 79 and level 1 starts 16, 53. A second row at offset 64 starts with 69, not 5.
    for (uint64_t i = 0; i < bytes; ++i)
        bits[i] = uint8_t(i * 37 + level * 11 + 5);
    const bool half = format == GR_FORMAT_ARGB_16161616F || format == GR_FORMAT_R_16F;
    const bool single = format == GR_FORMAT_RG_3232F;
    // Starts at the high byte of the first little-endian element and steps by element size: 1, 3,
    // 5 for halves, 3, 7, 11 for singles. Clearing bit 6 there keeps the exponent from being all
    // ones, which would mean infinity or NaN; 0x7F becomes 0x3F. For other formats the loop does
    // not run.
    for (uint64_t i = half ? 1 : 3; (half || single) && i < bytes; i += half ? 2 : 4)
        bits[i] &= 0xBF;  // the exponent's top bit
}

// The bits GL does not keep (they read back set).
void DxTextureGlSetUnkept(uint8_t* bits, uint64_t bytes, uint32_t format) {
    // Byte 3 of each texel is the unused X byte. The test applies this to the expected copy, since
    // the read-back is what shows the set bits.
    if (format == GR_FORMAT_XRGB_8888)
        for (uint64_t i = 3; i < bytes; i += 4)
            bits[i] = 0xFF;
    // Bit 15 of each 16-bit texel is outside the three 5-bit channels; it is the top bit of the
    // odd byte.
    if (format == GR_FORMAT_RGB_555)
        for (uint64_t i = 1; i < bytes; i += 2)
            bits[i] |= 0x80;
}

class DxTextureGlTest : public CD3d9GlTestDevice {
protected:
    void SetUp() override {
        CD3d9GlTestDevice::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked here before m_device is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context.device = m_device.get();
        m_context.desc.deviceType = D3DDEVTYPE_HAL;
        m_context.desc.devCaps = GR_DEVCAP_CUBE_POINT_MIP;
        m_context.frameCounter = 1;
        // The probe below receives nothing but the context, so the device and display mode have to
        // be in place first.
        ASSERT_EQ(m_device->GetDisplayMode(0, &m_context.displayMode), D3D_OK);
        DxTextureProbeFormats(&m_context);
    }
    // GoogleTest runs this after a failed ASSERT as well, so textures made before the failure are
    // still freed. The device pointer is cleared after that, while no texture of the test is left
    // to need it.
    void TearDown() override {
        for (DxTexture* texture : m_made)
            DxTextureFree(texture);
        m_context.device = nullptr;
    }

    DxTexture* Make(ImgDims dims, uint32_t levels, uint32_t format) {
        DxTexture* texture = DxTextureCreate(&m_context, dims.x, dims.y, 1, levels, 0, DDI_TEXTURE_2D, format,
                                             DX_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // The list owns the texture until TearDown, so tests must not free what Make returns.
        m_made.push_back(texture);
        return texture;
    }

    // Level by level, the texture holds what expected holds.
    void ExpectLevels(DxTexture* texture, uint8_t* const* expected, ImgDims dims, uint32_t levels,
                      const std::string& what) {
        const uint32_t format = texture->m_format;
        const ImgDims block = ImgFmtGetBlockDims(format);
        for (uint32_t level = 0; level < levels; ++level) {
            const uint32_t rowBytes = ImgCalcPitch(format, dims.x, level);
            // Rows are counted in blocks, rounding up. With 4x4 blocks a height of 8 gives (8 + 3)
            // / 4 = 2 rows, and a height of 1 still gives 1.
            const uint32_t rows = (ImgLevelExtent(dims.y, level) + block.y - 1) / block.y;
            GrDdiLock lock{};
            ASSERT_TRUE(DxTextureLock(texture, level, &lock)) << what << " level " << level;
            // Compared row by row because the two sides step differently: the lock by the driver's
            // pitch, the expected copy by rowBytes. Padding after a locked row is left out of the
            // comparison.
            for (uint32_t row = 0; row < rows; ++row)
                ASSERT_EQ(memcmp(static_cast<const uint8_t*>(lock.bits) + size_t(row) * lock.pitch,
                                 expected[level] + size_t(row) * rowBytes, rowBytes),
                          0)
                    << what << " level " << level << " row " << row;
            DxTextureUnlock(texture, level, 0, nullptr);
        }
    }

    DxContext m_context;
    std::vector<DxTexture*> m_made;
};

TEST_F(DxTextureGlTest, TheProbeFindsTheKitsFormats) {
    const uint32_t supported = m_context.texSupported;
    // Bit n of the mask stands for format n.
    for (uint32_t format : {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_88, GR_FORMAT_DXT5, GR_FORMAT_3DC, GR_FORMAT_D24,
                            GR_FORMAT_SHADOWMAP})
        EXPECT_TRUE(supported & (1u << format)) << format;
    for (uint32_t format : {GR_FORMAT_AL_44, GR_FORMAT_RGB_888, GR_FORMAT_P_8, GR_FORMAT_DXTA})
        EXPECT_FALSE(supported & (1u << format)) << format;
    EXPECT_TRUE(m_context.texSupportedRenderTargets & (1u << GR_FORMAT_ARGB_8888));
    EXPECT_EQ(DxTextureGetDepthFormat(), D3DFMT_INTZ);
}

TEST_F(DxTextureGlTest, EveryFormatComesBackLevelByLevelAsTheImageLibraryConvertsIt) {
    CAssertCatcher asserts;
    // Unequal sides show up swapped width and height. Halving gives 16x8, 8x4, 4x2, 2x1 and 1x1,
    // so the height reaches its minimum before the width, and the small levels are smaller than
    // one 4x4 block.
    const ImgDims dims = {16, 8};
    uint32_t tested = 0;
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        // Depth formats hold no pixels to lock; RG 1616F has no converter.
        if (format == GR_FORMAT_D24 || format == GR_FORMAT_SHADOWMAP || format == GR_FORMAT_RG_1616F ||
            DxTextureChooseFormat(&m_context, format, 0) != format)
            continue;
        const std::u16string name16 = ImgFmtGetName(format);
        const std::string name(name16.begin(), name16.end());
        DxTexture* texture = Make(dims, ImgCalcLevelCount(format, dims), format);
        // Checked before any upload, because the expected copy below is built for the format asked
        // for, not for what the texture may have chosen.
        ASSERT_EQ(texture->m_format, format) << name;
        const uint32_t levels = texture->m_levels;  // 3DC keeps fewer
        uint8_t** expected = ImgMemAllocDefault(format, dims, levels, 39);
        if (DxTextureGlConvertible(format)) {
            uint8_t** source = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, dims, levels, 39);
            for (uint32_t level = 0; level < levels; ++level)
                DxTextureGlFill(source[level], ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, dims, level),
                                GR_FORMAT_ARGB_8888, level);
            // Converts the whole chain in one call, while the upload below converts level by level
            // into locked memory with the device's pitch. Both start from the same source, so a
            // difference points to the locking, pitch or level handling.
            ASSERT_TRUE(ImgBltFull(expected, format, nullptr, source, GR_FORMAT_ARGB_8888, nullptr, dims, levels,
                                   0, nullptr))
                << name;
            EXPECT_TRUE(DxTextureUploadLevels(texture, levels, GR_FORMAT_ARGB_8888, source)) << name;
            ImgMemFree(source);
        } else {
            // Here the pattern is written straight into the expected copy, which then serves as
            // the upload's source in the same format.
            for (uint32_t level = 0; level < levels; ++level)
                DxTextureGlFill(expected[level], ImgCalcLevelBytes(format, dims, level), format, level);
            EXPECT_TRUE(DxTextureUploadLevels(texture, levels, format, expected)) << name;
        }
        for (uint32_t level = 0; level < levels; ++level)
            DxTextureGlSetUnkept(expected[level], ImgCalcLevelBytes(format, dims, level), format);
        ExpectLevels(texture, expected, dims, levels, name);
        ImgMemFree(expected);
        // Set at the end of the loop body, so skipped formats leave their bit clear for the check
        // below.
        tested |= 1u << format;
    }
    // The kit's GL formats: every colour format but RG 1616F, AL 44, AL 8,
    // RGB 888, P 8 and DXTA.
    const uint32_t missing = (1u << GR_FORMAT_RG_1616F) | (1u << GR_FORMAT_AL_44) | (1u << GR_FORMAT_AL_8) |
                             (1u << GR_FORMAT_RGB_888) | (1u << GR_FORMAT_P_8) | (1u << GR_FORMAT_DXTA) |
                             (1u << GR_FORMAT_D24) | (1u << GR_FORMAT_SHADOWMAP);
    // The complement has every other bit up to 31 set, so this holds only while GR_FORMATS is 32
    // and each format outside the mask was reached.
    EXPECT_EQ(tested, ~missing);
    // Conversions and uploads must also run without raising an assertion that the catcher
    // collects.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>());
}

TEST_F(DxTextureGlTest, DownResAndUpResKeepThePixels) {
    const ImgDims dims = {16, 16};
    // The full chain of 16x16: 16, 8, 4, 2 and 1.
    const uint32_t levels = 5;
    uint8_t** source = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, dims, levels, 39);
    for (uint32_t level = 0; level < levels; ++level)
        DxTextureGlFill(source[level], ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, dims, level), GR_FORMAT_ARGB_8888,
                        level);
    DxTexture* texture = Make(dims, levels, GR_FORMAT_ARGB_8888);
    ASSERT_TRUE(DxTextureUploadLevels(texture, levels, GR_FORMAT_ARGB_8888, source));
    ASSERT_TRUE(DxTextureDownRes(texture, 8, 8));
    EXPECT_EQ(texture->m_levels, levels - 1);
    // Dropping the top level moves each remaining one up by one, so the texture's level 0 is
    // compared with source[1].
    ExpectLevels(texture, source + 1, {8, 8}, levels - 1, "down");
    // Hands back the dropped top level; the four smaller ones must come from the texture itself,
    // which the comparison with the whole source chain then proves.
    ASSERT_TRUE(DxTextureUpRes(texture, GR_FORMAT_ARGB_8888, source[0], 16, 16));
    EXPECT_EQ(texture->m_levels, levels);
    ExpectLevels(texture, source, dims, levels, "up");
    ImgMemFree(source);
}

}  // namespace
