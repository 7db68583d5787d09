// The task region frames: entries follow the player in and out of the
// sub-regions, the first three progress reports go on screen, an entry
// collapses a minute after its last progress and expands on progress,
// clicks fold it only on public maps, and another sub-region's progress
// leaves it alone.

#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblFramesTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTrackerTestUtil.h"

#include <gtest/gtest.h>

using namespace Ui::ObjectiveList;

namespace {

constexpr uint32_t OBL_TASK_TEST_REGION = 100;
// The frame's real width and the width offered when measuring are the same, so measured heights
// match the layout on screen.
constexpr float OBL_TASK_TEST_WIDTH = 280;
// What an expanded entry adds beside its row: the gap above the row.
constexpr float OBL_TASK_TEST_ROW_GAP = 5;

// A world-map object whose marker names a task region and sub-region.
class COblTaskTestMarker final {
public:
    // The region id goes into subRegionContentId and the sub-region id into subRegionId; an entry
    // has to match both before it highlights the marker.
    COblTaskTestMarker(uint32_t regionId, uint32_t subRegionId, bool hidden) {
        m_marker.subRegionContentId = regionId;
        m_marker.subRegionId = subRegionId;
        m_marker.hidden = hidden;
    }
    uint32_t Highlight() const { return m_object.Highlight(); }

private:
    CMkrTestMarker m_marker;
    // Holds the address of m_marker, so m_marker has to stay declared above it: members are built
    // in declaration order and destroyed in reverse.
    COblTestMapObject m_object{&m_marker};
};

// A test first adds its region, then calls MakeRegionFrame, then drives the task manager and looks
// at the entries by child code, which count up from 1.
class OblTaskTest : public COblTrackerTestBase {
protected:
    // The region frame goes before the base takes down what it was built on. A test that destroys
    // the frame itself must zero m_region, or it would be destroyed twice here.
    void TearDown() override {
        if (m_region)
            FrameDestroy(m_region);
        COblTrackerTestBase::TearDown();
    }
    // The region has to be in the task manager already, since its pointer is looked up here.
    // m_region remembers one frame only, so destroy the old one before calling this again.
    uint32_t MakeRegionFrame(uint32_t regionId = OBL_TASK_TEST_REGION) {
        TaskFrameCreateParams params = {Tasks()->GetActiveTaskRegion(regionId)};
        m_region = FrameCreate(m_parent, 0x30, 1, OblTaskFrameProc, &params);
        FrameSetPosAndSize(m_region, {10, 300}, {OBL_TASK_TEST_WIDTH, 200});
        Advance();
        return m_region;
    }
    uint32_t Entry(uint32_t code) const { return FrameGetChild(m_region, code); }
    // The height limit of 100000 is far above any content, so the result is what the content asks
    // for and not a clipped value.
    static float Height(uint32_t frame) {
        return FrameGetNativeSizeFit(frame, {OBL_TASK_TEST_WIDTH, 100000}).y;
    }
    // Returns void because ASSERT_EQ needs it; a failed report ends this helper but not the test
    // that called it.
    void Progress(uint32_t dataId) const {
        ASSERT_EQ(Tasks()->ReportTaskProgress(OBL_TASK_TEST_REGION, dataId, 1), nullptr);
    }
    // A click on the entry's title, as the title row tells it.
    void ClickTitle(uint32_t entry) const {
        // The notification is raised from the title child directly, so no cursor position or hit
        // test is involved.
        FrameNotify(FrameGetChild(entry, SUB_TASK_CHILD_TITLE), OBL_TITLE_NOTIFY_CLICKED, 0, nullptr);
    }

    uint32_t m_region = 0;
};

}  // namespace

TEST_F(OblTaskTest, ARegionWithoutThePlayerInsideHasNoEntryAndNoSize) {
    // The false leaves the player outside both sub-regions; without it, as in later tests, the
    // entries exist as soon as the frame is made.
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM, OBL_TRACKER_TEST_TASK_MILL}, false);
    MakeRegionFrame();
    EXPECT_EQ(Entry(TASK_FRAME_CHILD_FIRST_ENTRY), 0u);
    const Vec2 size = FrameGetNativeSizeFit(m_region, {OBL_TASK_TEST_WIDTH, 100000});
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);
}

TEST_F(OblTaskTest, EnteringLeavingAndCompletingMakeAndEndEntries) {
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM}, false);
    MakeRegionFrame();
    // Drops the sounds heard so far, so that the comparison below sees only the one made by
    // entering.
    m_sounds.Take();
    ASSERT_EQ(Tasks()->SetSubRegionFlag(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
    EXPECT_NE(Entry(1), 0u);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{SUB_TASK_SOUND_ENTERED});
    EXPECT_GT(Height(m_region), 0);
    ASSERT_EQ(Tasks()->ClearSubRegionFlag(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
    EXPECT_EQ(Entry(1), 0u);
    // Entering again makes a new entry under a new code.
    ASSERT_EQ(Tasks()->SetSubRegionFlag(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
    EXPECT_EQ(Entry(1), 0u);
    EXPECT_NE(Entry(2), 0u);
    ASSERT_EQ(Tasks()->CompleteSubRegion(0, 0, 0, OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
    EXPECT_EQ(Entry(2), 0u);
    EXPECT_EQ(Height(m_region), 0);
}

TEST_F(OblTaskTest, TheFirstThreeProgressReportsOfAnEntryGoOnScreen) {
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM});
    MakeRegionFrame();
    // One report more than SUB_TASK_MAX_NOTICES, so the fourth must advance the task without a
    // notice.
    for (int i = 0; i < 4; ++i)
        Progress(OBL_TRACKER_TEST_TASK_FARM);
    const std::vector<OblTrackerNotice> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 3u);
    for (const OblTrackerNotice& notice : notices) {
        EXPECT_EQ(notice.first, 120u);
        EXPECT_EQ(notice.text, u"T5");
        EXPECT_EQ(notice.kind, 10u);
        EXPECT_EQ(notice.anchor, 55u);
        EXPECT_EQ(notice.flags, 24u);
        EXPECT_EQ(notice.color, 0xFFF8C56Eu);
    }
    // A new entry counts afresh.
    ASSERT_EQ(Tasks()->ClearSubRegionFlag(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
    ASSERT_EQ(Tasks()->SetSubRegionFlag(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
    Progress(OBL_TRACKER_TEST_TASK_FARM);
    EXPECT_EQ(TakeNotices().size(), 1u);
}

TEST_F(OblTaskTest, AnEntryCollapsesAMinuteAfterItsLastProgress) {
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM});
    MakeRegionFrame();
    const uint32_t entry = Entry(1);
    const float expanded = Height(entry);
    // Progress at 30 s moves the collapse from 60 s to 90 s. At 70 s the entry is still expanded,
    // at 91 s it has collapsed.
    Advance(30);
    Progress(OBL_TRACKER_TEST_TASK_FARM);
    Advance(40);
    EXPECT_EQ(Height(entry), expanded) << "progress restarted the minute";
    Advance(21);
    // The gap is the whole difference, so the row itself adds no height under this fixture.
    EXPECT_EQ(Height(entry), expanded - OBL_TASK_TEST_ROW_GAP);
    Progress(OBL_TRACKER_TEST_TASK_FARM);
    EXPECT_EQ(Height(entry), expanded);
}

TEST_F(OblTaskTest, ClicksFoldAnEntryOnlyOnPublicMaps) {
    const struct {
        const char* what;
        uint32_t map;
        bool folds;
    } cases[] = {{"public map", OBL_TRACKER_TEST_MAP_PUBLIC, true}, {"instance", OBL_TRACKER_TEST_MAP_INSTANCE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsCliSetMapId(c.map);
        AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM});
        MakeRegionFrame();
        const uint32_t entry = Entry(1);
        const float expanded = Height(entry);
        // Both clicks come at 30 s. Had either restarted the minute, the collapse would fall at 90
        // s, and the check at 61 s would still find the entry expanded.
        Advance(30);
        ClickTitle(entry);
        EXPECT_EQ(Height(entry), c.folds ? expanded - OBL_TASK_TEST_ROW_GAP : expanded);
        ClickTitle(entry);
        EXPECT_EQ(Height(entry), expanded);
        // The clicks left the minute running.
        Advance(31);
        EXPECT_EQ(Height(entry), expanded - OBL_TASK_TEST_ROW_GAP);
        // A collapsed entry unfolds by a click only where clicks fold.
        ClickTitle(entry);
        EXPECT_EQ(Height(entry), c.folds ? expanded : expanded - OBL_TASK_TEST_ROW_GAP);
        // The next case makes its frame under the same parent and child code, so this one has to
        // be gone first; zeroing m_region also keeps TearDown off it.
        FrameDestroy(std::exchange(m_region, 0));
        Tasks()->ClearRegions();
    }
}

TEST_F(OblTaskTest, ProgressElsewhereLeavesAnEntryAloneAndTheRegionsTouchReachesAll) {
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM, OBL_TRACKER_TEST_TASK_MILL});
    MakeRegionFrame();
    // Entries are numbered in the order the sub-regions were given to AddRegion.
    const uint32_t farm = Entry(1), mill = Entry(2);
    ASSERT_TRUE(farm && mill);
    const float expanded = Height(farm);
    // Past the minute both entries are collapsed, so whichever is expanded afterwards was expanded
    // by the message under test.
    Advance(61);
    Progress(OBL_TRACKER_TEST_TASK_MILL);
    EXPECT_EQ(Height(farm), expanded - OBL_TASK_TEST_ROW_GAP);
    EXPECT_EQ(Height(mill), expanded);
    // One report gives one notice, so the farm entry did not announce the mill's progress.
    EXPECT_EQ(TakeNotices().size(), 1u);
    FrameSendMsg(m_region, TASK_FRAME_MSG_TOUCH, nullptr, nullptr);
    EXPECT_EQ(Height(farm), expanded);
}

TEST_F(OblTaskTest, ARegionThatGoesAwayTakesItsEntriesAlong) {
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM, OBL_TRACKER_TEST_TASK_MILL});
    MakeRegionFrame();
    ASSERT_TRUE(Entry(1) && Entry(2));
    // The regions go while the frame is still alive, so the frame has to drop its entries and its
    // region pointer from the notification alone.
    Tasks()->ClearRegions();
    // No entry keeps a sub-region that is gone.
    EXPECT_EQ(Entry(1), 0u);
    EXPECT_EQ(Entry(2), 0u);
    EXPECT_EQ(Height(m_region), 0);
    // The frame no longer holds the region: destroying it touches nothing.
    FrameDestroy(std::exchange(m_region, 0));
    // Runs one more step so that anything still pending for the destroyed frame would show up
    // here.
    Advance();
}

TEST_F(OblTaskTest, TheCursorOverAnEntryHighlightsItsSubRegionsMarkers) {
    // The other three markers each differ from this one in a single respect: the sub-region, the
    // region or the hidden flag. A failure therefore points at the condition that was not checked.
    COblTaskTestMarker mine(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM, false);
    COblTaskTestMarker otherSubRegion(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_MILL, false);
    COblTaskTestMarker otherRegion(OBL_TASK_TEST_REGION + 1, OBL_TRACKER_TEST_TASK_FARM, false);
    COblTaskTestMarker excluded(OBL_TASK_TEST_REGION, OBL_TRACKER_TEST_TASK_FARM, true);
    AddRegion(OBL_TASK_TEST_REGION, {OBL_TRACKER_TEST_TASK_FARM});
    MakeRegionFrame();
    const FrameRect entry = FrameGetRect(Entry(1));
    // An entry without width would put the midpoint on its edge, and the cursor might never count
    // as inside.
    ASSERT_GT(entry.x1, entry.x0);
    Move({(entry.x0 + entry.x1) / 2, (entry.y0 + entry.y1) / 2});
    Advance();
    EXPECT_EQ(mine.Highlight(), 1u);
    // The sum is zero only if none of the three is highlighted.
    EXPECT_EQ(otherSubRegion.Highlight() + otherRegion.Highlight() + excluded.Highlight(), 0u);
    // The region frame starts at x 10, so x 2 lies to the left of every entry.
    Move({2, 2});
    Advance();
    EXPECT_EQ(mine.Highlight(), 0u);
}
