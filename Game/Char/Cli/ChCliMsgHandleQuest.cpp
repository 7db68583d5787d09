// The quest messages: each finds its player by its id ("player" when the
// context has none), turns the quest data ids it names into definitions
// and calls one operation of the player's quest manager.

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Content/ContentContext.h"

#include <type_traits>
#include <variant>
#include <vector>

namespace CharClient {

namespace {

// The quest definition of a data id; 0 is none where zero says so.
bool ChQuestMsgFindDef(uint16_t msgId, uint32_t questDataId, EMsgDefZero zero, const char* check,
                       const Content::IQuestDef** questDef) {
    // Callers pass a pointer they have not set and read it only when this returns true.
    return ChCliMsgFindDef(
        msgId, questDataId, zero, check, [](const Content::CContext* cn, uint32_t id) { return cn->GetQuest(id); },
        questDef);
}

// Goal and step ids travel unsigned but the manager takes them signed: the bits are kept, so
// 0xFFFFFFFF becomes -1.
int32_t ChQuestMsgId(uint32_t value) {
    return int32_t(value);
}

// MISSING makes a data id of 0 an error like any unknown one: the manager is not called and the
// active quest stays as it is.
void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestSetActive& msg) {
    const Content::IQuestDef* questDef;
    if (ChQuestMsgFindDef(msg.ID, msg.questDataId, EMsgDefZero::MISSING, "questDef", &questDef))
        mgr->SetActiveQuest(questDef, msg.complete != 0);
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestAnnounce&) {
    mgr->AnnounceActiveQuest();
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestRemove& msg) {
    mgr->RemoveActiveQuest(msg.value);
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestGoal& msg) {
    mgr->SetActiveGoal(ChQuestMsgId(msg.value));
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestCompletedClear&) {
    mgr->ClearCompletedQuests();
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestStepComplete& msg) {
    mgr->CompleteStep(ChQuestMsgId(msg.value));
}

// Only the step id is converted; the flags and the objective id go to the manager as they came.
void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestStepState& msg) {
    mgr->SetStepState(ChQuestMsgId(msg.stepId), msg.flags, msg.objectiveId);
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestStepReveal& msg) {
    mgr->RevealStep(ChQuestMsgId(msg.value));
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestStepSuppressed& msg) {
    mgr->SetStepSuppressed(ChQuestMsgId(msg.stepId), msg.suppressed != 0);
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestStepObjective& msg) {
    mgr->SetStepObjective(ChQuestMsgId(msg.stepId), msg.objectiveId);
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestReset&) {
    mgr->Reset();
}

// Here 0 is a valid answer, meaning no successor, and the availability is still set. An unknown id
// other than 0 drops the whole message, availability included.
void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestGuestCompletion& msg) {
    const Content::IQuestDef* successor;
    if (ChQuestMsgFindDef(msg.ID, msg.successorQuestDataId, EMsgDefZero::NONE, "successorQuestDef", &successor))
        mgr->SetGuestCompletion(msg.isAvailable != 0, successor);
}

// A data id that names no quest is reported and left out; the others
// keep their order.
void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestCompletedAdd& msg) {
    std::vector<const Content::IQuestDef*> questDefs;
    questDefs.reserve(msg.questDataIds.size());
    for (const ChMsgWordItem& item : msg.questDataIds) {
        const Content::IQuestDef* questDef;
        if (ChQuestMsgFindDef(msg.ID, item.value, EMsgDefZero::MISSING, "questDef", &questDef))
            questDefs.push_back(questDef);
    }
    // One call for the whole list, made even when no id was found; the count is then 0 and the
    // pointer must not be read.
    mgr->AddCompletedQuests(questDefs.data(), uint32_t(questDefs.size()));
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestReported&) {
    mgr->SetReported();
}

void ChQuestMsgApply(CQuestMgr* mgr, const ChMsgQuestDestinations& msg) {
    // Redirector first, target second: both are three plain coordinates, so swapping them would
    // still compile.
    mgr->SetDestinations({msg.redirector[0], msg.redirector[1], msg.redirector[2]},
                         {msg.target[0], msg.target[1], msg.target[2]});
}

}  // namespace

void MsgHandleQuest(CContext* context, const ChMsgQuestFamily& msg) {
    // The overload of ChQuestMsgApply is chosen at compile time for each alternative of the
    // variant, so a message added to the family needs its own overload here before this builds.
    std::visit(
        [context](const auto& m) {
            CMsgLookups lookups(context);
            // Without a player the message ends here and no manager is touched, so the overloads
            // above can rely on having a player's manager.
            if (CPlayer* player = ChCliMsgFindTarget(m, lookups))
                ChQuestMsgApply(player->GetQuestMgrAny(), m);
        },
        static_cast<const ChMsgQuestVariant&>(msg));
}

}  // namespace CharClient
