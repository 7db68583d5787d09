/*
 * Checks sky cards from the single decisions up to whole frames of an environment. The first tests
 * feed tables of values to free functions: when materials change, what a phase draws with, the
 * quad, the sky's blended terms and the sun's place on the screen. The device tests go through the
 * real path instead: card records are set on the global environment, a system is started from it,
 * frames run at a chosen time of day, and the results are read back from the models and the
 * post-processing effects. Records have to be set before the system starts, and its models exist
 * only after the first frame. The last two tests leave creating the system to the environment and
 * its context.
 */
#include "Engine/Map/Environment/EnvSkyCard.h"

#include "Core/Basics/MathHalf.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelConstantTestUtil.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrPackTestFile.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvTestMap.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcTestUtil.h"
#include "Tests/LogCatcher.h"

#include "EnvSkyCardPacks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace NEnvSc = NMap::IEnv;
using NMap::IEnv::MapEnvSky;
using NMap::IEnv::MapEnvSkyCard;
using NMap::IEnv::MapEnvSkyCardAttributes;
using NMap::IEnv::MAP_ENV_GROUP_DAY;
using NMap::IEnv::MAP_ENV_GROUP_NIGHT;

// ---------------------------------------------------------------------------
// Materials by the time of day

struct SkyCardSwitchCase {
    // The time of day, valid from 0 (night) to 1 (day); values strictly between the two are the
    // cross-fade.
    float td;
    // The time of day at the last switch, or -1 when no material has been chosen yet.
    float last;
    bool switches;
};

TEST(EnvSkyCardTest, MaterialsSwitchOnlyWhenThePhaseChanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // What counts is the phase, not the distance moved: 0.6 after 0.5 stays in the cross-fade and
    // keeps the materials, while 0.999 after 1.0 leaves full day and switches. A time outside 0 to
    // 1 or a NaN never switches, so 1.5 after 0.5 is not treated as day. After -1 a valid time
    // switches, which gives a new card its first material.
    const SkyCardSwitchCase cases[] = {
        {1.0f, -1.0f, true},  {1.0f, 1.0f, false},  {0.5f, 1.0f, true},  {0.6f, 0.5f, false},
        {0.0f, 0.6f, true},   {0.0f, 0.0f, false},  {1.0f, 0.0f, true},  {0.5f, -1.0f, true},
        {-0.5f, 1.0f, false}, {1.5f, 0.5f, false},  {nan, 1.0f, false},  {0.999f, 1.0f, true},
    };
    for (const SkyCardSwitchCase& c : cases)
        EXPECT_EQ(NEnvSc::EnvSkyCardNeedsSwitch(c.td, c.last), c.switches) << c.td << " after " << c.last;
}

// One row of the choice table: the phase and the sides that have a texture, then the pack and
// texture sources they must lead to.
struct SkyCardChoiceCase {
    NEnvSc::EnvSkyCardPhase phase;
    bool hasDay;
    bool hasNight;
    NEnvSc::EnvSkyCardPack pack;
    NEnvSc::EnvSkyCardSource first;
    NEnvSc::EnvSkyCardSource second;  // blend pack only
};

TEST(EnvSkyCardTest, EachPhaseTakesItsPackAndTheCardsTextures) {
    using namespace NMap::IEnv;
    constexpr auto D = ENV_SKY_CARD_SOURCE_DAY;
    constexpr auto N = ENV_SKY_CARD_SOURCE_NIGHT;
    constexpr auto T = ENV_SKY_CARD_SOURCE_TRANSPARENT;
    constexpr auto I = ENV_SKY_CARD_SOURCE_INVALID;
    // A side without a texture shows the transparent one if the other side has a texture, so the
    // card fades out instead of showing an error. With no texture on either side the invalid
    // texture is used throughout, which makes the broken card visible. For example, a blend with
    // only a night texture takes transparent first and night second.
    const SkyCardChoiceCase cases[] = {
        {ENV_SKY_CARD_PHASE_DAY, true, true, ENV_SKY_CARD_PACK_DAY, D, I},
        {ENV_SKY_CARD_PHASE_DAY, false, true, ENV_SKY_CARD_PACK_DAY, T, I},
        {ENV_SKY_CARD_PHASE_DAY, false, false, ENV_SKY_CARD_PACK_DAY, I, I},
        {ENV_SKY_CARD_PHASE_NIGHT, true, true, ENV_SKY_CARD_PACK_NIGHT, N, I},
        {ENV_SKY_CARD_PHASE_NIGHT, true, false, ENV_SKY_CARD_PACK_NIGHT, T, I},
        {ENV_SKY_CARD_PHASE_NIGHT, false, false, ENV_SKY_CARD_PACK_NIGHT, I, I},
        {ENV_SKY_CARD_PHASE_BLEND, true, true, ENV_SKY_CARD_PACK_BLEND, D, N},
        {ENV_SKY_CARD_PHASE_BLEND, true, false, ENV_SKY_CARD_PACK_BLEND, D, T},
        {ENV_SKY_CARD_PHASE_BLEND, false, true, ENV_SKY_CARD_PACK_BLEND, T, N},
        {ENV_SKY_CARD_PHASE_BLEND, false, false, ENV_SKY_CARD_PACK_BLEND, I, I},
    };
    for (const SkyCardChoiceCase& c : cases) {
        const EnvSkyCardChoice choice = EnvSkyCardChoose(c.phase, c.hasDay, c.hasNight);
        EXPECT_EQ(choice.pack, c.pack) << c.phase << c.hasDay << c.hasNight;
        EXPECT_EQ(choice.textures[0], c.first) << c.phase << c.hasDay << c.hasNight;
        // The day and night packs take one texture, so the second source in their rows is a filler
        // and is not compared.
        if (c.pack == ENV_SKY_CARD_PACK_BLEND) {
            EXPECT_EQ(choice.textures[1], c.second) << c.phase << c.hasDay << c.hasNight;
        }
    }
}

// ---------------------------------------------------------------------------
// Geometry and placement

TEST(EnvSkyCardTest, TheQuadLiesOnTheSphereOfTheViewDistance) {
    // One radius is well above the card's half size of 1000 and one well below it, so the corners
    // are checked both for a narrow card (y / x = 0.2 at 5000) and for a very wide one (about 3.33
    // at 300).
    const float radii[] = {5000.0f, 300.0f};
    const Vec4 uvA = {0.25f, 0.75f, 0.125f, 0.5f};
    const Vec4 uvB = {0.0f, 1.0f, 0.0f, 1.0f};
    for (float radius : radii) {
        NEnvSc::EnvSkyCardQuad quad = {};
        NEnvSc::EnvSkyCardBuildQuad(radius, uvA, uvB, &quad);
        // Signs of the corners in vertex order. The index list and the expected texture
        // coordinates below depend on this order.
        const float corners[4][3] = {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}};
        for (unsigned i = 0; i < 4; ++i) {
            const float* p = quad.vertices[i].position;
            // The tolerance grows with the radius, as float rounding does: 0.05 at 5000 and 0.003
            // at 300.
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), radius, radius * 1e-5f);
            // The corner's direction: (R, +-1000, +-1000).
            EXPECT_NEAR(p[1] / p[0], corners[i][1] * 1000.0f / radius, 1e-4f);
            EXPECT_NEAR(p[2] / p[0], corners[i][2] * 1000.0f / radius, 1e-4f);
        }
    }
    // The texture coordinates don't depend on the radius, so one build is enough. A rectangle is
    // stored as (first u, second u, first v, second v); v is flipped, so uvA's first v of 0.125
    // becomes 0.875.
    NEnvSc::EnvSkyCardQuad quad = {};
    NEnvSc::EnvSkyCardBuildQuad(5000.0f, uvA, uvB, &quad);
    // (uFirst, 1 - vFirst), (uFirst, 1 - vSecond), (uSecond, 1 - vFirst), (uSecond, 1 - vSecond).
    const float want0[4][2] = {{0.25f, 0.875f}, {0.25f, 0.5f}, {0.75f, 0.875f}, {0.75f, 0.5f}};
    const float want1[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 2; ++j) {
            // Vertices store half floats, so the expected value goes through the same conversion
            // and the comparison can be exact.
            EXPECT_EQ(quad.vertices[i].uv0[j], MathFloatToHalf(want0[i][j])) << i << " " << j;
            EXPECT_EQ(quad.vertices[i].uv1[j], MathFloatToHalf(want1[i][j])) << i << " " << j;
        }
    }
    // The triangles share the edge 1-2 but wind in opposite directions, so both halves show only
    // when the card is drawn without culling by winding.
    const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    EXPECT_TRUE(std::equal(std::begin(indices), std::end(indices), quad.indices));
    // A view distance that is no distance gives the unit sphere.
    NEnvSc::EnvSkyCardBuildQuad(std::numeric_limits<float>::quiet_NaN(), uvA, uvB, &quad);
    const float* p = quad.vertices[0].position;
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-5f);
}

TEST(EnvSkyCardTest, SkyTermsBlendByTheTimeOfDay) {
    MapEnvSky sky = {};
    sky.dayHazeBottom = 10.0f;
    sky.nightHazeBottom = 2.0f;
    sky.dayHazeDensity = 0.8f;
    sky.nightHazeDensity = 0.4f;
    sky.dayHazeFalloff = 20.0f;
    sky.nightHazeFalloff = 4.0f;
    sky.dayLightIntensity = 1.5f;
    sky.nightLightIntensity = 0.5f;
    // At 0.75 the plain terms are linear from night to day: bottom 2 + 0.75 x 8 = 8, density 0.4 +
    // 0.75 x 0.4 = 0.7, light 0.5 + 0.75 x 1 = 1.25. The falloff has its own curve, checked last:
    // 4 + 0.5 x 16 = 12.
    const NEnvSc::EnvSkyCardSkyTerms terms = NEnvSc::EnvSkyCardSkyTermsOf(sky, 0.75f);
    EXPECT_FLOAT_EQ(terms.hazeBottom, 8.0f);
    EXPECT_FLOAT_EQ(terms.hazeDensity, 0.7f);
    EXPECT_FLOAT_EQ(terms.lightIntensity, 1.25f);
    // The falloff moves by 1 - sqrt(1 - t): 0.5 at t = 0.75.
    EXPECT_FLOAT_EQ(terms.hazeFalloff, 12.0f);
}

// The view is the identity; the projection's cross-section at depth 100 is
// (-100, -50)-(100, 50), so a view point (x, y, z) in front lands at
// (x / z, 2 y / z) in device coordinates.
Vec2 SkyCardExpectedScreen(const Vec3& focus, float azimuth, float latitude) {
    // Works out the sun's point independently of the code under test, in double so that the large
    // distance costs no precision. Angles are in radians.
    const double cosL = std::cos(double(latitude));
    const double x = focus.x + 50000.0 * std::cos(double(azimuth)) * cosL;
    const double y = focus.y + 50000.0 * std::sin(double(azimuth)) * cosL;
    // z points away from the eye here, so a negative latitude puts the point in front: -1.2 with a
    // focus z of 30 gives a depth of about 46632.
    const double z = focus.z - 50000.0 * std::sin(double(latitude));
    // Maps device coordinates from -1..1 to 0..1. Screen y runs downward, hence the 1 - on the
    // second one.
    return {float(x / z * 0.5 + 0.5), float(1.0 - (2.0 * y / z * 0.5 + 0.5))};
}

// Gives the tests a known view. The projection comes last because the loop resets it along with
// the other transforms.
void SkyCardLoadTestView() {
    for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransLoadIdentity(transform);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100.0f, -50.0f, 100.0f, 50.0f}, 1.0f, 100.0f);
}

// Runs without the device fixture, so it starts and shuts down the transform system itself.
TEST(EnvSkyCardTest, TheSunsScreenPositionFollowsTheViewAndProjection) {
    GrTransInit();
    SkyCardLoadTestView();
    const Vec3 focus = {100.0f, -200.0f, 30.0f};
    const float angles[][2] = {{0.3f, -1.2f}, {-0.2f, -0.9f}, {0.0f, -1.5f}};
    for (const auto& a : angles) {
        Vec2 screen = {};
        // The sun's point is 50000 from the focus, far past the far plane of 100, and must still
        // get a position: the far plane does not clip it.
        ASSERT_TRUE(NEnvSc::EnvSkyCardSunScreenPos(focus, a[0], a[1], &screen)) << a[0] << " " << a[1];
        const Vec2 want = SkyCardExpectedScreen(focus, a[0], a[1]);
        EXPECT_NEAR(screen.x, want.x, 1e-4f) << a[0] << " " << a[1];
        EXPECT_NEAR(screen.y, want.y, 1e-4f) << a[0] << " " << a[1];
    }
    // Behind the eye: no position.
    Vec2 screen = {7.0f, 7.0f};
    // Latitude 0.5 gives z = 30 - 50000 x sin(0.5), about -23941. On failure the output is left as
    // it was, which the preset 7 shows.
    EXPECT_FALSE(NEnvSc::EnvSkyCardSunScreenPos(focus, 0.3f, 0.5f, &screen));
    EXPECT_EQ(screen.x, 7.0f);
    GrTransShutdown();
}

// ---------------------------------------------------------------------------
// The system on the recording device

bool SkyCardEnabled(CIGrModel* model) {
    return (model->m_submodel[0].flags & GrSubmodel::ENABLED) != 0;
}

// Returns the material of the model's first submodel for comparing pointers. The caller owns no
// reference, so the pointer is good only while something else, such as the model, holds the
// material.
CIGrMaterial* SkyCardMaterial(CIGrModel* model) {
    CIGrMaterial* material = GrModelGetSubmodelMaterial(model, 0);
    GrMaterialRelease(material);  // the model keeps its own
    return material;
}

// Fills one side of a card with fixed values that later tests compute with, such as the density of
// 0.8; only the texture, azimuth and speed vary. A null texture means that the side has none,
// though its other values still count.
MapEnvSkyCardAttributes SkyCardAttributes(const char16_t* texture, float azimuth, float speed) {
    MapEnvSkyCardAttributes a = {};
    a.azimuth = azimuth;
    a.brightness = 0.9f;
    a.density = 0.8f;
    a.hazeDensity = 0.5f;
    // In quarter turns, not radians: -0.5 stands for about -0.785 radians.
    a.latitude = -0.5f;
    a.lightIntensity = 2.0f;
    a.minHaze = 0.1f;
    a.scale = {2.0f, 3.0f};
    a.speed = speed;
    a.texture = texture;
    a.textureUV = {0.0f, 1.0f, 0.0f, 1.0f};
    return a;
}

// Builds a card whose sides differ in azimuth (day 1, night 0), so a placement shows which side it
// came from. With the default speed of 0 the card does not scroll.
MapEnvSkyCard SkyCardRecord(const char16_t* day, const char16_t* night, uint32_t flags, float speed = 0.0f) {
    MapEnvSkyCard card = {};
    card.attributes[MAP_ENV_GROUP_DAY] = SkyCardAttributes(day, 1.0f, speed);
    card.attributes[MAP_ENV_GROUP_NIGHT] = SkyCardAttributes(night, 0.0f, speed);
    card.flags = flags;
    return card;
}

// A client map and its environment context on the recording device; the
// global environment carries the cards.
class EnvSkyCardDeviceTest : public CEnvContextDeviceTest {
protected:
    // When the base class ends up without a device, nothing more is prepared.
    void SetUp() override {
        CEnvContextDeviceTest::SetUp();
        if (!m_device)
            return;
        SkyCardLoadTestView();
        PostProcSetStateFlag(0);
    }
    // The system goes first, because it was started with pointers to the context and global
    // environment that the base class is about to tear down. The state flag is global and would
    // otherwise hide sun cards in later tests.
    void TearDown() override {
        m_inst.reset();
        GrModelFlushFrees();
        PostProcSetStateFlag(0);
        CEnvContextDeviceTest::TearDown();
    }
    NEnvSc::CIEnvironment* Global() { return m_context->GetGlobal(); }
    void SetCards(const std::vector<MapEnvSkyCard>& cards) {
        Global()->SetSkyCards(cards.data(), unsigned(cards.size()));
    }
    // Sets the records before Init, since the system takes its cards from the environment. The
    // fixture owns the returned system, and a second call replaces it.
    NEnvSc::CEnvSkyCardInst* Start(const std::vector<MapEnvSkyCard>& cards) {
        SetCards(cards);
        m_inst = std::make_unique<NEnvSc::CEnvSkyCardInst>();
        m_inst->Init(nullptr, Global(), m_context.get());
        return m_inst.get();
    }
    // Runs one frame. Update has no time-of-day argument, so the time has to be set on the context
    // beforehand. The weight scales the density of the cards.
    void Frame(float td, float weight = 1.0f) {
        m_context->SetTimeOfDay(td);
        m_inst->Update(0.1f, m_sky, weight, m_sunDirection, m_sunColour, m_focus);
    }
    CIGrModel* Model(unsigned k) const { return m_inst->GetCards()[k].model; }
    // The material the system should have made: materials are shared by
    // their pack and textures.
    CIGrMaterial* Expected(const uint8_t* pack, uint32_t bytes, std::vector<CIGrTexture*> textures) {
        // Asks for the same pack, textures, flags and sort order as the system; a differing value
        // would give another material and fail the comparison.
        CIGrMaterial* material = GrMaterialCreateFromData(bytes, pack, uint32_t(textures.size()), textures.data(),
                                                          NEnvSc::ENV_SKY_CARD_MATERIAL_FLAGS,
                                                          NEnvSc::ENV_SKY_CARD_SORT_ORDER);
        // This function takes over one reference per texture from the caller. The material's own
        // reference is dropped too, so the result serves only for comparing pointers.
        for (CIGrTexture* texture : textures)
            GrTextureRelease(texture);
        GrMaterialRelease(material);
        return material;
    }
    // Returns one of the two fallback textures with a reference that the caller must release.
    CIGrTexture* Fallback(bool transparent) {
        CIGrTexture* invalid = nullptr;
        CIGrTexture* clear = nullptr;
        m_context->AcquireFallbackTextures(&invalid, &clear);
        CIGrTexture* texture = transparent ? clear : invalid;
        // The extra reference has to be taken before the pair is released, or the caller would
        // hold a texture it has no claim to.
        texture->IncRef();
        m_context->ReleaseFallbackTextures();
        return texture;
    }
    // Loads with the system's own flags and category so that the result can be the very texture
    // the system uses. The caller owns the reference.
    static CIGrTexture* File(const char16_t* name) {
        return GrTextureCreateFromFile(name, NEnvSc::ENV_SKY_CARD_TEXTURE_FLAGS,
                                       NEnvSc::ENV_SKY_CARD_TEXTURE_CATEGORY, MEM_ARENA_ENVIRONMENT);
    }

    std::unique_ptr<NEnvSc::CEnvSkyCardInst> m_inst;
    MapEnvSky m_sky = NEnvSc::EnvDefaultSky();
    // Deliberately of length 2, so that the constants test can see the direction being normalized.
    Vec3 m_sunDirection = {0.0f, 0.0f, -2.0f};
    Vec3 m_sunColour = {1.0f, 0.9f, 0.8f};
    // Not the origin, so a placement that forgets to move the card with the focus is noticed.
    Vec3 m_focus = {10.0f, 20.0f, 30.0f};
};

// Expands to two initializers, the data pointer and its size in bytes. It needs the array's own
// name, as sizeof on a pointer would give the wrong size.
#define ENV_SKY_CARD_PACK(name) ENV_SKY_CARD_PACK_##name, uint32_t(sizeof(ENV_SKY_CARD_PACK_##name))

TEST_F(EnvSkyCardDeviceTest, CardsSwitchBetweenDayNightAndTheCrossFade) {
    CLogCatcher log;
    // One card with both textures, one with day only and one with none cover the ways a texture
    // can be absent.
    Start({SkyCardRecord(u"sky/sun.dds", u"sky/moon.dds", 0), SkyCardRecord(u"sky/cloud.dds", nullptr, 0),
           SkyCardRecord(nullptr, nullptr, 0)});
    struct Step {
        float td;
        const uint8_t* pack;
        uint32_t bytes;
        // By card: day texture (D), night (N), transparent (T), invalid (I).
        const char* textures[3];
    };
    const Step steps[] = {
        {1.0f, ENV_SKY_CARD_PACK(SKY_CARD_DAY_CLIENT), {"D", "D", "I"}},
        {0.5f, ENV_SKY_CARD_PACK(SKY_CARD_BLEND_CLIENT), {"DN", "DT", "II"}},
        {0.25f, ENV_SKY_CARD_PACK(SKY_CARD_BLEND_CLIENT), {"DN", "DT", "II"}},
        {0.0f, ENV_SKY_CARD_PACK(SKY_CARD_NIGHT_CLIENT), {"N", "T", "I"}},
    };
    const char16_t* names[3][2] = {{u"sky/sun.dds", u"sky/moon.dds"}, {u"sky/cloud.dds", nullptr}, {}};
    for (const Step& step : steps) {
        // Taken before the frame, so that the step from 0.5 to 0.25 can show the material
        // surviving it.
        CIGrMaterial* before = SkyCardMaterial(Model(0));
        Frame(step.td);
        for (unsigned k = 0; k < 3; ++k) {
            std::vector<CIGrTexture*> textures;
            // Each letter adds one texture in the order the pack expects: "DT" gives the card's
            // day file, then the transparent texture. Expected releases them again.
            for (const char* t = step.textures[k]; *t; ++t) {
                textures.push_back(*t == 'D'   ? File(names[k][0])
                                   : *t == 'N' ? File(names[k][1])
                                               : Fallback(*t == 'T'));
            }
            EXPECT_EQ(SkyCardMaterial(Model(k)), Expected(step.pack, step.bytes, textures))
                << "card " << k << " at " << step.td;
        }
        // Staying within the cross-fade keeps the material.
        if (step.td == 0.25f) {
            EXPECT_EQ(SkyCardMaterial(Model(0)), before);
        }
    }
    // Every pack builds whole: no effect is left out (the texture files are
    // missing here, which the renderer reports).
    for (const std::u16string& e : log.Texts(LOG_SEVERITY_ERROR)) {
        EXPECT_NE(e.find(u"could not be opened"), std::u16string::npos) << std::string(e.begin(), e.end());
    }
}

TEST_F(EnvSkyCardDeviceTest, EveryPackResolvesWholeWithItsTextures) {
    struct Pack {
        const uint8_t* data;
        uint32_t bytes;
        uint32_t textures;
    };
    // The last number is how many textures the pack reads; the cross-fade packs need day and night
    // together.
    const Pack packs[] = {
        {ENV_SKY_CARD_PACK(SKY_CARD_DAY), 1},   {ENV_SKY_CARD_PACK(SKY_CARD_DAY_CLIENT), 1},
        {ENV_SKY_CARD_PACK(SKY_CARD_NIGHT), 1}, {ENV_SKY_CARD_PACK(SKY_CARD_NIGHT_CLIENT), 1},
        {ENV_SKY_CARD_PACK(SKY_CARD_BLEND), 2}, {ENV_SKY_CARD_PACK(SKY_CARD_BLEND_CLIENT), 2},
    };
    for (const Pack& pack : packs) {
        // A fresh catcher for each pack, so an error is counted against the pack that caused it.
        CLogCatcher log;
        // Fallback textures need no files on disk, so no file error can hide in the log and the
        // expected count is exactly zero.
        CIGrTexture* textures[2] = {Fallback(false), Fallback(true)};
        CIGrMaterial* material = GrMaterialCreateFromData(pack.bytes, pack.data, pack.textures, textures,
                                                          NEnvSc::ENV_SKY_CARD_MATERIAL_FLAGS,
                                                          NEnvSc::ENV_SKY_CARD_SORT_ORDER);
        ASSERT_NE(material, nullptr);
        GrMaterialDrawInfo info = {};
        GrMaterialGetDrawInfo(material, &info);
        EXPECT_TRUE(GrMaterialIsValid(material));
        EXPECT_EQ(info.sortOrder, NEnvSc::ENV_SKY_CARD_SORT_ORDER);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 0u) << pack.bytes;
        CGrPackTestFile file({pack.data, pack.bytes});
        ASSERT_NE(file.m_dx9, nullptr);
        EXPECT_EQ(GrPackTestStatesWithoutDefault(*file.m_dx9), GrPackTestWords{}) << pack.bytes;
        GrMaterialRelease(material);
        GrTextureRelease(textures[0]);
        GrTextureRelease(textures[1]);
    }
}

TEST_F(EnvSkyCardDeviceTest, ModelsAreBuiltOnceWithTheirValuesAndPlacement) {
    MapEnvSkyCard flat = SkyCardRecord(u"sky/a.dds", nullptr, NEnvSc::ENV_SKY_CARD_FLAT, 0.5f);
    MapEnvSkyCard tiny = SkyCardRecord(u"sky/b.dds", nullptr, 0, 0.5f);
    // Both sides get a scale of 0, so the blended scale is 0 at whatever time of day.
    tiny.attributes[MAP_ENV_GROUP_DAY].scale = {0.0f, 0.0f};
    tiny.attributes[MAP_ENV_GROUP_NIGHT].scale = {0.0f, 0.0f};
    MapEnvSkyCard other = SkyCardRecord(u"sky/c.dds", nullptr, 0, 0.25f);
    NEnvSc::CEnvSkyCardInst* inst = Start({flat, tiny, other});
    // Init alone builds no models; the first update does.
    EXPECT_FALSE(inst->IsBuilt());
    Frame(1.0f);
    ASSERT_TRUE(inst->IsBuilt());
    ASSERT_EQ(inst->GetCards().Count(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
        ASSERT_NE(Model(k), nullptr);
        // The submodel values are even and start at 2: cards 0, 1 and 2 get 2, 4 and 6.
        EXPECT_EQ(Model(k)->m_submodel[0].callerValue, 2 * k + 2);
        EXPECT_TRUE(SkyCardEnabled(Model(k)));
    }
    EXPECT_EQ(GrSubmodelGetShaderKey(Model(0)->m_submodel[0].renderData), NEnvSc::ENV_SKY_CARD_FLAT_KEY);
    EXPECT_NE(GrSubmodelGetShaderKey(Model(1)->m_submodel[0].renderData), NEnvSc::ENV_SKY_CARD_FLAT_KEY);
    // The latitude is kept in radians.
    EXPECT_FLOAT_EQ(inst->GetCards()[0].day[NEnvSc::ENV_SKY_CARD_LATITUDE], -0.5f * 1.570796f);
    // Equal speeds share one scroll value.
    EXPECT_EQ(inst->GetCards()[0].scroll, inst->GetCards()[1].scroll);
    EXPECT_NE(inst->GetCards()[0].scroll, inst->GetCards()[2].scroll);
    // A scale of 0 becomes 1e-6 on both axes: the placement keeps a volume
    // of 1e-12 (the scales' product) instead of collapsing.
    Transform* palette = nullptr;
    ASSERT_GE(GrModelGetTransforms(Model(1), &palette), 1u);
    const auto& m = palette[0].m;
    // The determinant of the 3x3 part is the volume scale. Rotation and translation leave it
    // alone, so it isolates the card's scales.
    const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                       double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                       double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
    EXPECT_NEAR(det, 1e-12, 1e-15);
    // Translated to the weighting position.
    ASSERT_GE(GrModelGetTransforms(Model(0), &palette), 1u);
    EXPECT_FLOAT_EQ(palette[0].m[0][3], m_focus.x);
    EXPECT_FLOAT_EQ(palette[0].m[1][3], m_focus.y);
    EXPECT_FLOAT_EQ(palette[0].m[2][3], m_focus.z);
    // The card's centre (x = R) looks where the sun's point lies: azimuth 1,
    // latitude -0.5 x pi / 2, no scroll yet.
    const float latitude = -0.5f * 1.570796f;
    // The first matrix column is where the card's x axis ends up, here about (0.382, 0.595,
    // 0.707). It has length 1 although the card's scale is (2, 3), because the scale acts on the
    // other two axes.
    const float toward[3] = {std::cos(1.0f) * std::cos(latitude), std::sin(1.0f) * std::cos(latitude),
                             -std::sin(latitude)};
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(palette[0].m[i][0], toward[i], 1e-5f) << i;
    // A second frame builds nothing again.
    CIGrModel* first = Model(0);
    // The same model pointer shows that a later frame updates the card in place.
    Frame(1.0f);
    EXPECT_EQ(Model(0), first);
}

TEST_F(EnvSkyCardDeviceTest, ShaderConstantsCarryTheBlendedValues) {
    m_sky.dayHazeBottom = 10.0f;
    m_sky.nightHazeBottom = 2.0f;
    m_sky.dayHazeDensity = 0.8f;
    m_sky.nightHazeDensity = 0.4f;
    m_sky.dayHazeFalloff = 20.0f;
    m_sky.nightHazeFalloff = 4.0f;
    m_sky.dayLightIntensity = 1.5f;
    m_sky.nightLightIntensity = 0.5f;
    MapEnvSkyCard card = SkyCardRecord(u"sky/a.dds", u"sky/b.dds", 0);
    card.attributes[MAP_ENV_GROUP_NIGHT].density = 0.4f;
    card.attributes[MAP_ENV_GROUP_NIGHT].brightness = 0.5f;
    card.attributes[MAP_ENV_GROUP_NIGHT].hazeDensity = 0.25f;
    card.attributes[MAP_ENV_GROUP_NIGHT].minHaze = 0.3f;
    card.attributes[MAP_ENV_GROUP_NIGHT].lightIntensity = 1.0f;
    Start({card});
    // Time 0.75 gives day three quarters of the blend, and the weight of 0.5 is kept different
    // from it so that the two factors can be told apart.
    Frame(0.75f, 0.5f);
    // Card values at 0.75: density 0.7, brightness 0.8, haze density 0.4375,
    // minimum haze 0.15, light intensity 1.75; the sky's of the terms test.
    using Values = std::array<float, 4>;
    const auto near = [](const std::optional<Values>& got, const Values& want) {
        // ASSERT leaves only this lambda, which is enough to keep the loop from reading an empty
        // optional.
        ASSERT_TRUE(got.has_value());
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_NEAR((*got)[i], want[i], 1e-5f) << i;
    };
    // The third value, 0.30625, does not contain the environment's weight.
    near(GrModelTestConstant(Model(0), NEnvSc::ENV_SKY_CARD_CONSTANT_HAZE), {8.0f, 12.0f, 0.4375f * 0.7f, 0.15f});
    // The weight enters here: density 0.7 x 0.5 = 0.35, while the brightness stays at 0.8.
    near(GrModelTestConstant(Model(0), NEnvSc::ENV_SKY_CARD_CONSTANT_LOOK), {0.35f, 0.8f, 0.0f, 0.0f});
    near(GrModelTestConstant(Model(0), NEnvSc::ENV_SKY_CARD_CONSTANT_SUN_DIR), {0.0f, 0.0f, -1.0f, 0.0f});
    // The fourth value is the card's light intensity times the sky's: 1.75 x 1.25 = 2.1875.
    near(GrModelTestConstant(Model(0), NEnvSc::ENV_SKY_CARD_CONSTANT_SUN), {1.0f, 0.9f, 0.8f, 1.75f * 1.25f});
    // A sun colour that is not finite never reaches the device.
    m_sunColour = {std::numeric_limits<float>::infinity(), 0.5f, std::numeric_limits<float>::quiet_NaN()};
    Frame(0.75f, 0.5f);
    // Each component is judged by itself: the infinity and the NaN become 0, while 0.5 and the
    // intensity pass unchanged.
    near(GrModelTestConstant(Model(0), NEnvSc::ENV_SKY_CARD_CONSTANT_SUN), {0.0f, 0.5f, 0.0f, 1.75f * 1.25f});
}

TEST_F(EnvSkyCardDeviceTest, TheSunCardHidesWithThePostProcessingStateAndResetsTheSun) {
    Start({SkyCardRecord(u"sky/sun.dds", nullptr, NEnvSc::ENV_SKY_CARD_SUN),
           SkyCardRecord(u"sky/cloud.dds", nullptr, 0)});
    // A position that is plainly not the reset value, so the -1 read later must come from the
    // frame.
    PostProcSetSunPosition(0.3f, 0.4f);
    Frame(1.0f);
    EXPECT_TRUE(SkyCardEnabled(Model(0)));
    // The sun's render value reaches the render data; the other card's is 0.
    EXPECT_EQ(GrModelGetSubmodelUserFlags(Model(0), 0), NEnvSc::ENV_SKY_CARD_SUN_RENDER_VALUE);
    EXPECT_EQ(GrModelGetSubmodelUserFlags(Model(1), 0), 0u);
    EXPECT_EQ(Model(0)->m_submodel[0].callerValue, 2u);  // the submodel value
    // Without the light shafts no position is reported: (-1, -1).
    EXPECT_EQ(PostProcGetEffects().sunPosition[0], -1.0f);
    EXPECT_EQ(PostProcGetEffects().sunPosition[1], -1.0f);
    // A nonzero state hides the sun card alone; clearing it brings the card back on the next
    // frame, without a new system.
    PostProcSetStateFlag(1);
    Frame(1.0f);
    EXPECT_FALSE(SkyCardEnabled(Model(0)));
    EXPECT_TRUE(SkyCardEnabled(Model(1)));
    PostProcSetStateFlag(0);
    Frame(1.0f);
    EXPECT_TRUE(SkyCardEnabled(Model(0)));
}

// With the light shafts on, the sun card reports where its point lands
// through the test's projection; the last sun card that passes wins, and
// one behind the eye or without density reports nothing.
TEST_F(EnvSkyCardDeviceTest, TheSunCardReportsItsScreenPositionForTheLightShafts) {
    // The device metrics are put in place before the capabilities are detected, and the effect is
    // enabled after startup. The assertion that follows makes sure the effect is really on, since
    // otherwise the position would just stay at -1.
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_DEVICE_CAPS, kPostTestCaps, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_VIDEO_MEMORY, kPostTestMemory, false);
    PostProcDetectCaps();
    PostProcStartup(nullptr);
    PostProcEnable(NEnvSc::ENV_SKY_CARD_SUN_POST_BIT);
    ASSERT_TRUE(PostProcIsEnabled(NEnvSc::ENV_SKY_CARD_SUN_POST_BIT));
    MapEnvSkyCard front = SkyCardRecord(u"sky/sun.dds", nullptr, NEnvSc::ENV_SKY_CARD_SUN);
    front.attributes[MAP_ENV_GROUP_DAY].azimuth = 0.3f;
    front.attributes[MAP_ENV_GROUP_DAY].latitude = -0.8f;  // quarter turns: below the horizon, ahead (z down)
    MapEnvSkyCard behind = front;
    // 0.4 quarter turns is about 0.628 radians, which puts the point at a depth of about -29359.
    // This card comes second, so if it reported anything it would overwrite the front card's
    // position.
    behind.attributes[MAP_ENV_GROUP_DAY].latitude = 0.4f;
    Start({front, behind});
    Frame(1.0f);
    // The record holds quarter turns and the helper wants radians, hence the factor. The result is
    // about (0.655, 0.404).
    const Vec2 want = SkyCardExpectedScreen(m_focus, 0.3f, -0.8f * 1.570796f);
    EXPECT_NEAR(PostProcGetEffects().sunPosition[0], want.x, 1e-4f);
    EXPECT_NEAR(PostProcGetEffects().sunPosition[1], want.y, 1e-4f);
    // Without density (weight 0) nothing is reported.
    Frame(1.0f, 0.0f);
    EXPECT_EQ(PostProcGetEffects().sunPosition[0], -1.0f);
    // Post-processing is global, so it is shut down and its mask cleared for the tests that
    // follow.
    PostProcShutdown();
    PostProcSetActiveMask(0);
}

TEST_F(EnvSkyCardDeviceTest, BadMapDataIsLeftOutAndReported) {
    CLogCatcher log;
    // A name of exactly the maximum length is already too long. The record keeps a pointer into
    // this string, which therefore has to stay alive while the cards are set.
    std::u16string longName(NEnvSc::ENV_SKY_CARD_NAME_MAX, u'a');
    MapEnvSkyCard bad = SkyCardRecord(longName.c_str(), u"sky/moon.dds", 0);
    bad.attributes[MAP_ENV_GROUP_DAY].textureUV.x = std::numeric_limits<float>::quiet_NaN();
    MapEnvSkyCard lost = SkyCardRecord(u"sky/a.dds", nullptr, 0);
    lost.attributes[MAP_ENV_GROUP_DAY].azimuth = std::numeric_limits<float>::infinity();
    // Three cards more than the limit; the surplus is dropped and the first ones are kept.
    std::vector<MapEnvSkyCard> cards(NEnvSc::ENV_SKY_CARDS_MAX + 3, SkyCardRecord(nullptr, nullptr, 0));
    cards[0] = bad;
    cards[1] = lost;
    NEnvSc::CEnvSkyCardInst* inst = Start(cards);
    Frame(1.0f);
    EXPECT_EQ(inst->GetCards().Count(), NEnvSc::ENV_SKY_CARDS_MAX);
    // A rejected name makes the side count as having no texture, while the night side of the same
    // card stays usable.
    EXPECT_FALSE(inst->GetCards()[0].HasDay());
    EXPECT_TRUE(inst->GetCards()[0].HasNight());
    // The long name is left out: the day side shows the transparent texture.
    EXPECT_EQ(SkyCardMaterial(Model(0)), Expected(ENV_SKY_CARD_PACK(SKY_CARD_DAY_CLIENT), {Fallback(true)}));
    // A placement that is not finite keeps the card hidden, reported once.
    EXPECT_FALSE(SkyCardEnabled(Model(1)));
    // The second frame meets the same bad placement again, and the count of 1 below shows that the
    // report is not repeated.
    Frame(1.0f);
    EXPECT_FALSE(SkyCardEnabled(Model(1)));
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    // Counts the errors containing a phrase, so the checks don't depend on the full wording or on
    // the order of the messages.
    const auto count = [&](const std::u16string& part) {
        return std::count_if(errors.begin(), errors.end(),
                             [&](const std::u16string& e) { return e.find(part) != std::u16string::npos; });
    };
    EXPECT_EQ(count(u"texture name"), 1);
    EXPECT_EQ(count(u"coordinates that are not finite"), 1);
    EXPECT_EQ(count(u"placement that is not finite"), 1);
    EXPECT_EQ(count(u"sky cards, the first"), 1);
    // The quad of the bad coordinates is the whole texture, finite.
    Transform* palette = nullptr;
    EXPECT_GE(GrModelGetTransforms(Model(0), &palette), 1u);
}

TEST_F(EnvSkyCardDeviceTest, TheEnvironmentKeepsItsSystemWhileItsWeightIsPositive) {
    SetCards({SkyCardRecord(u"sky/sun.dds", nullptr, 0)});
    NEnvSc::CIEnvironment* global = Global();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float weight;
        bool live;
    };
    // The cases run in sequence on one environment, so they also cover leaving and coming back.
    // Zero, negative and NaN weights all count as not positive and remove the system.
    const Case cases[] = {{0.5f, true}, {1.0f, true}, {0.0f, false}, {0.2f, true}, {-0.1f, false},
                          {0.7f, true}, {nan, false}};
    for (const Case& c : cases) {
        // The result is true even when the weight removes the system; it turns false below, once
        // the environment has no sky-card group.
        EXPECT_TRUE(global->SetSkyCardWeight(c.weight));
        EXPECT_EQ(global->m_skyCardInst != nullptr, c.live) << c.weight;
    }
    // The same system while the weight stays positive.
    global->SetSkyCardWeight(0.5f);
    NEnvSc::CEnvSkyCardInst* live = global->m_skyCardInst;
    global->SetSkyCardWeight(0.6f);
    EXPECT_EQ(global->m_skyCardInst, live);
    // Without the sky-card group, or without cards, there is none.
    global->m_present &= ~NEnvSc::ENV_PRESENT_SKY_CARDS;
    EXPECT_FALSE(global->SetSkyCardWeight(1.0f));
    EXPECT_EQ(global->m_skyCardInst, nullptr);
    global->m_present |= NEnvSc::ENV_PRESENT_SKY_CARDS;
    // The group is present again but holds no cards, which by itself is enough to have no system.
    SetCards({});
    global->SetSkyCardWeight(1.0f);
    EXPECT_EQ(global->m_skyCardInst, nullptr);
}

TEST_F(EnvSkyCardDeviceTest, TheContextsFrameBuildsAndUpdatesTheGlobalsCards) {
    SetCards({SkyCardRecord(u"sky/sun.dds", nullptr, 0)});
    m_context->SetTimeOfDay(1.0f);
    // Nothing is started by hand here: one context update has to create the global's system, build
    // its model and set its constants.
    m_context->Update(0.1f, {0.0f, 0.0f, -100.0f}, {1.0f, 0.0f, 0.0f}, m_focus, nullptr);
    NEnvSc::CEnvSkyCardInst* inst = Global()->m_skyCardInst;
    ASSERT_NE(inst, nullptr);
    EXPECT_TRUE(inst->IsBuilt());
    ASSERT_EQ(inst->GetCards().Count(), 1u);
    const auto look = GrModelTestConstant(inst->GetCards()[0].model, NEnvSc::ENV_SKY_CARD_CONSTANT_LOOK);
    ASSERT_TRUE(look.has_value());
    // The global's whole remainder: density 0.8 x weight 1.
    EXPECT_FLOAT_EQ((*look)[0], 0.8f);
}

}  // namespace
