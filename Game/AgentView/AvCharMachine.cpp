/*
 * Drives character animation states frame by frame: a request waits in m_request, Advance commits
 * it to the transition slot, and once that transition is over its state enters the state slot.
 * Handlers such as OnModelReady, OnLand and OnFidgetTimer queue no animation themselves; they
 * leave a request or a transition name for a later Advance. There is room for one pending request,
 * so a later valid one replaces it. Init must supply the owner before the other calls, which rely
 * on it. State lookups use m_variantKey, which OnModelReady and Advance refresh first.
 */
#include "Game/AgentView/AvCharMachine.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Animation/Anim.h"

#include <cmath>

namespace AgentView {

using namespace AvChar;

const uint64_t AVCHAR_TOKEN_FLINCH = AvUtil::TokenFromName("_flinch");
const uint64_t AVCHAR_TOKEN_WEAPON_LOW[2] = {AvUtil::TokenFromName("__draw"), AvUtil::TokenFromName("__shth")};
const uint64_t AVCHAR_TOKEN_WEAPON_HIGH[3] = {AvUtil::TokenFromName("_______dual"),
                                              AvUtil::TokenFromName("_______shld"),
                                              AvUtil::TokenFromName("_______one")};

namespace {

uint32_t AvMachinePlayerFlags(uint32_t actionFlags, uint32_t blockFlags) {
    uint32_t p = 0;
    if (actionFlags & 1)
        p |= 2;
    if (actionFlags & 4)
        p |= 0x10;
    if (actionFlags & 8)
        p |= 0x20;
    if (blockFlags & 1)
        p |= 4;
    // The order of the 0x20 steps matters: the action asks for the bit, block flag 2 removes it
    // and block flag 4 puts it back. Action flags 0xD give 0x32, and block flags 2 then reduce
    // that to 0x12.
    if (blockFlags & 2)
        p &= ~0x20u;
    if (blockFlags & 4)
        p |= 0x20;
    if (blockFlags & 8)
        p |= 8;
    if (blockFlags & 0x10)
        p |= 0x80;
    if (blockFlags & 0x20)
        p |= 1;
    if (blockFlags & 0x40)
        p |= 0x200;
    return p;
}

}  // namespace

// A sequence that already carries a letter in slot 0 keeps it; the given letter only fills an
// empty slot.
uint64_t CAvCharMachine::FillLetter0(uint64_t token, char letter) {
    return AvUtil::TokenGetLetter(token, 0) ? token : AvUtil::TokenWithLetter(token, 0, letter);
}

void CAvCharMachine::Init(IAvCharMachineOwner* owner) {
    *this = CAvCharMachine();
    // Set after the assignment above, which replaces every field with its default and so nulls the
    // owner too.
    m_owner = owner;
}

void CAvCharMachine::Reset() {
    // The pointer is passed by value, so the owner survives the wipe in Init. The animation
    // machine does not, and stays null until OnModelReady finds it again.
    Init(m_owner);
}

bool CAvCharMachine::IsInWater() const {
    return m_owner->GetMedium() == MEDIUM_WATER;
}

// The water state comes first; both parameters have the same type, so the compiler will not catch
// a swap.
uint32_t CAvCharMachine::Pick(uint32_t waterState, uint32_t groundState) const {
    return IsInWater() ? waterState : groundState;
}

void CAvCharMachine::Request(uint32_t tag, uint32_t state, uint32_t options) {
    RequestState(tag, state, options, CHAR_TRANSITION_NONE);
}

// ---------------------------------------------------------------------------
// Model and frame

void CAvCharMachine::OnModelReady() {
    m_speed = m_owner->GetSpeed();
    const char16_t* name = m_owner->GetModelName();
    m_machine = m_owner->FindAnimMachine(name);
    if (!m_machine)
        LogMsg(LOG_SEVERITY_DEBUG, u"Couldn't find animation state machine for model %s", name ? name : u"");
    // Has to precede HasState below, which looks the spawn state up under this key.
    RefreshVariantKey();
    if (m_owner->IsDead()) {
        // 0x81 is CHAR_SLOT_ENDED with CHAR_SLOT_END_BASE: entering the state stops the current
        // action, and finishing it marks the base animation as ending.
        Request(__LINE__, Pick(CHAR_STATE_WATER_DEATH, CHAR_STATE_GROUND_DEATH_PHYSICAL), 0x81);
        return;
    }
    const uint32_t spawn = Pick(CHAR_STATE_WATER_SPAWN, CHAR_STATE_GROUND_SPAWN);
    if (HasState(spawn))
        Request(__LINE__, spawn, 0);
}

// Finished slots are flagged first, then movement is chosen, the request committed, and slots
// promoted or cleared last. Clearing earlier would lose the nodes that CommitRequest needs as the
// starting point of a transition.
void CAvCharMachine::Advance(float elapsed) {
    m_timeInState += elapsed;
    RefreshVariantKey();
    // While the character is stationary, m_speed keeps its last value.
    if (!MoveModeIsStationary(m_owner->GetMovementMode()))
        m_speed = m_owner->GetSpeed();
    if (StateSlotOver())
        MarkStateDone();
    if (TransitionSlotOver())
        m_transitionSlot.flags |= CHAR_SLOT_ENDED;

    UpdateDirections();
    ChooseMovementState();
    CommitRequest();

    // A transition that played nothing still has CHAR_SLOT_DONE from its default flags, so its
    // state is entered in the same frame as the commit. CHAR_SLOT_TRANSITION_EMPTY passes that
    // fact on to BlockFlags.
    if (TransitionSlotOver()) {
        const uint32_t flags = m_transitionSlot.flags;
        m_transitionSlot.flags |= CHAR_SLOT_ENDED;
        EnterStateSlot(m_transitionSlot.state,
                       m_transitionSlot.options | ((flags & CHAR_SLOT_DONE) ? uint32_t(CHAR_SLOT_TRANSITION_EMPTY) : 0u));
    }
    // Also catches a state entered just above that has no node, since EnterStateSlot marks it done
    // at once.
    if (StateSlotOver())
        m_stateSlot = CharMachineSlot();
    if (TransitionSlotOver())
        m_transitionSlot = CharMachineTransitionSlot();
}

bool CAvCharMachine::StateSlotOver() const {
    if (m_stateSlot.state == CHAR_STATE_NONE)
        return false;
    const uint32_t flags = m_stateSlot.flags;
    if (flags & CHAR_SLOT_DONE)
        return true;
    // Movement states carry this flag, so a finished base animation does not end them; they last
    // until marked done.
    if (flags & CHAR_SLOT_NOT_BY_BASE)
        return false;
    return (flags & CHAR_SLOT_STATE_EMPTY) || (m_owner->IsBaseFinished() && !m_owner->IsBaseQueued());
}

bool CAvCharMachine::TransitionSlotOver() const {
    if (m_transitionSlot.state == CHAR_STATE_NONE)
        return false;
    return (m_transitionSlot.flags & (CHAR_SLOT_ENDED | CHAR_SLOT_DONE)) || m_owner->IsBaseFinished();
}

void CAvCharMachine::MarkStateDone() {
    if (m_stateSlot.state == CHAR_STATE_NONE)
        return;
    m_stateSlot.flags |= CHAR_SLOT_DONE;
    if (m_stateSlot.flags & CHAR_SLOT_END_BASE)
        m_owner->MarkBaseEnding();
}

void CAvCharMachine::RefreshVariantKey() {
    // Going through uint8_t keeps a negative char from being sign-extended into the wider
    // character.
    const uint64_t key = Animation::AnimVariantKey(char16_t(uint8_t(m_owner->GetCodeLetter(0))),
                                                   m_owner->GetVariantValueA(), m_owner->GetVariantValueB());
    if (key != m_variantKey) {
        m_variantKey = key;
        // Bit 0 reports a change only until the next refresh, so RequestMovementState has to read
        // it within that span.
        m_variantFlags |= 1;
    } else {
        m_variantFlags &= ~1u;
    }
}

void CAvCharMachine::UpdateDirections() {
    if (MoveModeIsStationary(m_owner->GetMovementMode())) {
        m_currentDirection2d = DIRECTION_2D_CURRENT_NONE;
        return;
    }
    const AvUtil::Direction d = AvUtil::ClassifyDirection(m_owner->GetFacingVector(), m_owner->GetMovementVector());
    // m_direction2d remembers the last known direction, while m_currentDirection2d falls back to
    // none when there is no direction now.
    if (d.planar != DIRECTION_CLASSIFY_NONE) {
        m_direction2d = d.planar;
        m_currentDirection2d = d.planar;
    } else {
        m_currentDirection2d = DIRECTION_2D_CURRENT_NONE;
    }
    if (d.spatial != DIRECTION_CLASSIFY_NONE)
        m_direction3d = d.spatial;
}

// ---------------------------------------------------------------------------
// Requests and slots

void CAvCharMachine::RequestState(uint32_t tag, uint32_t state, uint32_t options, uint32_t transition) {
    if (state >= CHAR_STATES) {
        LogMsg(LOG_SEVERITY_ERROR, "Transition requested for bad state %u from line %u", state, tag);
        ASSERTMSG(false, "toState < CHAR_STATES");
        return;
    }
    // The tag is stored and the old request dropped before the frozen check, so a call on a frozen
    // character also cancels what was pending. A bad state returns earlier and leaves the pending
    // request alone.
    m_requestTag = tag;
    m_request.state = CHAR_STATE_NONE;
    m_request.options = 0;
    m_request.transition = CHAR_TRANSITION_NONE;
    m_nextTransition = CHAR_TRANSITION_NONE;
    if (m_owner->GetFlags() & AVCHAR_FLAG_FROZEN)
        return;
    m_request.state = state;
    m_request.options = options;
    m_request.transition = transition < CHAR_TRANSITION_NONE ? transition : CHAR_TRANSITION_NONE;
    if (StateIsIdle(state))
        StartFidgetTimer();
}

void CAvCharMachine::StartFidgetTimer() {
    const float r = RandomGetFloat();
    // The delay is 5 seconds plus up to 15 more for a draw between 0 and 1; a draw of 0.5 gives
    // 12500 ms.
    m_owner->StartTimer(TIMER_FIDGET, uint32_t(std::lround((r * 15.0f + 5.0f) * 1000.0f)));
}

void CAvCharMachine::RequestMovementState(uint32_t tag, uint32_t state) {
    if (state >= CHAR_STATES)
        return;
    const bool same = state == m_stateSlot.state || state == m_transitionSlot.state;
    const bool named = m_nextTransition != CHAR_TRANSITION_NONE;
    const bool changed = (m_variantFlags & 1) != 0;
    // Repeating the current or incoming state is ignored unless a transition was named or the
    // variant key changed; otherwise calls made each frame would restart it.
    if (same && !named && !changed)
        return;
    if (!named && m_timeInState <= LIGHTWEIGHT_SECONDS)
        m_nextTransition = CHAR_TRANSITION_LIGHTWEIGHT;
    // 0x204 is CHAR_SLOT_NOT_BY_BASE with CHAR_SLOT_MOVE_REPLACES_A, and 0xA04 adds
    // CHAR_SLOT_REPEAT. Repeating a state because its variant changed, off the surface modes,
    // gives 0xE04. The lightweight transition chosen above does not count as named.
    uint32_t options = same ? 0xA04 : 0x204;
    if (named)
        options |= CHAR_SLOT_NAMED;
    if (changed)
        options |= CHAR_SLOT_VARIANT_CHANGED;
    const uint32_t mode = m_owner->GetMovementMode();
    if (mode == MOVE_MODE_SURFACE_STANDING || mode == MOVE_MODE_SURFACE_SWIMMING)
        options |= CHAR_SLOT_SURFACE;
    RequestState(tag, state, options, m_nextTransition);
}

void CAvCharMachine::CommitRequest() {
    if (m_request.state == CHAR_STATE_NONE)
        return;
    // An unfinished transition already leads to a newer state than the state slot holds, so its
    // node is the better starting point.
    const Animation::IMachineState* from = m_transitionSlot.node ? m_transitionSlot.node : m_stateSlot.node;
    CharMachineTransitionSlot slot;
    slot.fromNode = from;
    slot.state = m_request.state;
    slot.options = m_request.options;
    slot.transition = m_request.transition;
    m_transitionSlot = slot;
    m_request = CharMachineRequest();
    m_nextTransition = CHAR_TRANSITION_NONE;
    if (PlayTransition())
        MarkStateDone();
    m_timeInState = 0.0f;
}

bool CAvCharMachine::PlayTransition() {
    CharMachineTransitionSlot& slot = m_transitionSlot;
    // With no starting node nothing can be played, and the untouched CHAR_SLOT_DONE lets the state
    // begin directly.
    if (!slot.fromNode)
        return true;
    const char16_t* name = AvUtil::GetStateName(slot.state);
    slot.node = m_machine ? m_machine->FindState(name, m_variantKey) : nullptr;
    if (!slot.node)
        return false;
    const char16_t* transitionName = AvUtil::GetTransitionName(slot.transition);
    const Animation::IMachineTransition* transition = slot.fromNode->FindTransition(name, transitionName, m_variantKey);
    // Falls back to the unnamed transition when the requested name has no match for this pair of
    // states.
    if (!transition && transitionName)
        transition = slot.fromNode->FindTransition(name, nullptr, m_variantKey);
    if (!transition)
        return true;
    if (RunActionBlock(transition->GetActionBlock(), 0x40))
        slot.flags &= ~CHAR_SLOT_DONE;
    else
        slot.flags |= CHAR_SLOT_DONE;
    return true;
}

void CAvCharMachine::EnterStateSlot(uint32_t state, uint32_t flags) {
    MarkStateDone();
    m_stateSlot = CharMachineSlot();
    m_stateSlot.state = state;
    m_stateSlot.flags = flags;
    m_stateSlot.node = m_machine ? m_machine->FindState(AvUtil::GetStateName(state), m_variantKey) : nullptr;
    if (!m_stateSlot.node) {
        MarkStateDone();
        return;
    }
    // Tested after the node check, so a state the model lacks does not stop the action.
    if (flags & CHAR_SLOT_ENDED)
        m_owner->StopAction();
    const Animation::IMachineActionBlock* block = m_stateSlot.node->GetActionBlock(m_variantKey);
    if (!block)
        return;
    if (RunActionBlock(block, BlockFlags()))
        m_stateSlot.flags &= ~CHAR_SLOT_STATE_EMPTY;
    else
        m_stateSlot.flags |= CHAR_SLOT_STATE_EMPTY;
}

uint32_t CAvCharMachine::BlockFlags() const {
    const uint32_t f = m_stateSlot.flags;
    uint32_t b = ((f & CHAR_SLOT_REPEAT) && !(f & CHAR_SLOT_NAMED)) ? 4 : 0;
    // Bits 2 and 4 exclude each other, and a transition that played wins. Slot flags 0xA04 give 2,
    // while 0xA44, with an empty transition, keep 4.
    if (!(f & CHAR_SLOT_TRANSITION_EMPTY))
        b = (b & ~6u) | 2;
    if (f & CHAR_SLOT_END_BASE)
        b |= 8;
    if (f & CHAR_SLOT_SURFACE)
        b |= 0x20;
    if (StateIsReaction(m_stateSlot.state))
        b |= 0x10;
    if (f & CHAR_SLOT_ACTION_FLAG_1)
        b |= 1;
    return b;
}

// Actions run in order, and options or a rotation apply to the next animation played, even one in
// a later block. The result is true only if an animation was queued; the callers use it to tell an
// empty transition or state.
bool CAvCharMachine::RunActionBlock(const Animation::IMachineActionBlock* block, uint32_t blockFlags) {
    if (!block) {
        ASSERTMSG(false, "actionBlock");
        return false;
    }
    bool played = false;
    const uint32_t count = block->GetActionCount();
    for (uint32_t i = 0; i < count; ++i) {
        const Animation::IMachineAction* action = block->GetAction(i);
        if (!action)
            continue;
        switch (action->GetType()) {
        case Animation::ANIM_MACHINE_ACTION_PLAY_ANIMATION:
            if (const auto* play = action->GetPlayAnimation()) {
                PlayAnimationAction(play, blockFlags);
                played = true;
            }
            break;
        case Animation::ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS:
            if (const auto* options = action->GetSetAnimationOptions())
                m_options = {true, options->GetBlendInTime(), options->GetBlendOutTime(), options->GetFlags()};
            break;
        case Animation::ANIM_MACHINE_ACTION_SET_ROTATION:
            if (const auto* rotation = action->GetSetRotation()) {
                const Animation::AnimRotation q = rotation->GetRotation();
                m_rotation = {q.x, q.y, q.z, q.w};
            }
            break;
        default:
            break;
        }
    }
    return played;
}

void CAvCharMachine::PlayAnimationAction(const Animation::IMachineActionPlayAnimation* action, uint32_t blockFlags) {
    float blendIn = action->GetBlendInTime();
    float blendOut = action->GetBlendOutTime();
    uint32_t flags = action->GetFlags();
    if (m_options.set) {
        // A negative blend time means no override, while zero is a real value that replaces the
        // action's own.
        if (m_options.blendIn >= 0.0f)
            blendIn = m_options.blendIn;
        if (m_options.blendOut >= 0.0f)
            blendOut = m_options.blendOut;
        if (m_options.bits & 1)
            flags |= 8;
        m_options = PendingOptions();
    }
    blendIn = blendIn > 0.0f ? blendIn : 0.0f;
    blendOut = blendOut > 0.0f ? blendOut : 0.0f;
    const float start = (flags & 0x10) ? 0.0f : -1.0f;
    const char letter = m_owner->GetCodeLetter((flags & 2) ? 2 : 0);
    const uint64_t token = FillLetter0(action->GetSequence(), letter);
    m_owner->QueueBaseAnimation(token, start, blendIn, blendOut, m_rotation, AvMachinePlayerFlags(flags, blockFlags));
    // A rotation serves one animation; without this reset it would carry over to the following
    // ones.
    m_rotation = MATH_QUAT_IDENTITY;
}

void CAvCharMachine::EndCurrentState(uint32_t tag) {
    if (m_stateSlot.state == CHAR_STATE_NONE)
        return;
    m_requestTag = tag;
    // Only flags the slot; the next Advance clears it.
    MarkStateDone();
}

void CAvCharMachine::EndCurrentState(uint32_t tag, uint32_t skip) {
    if (skip != 1)
        EndCurrentState(tag);
}

// The name is consumed by the next RequestMovementState, which then goes through even for an
// unchanged state. Request discards it.
uint32_t CAvCharMachine::SetTurnTransition(uint32_t turnCode) {
    switch (turnCode) {
    case 2:
        m_nextTransition = CHAR_TRANSITION_TURN_90_LEFT;
        break;
    case 4:
        m_nextTransition = CHAR_TRANSITION_TURN_180;
        break;
    case 6:
        m_nextTransition = CHAR_TRANSITION_TURN_90_RIGHT;
        break;
    default:
        m_nextTransition = CHAR_TRANSITION_NONE;
        break;
    }
    return m_nextTransition;
}

bool CAvCharMachine::HasState(uint32_t state) const {
    const char16_t* name = AvUtil::GetStateName(state);
    return name && m_machine && m_machine->FindState(name, m_variantKey);
}

void CAvCharMachine::OnFidgetTimer(uint32_t timerId) {
    // A running transition blocks the fidget and the timer is not restarted here; requesting an
    // idle state starts it again.
    if (timerId != TIMER_FIDGET || m_transitionSlot.state != CHAR_STATE_NONE)
        return;
    const uint32_t state = m_stateSlot.state;
    uint32_t fidget = CHAR_STATE_NONE;
    if (state == CHAR_STATE_GROUND_ALERT || state == CHAR_STATE_GROUND_IDLE)
        fidget = CHAR_STATE_GROUND_FIDGET;
    else if (state == CHAR_STATE_WATER_ALERT || state == CHAR_STATE_WATER_IDLE)
        fidget = CHAR_STATE_WATER_FIDGET;
    if (fidget == CHAR_STATE_NONE)
        return;
    // 0x18 lacks CHAR_SLOT_NOT_BY_BASE, so the fidget ends by itself once the base animation
    // finishes with none queued.
    Request(__LINE__, fidget, 0x18);
    StartFidgetTimer();
}

void CAvCharMachine::OnLand(float fallDistance) {
    m_jumpDirection = JUMP_DIRECTION_UNSET;
    if (m_stateSlot.state == CHAR_STATE_AIR_SPLAT || m_transitionSlot.state == CHAR_STATE_AIR_SPLAT) {
        m_nextTransition = CHAR_TRANSITION_NONE;
        return;
    }
    // A fall of exactly 32 gets no landing transition or effect, whereas the hard landing limit
    // below is inclusive.
    if (!(fallDistance > LAND_MIN_DISTANCE)) {
        m_nextTransition = CHAR_TRANSITION_NONE;
        return;
    }
    const bool hard = fallDistance >= m_owner->GetFallDistanceLandHard();
    m_owner->PlayLandingEffect(hard);
    m_nextTransition = hard ? CHAR_TRANSITION_LAND_HARD : CHAR_TRANSITION_LAND;
}

}  // namespace AgentView
