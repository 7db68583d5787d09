// The profession messages: each kind's create, update and remove on the
// character the message names, the state change, and the palette the
// controlled thief stole. A message is refused with one Error line and not
// applied when the character has no profession to update or remove, already
// has one to create, holds a profession of another kind than the update's,
// or names a state past the last or a palette the content lacks.

#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Content/ContentContext.h"

#include <type_traits>
#include <variant>

namespace CharClient {

namespace {

// Each resource form onto its kinds' setter.
template <class P>
void ProfessionSetResource(P* profession, const ChMsgAgentVarints2& m) {
    profession->SetValues(static_cast<int32_t>(m.a), static_cast<int32_t>(m.b));
}
// The form of the message picks the overload, and the body is compiled only for the kinds that
// meet this form. A kind without SetBar is therefore no error until one of its messages carries
// three floats.
template <class P>
void ProfessionSetResource(P* profession, const ChMsgAgentFloats3& m) {
    profession->SetBar(m.values[0], m.values[1], m.values[2]);
}
void ProfessionSetResource(CProfessionNecro* profession, const ChMsgAgentFloats2& m) {
    profession->SetValues(m.values[0], m.values[1]);
}
void ProfessionSetResource(CProfessionVemmaro* profession, const ChMsgAgentBytes2& m) {
    profession->SetCounts(m.a, m.b);
}

template <class P, class TMsg>
void ProfessionCreate(CCharacter* character, const TMsg& m) {
    // A character holds one profession at a time. A create on top of another is refused and the
    // present one keeps its values, so a change of kind needs the remove message first.
    if (character->GetProfession()) {
        ChCliMsgTargetReport(TMsg::ID, "!m_profession");
        return;
    }
    auto* profession = new P(character);
    // The resource is set only after the character has accepted the new object; when it refuses,
    // the pointer is not touched again.
    if (character->AdoptProfession(profession))
        ProfessionSetResource(profession, m);
}

template <class P, class TMsg>
void ProfessionUpdate(CCharacter* character, const TMsg& m) {
    CProfession* profession = character->GetProfession();
    if (!profession) {
        ChCliMsgTargetReport(TMsg::ID, "profession");
        return;
    }
    // The character stores only the base type, so the cast is what tells the kinds apart. A
    // warrior update for a character holding a thief gives null here, is reported, and leaves the
    // thief's values alone.
    auto* kind = dynamic_cast<P*>(profession);
    if (!kind) {
        ChCliMsgTargetReport(TMsg::ID, "the profession is of another kind");
        return;
    }
    ProfessionSetResource(kind, m);
}

// Takes the message id as a plain number because the removal is the same for every kind and needs
// it only for the report.
void ProfessionRemove(CCharacter* character, uint16_t msgId) {
    if (!character->GetProfession()) {
        ChCliMsgTargetReport(msgId, "m_profession");
        return;
    }
    character->DestroyProfession();
}

// The message type alone selects the kind and whether it is created or updated. A wrong class in
// one of these lines would still compile if it had the same setter, so each pair needs checking by
// eye.
void ProfessionApply(CCharacter* c, const ChMsgEngineer& m) { ProfessionCreate<CProfessionEngineer>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgElemental& m) { ProfessionCreate<CProfessionElemental>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgVizudovo& m) { ProfessionCreate<CProfessionVizudovo>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgVemmaro& m) { ProfessionCreate<CProfessionVemmaro>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgNecro& m) { ProfessionCreate<CProfessionNecro>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgRanger& m) { ProfessionCreate<CProfessionRanger>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgThief& m) { ProfessionCreate<CProfessionThief>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgWarrior& m) { ProfessionCreate<CProfessionWarrior>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgEngineerUpdate& m) { ProfessionUpdate<CProfessionEngineer>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgElementalUpdate& m) { ProfessionUpdate<CProfessionElemental>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgVizudovoUpdate& m) { ProfessionUpdate<CProfessionVizudovo>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgVemmaroUpdate& m) { ProfessionUpdate<CProfessionVemmaro>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgNecroUpdate& m) { ProfessionUpdate<CProfessionNecro>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgRangerUpdate& m) { ProfessionUpdate<CProfessionRanger>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgThiefUpdate& m) { ProfessionUpdate<CProfessionThief>(c, m); }
void ProfessionApply(CCharacter* c, const ChMsgWarriorUpdate& m) { ProfessionUpdate<CProfessionWarrior>(c, m); }

// The removals do not look at the kind.
template <class T>
    requires(T::ID == CH_MSG_RECV_ENGINEER_DESTROY || T::ID == CH_MSG_RECV_ELEMENTAL_DESTROY ||
             T::ID == CH_MSG_RECV_VIZUDOVO_DESTROY || T::ID == CH_MSG_RECV_VEMMARO_DESTROY ||
             T::ID == CH_MSG_RECV_NECRO_DESTROY || T::ID == CH_MSG_RECV_RANGER_DESTROY ||
             T::ID == CH_MSG_RECV_THIEF_DESTROY || T::ID == CH_MSG_RECV_WARRIOR_DESTROY)
void ProfessionApply(CCharacter* c, const T&) {
    // The constraint admits only the listed ids. Without it any message lacking an overload would
    // land here and destroy the profession; with it such a message fails to compile.
    ProfessionRemove(c, T::ID);
}

void ProfessionApply(CCharacter* c, const ChMsgProfessionValue& m) {
    CProfession* profession = c->GetProfession();
    // Checked before the value, so a message that is wrong in both ways is reported once, for the
    // missing profession.
    if (!profession) {
        ChCliMsgTargetReport(m.ID, "profession");
        return;
    }
    // Valid states run from 0 to CHAR_PROFESSION_STATES - 1. The current state stays when the
    // value is refused.
    if (m.value >= CHAR_PROFESSION_STATES) {
        ChCliMsgTargetReport(m.ID, "message.newState < CHAR_PROFESSION_STATES");
        return;
    }
    profession->SetState(m.value);
}

// Any kind but the thief ignores it; 0 returns the thief to its own bar.
void ProfessionApply(CCharacter* c, const ChMsgStolenPalette& m) {
    CProfession* profession = c->GetProfession();
    // A character without a profession and one of another kind both end up as null, and both are
    // passed over without a report.
    IProfessionThief* thief = profession ? profession->GetThief() : nullptr;
    if (!thief)
        return;
    const Content::CContext* content = CnContextGet();
    // Null can mean two things here. Id 0 skips the look-up and means no stolen palette; for any
    // other id null means that the content has no such palette or that there is no content
    // context.
    const Content::ISkillPaletteDef* palette = m.paletteId && content ? content->GetSkillPalette(m.paletteId) : nullptr;
    // Testing the id again separates the two: 0 goes on to the setter, while an unknown id is
    // reported and the palette in use stays.
    if (m.paletteId && !palette) {
        ChCliMsgTargetReport(m.ID, "skillPaletteDef");
        return;
    }
    // A null palette gets here only for id 0.
    thief->SetStolenPalette(palette);
}

}  // namespace

void MsgApplyProfession(CCharacter* character, const ChMsgCharacter& msg) {
    std::visit(
        [character](const auto& m) {
            // The variant holds other character messages as well. They do nothing here, and since
            // the branch is dropped at compile time they need no ProfessionApply overload.
            if constexpr (CH_MSG_IS_PROFESSION<std::decay_t<decltype(m)>>)
                ProfessionApply(character, m);
        },
        msg);
}

}  // namespace CharClient
