/*
 * Applies character messages by handing their values to the character, or to its chatter or
 * transformation manager. CharUpdateDispatch supplies the character and the concrete message;
 * profession messages are passed on to MsgApplyProfession, and the rest go to the matching
 * ChCliCharMsgApply. Messages that name content have the id turned into a definition first, and a
 * failed lookup leaves the character unchanged.
 */
#include "Game/Char/Cli/ChCliCharacterUpdate.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Game/Agent/AgWorld.h"
#include "Game/Content/ContentContext.h"

#include <type_traits>

namespace CharClient {

namespace {

// The content type that FindByUid is given together with a transformation's id.
enum : uint32_t { CH_CHAR_MSG_CONTENT_TYPE_TRANSFORMATION = 113 };

void ChCliCharMsgApply(CCharacter* c, const ChMsgServerByte71& m) { c->UpdateServerByte71(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgInventoryCreate&) { c->CreateInventory(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgInventoryReady&) { c->InventoryReady(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgInventoryDestroy&) { c->DestroyInventory(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelCreate&) { c->CreateKennel(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelReady&) { c->KennelReady(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelDestroy&) { c->DestroyKennel(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgKennelChanged& m) { c->KennelChanged(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgServerByte137& m) { c->UpdateServerByte137(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgHighlight&) { c->Highlight(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgTitle& m) { c->SetTitleText(m.text.c_str()); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgCodedName& m) { c->UpdateCodedName(m.text.c_str()); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgNameOverride& m) { c->UpdateNameOverride(m.text.c_str()); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgItemEvent& m) {
    const Content::IItemDef* item;
    // Passes MISSING for a zero id, as the renown sub-region does, where the skill, colour,
    // transformation and species lookups pass NONE.
    if (!ChCliMsgFindDef(m.ID, m.itemId, EMsgDefZero::MISSING, "itemDef",
                         [](const Content::CContext* cn, uint32_t id) { return cn->GetItem(id); }, &item))
        return;
    // A source id of 0 means no source agent and becomes null without a lookup.
    c->UpdateItemEvent(item, m.count, m.sourceAgentId ? AgentGetById(m.sourceAgentId) : nullptr);
}
void ChCliCharMsgApply(CCharacter* c, const ChMsgLinkedAgent& m) { c->SetLinkedAgentId(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillDef& m) {
    // Left unset until the lookup succeeds, so it may be read only after ChCliMsgFindDef returns
    // true. The other lookups here follow the same pattern.
    const Content::ISkillDef* skill;
    if (ChCliMsgFindDef(m.ID, m.value, EMsgDefZero::NONE, "skillDef",
                        [](const Content::CContext* cn, uint32_t id) { return cn->GetSkill(id); }, &skill))
        c->UpdateSkillDef(skill);
}
void ChCliCharMsgApply(CCharacter* c, const ChMsgRealValue& m) { c->UpdateRealValue(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillbarCreate&) { c->CreateSkillbar(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillbarReady&) { c->SkillbarReady(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillbarDestroy&) { c->DestroySkillbar(); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgColor& m) {
    const Content::IColorDef* color;
    // Only the first value is a content id; the second goes to the character as it came.
    if (ChCliMsgFindDef(m.ID, m.a, EMsgDefZero::NONE, "colorDef",
                        [](const Content::CContext* cn, uint32_t id) { return cn->GetColor(id); }, &color))
        c->UpdateColor(color, m.b);
}
void ChCliCharMsgApply(CCharacter* c, const ChMsgLongValueB& m) { c->UpdateLongValueB(m.value); }
// Any nonzero value counts as true; zero passes false to the same call.
void ChCliCharMsgApply(CCharacter* c, const ChMsgSlowDestroy& m) { c->ArmSlowDestroyWatchdog(m.value != 0); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgLongValueA& m) { c->UpdateLongValueA(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgIndifferent& m) { c->UpdateIndifferentMode(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgRenownSubRegion& m) {
    const Content::ITaskSubRegionCommonDef* subRegion;
    if (ChCliMsgFindDef(
            m.ID, m.value, EMsgDefZero::MISSING, "m_renownSubRegion",
            [](const Content::CContext* cn, uint32_t id) { return cn->GetTaskSubRegionCommon(id); }, &subRegion))
        c->UpdateRenownSubRegion(subRegion);
}
void ChCliCharMsgApply(CCharacter* c, const ChMsgSkillChallenge& m) { c->UpdateSkillChallengeBitIndex(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgLongValueEvent& m) { c->UpdateLongValueEvent(m.value); }
void ChCliCharMsgApply(CCharacter* c, const ChMsgChatterValue& m) { c->GetChatterMgr()->SetServerValue(m.value); }
// The byte names the slot: the skill's or the world's; the debug
// species' slot is the species message's.
void ChCliCharMsgApply(CCharacter* c, const ChMsgTransformation& m) {
    // Checked before the lookup, so SetTransformation never gets the debug species' slot or one
    // above it. The report carries the condition that failed as its text.
    if (m.value >= CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES) {
        ChCliMsgTargetReport(m.ID, "type < CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES");
        return;
    }
    const Content::IContentDef* transformation;
    // There is no typed getter in use here: FindByUid gives a plain IContentDef. The cast below
    // relies on the type passed with the id, so the two must be changed together.
    if (ChCliMsgFindDef(m.ID, m.transformationId, EMsgDefZero::NONE, "transformationDef",
                        [](const Content::CContext* cn, uint32_t id) {
                            return cn->FindByUid(CH_CHAR_MSG_CONTENT_TYPE_TRANSFORMATION, id);
                        },
                        &transformation))
        c->GetTransformationMgr()->SetTransformation(static_cast<const Content::ITransformationDef*>(transformation),
                                                     m.value);
}
// Uses the same manager as the transformation message but names no slot, as the species has its
// own.
void ChCliCharMsgApply(CCharacter* c, const ChMsgSpecies& m) {
    const Content::ISpeciesDef* species;
    if (ChCliMsgFindDef(m.ID, m.value, EMsgDefZero::NONE, "speciesDef",
                        [](const Content::CContext* cn, uint32_t id) { return cn->GetSpecies(id); }, &species))
        c->GetTransformationMgr()->SetSpecies(species);
}

}  // namespace

void MsgHandleCharacter(CContext* context, const ChMsgCharacter& msg) {
    CharUpdateDispatch(context, msg, [](CCharacter* c, const auto& m) {
        // The type is decayed because m is a const reference, which would not match the trait's
        // plain message types. The branch not taken is discarded at compile time, so a profession
        // message needs no ChCliCharMsgApply overload, while any other new message does.
        if constexpr (CH_MSG_IS_PROFESSION<std::decay_t<decltype(m)>>)
            MsgApplyProfession(c, ChMsgCharacter(m));
        else
            ChCliCharMsgApply(c, m);
    });
}

}  // namespace CharClient
