// World-map markers over markers of the test's own: zoom opacities and
// floors by the definition's bits, height arrows and counter-rotation, the
// scale, the highlight's notices and the notice of the marker's end, and
// the marker client's floor and flag changes.

#include "Game/WorldMapModel/WmmMarker.h"

#include "Game/Marker/Cli/MkrCliMarker.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WorldMapModel;

// Apart from the flags, each answer is a fixed empty, zero or null value, so the flag bits are the
// one definition input that a case varies. The member is public because the tests write it
// directly, before they build the marker that reads it.
class CWmmTestMarkerDef final : public MarkerClient::IMarkerDef {
public:
    explicit CWmmTestMarkerDef(uint32_t flags) : flags(flags) {}
    uint32_t GetFlags() const override { return flags; }
    const char16_t* GetNameText() const override { return u""; }
    const char16_t* GetFileBang() const override { return u""; }
    uint32_t GetNamePlateRef() const override { return 0; }
    bool GetLinkedValue(uint32_t*) const override { return false; }
    float GetRange() const override { return 0; }
    const char16_t* GetIconFile() const override { return u""; }
    const Content::IContentDef* GetContentDef() const override { return nullptr; }
    uint32_t flags;
};

// Writes down the notices of one world-map marker; leaves at its end.
class CWmmTestMarkerListener final : public IWorldMapMarkerNotify {
public:
    void OnHighlightChanged(IWorldMapMarker* marker) override { log.push_back(marker->IsHighlighted() ? "on" : "off"); }
    // The listener unregisters from inside the notice, so the sender has to tolerate a removal
    // while it is still telling its listeners.
    void OnMarkerDestroyed(IWorldMapMarker* marker) override {
        log.push_back("destroyed");
        marker->RemoveNotify(this);
    }
    std::vector<std::string> log;
};

class WmmMarkerTest : public CTestPropContext {
protected:
    // The tests rely on these values: floor 2 is what the renderer must show for a nonzero
    // opacity, and 90 degrees is the base of the expected rotations. The marker refers to m_def,
    // so a case sets the flags first, and the returned marker must outlive the CWorldMapMarker
    // that is given its address.
    MarkerClient::CMarker MakeMarker(uint32_t markerType = MarkerCommon::MARKER_TYPE_CLIENT, uint32_t flags = 0) {
        MarkerClient::MarkerInit init;
        init.markerDef = &m_def;
        init.markerType = markerType;
        init.floor = 2;
        init.flags = flags;
        init.rotation = 90;
        init.position = {10, 20, 30};
        return MarkerClient::CMarker(init);
    }

    // No material cache runs: the arrows have no model (reported).
    CAssertCatcher m_noMaterials;
    // Edge-free is the starting state, because a definition without that bit pins the marker to
    // the edge by itself.
    CWmmTestMarkerDef m_def{WMM_MARKER_DEF_EDGE_FREE};
    CWmmTestRenderer m_renderer;
};

// A hidden level has opacity 0 and its neighbours keep 1, with a linear blend between whole
// levels. Hiding level 0 at zoom 0.5 gives 0 + (1 - 0) * 0.5 = 0.5, and at zoom 1 the marker is
// fully there.
TEST_F(WmmMarkerTest, DefinitionBitsHideZoomLevelsAndAMarkerFadesInBetween) {
    const struct {
        uint32_t defFlags;
        float zoom;
        float opacity;
    } cases[] = {
        {WMM_MARKER_DEF_HIDDEN_ZOOM_0, 0, 0},   {WMM_MARKER_DEF_HIDDEN_ZOOM_0, 0.5f, 0.5f},
        {WMM_MARKER_DEF_HIDDEN_ZOOM_0, 1, 1},   {WMM_MARKER_DEF_HIDDEN_ZOOM_1, 1, 0},
        {WMM_MARKER_DEF_HIDDEN_ZOOM_2, 2, 0},   {WMM_MARKER_DEF_HIDDEN_ZOOM_3, 3, 0},
        {WMM_MARKER_DEF_HIDDEN_ZOOM_3, 2, 1},   {0, 3, 1},
    };
    // This matches the marker's floor. On another floor the opacity would be 0 at any zoom, and
    // the rows expecting 0 would pass for the wrong reason.
    m_renderer.floor = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.defFlags) + ", zoom " + std::to_string(c.zoom));
        m_def.flags = c.defFlags;
        m_renderer.zoom = c.zoom;
        MarkerClient::CMarker marker = MakeMarker();
        CWorldMapMarker object(&marker);
        object.AddRenderer(&m_renderer, 5, 0);
        EXPECT_FLOAT_EQ(object.GetOpacity(&m_renderer), c.opacity);
        // The record has to go before the object does, since the arrow records report at their end
        // if a renderer is still listed.
        object.RemoveRenderer(&m_renderer);
    }
}

TEST_F(WmmMarkerTest, AnOwnSizeMeansNoArrowNoCounterRotationAndScaleOne) {
    const struct {
        uint32_t defFlags;
        bool arrow;
        float rotation;  // for a map rotated by 0.5
        float scale;     // at zoom -1, renderer scale 3
    } cases[] = {
        {WMM_MARKER_DEF_EDGE_FREE, true, -0.5f + 90 * WMM_DEGREES_TO_RADIANS, 3},
        {WMM_MARKER_DEF_NO_ARROW, false, -0.5f + 90 * WMM_DEGREES_TO_RADIANS, 3},
        {WMM_MARKER_DEF_OWN_SIZE, false, 90 * WMM_DEGREES_TO_RADIANS, 1},
    };
    // The zoom is below 0 so that the base rule hands out the renderer's scale of 3; from zoom 0
    // upwards it would answer 1 and the own-size row would not stand out.
    m_renderer.zoom = -1;
    m_renderer.scale = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.defFlags));
        m_def.flags = c.defFlags;
        MarkerClient::CMarker marker = MakeMarker();
        CWorldMapMarker object(&marker);
        object.AddRenderer(&m_renderer, 5, 0.5f);
        const WmmArrowRecord* record = object.FindRecord(&m_renderer);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->arrow != nullptr, c.arrow);
        EXPECT_FLOAT_EQ(object.GetRotation(&m_renderer), c.rotation);
        // Turning the map turns only markers without an own size.
        object.SetRotation(&m_renderer, 1.0f);
        // An expected scale of 1 marks the own-size row, which ignores the map. For the others the
        // map goes from 0.5 to 1.0, so the result drops by a further 0.5, from about 1.071 to
        // 0.571.
        EXPECT_FLOAT_EQ(object.GetRotation(&m_renderer), c.rotation + (c.scale == 1 ? 0 : -0.5f));
        EXPECT_FLOAT_EQ(object.GetScale(&m_renderer), c.scale);
        object.RemoveRenderer(&m_renderer);
    }
}

TEST_F(WmmMarkerTest, KindsOfTheCompassScaleWithTheRenderer) {
    const struct {
        uint32_t markerType;
        uint32_t defFlags;
        bool scales;
    } cases[] = {
        {MarkerCommon::MARKER_TYPE_0, 0, true},     {MarkerCommon::MARKER_TYPE_QUEST, 0, true},
        {MarkerCommon::MARKER_TYPE_11, 0, true},    {MarkerCommon::MARKER_TYPE_16, 0, true},
        {MarkerCommon::MARKER_TYPE_EVENT, 0, false}, {MarkerCommon::MARKER_TYPE_EVENT, WMM_MARKER_DEF_SCALES, true},
    };
    // At zoom 2 the base rule would give scale 1, so a result of 4 can only come from the kind's
    // own scaling. The size follows it: 32 pixels become 128.
    m_renderer.zoom = 2;
    m_renderer.scale = 4;
    for (const auto& c : cases) {
        m_def.flags = c.defFlags;
        MarkerClient::CMarker marker = MakeMarker(c.markerType);
        CWorldMapMarker object(&marker);
        // This is asked before a renderer is added, as the answer depends on the marker type and
        // definition alone.
        EXPECT_EQ(object.ScalesWithRenderer(), c.scales) << c.markerType;
        object.AddRenderer(&m_renderer, 0, 0);
        EXPECT_FLOAT_EQ(object.GetScale(&m_renderer), c.scales ? 4.0f : 1.0f);
        EXPECT_FLOAT_EQ(object.GetSize(&m_renderer).x, c.scales ? 128.0f : 32.0f);
        object.RemoveRenderer(&m_renderer);
    }
}

TEST_F(WmmMarkerTest, HighlightingTwiceTellsOnceAndTheEndIsTold) {
    MarkerClient::CMarker marker = MakeMarker();
    CWmmTestMarkerListener listener;
    {
        // The inner scope ends the object before the log is compared, which is what puts
        // "destroyed" into it. The marker and the listener are declared outside because the object
        // still uses them while it ends.
        CWorldMapMarker object(&marker);
        object.AddNotify(&listener);
        // The second registration of the same listener must not count, otherwise each notice would
        // appear twice in the log.
        object.AddNotify(&listener);
        object.SetHighlighted(true);
        object.SetHighlighted(true);
        object.SetHighlighted(false);
    }
    EXPECT_EQ(listener.log, (std::vector<std::string>{"on", "off", "destroyed"}));
}

TEST_F(WmmMarkerTest, FloorsFollowTheMarkerUnlessItIsOnEveryFloor) {
    MarkerClient::CMarker marker = MakeMarker();
    CWorldMapMarker object(&marker);
    EXPECT_TRUE(object.IsOnFloor(2));
    EXPECT_FALSE(object.IsOnFloor(3));
    marker.SetFloor(3);
    // The test delivers the notice itself, after the marker already holds the new floor; the
    // second argument is the floor it left.
    object.OnMarkerFloorChanged(&marker, 2);
    EXPECT_FALSE(object.IsOnFloor(2));
    EXPECT_TRUE(object.IsOnFloor(3));
    // A change of another marker is not this object's.
    MarkerClient::CMarker other = MakeMarker();
    // The other marker stands on floor 2. If the object took this notice for its own, it would
    // move there and the check for floor 3 would fail.
    object.OnMarkerFloorChanged(&other, 3);
    EXPECT_TRUE(object.IsOnFloor(3));
    // The marker's own every-floor flag.
    marker.AddFlags(WMM_MARKER_FLAG_EVERY_FLOOR);
    object.OnMarkerFlagsChanged(&marker, 0);
    // Floor 7 was never the marker's, so only the flag can make this true.
    EXPECT_TRUE(object.IsOnFloor(7));

    // Now the definition carries the every-floor bit instead of the marker, and floor 9 again lies
    // outside anything the marker was given.
    m_def.flags = WMM_MARKER_DEF_EVERY_FLOOR | WMM_MARKER_DEF_EDGE_FREE;
    MarkerClient::CMarker everywhere = MakeMarker();
    CWorldMapMarker spread(&everywhere);
    EXPECT_TRUE(spread.IsOnFloor(9));
}

TEST_F(WmmMarkerTest, MarkersArePinnedToTheEdgeByTheirFlagOrTheirDefinition) {
    // The two sources work in opposite senses: the marker's flag pins when set, the definition's
    // bit pins when absent. The marker's flag wins over an edge-free definition, as the second row
    // shows.
    const struct {
        uint32_t defFlags;
        uint32_t markerFlags;
        bool pinned;
    } cases[] = {{WMM_MARKER_DEF_EDGE_FREE, 0, false},
                 {WMM_MARKER_DEF_EDGE_FREE, WMM_MARKER_FLAG_PINNED, true},
                 {0, 0, true}};
    for (const auto& c : cases) {
        m_def.flags = c.defFlags;
        MarkerClient::CMarker marker = MakeMarker(MarkerCommon::MARKER_TYPE_CLIENT, c.markerFlags);
        CWorldMapMarker object(&marker);
        EXPECT_EQ(object.IsPinnedToEdge(), c.pinned) << c.defFlags << " " << c.markerFlags;
    }
}

TEST_F(WmmMarkerTest, ARendererWithoutARecordIsReported) {
    MarkerClient::CMarker marker = MakeMarker();
    CWorldMapMarker object(&marker);
    CAssertCatcher catcher;
    // With no record the map's rotation counts as 0, so the marker's own 90 degrees remain.
    EXPECT_FLOAT_EQ(object.GetRotation(&m_renderer), 90 * WMM_DEGREES_TO_RADIANS);
    EXPECT_TRUE(catcher.Saw("Marker rotation not found"));
}

}  // namespace
