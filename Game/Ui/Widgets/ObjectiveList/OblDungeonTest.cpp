// The dungeon section: which dungeon events get a block and which blocks
// show, the notice of a newly active dungeon event, the title and its
// attention animation on a text change, the hints' anchor points and the
// end of the event context.

#include "Engine/Text/Text.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Ui/Widgets/ObjectiveList/OblDungeon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTrackerTestUtil.h"

#include <gtest/gtest.h>

using namespace Ui::ObjectiveList;

namespace {

// Placement and measuring share this width, so the heights compared in the tests come from one
// text wrap.
constexpr float OBL_DUNGEON_TEST_WIDTH = 280;

// Each test fills the event context first and then calls MakeSection, because the section builds
// its blocks from what it finds there. DestroySection lets a test check what the section leaves
// behind, and TearDown covers tests that end with the section still alive.
class OblDungeonTest : public COblTrackerTestBase {
protected:
    void TearDown() override {
        // The section goes first, while the objectives and events it listens to still exist.
        // Clearing the contexts before it would change what its destruction has to unregister
        // from.
        if (m_section)
            FrameDestroy(m_section);
        ObjectiveClient::ObCliContextOwn()->Clear();
        COblTrackerTestBase::TearDown();
    }
    // A counter of the objective context, in the state.
    static ObjectiveClient::CObjectiveCounter* Counter(uint32_t id, uint32_t state) {
        // The counter is handed to the context and no test deletes it. TearDown's Clear empties
        // the context between tests, so ids such as 501 can be used again.
        auto* counter = new ObjectiveClient::CObjectiveCounter(id, TextGetCoded(2100), 0, 5, 0, 0);
        ObjectiveClient::ObCliContextOwn()->AddObjective(counter);
        counter->SetState(state);
        return counter;
    }
    uint32_t MakeSection() {
        m_section = FrameCreate(m_parent, 0x30, 1, OblDungeonProc, nullptr);
        FrameSetPosAndSize(m_section, {10, 300}, {OBL_DUNGEON_TEST_WIDTH, 200});
        Advance();
        return m_section;
    }
    void DestroySection() {
        // The exchange zeroes m_section before the destroy, so TearDown does not destroy the same
        // frame a second time.
        FrameDestroy(std::exchange(m_section, 0));
        Advance();
    }
    // The height limit of 100000 is far above any content here, so the answer is the height the
    // content wants.
    float Height() const { return FrameGetNativeSizeFit(m_section, {OBL_DUNGEON_TEST_WIDTH, 100000}).y; }
    // Yields 0 when the section has no child with that code, which the tests read as "no block".
    uint32_t Block(uint32_t n = 0) const { return FrameGetChild(m_section, DUNGEON_CHILD_FIRST_EVENT + n); }
    static std::u16string Coded(uint32_t textId) { return TextGetCoded(textId); }

    // Zero means that no section exists.
    uint32_t m_section = 0;
};

}  // namespace

TEST_F(OblDungeonTest, ActiveDungeonEventsGetBlocksShownWhileThePlayerTakesPart) {
    // The last two columns are the expectations. "Not joined" gives state 0 without the flag, so a
    // block exists but is hidden and the height stays that of an empty section. With flag10 set,
    // the same state 0 gives a visible block.
    const struct {
        const char* what;
        bool dungeon, active, retired, joined, flag10;
        bool block, shown;
    } cases[] = {
        {"joined", true, true, false, true, false, true, true},
        {"not joined: a hidden block", true, true, false, false, false, true, false},
        {"not joined, creation flag 0x10", true, true, false, false, true, true, true},
        {"inactive", true, false, false, true, false, false, false},
        {"retired by a text change", true, true, true, true, false, false, false},
        {"not a dungeon event", false, true, false, true, false, false, false},
    };
    MakeSection();
    // Measured with no events in the context, as the baseline for the height checks in the loop.
    const float empty = Height();
    DestroySection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A context of its own per case keeps the listener and misuse counts apart. It has to be
        // set before MakeSection so that the section registers with it.
        COblTrackerEvents events;
        EvtCliContextSet(&events);
        COblTrackerEvent* event = events.Add(40, Coded(2001));
        event->dungeon = c.dungeon;
        event->active = c.active;
        event->marked = c.retired;
        event->state = c.joined ? uint32_t(EventClient::EVENT_STATE_ACTIVE) : 0u;
        event->flag10 = c.flag10;
        MakeSection();
        EXPECT_EQ(Block() != 0, c.block);
        if (Block()) {
            EXPECT_EQ(FrameIsShown(Block()), c.shown);
            EXPECT_EQ(CtlInstanceFromFrame<IDungeonEvent>(Block())->GetEvent(), event);
        }
        // A hidden block takes no room.
        if (c.shown)
            EXPECT_GT(Height(), empty);
        else
            EXPECT_EQ(Height(), empty);
        // The section must be gone before the counts are read: a listener still present here would
        // be one it forgot to remove.
        DestroySection();
        EXPECT_EQ(events.ListenerCount(), 0u);
        EXPECT_EQ(events.Misuses(), 0u);
        // The local context dies at the end of this pass, so the fixture's own one is put back
        // before anything else asks for the current context.
        EvtCliContextSet(&m_events);
    }
}

TEST_F(OblDungeonTest, BlocksFollowTheEventContextsOrderAndRebuild) {
    // Event 52 is added before 51, yet 51 is expected in the first block, so the order of adding
    // does not decide the order of blocks.
    COblTrackerEvent* second = m_events.Add(52, Coded(2002));
    COblTrackerEvent* first = m_events.Add(51, Coded(2001));
    for (COblTrackerEvent* event : {first, second}) {
        event->dungeon = true;
        event->active = true;
        event->state = EventClient::EVENT_STATE_ACTIVE;
    }
    MakeSection();
    ASSERT_TRUE(Block(0) && Block(1));
    EXPECT_EQ(CtlInstanceFromFrame<IDungeonEvent>(Block(0))->GetEvent(), first);
    EXPECT_EQ(CtlInstanceFromFrame<IDungeonEvent>(Block(1))->GetEvent(), second);
    // The player leaves the first: the blocks are made again, the first
    // one is gone.
    first->active = false;
    // The event is already inactive when the listeners hear of it, so a rebuild that reads the
    // context skips it. Event 52 then moves from block 1 to block 0, and code 1 is left without a
    // frame.
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventDeactivated(first->id); });
    ASSERT_TRUE(Block(0));
    EXPECT_EQ(CtlInstanceFromFrame<IDungeonEvent>(Block(0))->GetEvent(), second);
    EXPECT_EQ(Block(1), 0u);
}

TEST_F(OblDungeonTest, ActivatingADungeonEventPutsItsNameOnScreen) {
    COblTrackerEvent* world = m_events.Add(60, Coded(2003));
    COblTrackerEvent* dungeon = m_events.Add(61, Coded(2004));
    dungeon->dungeon = true;
    MakeSection();
    // An event outside a dungeon must give neither notice nor block, so the single notice counted
    // below can come only from the dungeon event.
    m_events.Activate(world);
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_EQ(Block(), 0u);
    m_events.Activate(dungeon);
    ASSERT_TRUE(Block());
    EXPECT_TRUE(FrameIsShown(Block()));
    const std::vector<OblTrackerNotice> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, 0u);
    EXPECT_EQ(notices[0].text, Coded(2004));
    EXPECT_EQ(notices[0].kind, uint32_t(OBL_NOTICE_KIND_DUNGEON_EVENT));
    EXPECT_EQ(notices[0].anchor, 55u);
    EXPECT_EQ(notices[0].flags, 0u);
    EXPECT_EQ(notices[0].color, 0xFFF8C56Eu);
}

TEST_F(OblDungeonTest, ATextChangeKeepsTheTitleAndPlaysTheAttentionAnimation) {
    // The text is set before the section is made, so the title exists from the start and creating
    // it plays no animation.
    m_events.m_dungeonText = Coded(2010);
    MakeSection();
    const uint32_t title = FrameGetChild(m_section, DUNGEON_CHILD_TITLE);
    ASSERT_TRUE(title);
    EXPECT_EQ(FrameGetChild(m_section, DUNGEON_CHILD_ATTENTION), 0u);
    m_events.m_dungeonText = Coded(2011);
    m_events.Tell([](EventClient::IEventBroadcastNotify* notify) { notify->OnDungeonTextChanged(); });
    // The same frame id means that the title was updated in place and not destroyed and made
    // again.
    EXPECT_EQ(FrameGetChild(m_section, DUNGEON_CHILD_TITLE), title);
    EXPECT_NE(FrameGetChild(m_section, DUNGEON_CHILD_ATTENTION), 0u);
}

TEST_F(OblDungeonTest, TheSectionOwnsTheHintAnchorsOnlyWhenItTookThem) {
    MakeSection();
    // Both points were free, so the section takes them when it is made and has to clear them when
    // it goes.
    EXPECT_EQ(AnchorPointGetFlags(DUNGEON_ANCHOR_SECTION), uint32_t(ANCHOR_POINT_FLAG_USABLE));
    EXPECT_EQ(AnchorPointGetFlags(DUNGEON_ANCHOR_FIRST_EVENT), uint32_t(ANCHOR_POINT_FLAG_USABLE));
    DestroySection();
    EXPECT_EQ(AnchorPointGetFlags(DUNGEON_ANCHOR_SECTION), 0u);
    EXPECT_EQ(AnchorPointGetFlags(DUNGEON_ANCHOR_FIRST_EVENT), 0u);
    // Another publisher holds point 5: the section leaves it alone.
    AnchorPointSetFlags(DUNGEON_ANCHOR_SECTION, ANCHOR_POINT_FLAG_USABLE);
    MakeSection();
    DestroySection();
    // The flag was set before the section came, so the section does not own the point and must
    // leave it usable on the way out.
    EXPECT_EQ(AnchorPointGetFlags(DUNGEON_ANCHOR_SECTION), uint32_t(ANCHOR_POINT_FLAG_USABLE));
}

TEST_F(OblDungeonTest, TheSectionLeavesAClearedEventContextOnce) {
    MakeSection();
    EXPECT_EQ(m_events.ListenerCount(), 1u);
    // The section has to unregister during this call, while the context is still telling its
    // listeners.
    m_events.Clear();
    EXPECT_EQ(m_events.ListenerCount(), 0u);
    // The fixture fails the test on a second removal.
    DestroySection();
}

TEST_F(OblDungeonTest, RowsHideWhileTheirObjectivesStateIsNotZero) {
    ObjectiveClient::CObjectiveCounter* shown = Counter(501, 0);
    ObjectiveClient::CObjectiveCounter* hidden = Counter(502, 1);
    COblTrackerEvent* event = m_events.Add(62, Coded(2005));
    event->dungeon = true;
    event->active = true;
    event->state = EventClient::EVENT_STATE_ACTIVE;
    // Objective 503 is not in the context, so three ids give two rows.
    event->objectives = {shown->GetUniqueId(), hidden->GetUniqueId(), 503};
    MakeSection();
    ASSERT_TRUE(Block());
    const uint32_t first = FrameGetChild(Block(), DUNGEON_EVENT_CHILD_FIRST_ROW);
    const uint32_t second = FrameGetChild(Block(), DUNGEON_EVENT_CHILD_FIRST_ROW + 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(FrameGetChild(Block(), DUNGEON_EVENT_CHILD_FIRST_ROW + 2), 0u) << "no row for a missing objective";
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(second));
    // No Advance follows, so the row has to change its visibility within the state notification
    // itself.
    hidden->SetState(0);
    EXPECT_TRUE(FrameIsShown(second));
    shown->SetState(3);
    EXPECT_FALSE(FrameIsShown(first));
    // An objective that goes leaves the block without a listener to remove.
    ObjectiveClient::ObCliContextOwn()->RemoveObjective(501);
    DestroySection();
}
