/*
 * Plays a group of effects as one. The constructor picks the child definitions once and has the
 * context create each of them; later events are passed on to the children that still live. The
 * context owns the children through its list, so this code holds weak references and ends them by
 * asking the context to stop them. Advance runs just the group's own clock, as the children get
 * their frames from the context.
 */
#include "Game/Effect/Cli/EfCliCompound.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliKinds.h"

#include <algorithm>

namespace EffectClient {

namespace {

// Attitudes toward the controlled character whose team effects are the
// ally list.
enum : uint32_t {
    EFFECT_ATTITUDE_FRIENDLY = 0,
    EFFECT_ATTITUDE_NEUTRAL  = 3,
};

// Whether a team effect on the host agent plays its enemy list.
bool EffectHostIsEnemy(IEffectWorld* world, IAgent* hostAgent) {
    // Without a host agent, a controlled agent or a known attitude the answer is false, so the
    // ally list plays. Attitude 1 gives the enemy list, 0 and 3 the ally list.
    uint32_t attitude = EFFECT_ATTITUDE_FRIENDLY;
    return hostAgent && world->GetControlledAgent() && world->GetAttitudeTowardControlled(hostAgent, &attitude) &&
           attitude != EFFECT_ATTITUDE_FRIENDLY && attitude != EFFECT_ATTITUDE_NEUTRAL;
}

// The child definitions of a compound, or of the team list that plays.
struct CEffectChildList {
    const Content::IEffectCompound* compound = nullptr;
    const Content::IEffectTeam* team = nullptr;
    bool enemy = false;

    uint32_t Count() const {
        // A compound definition wins over a team one. Get must test in the same order as Count, or
        // an index could run past the list it reads.
        if (compound)
            return compound->GetEffectCount();
        if (team)
            return enemy ? team->GetEffectEnemyCount() : team->GetEffectAllyCount();
        return 0;
    }
    const Content::IEffectDef* Get(uint32_t index) const {
        if (compound)
            return compound->GetEffect(index);
        if (team)
            return enemy ? team->GetEffectEnemy(index) : team->GetEffectAlly(index);
        return nullptr;
    }
};

}  // namespace

CEffectCompound::CEffectCompound(const CEffectArgs& args)
    : CEffect(args.effectDef, args.durationMs, args.agent), m_remainingMs(args.durationMs) {
    CreateChildren(args);
}

CEffectCompound::~CEffectCompound() {
    // The context deletes an effect without calling Stop, so the children are stopped here as
    // well.
    StopChildren();
}

void CEffectCompound::CreateChildren(const CEffectArgs& args) {
    IContext* context = EfCliContextGet();
    if (!context)
        return;
    const Content::IEffectDef* def = args.effectDef;
    const CEffectChildList list = {def->GetEffectCompound(), def->GetEffectTeam(),
                                   def->GetEffectTeam() && EffectHostIsEnemy(context->GetWorld(), args.hostAgent)};
    m_childCount = list.Count();
    m_children = std::make_unique<TEffectRef[]>(m_childCount);
    // This runs inside the constructor, so the children enter the context's list before the
    // compound does. A null definition keeps its index, with an empty reference.
    for (uint32_t index = 0; index < m_childCount; ++index) {
        if (const Content::IEffectDef* child = list.Get(index))
            m_children[index].Set(
                context->CreateEffect(child, args.durationMs, args.animationFlag, args.isLocal, args.hostAgent));
    }
}

IEffect* CEffectCompound::GetChild(uint32_t index) const {
    ASSERTMSG(index < m_childCount, "index < m_count");
    return index < m_childCount ? m_children[index].Get() : nullptr;
}

template <class F>
void CEffectCompound::ForEachChild(F call) const {
    for (uint32_t index = 0; index < m_childCount; ++index) {
        if (IEffect* child = m_children[index].Get())
            call(child);
    }
}

void CEffectCompound::Advance(float seconds, const Vec3& cameraPosition) {
    if (IsUnlimited())
        return;
    if (m_remainingMs == 0) {
        if (m_childCount == 0)
            Stop();
        return;
    }
    const uint32_t elapsedMs = EfCliElapsedMs(seconds);
    // With 100 ms left, 30 ms leave 70; 130 ms stop the compound, and the min keeps the unsigned
    // count at 0 instead of wrapping.
    if (elapsedMs >= m_remainingMs)
        Stop();
    m_remainingMs -= std::min(elapsedMs, m_remainingMs);
}

void CEffectCompound::OnFinish() {
    ForEachChild([](IEffect* child) { child->Finish(); });
}

void CEffectCompound::StopChildren() {
    IContext* context = EfCliContextGet();
    if (context)
        ForEachChild([context](IEffect* child) { context->DestroyEffect(child, false); });
}

void CEffectCompound::OnStop() {
    StopChildren();
}

void CEffectCompound::OnTransform() {
    ForEachChild([](IEffect* child) { child->UpdateTransform(); });
}

void CEffectCompound::OnReapply() {
    ForEachChild([](IEffect* child) { child->Reapply(); });
}

void CEffectCompound::OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) {
    ASSERTMSG(GetHost(), "m_host");
    IEffectHost* host = GetHost();
    if (!host)
        return;
    // Two passes: every live child lets go of its former host before the first one joins the new
    // host. Without a host the children stay as they were.
    ForEachChild([](IEffect* child) { child->Detach(); });
    ForEachChild([&](IEffect* child) { child->Attach(host, target, source, attachToken, flagA, flagB); });
}

void CEffectCompound::OnDetach() {
    ForEachChild([](IEffect* child) { child->Detach(); });
}

CEffect* EfCliCreateCompoundEffect(const CEffectArgs& args) {
    return new CEffectCompound(args);
}

}  // namespace EffectClient
