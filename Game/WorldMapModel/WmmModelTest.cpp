// The world-map object base: floor sets, the opacity rule over zoom
// levels, kind factors and floor changes, the default scale, and the
// per-renderer records.

#include "Game/WorldMapModel/WmmModel.h"

#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace WorldMapModel {
namespace {

// A minimal path kind: its age stays 0 and its per-renderer opacity factor is a plain field, so
// each test decides what enters ComputeOpacity.
class CWmmModelTestObject final : public TWmmTestObject<IWorldMapPath> {
public:
    explicit CWmmModelTestObject(uint32_t flags = 0) : TWmmTestObject(WORLD_MAP_MODEL_TYPE_PATH, flags) {}
    IWorldMapPath* AsPath() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    uint32_t GetAge() const override { return 0; }
    void AgeStep() override {}
    float GetRendererOpacityFactor(IWorldMapRenderer*) const override { return rendererFactor; }

    float rendererFactor = 1.0f;
};

// Copies the set into a vector, so that a failed comparison prints whole lists.
std::vector<int32_t> Floors(const CWorldMapModel& object) {
    return {object.GetFloors().begin(), object.GetFloors().end()};
}

TEST(WmmModelTest, TheFloorSetIsSortedWithoutDuplicatesAndEmptyMeansEveryFloor) {
    CWmmModelTestObject object;
    // Nothing was added yet, so even a negative floor must answer true.
    EXPECT_TRUE(object.IsOnFloor(-4));
    // Out of order and with 3 twice: the list expected below shows both the sorting and the
    // dropped duplicate.
    for (int32_t floor : {3, -1, 3, 1})
        object.AddFloor(floor);
    EXPECT_EQ(Floors(object), (std::vector<int32_t>{-1, 1, 3}));
    const struct {
        int32_t floor;
        bool on;
    } cases[] = {{-1, true}, {0, false}, {1, true}, {2, false}, {3, true}, {4, false}};
    // 0 and 2 lie between members and 4 past the last, so the set must not be taken for a range
    // from -1 to 3.
    for (const auto& c : cases)
        EXPECT_EQ(object.IsOnFloor(c.floor), c.on) << c.floor;
    object.RemoveFloor(1);
    // 7 was never added; removing it must leave the other floors alone.
    object.RemoveFloor(7);
    EXPECT_EQ(Floors(object), (std::vector<int32_t>{-1, 3}));

    // The flag outranks the set: with floor 3 added, the object still counts as being on floor 2.
    CWmmModelTestObject everywhere(WORLD_MAP_MODEL_FLAG_ALL_FLOORS);
    everywhere.AddFloor(3);
    EXPECT_TRUE(everywhere.IsOnFloor(2));
    EXPECT_FALSE(everywhere.IsPinnedToEdge());
    EXPECT_TRUE(CWmmModelTestObject(WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE).IsPinnedToEdge());
}

TEST(WmmModelTest, OpacityBlendsTheZoomLevelsOpacities) {
    // opacity[i] belongs to zoom level i, with a linear blend between neighbours and the end
    // values kept outside 0..3. Zoom 0.25 between 0.2 and 1 gives 0.2 + 0.25 * 0.8 = 0.4.
    const struct {
        float opacity[4];
        float zoom;
        float expected;
    } cases[] = {
        {{1, 1, 0, 0}, 2.5f, 0.0f},         // between levels 2 and 3
        {{1, 1, 0, 0}, 1.5f, 0.5f},         // halfway from 1 to 0
        {{0.2f, 1, 1, 0.6f}, 7.0f, 0.6f},   // beyond level 3
        {{0.2f, 1, 1, 0.6f}, 3.0f, 0.6f},   // level 3
        {{0.2f, 1, 1, 0.6f}, -2.0f, 0.2f},  // zoomed out beyond level 0
        {{0.2f, 1, 1, 0.6f}, 0.25f, 0.4f},
    };
    for (const auto& c : cases) {
        CWmmTestRenderer renderer;
        renderer.zoom = c.zoom;
        // It has no floors, which means every floor, so no floor rule disturbs the zoom result.
        CWmmModelTestObject object;
        object.SetZoomOpacity(c.opacity[0], c.opacity[1], c.opacity[2], c.opacity[3]);
        EXPECT_NEAR(object.ComputeOpacity(&renderer), c.expected, 1e-6f) << c.zoom;
    }
}

// The kind's factors multiply, the result is limited to 0..1, and only
// then does a floor change fade an object that is not on both floors.
TEST(WmmModelTest, KindFactorsAndFloorChangesScaleTheOpacity) {
    // The second case fixes the order: 3.0 is limited to 1 and then faded by 0.5 to 0.5, whereas
    // fading first would give 1.5, limited to 1. In the fourth the object is on the shown floor 1
    // but not on 2, so its opacity is the progress itself, 0.25.
    const struct {
        const char* name;
        std::vector<int32_t> floors;
        float factor, rendererFactor;
        int32_t shown, from, to;
        float progress;
        float expected;
    } cases[] = {
        {"factors", {}, 0.5f, 0.5f, 0, 0, 0, 1.0f, 0.25f},
        {"limited, then faded", {1}, 3.0f, 1.0f, 1, 1, 2, 0.5f, 0.5f},
        {"not on the shown floor", {1}, 1.0f, 1.0f, 2, 2, 2, 1.0f, 0.0f},
        {"on one floor of a change", {1}, 1.0f, 1.0f, 1, 1, 2, 0.25f, 0.25f},
        {"on both floors of a change", {1, 2}, 1.0f, 1.0f, 1, 1, 2, 0.25f, 1.0f},
        {"on every floor", {}, 1.0f, 1.0f, 1, 1, 2, 0.25f, 1.0f},
    };
    for (const auto& c : cases) {
        CWmmTestRenderer renderer;
        // The shown floor is set apart from the two ends of the change. Where both ends are equal,
        // as in the third case, no change is under way and the shown floor alone decides.
        renderer.floor = c.shown;
        renderer.previousFloor = c.from;
        renderer.requestedFloor = c.to;
        renderer.fade = c.progress;
        CWmmModelTestObject object;
        // An empty list adds nothing and leaves the object on every floor.
        for (int32_t floor : c.floors)
            object.AddFloor(floor);
        object.opacityFactor = c.factor;
        object.rendererFactor = c.rendererFactor;
        EXPECT_FLOAT_EQ(object.ComputeOpacity(&renderer), c.expected) << c.name;
    }
}

// A record keeps the opacity of its renderer current as the floors change;
// adding a floor already there still refreshes it.
TEST(WmmModelTest, RecordsFollowFloorAndZoomOpacityChanges) {
    CWmmTestRenderer renderer;
    // All three floors are 2, so no change is running and an object on floor 1 starts with opacity
    // 0.
    renderer.floor = renderer.previousFloor = renderer.requestedFloor = 2;
    CWmmModelTestObject object;
    object.AddFloor(1);
    object.AddRenderer(&renderer, 5, 0.0f);
    EXPECT_EQ(object.GetOpacity(&renderer), 0.0f);
    EXPECT_EQ(object.GetLayer(&renderer), 5);
    // The record must go from 0 to 1 through AddFloor alone; the test makes no UpdateOpacity call.
    object.AddFloor(2);
    EXPECT_EQ(object.GetOpacity(&renderer), 1.0f);
    // Writing the field notifies nobody. The AddFloor after it changes no floor, so the new 0.5
    // shows that the refresh happens even then.
    object.opacityFactor = 0.5f;
    object.AddFloor(2);
    EXPECT_EQ(object.GetOpacity(&renderer), 0.5f);
    // With all four levels at 0 the opacity is 0 at whatever zoom the renderer has.
    object.SetZoomOpacity(0, 0, 0, 0);
    EXPECT_EQ(object.GetOpacity(&renderer), 0.0f);
    object.SetLayer(&renderer, 9);
    EXPECT_EQ(object.GetLayer(&renderer), 9);
    object.RemoveRenderer(&renderer);
}

TEST(WmmModelTest, ARendererRegistersOnceAndUnknownRenderersAreReported) {
    CWmmTestRenderer first, second;
    CWmmModelTestObject object;
    object.AddRenderer(&first, 1, 0.0f);
    {
        // Each catcher lives for one block, so a message seen there comes from that block's calls.
        // Saw looks for the text of the failed condition, so rewording an assertion in the model
        // means changing it here too.
        CAssertCatcher asserts;
        object.AddRenderer(&first, 2, 0.0f);
        EXPECT_TRUE(asserts.Saw("iter->renderer != renderer"));
        EXPECT_EQ(object.GetLayer(&first), 1) << "the object stays as it was";
    }
    {
        CAssertCatcher asserts;
        // This renderer was never added: the removal must report and return, and the lookup after
        // it must report with its own text and answer null.
        object.RemoveRenderer(&second);
        EXPECT_TRUE(asserts.Saw("iter != term"));
        EXPECT_EQ(object.GetGraphicsModel(&second), nullptr);
        EXPECT_TRUE(asserts.Saw("Unable to find ModelData"));
    }
    // A kind without a model of its own is not shown.
    object.Show(&first);
    EXPECT_TRUE(first.items.empty());
    object.RemoveRenderer(&first);
    CAssertCatcher asserts;
    // The removal above made this renderer unknown again, so the update finds no record and must
    // report that.
    object.UpdateOpacity(&first);
    EXPECT_TRUE(asserts.Saw("Unable to find ModelData"));
}

TEST(WmmModelTest, TheDefaultScaleIsTheRenderersOnlyBeyondLevel0) {
    // The renderer's scale counts for zooms below 0. Zoom 0 itself already gives 1, and at zoom 2
    // the 12 is ignored.
    const struct {
        float zoom, scale, expected;
    } cases[] = {{-0.5f, 0.6f, 0.6f}, {0.0f, 0.6f, 1.0f}, {2.0f, 12.0f, 1.0f}};
    for (const auto& c : cases) {
        CWmmTestRenderer renderer;
        renderer.zoom = c.zoom;
        renderer.scale = c.scale;
        CWmmModelTestObject object;
        EXPECT_FLOAT_EQ(object.GetScale(&renderer), c.expected) << c.zoom;
    }
}

}  // namespace
}  // namespace WorldMapModel
