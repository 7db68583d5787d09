// The quest manager over the real player and content: the events of a
// quest's goals and steps in their order, steps of one id, a quest that
// comes complete and its reward choice, guest completion, the listener
// rules, the destination markers, the completed list, and the reports of
// the sequences the server does not send, each of which leaves the model
// as it was.

#include "Game/Char/Cli/ChCliQuestTestContent.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

namespace CharClient {
namespace {

using namespace ChCliTest;

class ChCliQuestMgrTest : public CChCliQuestTest {};

// Each row applies one operation and names the events it broadcasts and a
// check of the model afterwards.
struct QuestTestRow {
    const char* name;
    std::function<void(CQuestMgr*)> apply;
    ChCliQuestTestLog events;
    std::function<bool(CQuestMgr*)> check;
};

TEST_F(ChCliQuestMgrTest, AQuestRunsThroughItsGoalsAndStepsWithItsEventsInOrder) {
    StartQuest(QUEST_TEST_TALE);
    CQuest* quest = Quest();
    const Content::IQuestGoal* gate = Goal(QUEST_TEST_TALE, 0);
    const Content::IQuestGoal* hall = Goal(QUEST_TEST_TALE, 1);
    const QuestTestRow rows[] = {
        {"the first goal", [](CQuestMgr* m) { m->SetActiveGoal(QUEST_TEST_GATE); }, {"ActiveGoalChanged none"},
         [&](CQuestMgr*) { return quest->GetActiveGoal() == gate && quest->GetStepCount() == 3; }},
        {"a step of three", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_KNOCK); }, {"StepCompleted 1"},
         [&](CQuestMgr*) { return StepsComplete() == std::vector<bool>{true, false, false}; }},
        {"the second", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_PEEK); }, {"StepCompleted 2"},
         [&](CQuestMgr*) { return StepsComplete() == std::vector<bool>{true, true, false}; }},
        {"the last step of a goal that is not the last", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_SNEAK); },
         {"StepCompleted 3"},
         [&](CQuestMgr*) {
             return !quest->GetActiveGoal() && !quest->GetStepCount() && !quest->IsComplete() &&
                    quest->IsGoalComplete(gate) && !quest->IsGoalComplete(hall);
         }},
        {"the next goal names the finished one", [](CQuestMgr* m) { m->SetActiveGoal(QUEST_TEST_HALL); },
         {"ActiveGoalChanged 1"},
         [&](CQuestMgr*) { return quest->GetActiveGoal() == hall && quest->IsFinalGoalActive(); }},
        {"two steps of one id at once", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_BOW); }, {"StepCompleted 4"},
         [&](CQuestMgr*) { return StepsComplete() == std::vector<bool>{true, true, false}; }},
        {"the last step of the last goal", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_SPEAK); },
         {"QuestCompleted", "ActiveGoalChanged none", "StepCompleted 5"},
         [&](CQuestMgr* m) {
             return m->GetActiveQuest() == quest && quest->IsComplete() && !quest->GetActiveGoal() &&
                    !quest->IsFinalGoalActive() && quest->IsGoalComplete(hall) &&
                    m->GetCompletedQuestCount() == 1 && m->GetCompletedQuest(0) == Def(QUEST_TEST_TALE);
         }},
        {"the server removes it", [](CQuestMgr* m) { m->RemoveActiveQuest(QUEST_TEST_TALE); },
         {"ActiveQuestChanged 11", "QuestDestroyed"},
         [](CQuestMgr* m) { return !m->GetActiveQuest() && m->GetCompletedQuestCount() == 1; }},
    };
    CAssertCatcher asserts;
    for (const QuestTestRow& row : rows) {
        row.apply(Mgr());
        EXPECT_EQ(m_recorder.Take(), row.events) << row.name;
        EXPECT_TRUE(row.check(Mgr())) << row.name;
    }
    EXPECT_EQ(asserts.Count(), 0u) << asserts.Texts()[0];
    EXPECT_EQ(m_recorder.quest, nullptr) << "the recorder left the removed quest";
}

TEST_F(ChCliQuestMgrTest, AQuestAddedCompleteTakesARewardChoice) {
    const struct {
        const char* name;
        uint32_t quest;
        bool complete;
        uint32_t choice;
        ChCliQuestTestLog sent;
        std::vector<std::string> asserts;
    } rows[] = {
        {"a listed item", QUEST_TEST_TALE, true, QUEST_TEST_HORN, {"ChooseReward 22"}, {}},
        {"any id is forwarded", QUEST_TEST_TALE, true, 999, {"ChooseReward 999"}, {}},
        {"no item rewards: 0", QUEST_TEST_CHORE, true, QUEST_TEST_HORN, {"ChooseReward 0"}, {}},
        {"not complete: refused", QUEST_TEST_TALE, false, QUEST_TEST_HORN, {}, {"IsComplete()"}},
    };
    Mgr()->SetReported();
    for (const auto& row : rows) {
        Mgr()->SetActiveQuest(Def(row.quest), row.complete);
        ASSERT_NE(Quest(), nullptr) << row.name;
        EXPECT_EQ(Quest()->IsComplete(), row.complete) << row.name;
        CAssertCatcher asserts;
        Quest()->ChooseReward(row.choice);
        EXPECT_EQ(m_requests.Take(), row.sent) << row.name;
        EXPECT_EQ(asserts.Texts(), row.asserts) << row.name;
        Mgr()->RemoveActiveQuest(row.quest);
    }
}

TEST_F(ChCliQuestMgrTest, GuestCompletionBroadcastsThePairBeforeEachChange) {
    StartQuest(QUEST_TEST_TALE);
    const Content::IQuestDef* sequel = Def(QUEST_TEST_SEQUEL);
    CAssertCatcher asserts;
    Quest()->RequestGuestCompletion(1);
    EXPECT_TRUE(asserts.Saw("m_guestCompletionIsAvailable"));
    EXPECT_TRUE(m_requests.Take().empty()) << "not offered: nothing sent";
    const struct {
        bool available;
        const Content::IQuestDef* successor;
        std::string event;
        bool reported;
    } rows[] = {
        {true, sequel, "GuestCompletionChanged 0 none", false},
        {true, sequel, "GuestCompletionChanged 1 13", true},
        {true, nullptr, "GuestCompletionChanged 1 13", false},
        {false, nullptr, "GuestCompletionChanged 1 none", false},
    };
    for (const auto& row : rows) {
        asserts.Clear();
        Mgr()->SetGuestCompletion(row.available, row.successor);
        EXPECT_EQ(m_recorder.Take(), ChCliQuestTestLog{row.event});
        EXPECT_EQ(asserts.Count(), row.reported ? 1u : 0u) << row.event << ": an unchanged pair is reported";
        EXPECT_EQ(Quest()->IsGuestCompletionAvailable(), row.available);
        EXPECT_EQ(Quest()->GetGuestCompletionSuccessorQuestDef(), row.successor);
    }
    Mgr()->SetGuestCompletion(true, nullptr);
    Quest()->RequestGuestCompletion(1);
    EXPECT_EQ(m_requests.Take(), ChCliQuestTestLog{"GuestCompletion 1"});
}

TEST_F(ChCliQuestMgrTest, StepsAreRevealedSuppressedAndOverwritten) {
    StartQuest(QUEST_TEST_TALE);
    Mgr()->SetActiveGoal(QUEST_TEST_GATE);
    m_recorder.Take();
    IQuestStep* peek = Quest()->GetQuestStep(1);
    EXPECT_TRUE(peek->IsUnrevealed());
    EXPECT_TRUE(peek->IsHidden());
    Mgr()->RevealStep(QUEST_TEST_PEEK);
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"StepRevealed 2", "StepVisibilityChanged 2"}));
    EXPECT_FALSE(peek->IsHidden());
    Mgr()->SetStepSuppressed(QUEST_TEST_PEEK, true);
    EXPECT_EQ(m_recorder.Take(), ChCliQuestTestLog{"StepVisibilityChanged 2"});
    EXPECT_TRUE(peek->IsHidden());
    EXPECT_FALSE(peek->IsUnrevealed());
    Mgr()->SetStepSuppressed(QUEST_TEST_PEEK, false);
    EXPECT_EQ(m_recorder.Take(), ChCliQuestTestLog{"StepVisibilityChanged 2"});
    EXPECT_FALSE(peek->IsHidden());

    // The whole word is the server's: a complete step that is hidden again.
    IQuestStep* knock = Quest()->GetQuestStep(0);
    Mgr()->SetStepState(QUEST_TEST_KNOCK, QUEST_STEP_BIT_COMPLETE | QUEST_STEP_BIT_HIDDEN, 77);
    EXPECT_TRUE(knock->IsComplete());
    EXPECT_TRUE(knock->IsUnrevealed());
    EXPECT_EQ(knock->GetObjectiveId(), 77u);
    CAssertCatcher asserts;
    Mgr()->SetStepObjective(QUEST_TEST_SNEAK, 5);
    EXPECT_EQ(asserts.Count(), 0u);
    Mgr()->SetStepObjective(QUEST_TEST_SNEAK, 6);
    EXPECT_TRUE(asserts.Saw("!(*currStep)->m_objectiveId"));
    EXPECT_EQ(Quest()->GetQuestStep(2)->GetObjectiveId(), 6u) << "stored all the same";
    EXPECT_TRUE(m_recorder.Take().empty()) << "nothing of it is broadcast";

    // A step without UI stays hidden when revealed.
    Mgr()->CompleteStep(QUEST_TEST_PEEK);
    Mgr()->CompleteStep(QUEST_TEST_SNEAK);
    Mgr()->SetActiveGoal(QUEST_TEST_HALL);
    m_recorder.Take();
    EXPECT_TRUE(Quest()->GetQuestStep(2)->IsNoUi());
    Mgr()->RevealStep(QUEST_TEST_SPEAK);
    EXPECT_EQ(m_recorder.Take(), ChCliQuestTestLog{"StepRevealed 5"});
    EXPECT_TRUE(Quest()->GetQuestStep(2)->IsHidden());
}

// A pending step that hides the markers keeps both away; completing it
// brings them, revealing another such step takes them away again.
TEST_F(ChCliQuestMgrTest, PendingStepsThatHideThemKeepTheDestinationMarkersAway) {
    const QuestPosition redirector = {1, 2, 3};
    const QuestPosition target = {4, 5, 6};
    StartQuest(QUEST_TEST_TALE);
    EXPECT_EQ(Mgr()->GetTargetPosition(), QUEST_POSITION_UNSET);
    Mgr()->SetDestinations(redirector, target);
    EXPECT_FALSE(Mgr()->HasTargetMarker()) << "no active goal";
    Mgr()->SetActiveGoal(QUEST_TEST_GATE);
    const struct {
        const char* name;
        std::function<void(CQuestMgr*)> apply;
        bool markers;
    } rows[] = {
        {"the sneak step is pending", [](CQuestMgr*) {}, false},
        {"the sneak step is done", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_SNEAK); }, true},
        {"the peek step is revealed", [](CQuestMgr* m) { m->RevealStep(QUEST_TEST_PEEK); }, false},
        {"new positions while it is pending", [&](CQuestMgr* m) { m->SetDestinations(redirector, target); }, false},
        {"the peek step is done", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_PEEK); }, true},
        {"a plain step changes nothing", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_KNOCK); }, true},
    };
    for (const auto& row : rows) {
        row.apply(Mgr());
        EXPECT_EQ(Mgr()->HasTargetMarker(), row.markers) << row.name;
        EXPECT_EQ(Mgr()->HasRedirectorMarker(), row.markers) << row.name;
    }
    using Lines = std::vector<std::string>;
    EXPECT_EQ(m_markers.Take(), (Lines{"quest Marker Quest Redirector 11 = 1", "quest Marker Quest Target MAP ONLY 11 = 2",
                                       "remove 2", "remove 1", "quest Marker Quest Redirector 11 = 3",
                                       "quest Marker Quest Target MAP ONLY 11 = 4"}))
        << "each through the point markers, removed by handle";
    Mgr()->SetActiveGoal(QUEST_TEST_HALL);
    Mgr()->SetDestinations(QUEST_POSITION_UNSET, target);
    EXPECT_EQ(m_markers.Take(), (Lines{"remove 4", "remove 3", "quest Marker Quest Target MAP ONLY 11 = 5"}));
    EXPECT_TRUE(Mgr()->HasTargetMarker());
    EXPECT_FALSE(Mgr()->HasRedirectorMarker()) << "an unset position gets no marker";
    EXPECT_EQ(Mgr()->GetTargetPosition(), target);
    EXPECT_TRUE(QuestPositionIsSet({FLT_MAX, FLT_MAX, 0}));
    EXPECT_FALSE(QuestPositionIsSet(QUEST_POSITION_UNSET));
}

TEST_F(ChCliQuestMgrTest, TheManagerTakesListenersOnlyOnceReportedAndOnlyOnce) {
    CChCliQuestTestRecorder early;
    {
        CAssertCatcher asserts;
        Mgr()->AddNotify(&early);
        EXPECT_TRUE(asserts.Saw("m_flags.TestBit(BIT_INITIALIZED)"));
    }
    StartQuest(QUEST_TEST_CHORE);
    EXPECT_TRUE(early.log.empty()) << "refused before the report";
    CAssertCatcher asserts;
    Mgr()->AddNotify(&m_recorder);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    CChCliQuestTestRecorder stranger;
    Mgr()->RemoveNotify(&stranger);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    Quest()->RemoveNotify(&stranger);
    EXPECT_EQ(asserts.Count(), 3u);
    Mgr()->RemoveActiveQuest(QUEST_TEST_CHORE);
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"ActiveQuestChanged 12", "QuestDestroyed"})) << "told once";
}

// A listener that stays through the reset or the quest's end is reported
// and dropped; the reset takes the quest, the list and the report, and
// keeps the positions.
TEST_F(ChCliQuestMgrTest, AResetTakesTheQuestTheListAndTheReport) {
    StartQuest(QUEST_TEST_TALE);
    Mgr()->SetActiveGoal(QUEST_TEST_GATE);
    Mgr()->AddCompletedQuests(std::vector<const Content::IQuestDef*>{Def(QUEST_TEST_CHORE)}.data(), 1);
    const QuestPosition target = {4, 5, 6};
    Mgr()->SetDestinations(QUEST_POSITION_UNSET, target);
    m_recorder.Take();
    m_recorder.stayOnReset = true;
    m_recorder.stayOnDestroyed = true;
    CAssertCatcher asserts;
    Mgr()->Reset();
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"QuestMgrReset", "QuestDestroyed"}));
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"!m_notifyList.Head().IsValid()", "!m_notifyList.Head().IsValid()"}));
    EXPECT_FALSE(Mgr()->IsInitialized());
    EXPECT_FALSE(m_player->IsQuestMgrReported());
    EXPECT_EQ(Mgr()->GetActiveQuest(), nullptr);
    EXPECT_EQ(Mgr()->GetCompletedQuestCount(), 0u);
    EXPECT_FALSE(Mgr()->HasTargetMarker());
    EXPECT_EQ(Mgr()->GetTargetPosition(), target);
    asserts.Clear();
    Mgr()->Reset();
    EXPECT_TRUE(asserts.Saw("m_flags.TestBit(BIT_INITIALIZED)"));
    EXPECT_TRUE(m_recorder.Take().empty());
}

// A quest the server set but the manager never reported goes with the
// manager all the same, and tells its listeners.
TEST_F(ChCliQuestMgrTest, AQuestOfAManagerNeverReportedGoesWithIt) {
    CChCliQuestTestRecorder listener;
    {
        CPlayer player(9, u"", PlayerGuid{}.bytes);
        player.GetQuestMgrAny()->SetActiveQuest(Def(QUEST_TEST_TALE), false);
        player.GetQuestMgrAny()->SetActiveGoal(QUEST_TEST_GATE);
        listener.quest = player.GetQuestMgrAny()->GetActiveQuest();
        listener.quest->AddNotify(&listener);
    }
    EXPECT_EQ(listener.Take(), ChCliQuestTestLog{"QuestDestroyed"});
    EXPECT_EQ(listener.quest, nullptr);
}

TEST_F(ChCliQuestMgrTest, TheCompletedListKeepsTheServersOrderAndDuplicates) {
    Mgr()->SetReported();
    const std::vector<const Content::IQuestDef*> first = {Def(QUEST_TEST_CHORE), Def(QUEST_TEST_TALE)};
    const std::vector<const Content::IQuestDef*> second = {Def(QUEST_TEST_CHORE)};
    Mgr()->AddCompletedQuests(first.data(), uint32_t(first.size()));
    Mgr()->AddCompletedQuests(second.data(), uint32_t(second.size()));
    ASSERT_EQ(Mgr()->GetCompletedQuestCount(), 3u);
    EXPECT_EQ(Mgr()->GetCompletedQuest(0), Def(QUEST_TEST_CHORE));
    EXPECT_EQ(Mgr()->GetCompletedQuest(1), Def(QUEST_TEST_TALE));
    EXPECT_EQ(Mgr()->GetCompletedQuest(2), Def(QUEST_TEST_CHORE));
    CAssertCatcher asserts;
    EXPECT_EQ(Mgr()->GetCompletedQuest(3), nullptr);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    Mgr()->ClearCompletedQuests();
    EXPECT_EQ(Mgr()->GetCompletedQuestCount(), 0u);
}

// Each sequence the server does not send is reported and changes nothing
// that it would have to reach through a missing quest, goal or step.
TEST_F(ChCliQuestMgrTest, ASequenceTheServerDoesNotSendIsReportedAndNotApplied) {
    const struct {
        const char* name;
        std::function<void(CQuestMgr*)> apply;
        std::string report;
    } withoutQuest[] = {
        {"announce", [](CQuestMgr* m) { m->AnnounceActiveQuest(); }, "m_activeQuest"},
        {"remove", [](CQuestMgr* m) { m->RemoveActiveQuest(QUEST_TEST_TALE); }, "m_activeQuest"},
        {"goal", [](CQuestMgr* m) { m->SetActiveGoal(QUEST_TEST_GATE); }, "m_activeQuest"},
        {"complete", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_KNOCK); }, "m_activeQuest"},
        {"state", [](CQuestMgr* m) { m->SetStepState(QUEST_TEST_KNOCK, 1, 1); }, "m_activeQuest"},
        {"reveal", [](CQuestMgr* m) { m->RevealStep(QUEST_TEST_KNOCK); }, "m_activeQuest"},
        {"suppress", [](CQuestMgr* m) { m->SetStepSuppressed(QUEST_TEST_KNOCK, true); }, "m_activeQuest"},
        {"guest completion", [](CQuestMgr* m) { m->SetGuestCompletion(true, nullptr); }, "m_activeQuest"},
        {"a missing definition", [](CQuestMgr* m) { m->SetActiveQuest(nullptr, false); }, "questDef"},
    };
    StartQuest(QUEST_TEST_TALE);
    Mgr()->RemoveActiveQuest(QUEST_TEST_TALE);
    m_recorder.Take();
    for (const auto& row : withoutQuest) {
        CAssertCatcher asserts;
        row.apply(Mgr());
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{row.report}) << row.name;
        EXPECT_EQ(Mgr()->GetActiveQuest(), nullptr) << row.name;
        EXPECT_TRUE(m_recorder.Take().empty()) << row.name;
    }
    {
        CAssertCatcher asserts;
        Mgr()->SetStepObjective(QUEST_TEST_KNOCK, 3);
        EXPECT_EQ(asserts.Count(), 0u) << "an objective without a quest is ignored";
    }

    Mgr()->SetActiveQuest(Def(QUEST_TEST_TALE), false);
    Mgr()->AnnounceActiveQuest();
    m_recorder.Take();
    CQuest* quest = Quest();
    const struct {
        const char* name;
        std::function<void(CQuestMgr*)> apply;
        std::vector<std::string> reports;
    } withQuest[] = {
        {"a second quest", [](CQuestMgr* m) { m->SetActiveQuest(Def(QUEST_TEST_CHORE), false); }, {"!m_activeQuest"}},
        {"a step without a goal", [](CQuestMgr* m) { m->CompleteStep(QUEST_TEST_KNOCK); }, {"m_activeGoal"}},
        {"an unknown goal", [](CQuestMgr* m) { m->SetActiveGoal(99); }, {"goal"}},
        {"an objective without a goal", [](CQuestMgr* m) { m->SetStepObjective(QUEST_TEST_KNOCK, 3); },
         {"m_activeGoal", "currStep != termStep"}},
        {"a step of another goal", [](CQuestMgr* m) { m->SetActiveGoal(QUEST_TEST_GATE), m->CompleteStep(QUEST_TEST_BOW); },
         {"questStep"}},
        {"an unknown step revealed", [](CQuestMgr* m) { m->RevealStep(99); }, {"currStep != termStep"}},
        {"an unknown step suppressed", [](CQuestMgr* m) { m->SetStepSuppressed(99, true); }, {"currStep != termStep"}},
        {"an unknown step's state", [](CQuestMgr* m) { m->SetStepState(99, 1, 1); }, {"currStep != termStep"}},
        {"a goal while one is active", [](CQuestMgr* m) { m->SetActiveGoal(QUEST_TEST_GATE); },
         {"!m_activeGoal", "!m_stepArray.Count()"}},
    };
    for (const auto& row : withQuest) {
        CAssertCatcher asserts;
        row.apply(Mgr());
        EXPECT_EQ(asserts.Texts(), row.reports) << row.name;
        EXPECT_EQ(Mgr()->GetActiveQuest(), quest) << row.name;
    }
    EXPECT_EQ(StepsComplete(), (std::vector<bool>{false, false, false})) << "no step was touched";
    m_recorder.Take();

    CAssertCatcher asserts;
    EXPECT_EQ(quest->GetQuestStep(3), nullptr);
    EXPECT_FALSE(quest->IsGoalComplete(nullptr));
    EXPECT_FALSE(quest->IsGoalComplete(Goal(QUEST_TEST_CHORE, 0)));
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"index < m_stepArray.Count()", "goal", "Could not find goal."}));
    asserts.Clear();
    Mgr()->RemoveActiveQuest(QUEST_TEST_CHORE);
    EXPECT_TRUE(asserts.Saw("m_activeQuest->GetQuestDef()->GetDataId() == questDataId"));
    EXPECT_EQ(Mgr()->GetActiveQuest(), nullptr) << "removed all the same";
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"ActiveQuestChanged 11", "QuestDestroyed"}));
}

// The debug lines on chat channel 2: the quest, the goals done and the
// active one with its steps, then a complete quest's reward choices.
class CQuestTestChat final : public ChatClient::IContext {
public:
    CQuestTestChat() { CtCliContextSet(this); }
    ~CQuestTestChat() { CtCliContextSet(nullptr); }
    void AddLine(uint32_t channel, uint32_t, const char16_t* codedText, const char16_t*, const uint8_t*) override {
        const char16_t* pos = codedText;
        const std::u16string text = DlTestDecodeAt(pos);
        lines.push_back(std::to_string(channel) + " " + std::string(text.begin(), text.end()));
    }
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
};

TEST_F(ChCliQuestMgrTest, TheDebugLinesShowTheGoalsStepsAndRewardChoices) {
    CQuestTestChat chat;
    StartQuest(QUEST_TEST_TALE);
    Mgr()->SetActiveGoal(QUEST_TEST_GATE);
    Mgr()->CompleteStep(QUEST_TEST_SNEAK);
    Mgr()->CompleteStep(QUEST_TEST_PEEK);
    Mgr()->CompleteStep(QUEST_TEST_KNOCK);
    Mgr()->SetActiveGoal(QUEST_TEST_HALL);
    Mgr()->CompleteStep(QUEST_TEST_BOW);
    Quest()->PrintDebugInfo();
    // The test content has no texts: each shows as the null text, "#".
    EXPECT_EQ(chat.Take(), (std::vector<std::string>{
                               "2 # (Name: Tale Id: 11)", "2 [Goal]: (Completed) #", "2 [Goal]: (Active) #",
                               "2   [Step]: (Completed) #", "2   [Step]: (Completed) #", "2   [Step]: #"}));
    Mgr()->CompleteStep(QUEST_TEST_SPEAK);
    Quest()->PrintDebugInfo();
    const std::vector<std::string> lines = chat.Take();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "2 [Goal]: (Completed) #");
    EXPECT_EQ(lines[2], "2 [Goal]: (Completed) #") << "a complete quest has every goal done";
    EXPECT_EQ(lines[3].substr(0, 45), "2 Please choose one of the following items fo");
    EXPECT_EQ(lines[4], "2 Data id (22) = #") << "the selection only";
}

}  // namespace
}  // namespace CharClient
