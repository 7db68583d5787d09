// The quest messages as wire bytes through the message layer to the real
// player's quest manager: a story from the report to the quest's end, the
// look-ups that fail (a player, a quest, a successor) each reported with
// one Error line and not applied, the completed list with a missing
// definition, the destinations and the reset; the quest's requests go to
// the game connection.

#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliQuestTestContent.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

using namespace ChCliTest;

// Drives the player's quest manager with messages and checks the outcome in three places: the
// manager's own state, the notifications kept by m_recorder, and the error lines held by a
// CLogCatcher. The helpers build messages for PLAYER and the expected error text, while Send, Mgr,
// Quest and Def come from the base fixture. Each test starts with Report, since the manager has to
// be reported before the rest of its messages make sense. The recorder's Take hands over the lines
// gathered since the previous Take, so each expected list covers one stretch of messages.
class ChCliMsgHandleQuestTest : public CChCliQuestTest {
protected:
    // Once reported, the recorder listens.
    void Report() {
        Send(ChMsgQuestReported{{PLAYER}});
        // Added after the report has been sent, so the lists the tests compare start with what
        // follows it.
        Mgr()->AddNotify(&m_recorder);
    }
    static ChMsgQuestSetActive SetActive(uint32_t questDataId, uint8_t complete = 0) {
        ChMsgQuestSetActive msg;
        msg.playerId = PLAYER, msg.questDataId = questDataId, msg.complete = complete;
        return msg;
    }
    // For the messages whose body is just the player and one value; the type is named at the call,
    // as in Value<ChMsgQuestGoal>(id), because the arguments do not reveal it.
    template <class T>
    static T Value(uint32_t value) {
        T msg;
        msg.playerId = PLAYER, msg.value = value;
        return msg;
    }
    static std::u16string NotApplied(const char* name, const char* check) {
        // The whole log line is rebuilt, so the name carries its number: "QuestSetActive(196)"
        // with "player" gives "Character message QuestSetActive(196) not applied: player". The
        // copy to UTF-16 goes character by character, which suits plain ASCII text.
        const std::string text = std::string("Character message ") + name + " not applied: " + check;
        return std::u16string(text.begin(), text.end());
    }
};

TEST_F(ChCliMsgHandleQuestTest, AStoryRunsFromTheReportToTheQuestsEnd) {
    EXPECT_FALSE(m_player->IsQuestMgrReported());
    Report();
    EXPECT_TRUE(m_player->IsQuestMgrReported());
    ChMsgQuestCompletedAdd done;
    done.playerId = PLAYER;
    done.questDataIds = {{QUEST_TEST_CHORE}};
    ChMsgQuestStepState state;
    state.playerId = PLAYER, state.stepId = QUEST_TEST_KNOCK, state.flags = 0, state.objectiveId = 31;
    ChMsgQuestStepObjective objective;
    objective.playerId = PLAYER, objective.stepId = QUEST_TEST_SNEAK, objective.objectiveId = 32;
    ChMsgQuestStepSuppressed suppressed;
    suppressed.playerId = PLAYER, suppressed.stepId = QUEST_TEST_PEEK, suppressed.suppressed = 1;
    // Both catchers live to the end of the test, so the two checks at the bottom cover the
    // complete story.
    CAssertCatcher asserts;
    CLogCatcher log;
    // The chore is listed as completed before the tale starts, which is why the finished tale is
    // later found at index 1 of two.
    Send(done);
    Send(SetActive(QUEST_TEST_TALE));
    EXPECT_TRUE(m_recorder.Take().empty()) << "the quest waits for its announcement";
    Send(ChMsgQuestAnnounce{{PLAYER}});
    Send(Value<ChMsgQuestGoal>(QUEST_TEST_GATE));
    Send(state);
    Send(objective);
    Send(Value<ChMsgQuestStepReveal>(QUEST_TEST_PEEK));
    Send(suppressed);
    // Five lines come from six messages. The step state and the objective add none, as no line
    // names step 1 or 3; their effect is read from the steps below.
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"ActiveQuestChanged none", "ActiveGoalChanged none",
                                                    "StepRevealed 2", "StepVisibilityChanged 2",
                                                    "StepVisibilityChanged 2"}));
    // GetQuestStep takes a position, not a step id: position 0 holds step 1 and position 2 holds
    // step 3.
    EXPECT_EQ(Quest()->GetQuestStep(0)->GetObjectiveId(), 31u);
    EXPECT_EQ(Quest()->GetQuestStep(2)->GetObjectiveId(), 32u);
    EXPECT_TRUE(Quest()->GetQuestStep(1)->IsHidden()) << "suppressed";
    // Step 2 is hidden at this point, yet its completion is still applied and announced.
    for (uint32_t step : {QUEST_TEST_KNOCK, QUEST_TEST_PEEK, QUEST_TEST_SNEAK})
        Send(Value<ChMsgQuestStepComplete>(step));
    Send(Value<ChMsgQuestGoal>(QUEST_TEST_HALL));
    Send(Value<ChMsgQuestStepComplete>(QUEST_TEST_BOW));
    Send(Value<ChMsgQuestStepComplete>(QUEST_TEST_SPEAK));
    // The order matters here: the quest's completion and the change of goal are announced before
    // the completion of step 5, the last step sent.
    EXPECT_EQ(m_recorder.Take(),
              (ChCliQuestTestLog{"StepCompleted 1", "StepCompleted 2", "StepCompleted 3", "ActiveGoalChanged 1",
                                 "StepCompleted 4", "QuestCompleted", "ActiveGoalChanged none", "StepCompleted 5"}));
    // An ASSERT, because the next line reads index 1 and needs two entries.
    ASSERT_EQ(Mgr()->GetCompletedQuestCount(), 2u);
    EXPECT_EQ(Mgr()->GetCompletedQuest(1), Def(QUEST_TEST_TALE));
    Send(Value<ChMsgQuestRemove>(QUEST_TEST_TALE));
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"ActiveQuestChanged 11", "QuestDestroyed"}));
    Send(ChMsgQuestCompletedClear{{PLAYER}});
    EXPECT_EQ(Mgr()->GetCompletedQuestCount(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(ChCliMsgHandleQuestTest, ALookUpThatFailsIsReportedAndNotApplied) {
    Report();
    CLogCatcher log;
    ChMsgQuestSetActive stranger = SetActive(QUEST_TEST_TALE);
    // PLAYER + 1 stands for a player the context does not have, so the look-up fails before the
    // quest id matters.
    stranger.playerId = PLAYER + 1;
    Send(stranger);
    Send(SetActive(99));
    // Checked after both failures: neither the wrong player nor the unknown quest 99 left an
    // active quest behind.
    EXPECT_EQ(Mgr()->GetActiveQuest(), nullptr);
    Send(SetActive(QUEST_TEST_TALE, 1));
    ASSERT_NE(Quest(), nullptr);
    EXPECT_TRUE(Quest()->IsComplete()) << "added complete";
    ChMsgQuestGuestCompletion offer;
    // The successor 98 has no definition, and the message is refused as a whole: its isAvailable
    // of 1 is not taken either.
    offer.playerId = PLAYER, offer.isAvailable = 1, offer.successorQuestDataId = 98;
    Send(offer);
    EXPECT_FALSE(Quest()->IsGuestCompletionAvailable());
    // Zero passes the look-up and sets no successor, unlike 98, so it adds no line to the errors
    // compared at the end.
    offer.successorQuestDataId = 0;
    Send(offer);
    EXPECT_TRUE(Quest()->IsGuestCompletionAvailable());
    EXPECT_EQ(Quest()->GetGuestCompletionSuccessorQuestDef(), nullptr) << "0 is none";
    offer.successorQuestDataId = QUEST_TEST_SEQUEL;
    Send(offer);
    EXPECT_EQ(Quest()->GetGuestCompletionSuccessorQuestDef(), Def(QUEST_TEST_SEQUEL));
    // Exactly three lines in sending order, which also shows that the accepted messages between
    // the failures logged no error.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{NotApplied("QuestSetActive(196)", "player"),
                                           NotApplied("QuestSetActive(196)", "questDef"),
                                           NotApplied("QuestGuestCompletion(532)", "successorQuestDef")}));
}

// A missing definition is left out and the others keep the message's
// order; a list past its bound never reaches the manager.
TEST_F(ChCliMsgHandleQuestTest, TheCompletedListLeavesOutAMissingDefinition) {
    Report();
    CLogCatcher log;
    ChMsgQuestCompletedAdd done;
    done.playerId = PLAYER;
    // Four ids give three entries: 97 is dropped, so the chore moves from position 2 in the
    // message to index 1 in the list. The tale appears twice and both entries are kept.
    done.questDataIds = {{QUEST_TEST_TALE}, {97}, {QUEST_TEST_CHORE}, {QUEST_TEST_TALE}};
    Send(done);
    ASSERT_EQ(Mgr()->GetCompletedQuestCount(), 3u);
    EXPECT_EQ(Mgr()->GetCompletedQuest(0), Def(QUEST_TEST_TALE));
    EXPECT_EQ(Mgr()->GetCompletedQuest(1), Def(QUEST_TEST_CHORE));
    EXPECT_EQ(Mgr()->GetCompletedQuest(2), Def(QUEST_TEST_TALE));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{NotApplied("QuestCompletedAdd(579)", "questDef")});
    // 65 ids: one past the list's bound.
    std::vector<uint8_t> body = {uint8_t(PLAYER), CH_MSG_QUEST_COMPLETED_MAX + 1};
    // The body is the player byte, the count 65 and then 65 ids of two bytes, low byte first: 132
    // bytes in all. The <= is what adds the id past the bound of 64.
    for (uint32_t i = 0; i <= CH_MSG_QUEST_COMPLETED_MAX; ++i)
        body.insert(body.end(), {uint8_t(QUEST_TEST_CHORE), 0});
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_QUEST_COMPLETED_ADD, body.data(), body.size());
    // Still the three entries from before: the first 64 ids are not applied either.
    EXPECT_EQ(Mgr()->GetCompletedQuestCount(), 3u);
}

TEST_F(ChCliMsgHandleQuestTest, TheDestinationsLandAndAResetTakesTheState) {
    Report();
    Send(SetActive(QUEST_TEST_CHORE));
    Send(ChMsgQuestAnnounce{{PLAYER}});
    Send(Value<ChMsgQuestGoal>(QUEST_TEST_YARD));
    ChMsgQuestDestinations destinations;
    destinations.playerId = PLAYER;
    destinations.redirector[0] = 1, destinations.redirector[1] = 2, destinations.redirector[2] = 3;
    destinations.target[0] = 4, destinations.target[1] = 5, destinations.target[2] = 6;
    Send(destinations);
    EXPECT_EQ(Mgr()->GetRedirectorPosition(), (QuestPosition{1, 2, 3}));
    EXPECT_EQ(Mgr()->GetTargetPosition(), (QuestPosition{4, 5, 6}));
    EXPECT_TRUE(Mgr()->HasRedirectorMarker());
    EXPECT_TRUE(Mgr()->HasTargetMarker());
    // Empties the recorder, so that the next list holds the reset's lines alone.
    m_recorder.Take();
    Send(ChMsgQuestReset{{PLAYER}});
    // The manager's reset is announced before the quest's destruction.
    EXPECT_EQ(m_recorder.Take(), (ChCliQuestTestLog{"QuestMgrReset", "QuestDestroyed"}));
    EXPECT_FALSE(m_player->IsQuestMgrReported());
    EXPECT_EQ(Mgr()->GetActiveQuest(), nullptr);
    // The marker flag goes while the coordinates remain, so a position means something only while
    // its marker is set.
    EXPECT_FALSE(Mgr()->HasTargetMarker());
    EXPECT_EQ(Mgr()->GetTargetPosition(), (QuestPosition{4, 5, 6})) << "the positions stay";
}

// Without a test's sink the requests go to the game connection, which the
// test does not have: each is dropped there with its line.
TEST_F(ChCliMsgHandleQuestTest, TheRequestsGoToTheGameConnection) {
    ChCliQuestSetRequests(nullptr);
    Report();
    Send(SetActive(QUEST_TEST_TALE, 1));
    ChMsgQuestGuestCompletion offer;
    offer.playerId = PLAYER, offer.isAvailable = 1;
    Send(offer);
    // Created after the setup messages, so the list below holds the lines of the two requests and
    // nothing earlier.
    CLogCatcher log;
    Quest()->ChooseReward(QUEST_TEST_HORN);
    Quest()->RequestGuestCompletion(0);
    const std::u16string dropped = u" dropped: the game connection is not in its encrypted mode";
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Character request QuestChooseReward(60)" + dropped,
                                           u"Character request QuestGuestCompletion(150)" + dropped}));
    // The sink is set through a free function and not through the fixture, so the test puts the
    // fixture's own back. The checks above are EXPECTs, which let the test reach this line even
    // when one fails.
    ChCliQuestSetRequests(&m_requests);
}

}  // namespace
}  // namespace CharClient
