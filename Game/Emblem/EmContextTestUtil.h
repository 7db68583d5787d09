#pragma once
// The emblem tests' world: a device, an archive of emblem image files and
// content with the two emblem image lists, three colours and the guild
// emblem dye set, all of it the calling thread's while the fixture lives.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Emblem/EmContextInt.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A 256 x 256 picture as 0xAARRGGBB texels from a function of x and y,
// saved as a texture file of format (one level).
inline std::vector<uint8_t> EmTestImageFile(unsigned format, const std::function<uint32_t(unsigned, unsigned)>& texel) {
    const ImgDims dims{Emblem::EMBLEM_TEXTURE_SIZE, Emblem::EMBLEM_TEXTURE_SIZE};
    std::vector<uint32_t> argb(size_t(dims.x) * dims.y);
    for (unsigned y = 0; y < dims.y; ++y)
        for (unsigned x = 0; x < dims.x; ++x)
            argb[size_t(y) * dims.x + x] = texel(x, y);
    uint8_t** bits = ImgMemAlloc(format, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT, false);
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(argb.data())};
    EXPECT_TRUE(ImgBltFull(bits, format, nullptr, source, GR_FORMAT_ARGB_8888, nullptr, dims, 1, 0, nullptr));
    TFArray<uint8_t> file;
    EXPECT_TRUE(ImgQtexSave(bits, format, dims, 1, &file, TARGET_PLATFORM_WIN32, 0));
    ImgMemFree(bits);
    return std::vector<uint8_t>(file.begin(), file.end());
}

// The foreground's figure: a cross left of the centre.
inline bool EmTestCross(unsigned x, unsigned y) {
    return (x >= 48 && x < 112 && y >= 32 && y < 224) || (y >= 96 && y < 160 && x >= 16 && x < 144);
}

// A mask texel: coverage in every channel.
inline uint32_t EmTestMask(bool covered) { return covered ? 0xFFFFFFFFu : 0x00000000u; }

// The file ids of the test images.
enum : uint32_t {
    EM_TEST_FILE_STRIPES = 0x5001,    // background: red bands, darker to the right
    EM_TEST_FILE_CORNER = 0x5002,     // background: a bright top-left corner
    EM_TEST_FILE_CROSS = 0x5003,      // foreground base: red
    EM_TEST_FILE_CROSS_TOP = 0x5004,  // its first dye mask: the cross's top half
    EM_TEST_FILE_CROSS_BOTTOM = 0x5005,
    EM_TEST_FILE_CROSS_CUT = 0x5006,  // its cut: a square at the cross's centre
};

// Content: backgrounds 1 (stripes) and 2 (corner), foregrounds 5 (the
// cross with its three masks) and 6 (the cross's base alone); colours 11
// red, 12 green and 13 blue, listed in the dye set.
inline const char* const s_emTestColors =
    "<ColorDef Name='Red' DataId='11'>"
    "<Material Type='Default' Brightness='128' Contrast='128' Hue='0' Saturation='128' Lightness='128'/></ColorDef>"
    "<ColorDef Name='Green' DataId='12'>"
    "<Material Type='Default' Brightness='128' Contrast='128' Hue='120' Saturation='128' Lightness='128'/></ColorDef>"
    "<ColorDef Name='Blue' DataId='13'>"
    "<Material Type='Default' Brightness='96' Contrast='128' Hue='240' Saturation='128' Lightness='128'/></ColorDef>"
    "<ColorPaletteDef Name='Dye Set Guild Emblem'><Color Name='Red'/><Color Name='Green'/><Color Name='Blue'/>"
    "</ColorPaletteDef>";
inline const char* const s_emTestLists =
    "<EmblemImageListDef Name='EmblemImageList Background'>"
    "<ImageList SequenceId='2'><Image FileImage='1'/><Image FileImage='0'/></ImageList>"
    "<ImageList SequenceId='1'><Image FileImage='0'/></ImageList>"
    "</EmblemImageListDef>"
    "<EmblemImageListDef Name='EmblemImageList Foreground'>"
    "<ImageList SequenceId='5'><Image FileImage='2'/><Image FileImage='3'/><Image FileImage='4'/>"
    "<Image FileImage='5'/></ImageList>"
    "<ImageList SequenceId='6'><Image FileImage='2'/></ImageList>"
    "</EmblemImageListDef>";

inline ContentPackSource EmTestContent(const char* lists = s_emTestLists) {
    const char16_t* names[] = {u"Kx2.Common.Color", u"Kx2.Common.EmblemImageList"};
    ContentPackSource source = ContentTestNamespacesSource(names);
    ContentTestSetDocument(&source, u"Kx2.Common.Color", s_emTestColors);
    ContentTestSetDocument(&source, u"Kx2.Common.EmblemImageList", lists);
    source.fileRefs.clear();
    for (uint32_t id : {EM_TEST_FILE_STRIPES, EM_TEST_FILE_CORNER, EM_TEST_FILE_CROSS, EM_TEST_FILE_CROSS_TOP,
                        EM_TEST_FILE_CROSS_BOTTOM, EM_TEST_FILE_CROSS_CUT})
        source.fileRefs.push_back(GrTexFileTestName(id));
    return source;
}

class CEmTest : public CGrTexFileTest {
protected:
    void SetUp() override {
        CGrTexFileTest::SetUp();
        if (!m_device)
            return;
        StoreImages();
        m_thread = std::make_unique<CContentTestThreadContext>();
        m_content = std::make_unique<CContentTestLoaded>(EmTestContent(Lists()));
        ASSERT_TRUE(m_content->Loaded());
        m_context = EmblemContextGet();
        m_context->ClearCache();
    }
    void TearDown() override {
        if (m_device) {
            m_context->ClearCache();
            GrTextureDiscardPendingOps();
            // The empty emblem is the renderer's cached solid colour.
            GrBuildReleaseCachedTextures();
            m_content.reset();
            m_thread.reset();
        }
        CGrTexFileTest::TearDown();
    }
    virtual const char* Lists() const { return s_emTestLists; }

    // Saturated red pictures, as the dyes' hues turn red into their own
    // colours; the stripes and the masks in "ARGB 8888", as the art pack
    // writes them, the others in the composite's own formats.
    void StoreImages() {
        Store(EM_TEST_FILE_STRIPES, EmTestImageFile(GR_FORMAT_ARGB_8888, [](unsigned x, unsigned) {
                  const uint32_t v = 255 - (x / 32) * 24;
                  return 0xFF000000u | v << 16 | (v / 6) << 8 | (v / 6);
              }));
        Store(EM_TEST_FILE_CORNER, EmTestImageFile(GR_FORMAT_DXT5, [](unsigned x, unsigned y) {
                  return x < 96 && y < 96 ? 0xFFFF4040u : 0xFF401010u;
              }));
        Store(EM_TEST_FILE_CROSS, EmTestImageFile(GR_FORMAT_DXT5, [](unsigned, unsigned) { return 0xFFE03030u; }));
        Store(EM_TEST_FILE_CROSS_TOP,
              EmTestImageFile(GR_FORMAT_ARGB_8888, [](unsigned x, unsigned y) { return EmTestMask(EmTestCross(x, y) && y < 128); }));
        Store(EM_TEST_FILE_CROSS_BOTTOM,
              EmTestImageFile(GR_FORMAT_DXTA, [](unsigned x, unsigned y) { return EmTestMask(EmTestCross(x, y) && y >= 128); }));
        Store(EM_TEST_FILE_CROSS_CUT, EmTestImageFile(GR_FORMAT_DXTA, [](unsigned x, unsigned y) {
                  return EmTestMask(x >= 72 && x < 88 && y >= 120 && y < 136);
              }));
    }

    const Content::IColorDef* Color(uint32_t dataId) const { return CnContextGet()->GetColor(dataId); }

    // Frames until every composition is done; frames of no time, so that
    // no purge comes between.
    ::testing::AssertionResult Finish() {
        return Pump("the compositions", [&] {
            m_context->Advance(0);
            std::this_thread::yield();
            return m_context->GetJobCount() == 0;
        });
    }

    // The texels of a finished emblem texture as 0xAARRGGBB.
    static std::vector<uint32_t> Texels(CIGrTexture* result) {
        const unsigned size = Emblem::EMBLEM_TEXTURE_SIZE;
        std::vector<uint32_t> pixels(size_t(size) * size);
        CIGrTexture* copy = GrTextureCreateEmptyCpu(GR_FORMAT_DXT5, {size, size}, 1,
                                                    GR_TEXTURE_CPU_ONLY | GR_TEXTURE_FORCE_MIP_LEVELS,
                                                    GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        GrTextureBltDeviceToCpu(copy, result, 1);
        uint8_t* dest[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
        const uint8_t* source[1] = {GrTexture2dDataOf(copy)->m_bits[0]};
        ImgBltFull(dest, GR_FORMAT_ARGB_8888, nullptr, source, GR_FORMAT_DXT5, nullptr, {size, size}, 1, 0, nullptr);
        GrTextureRelease(copy);
        return pixels;
    }

    std::unique_ptr<CContentTestThreadContext> m_thread;
    std::unique_ptr<CContentTestLoaded> m_content;
    Emblem::IContext* m_context = nullptr;
};
