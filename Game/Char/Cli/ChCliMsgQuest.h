#pragma once
// The quest family of the character protocol: the server's messages that
// drive a player's quest manager (every one names the player first, found
// by PlayerFind under the strict rule), and the quest's two requests. The
// handlers (ChCliMsgHandleQuest.cpp) turn data ids into quest definitions
// ("questDef", "successorQuestDef" when one is missing) and call one
// operation of CQuestMgr each.

#include "Game/Char/Cli/ChCliMsg.h"

enum : uint16_t {
    CH_MSG_RECV_QUEST_STEP_SUPPRESSED  = 122,
    CH_MSG_RECV_QUEST_SET_ACTIVE       = 196,
    CH_MSG_RECV_QUEST_ANNOUNCE         = 197,
    CH_MSG_RECV_QUEST_REMOVE           = 198,
    CH_MSG_RECV_QUEST_GOAL             = 199,
    CH_MSG_RECV_QUEST_COMPLETED_CLEAR  = 200,
    CH_MSG_RECV_QUEST_STEP_COMPLETE    = 201,
    CH_MSG_RECV_QUEST_STEP_STATE       = 202,
    CH_MSG_RECV_QUEST_STEP_REVEAL      = 203,
    CH_MSG_RECV_QUEST_STEP_OBJECTIVE   = 508,
    CH_MSG_RECV_QUEST_RESET            = 523,
    CH_MSG_RECV_QUEST_GUEST_COMPLETION = 532,
    CH_MSG_RECV_QUEST_COMPLETED_ADD    = 579,
    CH_MSG_RECV_QUEST_REPORTED         = 580,
    CH_MSG_RECV_QUEST_DESTINATIONS     = 623,
};

// The quest's requests (the requests' number space).
enum : uint16_t {
    CH_MSG_SEND_QUEST_CHOOSE_REWARD    = 60,
    CH_MSG_SEND_QUEST_GUEST_COMPLETION = 150,
};

enum : uint32_t {
    // The data ids of the completed quests list.
    CH_MSG_QUEST_COMPLETED_MAX = 64,
};

namespace CharClient {

template <class Fields, uint16_t Id>
using TChMsgQuest = TChMsgRecv<Fields, Id, EMsgFamily::QUEST, EMsgTarget::PLAYER>;

struct ChMsgWordItem {
    uint16_t value = 0;
    template <class V> void Visit(V& v) { v.Word(value); }
    bool operator==(const ChMsgWordItem&) const = default;
};

// value: the quest's data id; complete: the quest is complete already.
struct ChMsgQuestSetActiveFields {
    uint32_t playerId = 0;
    uint32_t questDataId = 0;
    uint8_t complete = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Varint(questDataId), v.Byte(complete); }
    bool operator==(const ChMsgQuestSetActiveFields&) const = default;
};
// A step id and the suppressed byte (0: shown).
struct ChMsgQuestStepSuppressedFields {
    uint32_t playerId = 0;
    uint32_t stepId = 0;
    uint8_t suppressed = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Varint(stepId), v.Byte(suppressed); }
    bool operator==(const ChMsgQuestStepSuppressedFields&) const = default;
};
// The step's whole flag word and its map objective.
struct ChMsgQuestStepStateFields {
    uint32_t playerId = 0;
    uint32_t stepId = 0;
    uint8_t flags = 0;
    uint32_t objectiveId = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Varint(stepId), v.Byte(flags), v.Varint(objectiveId); }
    bool operator==(const ChMsgQuestStepStateFields&) const = default;
};
struct ChMsgQuestStepObjectiveFields {
    uint32_t playerId = 0;
    uint32_t stepId = 0;
    uint32_t objectiveId = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Varint(stepId), v.Varint(objectiveId); }
    bool operator==(const ChMsgQuestStepObjectiveFields&) const = default;
};
// successorQuestDataId 0: none.
struct ChMsgQuestGuestCompletionFields {
    uint32_t playerId = 0;
    uint8_t isAvailable = 0;
    uint32_t successorQuestDataId = 0;
    template <class V> void Visit(V& v) { v.Player(playerId), v.Byte(isAvailable), v.Varint(successorQuestDataId); }
    bool operator==(const ChMsgQuestGuestCompletionFields&) const = default;
};
struct ChMsgQuestCompletedAddFields {
    uint32_t playerId = 0;
    std::vector<ChMsgWordItem> questDataIds;  // at most CH_MSG_QUEST_COMPLETED_MAX
    template <class V> void Visit(V& v) { v.Player(playerId), v.List(questDataIds, CH_MSG_QUEST_COMPLETED_MAX); }
    bool operator==(const ChMsgQuestCompletedAddFields&) const = default;
};
struct ChMsgQuestDestinationsFields {
    uint32_t playerId = 0;
    float redirector[3] = {};
    float target[3] = {};
    template <class V> void Visit(V& v) {
        v.Player(playerId), v.Float(redirector[0]), v.Float(redirector[1]), v.Float(redirector[2]);
        v.Float(target[0]), v.Float(target[1]), v.Float(target[2]);
    }
    bool operator==(const ChMsgQuestDestinationsFields&) const = default;
};

using ChMsgQuestStepSuppressed = TChMsgQuest<ChMsgQuestStepSuppressedFields, CH_MSG_RECV_QUEST_STEP_SUPPRESSED>;
using ChMsgQuestSetActive = TChMsgQuest<ChMsgQuestSetActiveFields, CH_MSG_RECV_QUEST_SET_ACTIVE>;
using ChMsgQuestAnnounce = TChMsgQuest<ChMsgPlayer, CH_MSG_RECV_QUEST_ANNOUNCE>;
// value: the data id of the quest removed.
using ChMsgQuestRemove = TChMsgQuest<ChMsgPlayerVarint, CH_MSG_RECV_QUEST_REMOVE>;
// value: the goal's id.
using ChMsgQuestGoal = TChMsgQuest<ChMsgPlayerVarint, CH_MSG_RECV_QUEST_GOAL>;
using ChMsgQuestCompletedClear = TChMsgQuest<ChMsgPlayer, CH_MSG_RECV_QUEST_COMPLETED_CLEAR>;
// value: the step's id.
using ChMsgQuestStepComplete = TChMsgQuest<ChMsgPlayerVarint, CH_MSG_RECV_QUEST_STEP_COMPLETE>;
using ChMsgQuestStepState = TChMsgQuest<ChMsgQuestStepStateFields, CH_MSG_RECV_QUEST_STEP_STATE>;
// value: the step's id.
using ChMsgQuestStepReveal = TChMsgQuest<ChMsgPlayerVarint, CH_MSG_RECV_QUEST_STEP_REVEAL>;
using ChMsgQuestStepObjective = TChMsgQuest<ChMsgQuestStepObjectiveFields, CH_MSG_RECV_QUEST_STEP_OBJECTIVE>;
using ChMsgQuestReset = TChMsgQuest<ChMsgPlayer, CH_MSG_RECV_QUEST_RESET>;
using ChMsgQuestGuestCompletion = TChMsgQuest<ChMsgQuestGuestCompletionFields, CH_MSG_RECV_QUEST_GUEST_COMPLETION>;
using ChMsgQuestCompletedAdd = TChMsgQuest<ChMsgQuestCompletedAddFields, CH_MSG_RECV_QUEST_COMPLETED_ADD>;
using ChMsgQuestReported = TChMsgQuest<ChMsgPlayer, CH_MSG_RECV_QUEST_REPORTED>;
using ChMsgQuestDestinations = TChMsgQuest<ChMsgQuestDestinationsFields, CH_MSG_RECV_QUEST_DESTINATIONS>;

using ChMsgQuestVariant =
    std::variant<ChMsgQuestStepSuppressed, ChMsgQuestSetActive, ChMsgQuestAnnounce, ChMsgQuestRemove, ChMsgQuestGoal,
                 ChMsgQuestCompletedClear, ChMsgQuestStepComplete, ChMsgQuestStepState, ChMsgQuestStepReveal,
                 ChMsgQuestStepObjective, ChMsgQuestReset, ChMsgQuestGuestCompletion, ChMsgQuestCompletedAdd,
                 ChMsgQuestReported, ChMsgQuestDestinations>;
struct ChMsgQuestFamily : ChMsgQuestVariant {
    using ChMsgQuestVariant::ChMsgQuestVariant;
};

// value: the chosen item's data id, 0 for a quest without item rewards.
using ChMsgSendQuestChooseReward = TChMsgSend<ChMsgVarintItem, CH_MSG_SEND_QUEST_CHOOSE_REWARD>;
// value: the answer to the guest completion offer.
using ChMsgSendQuestGuestCompletion = TChMsgSend<ChMsgByte, CH_MSG_SEND_QUEST_GUEST_COMPLETION>;
using ChMsgQuestRequest = std::variant<ChMsgSendQuestChooseReward, ChMsgSendQuestGuestCompletion>;

// Applies a decoded, checked message (ChCliMsgHandleQuest.cpp).
class CContext;
void MsgHandleQuest(CContext* context, const ChMsgQuestFamily& msg);

}  // namespace CharClient
