// The world-map renderer without a device: zoom levels, scales and their
// clamps, conversions (and "no point" without a floor or map), the cloud
// alpha, the floor fade and the discovery mask's redraws.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapManager.h"

#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestUtil.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapZoom.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace ::WorldMap;

// Small enough to keep the zoom scales uncompressed: 20 x 1024 = 20480, below the limit of 32768.
constexpr WorldMapViewSize WORLD_MAP_TEST_VIEW = {1024, 512};

// Counts bytes of exactly 255, so a pixel with another non-zero value would not be included.
uint32_t CountSet(const std::vector<uint8_t>& image) {
    return static_cast<uint32_t>(std::count(image.begin(), image.end(), uint8_t(255)));
}

class WorldMapManagerTest : public CWorldMapDeviceTest {
protected:
    // The base runs first because it provides m_device. Without a device no manager is created and
    // R() returns null.
    void SetUp() override {
        CWorldMapDeviceTest::SetUp();
        if (m_device) {
            m_renderer = std::make_unique<CWorldMapManager>(WORLD_MAP_TEST_VIEW);
        }
    }
    // The cast is valid because SetUp stores a CWorldMapManager in the inherited pointer.
    CWorldMapManager* R() { return static_cast<CWorldMapManager*>(m_renderer.get()); }
    // The discovered state has no sectors but still matters: it names the player's map, which the
    // conversions need when they are given a null map. The continent is set first so that the
    // state meets a selected floor.
    void ShowFloor1() {
        R()->SetContinent(&m_continent.continent, 1);
        R()->SetDiscoveredState(WorldMapTestState({}, m_continent.Map()));
    }

    CWorldMapTestContinent m_continent;
};

// The longer side decides. For 2048 the widest scale may be 32768 / 2048 = 16 instead of 20, and
// the other scales shrink by the same 0.8: 1, 3, 12 become 0.8, 2.4, 9.6. The extra half pixel in
// the last check allows for float rounding.
TEST(WorldMapZoomTest, ScalesCompressWhenTheWidestViewWouldSpanTooMuch) {
    const struct {
        WorldMapViewSize view;
        float scales[4];
    } cases[] = {
        {{1024, 512}, {1, 3, 12, 20}},
        {{1638, 100}, {1, 3, 12, 20}},  // 20 x 1638 = 32760 fits
        {{2048, 1024}, {0.8f, 2.4f, 9.6f, 16.0f}},
        {{512, 4096}, {0.4f, 1.2f, 4.8f, 8.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.view.x) + " x " + std::to_string(c.view.y));
        for (uint32_t level = 0; level < 4; ++level) {
            EXPECT_NEAR(WorldMapZoomScale(level, c.view), c.scales[level], 1e-4f) << level;
        }
        // The widest view at level 3 spans at most 32768 continent pixels.
        EXPECT_LE(WorldMapZoomScale(3, c.view) * float(std::max(c.view.x, c.view.y)), 32768.5f);
    }
}

// Between levels the scale is linear: zoom 2.5 lies halfway between 12 and 20, so the radius is 16
// x 512 = 8192. Outside the levels the nearest slope goes on: 3.5 gives 24 x 512 = 12288, and
// -0.25 gives 0.5 x 512 = 256.
TEST(WorldMapZoomTest, RadiusAndZoomOfARadiusAreInverse) {
    const struct {
        float zoom;
        float radius;  // view 1024 wide: 512 x the scale
    } cases[] = {
        {0.0f, 512.0f}, {0.5f, 1024.0f}, {1.0f, 1536.0f}, {2.0f, 6144.0f}, {2.5f, 8192.0f},
        {3.0f, 10240.0f}, {3.5f, 12288.0f}, {-0.25f, 256.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_NEAR(WorldMapZoomRadius(c.zoom, WORLD_MAP_TEST_VIEW), c.radius, 0.01f);
        EXPECT_NEAR(WorldMapZoomOfRadius(c.radius, WORLD_MAP_TEST_VIEW), c.zoom, 1e-5f);
    }
    // The first slope would give 1 - 4 = -3 here. The radius stops at 0 instead, so the inverse
    // does not hold this far out.
    EXPECT_EQ(WorldMapZoomRadius(-2.0f, WORLD_MAP_TEST_VIEW), 0.0f);  // never below 0
    EXPECT_EQ(WorldMapZoomOfRadius(100.0f, {0, 512}), 0.0f);         // no width: no division
}

TEST(WorldMapZoomTest, TheRectangleOfAZoomFollowsTheViewsWiderAxis) {
    // Half extents of 512 and 256 around the centre: 100 - 512 = -412 and 200 - 256 = -56.
    EXPECT_EQ(WorldMapZoomRect(0, {100, 200}, {1024, 512}), (MathRect{-412, -56, 612, 456}));
    EXPECT_EQ(WorldMapZoomRect(0, {0, 0}, {256, 512}), (MathRect{-64, -128, 64, 128}));
    // An empty view still yields a rectangle one unit wide and high, so its size can be divided
    // by.
    EXPECT_EQ(WorldMapZoomRect(0, {7, 7}, {0, 0}), (MathRect{-0.5f, -0.5f, 0.5f, 0.5f}));
}

// The cases include both ends, where a further step must leave the level unchanged.
TEST_F(WorldMapManagerTest, ZoomLevelsStepWithinZeroToThree) {
    const struct {
        int32_t start;
        bool in;
        int32_t expected;
    } cases[] = {{0, true, 0}, {0, false, 1}, {2, true, 1}, {2, false, 3}, {3, false, 3}, {3, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.in ? " in" : " out"));
        // An immediate zoom reaches its target without Advance, so the level can be checked
        // straight away.
        R()->SetZoomLevel(c.start, R()->GetCenter(), true);
        ASSERT_EQ(R()->GetZoomLevel(), c.start);
        if (c.in) {
            R()->ZoomInLevel(R()->GetCenter(), true);
        } else {
            R()->ZoomOutLevel(R()->GetCenter(), true);
        }
        EXPECT_EQ(R()->GetZoomLevel(), c.expected);
        EXPECT_NEAR(R()->GetZoom(), float(c.expected), 1e-4f);
        // The table value applies unscaled because the test view needs no compression.
        EXPECT_NEAR(R()->GetScale(), s_zoomData[c.expected], 1e-4f);
    }
}

TEST_F(WorldMapManagerTest, AZoomWithinAHundredthOfTheTargetIsIgnored) {
    R()->SetZoom(1.0f, {0, 0}, true);
    const Vec2 centre = R()->GetCenter();
    // The far anchor makes the check sharp: had the zoom been accepted, the centre would have
    // moved.
    R()->SetZoom(1.005f, {5000, 5000}, true);
    EXPECT_EQ(R()->GetCenter(), centre);
    R()->SetZoom(1.5f, {5000, 5000}, true);
    // After an accepted immediate zoom the anchor is the new centre, not a point that keeps its
    // place on the screen.
    EXPECT_EQ(R()->GetCenter(), (Vec2{5000, 5000}));
    EXPECT_NEAR(R()->GetZoom(), 1.5f, 1e-4f);
}

// Comparisons with NaN are false, so a "too close to the target" test or a range check does not
// stop it by itself. Once in the bounds it would spread through later smoothing and conversions.
TEST_F(WorldMapManagerTest, AZoomOrCentreThatIsNotANumberLeavesTheView) {
    R()->SetZoom(1.0f, {0, 0}, true);
    const MathRect bounds = R()->GetViewBounds();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    R()->SetZoom(nan, {0, 0}, true);
    R()->SetZoom(2.0f, {nan, 0}, true);
    R()->SetZoom(inf, {0, 0}, false);
    R()->SetCenter({0, nan}, true);
    R()->SetCenter({inf, 0}, false);
    // Exact equality also catches a NaN in the bounds, since NaN differs from itself.
    EXPECT_EQ(R()->GetViewBounds(), bounds);
    EXPECT_NEAR(R()->GetZoom(), 1.0f, 1e-4f);
}

TEST_F(WorldMapManagerTest, AnAnimatedZoomEndsExactlyOnItsTarget) {
    ShowFloor1();
    // Without the immediate flag this moves the target and leaves the current rectangle behind,
    // hence the moving view below.
    R()->SetZoom(1.0f, R()->GetCenter(), false);
    const MathRect target = R()->GetTargetViewBounds();
    EXPECT_TRUE(R()->IsViewMoving());
    // The cap of 200 steps, 10 seconds of map time, turns an animation that never arrives into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 200 && R()->GetViewBounds() != target; ++i) {
        R()->Advance({0, 0}, 0.05f);
    }
    // Equality is exact on purpose. Smoothing alone merely comes close to a target, so the view
    // has to be set onto it at the end, or IsViewMoving would stay true.
    EXPECT_EQ(R()->GetViewBounds(), target);
    EXPECT_FALSE(R()->IsViewMoving());
}

TEST_F(WorldMapManagerTest, ConversionsWithoutAFloorOrMapAnswerNoPoint) {
    // No floor: nothing to read the floor height or a map from.
    Vec2 out{-1, -1};
    // Both outputs start at -1 so that the checks below can tell a failed conversion from one that
    // wrote a point.
    Vec3 out3{-1, -1, -1};
    EXPECT_FALSE(R()->MapToContinent(&out, {1, 2}, nullptr));
    EXPECT_FALSE(R()->MapToContinent(&out, {1, 2}, m_continent.Map()));
    EXPECT_FALSE(R()->ContinentToMap(&out, {1, 2}, m_continent.Map()));
    EXPECT_FALSE(R()->MapToContinentRect(&out, {1, 2}, {0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_FALSE(R()->FlipY(&out, {1, 2}));
    EXPECT_FALSE(R()->FlipY(&out3, {1, 2, 3}));
    EXPECT_EQ(out, (Vec2{-1, -1}));
    EXPECT_EQ(out3, (Vec3{-1, -1, -1}));
    R()->Advance({100, 100}, 0.1f);  // no player view point, no crash

    // A floor but no player's map: only an explicit map converts.
    R()->SetContinent(&m_continent.continent, 1);
    // ShowFloor1 is not used in this test, because it would also supply the player's map and make
    // the null map convert.
    EXPECT_FALSE(R()->MapToContinent(&out, {1, 2}, nullptr));
    EXPECT_FALSE(R()->ContinentToMap(&out, {1, 2}, nullptr));
    EXPECT_TRUE(R()->MapToContinent(&out, {1, 2}, m_continent.Map()));
    // An empty map rectangle has no point either.
    EXPECT_FALSE(R()->MapToContinentRect(&out, {1, 2}, {5, 5, 5, 9}, {0, 0, 10, 10}));
}

TEST_F(WorldMapManagerTest, MapContinentViewAndScreenConvertBothWays) {
    ShowFloor1();
    // The floor is 4096 x 2048 and the mask 1024 x 1024. Continent y grows upward while mask rows
    // count from the top, so map {0, 0} at continent {1024, 512} gets column 1024 / 4 = 256 and
    // row (2048 - 512) / 2 = 768.
    const struct {
        Vec2 map;
        Vec2 continent;
        PolygonRasterPoint mask;
    } cases[] = {
        {{0, 0}, {1024, 512}, {256, 768}},
        {{1000, 500}, {3072, 1536}, {768, 256}},
        {{500, 250}, {2048, 1024}, {512, 512}},
    };
    for (const auto& c : cases) {
        Vec2 continent;
        // The null map resolves to the player's map from ShowFloor1.
        ASSERT_TRUE(R()->MapToContinent(&continent, c.map, nullptr));
        EXPECT_EQ(continent, c.continent);
        Vec2 map;
        ASSERT_TRUE(R()->ContinentToMap(&map, continent, nullptr));
        EXPECT_NEAR(map.x, c.map.x, 1e-3f);
        EXPECT_NEAR(map.y, c.map.y, 1e-3f);
        PolygonRasterPoint mask;
        ASSERT_TRUE(R()->MapToMaskPixel(&mask, c.map, nullptr));
        EXPECT_EQ(mask.x, c.mask.x);
        EXPECT_EQ(mask.y, c.mask.y);
    }
    // Zoom 0 on the floor's centre: one continent pixel a view pixel.
    EXPECT_EQ(R()->GetViewBounds(), (MathRect{1536, 768, 2560, 1280}));
    // View coordinates are fractions of the view rectangle and their y runs the same way as
    // continent y: {1, 0} is the right edge at the lowest y, 768. Screen coordinates are pixels
    // from the top left, so the highest y, 1280, becomes 0.
    EXPECT_EQ(R()->ContinentToView({2048, 1024}), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(R()->ContinentToScreen({1536, 1280}), (Vec2{0, 0}));
    EXPECT_EQ(R()->ViewToContinent({1, 0}), (Vec2{2560, 768}));
    // The At variants take their own centre and zoom, so the round trip does not depend on where
    // the view currently stands.
    const Vec2 at = R()->ViewToContinentAt({0.25f, 0.75f}, {100, 100}, 1.0f);
    const Vec2 back = R()->ContinentToViewAt(at, {100, 100}, 1.0f);
    EXPECT_NEAR(back.x, 0.25f, 1e-5f);
    EXPECT_NEAR(back.y, 0.75f, 1e-5f);
}

TEST_F(WorldMapManagerTest, CloudAlphaFollowsTheZoomWithinAByte) {
    const struct {
        float zoom;
        int32_t floor;
        uint8_t alpha;
    } cases[] = {
        {0, 1, 19}, {1, 1, 98}, {3, 1, 255},
        // Past the levels the value stays in the byte (unclamped it wrapped
        // to 77 and went negative).
        {4, 1, 255}, {-1, 1, 0},
        // Floor 2 never drops below 128.
        {0, 2, 128}, {1, 2, 128}, {3, 2, 255},
    };
    // The function is static, so the table is checked before a floor is shown.
    for (const auto& c : cases) {
        EXPECT_EQ(CWorldMapManager::CloudAlphaOf(c.zoom, c.floor), c.alpha) << c.zoom << " on " << c.floor;
    }
    ShowFloor1();
    // A step of zero time updates the cloud alpha without moving the view, which stays at zoom 0
    // and so gives 19.
    R()->Advance({0, 0}, 0.0f);
    EXPECT_EQ(R()->GetClouds().GetAlpha(), 19);
    R()->SetCloudsFollowZoom(false);
    // SetCloudsFollowZoom just changes a flag bit, and the alpha follows at the next Advance.
    R()->Advance({0, 0}, 0.0f);
    EXPECT_EQ(R()->GetClouds().GetAlpha(), 0);
}

TEST_F(WorldMapManagerTest, AnotherFloorFadesTheCoverInSwitchesAndFadesItOut) {
    ShowFloor1();
    R()->RequestFloor(1);  // the floor shown: nothing happens
    EXPECT_EQ(R()->GetFloorState(), WORLD_MAP_FLOOR_IDLE);
    R()->RequestFloor(2);
    // The ids change with the request, while floor 1 is still the one shown.
    EXPECT_EQ(R()->GetRequestedFloorId(), 2);
    EXPECT_EQ(R()->GetPreviousFloorId(), 1);
    float lowest = 1.0f;
    bool switchedWhileHidden = false;
    for (int i = 0; i < 400 && R()->GetFloorState() != WORLD_MAP_FLOOR_IDLE; ++i) {
        // Floor and fade are read before the step, because the switch happens inside Advance and
        // the fade may have moved on by the time it returns.
        const int32_t before = R()->GetFloorId();
        const float fade = R()->GetFloorFade();
        R()->Advance({0, 0}, 0.01f);
        lowest = std::min(lowest, R()->GetFloorFade());
        if (before == 1 && R()->GetFloorId() == 2) {
            // The limit is looser than the 0.001 below: this value is from before the step, and
            // the fade can still drop within the step that switches.
            switchedWhileHidden = fade < 0.002f;
        }
    }
    EXPECT_TRUE(switchedWhileHidden);
    EXPECT_LT(lowest, 0.001f);
    EXPECT_EQ(R()->GetFloorId(), 2);
    EXPECT_GT(R()->GetFloorFade(), 0.999f);
}

// A sector of 512 x 512 continent pixels covers 512 / 4 = 128 by 512 / 2 = 256 mask pixels, which
// is 32768. The steps build on each other, since every state is compared with the one before it.
// In the third step sector 40 is drawn, yet the changed rectangle is that of sector 3, whose bit
// went away.
TEST_F(WorldMapManagerTest, DiscoveringASectorDrawsOnlyItForgettingOneRedrawsAll) {
    ShowFloor1();
    const struct {
        std::vector<uint32_t> ids;
        uint32_t drawn;
        uint32_t pixels;
        MathRect changed;  // continent pixels of the sectors whose bit changed
    } steps[] = {
        {{3}, 1, 32768, {1024, 512, 1536, 1024}},
        {{3, 40}, 1, 65536, {2048, 1024, 2560, 1536}},
        {{40}, 1, 32768, {1024, 512, 1536, 1024}},  // cleared, then 40 drawn again
        {{}, 0, 0, {2048, 1024, 2560, 1536}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ids.size());
        R()->SetDiscoveredState(WorldMapTestState(step.ids, m_continent.Map()));
        // An assertion rather than an expectation, because the image is dereferenced below.
        ASSERT_NE(R()->GetMaskImage(), nullptr);
        EXPECT_EQ(R()->GetMaskSectorsDrawn(), step.drawn);
        EXPECT_EQ(CountSet(*R()->GetMaskImage()), step.pixels);
        EXPECT_EQ(R()->GetMaskChangedRect(), step.changed);
    }
}

TEST_F(WorldMapManagerTest, DiscoveredSectorsAreFoundByTheirMaskBoxes) {
    ShowFloor1();
    // This is continent box {1024, 512, 1536, 1024} in mask pixels: x is divided by 4, and y is
    // turned over, (2048 - 1024) / 2 = 512 to (2048 - 512) / 2 = 768.
    EXPECT_EQ(m_continent.Map()->sectors[0].maskBounds, (WorldMapMaskRect{256, 512, 384, 768}));
    R()->SetDiscoveredState(WorldMapTestState({3}, m_continent.Map()));
    const struct {
        WorldMapMaskRect rect;
        bool found;
    } cases[] = {
        {{0, 0, 1024, 1024}, true},
        {{300, 600, 301, 601}, true},
        {{384, 512, 400, 768}, false},  // touching the right edge is no overlap
        {{512, 256, 640, 512}, false},  // sector 40's box, undiscovered
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R()->IsAnyDiscoveredSectorIn(c.rect), c.found) << c.rect.left << ", " << c.rect.top;
    }
}

}  // namespace

namespace {

using namespace ::WorldMap;

// An object on floor 1 at a point, with a quad model of its own.
class CWorldMapTestItem final : public IWorldMapItem {
public:
    // The coordinate mode is a parameter so that one class can stand for items placed in continent
    // and in map coordinates.
    explicit CWorldMapTestItem(uint32_t mode) : m_mode(mode) {
        const float rect[4] = {-1, -1, 1, 1};
        CIGrMaterial* material = GrMaterialCreateFromTexture(nullptr, 0, 0, 1);
        m_model = GrBuildQuadModel(rect, 0, 0, material);
        // Gives up the item's own material reference once the model is built, which leaves the
        // model as the one thing for the destructor to release.
        GrMaterialRelease(material);
    }
    ~CWorldMapTestItem() override { GrModelRelease(m_model); }
    uint32_t GetCoordinateMode() const override { return m_mode; }
    CIGrModel* GetModel() override { return m_model; }
    Vec2 GetPosition() const override { return {100, 200}; }
    float GetScale() const override { return 2.0f; }
    float GetRotation() const override { return 0.0f; }
    // Matches the floor that ShowFloor1 selects.
    bool IsOnFloor(int32_t floorId) const override { return floorId == 1; }

private:
    uint32_t m_mode;
    CIGrModel* m_model = nullptr;
};

TEST_F(WorldMapManagerTest, ObjectsAreAddedOnceAndRemovingAnUnknownOneAsserts) {
    ShowFloor1();
    // The items live on the stack and the renderer outlives them, so the registered two have to be
    // taken out again before the test ends.
    CWorldMapTestItem continent(WORLD_MAP_COORDS_CONTINENT);
    CWorldMapTestItem map(WORLD_MAP_COORDS_MAP);
    CWorldMapTestItem stranger(WORLD_MAP_COORDS_MAP);
    R()->AddObject(&continent, 1);
    R()->AddObject(&map, 2);
    {
        // The inner block limits the catcher to the three calls that are meant to assert.
        CAssertCatcher asserts;
        R()->AddObject(&continent, 3);  // already added
        R()->AddObject(nullptr, 0);
        R()->RemoveObject(&stranger);
        EXPECT_EQ(asserts.Count(), 3u);
        EXPECT_TRUE(asserts.Saw("Unable to delete object"));
    }
    // Being added shows as the model joining a scene. Both items must share the same one, and the
    // rejected stranger has none.
    EXPECT_EQ(continent.GetModel()->m_scene, map.GetModel()->m_scene);
    EXPECT_NE(continent.GetModel()->m_scene, nullptr);
    EXPECT_EQ(stranger.GetModel()->m_scene, nullptr);
    R()->Render();  // places them (no drawing on the recording device's target)
    R()->RemoveObject(&continent);
    EXPECT_EQ(continent.GetModel()->m_scene, nullptr);
    R()->ClearObjects();
    EXPECT_EQ(map.GetModel()->m_scene, nullptr);
    WorldMapTestReleaseDeviceObjects();
}

TEST_F(WorldMapManagerTest, AnInteriorShowsOnceDimsTheMapAndHides) {
    // Level 0 with its images, which smooth their dim while they draw.
    std::vector<uint8_t> tiling;
    ASSERT_TRUE(PagedImagePackWritePage(256, 256, 0xFF808080, true, &tiling));
    Store(s_assetData[WORLD_MAP_ASSET_TILING_0], tiling);
    Store(s_assetData[WORLD_MAP_ASSET_TILING_1], tiling);
    const std::u16string& a = StoreTable(512, 2, {Solid(0, 0, 0, 0xFF102030), Solid(1, 0, 0, 0xFF102030)});
    const std::u16string& b = StoreTable(512, 1, {Solid(0, 0, 0, 0xFF405060)});
    // The record keeps bare pointers into a and b, so both strings must stay alive while the floor
    // is in use. It is filled in before ShowFloor1 so that the floor already has its images when
    // it is selected.
    m_continent.Floor(0)->layerImages[0] = {a.c_str(), 4096, 2048, b.c_str(), 2048, 1024};
    ShowFloor1();
    EXPECT_FALSE(R()->ShowInterior(99, WORLD_MAP_INTERIOR_FLAG_DIM));  // no such key
    EXPECT_FALSE(R()->HideInterior());
    EXPECT_TRUE(R()->ShowInterior(0x1122334455667788ull, WORLD_MAP_INTERIOR_FLAG_DIM));
    EXPECT_FALSE(R()->ShowInterior(0x1122334455667788ull, WORLD_MAP_INTERIOR_FLAG_DIM));  // already shown
    // Three seconds in small steps let the smoothed dim factor settle. It approaches its target
    // gradually, hence the tolerance of 0.01.
    for (int i = 0; i < 60; ++i) {
        R()->Advance({0, 0}, 0.05f);
    }
    EXPECT_NEAR(R()->GetLevel(0)->GetDimFactor(), 0.5f, 0.01f);  // fully dimmed at zoom 0
    EXPECT_TRUE(R()->HideInterior());
    EXPECT_FALSE(R()->HideInterior());
    for (int i = 0; i < 60; ++i) {
        R()->Advance({0, 0}, 0.05f);
    }
    EXPECT_NEAR(R()->GetLevel(0)->GetDimFactor(), 1.0f, 0.01f);
}

}  // namespace
