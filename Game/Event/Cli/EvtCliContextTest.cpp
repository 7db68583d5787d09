// The event context: its slot, its listeners, the order of its events,
// Clear and the end of the game connection, a context destroyed without
// Clear, and an event id the server adds twice.

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Event/Cli/EvtCliTestUtil.h"
#include "Game/Mission/Mission.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EventClient {
namespace {

class EvtCliContextTest : public CEvtCliTest {
protected:
    std::vector<uint32_t> EnumIds() {
        std::vector<uint32_t> ids;
        uint32_t cursor = 0;
        while (IEvent* event = m_context->EnumEvents(&cursor))
            ids.push_back(event->GetId());
        EXPECT_EQ(cursor, ids.size());
        EXPECT_EQ(m_context->EnumEvents(&cursor), nullptr);
        EXPECT_EQ(cursor, ids.size()) << "past the end the cursor stays";
        return ids;
    }
};

// The thread's context lives in slot 25 and answers EvtCliContextGet
// unless a test set another.
TEST_F(EvtCliContextTest, TheThreadsContextIsInItsSlot) {
    EXPECT_EQ(GetContextSafe()->slots[PROP_SLOT_EVENT_CLIENT], static_cast<void*>(m_context));
    EXPECT_EQ(EvtCliContextGet(), m_context);
    CContext other;
    EvtCliContextSet(&other);
    EXPECT_EQ(EvtCliContextGet(), &other);
    EvtCliContextSet(nullptr);
    EXPECT_EQ(EvtCliContextGet(), m_context);
}

// EnumEvents walks the events in ascending id order whatever order they
// came in; a null cursor asserts and answers null.
TEST_F(EvtCliContextTest, EventsAreEnumeratedInIdOrder) {
    const std::vector<std::vector<uint32_t>> arrivals = {
        {},
        {7},
        {30, 5, 17, 1, 900000},
        {1, 2, 3},
        {3, 2, 1, 128, 127},
    };
    for (const std::vector<uint32_t>& arrival : arrivals) {
        SCOPED_TRACE(arrival.size());
        m_context->Clear();
        m_context->AddNotify(&m_notify);
        for (const uint32_t id : arrival)
            ASSERT_TRUE(EvtTestAdd(id));
        std::vector<uint32_t> sorted = arrival;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(EnumIds(), sorted);
        for (const uint32_t id : arrival)
            EXPECT_EQ(m_context->GetEvent(id)->GetId(), id);
        EXPECT_EQ(m_context->GetEvent(4), nullptr);
    }
    CAssertCatcher catcher;
    EXPECT_EQ(m_context->EnumEvents(nullptr), nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"index"});
}

// A listener added twice asserts and is kept once; removing one that is
// not listed asserts. Listeners hear the notices in the order they came.
TEST_F(EvtCliContextTest, AListenerAddedTwiceIsKeptOnce) {
    CEvtTestNotify second;
    m_context->AddNotify(&second);
    {
        CAssertCatcher catcher;
        m_context->AddNotify(&second);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!iterator.IsValid()"});
    }
    ASSERT_TRUE(EvtTestAdd(5));
    EXPECT_EQ(second.Take(), std::vector<std::string>{"added 5"});
    m_context->RemoveNotify(&second);
    {
        CAssertCatcher catcher;
        m_context->RemoveNotify(&second);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"iterator.IsValid()"});
    }
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_NOTICE, CEvtTestBody().Id(5)));
    EXPECT_TRUE(second.Take().empty());
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added 5", "notice 5"}));
}

// A listener that leaves during a notice does not stop the others from
// hearing it; the next notice reaches only those still listed.
TEST_F(EvtCliContextTest, AListenerMayLeaveDuringANotice) {
    class CLeaving final : public IEventBroadcastNotify {
    public:
        explicit CLeaving(IContext* context) : m_context(context) {}
        void OnEventActivated(uint32_t) override {
            ++heard;
            m_context->RemoveNotify(this);
        }
        int heard = 0;

    private:
        IContext* m_context;
    } leaving(m_context);
    m_context->RemoveNotify(&m_notify);
    m_context->AddNotify(&leaving);
    m_context->AddNotify(&m_notify);
    ASSERT_TRUE(EvtTestAdd(5));
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_ACTIVATE, CEvtTestBody().Id(5)));
    EXPECT_EQ(leaving.heard, 1);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added 5", "state 5 0>2", "activated 5", "activated 5"}));
}

// Clear destroys every event, tells each listener, and expects them all to
// have gone; one that lingers is reported and stays listed. The dungeon
// text stays.
TEST_F(EvtCliContextTest, ClearTellsTheListenersWhoMustLeave) {
    ASSERT_TRUE(EvtTestAdd(5));
    ASSERT_TRUE(EvtTestAdd(6));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_DUNGEON_TEXT, CEvtTestBody().Text("D")));
    CEvtTestNotify lingering(nullptr, true);
    m_context->AddNotify(&lingering);
    {
        CAssertCatcher catcher;
        m_context->Clear();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!m_notifyList.Front()"});
    }
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added 5", "added 6", "dungeon", "cleared"}));
    EXPECT_EQ(lingering.Take(), std::vector<std::string>{"cleared"});
    EXPECT_EQ(m_context->GetEventCount(), 0u);
    EXPECT_EQ(m_context->GetEvent(5), nullptr);
    EXPECT_EQ(EnumIds(), std::vector<uint32_t>{});
    EXPECT_EQ(EvtTestNarrow(m_context->GetDungeonText()), "D");
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_NOTICE, CEvtTestBody().Id(5)));
    EXPECT_EQ(lingering.Take(), std::vector<std::string>{"notice 5"}) << "the lingering listener stays listed";
    m_context->RemoveNotify(&lingering);
    m_context->AddNotify(&m_notify);
}

// The end of the game connection clears the thread's context.
TEST_F(EvtCliContextTest, LeavingTheGameServerClearsTheEvents) {
    ASSERT_TRUE(EvtTestAdd(5));
    m_notify.Take();
    MissionClientsGet()->OnGameDisconnected(MISSION_EVENT);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"cleared"});
    EXPECT_EQ(m_context->GetEventCount(), 0u);
    MissionClientsGet()->OnGameDisconnected(MISSION_OBJECTIVE);
    EXPECT_EQ(m_context->GetEventCount(), 0u);
    m_context->AddNotify(&m_notify);
}

// A context destroyed while it still holds events is cleared first: its
// listeners hear it and its events go with it.
TEST_F(EvtCliContextTest, DestroyingAContextThatWasNotClearedClearsItFirst) {
    auto context = std::make_unique<CContext>();
    CEvtTestNotify notify(context.get());
    context->AddNotify(&notify);
    context->AddEvent({5, u"B", u"N", 0, 0, 0});
    context->AddEvent({6, u"B", u"N", 0, 0x20, 0});
    CAssertCatcher catcher;
    context.reset();
    EXPECT_EQ(notify.Take(), std::vector<std::string>{"cleared"});
    EXPECT_EQ(catcher.Count(), 0u);
}

// An event id added twice asserts; the later event replaces the earlier
// one, so that lookups and the walk find it once. The earlier stays valid
// for whoever holds it until Clear, and no longer hears its objectives.
TEST_F(EvtCliContextTest, AnEventAddedTwiceReplacesTheFirst) {
    CEvtTestObjective* objective = CEvtTestObjective::Add(70, Content::OBJECTIVE_TYPE_COUNTER);
    ASSERT_TRUE(EvtTestAdd(4));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_ADD, CEvtTestBody().Id(5).Text("B1").Text("N1").Byte(1).Byte(0).Id(0)));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_OBJECTIVE, CEvtTestBody().Id(5).Id(70)));
    const IEvent* first = m_context->GetEvent(5);
    ASSERT_TRUE(EvtTestAdd(6));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_ACTIVATE, CEvtTestBody().Id(5)));
    m_notify.Take();
    {
        CAssertCatcher catcher;
        ASSERT_TRUE(
            EvtTestSend(EVENT_MSG_RECV_ADD, CEvtTestBody().Id(5).Text("B2").Text("N2").Byte(2).Byte(0x01).Id(0)));
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{
                                       "This is probably because there is an event added multiple times to an event group."});
    }
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"added 5"});
    EXPECT_EQ(EnumIds(), (std::vector<uint32_t>{4, 5, 6}));
    const IEvent* event = m_context->GetEvent(5);
    EXPECT_EQ(EvtTestNarrow(event->GetName()), "N2");
    EXPECT_EQ(event->GetValue(), 2);
    EXPECT_TRUE(event->IsDungeonEvent());
    EXPECT_FALSE(event->IsActive());
    EXPECT_EQ(event->GetState(), 0u);
    EXPECT_EQ(EvtTestNarrow(first->GetName()), "N1") << "the first event is still there";
    objective->Update();
    EXPECT_TRUE(m_notify.Take().empty()) << "the first event no longer watches its objective";
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_OBJECTIVE, CEvtTestBody().Id(5).Id(70)));
    objective->Update();
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"objective 5 70", "objective updated 5 70"}));
}

// SetEventState tells a change only, and does nothing for an unknown id.
TEST_F(EvtCliContextTest, SetEventStateTellsAChange) {
    ASSERT_TRUE(EvtTestAdd(5));
    m_notify.Take();
    m_context->SetEventState(5, 3);
    m_context->SetEventState(5, 3);
    m_context->SetEventState(6, 3);
    m_context->SetEventState(5, 0);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"state 5 0>3", "state 5 3>0"}));
}

// A dungeon event is never top level; a plain one is until something
// watches it. An objective index out of range asserts and answers 0.
TEST_F(EvtCliContextTest, TheEventAnswersItsQueries) {
    ASSERT_TRUE(EvtTestAdd(5, EVENT_CREATE_DUNGEON));
    ASSERT_TRUE(EvtTestAdd(6));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_OBJECTIVE, CEvtTestBody().Id(6).Id(70)));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_OBJECTIVE, CEvtTestBody().Id(6).Id(71)));
    EXPECT_FALSE(m_context->GetEvent(5)->IsTopLevel());
    EXPECT_TRUE(m_context->GetEvent(6)->IsTopLevel());
    const IEvent* event = m_context->GetEvent(6);
    EXPECT_EQ(event->GetObjectiveCount(), 2u);
    EXPECT_EQ(event->GetObjectiveId(0), 70u);
    EXPECT_EQ(event->GetObjectiveId(1), 71u);
    CAssertCatcher catcher;
    EXPECT_EQ(event->GetObjectiveId(2), 0u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"index < m_objectiveArray.Count()"});
}

}  // namespace
}  // namespace EventClient
