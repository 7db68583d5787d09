/*
 * Lights are made through their public interfaces, put in a small scene and checked by what comes
 * out: visible lists, the collected frame array, driver records, touch masks, bounds and texture
 * lifetimes. A typical test creates lights, calls RunFrame to advance the stamp and run the
 * compute objects the camera sees, then GrLightCollect, whose result the GrLightGet functions read
 * back. That result is global and outlives a test, so the fixture resets it on the way out. Lights
 * passed to Keep belong to the fixture and must not be released by the test.
 */
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightTestUtil.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

class GrLightTest : public GrLightTestScene {
protected:
    // The order matters: the global frame array is emptied while its lights still exist, and the
    // lights go before the base class drops the scene they are linked into.
    void TearDown() override {
        GrLightReset();
        for (IRefCount* light : m_lights)
            light->Release();
        GrLightTestScene::TearDown();
    }
    // Takes over the reference the create function returned and hands the same pointer back, so
    // creation and registration fit in one expression.
    template <class T>
    T* Keep(T* light) {
        m_lights.push_back(light);
        return light;
    }
    // The bound is a sphere of radius farDist around the position. A null scene gives a light that
    // is set up but linked nowhere.
    IGrLightPoint* Point(const Vec3& position, float farDist, CIGrScene* scene) {
        IGrLightPoint* light = Keep(GrLightPointCreate());
        light->SetPosition(position);
        light->SetRange(0, farDist);
        light->SetColor({1, 0.5f, 0.25f}, 2);
        light->SetScene(scene);
        return light;
    }
    // An SH light has no bound to cull, so it shows up in Visible without a RunFrame.
    IGrLightSh* Sh() {
        IGrLightSh* light = Keep(GrLightShCreate());
        light->SetScene(m_scene);
        return light;
    }
    // The cone points along +z and is 10 long, which puts the centre of its bound 5 in front of
    // the position: a spot at z 30 is centred at z 35.
    IGrLightSpot* Spot(const Vec3& position, uint32_t flags) {
        IGrLightSpot* light = Keep(GrLightSpotCreate());
        light->SetPosition(position);
        light->SetDirection({0, 0, 1});
        light->SetCone(0.3f, 0.5f, 0, 10);
        light->SetFlags(flags);
        light->SetScene(m_scene);
        return light;
    }
    // Asks with the current stamp, so the answer depends on whether RunFrame has run since a light
    // was added. The offline list is dropped here.
    std::vector<CGrLight*> Visible() const {
        TFArray<CGrLight*> visible;
        TFArray<CGrLight*> offline;
        GrSceneGetVisibleLights(m_scene, GrComputeGetStamp(), &visible, &offline);
        return {visible.begin(), visible.begin() + visible.Count()};
    }
    // A copy of the global array as the last GrLightCollect left it; lights added since then are
    // not in it.
    std::vector<CGrLight*> Frame() const {
        return {GrLightGetArray(), GrLightGetArray() + GrLightGetCount(DDI_LIGHTS)};
    }
    // The SH record as the driver layer receives it.
    std::vector<float> ShRecord(IGrLightSh* light) {
        CGrTestDdi ddi;
        // Submits straight to a local recorder, so the light needs neither a scene nor a collected
        // frame. The record is 24 floats, hence the 96 bytes copied.
        GrLightOf(light)->Submit(&ddi, 0);
        std::vector<float> floats(24);
        std::memcpy(floats.data(), ddi.m_rows.at(0).bytes.data(), 96);
        return floats;
    }

    // One reference per entry, dropped in TearDown.
    std::vector<IRefCount*> m_lights;
};

TEST_F(GrLightTest, TheVisibleQueryTakesBoundlessLightsAndThoseThatRanAndSeparatesOffline) {
    IGrLightSh* sh = Sh();
    IGrLightPoint* seen = Point({0, 0, 20}, 5, m_scene);
    IGrLightPoint* behind = Point({0, 0, -500}, 5, m_scene);
    IGrLightPoint* offline = Point({0, 0, 30}, 5, m_scene);
    offline->SetFlags(GR_LIGHT_FLAG_OFFLINE);
    // No compute object ran in this stamp yet.
    EXPECT_EQ(Visible(), (std::vector<CGrLight*>{GrLightOf(sh)}));
    // The compute objects of the lights at z 20 and z 30 run; the one at z -500 is behind the
    // camera and stays out of both lists.
    RunFrame();
    EXPECT_EQ(Visible(), (std::vector<CGrLight*>{GrLightOf(sh), GrLightOf(seen)}));
    TFArray<CGrLight*> visible;
    TFArray<CGrLight*> offlines;
    GrSceneGetVisibleLights(m_scene, GrComputeGetStamp(), &visible, &offlines);
    ASSERT_EQ(offlines.Count(), 1u);
    EXPECT_EQ(offlines[0], GrLightOf(offline));
    (void)behind;
}

TEST_F(GrLightTest, MembershipFollowsSceneAndEnabledFlag) {
    IGrLightPoint* lone = Point({0, 0, 20}, 5, nullptr);
    IGrLightPoint* light = Point({0, 0, 20}, 5, m_scene);
    RunFrame();
    EXPECT_EQ(Visible(), (std::vector<CGrLight*>{GrLightOf(light)}));
    EXPECT_FALSE(GrLightOf(lone)->m_sceneLink.IsLinked());
    light->SetEnabled(0);
    EXPECT_TRUE(Visible().empty());
    // No RunFrame is needed after enabling: the light's compute object already ran in this stamp,
    // so relinking alone makes it visible again.
    light->SetEnabled(1);
    EXPECT_EQ(Visible(), (std::vector<CGrLight*>{GrLightOf(light)}));
    EXPECT_FLOAT_EQ(GrLightOf(light)->m_bound.m_sphereRadius, 5);
    light->SetScene(nullptr);
    EXPECT_TRUE(Visible().empty());
    // The compute object stays and still follows the bound.
    light->SetPosition({0, 0, 40});
    light->SetScene(m_scene);
    RunFrame();
    EXPECT_EQ(Visible(), (std::vector<CGrLight*>{GrLightOf(light)}));
    EXPECT_FLOAT_EQ(GrLightOf(light)->m_bound.m_centre.z, 40);
}

// Each row is one call and the assert text it must raise. The rows share three lights and run in
// order, so what an accepted row sets is still there for the rows after it. Limits are tested at
// the value itself: HUGE_EXTENT is already refused, and so is its negative.
TEST_F(GrLightTest, RefusedArgumentsAssert) {
    IGrLightPoint* point = Keep(GrLightPointCreate());
    IGrLightSpot* spot = Keep(GrLightSpotCreate());
    IGrLightVolume* volume = Keep(GrLightVolumeCreate());
    const struct {
        void (*call)(IGrLightPoint*, IGrLightSpot*, IGrLightVolume*);
        const char* text;  // null: accepted
    } cases[] = {
        {[](IGrLightPoint* p, IGrLightSpot*, IGrLightVolume*) { p->SetFlags(256); },
         "!(flags & ~(GrSubmodelInfo::LIGHT_FLAG_MASK >> GrSubmodelInfo::LIGHT_FLAG_SHIFT))"},
        {[](IGrLightPoint* p, IGrLightSpot*, IGrLightVolume*) { p->SetFlags(255); }, nullptr},
        {[](IGrLightPoint*, IGrLightSpot*, IGrLightVolume* v) { v->SetFlags(1); }, "!(flags & GR_LIGHT_FLAG_OFFLINE)"},
        {[](IGrLightPoint*, IGrLightSpot*, IGrLightVolume* v) { v->SetFlags(4); }, nullptr},
        {[](IGrLightPoint*, IGrLightSpot* s, IGrLightVolume*) { s->SetDirection({0, 0, 0.99f}); },
         "MathIsUnitVector(direction)"},
        {[](IGrLightPoint*, IGrLightSpot* s, IGrLightVolume*) { s->SetDirection({0, 0, 1}); }, nullptr},
        {[](IGrLightPoint* p, IGrLightSpot*, IGrLightVolume*) { p->SetRange(0, HUGE_EXTENT); },
         "nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT"},
        {[](IGrLightPoint*, IGrLightSpot* s, IGrLightVolume*) { s->SetCone(0, 1, HUGE_EXTENT, 1); },
         "nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT"},
        {[](IGrLightPoint* p, IGrLightSpot*, IGrLightVolume*) { p->SetPosition({0, -HUGE_EXTENT, 0}); },
         "fabsf(position.x) < HUGE_EXTENT && fabsf(position.y) < HUGE_EXTENT && fabsf(position.z) < HUGE_EXTENT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "accepted");
        // A new catcher for each row, so that its texts come from that row's call alone.
        CAssertCatcher asserts;
        c.call(point, spot, volume);
        if (c.text)
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text});
        else
            EXPECT_EQ(asserts.Count(), 0u);
    }
    // The flags are stored shifted up by 8, so the accepted 255 reads back as 0xFF00. The refused
    // range and position calls that followed did not disturb it.
    EXPECT_EQ(GrLightOf(point)->m_flags, 255u << 8);
}

TEST_F(GrLightTest, VolumesAndCookiesHoldTheirTexturesUntilTheyGo) {
    const unsigned live = GrTextureGetLiveCount();
    CIGrTexture* texture = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {4, 4}, 1,
                                                   GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_NE(texture, nullptr);
    // These two are not passed to Keep, because the test releases them itself to watch the texture
    // count; the fixture would release them a second time.
    IGrLightVolume* volume = GrLightVolumeCreate();
    IGrLightSpot* spot = GrLightSpotCreate();
    {
        CAssertCatcher asserts;
        // One call reports all five faults in order: four missing textures, and a box whose
        // maximum x of -1 lies below its minimum of 0.
        volume->SetVolume({{0, 0, 0}, {-1, 1, 1}, {}, 0, nullptr, nullptr, 0, nullptr, {}, nullptr});
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"rgbm", "sh", "offset", "sparse",
                                                             "maxs.x >= mins.x && maxs.y >= mins.y && maxs.z >= mins.z"}));
    }
    // The same texture fills all four slots. The box from (0, 0, 0) to (2, 4, 6) has its centre at
    // (1, 2, 3) and half extents of the same numbers.
    volume->SetVolume({{0, 0, 0}, {2, 4, 6}, {1, 2, 3, 4}, 5, texture, texture, 6, texture, {7, 8}, texture});
    volume->SetScene(m_scene);
    spot->SetCookie(texture);
    // Drops the creator's reference. The count is of live textures, not references, so it stays
    // one up while either light holds the texture.
    GrTextureRelease(texture);
    EXPECT_EQ(GrTextureGetLiveCount(), live + 1);
    const GrBound& bound = GrLightOf(volume)->m_bound;
    EXPECT_EQ(bound.m_centre, (Vec3{1, 2, 3}));
    EXPECT_EQ(bound.m_boxExtent, (Vec3{1, 2, 3}));
    RunFrame();
    EXPECT_EQ(Visible(), (std::vector<CGrLight*>{GrLightOf(volume)}));
    spot->SetCookie(nullptr);
    EXPECT_EQ(GrTextureGetLiveCount(), live + 1);
    // The spot gave up its cookie above, so the volume holds the last references and the texture
    // goes with it.
    volume->Release();
    EXPECT_EQ(GrTextureGetLiveCount(), live);
    spot->Release();
}

// Sets the flag it is given when it goes.
class CGrLightTestCounted final : public TRefCounted<IRefCount> {
public:
    // The flag is written from the destructor, so it must outlive the object.
    explicit CGrLightTestCounted(bool* gone) : m_gone(gone) {}
    ~CGrLightTestCounted() override { *m_gone = true; }

private:
    bool* m_gone;
};

// A new object starts at count zero, so the first Release has nothing to give back.
TEST(GrLightCountTest, ReleasingAtZeroAssertsAndKeepsTheObject) {
    bool gone = false;
    CGrLightTestCounted* counted = new CGrLightTestCounted(&gone);
    {
        CAssertCatcher asserts;
        counted->Release();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_refCount.count"});
    }
    EXPECT_FALSE(gone);
    // Two AddRefs and one Release must leave 1. Had the refused Release lowered the count to -1,
    // this would end at 0 instead.
    counted->AddRef();
    counted->AddRef();
    counted->Release();
    EXPECT_EQ(counted->GetRefCount(), 1u);
    EXPECT_FALSE(gone);
    counted->Release();
    EXPECT_TRUE(gone);
}

// The lights are created out of order on purpose. The frame array holds SH first, then volumes,
// then points and spots mixed by depth: 10, 30, 60.
TEST_F(GrLightTest, AViewSendsShThenPointRecordsInDepthOrder) {
    IGrLightSh* sh = Sh();
    sh->AddDirectional({0, 0, 1}, {1, 1, 1}, 1);
    IGrLightVolume* volume = Keep(GrLightVolumeCreate());
    volume->SetScene(m_scene);
    IGrLightPoint* far = Point({0, 0, 60}, 5, m_scene);
    IGrLightSpot* spot = Spot({0, 0, 30}, 0);
    IGrLightPoint* near = Point({0, 0, 10}, 5, m_scene);
    RunFrame();
    EXPECT_EQ(GrLightCollect(&m_ddi, m_camera, 0), 5u);
    EXPECT_EQ(Frame(), (std::vector<CGrLight*>{GrLightOf(sh), GrLightOf(volume), GrLightOf(near), GrLightOf(spot),
                                               GrLightOf(far)}));
    // A first index and a count do not describe a run here: the two point lights sit at 2 and 4
    // with the spot between them.
    EXPECT_EQ(GrLightGetFirstIndex(DDI_LIGHT_POINT), 2u);
    EXPECT_EQ(GrLightGetFirstIndex(DDI_LIGHT_SPOT), 3u);
    EXPECT_EQ(GrLightGetCount(DDI_LIGHT_POINT), 2u);
    // The clear call, one SH record and two point records; the volume and the spot take places in
    // the array but send no record in this call.
    ASSERT_EQ(m_ddi.m_rows.size(), 4u);
    EXPECT_EQ(m_ddi.m_rows[0].call, uint32_t(GR_TEST_DDI_CLEAR_LIGHTS));
    EXPECT_EQ(m_ddi.m_rows[1].call, uint32_t(GR_TEST_DDI_LIGHT_B));
    EXPECT_EQ(m_ddi.m_rows[1].index, 0u);
    EXPECT_EQ(m_ddi.m_rows[2].call, uint32_t(GR_TEST_DDI_LIGHT_A));
    EXPECT_EQ(m_ddi.m_rows[2].index, 2u);
    // Position, then colour times intensity, (1, 0.5, 0.25) x 2 = (2, 1, 0.5), then the near and
    // far distances.
    const float nearRecord[8] = {0, 0, 10, 2, 1, 0.5f, 0, 5};
    EXPECT_EQ(std::memcmp(m_ddi.m_rows[2].bytes.data(), nearRecord, 32), 0);
    EXPECT_EQ(m_ddi.m_rows[3].index, 4u);
    GrLightReset();
    EXPECT_EQ(GrLightGetCount(DDI_LIGHTS), 0u);
}

// The camera stands at z 100 looking towards the origin, so the light at z 60 is 40 away and the
// one at z 10 is 90 away. Nearest first therefore means falling z.
TEST_F(GrLightTest, LookingBackOrdersFarthestAlongZFirst) {
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    // RunFrame takes the frustum from the camera, so the new one has to be set before it.
    GrCameraSetFrustum(m_camera, GrTransGetFrustum());
    IGrLightPoint* low = Point({0, 0, 10}, 5, m_scene);
    IGrLightPoint* high = Point({0, 0, 60}, 5, m_scene);
    RunFrame();
    GrLightCollect(&m_ddi, m_camera, 0);
    EXPECT_EQ(Frame(), (std::vector<CGrLight*>{GrLightOf(high), GrLightOf(low)}));
}

// RunFrame is not called, so the plain collection finds nothing. With the flag, neither the
// offline flag nor the place behind the camera keeps a light out.
TEST_F(GrLightTest, FlagTwentyGathersEveryLinkedLightUnculled) {
    Point({0, 0, -500}, 5, m_scene)->SetFlags(GR_LIGHT_FLAG_OFFLINE);
    Point({0, 0, -600}, 5, m_scene);
    EXPECT_EQ(GrLightCollect(&m_ddi, m_camera, 0), 0u);
    EXPECT_EQ(GrLightCollect(&m_ddi, m_camera, GR_RENDER_FLAG_ALL_LIGHTS), 2u);
    EXPECT_EQ(GrLightGetCount(DDI_LIGHTS), 2u);
}

// The mask has one low bit per SH light: 3 lights give 7, and 40 give forty set bits. The rows
// from 32 up would fail if the mask were built with a 32-bit shift.
TEST_F(GrLightTest, TheShMaskCoversEveryShLightInSixtyFourBits) {
    const struct {
        uint32_t shLights;
        uint64_t mask;
    } cases[] = {{0, 0}, {3, 7}, {32, 0xFFFFFFFFull}, {40, 0xFFFFFFFFFFull}};
    // The counts of this fixture's empty scene, not of an earlier test's.
    GrLightCollect(&m_ddi, m_camera, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shLights);
        // The count comes from the last collection, so each added light must be collected or the
        // loop would not end. Lights are only added, which is why the rows are in rising order.
        while (GrLightGetCount(DDI_LIGHT_SH) < c.shLights) {
            Sh();
            GrLightCollect(&m_ddi, m_camera, 0);
        }
        EXPECT_EQ(GrLightGetShMask(), c.mask);
    }
}

// A light's bit is its index in the frame array: SH 0, point 1, spot 2. The SH light touches
// everything, so bit 0 is set in each row. The point light has radius 2 at z 10, so a sphere of
// radius 1 touches it up to z 13 and misses at 13.01.
TEST_F(GrLightTest, MasksSetTheBitsOfTouchingPointAndSpotLights) {
    Sh();
    Point({0, 0, 10}, 2, m_scene);
    IGrLightSpot* spot = Spot({0, 0, 30}, 0);
    RunFrame();
    GrLightCollect(&m_ddi, m_camera, 0);
    const float spotRadius = GrLightOf(spot)->m_bound.m_sphereRadius;
    const struct {
        Vec4 sphere;
        uint64_t mask;
    } cases[] = {
        {{0, 0, -50, 1}, 0x1},
        {{0, 0, 13, 1}, 0x3},           // exactly touching the point light
        {{0, 0, 13.01f, 1}, 0x1},
        {{0, 0, 35, 0}, 0x5},
        {{0, 0, 35 + spotRadius + 1, 1}, 0x5},
        {{0, 0, 20, 20}, 0x7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sphere.z);
        EXPECT_EQ(GrLightGetMask(c.sphere), c.mask);
    }
}

// The spots stand at z 80 down to 41. The first 32 end at z 49, and the eight after them are
// nearer to the camera at z -10, so a limit applied after sorting by distance would let them in.
TEST_F(GrLightTest, OnlyTheFirstThirtyTwoShadowSpotsCompeteAndAtMostThreeWin) {
    std::vector<IGrLightSpot*> spots;
    // The last ones are nearest: they would win if they competed.
    for (int i = 0; i < 40; ++i)
        spots.push_back(Spot({0, 0, 80.0f - i}, GR_LIGHT_FLAG_SHADOW));
    for (int frame = 0; frame < 40; ++frame) {
        RunFrame();
        GrLightCollect(&m_ddi, m_camera, 0);
    }
    int weighted = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        const float weight = GrLightOf(spots[i])->m_shadowWeight;
        if (i >= 32) {
            EXPECT_EQ(weight, 0) << i;
        }
        weighted += weight > 0;
    }
    EXPECT_GT(weighted, 0);
    EXPECT_LE(weighted, 3);
}

// Directions along an axis are where a cross product with a fixed up vector can come out zero and
// spoil the box. The bound follows the setters at once, without a scene or a frame.
TEST_F(GrLightTest, SpotBoxesStayFiniteNearEachAxis) {
    const Vec3 directions[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0.0f, 1}};
    for (const Vec3& d : directions) {
        // Gives each direction its own label: 2, -2, 1, -1 and 0.
        SCOPED_TRACE(d.x + 2 * d.y);
        IGrLightSpot* spot = Keep(GrLightSpotCreate());
        spot->SetDirection(d);
        spot->SetCone(0.3f, 0.5f, 0, 10);
        const GrBound& bound = GrLightOf(spot)->m_bound;
        // The cone's radius at its far end is tan(0.5) x 10, about 5.46; times the root of two it
        // is about 7.73, the half diagonal of a square around that circle.
        const float rim = std::tan(0.5f) * 10 * 1.4142135f;
        EXPECT_TRUE(std::isfinite(bound.m_sphereRadius));
        EXPECT_NEAR(bound.m_centre.x, d.x * 5, 1e-4f);
        EXPECT_NEAR(bound.m_centre.y, d.y * 5, 1e-4f);
        // Across the direction the box reaches the rim's radius.
        const float across = std::fabs(d.x) > 0.5f ? bound.m_boxExtent.y : bound.m_boxExtent.x;
        EXPECT_NEAR(across, rim, 1e-3f);
    }
}

// The strongest directional light is held apart as the dominant one, and weaker ones are added to
// the per-channel sums, four floats each for red, green and blue.
TEST_F(GrLightTest, ShAccumulatesAroundTheDominantLight) {
    IGrLightSh* sh = Keep(GrLightShCreate());
    sh->AddDirectional({0, 0, 0}, {1, 1, 1}, 2);
    // A zero direction leaves the dominant light unset.
    std::vector<float> record = ShRecord(sh);
    EXPECT_EQ((std::vector<float>(record.begin() + 16, record.begin() + 19)), std::vector<float>(3));
    EXPECT_FLOAT_EQ(record[19], 2);
    sh->AddDirectional({1, 0, 0}, {1, 0.5f, 0}, 3);
    record = ShRecord(sh);
    // Floats 16 to 18 are the dominant direction and 19 to 21 its colour times intensity: (1, 0.5,
    // 0) x 3 = (3, 1.5, 0).
    EXPECT_EQ((std::vector<float>(record.begin() + 16, record.begin() + 24)),
              (std::vector<float>{1, 0, 0, 3, 1.5f, 0, 3, 0}));
    EXPECT_EQ(record[0], 0);
    sh->AddDirectional({0, 1, 0}, {1, 0.5f, 0}, 2);
    record = ShRecord(sh);
    EXPECT_FLOAT_EQ(record[1], 2 * 0.488603f);
    EXPECT_FLOAT_EQ(record[3], 2 * 0.282095f);
    EXPECT_FLOAT_EQ(record[7], 0.282095f);
    // Blue stays zero although the first light was white: being displaced with a zero direction,
    // it left nothing in the sums.
    EXPECT_EQ(record[11], 0);
    Vec3 colour;
    sh->Evaluate(&colour, {0, 1, 0});
    EXPECT_FLOAT_EQ(colour.x, 2 * (0.488603f + 0.282095f));
    EXPECT_FLOAT_EQ(colour.y, 0.488603f + 0.282095f);
    // The length of the red sum, about 1.128. Green is half of it and blue is zero, so the
    // weighted intensity comes to about 0.643.
    const float red = 2 * std::sqrt(0.488603f * 0.488603f + 0.282095f * 0.282095f);
    EXPECT_FLOAT_EQ(sh->GetIntensity(0), 0.2125f * red + 0.7154f * red / 2);
    sh->SetDominantParam(5);
    sh->Clear();
    EXPECT_EQ(ShRecord(sh), std::vector<float>(24));
}

// With mono set, the directional light goes into the luminance sum in floats 12 to 15 too. The
// white light and the plain intensity add 1 each along z, hence the factor of 2.
TEST_F(GrLightTest, MonoShAddsIntensityToTheLuminanceVector) {
    IGrLightSh* sh = Keep(GrLightShCreate());
    sh->SetMono(1);
    sh->AddDirectional({0, 0, 1}, {1, 1, 1}, 1);
    sh->AddIntensity({0, 0, 1}, 1);
    const std::vector<float> record = ShRecord(sh);
    EXPECT_FLOAT_EQ(record[14], 2 * 0.488603f);
    EXPECT_FLOAT_EQ(record[15], 2 * 0.282095f);
    EXPECT_FLOAT_EQ(sh->GetIntensity(1), 2 * std::sqrt(0.488603f * 0.488603f + 0.282095f * 0.282095f));
}

}  // namespace

namespace {

// The key is squared distance over squared range: 25 / 25 = 1 and 100 / 25 = 4. A zero range gives
// FLT_MAX even at distance zero, where 0 / 0 would be NaN and could not be ordered.
TEST(GrLightKeyTest, KeysAreDistanceOverRangeSquaredAndNeverNaN) {
    const struct {
        Vec3 position;
        float farDist;
        float key;
    } cases[] = {
        {{3, 4, 0}, 5, 1}, {{0, 0, 10}, 5, 4}, {{0, 0, 0}, 5, 0}, {{0, 0, 0}, 0, FLT_MAX}, {{1, 0, 0}, 0, FLT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.x + c.position.z + c.farDist);
        EXPECT_EQ(GrLightDistanceKey(c.position, c.farDist, {0, 0, 0}), c.key);
    }
}

}  // namespace
