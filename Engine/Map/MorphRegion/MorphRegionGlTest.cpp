// The morph region on the surfaceless GL backend: a morpher near the west
// edge of the region is stamped into the region's 16-bit float target,
// and copied across the edge, and a later frame's fade lowers it by dt / 2.
// The expected picture (MorphRegionGlTest.ppm) is the target's red channel
// as grey, every fourth texel of every fourth row.
#include "Engine/Map/MorphRegion/MorphRegion.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMorphGlSide = 512;
constexpr uint32_t kMorphGlStep = 4;
constexpr uint32_t kMorphGlPictureSide = kMorphGlSide / kMorphGlStep;
// Eye and morpher: the stamp's centre lies 100 units east of the region's
// west edge (texel 8.3), its radius 300 (25 texels) crosses it.
const Vec3 kMorphGlEye = {1500, 3072, 0};
const Vec3 kMorphGlPoint = {100, 3072, 0};
constexpr float kMorphGlRadius = 300.0f;

class MorphRegionGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MorphQualityForget();
        GrDevSetMetricAllModes(GR_METRIC_DEVICE_CAPS, m_context.desc.devCaps, false);
        GrDevSetMetricAllModes(GR_METRIC_SHADER_QUALITY, 3, false);
        m_region.reset(static_cast<NMap::CMorphRegion*>(MorphRegionCreate(nullptr, nullptr, nullptr)));
    }
    void ReleaseResources() override {
        delete m_morpher;
        m_region.reset();
        if (m_copy)
            GrTextureRelease(m_copy);
        GrDevEmptySortGroups();
        GrModelFlushFrees();
        MorphQualityForget();
        ReleaseDeviceObjects();
    }

    // The red channel of the target last drawn into, row by row, copied
    // into an ARGB 8888 target (no converter reads the float format back).
    std::vector<float> ReadRegion() {
        const NMap::MorphRegionResources& r = m_region->Resources();
        std::vector<uint32_t> texels(size_t(kMorphGlSide) * kMorphGlSide);
        if (!m_copy)
            m_copy = GrTextureCreateRenderTargetRgb({kMorphGlSide, kMorphGlSide}, true);
        GrDevFlush();
        GrDevCopySurface(r.targets[r.current], m_copy);
        GrDevSetRenderTarget(m_copy, false);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kMorphGlSide, kMorphGlSide}, texels.data()));
        GrDevSetRenderTarget(nullptr, true);
        GrDevFlush();
        std::vector<float> red;
        for (const uint32_t texel : texels)
            red.push_back(float((texel >> 16) & 0xFF) / 255.0f);
        return red;
    }
    static float At(const std::vector<float>& red, float x, float y) {
        return red[size_t(y) * kMorphGlSide + size_t(x)];
    }

    std::unique_ptr<NMap::CMorphRegion> m_region;
    IMapMorpher* m_morpher = nullptr;
    CIGrTexture* m_copy = nullptr;
};

TEST_F(MorphRegionGlTest, TheGlDeviceOffersBothFloatFormatsAndTheRegionTakesTheSixteenBitOne) {
    EXPECT_NE(m_context.desc.devCaps & (1u << 28), 0u);
    EXPECT_NE(m_context.desc.devCaps & (1u << 29), 0u);
    EXPECT_EQ(MorphQualityGet(), MORPH_QUALITY_RG16F);
}

TEST_F(MorphRegionGlTest, AStampLandsWrappedInTheRegionAndFades) {
    m_morpher = m_region->CreateMorpher();
    m_morpher->Set(kMorphGlPoint, kMorphGlPoint, kMorphGlRadius, 1.0f);
    m_region->Advance(0.0f, kMorphGlEye, {-1, 0, 0});
    ASSERT_TRUE(m_region->HasResources());
    const std::vector<float> stamped = ReadRegion();

    const float texel = 6144.0f / kMorphGlSide;
    const float centreX = kMorphGlPoint.x / texel, centreY = kMorphGlPoint.y / texel;
    const float intensity = m_region->Stamps().Vertices()[0].intensity;
    EXPECT_NEAR(At(stamped, centreX, centreY), intensity, 0.02f);
    // Its copy past the east edge shows on the region's last columns; far
    // from both nothing is drawn.
    EXPECT_GT(At(stamped, kMorphGlSide - 4, centreY), 0.0f);
    EXPECT_EQ(At(stamped, 256, 256), 0.0f);
    EXPECT_EQ(At(stamped, centreX, centreY + 40), 0.0f);

    std::string rgb;
    for (uint32_t y = 0; y < kMorphGlPictureSide; ++y)
        for (uint32_t x = 0; x < kMorphGlPictureSide; ++x) {
            const float value = At(stamped, float(x * kMorphGlStep), float(y * kMorphGlStep));
            const auto grey = char(uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f)));
            rgb += {grey, grey, grey};
        }
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Map/MorphRegion/MorphRegionGlTest.ppm",
                                   kMorphGlPictureSide, kMorphGlPictureSide, rgb, 2, 4));

    // A second of fade without new stamps takes half of it away.
    m_morpher->Clear();
    m_region->Advance(1.0f, kMorphGlEye, {-1, 0, 0});
    const std::vector<float> faded = ReadRegion();
    EXPECT_NEAR(At(faded, centreX, centreY), intensity - 0.5f, 0.02f);
}

}  // namespace
