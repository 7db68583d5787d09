/*
 * Runs the life cycle that the effect kinds share. Construction preloads the definition's files
 * and destruction releases them; in between, the entry points guard the host and the state flags
 * around the kind's hooks. For a bound agent, FollowAgent compares its place with the last one
 * reported, and OnAgentMoved turns a change into a world matrix that the kind picks up in
 * OnTransform. The binding must be cleared through OnAgentRemoved or ReleaseAgent before the
 * effect is deleted.
 */
#include "Game/Effect/Cli/EfCliEffect.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTrans.h"
#include "Game/Content/ContentFields.h"
#include "Game/Effect/Cli/EfCliContext.h"

#include <algorithm>
#include <cmath>

namespace EffectClient {

namespace {

// The agent's rotation as Euler angles: keyframed agents turn about z
// only, and their yaw is minus that angle (none for an agent facing
// nowhere).
Vec3 EffectAgentEulerRotation(IAgent* agent) {
    const float yaw = agent->GetYaw();
    // A NaN yaw would also compare unequal to itself in SAgentPlace, and FollowAgent would report
    // a move every frame.
    return {0.0f, 0.0f, std::isfinite(yaw) ? -yaw : 0.0f};
}

// The largest step MathRoundToUnsigned takes.
inline constexpr float EFFECT_MAX_STEP_MS = 3600000.0f;

}  // namespace

uint32_t EfCliElapsedMs(float seconds) {
    const float ms = seconds * 1000.0f;
    // Written as a negated test so that NaN gives 0 too; ms <= 0.0f would let it through.
    if (!(ms > 0.0f))
        return 0;
    return MathRoundToUnsigned(std::min(ms, EFFECT_MAX_STEP_MS));
}

uint32_t EfCliTimeMs(const Content::Time64& time) {
    // The low word alone would turn a time of exactly 2^32 ms into 0.
    return time.high ? UINT32_MAX : time.low;
}

CEffect::CEffect(const Content::IEffectDef* effectDef, uint32_t durationMs, IAgent* agent)
    : m_agent(agent), m_effectDef(effectDef) {
    if (durationMs == EFFECT_DURATION_UNLIMITED)
        m_flags |= EFFECT_FLAG_UNLIMITED;
    if (IContext* context = EfCliContextGet(); context && effectDef)
        context->PreloadEffect(effectDef);
}

CEffect::~CEffect() {
    ASSERTMSG(!m_agent, "!m_agent");
    if (IContext* context = EfCliContextGet(); context && m_effectDef)
        context->ReleasePreload(m_effectDef);
    m_link.Unlink();
    ClearRefs();
}

void CEffect::Attach(IEffectHost* host, IModel* target, IModel* source, uint64_t attachToken, bool flagA,
                     bool flagB) {
    ASSERTMSG(host, "effectHost");
    ASSERTMSG(!m_host || m_host == host, "!m_host || m_host == effectHost");
    if (!host || (m_host && m_host != host))
        return;
    // Set before the hook so that OnAttach can already use GetHost.
    m_host = host;
    OnAttach(target, source, attachToken, flagA, flagB);
    ASSERTMSG(m_host, "m_host");
}

void CEffect::Finish() {
    if (m_flags & EFFECT_FLAG_FINISHING)
        return;
    // Raised before the hook, so a Finish called from inside OnFinish returns at once.
    m_flags |= EFFECT_FLAG_FINISHING;
    OnFinish();
}

void CEffect::Detach() {
    const bool hadHost = m_host != nullptr;
    // The hook runs while the host is still set, so a kind can take its leave of it.
    OnDetach();
    ASSERTMSG((!hadHost && !m_host) || (hadHost && m_host), "(!hadHost && !m_host) || (hadHost && m_host)");
    m_host = nullptr;
}

void CEffect::Stop() {
    if (m_flags & EFFECT_FLAG_STOPPED)
        return;
    m_flags |= EFFECT_FLAG_STOPPED;
    OnStop();
}

CEffect::SAgentPlace CEffect::PlaceOf(IAgent* agent) {
    return {agent->GetPosition(), EffectAgentEulerRotation(agent).z};
}

void CEffect::FollowAgent() {
    if (m_agent && !(PlaceOf(m_agent) == m_agentPlace))
        OnAgentMoved();
}

void CEffect::OnAgentMoved() {
    ASSERTMSG(m_agent, "m_agent");
    if (!m_agent)
        return;
    // Stored first, so the next FollowAgent finds no difference unless the agent moves again.
    m_agentPlace = PlaceOf(m_agent);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransComposeEuler(GR_TRANSFORM_WORLD, m_agent->GetPosition(), EffectAgentEulerRotation(m_agent), 1.0f);
    UpdateTransform();
}

void CEffect::OnAgentRemoved() {
    // Stops before the binding is dropped, so OnStop can still read GetAgent.
    Stop();
    m_agent = nullptr;
}

}  // namespace EffectClient
