// The sky box half way through a day-night transition, with a star, drawn
// on the surfaceless GL backend through the front end, against the picture
// composed here from the face textures. The eye at (0, 0, -3), inside the
// box, looks up (along -z: z grows downward) at the box's top face, which
// fills the fixture's view: every pixel shows the top texture of day
// weighted by the transition's 0.5 over the one of night. A star straight
// up, between the eye and the face, adds its corner colours over an 8 x 8
// square at the centre. The box and the star lie where the case puts them:
// within the fixture's far plane (10 from the eye), or both far past it, as
// a map's scaled box always is and its star dome may be; either way the
// picture is the same.
#include "Engine/Map/Environment/EnvSkyBox.h"

#include "Apps/MapPack/MapPackStars.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/Map/Environment/EnvStars.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Face colours (ARGB) of the top texture by day and by night.
constexpr uint32_t kSkyGlDay = 0xFF80C0F0;
constexpr uint32_t kSkyGlNight = 0xFF102040;
constexpr uint32_t kSkyGlStarTexture = 0xFFFFFFFF;
// The box's half size (0.1: 10 units once scaled, its centre at z = -1, so
// the top face at z = -11, 8 from the eye; 1: the top 98 from the eye) and
// the star's distance from the eye with the scale that keeps its quad 0.125
// of that distance each way: 8 x 8 pixels at the centre.
struct SkyGlPlacement {
    float boxSize;
    float starRadius;
    float starScale;
};
constexpr SkyGlPlacement kSkyGlPlacements[] = {{0.1f, 6.0f, 0.0012f}, {1.0f, 60.0f, 0.012f}};
constexpr float kSkyGlOffset = 1.0f;
constexpr Vec3 kSkyGlEye = {0.0f, 0.0f, -3.0f};
// One star straight up.
constexpr float kSkyGlStarSpan = 0.25f;
constexpr NMap::IEnv::PackEnvStar kSkyGlStar = {0.0f, 1.5707964f, 0.0f, kSkyGlStarSpan, 0.0f, kSkyGlStarSpan};
// The star shader's gain on the corners' alpha.
constexpr float kSkyGlStarAlphaGain = 8.0f;
// The star's square: columns 28 to 35, rows 12 to 19.
constexpr uint32_t kSkyGlStarColumn = 28, kSkyGlStarRow = 12, kSkyGlStarSide = 8;

// Sky-box texture names: the day and night modes' three each.
const char16_t* const kSkyGlNames[2][3] = {{u"day_ne", u"day_sw", u"day_t"}, {u"night_ne", u"night_sw", u"night_t"}};

class CSkyGlHost final : public NMap::IEnv::IEnvSkyHost {
public:
    const NMap::IEnv::EnvSkyModeTextures* GetSkyModeTextures() override { return &m_textures; }
    float GetTimeOfDay() override { return m_time; }
    float GetSkyAlternate() override { return 0.0f; }
    CIGrScene* GetSkyScene() override { return nullptr; }
    CIGrTexture* LoadSkyTexture(const char16_t* name) override {
        const std::u16string_view text(name);
        uint32_t color = kSkyGlStarTexture;
        if (text == u"day_t")
            color = kSkyGlDay;
        else if (text == u"night_t")
            color = kSkyGlNight;
        else if (text.starts_with(u"day") || text.starts_with(u"night"))
            color = 0xFF000000;
        return GrBuildColorTextureUncached(color, 0, GR_TEXTURE_MEM_CATEGORY);
    }
    uint32_t GetSkyPackForm() override { return 1; }
    void AcquireFallbackTextures(CIGrTexture** invalid, CIGrTexture** transparent) override {
        if (!m_holders++)
            m_invalid = GrBuildColorTextureUncached(0xFFFF00FF, 0, GR_TEXTURE_MEM_CATEGORY);
        if (invalid)
            *invalid = m_invalid;
        if (transparent)
            *transparent = nullptr;
    }
    void ReleaseFallbackTextures() override {
        if (m_holders && !--m_holders) {
            GrTextureRelease(m_invalid);
            m_invalid = nullptr;
        }
    }

    NMap::IEnv::EnvSkyModeTextures m_textures = {};
    float m_time = 1.0f;
    uint32_t m_holders = 0;
    CIGrTexture* m_invalid = nullptr;
};

// 0..255 channel c (0 blue, 1 green, 2 red) of an ARGB colour.
float SkyGlChannel(uint32_t color, int c) {
    return float((color >> (8 * c)) & 0xFF);
}

class EnvSkyGlTest : public CDxGlSceneTest, public ::testing::WithParamInterface<SkyGlPlacement> {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, kSkyGlEye, {kSkyGlEye.x, kSkyGlEye.y, kSkyGlEye.z - 1.0f}, {0, 1, 0});
        for (uint32_t mode = 0; mode < 2; ++mode)
            for (uint32_t i = 0; i < 3; ++i)
                m_host.m_textures.textures[mode][i] = kSkyGlNames[mode][i];
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        m_skybox.Release();
        m_stars.Release();
        GrModelFlushFrees();
        ReleaseScene();
        ReleaseDeviceObjects();
    }
    // The star file of the one star ahead.
    void WriteStars() {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(MapPackStarsFile(GetParam().starScale, {&kSkyGlStar, 1}, u"star.tex", &bytes));
        TestWriteFile(m_folder.Path("sky.star"), bytes);
        const std::string path = m_folder.Path("sky.star");
        m_starFile.assign(path.begin(), path.end());
        m_host.m_textures.starFile = m_starFile.c_str();
    }

    // The sky's blend (red, green, blue) and whether a pixel lies in the
    // star's square or its one-pixel border.
    static void SkyRgb(float weight, float out[3]) {
        for (int c = 0; c < 3; ++c)
            out[2 - c] = weight * SkyGlChannel(kSkyGlDay, c) + (1.0f - weight) * SkyGlChannel(kSkyGlNight, c);
    }
    static bool NearStar(uint32_t column, uint32_t row) {
        return column + 1 >= kSkyGlStarColumn && column <= kSkyGlStarColumn + kSkyGlStarSide &&
               row + 1 >= kSkyGlStarRow && row <= kSkyGlStarRow + kSkyGlStarSide;
    }
    static bool InStar(uint32_t column, uint32_t row) {
        return column >= kSkyGlStarColumn && column < kSkyGlStarColumn + kSkyGlStarSide && row >= kSkyGlStarRow &&
               row < kSkyGlStarRow + kSkyGlStarSide;
    }

    CSkyGlHost m_host;
    NMap::IEnv::CEnvSkybox m_skybox;
    NMap::IEnv::CEnvStars m_stars;
    CTestFolder m_folder{"envskygl"};
    std::u16string m_starFile;
};

TEST_P(EnvSkyGlTest, HalfWayFromDayToNightWithAStar) {
    WriteStars();
    m_skybox.Init(&m_host);
    m_skybox.SetSize(GetParam().boxSize);
    m_stars.Init(&m_host);
    m_stars.SetRadius(GetParam().starRadius);
    NMap::IEnv::MapEnvSky sky = NMap::IEnv::EnvDefaultSky();
    sky.verticalOffset = kSkyGlOffset;
    const Vec3 camera = kSkyGlEye;
    // Full day, then the time held at 0.5 for the whole second of the
    // transition.
    m_skybox.Update(0.1f, sky, {0, 0, 1}, {1, 1, 1, 1}, camera);
    m_host.m_time = 0.5f;
    m_skybox.Update(0.1f, sky, {0, 0, 1}, {1, 1, 1, 1}, camera);
    m_skybox.Update(1.0f, sky, {0, 0, 1}, {1, 1, 1, 1}, camera);
    m_stars.Update(sky, camera);
    ASSERT_FLOAT_EQ(m_skybox.GetBlendWeight(), 0.5f);
    ASSERT_TRUE(m_stars.GetModel());
    CIGrModel* models[NMap::IEnv::ENV_SKYBOX_FACES + 1];
    for (uint32_t face = 0; face < NMap::IEnv::ENV_SKYBOX_FACES; ++face)
        models[face] = m_skybox.GetFace(face);
    models[NMap::IEnv::ENV_SKYBOX_FACES] = m_stars.GetModel();
    for (CIGrModel* model : models) {
        ASSERT_TRUE(model);
        GrModelSetFrustum(model);
    }
    const uint32_t background = DX_GL_SCENE_BACKGROUND;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
    GrDevDrawModels(NMap::IEnv::ENV_SKYBOX_FACES + 1, models, nullptr, 0);
    GrDevFlush();
    const std::string rgb = Rgb();
    if (const char* dump = getenv("KX_SKY_PICTURE")) {
        if (FILE* file = fopen(dump, "wb")) {
            fprintf(file, "P6\n%u %u\n255\n", kWidth, kHeight);
            fwrite(rgb.data(), 1, rgb.size(), file);
            fclose(file);
        }
    }
    // The sky everywhere but at the star.
    float skyRgb[3];
    SkyRgb(0.5f, skyRgb);
    ASSERT_EQ(rgb.size(), size_t(kWidth) * kHeight * 3);
    unsigned differing = 0;
    float starSum[3] = {};
    for (uint32_t row = 0; row < kHeight; ++row) {
        for (uint32_t column = 0; column < kWidth; ++column) {
            const uint8_t* pixel = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (row * kWidth + column);
            for (int c = 0; c < 3; ++c) {
                if (InStar(column, row))
                    starSum[c] += float(pixel[c]) - skyRgb[c];
                else if (!NearStar(column, row))
                    differing += std::fabs(float(pixel[c]) - skyRgb[c]) > 2.0f;
            }
        }
    }
    EXPECT_EQ(differing, 0u);
    // The star adds its corners' colours times their alpha (eight times
    // over, at most 1) times the star density (night 1, day 0: 0.5 half
    // way), on average over the square the corners' mean within a few
    // steps.
    uint32_t corners[4];
    NMap::IEnv::EnvStarCornerColors(GetParam().starScale, kSkyGlStar, corners);
    const float pixels = float(kSkyGlStarSide * kSkyGlStarSide);
    for (int c = 0; c < 3; ++c) {
        float added = 0.0f;
        for (uint32_t corner : corners)
            added += SkyGlChannel(corner, 2 - c) * std::min(1.0f, kSkyGlStarAlphaGain * float(corner >> 24) / 255.0f);
        EXPECT_NEAR(starSum[c] / pixels, 0.5f * added / 4.0f, 4.0f) << c;
        EXPECT_GT(starSum[c] / pixels, 1.0f) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, EnvSkyGlTest, ::testing::ValuesIn(kSkyGlPlacements));

}  // namespace
