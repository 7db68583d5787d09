// The event manager: the join and leave sounds and the join notice with its
// quiet time after leaving, the joined and last-left lists, the queue of
// results (dropped without participation or for dungeon events, shown last
// first when their notice came), and its subscription to the event context.

#include "Game/Ui/Widgets/ObjectiveList/OblEventManager.h"

#include "Engine/Controls/CtlBtnTestUtil.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/ObjectiveList/OblFramesTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ObjectiveList;
using EventClient::IEventBroadcastNotify;

constexpr uint32_t MANAGER_TEST_EVENT = 41;
constexpr uint32_t MANAGER_TEST_OTHER = 42;
constexpr uint32_t MANAGER_TEST_DUNGEON = 43;
constexpr uint32_t MANAGER_TEST_IN_GROUP = 44;

uint32_t s_managerTestNow = 100000;

// What the tracker is asked to do.
class CManagerTestTarget final : public IEventCompleteNotify {
public:
    void OnAnnouncementReady(uint32_t eventKey) override { ready.push_back(eventKey); }
    void ShowAnnouncement(const OblEventAnnouncement* announcement) override {
        shown.push_back(announcement->eventKey);
        names.push_back(announcement->eventName.Ptr());
    }

    std::vector<uint32_t> ready;
    std::vector<uint32_t> shown;
    std::vector<std::u16string> names;
};

class OblEventManagerTest : public CCtlBtnTestBase {
protected:
    void SetUp() override {
        CCtlBtnTestBase::SetUp();
        OblEventManagerSetClock([] { return s_managerTestNow; });
        s_managerTestNow = 100000;
        m_events.Add(MANAGER_TEST_EVENT);
        m_events.Add(MANAGER_TEST_OTHER).name = u"Bandits on the bridge";
        m_events.Add(MANAGER_TEST_DUNGEON).dungeon = true;
        m_events.Add(MANAGER_TEST_IN_GROUP).inGroup = true;
        m_manager = std::make_unique<CEventManager>();
        m_manager->SetAnnouncementTarget(&m_target);
        m_notices = std::make_unique<COblTestNotices>();
    }
    void TearDown() override {
        m_notices.reset();
        m_manager.reset();
        OblEventManagerSetClock(nullptr);
        CCtlBtnTestBase::TearDown();
    }
    void Join(uint32_t key) { m_events.Tell(&IEventBroadcastNotify::OnEventActivated, key); }
    void Leave(uint32_t key) { m_events.Tell(&IEventBroadcastNotify::OnEventDeactivated, key); }
    void Result(uint32_t key, uint8_t level, uint8_t outcome) {
        m_events.Tell(&IEventBroadcastNotify::OnEventAnnouncement, key, 300u, 120u, 15u, level, outcome);
    }

    COblTestEvents m_events;
    COblTestSounds m_sounds;
    CManagerTestTarget m_target;
    std::unique_ptr<CEventManager> m_manager;
    std::unique_ptr<COblTestNotices> m_notices;
};

}  // namespace

// The sound plays on every join; the notice only for the first event
// joined and not within 20 seconds (less than 20,001 ms) of leaving it.
TEST_F(OblEventManagerTest, TheJoinNoticeWaitsAfterLeavingAndForTheFirstEvent) {
    struct Case {
        const char* what;
        bool inOther;
        int32_t leftMsAgo;  // -1: never left
        bool notice;
    };
    const Case cases[] = {
        {"never left", false, -1, true},
        {"left 20000 ms ago", false, 20000, false},
        {"left 20001 ms ago", false, 20001, true},
        {"already in another event", true, -1, false},
    };
    for (const Case& c : cases) {
        m_manager = std::make_unique<CEventManager>();
        m_notices->notices.clear();
        m_sounds.played.clear();
        if (c.inOther)
            Join(MANAGER_TEST_OTHER);
        if (c.leftMsAgo >= 0) {
            Join(MANAGER_TEST_EVENT);
            Leave(MANAGER_TEST_EVENT);
            s_managerTestNow += uint32_t(c.leftMsAgo);
        }
        m_notices->notices.clear();
        m_sounds.played.clear();
        Join(MANAGER_TEST_EVENT);
        EXPECT_EQ(m_sounds.played, std::vector<uint32_t>{61}) << c.what;
        ASSERT_EQ(m_notices->notices.size(), c.notice ? 1u : 0u) << c.what;
        if (c.notice) {
            const COblTestNotices::Notice& notice = m_notices->notices[0];
            EXPECT_EQ(notice.text, TextGetCoded(47637)) << c.what;
            EXPECT_EQ(notice.kind, 7u);
            EXPECT_EQ(notice.anchor, 55u);
            EXPECT_EQ(notice.flags, 0u);
            EXPECT_EQ(notice.color, 0xFFF8C56Eu);
        }
        EXPECT_TRUE(m_manager->IsJoined(MANAGER_TEST_EVENT)) << c.what;
        s_managerTestNow = 100000;
    }
}

// Only events listed on their own make sounds and notices and are kept.
TEST_F(OblEventManagerTest, DungeonAndGroupedEventsAreNotJoined) {
    for (const uint32_t key : {MANAGER_TEST_DUNGEON, MANAGER_TEST_IN_GROUP}) {
        Join(key);
        Leave(key);
    }
    EXPECT_TRUE(m_sounds.played.empty());
    EXPECT_TRUE(m_notices->notices.empty());
    EXPECT_EQ(m_manager->GetJoinedCount(), 0u);
    EXPECT_EQ(m_manager->GetLastLeftCount(), 0u);
    // An unknown key is reported and changes nothing.
    CAssertCatcher asserts;
    Join(999);
    EXPECT_TRUE(asserts.Saw("event"));
    EXPECT_EQ(m_manager->GetJoinedCount(), 0u);
}

// Joining twice keeps the key once; leaving and rejoining updates the
// last-left time instead of adding a second entry; an ended event leaves
// the joined list.
TEST_F(OblEventManagerTest, JoinedAndLastLeftKeepOneEntryPerEvent) {
    Join(MANAGER_TEST_EVENT);
    Join(MANAGER_TEST_EVENT);
    EXPECT_EQ(m_manager->GetJoinedCount(), 1u);
    Leave(MANAGER_TEST_EVENT);
    EXPECT_FALSE(m_manager->IsJoined(MANAGER_TEST_EVENT));
    EXPECT_EQ(m_manager->GetLastLeftMs(MANAGER_TEST_EVENT), 100000u);
    s_managerTestNow = 250000;
    Join(MANAGER_TEST_EVENT);
    Leave(MANAGER_TEST_EVENT);
    EXPECT_EQ(m_manager->GetLastLeftCount(), 1u);
    EXPECT_EQ(m_manager->GetLastLeftMs(MANAGER_TEST_EVENT), 250000u);
    EXPECT_EQ(m_sounds.played, (std::vector<uint32_t>{61, 61, 62, 61, 62}));
    Join(MANAGER_TEST_EVENT);
    Join(MANAGER_TEST_OTHER);
    m_events.Tell(&IEventBroadcastNotify::OnEventEnded, MANAGER_TEST_EVENT, uint8_t(0));
    EXPECT_FALSE(m_manager->IsJoined(MANAGER_TEST_EVENT));
    EXPECT_TRUE(m_manager->IsJoined(MANAGER_TEST_OTHER));
}

// A result becomes a record in the order of the broadcast's amounts; none
// without participation or for a dungeon event.
TEST_F(OblEventManagerTest, ResultsBecomeRecords) {
    struct Case {
        const char* what;
        uint32_t key;
        uint8_t level, outcome;
        bool queued;
    };
    const Case cases[] = {
        {"bronze, success", MANAGER_TEST_EVENT, 1, 1, true},
        {"gold, failure", MANAGER_TEST_OTHER, 3, 0, true},
        {"no participation", MANAGER_TEST_EVENT, 0, 1, false},
        {"a dungeon event", MANAGER_TEST_DUNGEON, 2, 1, false},
        {"an outcome byte above 1", MANAGER_TEST_EVENT, 2, 7, true},
    };
    unsigned expected = 0;
    for (const Case& c : cases) {
        Result(c.key, c.level, c.outcome);
        expected += c.queued ? 1 : 0;
        ASSERT_EQ(m_manager->GetAnnouncementCount(), expected) << c.what;
        if (!c.queued)
            continue;
        const OblEventAnnouncement* record = m_manager->GetAnnouncement(expected - 1);
        EXPECT_EQ(record->eventKey, c.key) << c.what;
        EXPECT_EQ(record->outcome, c.outcome ? 1u : 0u) << c.what;
        EXPECT_EQ(record->participationLevel, c.level) << c.what;
        EXPECT_EQ(record->amountC, 300u);
        EXPECT_EQ(record->amountA, 120u);
        EXPECT_EQ(record->amountB, 15u);
        EXPECT_EQ(std::u16string(record->eventName.Ptr()), m_events.GetEvent(c.key)->GetName());
    }
}

// The notice of an event with a queued record tells the tracker; the
// records are shown last first, one per pop, and freed.
TEST_F(OblEventManagerTest, NoticesTellTheTrackerAndPopsShowTheLastFirst) {
    Result(MANAGER_TEST_EVENT, 1, 1);
    Result(MANAGER_TEST_OTHER, 2, 1);
    m_events.Tell(&IEventBroadcastNotify::OnEventNotice, MANAGER_TEST_DUNGEON);
    m_events.Tell(&IEventBroadcastNotify::OnEventNotice, MANAGER_TEST_IN_GROUP);
    EXPECT_TRUE(m_target.ready.empty()) << "no record for these";
    m_events.Tell(&IEventBroadcastNotify::OnEventNotice, MANAGER_TEST_EVENT);
    EXPECT_EQ(m_target.ready, std::vector<uint32_t>{MANAGER_TEST_EVENT});
    m_manager->PopAnnouncement();
    m_manager->PopAnnouncement();
    m_manager->PopAnnouncement();  // nothing left: nothing shown
    EXPECT_EQ(m_target.shown, (std::vector<uint32_t>{MANAGER_TEST_OTHER, MANAGER_TEST_EVENT}));
    EXPECT_EQ(m_target.names[0], u"Bandits on the bridge");
    EXPECT_EQ(m_manager->GetAnnouncementCount(), 0u);
}

// The manager leaves the context when the context clears and when it goes;
// records still queued are freed with it.
TEST_F(OblEventManagerTest, TheManagerLeavesTheContext) {
    EXPECT_EQ(m_events.listeners.size(), 1u);
    Result(MANAGER_TEST_EVENT, 1, 1);
    m_manager.reset();
    EXPECT_TRUE(m_events.listeners.empty());
    m_manager = std::make_unique<CEventManager>();
    m_events.Clear();
    EXPECT_TRUE(m_events.listeners.empty());
    EXPECT_FALSE(m_manager->IsSubscribed());
}
