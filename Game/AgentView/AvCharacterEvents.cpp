// The visual character's relay: each event of its sources, in the fixed
// order of its components. Events of another character than its own are
// reported and change nothing.

#include "Core/Common/Assert.h"
#include "Game/Agent/AgWorld.h"
#include "Game/AgentView/AvCharacter.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentFields.h"

namespace AgentView {

namespace {

// GetContentType() is compared with this before a definition is cast to ISkillDef, so it must stay
// the type number of skill definitions.
constexpr uint32_t AVCHARACTER_CONTENT_TYPE_SKILL = 30;

// The position of the agent an event names by id, or null.
// The skill of an event, when its definition is one.
const Content::ISkillDef* AvCharacterSkillDef(const Content::IContentDef* def) {
    // The type test guards the static_cast. A null definition, or one of another content type,
    // comes out as null, and the callers hand that null on to the effects as "no skill".
    return def && def->GetContentType() == AVCHARACTER_CONTENT_TYPE_SKILL ? static_cast<const Content::ISkillDef*>(def)
                                                                   : nullptr;
}

// Fills the caller's position and returns a pointer to it, so the result lives only as long as
// that variable. Id 0 and an id that finds no agent both give null and leave the variable
// unwritten. Callers must therefore go by the returned pointer, not by the variable.
const Vec3* AvCharacterEventSource(uint32_t agentId, Vec3* position) {
    IAgent* agent = agentId ? AgentGetById(agentId) : nullptr;
    if (!agent)
        return nullptr;
    *position = agent->GetPosition();
    return position;
}

}  // namespace

void CAvCharacter::OnBlowout(CharClient::CCharacter* character, uint32_t value, float amount) {
    if (!IsOwnCharacter(character))
        return;
    // Set before the request, so that a component reading GetFlags() while the machine handles it
    // already sees the character as down.
    m_flags |= AVCHARACTER_FLAG_KNOCKED_DOWN;
    m_machine.RequestBlowout();
}

void CAvCharacter::OnBlowoutStartOrEnd(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    // The knockdown's end also comes through here, so one flag serves both blowout and knockdown.
    m_flags &= ~AVCHARACTER_FLAG_KNOCKED_DOWN;
    // __LINE__ gives each call site a value of its own, which moves when code above it is edited,
    // so it is no stable id. Events that delegate to this handler pass the same value as it does.
    m_machine.EndCurrentState(__LINE__);
}

void CAvCharacter::OnBlowoutPhase1(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    // The start-or-end event clears this flag too. Clearing it twice is harmless, so neither
    // handler depends on the other having run.
    m_flags &= ~AVCHARACTER_FLAG_KNOCKED_DOWN;
    m_machine.RequestRecoverForward();
}

// The skill bar is subscribed exactly while the character is the
// controlled one.
void CAvCharacter::OnControlledChanged(CharClient::CCharacter* character, bool controlled) {
    if (!IsOwnCharacter(character))
        return;
    // m_skillbar doubles as the record of the subscription: it is not null exactly while this
    // object is registered with the skill bar. Setting it to null on loss of control is what lets
    // a later gain subscribe again.
    if (!controlled) {
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        m_skillbar = nullptr;
    } else if (!m_skillbar) {
        // Reached only without a subscription, so a repeated "controlled" event does not register
        // twice. If the character has no skill bar yet, the pointer stays null and the next such
        // event tries again.
        m_skillbar = m_character->GetSkillbar();
        if (m_skillbar)
            m_skillbar->AddNotify(this);
    }
    // Model and sound are told on each event, even when the subscription did not change.
    m_model.OnControlledChanged(controlled);
    m_sound.OnControlledChanged(controlled);
}

// Relays one hit to machine, effects and sound. With bytes {1, 4, 0}, for example, the machine
// gets flags 1 (critical), the effects get damage type 4 and flags 1, and the sound gets flags 1.
// The third byte, the amount and the pairs are not used here.
void CAvCharacter::OnHit(CharClient::CCharacter* character, float amount, Def skill, int32_t index, IAgent* source,
                         const uint8_t (&bytes)[3], const CharClient::CharacterHitPair* pairs, uint32_t pairCount) {
    if (!IsOwnCharacter(character))
        return;
    m_machine.OnHit(static_cast<uint32_t>(index), source, bytes[0]);
    // A hit need not come from a skill. Then this is null, the effects are told so, and the sound
    // gets weapon sound type 0.
    const Content::ISkillDef* skillDef = AvCharacterSkillDef(skill);
    m_effects.PlayHit(skillDef, source, bytes[AVCHARACTER_HIT_BYTE_DAMAGE_TYPE], bytes[AVCHARACTER_HIT_BYTE_FLAGS]);
    m_sound.OnHit(skillDef ? skillDef->GetWeaponSoundType() : 0, source, bytes[AVCHARACTER_HIT_BYTE_FLAGS]);
}

void CAvCharacter::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) {
    if (!IsOwnCharacter(character))
        return;
    ResetSkill();
    // Comes after ResetSkill, so whatever that call leaves here, a death ends with no previous
    // skill.
    m_previousSkillId = 0;
    m_machine.OnDeath(event.previousLifeState, event.value1, event.value2);
    m_effects.PlayDeath(event.value1);
    m_equipment.HideAllWeapons();
    m_sound.OnDeath();
}

// Unlike OnDeath, this leaves the skill id, stage and target as they are.
void CAvCharacter::OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) {
    if (!IsOwnCharacter(character))
        return;
    m_machine.RequestDowned();
    m_effects.PlayDowned(event.value1);
    m_equipment.HideAllWeapons();
    m_sound.OnDowned();
}

// Also runs for the end of an emote, so each step must suit both moments: stop the running action,
// bring the weapons back and silence the voice. OnEmote may then hide weapons again, starting from
// the shown state.
void CAvCharacter::OnEmoteBegin(CharClient::CCharacter* character, uint32_t emoteId) {
    if (!IsOwnCharacter(character))
        return;
    m_animPlayer.StopAction();
    m_equipment.ShowAllWeapons(false, true);
    m_sound.StopVoiceForEmote();
}

void CAvCharacter::OnEmote(CharClient::CCharacter* character, uint32_t emoteId, uint32_t value1, uint32_t value2) {
    if (!IsOwnCharacter(character))
        return;
    m_machine.PlayEmote(emoteId, value1);
    // The definition's flags may keep the weapons (all, or the stowed ones).
    const Content::CContext* content = CnContextGet();
    const Content::IEmoteDef* emote = content ? content->GetEmote(emoteId) : nullptr;
    // Without a content context or a definition the flags are 0, which asks to keep no weapons.
    m_equipment.HideWeaponsForEmote(emote ? emote->GetFlags() : 0);
}

void CAvCharacter::OnEmoteEnd(CharClient::CCharacter* character, uint32_t emoteId) {
    OnEmoteBegin(character, emoteId);
}

void CAvCharacter::OnEnterCombatStanceBegin(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        m_machine.PlayWeaponAction(0);
}

void CAvCharacter::OnEnterCombatStance(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    // 8 is the same bit as AVCHARACTER_FLAG6_ALERT; OnFlag6Changed passes its whole value to this
    // method too.
    m_machine.PlayWeaponAction(8);
    m_sound.UpdateWeapons();
}

void CAvCharacter::OnFloat(CharClient::CCharacter* character, IAgent* agent) {
    if (IsOwnCharacter(character))
        m_machine.RequestWaterFloat();
}

void CAvCharacter::OnFloatStartOrEnd(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        m_machine.EndCurrentState(__LINE__);
}

// Two bits matter here. Value 0x09 stows the buff effects and plays a weapon action with 9; 0x08
// only stows; 0 brings the effects back and plays nothing. The weapons are placed again in all
// three cases.
void CAvCharacter::OnFlag6Changed(CharClient::CCharacter* character, uint32_t value) {
    if (!IsOwnCharacter(character))
        return;
    m_effects.StowBuffEffects((value & AVCHARACTER_FLAG6_ALERT) != 0);
    if (value & 1)
        m_machine.PlayWeaponAction(value);
    m_equipment.PlaceWeapons();
}

void CAvCharacter::OnFlag7Changed(CharClient::CCharacter* character, uint32_t value) {
    if (IsOwnCharacter(character))
        m_equipment.PlaceForGathering(value != 0);
}

void CAvCharacter::OnTeleport(CharClient::CCharacter* character, const Vec2& facing) {
    if (IsOwnCharacter(character))
        m_sound.OnTeleport();
}

void CAvCharacter::OnAgentEvent46(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        m_motion.StartPositionBlend();
}

void CAvCharacter::OnKnockback(CharClient::CCharacter* character, uint32_t value, float amount) {
    if (!IsOwnCharacter(character))
        return;
    // Read only through the pointer the helper returns. When value names no agent, the machine
    // gets null and has no source position for the push.
    Vec3 source;
    m_machine.RequestKnockback(AvCharacterEventSource(value, &source), amount);
    m_effects.PlayKnockbackShake();
}

void CAvCharacter::OnKnockdown(CharClient::CCharacter* character, uint32_t value1, uint32_t value2) {
    if (!IsOwnCharacter(character))
        return;
    // A knockback does not set this flag; a knockdown and a blowout do.
    m_flags |= AVCHARACTER_FLAG_KNOCKED_DOWN;
    Vec3 source;
    m_machine.RequestKnockdown(AvCharacterEventSource(value1, &source), value2 != 0);
    m_effects.PlayKnockdown();
}

void CAvCharacter::OnKnockdownStartOrEnd(CharClient::CCharacter* character) {
    OnBlowoutStartOrEnd(character);
}

void CAvCharacter::OnKnockdownPhase(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    m_flags &= ~AVCHARACTER_FLAG_KNOCKED_DOWN;
    m_machine.RequestRecover();
}

void CAvCharacter::OnLandSplat(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    // A flag apart from the knocked-down one, so the end of a knockdown does not end a splat, nor
    // the reverse.
    m_flags |= AVCHARACTER_FLAG_LAND_SPLAT;
    m_machine.RequestSplat();
    m_effects.PlaySplatEffect();
}

void CAvCharacter::OnLandSplatEnd(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    m_flags &= ~AVCHARACTER_FLAG_LAND_SPLAT;
    m_machine.RequestRecoverForwardOnce();
}

void CAvCharacter::OnLeaveCombatStanceBegin(CharClient::CCharacter* character) {
    // Leaving mirrors entering: the begin event plays action 8 and the final event plays action 0,
    // where entering plays 0 first and then 8.
    OnEnterCombatStance(character);
}

void CAvCharacter::OnLeaveCombatStance(CharClient::CCharacter* character) {
    OnEnterCombatStanceBegin(character);
    // The delegated handler returns nothing, so ownership is tested again before the sound is
    // touched.
    if (IsOwnCharacter(character))
        m_sound.UpdateWeapons();
}

void CAvCharacter::OnMovementStateChanged(CharClient::CCharacter* character, uint32_t previousState) {
    if (!IsOwnCharacter(character))
        return;
    m_machine.CheckDead();
    // A character without an inventory keeps the outfit it shows.
    if (CharClient::CInventory* inventory = m_character->GetInventory())
        m_equipment.UpdateOutfit(inventory->GetOutfit(), previousState);
}

void CAvCharacter::OnMoveEvade(CharClient::CCharacter* character, uint32_t value) {
    if (IsOwnCharacter(character))
        m_machine.RequestEvade(value);
}

void CAvCharacter::OnFallEnd(CharClient::CCharacter* character, const AgentCharFallEnd& fall) {
    if (IsOwnCharacter(character))
        m_machine.OnLand(fall.distance);
}

void CAvCharacter::OnPickup(CharClient::CCharacter* character, uint32_t value) {
    if (IsOwnCharacter(character))
        m_machine.RequestPickup(value);
}

void CAvCharacter::OnPlayerCloneSet(CharClient::CCharacter* character) {
    if (!IsOwnCharacter(character))
        return;
    // The order matters: the weapons hang on the model, so the model is rebuilt before the
    // equipment links itself again. OnAppearanceChanged runs the same three steps; keep the two
    // alike.
    m_model.Rebuild();
    m_equipment.Relink();
    m_sound.Reset();
}

void CAvCharacter::OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) {
    if (!IsOwnCharacter(character))
        return;
    m_machine.RequestRecoverFromHealthState(previousLifeState);
    // Undoes the HideAllWeapons of OnDowned and OnDeath.
    m_equipment.ShowAllWeapons();
    m_sound.OnRally();
}

void CAvCharacter::OnSink(CharClient::CCharacter* character, uint32_t value) {
    if (IsOwnCharacter(character))
        m_machine.RequestWaterSink();
}

void CAvCharacter::OnSinkStartOrEnd(CharClient::CCharacter* character) {
    OnFloatStartOrEnd(character);
}

// Clears what the last skill left behind before a new one plays. The new skill is not stored here;
// its id, stage and target arrive with OnSkillStep.
void CAvCharacter::OnSkillBegin(CharClient::CCharacter* character, IAgent* target, Def skill) {
    if (!IsOwnCharacter(character))
        return;
    ResetSkill();
    m_animPlayer.ClearRateOverride();
    m_animPlayer.StopAction();
    m_effects.StopSkillEffects(true);
    m_equipment.ShowWeaponsForSkill();
}

void CAvCharacter::OnSkillAnim0(CharClient::CCharacter* character, Def skill) {
    if (IsOwnCharacter(character))
        m_animPlayer.SetActionValue(1.0f);
}

// The gentler counterpart of OnSkillBegin: it ends a looping action instead of stopping the action
// outright, and passes false to StopSkillEffects where the begin passes true.
void CAvCharacter::OnSkillFinish(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                                 uint32_t stage) {
    if (!IsOwnCharacter(character))
        return;
    ResetSkill();
    m_animPlayer.ClearRateOverride();
    m_animPlayer.EndLoopingAction();
    m_effects.StopSkillEffects(false);
    m_equipment.ShowWeaponsForSkill();
    // Uses the event's own target, not m_skillTarget, because ResetSkill has already run.
    m_sound.OnSkillFinish(target);
}

void CAvCharacter::OnSkillAnimHit(CharClient::CCharacter* character, Def skill, uint32_t index, bool final) {
    // Hits before the final one leave the flag alone.
    if (IsOwnCharacter(character) && final)
        m_flags |= AVCHARACTER_FLAG_SKILL_HIT;
}

void CAvCharacter::OnSkillClient(CharClient::CCharacter* character, uint32_t value) {
    // Sets the id alone; stage and target keep their values until a step or a reset.
    if (IsOwnCharacter(character))
        m_skillId = value;
}

void CAvCharacter::OnSkillClientStartOrEnd(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        ResetSkill();
}

void CAvCharacter::OnSkillStep(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                               uint32_t stage, const CharCommon::ISkillAnimationData* anim) {
    if (!IsOwnCharacter(character))
        return;
    // Id, stage and target are stored before the animation is requested, so that the machine finds
    // the new skill if it asks for it. They change even when there is no animation data. Id 0
    // stands for no skill.
    m_skillId = skill ? skill->GetUid() : 0;
    m_skillStage = static_cast<int32_t>(stage);
    m_skillTarget.Set(target);
    // A step without animation data plays nothing.
    if (anim)
        m_machine.PlaySkillAnimation(m_skillId, stage);
}

void CAvCharacter::OnStun(CharClient::CCharacter* character, uint32_t value1, uint32_t value2) {
    if (!IsOwnCharacter(character))
        return;
    // Only a stun with value2 equal to 1 freezes the character; other values still play the stun
    // and its marker.
    if (value2 == 1)
        m_flags |= AVCHARACTER_FLAG_FROZEN;
    m_machine.RequestStun(value1 != 0);
    m_effects.PlayStunMarker(value2);
}

void CAvCharacter::OnStunStartOrEnd(CharClient::CCharacter* character, uint32_t value) {
    if (!IsOwnCharacter(character))
        return;
    // Matches the value2 of OnStun: a stun begun with 1 is thawed by an end with 1. The flag goes
    // first, since a frozen machine requests nothing and could not move on to its next state.
    if (value == 1)
        m_flags &= ~AVCHARACTER_FLAG_FROZEN;
    m_machine.EndCurrentState(__LINE__, value);
    m_effects.StopStunMarker();
}

// -- The combatant's buffs --

bool CAvCharacter::IsOwnCombatant(const CombatClient::ICombatant* combatant) const {
    // The order of the tests matters: null first, then the type, and only then the character is
    // compared.
    const bool own = combatant && combatant->GetCombatantType() == CombatClient::COMBATANT_TYPE_CHARACTER &&
                     combatant->GetCharacter() == m_character;
    ASSERTMSG(own, "character == m_character");
    return own;
}

void CAvCharacter::OnBuffAdded(CombatClient::ICombatant* combatant, IAgent* source,
                               const CombatClient::BuffData* buff) {
    // Ownership is tested first, so a foreign combatant is reported even when the event carries no
    // buff.
    if (IsOwnCombatant(combatant) && buff)
        m_effects.AddBuffEffect(buff->skillDef);
}

void CAvCharacter::OnBuffRemoved(CombatClient::ICombatant* combatant, IAgent* source,
                                 const CombatClient::BuffData* buff) {
    // Adding and removing are matched by skill definition, not by buff, so two buffs of one skill
    // pass the same definition twice.
    if (IsOwnCombatant(combatant) && buff)
        m_effects.RemoveBuffEffect(buff->skillDef);
}

// -- The events that only the effects follow --

void CAvCharacter::OnBlock(CharClient::CCharacter* character, Def skill, IAgent* source) {
    if (IsOwnCharacter(character))
        m_effects.PlayBlock(source);
}

void CAvCharacter::OnBlowoutPhase2(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        m_effects.PlayKnockdown();
}

void CAvCharacter::OnServerByte71(CharClient::CCharacter* character, uint8_t value) {
    if (IsOwnCharacter(character))
        m_effects.PlayConversation(value);
}

void CAvCharacter::OnMovementRecord(CharClient::CCharacter* character, const AgentCharStateChange& change) {
    // The new value precedes the old one in both pairs, state and medium; swapping them would play
    // the effects of the opposite change.
    if (IsOwnCharacter(character))
        m_effects.PlayMovementRecordEffects(change.newState, change.oldState, change.newMedium, change.oldMedium);
}

void CAvCharacter::OnSkillStart(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                                const CharCommon::ISkillAnimationData* anim) {
    if (IsOwnCharacter(character))
        m_effects.PlaySkillStart(AvCharacterSkillDef(skill), target);
}

void CAvCharacter::OnSkillAnim1(CharClient::CCharacter* character, Def skill) {
    if (IsOwnCharacter(character))
        m_effects.PlaySkillPhase(AvCharacterSkillDef(skill));
}

// Not checked for the character, as the other skill events are.
void CAvCharacter::OnSkillAnim2(CharClient::CCharacter* character, Def skill) {
    m_effects.StopSkillEffects(false);
}

void CAvCharacter::OnAgentEvent56(CharClient::CCharacter* character) {
    if (IsOwnCharacter(character))
        m_effects.PlayFizzle();
}

void CAvCharacter::OnSkillAnimPair(CharClient::CCharacter* character, Def skill, uint32_t index) {
    // The index ties a streak to its end: OnSkillAnimTriple stops by the same kind of index and
    // needs no skill.
    if (IsOwnCharacter(character))
        m_effects.StartStreak(AvCharacterSkillDef(skill), index);
}

void CAvCharacter::OnSkillAnimTriple(CharClient::CCharacter* character, Def skill, uint32_t index) {
    if (IsOwnCharacter(character))
        m_effects.StopStreak(index);
}

// The server's effect events: one on this character, or one from it at
// another agent.
void CAvCharacter::OnEffectEvent(IAgent* sourceAgent, const Content::IEffectDef* effectDef, IAgent* targetAgent,
                                 uint32_t durationMs, uint32_t placement, uint32_t valueA, uint32_t valueB) {
    IAgent* own = GetAgent();
    // Each visual character hears these events, so the tests decide who plays one. For an effect
    // from A at B, A's visual plays it at B, while B's sees a source that is not itself and does
    // nothing. With no source, the target's own visual plays it.
    if (!sourceAgent && targetAgent == own)
        m_effects.PlayEffect(effectDef, static_cast<int32_t>(durationMs), placement);
    else if (sourceAgent == own)
        m_effects.PlayEffectsAtTarget(effectDef, targetAgent, static_cast<int32_t>(durationMs), placement);
}

void CAvCharacter::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(m_registeredPlayer == player, "m_registeredPlayer == player");
    if (m_registeredPlayer != player)
        return;
    // The guild was taken from this player, so it is let go before the player is. The pointer is
    // cleared last because RemoveNotify still needs it.
    SetGuild(nullptr);
    m_registeredPlayer->RemoveNotify(this);
    m_registeredPlayer = nullptr;
}

void CAvCharacter::OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid* oldGuid) {
    ASSERTMSG(m_registeredPlayer == player, "m_registeredPlayer == player");
    if (m_registeredPlayer != player)
        return;
    // The guild is read afresh from the player and may be null. It is set before ApplyEmblem,
    // which then shows the new guild's emblem or none.
    SetGuild(player->GetGuild());
    ApplyEmblem();
}

void CAvCharacter::OnAppearanceChanged(CharClient::CCharacter* character, const uint8_t* previousAppearance) {
    if (!IsOwnCharacter(character))
        return;
    m_model.Rebuild();
    m_equipment.Relink();
    m_sound.Reset();
}

void CAvCharacter::OnEmblemChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild)
        ApplyEmblem();
}

void CAvCharacter::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    // Cleared directly, not through ApplyEmblem, which would ask the player's guild again and
    // could still find the one being destroyed.
    m_model.ClearEmblem();
    SetGuild(nullptr);
}

void CAvCharacter::OnSkillbarDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(m_skillbar, "m_skillbar");
    if (!IsOwnCharacter(character) || !m_skillbar)
        return;
    m_skillbar->RemoveNotify(this);
    // With the pointer null, the next OnControlledChanged(true) can subscribe to a new skill bar,
    // and a loss of control does not touch the destroyed one.
    m_skillbar = nullptr;
}

}  // namespace AgentView
