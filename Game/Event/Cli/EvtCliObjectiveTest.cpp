// The events' objectives: watching them (294), resetting them (279),
// passing their updates on, letting them go, and the watch groups that
// event-status objectives make (58) with the top-level rule they drive.

#include "Core/Common/Prop.h"
#include "Game/Event/Cli/EvtCliTestUtil.h"
#include "Game/Objective/Cli/ObCliMsg.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventClient {
namespace {

using ObjectiveClient::ObCliContextOwn;

enum : uint32_t {
    EVT_TEST_COUNTER = Content::OBJECTIVE_TYPE_COUNTER,
    EVT_TEST_STATUS = Content::OBJECTIVE_TYPE_EVENT_STATUS,
};

class EvtCliObjectiveTest : public CEvtCliTest {
protected:
    void Objective(uint32_t eventId, uint32_t objectiveId) {
        ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_OBJECTIVE, CEvtTestBody().Id(eventId).Id(objectiveId)));
    }
    void Watch(uint32_t eventId) { ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_WATCH, CEvtTestBody().Id(eventId))); }
    std::vector<uint32_t> Watchers(uint32_t eventId) {
        std::vector<uint32_t> ids;
        if (const TFArray<IEvent*>* watchers = m_context->GetWatchingEvents(eventId)) {
            for (const IEvent* watcher : *watchers)
                ids.push_back(watcher->GetId());
        }
        return ids;
    }
    std::vector<bool> TopLevel(const std::vector<uint32_t>& eventIds) {
        std::vector<bool> top;
        for (const uint32_t id : eventIds)
            top.push_back(m_context->GetEvent(id)->IsTopLevel());
        return top;
    }
};

// An objective of the event reports its updates as the event's, once
// however often its id came; one the objective context does not have is
// listed all the same and watched never.
TEST_F(EvtCliObjectiveTest, AnObjectivesUpdateReachesTheEventsListeners) {
    CEvtTestObjective* counter = CEvtTestObjective::Add(70, EVT_TEST_COUNTER);
    ASSERT_TRUE(EvtTestAdd(5));
    ASSERT_TRUE(EvtTestAdd(6));
    CAssertCatcher catcher;
    Objective(5, 70);
    Objective(5, 70);
    Objective(5, 71);
    Objective(6, 70);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"added 5", "added 6", "objective 5 70", "objective 5 70",
                                                         "objective 5 71", "objective 6 70"}));
    counter->Update();
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"objective updated 5 70", "objective updated 6 70"}));
    counter->SetState(4);
    EXPECT_TRUE(m_notify.Take().empty()) << "a state change is not passed on";
    const IEvent* event = m_context->GetEvent(5);
    ASSERT_EQ(event->GetObjectiveCount(), 3u);
    EXPECT_EQ(event->GetObjectiveId(2), 71u);
    CEvtTestObjective* late = CEvtTestObjective::Add(71, EVT_TEST_COUNTER);
    late->Update();
    EXPECT_TRUE(m_notify.Take().empty()) << "an objective made after its 294 is not watched";
    m_context->Clear();
    EXPECT_EQ(catcher.Count(), 0u);
    counter->Update();
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"cleared"}) << "Clear let the objectives go";
    m_context->AddNotify(&m_notify);
}

// Message 279 resets each objective of the event that exists and gives it
// the scale.
TEST_F(EvtCliObjectiveTest, AStartResetsTheEventsObjectives) {
    CEvtTestObjective* first = CEvtTestObjective::Add(70, EVT_TEST_COUNTER);
    CEvtTestObjective* second = CEvtTestObjective::Add(71, EVT_TEST_STATUS);
    CEvtTestObjective* other = CEvtTestObjective::Add(72, EVT_TEST_COUNTER);
    ASSERT_TRUE(EvtTestAdd(5));
    Objective(5, 70);
    Objective(5, 73);
    Objective(5, 71);
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_START, CEvtTestBody().Id(5).Byte(3)));
    EXPECT_EQ(first->resets, 1u);
    EXPECT_EQ(first->scale, 3u);
    EXPECT_EQ(second->resets, 1u);
    EXPECT_EQ(second->scale, 3u);
    EXPECT_EQ(other->resets, 0u);
    EXPECT_EQ(other->scale, 0u);
}

// An objective destroyed while an event watches it is let go without a
// notice; a later objective under its id is not the event's, and the
// event's end asks nothing of either.
TEST_F(EvtCliObjectiveTest, ADestroyedObjectiveIsLetGo) {
    CEvtTestObjective::Add(70, EVT_TEST_COUNTER);
    ASSERT_TRUE(EvtTestAdd(5));
    Objective(5, 70);
    m_notify.Take();
    CAssertCatcher catcher;
    ObCliContextOwn()->RemoveObjective(70);
    EXPECT_TRUE(m_notify.Take().empty());
    CEvtTestObjective* again = CEvtTestObjective::Add(70, EVT_TEST_COUNTER);
    again->Update();
    EXPECT_TRUE(m_notify.Take().empty());
    m_context->Clear();
    EXPECT_EQ(catcher.Count(), 0u);
    m_context->AddNotify(&m_notify);
}

// A thread's contexts go in descending slot order, the objectives (39)
// before the events (25): events that were never cleared let their
// destroyed objectives go and never look them up again.
TEST(EvtCliObjectiveEndTest, AThreadsEndWithEventsAndObjectivesLeftIsSafe) {
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    CEvtTestObjective::Add(70, EVT_TEST_STATUS, {6});
    ASSERT_TRUE(EvtTestAdd(5, EVENT_CREATE_WATCHER));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_OBJECTIVE, CEvtTestBody().Id(5).Id(70)));
    ASSERT_TRUE(EvtTestSend(EVENT_MSG_RECV_WATCH, CEvtTestBody().Id(5)));
    CAssertCatcher catcher;
    PropContextDestroy(context);
    PropContextSet(previous);
    EXPECT_EQ(catcher.Count(), 0u);
}

// Message 58 of a watcher event puts it in the watch group of every event
// its event-status objectives list, in order; other kinds, missing
// objectives (an assertion) and events that are not watchers add nothing.
// A watched event is not top level until Clear; a dungeon event never is.
TEST_F(EvtCliObjectiveTest, WatchersMakeTheEventsTheyListNotTopLevel) {
    CEvtTestObjective::Add(80, EVT_TEST_STATUS, {20, 30});
    CEvtTestObjective::Add(81, EVT_TEST_COUNTER);
    CEvtTestObjective::Add(82, EVT_TEST_STATUS, {40});
    CEvtTestObjective::Add(83, EVT_TEST_STATUS, {20, 50});
    ASSERT_TRUE(EvtTestAdd(10, EVENT_CREATE_WATCHER));
    ASSERT_TRUE(EvtTestAdd(11, EVENT_CREATE_WATCHER));
    ASSERT_TRUE(EvtTestAdd(12));
    for (const uint32_t id : {20u, 30u, 40u})
        ASSERT_TRUE(EvtTestAdd(id));
    ASSERT_TRUE(EvtTestAdd(50, EVENT_CREATE_DUNGEON));
    Objective(10, 81);
    Objective(10, 80);
    Objective(10, 99);
    Objective(11, 83);
    Objective(12, 82);
    const std::vector<uint32_t> ids = {10, 11, 12, 20, 30, 40, 50};
    EXPECT_EQ(TopLevel(ids), (std::vector<bool>{true, true, true, true, true, true, false}));
    m_notify.Take();
    {
        CAssertCatcher catcher;
        Watch(10);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"objective"}) << "objective 99 is missing";
    }
    Watch(11);
    Watch(12);
    EXPECT_TRUE(m_notify.Take().empty()) << "watch registration sends no notice";
    EXPECT_EQ(Watchers(20), (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(Watchers(30), std::vector<uint32_t>{10});
    EXPECT_EQ(Watchers(40), std::vector<uint32_t>{}) << "event 12 is no watcher";
    EXPECT_EQ(Watchers(50), std::vector<uint32_t>{11});
    EXPECT_EQ(m_context->GetWatchingEvents(10), nullptr);
    EXPECT_EQ(TopLevel(ids), (std::vector<bool>{true, true, true, false, false, true, false}));
    {
        CAssertCatcher catcher;
        Watch(10);
    }
    EXPECT_EQ(Watchers(30), (std::vector<uint32_t>{10, 10})) << "a second 58 appends again";
    m_context->Clear();
    m_context->AddNotify(&m_notify);
    ASSERT_TRUE(EvtTestAdd(20));
    EXPECT_EQ(m_context->GetWatchingEvents(20), nullptr);
    EXPECT_TRUE(m_context->GetEvent(20)->IsTopLevel());
}

// A watcher added again under its id is replaced: the first leaves every
// watch group, so no group holds an event that lookups do not find, and
// what it watched is top level until the new one's 58.
TEST_F(EvtCliObjectiveTest, AReplacedWatcherLeavesItsWatchGroups) {
    CEvtTestObjective::Add(80, EVT_TEST_STATUS, {20});
    ASSERT_TRUE(EvtTestAdd(10, EVENT_CREATE_WATCHER));
    ASSERT_TRUE(EvtTestAdd(11, EVENT_CREATE_WATCHER));
    ASSERT_TRUE(EvtTestAdd(20));
    Objective(10, 80);
    Objective(11, 80);
    Watch(10);
    Watch(11);
    Watch(10);
    ASSERT_EQ(Watchers(20), (std::vector<uint32_t>{10, 11, 10}));
    {
        CAssertCatcher catcher;
        ASSERT_TRUE(EvtTestAdd(10, EVENT_CREATE_WATCHER));
        EXPECT_EQ(catcher.Count(), 1u);
    }
    const TFArray<IEvent*>* watchers = m_context->GetWatchingEvents(20);
    ASSERT_NE(watchers, nullptr);
    ASSERT_EQ(watchers->Count(), 1u);
    EXPECT_EQ((*watchers)[0], m_context->GetEvent(11));
    EXPECT_FALSE(m_context->GetEvent(20)->IsTopLevel());
    Objective(10, 80);
    Watch(10);
    EXPECT_EQ(Watchers(20), (std::vector<uint32_t>{11, 10}));
    EXPECT_EQ((*watchers)[1], m_context->GetEvent(10));
    m_notify.Take();
    static_cast<CEvtTestObjective*>(ObCliContextOwn()->FindObjective(80))->Update();
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"objective updated 11 80", "objective updated 10 80"}))
        << "the replaced event no longer hears its objective";
}

// The same through the objective messages of the game channel: a counter
// (409) counted (408) reaches the event's listeners; an event status (553)
// with the states of events 30 and 20 (552) makes its watcher (58) watch
// both; a removed objective (439) is let go.
TEST_F(EvtCliObjectiveTest, ObjectiveMessagesReachTheEvents) {
    ASSERT_TRUE(EvtTestSend(OBJ_MSG_RECV_COUNTER_CREATE, CEvtTestBody().Id(70).Text("C").Id(0).Id(3).Id(0).Id(0)));
    ASSERT_TRUE(EvtTestSend(OBJ_MSG_RECV_EVENT_STATUS_CREATE, CEvtTestBody().Id(80).Byte(0).Text("S")));
    ASSERT_TRUE(EvtTestAdd(5));
    ASSERT_TRUE(EvtTestAdd(10, EVENT_CREATE_WATCHER));
    ASSERT_TRUE(EvtTestAdd(20));
    ASSERT_TRUE(EvtTestAdd(30));
    Objective(5, 70);
    Objective(10, 80);
    m_notify.Take();
    ASSERT_TRUE(EvtTestSend(OBJ_MSG_RECV_COUNTER_COUNT, CEvtTestBody().Id(70).Id(1)));
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"objective updated 5 70"});
    ASSERT_TRUE(EvtTestSend(OBJ_MSG_RECV_EVENT_STATUS_STATE, CEvtTestBody().Id(80).Id(30).Byte(1)));
    ASSERT_TRUE(EvtTestSend(OBJ_MSG_RECV_EVENT_STATUS_STATE, CEvtTestBody().Id(80).Id(20).Byte(2)));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"objective updated 10 80", "objective updated 10 80"}));
    Watch(10);
    EXPECT_EQ(Watchers(20), std::vector<uint32_t>{10});
    EXPECT_EQ(Watchers(30), std::vector<uint32_t>{10});
    EXPECT_EQ(TopLevel({5, 10, 20, 30}), (std::vector<bool>{true, true, false, false}));
    CAssertCatcher catcher;
    ASSERT_TRUE(EvtTestSend(OBJ_MSG_RECV_REMOVE, CEvtTestBody().Id(70)));
    EXPECT_TRUE(m_notify.Take().empty());
    m_context->Clear();
    EXPECT_EQ(catcher.Count(), 0u);
    m_context->AddNotify(&m_notify);
}

}  // namespace
}  // namespace EventClient
