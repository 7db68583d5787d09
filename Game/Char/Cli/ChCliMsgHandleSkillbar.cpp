// A character's skill-bar messages: each finds the character it names and
// its skill bar ("skillbar" is reported when it has none), and drives one
// operation of the bar. The slots were checked against the bar with the
// message; a skill id that names no definition is reported and not applied.

#include "Game/Char/Cli/ChCliCharacterUpdate.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliSkillbar.h"

#include "Game/Agent/AgWorld.h"
#include "Game/Content/ContentContext.h"

namespace CharClient {

namespace {

// Routes each skill-bar message to one call on a CSkillbar. MsgHandleSkillbar splits them at
// compile time: messages marked CONTEXT go to the controlled character's bar, the others to the
// bar of the character they name. For the latter an overload of ChSkillbarMsgApply does the work,
// resolving a skill id first where the message has one.
template <class T>
bool ChSkillbarMsgFindSkill(const T& msg, EMsgDefZero zero, const Content::ISkillDef** skillDef) {
    return ChCliMsgFindDef(msg.ID, msg.skillId, zero, "skillDef",
                           [](const Content::CContext* cn, uint32_t id) { return cn->GetSkill(id); }, skillDef);
}

int32_t ChSkillbarMsgSelected(uint8_t slot) {
    // The message marks no slot with a reserved byte and the bar with -1; other slots keep their
    // number, so slot 3 stays 3.
    return slot == CH_MSG_SKILLBAR_SLOT_NONE ? -1 : int32_t(slot);
}

// Null for both the skill and the target empties what ChMsgSkillbarQueue fills.
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarQueueClear&) { bar->SetServerSlot10Skill(nullptr, nullptr); }
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarRechargeEnd& m) {
    const Content::ISkillDef* skillDef;
    // The look-up is written out because this message keeps its skill id in value, while the
    // helper reads skillId. A recharge ends as an update with no time remaining and a total of
    // zero.
    if (ChCliMsgFindDef(m.ID, m.value, EMsgDefZero::MISSING, "skillDef",
                        [](const Content::CContext* cn, uint32_t id) { return cn->GetSkill(id); }, &skillDef))
        bar->UpdateRecharge(skillDef, 0, 0);
}
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarPendingClear& m) { bar->SetSlotPending(m.slot, false); }
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarSelect& m) {
    bar->SetAutomaticSlotFromServer(ChSkillbarMsgSelected(m.slot));
}
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarQueue& m) {
    const Content::ISkillDef* skillDef;
    // Under NONE a zero skill id can mean no skill; the recharge messages use MISSING because they
    // need a skill to act on. Target id 0 becomes a null agent without a look-up.
    if (ChSkillbarMsgFindSkill(m, EMsgDefZero::NONE, &skillDef))
        bar->SetServerSlot10Skill(skillDef, m.targetAgentId ? AgentGetById(m.targetAgentId) : nullptr);
}
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarRateScale& m) { bar->SetRechargeRateScale(m.scale); }
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarMessagePair& m) {
    const Content::ISkillDef* skillDef;
    if (ChSkillbarMsgFindSkill(m, EMsgDefZero::NONE, &skillDef))
        bar->SetMessagePair(skillDef, m.value);
}
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarRecharge& m) {
    const Content::ISkillDef* skillDef;
    if (ChSkillbarMsgFindSkill(m, EMsgDefZero::MISSING, &skillDef))
        bar->UpdateRecharge(skillDef, m.remainingMs, m.totalMs);
}
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarTimedLock& m) { bar->StartTimedLock(m.value); }
void ChSkillbarMsgApply(CSkillbar* bar, const ChMsgSkillbarSelectClear&) {
    // This message carries no slot, so the reserved value is passed in its place and the bar
    // receives -1.
    bar->SetAutomaticSlotFromServer(ChSkillbarMsgSelected(CH_MSG_SKILLBAR_SLOT_NONE));
}

// The controlled player's character's bar takes the agent as its target.
void ChSkillbarMsgTarget(CContext* context, const ChMsgSkillbarTarget& m) {
    CCharacter* character = context->GetControlledCharacter();
    // With no controlled character, or one without a bar, the message is dropped without the
    // "skillbar" report the other messages make.
    if (CSkillbar* bar = character ? character->GetSkillbar() : nullptr)
        bar->SetServerTarget(AgentGetById(m.targetAgentId));
}

}  // namespace

void MsgHandleSkillbar(CContext* context, const ChMsgSkillbar& msg) {
    std::visit(
        [&]<class T>(const T& message) {
            // The branch not taken is never instantiated. That is needed here: ChSkillbarMsgTarget
            // accepts a single message type, and that type has no ChSkillbarMsgApply overload.
            if constexpr (T::TARGET == EMsgTarget::CONTEXT) {
                ChSkillbarMsgTarget(context, message);
            } else {
                const CharUpdateLookups lookups{context};
                CCharacter* character = ChCliMsgFindTarget(message, lookups);
                if (!character)
                    return;
                if (CSkillbar* bar = character->GetSkillbar())
                    ChSkillbarMsgApply(bar, message);
                else
                    ChCliMsgTargetReport(T::ID, "skillbar");
            }
        },
        msg);
}

}  // namespace CharClient
