// The objective tracker: an empty tracker's size and background, the
// child-code counters, where story quests go by map, which events get
// frames by state and group, the order of the sections, the opacity rules
// of the height, the background's reveal, task progress reaching the
// frame of its region and the subscriptions' end.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTrackerTestUtil.h"

#include <gtest/gtest.h>

using namespace Ui::ObjectiveList;

namespace {

constexpr uint32_t OBL_CATALOG_TEST_CHILD = 18;
// How much lower an entry of a task region measures once it has gone 61 time units without
// progress; TaskProgressRefreshesTheFrameOfTheRegionItNames subtracts it from the expanded height.
constexpr float OBL_CATALOG_TEST_ROW_GAP = 5;

// Holds one catalog at a time and drives it through the contexts the base supplies. The helpers
// look children up by code on every call, because an event, region or announcement frame can go or
// be replaced while a test runs.
class OblCatalogTest : public COblTrackerTestBase {
protected:
    // The catalog is subscribed to the base's contexts, so it has to go while they are still set
    // up.
    void TearDown() override {
        if (m_catalog)
            FrameDestroy(m_catalog);
        COblTrackerTestBase::TearDown();
    }
    // Overwrites m_catalog, so a test that loops must call DestroyCatalog before the next call, or
    // TearDown loses track of the earlier frame. Events, regions and quests set up beforehand are
    // picked up during creation.
    uint32_t MakeCatalog() {
        m_catalog = ObjectiveListCatalogCreate(m_parent, OBL_CATALOG_TEST_CHILD);
        Place();
        return m_catalog;
    }
    // The catalog's size follows its content but its placement does not, so tests that compare
    // positions or the background call this again after the content changed.
    void Place() {
        ObjectiveListCatalogPlace(m_catalog, {0, 0, m_screen.x, m_screen.y});
        Advance();
    }
    void DestroyCatalog() {
        // The id is cleared as it is handed over, so TearDown does not destroy the same frame a
        // second time.
        FrameDestroy(std::exchange(m_catalog, 0));
        Advance();
    }
    IObjectiveListCatalogFrame* Catalog() const { return CtlInstanceFromFrame<IObjectiveListCatalogFrame>(m_catalog); }
    // The limits lie far above what the content needs, so the answer is the natural size: 300 wide
    // although 1000 is offered.
    Vec2 Size() const { return FrameGetNativeSizeFit(m_catalog, {1000, 100000}); }
    // The Find calls answer 0 for "none", but 0 is also CATALOG_CHILD_ATTENTION. This helper
    // therefore never finds the attention child; a test that wants it must call FrameGetChild
    // itself.
    uint32_t Child(uint32_t code) const { return code ? FrameGetChild(m_catalog, code) : 0; }
    // 0 both when the catalog keeps no code for the event and when no child holds that code.
    uint32_t EventFrame(uint32_t eventKey) const { return Child(Catalog()->FindEventCode(eventKey)); }
    uint32_t GroupFrame(uint32_t eventKey) const { return Child(Catalog()->FindGroupEventCode(eventKey)); }
    uint32_t RegionFrame(uint32_t regionId) const { return Child(Catalog()->FindTaskRegionCode(regionId)); }
    // An event the player takes part in.
    COblTrackerEvent* Joined(uint32_t id) {
        // The name's text id follows from the event's id, for example 3090 for event 90. The
        // fields below are written directly, without SetState, so the tests call this before the
        // catalog is made.
        COblTrackerEvent* event = m_events.Add(id, TextGetCoded(3000 + id));
        event->active = true;
        event->state = EventClient::EVENT_STATE_ACTIVE;
        return event;
    }
    // Goes through the event context, so a live catalog hears of the change; writing event->state
    // alone would not tell it.
    void SetState(COblTrackerEvent* event, uint32_t state) { m_events.SetEventState(event->id, state); }
    // Takes the frame id of an entry inside a region's frame, not a child code of the catalog.
    static float EntryHeight(uint32_t entry) { return FrameGetNativeSizeFit(entry, {270, 100000}).y; }
    // The top edge of the section, catalog coordinates.
    static float Top(uint32_t frame) { return FrameGetPosition(frame).y + FrameGetSize(frame).y; }
    void Settle() {
        // 200 steps of 0.05 advance the clock by 10 in all, in small steps that let the smoothed
        // background close in on its target.
        for (int i = 0; i < 200; ++i)
            Advance(0.05f);
    }

    uint32_t m_catalog = 0;
};

}  // namespace

// With no content the background's target is 0, not 20 / 512 (about 0.039): the 20 is added only
// while there is something to show.
TEST_F(OblCatalogTest, AnEmptyTrackerIsTwentyHighWithItsBackgroundHidden) {
    MakeCatalog();
    const Vec2 size = Size();
    EXPECT_EQ(size.x, CATALOG_WIDTH);
    EXPECT_EQ(size.y, 20);
    EXPECT_EQ(Catalog()->GetBackground().x, 0);
    EXPECT_EQ(Catalog()->GetBackground().y, 0);
    // All three subscriptions stand from the start, 1 | 2 | 4 = 7, although there is nothing to
    // list yet.
    EXPECT_EQ(Catalog()->GetSubscriptionFlags(),
              uint32_t(CATALOG_FLAG_TASK_MGR | CATALOG_FLAG_EVENT_CONTEXT | CATALOG_FLAG_PVP_CONTEXT));
    EXPECT_EQ(Child(CATALOG_CHILD_DUNGEON), 0u) << "no dungeon section off dungeon maps";
    // Placed in the parent's top right corner.
    const FrameRect rect = FrameGetRect(m_catalog);
    EXPECT_EQ(rect.x1, m_screen.x);
    EXPECT_EQ(rect.y1, m_screen.y);
}

TEST_F(OblCatalogTest, ChildCodeCountersWrapPastTheCodesInUse) {
    const struct {
        const char* what;
        uint32_t next;
        std::vector<uint32_t> inUse;
        std::vector<uint32_t> taken;
    } cases[] = {
        {"in turn, wrapping", 5, {}, {5, 6, 3, 4}},
        {"skipping held codes after the wrap", 6, {3, 4}, {6, 5, 6}},
        {"every code held", 3, {3, 4, 5, 6}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The term is exclusive, so the family is 3, 4, 5 and 6. In the second case the counter
        // starts at 6: that code is free and taken, the counter wraps to 3, 3 and 4 are skipped
        // and 5 is taken, then 6 again. In the third case four tries find nothing and the answer
        // is 0.
        COblChildCodes codes(3, 7);
        codes.SetNext(c.next);
        std::vector<uint32_t> taken;
        for (size_t i = 0; i < c.taken.size(); ++i)
            taken.push_back(codes.Take([&](uint32_t code) {
                // Only the case's fixed list counts as held. Codes taken earlier in the loop are
                // not added to it, which is why 6 may come up twice.
                return std::find(c.inUse.begin(), c.inUse.end(), code) != c.inUse.end();
            }));
        EXPECT_EQ(taken, c.taken);
    }
}

// A long-lived tracker's event counter wraps while the first event's
// frame still holds the first code: the next event gets the code after it.
TEST_F(OblCatalogTest, AWrappedEventCounterNeverTakesALiveFramesCode) {
    COblTrackerEvent* first = Joined(1);
    MakeCatalog();
    const uint32_t firstFrame = EventFrame(first->id);
    ASSERT_EQ(Catalog()->FindEventCode(first->id), uint32_t(CATALOG_CHILD_EVENT_FIRST));
    // Puts the counter on the last code, 0x20003. The second event takes it and the counter wraps
    // to 0x10004; the first event's frame still holds that one, so the third event gets 0x10005.
    Catalog()->GetEventCodes()->SetNext(CATALOG_CHILD_EVENT_TERM - 1);
    COblTrackerEvent* second = m_events.Add(2);
    COblTrackerEvent* third = m_events.Add(3);
    for (COblTrackerEvent* event : {second, third}) {
        event->active = true;
        // The frame is made on this change of state, so the order of the loop decides which event
        // gets which code.
        SetState(event, EventClient::EVENT_STATE_ACTIVE);
    }
    EXPECT_EQ(Catalog()->FindEventCode(second->id), uint32_t(CATALOG_CHILD_EVENT_TERM - 1));
    EXPECT_EQ(Catalog()->FindEventCode(third->id), uint32_t(CATALOG_CHILD_EVENT_FIRST + 1));
    EXPECT_EQ(EventFrame(first->id), firstFrame);
    // Finding a child at the new code is not enough; the frame there must also belong to the third
    // event.
    EXPECT_EQ(CtlInstanceFromFrame<IEventFrame>(EventFrame(third->id))->GetEventKey(), third->id);
}

// Asks the placement rule directly, without a catalog.
// TheStoryQuestGetsItsFrameWhereTheMapAllowsIt checks that the catalog follows it.
TEST_F(OblCatalogTest, StoryQuestsGoByTheMap) {
    const struct {
        const char* what;
        uint32_t map;
        bool pvp, flag10, own;
        uint32_t placement;
    } cases[] = {
        {"own, public map", OBL_TRACKER_TEST_MAP_PUBLIC, false, false, true, CATALOG_QUEST_SHOWN},
        {"another's, public map", OBL_TRACKER_TEST_MAP_PUBLIC, false, false, false, CATALOG_QUEST_SHOWN},
        {"own, world versus world", OBL_TRACKER_TEST_MAP_WVW, false, false, true, CATALOG_QUEST_NONE},
        {"another's, world versus world", OBL_TRACKER_TEST_MAP_WVW, false, false, false, CATALOG_QUEST_NONE},
        {"own, competitive play", OBL_TRACKER_TEST_MAP_COMPETITIVE, true, false, true, CATALOG_QUEST_HIDDEN},
        {"own, dungeon", OBL_TRACKER_TEST_MAP_DUNGEON, false, false, true, CATALOG_QUEST_HIDDEN},
        {"own, instance", OBL_TRACKER_TEST_MAP_INSTANCE, false, false, true, CATALOG_QUEST_NONE},
        {"own, instance with flag 0x10", OBL_TRACKER_TEST_MAP_INSTANCE, false, true, true, CATALOG_QUEST_SHOWN},
        {"another's, instance", OBL_TRACKER_TEST_MAP_INSTANCE, false, false, false, CATALOG_QUEST_SHOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsCliSetMapId(c.map);
        PvpCliSetInPvp(c.pvp);
        MissionClient::CContext* mission = MsCliContextEnsure();
        // Clears the flag as well as setting it, and leaves the other player flags alone, so that
        // no case inherits it from the one before.
        mission->playerFlags = c.flag10 ? mission->playerFlags | MSN_PLAYER_FLAG_10
                                        : mission->playerFlags & ~uint32_t(MSN_PLAYER_FLAG_10);
        EXPECT_EQ(ObjectiveListQuestPlacement(c.own), c.placement);
    }
}

TEST_F(OblCatalogTest, EventsGetFramesByStateAndGroup) {
    // A plain event frame needs both state 2 and the player's part in the event, and is refused to
    // dungeon events, group events and members of a group. A group event gets a frame from the
    // other family of codes; a member of a group gets neither.
    const struct {
        const char* what;
        uint32_t state;
        bool active, dungeon, watcher, inGroup;
        bool frame, groupFrame;
    } cases[] = {
        {"taken part in", EventClient::EVENT_STATE_ACTIVE, true, false, false, false, true, false},
        {"state 2 but left", EventClient::EVENT_STATE_ACTIVE, false, false, false, false, false, false},
        {"active in state 0", 0, true, false, false, false, false, false},
        {"a dungeon event", EventClient::EVENT_STATE_ACTIVE, true, true, false, false, false, false},
        {"a group event", EventClient::EVENT_STATE_ACTIVE, true, false, true, false, false, true},
        {"an event of a group", EventClient::EVENT_STATE_ACTIVE, true, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COblTrackerEvents events;
        // Each case has its own event context, installed before the catalog is made so that the
        // catalog subscribes to this one and finds the event already in its state.
        EvtCliContextSet(&events);
        COblTrackerEvent* event = events.Add(70, TextGetCoded(3070));
        event->state = c.state;
        event->active = c.active;
        event->dungeon = c.dungeon;
        event->watcher = c.watcher;
        event->inGroup = c.inGroup;
        MakeCatalog();
        EXPECT_EQ(EventFrame(event->id) != 0, c.frame);
        EXPECT_EQ(GroupFrame(event->id) != 0, c.groupFrame);
        DestroyCatalog();
        // Counted after the catalog is gone and before the context is: every listener must have
        // left, and none in a wrong way.
        EXPECT_EQ(events.ListenerCount(), 0u);
        EXPECT_EQ(events.Misuses(), 0u);
        // The local context dies at the end of this pass, so the fixture's must be back in place
        // first. The checks above are EXPECTs, which do not leave the test early and skip this
        // line.
        EvtCliContextSet(&m_events);
    }
}

TEST_F(OblCatalogTest, StateChangesAddExpandAndRemoveEventFrames) {
    MakeCatalog();
    COblTrackerEvent* event = m_events.Add(80, TextGetCoded(3080));
    event->active = true;
    SetState(event, EventClient::EVENT_STATE_ACTIVE);
    const uint32_t frame = EventFrame(event->id);
    ASSERT_TRUE(frame);
    // State 2 again: nothing new.
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) {
        notify->OnEventStateChanged(event, EventClient::EVENT_STATE_ACTIVE, EventClient::EVENT_STATE_ACTIVE);
    });
    EXPECT_EQ(EventFrame(event->id), frame);
    // A second frame would have taken the next code of the block, so an empty next code shows that
    // none was made.
    EXPECT_EQ(Child(CATALOG_CHILD_EVENT_FIRST + 1), 0u);
    // Credit expands a collapsed frame.
    IEventFrame* eventFrame = CtlInstanceFromFrame<IEventFrame>(frame);
    eventFrame->SetCollapsed(true);
    ASSERT_TRUE(eventFrame->IsCollapsed());
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventCredit(event->id); });
    EXPECT_FALSE(eventFrame->IsCollapsed());
    SetState(event, 0);
    // The code is given up within the call, without an Advance in between.
    EXPECT_EQ(Catalog()->FindEventCode(event->id), 0u);
    // Destruction may still be pending, so a frame id that is valid but marked as being destroyed
    // passes too.
    EXPECT_FALSE(FrameIsValid(frame) && !FrameIsDestroying(frame));
    // Credit for an event without a frame makes one; the end takes it.
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventCredit(event->id); });
    // The event is in state 0 here, so credit makes a frame in a state that would not earn one
    // when the catalog is created.
    EXPECT_NE(EventFrame(event->id), 0u);
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventEnded(event->id, 0); });
    EXPECT_EQ(Catalog()->FindEventCode(event->id), 0u);
}

TEST_F(OblCatalogTest, SectionsStackInTheirFixedOrder) {
    // The map is set before the catalog is made, because the dungeon section exists only on
    // dungeon maps.
    MsCliSetMapId(OBL_TRACKER_TEST_MAP_DUNGEON);
    AddRegion(100, {OBL_TRACKER_TEST_TASK_FARM});
    COblTrackerEvent* group = Joined(90);
    // Set before the catalog exists, so that the event is sorted into the group family from the
    // start.
    group->watcher = true;
    COblTrackerEvent* event = Joined(91);
    MakeCatalog();
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) {
        notify->OnEventAnnouncement(event->id, 10, 20, 30, 1, 1);
    });
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventNotice(event->id); });
    // The announcement made the catalog taller, so it is placed anew before any edges are
    // compared.
    Place();
    const uint32_t sections[] = {Child(CATALOG_CHILD_DUNGEON), RegionFrame(100), GroupFrame(group->id),
                                 EventFrame(event->id), Child(CATALOG_CHILD_ANNOUNCEMENT)};
    for (uint32_t section : sections)
        ASSERT_TRUE(section);
    const float height = FrameGetSize(m_catalog).y;
    // Positions are lower edges and y grows upwards, so the first section's top lies 10 below the
    // catalog's height.
    EXPECT_EQ(Top(sections[0]), height - CATALOG_INSET);
    for (size_t i = 1; i < std::size(sections); ++i) {
        SCOPED_TRACE(i);
        // Sections touch: each one's top edge is the lower edge of the section before it.
        EXPECT_EQ(Top(sections[i]), FrameGetPosition(sections[i - 1]).y);
        EXPECT_EQ(FrameGetPosition(sections[i]).x, CATALOG_INSET);
    }
    // Group events reach the tracker's right edge, the others stay 10 in.
    EXPECT_EQ(FrameGetRect(sections[2]).x1 - FrameGetRect(m_catalog).x0, CATALOG_WIDTH);
    // A section starts at 10 and is 280 wide, so it ends at 290; a group event is 290 wide and
    // ends at 300.
    EXPECT_EQ(FrameGetRect(sections[3]).x1 - FrameGetRect(m_catalog).x0, CATALOG_WIDTH - CATALOG_INSET);
}

TEST_F(OblCatalogTest, HeightCountsRegionsByOpacityAndShownEventsInFull) {
    AddRegion(100, {OBL_TRACKER_TEST_TASK_FARM});
    COblTrackerEvent* event = Joined(95);
    MakeCatalog();
    const float full = Size().y;
    const uint32_t region = RegionFrame(100), eventFrame = EventFrame(event->id);
    const float regionHeight = FrameGetNativeSizeFit(region, {CATALOG_SECTION_WIDTH, 100000}).y;
    FrameSetOpacity(eventFrame, 0.5f);
    // A change of opacity alone is not relied on to refresh the measured size, so each step asks
    // for a new measurement.
    FrameInvalidateNativeSize(m_catalog);
    EXPECT_EQ(Size().y, full) << "a fading event counts in full";
    FrameSetOpacity(region, 0.5f);
    FrameInvalidateNativeSize(m_catalog);
    // At opacity 0.5 a region 60 high would count as 30, so the tracker shrinks smoothly while a
    // region fades.
    EXPECT_FLOAT_EQ(Size().y, full - regionHeight / 2);
    FrameShow(eventFrame, false);
    FrameInvalidateNativeSize(m_catalog);
    EXPECT_LT(Size().y, full - regionHeight / 2) << "a hidden event does not count";
}

TEST_F(OblCatalogTest, TheBackgroundRevealsAsFarAsTheContentReaches) {
    AddRegion(100, {OBL_TRACKER_TEST_TASK_FARM});
    MakeCatalog();
    const float height = Size().y;
    ASSERT_GT(height, 20);
    Settle();
    // The measured height already includes the 20 that the target formula adds to the content.
    // Content of 44 would give a height of 64 and a target of 64 / 512 = 0.125.
    EXPECT_FLOAT_EQ(Catalog()->GetBackground().y, height / CATALOG_BACKGROUND_QUAD.y);
    EXPECT_FLOAT_EQ(Catalog()->GetBackground().x, Catalog()->GetBackground().y);
    Tasks()->ClearRegions();
    EXPECT_EQ(RegionFrame(100), 0u);
    // The scene places the tracker again at its new size.
    Place();
    Settle();
    EXPECT_EQ(Size().y, 20);
    // An exact comparison: the smoothed value has to arrive at 0, not just come close to it.
    EXPECT_EQ(Catalog()->GetBackground().x, 0);
}

// Progress in the second region refreshes every entry of the second
// region's frame, and none of the first region's (the block's first code).
TEST_F(OblCatalogTest, TaskProgressRefreshesTheFrameOfTheRegionItNames) {
    AddRegion(100, {OBL_TRACKER_TEST_TASK_FARM});
    // The farm task is in both regions, so only the region id in the progress report can tell the
    // two frames apart.
    AddRegion(200, {OBL_TRACKER_TEST_TASK_FARM, OBL_TRACKER_TEST_TASK_MILL});
    MakeCatalog();
    ASSERT_EQ(Catalog()->FindTaskRegionCode(100), uint32_t(CATALOG_CHILD_TASK_REGION_FIRST));
    // Entries are children of their region's frame, with codes counted from 1.
    const uint32_t firstFarm = FrameGetChild(RegionFrame(100), 1);
    const uint32_t secondFarm = FrameGetChild(RegionFrame(200), 1), secondMill = FrameGetChild(RegionFrame(200), 2);
    ASSERT_TRUE(firstFarm && secondFarm && secondMill);
    const float expanded = EntryHeight(firstFarm);
    // Long enough without progress for every entry to drop the row gap from its height.
    Advance(61);
    for (uint32_t entry : {firstFarm, secondFarm, secondMill})
        EXPECT_EQ(EntryHeight(entry), expanded - OBL_CATALOG_TEST_ROW_GAP);
    ASSERT_EQ(Tasks()->ReportTaskProgress(200, OBL_TRACKER_TEST_TASK_FARM, 1), nullptr);
    EXPECT_EQ(EntryHeight(secondFarm), expanded);
    EXPECT_EQ(EntryHeight(secondMill), expanded) << "the region's frame refreshed all its entries";
    EXPECT_EQ(EntryHeight(firstFarm), expanded - OBL_CATALOG_TEST_ROW_GAP) << "another region's frame stayed";
}

TEST_F(OblCatalogTest, TheTrackerLeavesEveryContextBeforeItsChildrenDie) {
    AddRegion(100, {OBL_TRACKER_TEST_TASK_FARM});
    Joined(96);
    MakeCatalog();
    // More than the catalog itself is listening, so the count of 0 below also covers its children.
    EXPECT_GE(m_events.ListenerCount(), 2u);
    DestroyCatalog();
    EXPECT_EQ(m_events.ListenerCount(), 0u);
    // The task manager no longer knows the tracker or its entries.
    ASSERT_EQ(Tasks()->ReportTaskProgress(100, OBL_TRACKER_TEST_TASK_FARM, 1), nullptr);
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(OblCatalogTest, AClearedEventContextIsLeftOnce) {
    Joined(97);
    MakeCatalog();
    m_events.Clear();
    // The catalog drops its flag when the context is cleared; the flag is what tells it later that
    // there is nothing left to leave.
    EXPECT_EQ(Catalog()->GetSubscriptionFlags() & CATALOG_FLAG_EVENT_CONTEXT, 0u);
    // The fixture fails the test on a second removal.
    DestroyCatalog();
}

TEST_F(OblCatalogTest, TheStoryQuestGetsItsFrameWhereTheMapAllowsIt) {
    const struct {
        const char* what;
        uint32_t map;
        bool pvp;
        bool frame, shown;
    } cases[] = {
        {"public map", OBL_TRACKER_TEST_MAP_PUBLIC, false, true, true},
        {"world versus world", OBL_TRACKER_TEST_MAP_WVW, false, false, false},
        {"competitive play", OBL_TRACKER_TEST_MAP_COMPETITIVE, true, true, false},
        {"dungeon", OBL_TRACKER_TEST_MAP_DUNGEON, false, true, false},
        {"instance without the player flag", OBL_TRACKER_TEST_MAP_INSTANCE, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsCliSetMapId(c.map);
        PvpCliSetInPvp(c.pvp);
        MakeCatalog();
        // Here the quest arrives after the catalog was made; the next test has it the other way
        // round.
        AnnounceQuest();
        const uint32_t quest = Child(CATALOG_CHILD_OWN_QUEST);
        EXPECT_EQ(quest != 0, c.frame);
        // On competitive and dungeon maps the frame exists but is hidden, so having a frame and
        // being shown are checked apart.
        if (quest) {
            EXPECT_EQ(FrameIsShown(quest), c.shown);
        }
        EXPECT_EQ(Child(CATALOG_CHILD_OTHER_QUEST), 0u);
        // The server removes the quest: its frame goes.
        Quests()->RemoveActiveQuest(OBL_TRACKER_TEST_QUEST);
        EXPECT_EQ(Child(CATALOG_CHILD_OWN_QUEST), 0u);
        DestroyCatalog();
        // Takes the quest state back to the start, so that the next case can announce the same
        // quest again.
        Quests()->Reset();
    }
}

TEST_F(OblCatalogTest, AQuestReportedBeforeTheTrackerIsShownAndAMatchChangeHidesIt) {
    AnnounceQuest();
    MakeCatalog();
    const uint32_t quest = Child(CATALOG_CHILD_OWN_QUEST);
    ASSERT_TRUE(quest);
    EXPECT_TRUE(FrameIsShown(quest));
    // The notice alone hides the quest; the test changes neither the map nor the competitive-play
    // setting.
    PvpCliNotifyMatchInfoChanged();
    EXPECT_FALSE(FrameIsShown(quest));
}

TEST_F(OblCatalogTest, AResetQuestManagerTakesItsQuestAndIsLeft) {
    MakeCatalog();
    AnnounceQuest();
    ASSERT_TRUE(Child(CATALOG_CHILD_OWN_QUEST));
    // The manager checks that every listener left during the reset.
    Quests()->Reset();
    EXPECT_EQ(Child(CATALOG_CHILD_OWN_QUEST), 0u);
    // Reported again, the quest comes back.
    AnnounceQuest();
    // This works only if the catalog can still hear from the manager after leaving it during the
    // reset.
    EXPECT_NE(Child(CATALOG_CHILD_OWN_QUEST), 0u);
}

// Two results wait; the first notice shows one, the second only plays the
// attention animation; closing the announcement shows the next.
TEST_F(OblCatalogTest, ClosingAnAnnouncementShowsTheNextOne) {
    COblTrackerEvent* first = Joined(98);
    COblTrackerEvent* second = Joined(99);
    MakeCatalog();
    // Both results are queued before any notice, so that one is still waiting when the first is
    // shown.
    for (COblTrackerEvent* event : {first, second}) {
        m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) {
            notify->OnEventAnnouncement(event->id, 10, 20, 30, 2, 1);
        });
    }
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventNotice(first->id); });
    const uint32_t shown = Child(CATALOG_CHILD_ANNOUNCEMENT);
    ASSERT_TRUE(shown);
    // Asked directly, because the attention child's code is 0 and Child would answer 0 for it.
    EXPECT_NE(FrameGetChild(m_catalog, CATALOG_CHILD_ATTENTION), 0u);
    m_events.Tell([&](EventClient::IEventBroadcastNotify* notify) { notify->OnEventNotice(second->id); });
    EXPECT_EQ(Child(CATALOG_CHILD_ANNOUNCEMENT), shown) << "one announcement at a time";
    FrameDestroy(shown);
    // The next announcement must be there as soon as FrameDestroy returns. It uses the same child
    // code as the closed one, so only its frame id shows that it is new.
    const uint32_t next = Child(CATALOG_CHILD_ANNOUNCEMENT);
    EXPECT_NE(next, 0u);
    EXPECT_NE(next, shown);
    FrameDestroy(next);
    EXPECT_EQ(Child(CATALOG_CHILD_ANNOUNCEMENT), 0u) << "the queue is empty";
}
