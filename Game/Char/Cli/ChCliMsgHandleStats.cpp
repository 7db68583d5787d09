// The stats messages: each creates, feeds or removes one of a character's
// core stats, health and endurance through the one operation it drives. A
// missing character, a missing component and a level past the character's
// maximum are reported and the message is not applied.

#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTarget.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"

#include <algorithm>
#include <variant>

namespace CharClient {

namespace {

// Applies stats messages to the character they name, in two groups. Messages that create or
// destroy core stats, health or endurance have their own ChStatsApply overloads; the remaining
// updates go through one template, which works out the component from the ChStatsUpdate overload
// that accepts the message. Levels are checked before core stats are created or changed, and an
// update needs its component to exist already. MsgHandleStats finds the character and starts the
// dispatch.
template <class T>
bool ChStatsLevelFits(const CCharacter* character, uint32_t level) {
    if (level < 1) {
        ChCliMsgTargetReport(T::ID, "level >= 1");
        return false;
    }
    // The player's limit is tested before the general one, so a player past it is reported under
    // the player's limit. The monster limit below then applies to all characters.
    if (character->IsPlayer() && level > CHAR_MAX_LEVEL_PLAYER) {
        ChCliMsgTargetReport(T::ID, "level <= CHAR_MAX_LEVEL_PLAYER");
        return false;
    }
    if (level > CHAR_MAX_LEVEL_MONSTER) {
        ChCliMsgTargetReport(T::ID, "level <= CHAR_MAX_LEVEL_MONSTER");
        return false;
    }
    return true;
}

// The component a message updates; null (reported with the name) when
// the character has none.
template <class T, class TComponent>
TComponent* ChStatsComponent(TComponent* component, const char* name) {
    // T is named by the caller because it serves just for the message id in the report; the
    // component's type is deduced.
    if (!component)
        ChCliMsgTargetReport(T::ID, name);
    return component;
}

CoreStatsBasics ChStatsBasics(const ChMsgCoreStatsShortFields& fields) {
    CoreStatsBasics basics{};
    std::copy(fields.appearance.begin(), fields.appearance.end(), basics.appearance);
    basics.level = fields.level;
    basics.effectiveLevel = fields.effectiveLevel;
    basics.profession = fields.profession;
    return basics;
}

CoreStatsRecord ChStatsRecord(const ChMsgCoreStatsFields& fields) {
    CoreStatsRecord record{};
    record.basics = ChStatsBasics(fields.head);
    record.experience = fields.experience;
    record.karma = fields.karma;
    // The loop starts at CHAR_ATTRIBUTE_POWER; entries below it, if there are some, keep the zeros
    // of the record's initialisation.
    for (uint32_t attribute = CHAR_ATTRIBUTE_POWER; attribute < CHAR_ATTRIBUTES; ++attribute) {
        const uint16_t* values = fields.attributes[attribute].values;
        // The message's three values fill the record's fields in reverse: {10, 20, 30} is stored
        // as {30, 20, 10}.
        record.attributes[attribute] = {values[2], values[1], values[0]};
    }
    std::copy(std::begin(fields.personality), std::end(fields.personality), record.personality);
    return record;
}

// Creates the core stats, lets the setter fill them, then tells the
// character's listeners.
template <class T, class TFill>
void ChStatsCreateCore(CCharacter* character, const T& msg, const ChMsgCoreStatsShortFields& head, TFill fill) {
    // Both levels are checked before anything is created, so a refused message leaves the
    // character as it was. The second check is skipped when the first fails, so two bad levels
    // give one report.
    if (!ChStatsLevelFits<T>(character, head.level) || !ChStatsLevelFits<T>(character, head.effectiveLevel))
        return;
    CCoreStats* coreStats = character->CreateCoreStats();
    // With nothing created there is nothing to fill, and the listeners are not told.
    if (!coreStats)
        return;
    // Filled before the notification, so that listeners reading the core stats find the message's
    // values in them.
    fill(coreStats, msg);
    character->NotifyCoreStatsCreated();
}

void ChStatsApply(CCharacter* character, const ChMsgCoreStats& msg) {
    ChStatsCreateCore(character, msg, msg.head,
                      [](CCoreStats* core, const ChMsgCoreStats& full) { core->SetRecord(ChStatsRecord(full)); });
}

void ChStatsApply(CCharacter* character, const ChMsgCoreStatsShort& msg) {
    // The short message serves as its own head. It sets the basics alone; experience, karma,
    // attributes and personality stay as CreateCoreStats left them.
    ChStatsCreateCore(character, msg, msg,
                      [](CCoreStats* core, const ChMsgCoreStatsShort& brief) { core->SetBasics(ChStatsBasics(brief)); });
}

void ChStatsApply(CCharacter* character, const ChMsgCoreStatsDestroy&) {
    character->DestroyCoreStats();
}

void ChStatsApply(CCharacter* character, const ChMsgHealth& msg) {
    // All four values go in with the creation, so no separate fill step follows as it does for the
    // core stats.
    character->CreateHealth(msg.current, msg.maximum, msg.third, msg.lifeState);
}

void ChStatsApply(CCharacter* character, const ChMsgHealthDestroy&) {
    character->DestroyHealth();
}

void ChStatsApply(CCharacter* character, const ChMsgEndurance& msg) {
    character->CreateEndurance(msg.points, msg.baseMax, msg.effectiveMax);
}

void ChStatsApply(CCharacter* character, const ChMsgEnduranceDestroy&) {
    character->DestroyEndurance();
}

// The core-stats updates.
void ChStatsUpdate(CCoreStats* core, const ChMsgAppearanceSet& msg) {
    uint8_t appearance[CHAR_APPEARANCES];
    std::copy(msg.appearance.begin(), msg.appearance.end(), appearance);
    core->SetAppearance(appearance);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgEarnedAttribute& msg) {
    core->SetEarnedAttribute(msg.attribute, msg.value);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgLevel& msg) {
    core->SetLevel(msg.level);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgEffectiveLevel& msg) {
    core->SetEffectiveLevel(msg.level);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgAttribute& msg) {
    // One message updates two separate values of the same attribute, the reported one first and
    // then the effective one.
    core->SetReportedAttribute(msg.attribute, msg.reported);
    core->SetEffectiveAttribute(msg.attribute, msg.effective);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgExperience& msg) {
    core->SetExperience(msg.experience, msg.source, msg.reason);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgKarma& msg) {
    core->SetKarma(msg.karma);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgPersonality& msg) {
    core->SetPersonality(msg.values[0], msg.values[1], msg.values[2]);
}
void ChStatsUpdate(CCoreStats* core, const ChMsgProfession& msg) {
    core->SetProfession(msg.value);
}

// The health updates.
const Content::ISkillDef* ChStatsSkillDef(uint32_t skillId) {
    // Zero means the change has no skill and is not reported. A nonzero id gives null with a
    // report when the content is not loaded or lacks the skill.
    if (!skillId)
        return nullptr;
    const Content::CContext* content = CnContextGet();
    const Content::ISkillDef* skillDef = content ? content->GetSkill(skillId) : nullptr;
    // The id of the health change is fixed here, as the function sees no message; a second kind of
    // message using it would be reported under that id.
    if (!skillDef)
        ChCliMsgTargetReport(CH_MSG_RECV_HEALTH_CHANGE, "skillDef");
    return skillDef;
}
IAgent* ChStatsSourceAgent(uint32_t agentId) {
    IAgent* agent = agentId ? AgentGetById(agentId) : nullptr;
    // The same rule as for the skill: agent id 0 is a change without a source, and a nonzero id
    // that finds no agent is reported.
    if (agentId && !agent)
        ChCliMsgTargetReport(CH_MSG_RECV_HEALTH_CHANGE, "sourceAgent");
    return agent;
}
void ChStatsUpdate(CHealth* health, const ChMsgHealthChange& msg) {
    // A missing skill or source agent is reported; the change still counts.
    health->ApplyHealthChange(msg.change, msg.kind, ChStatsSkillDef(msg.skillId), ChStatsSourceAgent(msg.sourceAgentId),
                              msg.detail);
}
void ChStatsUpdate(CHealth* health, const ChMsgHealthCurrent& msg) {
    health->SetHealth(msg.value);
}
void ChStatsUpdate(CHealth* health, const ChMsgHealthMax& msg) {
    health->SetHealthMax(msg.value);
}
void ChStatsUpdate(CHealth* health, const ChMsgHealthThird& msg) {
    // What the message calls its third value is the rate at which health changes.
    health->SetHealthRate(msg.value);
}

// The endurance updates.
void ChStatsUpdate(CEndurance* endurance, const ChMsgEndurancePoints& msg) {
    endurance->SetPoints(msg.value);
}
void ChStatsUpdate(CEndurance* endurance, const ChMsgEnduranceMax& msg) {
    endurance->SetMaximums(msg.a, msg.b);
}

// Takes the messages without an overload of their own above, since an exact non-template overload
// wins over this template. The requires tests ask which component has a matching ChStatsUpdate. A
// message that matches neither core stats nor health lands in the endurance branch and fails to
// compile there if no overload fits.
template <class T>
void ChStatsApply(CCharacter* character, const T& msg) {
    if constexpr (requires(CCoreStats* core) { ChStatsUpdate(core, msg); }) {
        // Messages with a level member get the range check before the component is fetched. A
        // level of 0 on a character without core stats is therefore reported as a bad level, not
        // as missing core stats.
        if constexpr (requires { msg.level; }) {
            if (!ChStatsLevelFits<T>(character, msg.level))
                return;
        }
        if (CCoreStats* core = ChStatsComponent<T>(character->GetCoreStats(), "coreStats"))
            ChStatsUpdate(core, msg);
    } else if constexpr (requires(CHealth* health) { ChStatsUpdate(health, msg); }) {
        if (CHealth* health = ChStatsComponent<T>(character->GetHealth(), "health"))
            ChStatsUpdate(health, msg);
    } else {
        if (CEndurance* endurance = ChStatsComponent<T>(character->GetEndurance(), "endurance"))
            ChStatsUpdate(endurance, msg);
    }
}

}  // namespace

void MsgHandleStats(CContext* context, const ChMsgStats& msg) {
    CMsgLookups lookups(context);
    std::visit(
        [&](const auto& stats) {
            // A message whose character is not found ends here, before its levels or components
            // are looked at.
            if (CCharacter* character = ChCliMsgFindTarget(stats, lookups))
                ChStatsApply(character, stats);
        },
        msg);
}

}  // namespace CharClient
