// The animation machine's answers to character events (hits, deaths,
// knockdowns and the like) and its one-shot actions.

#include "Game/AgentView/AvCharMachine.h"

#include "Core/Common/Assert.h"
#include "Game/AgentView/AvUtil.h"

namespace AgentView {

using namespace AvChar;

namespace {

// Masks the lower 32 bits of a 64-bit animation token: PlayWeaponAction takes that half from one
// table and the upper half from another.
constexpr uint64_t kAvEventsLowWord = 0xFFFFFFFFull;
constexpr float kAvEventsFlinchBlend = 0.1f;
constexpr uint32_t kAvEventsShieldType = 16;
constexpr uint32_t kAvEventsSmallItemType = 17;

}  // namespace

// The vector runs from the source to the character, so a positive dot product with the facing
// means the source is at the back. At the origin facing +x, a source at (-10, 0, 0) gives (10, 0,
// 0): behind. A null source, one at the character's own position or one exactly to the side gives
// false.
bool CAvCharMachine::SourceLiesBehind(const Vec3* sourcePosition) const {
    if (!sourcePosition)
        return false;
    Vec3 toCharacter = m_owner->GetPosition() - *sourcePosition;
    if (!MathNormalizeSafeInPlace(&toCharacter))
        return false;
    return MathDot(toCharacter, m_owner->GetFacing()) > 0.0f;
}

// Looks at the shown state, the transition's state and the pending request, so a control state
// requested this frame holds off a hit before it is shown.
bool CAvCharMachine::HoldsControlState() const {
    return StateIsControl(m_stateSlot.state) || StateIsControl(m_transitionSlot.state) ||
           StateIsControl(m_request.state);
}

// A downed character still reacts in water but not on the ground; death, blowout and knockdown
// rule out a reaction in both.
bool CAvCharMachine::CanReact() const {
    if (m_owner->IsDead() || (m_owner->GetFlags() & (AVCHAR_FLAG_BLOWN_OUT | AVCHAR_FLAG_KNOCKED_DOWN)))
        return false;
    return !(m_owner->IsDowned() && !IsInWater());
}

void CAvCharMachine::RequestBlowout() {
    EndCurrentState(__LINE__);
    Request(__LINE__, CHAR_STATE_GROUND_BLOWOUT, 0x81);
}

void CAvCharMachine::RequestRecoverForward() {
    Request(__LINE__, CHAR_STATE_GROUND_RECOVER_FORWARD, 8);
}

void CAvCharMachine::RequestRecoverForwardOnce() {
    if (m_stateSlot.state != CHAR_STATE_GROUND_RECOVER_FORWARD)
        Request(__LINE__, CHAR_STATE_GROUND_RECOVER_FORWARD, 8);
}

void CAvCharMachine::RequestSplat() {
    if (m_stateSlot.state != CHAR_STATE_AIR_SPLAT)
        Request(__LINE__, CHAR_STATE_AIR_SPLAT, 0x81);
}

void CAvCharMachine::RequestWaterFloat() {
    Request(__LINE__, CHAR_STATE_WATER_FLOAT, 0x81);
}

void CAvCharMachine::RequestWaterSink() {
    Request(__LINE__, CHAR_STATE_WATER_SINK, 0x81);
}

void CAvCharMachine::RequestDowned() {
    Request(__LINE__, Pick(CHAR_STATE_WATER_DOWNED, CHAR_STATE_GROUND_DOWNED), 1);
}

void CAvCharMachine::RequestStun(bool on) {
    if (on)
        Request(__LINE__, Pick(CHAR_STATE_WATER_STUN, CHAR_STATE_GROUND_STUN), 1);
}

void CAvCharMachine::RequestEvade(uint32_t direction) {
    if (direction >= CHAR_EVADE_DIRECTIONS) {
        ASSERTMSG(false, "direction < CHAR_EVADE_DIRECTIONS");
        return;
    }
    Request(__LINE__, Pick(s_stateWaterEvade[direction], s_stateGroundEvade[direction]), 0);
}

void CAvCharMachine::RequestKnockback(const Vec3* sourcePosition, float distance) {
    const bool behind = SourceLiesBehind(sourcePosition);
    // Forward means pushed (distance above 0) by a source behind, or pulled (0 or less) by one
    // ahead. A source behind with distance 5 gives forward, with 0 backward. Without a source the
    // result is backward at any distance.
    const bool forward = sourcePosition && (behind ? distance > 0.0f : distance <= 0.0f);
    const uint32_t state = forward ? Pick(CHAR_STATE_WATER_KNOCKBACK_FORWARD, CHAR_STATE_GROUND_KNOCKBACK_FORWARD)
                                   : Pick(CHAR_STATE_WATER_KNOCKBACK_BACKWARD, CHAR_STATE_GROUND_KNOCKBACK_BACK);
    Request(__LINE__, state, 1);
}

void CAvCharMachine::RequestKnockdown(const Vec3* sourcePosition, bool flag) {
    const bool behind = SourceLiesBehind(sourcePosition);
    const bool sideways = m_direction2d == 2 || m_direction2d == 6;
    // With the flag, a backward fall needs both sideways movement (2 is left, 6 is right) and a
    // source behind. Without it the fall is backward unless the source is behind, so a null source
    // gives backward. Water uses these ground states too.
    const bool back = flag ? sideways && behind : !behind;
    Request(__LINE__, back ? CHAR_STATE_GROUND_KNOCKDOWN_BACK : CHAR_STATE_GROUND_KNOCKDOWN_FORWARD, 0x81);
}

void CAvCharMachine::RequestRecover() {
    // The shown state decides, so the knockdown must already have entered the state slot; while it
    // is still pending this picks the forward recovery.
    const uint32_t state = m_stateSlot.state == CHAR_STATE_GROUND_KNOCKDOWN_BACK ? CHAR_STATE_GROUND_RECOVER_BACK
                                                                                 : CHAR_STATE_GROUND_RECOVER_FORWARD;
    Request(__LINE__, state, 8);
}

void CAvCharMachine::RequestRecoverFromHealthState(uint32_t previousHealthState) {
    // Ending the state comes before the water check: in water the current state still ends, with
    // nothing requested in its place.
    EndCurrentState(__LINE__);
    if (IsInWater())
        return;
    uint32_t state = CHAR_STATE_GROUND_RECOVER_DOWNED;
    switch (previousHealthState) {
    case 1:
        state = m_owner->IsPlayer() ? CHAR_STATE_GROUND_RECOVER_DOWNED : CHAR_STATE_GROUND_RECOVER_BACK;
        break;
    case 2:
        break;
    default:
        ASSERT_SWITCH_DEFAULT(previousHealthState);
        break;
    }
    Request(__LINE__, state, 8);
}

void CAvCharMachine::RequestPickup(uint32_t itemId) {
    const bool small = m_owner->GetItemTypeCode(itemId) == kAvEventsSmallItemType;
    Request(__LINE__, small ? CHAR_STATE_GROUND_PICKUP_SMALL : CHAR_STATE_GROUND_PICKUP_LARGE, 8);
}

// Water outranks the downed death, which outranks the damage kind. Kind 1 and anything above 4
// fall to the physical death, so the 5 that CheckDead passes needs no case of its own.
uint32_t CAvCharMachine::ChooseDeathState(uint32_t previousLifeState, uint32_t damageKind) const {
    if (IsInWater())
        return CHAR_STATE_WATER_DEATH;
    if (previousLifeState == 2)
        return CHAR_STATE_GROUND_DEATH_DOWNED;
    switch (damageKind) {
    case 0:
        return CHAR_STATE_GROUND_DEATH_CHOKING;
    case 2:
        return CHAR_STATE_GROUND_DEATH_FIRE;
    case 3:
        return CHAR_STATE_GROUND_DEATH_ICE;
    case 4:
        return CHAR_STATE_GROUND_DEATH_LIGHTNING;
    default:
        return CHAR_STATE_GROUND_DEATH_PHYSICAL;
    }
}

void CAvCharMachine::OnDeath(uint32_t previousLifeState, uint32_t damageKind, uint32_t deathFlags) {
    m_owner->ClearActionMarker();
    m_owner->CancelTimer(TIMER_FIDGET);
    uint32_t state = CHAR_STATE_NONE;
    // The two flagged deaths are tested before the display definition and so are requested even
    // for a character that has one; 0x20 wins when both bits are set.
    if (deathFlags & 0x20) {
        state = CHAR_STATE_GROUND_DEATH_SHATTER;
    } else if (deathFlags & 8) {
        state = CHAR_STATE_GROUND_DEATH_FINISHER;
    } else if (m_owner->HasDisplayDef()) {
        m_owner->DropQueuedBase();
        return;
    } else {
        state = ChooseDeathState(previousLifeState, damageKind);
    }
    // A model may lack the chosen death. The physical death is not looked up in turn, so it is
    // requested even when the machine has no states at all.
    if (!HasState(state))
        state = CHAR_STATE_GROUND_DEATH_PHYSICAL;
    Request(__LINE__, state, 0x81);
}

void CAvCharMachine::CheckDead() {
    if (m_owner->IsDead())
        OnDeath(1, 5, 0);
}

void CAvCharMachine::Flinch() {
    const uint32_t now = m_owner->GetTickMs();
    // The unsigned difference stays right when the tick counter wraps past zero. m_flinched lets
    // the first flinch through at any tick, when there is no earlier one to measure from.
    if (m_flinched && now - m_lastFlinchMs < FLINCH_INTERVAL_MS)
        return;
    m_flinched = true;
    m_lastFlinchMs = now;
    m_owner->PlayFlinch(FillLetter0(AVCHAR_TOKEN_FLINCH, m_owner->GetCodeLetter(0)), kAvEventsFlinchBlend,
                        kAvEventsFlinchBlend);
}

void CAvCharMachine::OnHit(uint32_t hit, IAgent* attacker, uint32_t hitFlags) {
    // Comes before the filters below, so the attacker's hit is reported even when the character
    // shows no reaction.
    if (attacker)
        m_owner->NotifyHitLanded(attacker, hit);
    if ((m_owner->GetFlags() & AVCHAR_FLAG_FROZEN) || (hitFlags & 6) || !CanReact() || HoldsControlState())
        return;
    const bool skillActive = m_owner->GetSkillId() && !(m_owner->GetFlags() & AVCHAR_FLAG_SKILL_DONE);
    if (m_owner->IsOrderBusy() || skillActive || !MoveModeIsStationary(m_owner->GetMovementMode())) {
        Flinch();
        return;
    }
    Request(__LINE__, Pick(CHAR_STATE_WATER_HIT_LARGE, CHAR_STATE_GROUND_HIT_LARGE), 9);
}

// Returns false when there is no threaten state for the medium, as in the air, and
// PlayWeaponAction then goes on to the weapon animation.
bool CAvCharMachine::RequestThreaten() {
    const uint32_t medium = m_owner->GetMedium();
    uint32_t state = CHAR_STATE_NONE;
    if (medium == MEDIUM_GROUND)
        state = CHAR_STATE_GROUND_THREATEN;
    else if (medium == MEDIUM_WATER)
        state = CHAR_STATE_WATER_THREATEN;
    if (!HasState(state))
        return false;
    Request(__LINE__, state, 0);
    return true;
}

void CAvCharMachine::PlayWeaponAction(uint32_t flags) {
    if (m_owner->IsDead())
        return;
    if ((flags & 4) && RequestThreaten())
        return;
    if (!m_owner->IsModelLoaded())
        return;
    const AvCharHands hands = m_owner->GetHands();
    const uint32_t handCase = hands.offHandWeapon ? (hands.offHandWeaponType == kAvEventsShieldType ? 1 : 0) : 2;
    uint64_t token = (AVCHAR_TOKEN_WEAPON_LOW[(flags & 8) ? 1 : 0] & kAvEventsLowWord) |
                     (AVCHAR_TOKEN_WEAPON_HIGH[handCase] & ~kAvEventsLowWord);
    const bool water = IsInWater();
    token = AvUtil::TokenFill(token, water ? 'w' : m_owner->GetCodeLetter(1), water ? 'w' : 'g');
    float time = 0.0f;
    float blend = 0.5f;
    if (!water) {
        blend = 0.1f;
        if (!(flags & 8) && !MoveModeIsStationary(m_owner->GetMovementMode()))
            time = 0.65f;
    }
    PlayAction(__LINE__, 1, token, time, blend, blend, 64);
}

// Queues the action first, because the queue is then asked whether it covers the full body. If
// not, the states are left alone and 0 is returned. A full-body action ends the shown state and
// the transition and discards the pending request and transition name.
uint32_t CAvCharMachine::PlayAction(uint32_t tag, uint32_t layerFlag, uint64_t token, float time, float blendIn,
                                    float blendOut, uint32_t options) {
    m_owner->QueueActionAnimation(layerFlag, token, time, blendIn, blendOut, options);
    if (!m_owner->IsFullBodyActionQueued())
        return 0;
    EndCurrentState(tag);
    if (m_transitionSlot.state != CHAR_STATE_NONE)
        m_transitionSlot.flags |= CHAR_SLOT_ENDED;
    m_request = CharMachineRequest();
    m_nextTransition = CHAR_TRANSITION_NONE;
    return PLAY_ACTION_FULL_BODY;
}

void CAvCharMachine::PlayEmote(uint32_t emoteId, uint32_t durationMs) {
    AvCharEmote emote = {};
    // The emote comes from the server: one without a definition is
    // reported and plays none.
    if (!m_owner->FindEmote(emoteId, &emote)) {
        LogMsg(LOG_SEVERITY_ERROR, "Character view: emote %u has no definition (emoteDef); none plays", emoteId);
        return;
    }
    const float blendIn = emote.hasTiming ? emote.blendIn : 0.25f;
    const float blendOut = emote.hasTiming ? emote.blendOut : 0.25f;
    // No duration becomes -1, the time that a looping skill passes as well; 2500 ms becomes 2.5 s.
    const float time = durationMs ? float(durationMs) / 1000.0f : -1.0f;
    PlayAction(__LINE__, 0, emote.token, time, blendIn, blendOut, 0);
}

void CAvCharMachine::PlayTimedAnimation(uint64_t token, const AvCharAnimTimingMs* timing) {
    float time = 0.0f;
    float blendIn = 0.25f;
    float blendOut = 0.0f;
    if (timing) {
        blendIn = float(timing->blendIn) / 1000.0f;
        blendOut = float(timing->blendOut) / 1000.0f;
        // The first term is widened so that the sum is not cut off at 32 bits: 300 + 400 + 500 ms
        // gives 1.2 s.
        time = float(uint64_t(timing->times[0]) + timing->times[1] + timing->times[2]) / 1000.0f;
    }
    PlayAction(__LINE__, 0, token, time, blendIn, blendOut, 0);
}

void CAvCharMachine::PlaySkillAnimation(uint32_t skillId, uint32_t stage) {
    AvCharSkillAnim data = {};
    // The skill comes from the server: one whose animation the character
    // lacks is reported and plays none.
    if (!m_owner->GetSkillAnim(skillId, stage, &data)) {
        LogMsg(LOG_SEVERITY_ERROR, "Character view: skill %u stage %u has no animation (animData); none plays",
               skillId, stage);
        return;
    }
    const uint64_t token = FillLetter0(data.token, m_owner->GetCodeLetter(1));
    // Stage 0 starts the animation, the final stage ends its loop and the stages between only
    // change the rate. When the first and final stage are equal nothing loops, so no later stage
    // has a loop to end.
    const bool looping = data.firstStage != data.finalStage;
    if (stage == 0) {
        PlayAction(__LINE__, data.upperBodyAllowed ? 1 : 0, token, looping ? -1.0f : 0.0f, data.blendIn,
                   data.blendOut, data.timingFlag ? 0x108 : 0x100);
    } else if (looping && stage == data.finalStage) {
        m_owner->EndLoopingAction();
    }
    if (stage < data.stageCount)
        m_owner->SetActionRate(m_owner->GetAnimRateFactor() * data.stageRate);
}

}  // namespace AgentView
