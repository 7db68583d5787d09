// Image and colour-filter content in scenes played through the context on
// the surfaceless GL device: the image's loading states and parents, a
// picture of an image between mode-1 framing bars against one composed
// here, a two-line subtitle over them against its glyphs drawn here at
// the places the layout rules give, and the built-in colour filter over a
// cleared picture.
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinPostEffectsTestUtil.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinColorFilter.h"
#include "Engine/Cinema/Content/CinFraming.h"
#include "Engine/Cinema/Content/CinImage.h"
#include "Engine/Cinema/Content/CinText.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace Cinema;

namespace {

constexpr uint64_t kImageSequence = 0x200;
constexpr uint64_t kImageA = 0x20;
constexpr uint64_t kImageB = 0x21;
constexpr uint64_t kImageFraming = 0x22;
constexpr uint64_t kImageC = 0x23;
constexpr uint64_t kImageD = 0x24;
constexpr uint64_t kSubtitle = 0x25;
constexpr uint64_t kSubtitleText = 0x26;
constexpr uint32_t kImageColor = 0xFF30A060;
constexpr uint32_t kImageBackground = 0xFF000040;

// Textures of one colour for any path, or of two rows (the first row at
// the top of the picture); readiness as the test says.
constexpr uint32_t kImageFirstRowColor = 0xFFC04020;
constexpr uint32_t kImageSecondRowColor = 0xFF2040C0;
bool s_imageTexturesReady = true;
bool s_imageTexturesOfTwoRows = false;
unsigned s_imageTextureLoads = 0;
CIGrTexture* ImageTestLoad(const char16_t*) {
    ++s_imageTextureLoads;
    if (!s_imageTexturesOfTwoRows)
        return GrBuildColorTextureUncached(kImageColor, 0, GR_TEXTURE_MEM_CATEGORY);
    uint32_t rows[2] = {kImageFirstRowColor, kImageSecondRowColor};
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(rows)};
    return GrTextureCreate(levels, GR_FORMAT_ARGB_8888, {1, 2}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}
bool ImageTestIsReady(const CIGrTexture*) {
    return s_imageTexturesReady;
}
const SImageTextureSource kImageTestSource = {ImageTestLoad, ImageTestIsReady};

uint64_t ImageFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

CinTestTrack ImageConstant(uint8_t type, float value) {
    return {type, {{0.0f, value, 0.0f, 0.0f}}, {}, {}};
}

// An image of the test texture at a quarter size, its tint white.
CinTestGroup ImageGroup(uint64_t name, std::vector<CinTestProperty> extra = {}, bool textured = true) {
    std::vector<CinTestProperty> properties = {{IMAGE_PROP_SIZE_SCALE, ImageFloat(25.0f), u""},
                                               {IMAGE_PROP_POSITION_WEIGHT, ImageFloat(100.0f), u""}};
    if (textured)
        properties.push_back({IMAGE_PROP_TEXTURE_0, 0, u"cinema/image.dds"});
    properties.insert(properties.end(), extra.begin(), extra.end());
    return {name,
            CONTENT_IMAGE,
            0,
            properties,
            {ImageConstant(IMAGE_TRACK_TINT_RED, 255), ImageConstant(IMAGE_TRACK_TINT_GREEN, 255),
             ImageConstant(IMAGE_TRACK_TINT_BLUE, 255)}};
}

// The test host resolves every text token to one wording.
class CCinSubtitleTestHost final : public CCinTestHost {
public:
    void ResolveText(Token64, const char16_t** text) override { *text = m_wording.c_str(); }
    std::u16string m_wording;
};

class CinScreenContentGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, m_backBufferWidth, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, m_backBufferHeight, false);
        GrDevSetDisplayViewport({0, 0, 0, 0});
        g_cinTestNow = 700 * CIN_TEST_SECOND;
        m_oldClock = CinSequenceSetClock(CinTestClock);
        s_imageTexturesReady = true;
        s_imageTexturesOfTwoRows = false;
        CinImageSetTextureSource(&kImageTestSource);
        m_effects.m_started = true;
        CinemaContextGet()->Init();
        m_initialized = true;
    }
    void ReleaseResources() override {
        if (m_scene)
            m_scene->Release();
        m_scene = nullptr;
        GrDevFlush();
        GrDevEmptySortGroups();
        if (m_initialized)
            CinemaContextGet()->Shutdown();
        FontMgrGetContext()->Shutdown();  // the fonts it keeps hold the glyph cache
        GrModelFlushFrees();
        GrFontFreeListRelease();
        CinImageSetTextureSource(nullptr);
        CinSequenceSetClock(m_oldClock);
        ReleaseDeviceObjects();
    }
    CScene* Load(std::vector<CinTestGroup> groups) {
        CinTestScene desc;
        desc.startingSequence = kImageSequence;
        desc.texts = {{kSubtitleText, 0}};
        desc.sequences = {{kImageSequence, 10.0f, u"", 0, std::move(groups)}};
        const std::vector<uint8_t> bytes = CinTestSceneBytes(desc);
        m_scene = CinemaContextGet()->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), &m_host);
        Frame();
        return static_cast<CScene*>(m_scene);
    }
    void Frame() {
        g_cinTestNow += CIN_TEST_SECOND / 4;
        CinemaContextGet()->Update(0.25f);
    }
    // The picture of the test image over the framing of mode 1, drawn in the
    // screen pass of a playing scene.
    // Groups drawn over them come first.
    std::string RenderImageAndFraming(uint32_t framingFlags, uint32_t imageFlags = 0,
                                      std::vector<CinTestGroup> over = {}) {
        CinTestGroup image = ImageGroup(kImageA);
        image.flags = imageFlags;
        over.push_back(image);
        over.push_back({kImageFraming, CONTENT_FRAMING, framingFlags, {{FRAMING_PROP_MODE, 1, u""}}, {}});
        CScene* scene = Load(std::move(over));
        EXPECT_TRUE(scene->IsLoaded());
        scene->Play(0.0f);
        Frame();
        Frame();
        EXPECT_TRUE(scene->IsPlaying());
        const uint32_t background = kImageBackground;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        CinemaContextGet()->Render(CIN_PASS_SCREEN);
        return Rgb();
    }
    CImage* Image(uint64_t name) {
        CSequence* sequence = static_cast<CScene*>(m_scene)->FindSequence(kImageSequence);
        CContent* content = sequence ? sequence->FindContent(name) : nullptr;
        return content && content->GetType() == CONTENT_IMAGE ? static_cast<CImage*>(content) : nullptr;
    }

    CCinPostEffectsRecorder m_effects;
    FCinClock m_oldClock = nullptr;
    IScene* m_scene = nullptr;
    CCinSubtitleTestHost m_host;
    bool m_initialized = false;
};

TEST_F(CinScreenContentGlTest, AnImageIsReadyOnceItsTexturesAndMaterialAreAndItsQuadIsBuilt) {
    s_imageTexturesReady = false;
    CScene* scene = Load({ImageGroup(kImageA), ImageGroup(kImageB, {}, false)});
    CImage* textured = Image(kImageA);
    CImage* bare = Image(kImageB);
    ASSERT_TRUE(textured && bare);
    // Without a first texture there is nothing to wait for and nothing to draw.
    EXPECT_EQ(bare->IsReady(), 1u);
    EXPECT_EQ(bare->GetLoadState(), EImageLoad::READY);
    EXPECT_EQ(bare->GetQuad(), nullptr);
    // A texture that is not ready keeps the image and so the scene waiting.
    EXPECT_EQ(textured->IsReady(), 0u);
    EXPECT_EQ(textured->GetLoadState(), EImageLoad::WAITING);
    Frame();
    EXPECT_FALSE(scene->IsLoaded());
    s_imageTexturesReady = true;
    EXPECT_EQ(textured->IsReady(), 1u);
    EXPECT_EQ(textured->GetLoadState(), EImageLoad::READY);
    EXPECT_NE(textured->GetQuad(), nullptr);
    Frame();
    EXPECT_TRUE(scene->IsLoaded());
    textured->Unload();
    EXPECT_EQ(textured->GetLoadState(), EImageLoad::TEXTURES);
    EXPECT_EQ(textured->GetQuad(), nullptr);
}

TEST_F(CinScreenContentGlTest, TextureNamesThatLeaveTheGameDataAreNotOpened) {
    const char16_t* refused[] = {u"../outside.dds", u"/etc/image.dds", u"c:image.dds", u"cinema\\..\\..\\x.dds"};
    std::vector<CinTestGroup> groups;
    for (size_t i = 0; i < std::size(refused); ++i)
        groups.push_back(ImageGroup(kImageA + 0x100 * (i + 1), {{IMAGE_PROP_TEXTURE_0, 0, refused[i]}}, false));
    s_imageTextureLoads = 0;
    CScene* scene = Load(groups);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(s_imageTextureLoads, 0u);
    for (size_t i = 0; i < std::size(refused); ++i) {
        CImage* image = Image(kImageA + 0x100 * (i + 1));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetQuad(), nullptr);
    }
}

TEST_F(CinScreenContentGlTest, AChildFollowsItsParentAndALoopOfParentsEnds) {
    CinTestGroup parent = ImageGroup(kImageA);
    parent.tracks.push_back(ImageConstant(TRACK_POSITION_X, 0.5f));
    parent.tracks.push_back(ImageConstant(IMAGE_TRACK_SCALE_X, 2.0f));
    CinTestGroup child = ImageGroup(kImageB, {{IMAGE_PROP_PARENT, kImageA, u""}});
    child.tracks.push_back(ImageConstant(TRACK_POSITION_X, 0.25f));
    // Each of these two is the other's parent.
    CinTestGroup loopC = ImageGroup(kImageC, {{IMAGE_PROP_PARENT, kImageD, u""}});
    CinTestGroup loopD = ImageGroup(kImageD, {{IMAGE_PROP_PARENT, kImageC, u""}});
    loopD.tracks.push_back(ImageConstant(TRACK_POSITION_X, 0.1f));
    Load({parent, child, loopC, loopD});
    CImage* b = Image(kImageB);
    ASSERT_TRUE(b && Image(kImageC) && Image(kImageD));
    // Under the parent's x scale of 2 at 0.5 the child's 0.25 lands at 1.
    const SImagePlacement placed = b->Place();
    EXPECT_NEAR(placed.position[0], 1.0f, 1e-5f);
    EXPECT_NEAR(placed.scale[0], 2.0f, 1e-5f);
    // The loop is cut after a bounded depth.
    EXPECT_TRUE(std::isfinite(Image(kImageC)->Place().position[0]));
    EXPECT_TRUE(std::isfinite(Image(kImageD)->GetIntensity()));
}

// The colour of a pixel of the picture of a 2:1 screen: the background,
// the mode-1 bars (0.05 of the height at the top, 0.15 at the bottom) in
// black, and the image, a quarter of the width square, centred in the
// picture between the bars, 0.05 of the height above the middle (16 x 16
// pixels 1.6 above the middle on 64 x 32). Pixel centres lie on whole
// coordinates, as the device places them: an edge on a pixel centre covers
// that row when it is an upper edge, not when it is a lower one.
uint32_t ImageFramingColor(uint32_t width, uint32_t height, uint32_t column, uint32_t row, bool withImage = true) {
    const float x = float(column), y = float(row);
    const float w = float(width), h = float(height);
    const float middle = h / 2.0f - 0.05f * h, half = w / 8.0f;
    if (y < 0.05f * h || y >= 0.85f * h)
        return 0xFF000000;
    if (withImage && x >= w / 2.0f - half && x < w / 2.0f + half && y >= middle - half && y < middle + half)
        return kImageColor;
    return kImageBackground;
}

std::string ImageFramingPicture(uint32_t width, uint32_t height, bool withImage = true) {
    std::string rgb;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t c = ImageFramingColor(width, height, column, row, withImage);
            rgb += {char(c >> 16), char(c >> 8), char(c)};
        }
    }
    return rgb;
}

TEST_F(CinScreenContentGlTest, AnImageBetweenModeOneFramingBars) {
    EXPECT_EQ(TestCountDifferingPixels(RenderImageAndFraming(0), ImageFramingPicture(kWidth, kHeight), 2), 0u);
    float x = 0, y = 0;
    ASSERT_TRUE(Image(kImageA)->GetScreenPosition(&x, &y));
    EXPECT_NEAR(x, 32.0f, 1e-3f);
    EXPECT_NEAR(y, 14.4f, 1e-3f);
}

// Hidden framing still draws its bars (at alpha 102, which the opaque bars
// do not show); a hidden image draws nothing.
TEST_F(CinScreenContentGlTest, HiddenFramingStillDrawsItsBars) {
    const std::string rgb = RenderImageAndFraming(GROUP_FLAG_HIDDEN);
    EXPECT_EQ(TestCountDifferingPixels(rgb, ImageFramingPicture(kWidth, kHeight), 2), 0u);
}

TEST_F(CinScreenContentGlTest, AHiddenImageIsNotDrawn) {
    const std::string rgb = RenderImageAndFraming(0, GROUP_FLAG_HIDDEN);
    EXPECT_EQ(TestCountDifferingPixels(rgb, ImageFramingPicture(kWidth, kHeight, false), 2), 0u);
}

TEST_F(CinScreenContentGlTest, TheBuiltInColorFilterMultipliesThePicture) {
    // Red 255, green 128, blue 64 over (128, 128, 255).
    CScene* scene = Load({{kImageFraming,
                           CONTENT_COLOR_FILTER,
                           0,
                           {{COLOR_FILTER_PROP_BUILTIN_MATERIAL, 1, u""}},
                           {ImageConstant(TRACK_COLOR_RED, 255), ImageConstant(TRACK_COLOR_GREEN, 128),
                            ImageConstant(TRACK_COLOR_BLUE, 64)}}});
    ASSERT_TRUE(scene->IsLoaded());
    scene->Play(0.0f);
    Frame();
    Frame();
    const uint32_t clear = 0xFF8080FF;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
    CinemaContextGet()->Render(CIN_PASS_SCREEN);
    const std::string rgb = Rgb();
    std::string expected;
    for (uint32_t i = 0; i < kWidth * kHeight; ++i)
        expected += {char(0x80), char(0x40), char(0x40)};
    EXPECT_EQ(TestCountDifferingPixels(rgb, expected, 2), 0u)
        << int(uint8_t(rgb[0])) << " " << int(uint8_t(rgb[1])) << " " << int(uint8_t(rgb[2]));
}

// The whole picture's row at that height, in one colour.
std::string ImageTestRow(uint32_t width, uint32_t color) {
    std::string rgb;
    for (uint32_t column = 0; column < width; ++column)
        rgb += {char(color >> 16), char(color >> 8), char(color)};
    return rgb;
}

// A full-screen image spans the picture once, its first row at the top
// (the quad's texture coordinates run over 0..1, v down the picture).
TEST_F(CinScreenContentGlTest, AFullScreenImageShowsItsPictureOnceAndUpright) {
    s_imageTexturesOfTwoRows = true;
    CinTestGroup image = ImageGroup(kImageA, {{IMAGE_PROP_FULL_SCREEN, 1, u""}});
    CScene* scene = Load({image});
    ASSERT_TRUE(scene->IsLoaded());
    scene->Play(0.0f);
    Frame();
    Frame();
    const uint32_t clear = kImageBackground;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
    CinemaContextGet()->Render(CIN_PASS_SCREEN);
    const std::string rgb = Rgb();
    const size_t rowBytes = size_t(kWidth) * 3;
    // The rows at a quarter and three quarters of the height sample the
    // two texel rows at their centres.
    EXPECT_EQ(TestCountDifferingPixels(rgb.substr(rowBytes * (kHeight / 4), rowBytes),
                                       ImageTestRow(kWidth, kImageFirstRowColor), 2),
              0u);
    EXPECT_EQ(TestCountDifferingPixels(rgb.substr(rowBytes * (kHeight * 3 / 4), rowBytes),
                                       ImageTestRow(kWidth, kImageSecondRowColor), 2),
              0u);
}

// The built-in colour filter sets only render states the device can put
// back, so that the image drawn after it in the next frame finds each of
// them restored (a state without a default asserts and is left as it was).
TEST_F(CinScreenContentGlTest, TheMaterialDrawnAfterTheColorFilterFindsEveryStateRestored) {
    CScene* scene = Load({{kImageFraming,
                           CONTENT_COLOR_FILTER,
                           0,
                           {{COLOR_FILTER_PROP_BUILTIN_MATERIAL, 1, u""}},
                           {ImageConstant(TRACK_COLOR_RED, 255), ImageConstant(TRACK_COLOR_GREEN, 255),
                            ImageConstant(TRACK_COLOR_BLUE, 255)}},
                          ImageGroup(kImageA)});
    ASSERT_TRUE(scene->IsLoaded());
    scene->Play(0.0f);
    Frame();
    CAssertCatcher asserts;
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        CinemaContextGet()->Render(CIN_PASS_SCREEN);
    }
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
}

// The camera's view looks along the context's forward axis from its
// position, and its field of view spans the square picture's diagonal.
TEST_F(CinScreenContentGlTest, TheCameraLoadsItsViewAndDiagonalProjection) {
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 512, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 512, false);
    const struct {
        float yaw, pitch, roll;
    } poses[] = {{0, 0, 0}, {90, 0, 0}, {30, 20, 10}};
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.yaw);
        CScene* scene = Load({{kImageA,
                               CONTENT_CAMERA,
                               0,
                               {},
                               {ImageConstant(TRACK_FIELD_OF_VIEW, 90.0f), ImageConstant(TRACK_POSITION_X, 10.0f),
                                ImageConstant(TRACK_POSITION_Y, -4.0f), ImageConstant(TRACK_YAW, pose.yaw),
                                ImageConstant(TRACK_PITCH, pose.pitch), ImageConstant(TRACK_ROLL, pose.roll)}}});
        scene->Play(0.0f);
        Frame();
        Frame();
        CinemaContextGet()->Render(CIN_PASS_SCREEN);
        const float degrees = 3.1415927f / 180.0f;
        Vec3 forward = {}, up = {};
        CinemaContextGet()->AnglesToAxes(pose.yaw * degrees, pose.pitch * degrees, pose.roll * degrees, &forward,
                                         &up, nullptr);
        CinemaContextGet()->ApplyCamera(1.0f, 1000.0f);
        // A point ahead lies on the view's axis, one above lies up the picture.
        Vec3 points[2] = {{10 + 20 * forward.x, -4 + 20 * forward.y, 20 * forward.z},
                          {10 + 20 * forward.x + up.x, -4 + 20 * forward.y + up.y, 20 * forward.z + up.z}};
        GrTransTransformPoints(GR_TRANSFORM_VIEW, false, 2, points);
        EXPECT_NEAR(points[0].x, 0.0f, 1e-3f);
        EXPECT_NEAR(points[0].y, 0.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(points[0].z), 20.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(points[1].y), 1.0f, 1e-3f);
        EXPECT_NEAR(points[1].x, 0.0f, 1e-3f);
        const GrMatrix* projection = GrTransGetCurrent(GR_TRANSFORM_PROJECTION);
        EXPECT_NEAR(projection->m[1][1], std::sqrt(2.0f) / 1000.0f, 1e-7f);
        EXPECT_NEAR(projection->m[0][0], std::sqrt(2.0f) / 1000.0f, 1e-7f);
        m_scene->Stop();
        m_scene->Release();
        m_scene = nullptr;
        Frame();
    }
}

// A 2:1 screen of 1200 x 600 pixels: its interface scale is 1, and the
// subtitle wraps at a tenth of its width, 120 pixels.
class CinSubtitleGlTest : public CinScreenContentGlTest {
protected:
    static constexpr uint32_t kScreenWidth = 1200;
    static constexpr uint32_t kScreenHeight = 600;
    static constexpr float kWidthFraction = 0.1f;

    CinSubtitleGlTest() {
        m_backBufferWidth = kScreenWidth;
        m_backBufferHeight = kScreenHeight;
    }
    void SetUp() override {
        CinScreenContentGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FontMgrGetContext()->GetFont(0, 0, &m_font, &m_fontHeight, nullptr);
        ASSERT_TRUE(m_font && m_fontHeight > 0.0f);
    }
    void ReleaseResources() override {
        GrFontRelease(m_font);
        m_font = nullptr;
        CinScreenContentGlTest::ReleaseResources();
    }
    // A white subtitle of font token 0: centred, at the bottom of the
    // picture between the bars.
    CinTestGroup Subtitle() const {
        TriggerKeyDataV33 key{};
        key.time = 0.1f;
        key.token1 = kSubtitleText;
        key.flags1 = CIN_TEXT_PLACE_PICTURE;
        key.flags2 = CIN_TEXT_ALIGN_CENTER;
        key.flags3 = CIN_TEXT_VALIGN_BOTTOM;
        key.value1 = kWidthFraction;
        return {kSubtitle,
                CONTENT_TEXT,
                0,
                {},
                {ImageConstant(CIN_TEXT_TRACK_SCALE_X, 1.0f), ImageConstant(CIN_TEXT_TRACK_SCALE_Y, 1.0f),
                 ImageConstant(TRACK_COLOR_RED, 255), ImageConstant(TRACK_COLOR_GREEN, 255),
                 ImageConstant(TRACK_COLOR_BLUE, 255), {TRACK_TEXT_LINES, {}, {}, {key}}}};
    }
    float Width(const std::u16string& text) const {
        float width = 0.0f;
        GrFontMeasureText(m_font, text.c_str(), uint32_t(text.size()), 1e10f, m_fontHeight, 0, nullptr, &width);
        return width;
    }
    // The lines as white glyph models, their bottom left at the given
    // pixels of a y-up picture, drawn over a target cleared to one colour.
    std::string DrawLines(const std::vector<std::u16string>& lines, const std::vector<Vec2>& at, uint32_t clear) {
        CIGrTexture* target = GrTextureCreateRenderTargetRgb({kScreenWidth, kScreenHeight}, false);
        GrDevSetRenderTarget(target, false);
        GrDevSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
        GrDevClear(GR_CLEAR_COLOR, &clear);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, {-0.5f, -0.5f, kScreenWidth - 0.5f, kScreenHeight - 0.5f},
                     GR_TRANS_BASE_DEPTH.nearDepth, GR_TRANS_BASE_DEPTH.farDepth);
        const GrFontPlacement placement = {m_fontHeight, {0.0f, 0.0f, 0.0f}, {-1e4f, -1e4f, 1e4f, 1e4f}};
        std::vector<CIGrModel*> models;
        for (size_t i = 0; i < lines.size(); ++i) {
            CIGrModel* model =
                GrFontBuildModel(m_font, lines[i].c_str(), uint32_t(lines[i].size()), placement, 0xFFFFFFFF, 0);
            EXPECT_NE(model, nullptr);
            GrTransLoadIdentity(GR_TRANSFORM_WORLD);
            GrTransTranslate(GR_TRANSFORM_WORLD, {at[i].x, at[i].y, 0.0f});
            GrModelSetTransform(model, 0);
            GrModelSetFrustum(model);
            GrDevDrawModels(1, &model, nullptr, 0);
            models.push_back(model);
        }
        const std::string rgb = DxGlReadTargetRgb(kScreenWidth, kScreenHeight);
        GrDevSetRenderTarget(nullptr, true);
        GrDevFlush();
        for (CIGrModel* model : models)
            GrModelRelease(model);
        GrTextureRelease(target);
        return rgb;
    }

    CIGrFont* m_font = nullptr;
    float m_fontHeight = 0.0f;
};

// The wording wraps at 120 pixels into two lines, centred, the block's
// bottom in the picture: half the picture between the bars above the
// bottom bar, raised by the difference of the bars times the picture's
// share of the height (90 + 210 + 0.1 x 600 x 0.7 = 342 pixels up). Each
// line stands its height below its anchor, the anchors half a line and
// then 1.3 lines apart, all rounded to whole pixels and then half a pixel
// back. The glyphs are drawn here over each colour of the picture and
// taken where the picture has that colour.
TEST_F(CinSubtitleGlTest, ATwoLineSubtitleOverAnImageBetweenModeOneFramingBars) {
    m_host.m_wording = u"Welcome home, traveller";
    const std::vector<std::u16string> lines = {u"Welcome home,", u"traveller"};
    const float wrap = kWidthFraction * kScreenWidth;
    ASSERT_LE(Width(lines[0]), wrap);
    ASSERT_GT(Width(m_host.m_wording), wrap);

    const std::string rgb = RenderImageAndFraming(0, 0, {Subtitle()});
    CSequence* sequence = static_cast<CScene*>(m_scene)->FindSequence(kImageSequence);
    const auto* text = static_cast<const CText*>(sequence->FindContent(kSubtitle));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetLines().size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(text->GetLines()[i].text, lines[i]);

    const float w = float(kScreenWidth), h = float(kScreenHeight);
    const float top = 0.05f, bottom = 0.15f;
    const float picture = 1.0f - 2.0f * bottom;
    const float blockBottom = bottom * h + picture * h / 2.0f + (bottom - top) * h * picture;
    std::vector<Vec2> at;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float anchor = blockBottom - (0.5f + 1.3f * float(i)) * m_fontHeight;
        at.push_back(
            {std::round(w / 2.0f - Width(lines[i]) / 2.0f) - 0.5f, std::round(anchor - m_fontHeight) - 0.5f});
    }

    std::map<uint32_t, std::string> layers;
    for (uint32_t color : {kImageBackground, kImageColor, 0xFF000000u})
        layers[color] = DrawLines(lines, at, color);
    std::string expected;
    for (uint32_t row = 0; row < kScreenHeight; ++row) {
        for (uint32_t column = 0; column < kScreenWidth; ++column) {
            const size_t pixel = (size_t(row) * kScreenWidth + column) * 3;
            expected += layers[ImageFramingColor(kScreenWidth, kScreenHeight, column, row)].substr(pixel, 3);
        }
    }
    EXPECT_NE(expected, ImageFramingPicture(kScreenWidth, kScreenHeight));  // the glyphs show
    EXPECT_EQ(TestCountDifferingPixels(rgb, expected, 2), 0u);
}

}  // namespace
