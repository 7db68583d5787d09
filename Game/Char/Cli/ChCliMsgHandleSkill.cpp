// The controlled player's skill messages: each names its skill, palette or
// value, and the skill manager applies it. A skill or palette id that names
// no definition is reported and not applied.

#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"

#include "Game/Content/ContentContext.h"

namespace CharClient {

namespace {

// Applies each skill message to the skill manager of the player it is addressed to. MsgHandleSkill
// finds the player, and the message's type then selects one ChSkillMsgApply overload. Overloads
// that carry an id turn it into a definition first and call the manager only when that look-up
// succeeds.
template <class T>
bool ChSkillMsgFindSkill(const T& msg, const Content::ISkillDef** skillDef) {
    return ChCliMsgFindDef(msg.ID, msg.skillId, EMsgDefZero::MISSING, "skillDef",
                           [](const Content::CContext* cn, uint32_t id) { return cn->GetSkill(id); }, skillDef);
}

void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillAddUnlocked& m) {
    // Left unset on purpose of the look-up: it is read only after ChSkillMsgFindSkill has returned
    // true.
    const Content::ISkillDef* skillDef;
    if (ChSkillMsgFindSkill(m, &skillDef))
        mgr->AddUnlockedSkill(skillDef);
}
void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillStandardPalette& m) {
    const Content::ISkillPaletteDef* palette;
    // Zero is looked up as NONE, where the skills use MISSING, so palette id 0 can stand for no
    // palette.
    if (ChCliMsgFindDef(m.ID, m.paletteId, EMsgDefZero::NONE, "skillPaletteDef",
                        [](const Content::CContext* cn, uint32_t id) { return cn->GetSkillPalette(id); }, &palette))
        mgr->SetStandardSlotPalette(palette, m.slot);
}
void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillUnlock& m) {
    const Content::ISkillDef* skillDef;
    if (ChSkillMsgFindSkill(m, &skillDef))
        mgr->UnlockSkill(skillDef, m.value);
}
// The bit index is handed on as received, with no definition to look up.
void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillChallengeDone& m) { mgr->CompleteSkillChallenge(m.bitIndex); }
void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillProgress& m) {
    const Content::ISkillDef* skillDef;
    if (ChSkillMsgFindSkill(m, &skillDef))
        mgr->SetSkillProgress(skillDef, m.value);
}
void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillPoints& m) { mgr->SetSkillPoints(m.value); }
void ChSkillMsgApply(CSkillMgr* mgr, const ChMsgSkillLock& m) {
    const Content::ISkillDef* skillDef;
    if (ChSkillMsgFindSkill(m, &skillDef))
        mgr->LockSkill(skillDef);
}

}  // namespace

void MsgHandleSkill(CContext* context, const ChMsgSkill& msg) {
    CMsgLookups lookups(context);
    std::visit(
        [&](const auto& message) {
            // Without a player the message is dropped. The overload is chosen at compile time, so
            // a message type added to the variant does not compile until it has a ChSkillMsgApply.
            if (CPlayer* player = ChCliMsgFindTarget(message, lookups))
                ChSkillMsgApply(player->GetSkillMgr(), message);
        },
        msg);
}

}  // namespace CharClient
