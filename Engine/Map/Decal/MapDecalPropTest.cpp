// The decal module over real props: box models written by the model pack
// tool, loaded by the prop module as the view comes near. A decal attaches
// only when every prop it lies on has a ready model, and it is placed again
// once the prop module reports the last of them loaded.

#include "Engine/Map/Decal/MapDecalTestUtil.h"

#include "Engine/Map/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class MapDecalPropTest : public CMapDecalTest {
protected:
    // Box props 1 at the origin and 2 at x = 5,000: from the origin only the
    // first is within the load distance, from x = 2,500 both are.
    void PlaceTwoBoxes() {
        PrTestChunk chunk;
        chunk.props = {Box(1, 0.0f, 0.0f), Box(2, 5000.0f, 0.0f)};
        PlaceProps(chunk);
    }
    // The two boxes, loaded from the origin, and the module with one decal
    // (no ground) over the origin on both boxes; decals on.
    void LoadDecalOnBothBoxes() {
        PlaceTwoBoxes();
        AdvanceProps({0, 0, 0});
        ASSERT_TRUE(MapPrefSet(MAP_PREF_DECALS, 1));
        ASSERT_NE(LoadDecals("decal 0x8000000000000001 0x8 0 0 0 40 40 40\n"
                             "decalset props 1 2\n"),
                  nullptr);
    }
    // Frames enough for the grid's staggered rebuilds.
    void AdvanceDecals() {
        for (int frame = 0; frame < 40; ++frame)
            m_decals->Update(1.0f / 30.0f, {0, 0, 0}, 6144.0f);
    }
    // The world's last answer to the decal's placement.
    uint32_t DecalAnswer() {
        CDecal* decal = FindDecal(0x8000000000000001ull);
        EXPECT_NE(decal, nullptr);
        return decal ? decal->GetWorldAnswer() : 2;
    }
    // Placement of a decal on the props, without the ground.
    uint32_t Place(std::vector<uint64_t> props, std::vector<Vec3>* triangles) {
        return World()->GatherTriangles({0, 0, 0}, 10.0f, Transform{}, props.data(), uint32_t(props.size()),
                                        MAP_DECAL_FLAG_NO_TERRAIN, triangles);
    }
};

TEST_F(MapDecalPropTest, ADecalOnTwoPropsOfWhichOneIsNotLoadedAttachesToNeither) {
    PlaceTwoBoxes();
    AdvanceProps({0, 0, 0});
    ASSERT_EQ(Loaded(), (std::set<uint64_t>{1}));
    ASSERT_NE(LoadDecals(""), nullptr);
    ASSERT_TRUE(MapPrefSet(MAP_PREF_DECALS, 1));
    const struct {
        std::vector<uint64_t> props;
        uint32_t answer;
        size_t positions;
        uint32_t rebuild;  // missing props count as ready here
    } cases[] = {
        {{1}, 1, 36, 1},       // the box's twelve triangles
        {{1, 2}, 0, 0, 0},     // 2 has no model yet
        {{2}, 0, 0, 0},
        {{1, 99}, 0, 0, 1},    // 99 is no prop
        {{99}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::vector<Vec3> triangles;
        EXPECT_EQ(Place(c.props, &triangles), c.answer) << c.props.size() << " " << c.props.back();
        EXPECT_EQ(triangles.size(), c.positions) << c.props.back();
        EXPECT_EQ(World()->ShouldRebuild(c.props.data(), uint32_t(c.props.size())), c.rebuild) << c.props.back();
    }
    std::vector<Vec3> box;
    ASSERT_EQ(Place({1}, &box), 1u);
    for (const Vec3& p : box)
        EXPECT_TRUE(std::fabs(p.x) <= 50.0f && std::fabs(p.y) <= 50.0f && std::fabs(p.z) <= 50.0f);
    // From x = 2,500 both boxes load: the decal attaches to both.
    AdvanceProps({2500, 0, 0});
    ASSERT_EQ(Loaded(), (std::set<uint64_t>{1, 2}));
    std::vector<Vec3> both;
    EXPECT_EQ(Place({1, 2}, &both), 1u);
    ASSERT_EQ(both.size(), 72u);
    EXPECT_EQ(std::count_if(both.begin(), both.end(), [](const Vec3& p) { return p.x > 4000.0f; }), 36);
}

// Through the engine decal manager: the decal refused while prop 2 has no
// model is placed again after the prop module's refresh for prop 2.
TEST_F(MapDecalPropTest, ARefusedDecalIsPlacedAgainWhenItsLastPropHasLoaded) {
    LoadDecalOnBothBoxes();
    AdvanceDecals();
    EXPECT_EQ(DecalAnswer(), 0u);
    AdvanceProps({2500, 0, 0});
    ASSERT_EQ(Loaded(), (std::set<uint64_t>{1, 2}));
    AdvanceDecals();
    EXPECT_EQ(DecalAnswer(), 0u);  // the module is not in the map: nobody has asked again
    // The refresh of prop 2's box far from the decal changes nothing; over
    // the decal it places it.
    m_decals->RefreshPropDecals({5000, 0, 0}, {100, 100, 100}, 2);
    AdvanceDecals();
    EXPECT_EQ(DecalAnswer(), 0u);
    m_decals->RefreshPropDecals({0, 0, 0}, {100, 100, 100}, 2);
    AdvanceDecals();
    EXPECT_EQ(DecalAnswer(), 1u);
}

// With the module in the map as module 5, the prop module's report that
// prop 2's model has loaded places the decal by itself.
TEST_F(MapDecalPropTest, ThePropModulesReportOfALoadedModelPlacesTheDecal) {
    LoadDecalOnBothBoxes();
    RegisterDecals();
    AdvanceDecals();
    EXPECT_EQ(DecalAnswer(), 0u);
    AdvanceProps({2500, 0, 0});
    ASSERT_EQ(Loaded(), (std::set<uint64_t>{1, 2}));
    AdvanceDecals();
    EXPECT_EQ(DecalAnswer(), 1u);
}

}  // namespace
