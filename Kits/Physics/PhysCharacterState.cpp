// The character state framework: states by type, the per-character
// context with its velocity filter, and the movement utility.

#include "Kits/Physics/PhysCharacter.h"

#include <cmath>

// Runs a character as a state machine and limits the velocity it produces. The manager holds
// counted references to states in a table indexed by type, while the context stores only the
// current and previous types and looks the states up when needed. Each Update gives the current
// state a chance to change, then runs whichever state is current and optionally filters its output
// velocity. The movement function at the end is independent of both and works from its input
// alone.
void CPhysCharacterState::Enter(CPhysCharacterContext&, EPhysCharacterStateType, const PhysCharacterInput&,
                                PhysCharacterOutput&) {}

void CPhysCharacterState::Leave(CPhysCharacterContext&, EPhysCharacterStateType, const PhysCharacterInput&,
                                PhysCharacterOutput&) {}

// ---------------------------------------------------------------------------

CPhysCharacterStateManager::~CPhysCharacterStateManager() {
    for (CPhysCharacterState* state : m_states)
        PhysRelease(state);
}

bool CPhysCharacterStateManager::RegisterState(EPhysCharacterStateType type, CPhysCharacterState* state) {
    // Keeps the type inside the table. A null state is accepted and empties the slot.
    if (type >= PHYS_CHARACTER_MAX_STATE_ID)
        return false;
    // The new reference is taken before the old one is released, so registering the same state
    // again can't destroy it in between.
    if (state)
        state->AddRef();
    PhysRelease(m_states[type]);
    m_states[type] = state;
    return true;
}

// Null means an out-of-range type or an empty slot, so callers check the result.
CPhysCharacterState* CPhysCharacterStateManager::GetState(EPhysCharacterStateType type) const {
    return type < PHYS_CHARACTER_MAX_STATE_ID ? m_states[type] : nullptr;
}

// ---------------------------------------------------------------------------

CPhysCharacterContext::CPhysCharacterContext(CPhysCharacterStateManager* manager, EPhysCharacterStateType initial)
    : m_manager(manager), m_state(initial), m_previous(initial) {
    if (m_manager)
        m_manager->AddRef();
}

CPhysCharacterContext::~CPhysCharacterContext() {
    PhysRelease(m_manager);
}

bool CPhysCharacterContext::SetState(EPhysCharacterStateType state, const PhysCharacterInput& input,
                                     PhysCharacterOutput& output) {
    // Looked up before anything changes: on failure the current state gets no Leave and stays
    // current.
    CPhysCharacterState* next = m_manager ? m_manager->GetState(state) : nullptr;
    if (!next)
        return false;
    const EPhysCharacterStateType previous = m_state;
    // Leave runs while m_state still names the old state and is told the new type; Enter runs
    // after the switch and is told the old one. Setting the current type again runs both.
    if (CPhysCharacterState* current = m_manager->GetState(previous))
        current->Leave(*this, state, input, output);
    m_previous = previous;
    m_state = state;
    next->Enter(*this, previous, input, output);
    return true;
}

void CPhysCharacterContext::Update(const PhysCharacterInput& input, PhysCharacterOutput& output) {
    // The output if there is no manager or no current state.
    output.velocity = input.velocity;
    if (!m_manager)
        return;
    if (CPhysCharacterState* state = m_manager->GetState(m_state))
        state->Change(*this, input, output);
    // Looked up again because Change may have called SetState; the new state then updates in this
    // same step.
    CPhysCharacterState* state = m_manager->GetState(m_state);
    if (!state)
        return;
    state->Update(*this, input, output);
    if (m_filterEnabled)
        output.velocity = PhysVelocityFilterApply(m_filter, input.velocity, output.velocity, input.stepInfo.deltaTime);
}

Vec3 PhysVelocityFilterApply(const PhysVelocityFilter& filter, const Vec3& current, const Vec3& wanted,
                             float seconds) {
    // With gain 0.5, a wanted change of 10 becomes 5; at maxAcceleration 50 over 0.02 seconds it
    // is cut to 1.
    Vec3 change = (wanted - current) * filter.gain;
    const float largest = filter.maxAcceleration * seconds;
    const float changeLength = MathLength(change);
    if (changeLength > largest)
        change = change * (largest / changeLength);
    Vec3 velocity = current + change;
    const float speed = MathLength(velocity);
    // Applied last, so the speed cap wins over the acceleration limit: a character above it slows
    // to it at once.
    if (speed > filter.maxVelocity)
        velocity = velocity * (filter.maxVelocity / speed);
    return velocity;
}

// ---------------------------------------------------------------------------

Vec3 PhysCharacterCalculateMovement(const PhysMovementInput& input) {
    // The surface frame: x against the forward along the surface, y across
    // it, z the surface normal.
    Vec3 across = MathCross(input.forward, input.up);
    // A forward parallel to up gives no direction to build on, so the velocity stays as it was.
    if (!MathNormalizeInPlace(&across, 1e-6f))
        return input.currentVelocity;
    const Vec3 normal = input.surfaceNormal;
    Vec3 tangent = MathCross(across, normal);
    if (!MathNormalizeInPlace(&tangent, 1e-6f))
        return input.currentVelocity;
    // The first across need not lie in the surface, so it is rebuilt at right angles to the
    // normal. Forward (1,0,0) with up and normal (0,1,0) gives tangent (-1,0,0) and across
    // (0,0,-1).
    across = MathCross(tangent, normal);
    if (!MathNormalizeInPlace(&across, 1e-6f))
        return input.currentVelocity;
    // The velocity relative to the surface, in the frame.
    const Vec3 relative = input.currentVelocity - input.surfaceVelocity;
    const Vec3 local = {MathDot(relative, tangent), MathDot(relative, across), MathDot(relative, normal)};
    // Taking z from the present velocity makes the change along the normal zero, so motion off or
    // into the surface is kept.
    const Vec3 desired = {input.desiredVelocity.x, input.desiredVelocity.y, local.z};
    Vec3 change = desired - local;
    const float changeLength = MathLength(change);
    // The limit applies after the gain. A change of 10 at gain 0.5 with a limit of 2 is scaled to
    // 4, and the gain then makes it 2.
    if (changeLength * input.gain > input.maxVelocityDelta)
        change = change * (input.maxVelocityDelta / (changeLength * input.gain));
    const Vec3 next = local + change * input.gain;
    return tangent * next.x + across * next.y + normal * next.z + input.surfaceVelocity;
}
