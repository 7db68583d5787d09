/*
 * Weighs each new model effect against the noise points already counted and picks its detail level
 * from the sum. Registration leads through Register to Assign, which adds the points and hands
 * level and class to the member. Removal reads that class back from the member, so the same points
 * leave the same sum. The controlled agent's id is stored by a refresh and has to be current
 * before effects register, since their class depends on it.
 */
#include "Game/Effect/Cli/EfCliLod.h"

#include "Core/Common/Assert.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentValue.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Effect/Cli/EfCliKinds.h"
#include "Game/Effect/Cli/EfCliModel.h"

namespace EffectClient {

namespace {

// The configuration entries of the thresholds (the third level's entry is
// not read).
enum : uint32_t {
    EF_LOD_CFG_LEVEL1 = 61,
    EF_LOD_CFG_LEVEL2 = 62,
    EF_LOD_CFG_DROP = 64,
};

float EfLodCfgNumber(uint32_t config) {
    return Content::ContentValueGetNumber(*CfgTableGetValue(config, Content::CONTENT_TYPE_NUMBER));
}

// Only model effects take part; flux and streak effects never get a level.
IEffectLodMember* EfLodMemberOf(CEffect* effect) {
    // A null effect is accepted and gives no member; the type is checked before the effect is
    // treated as a model effect.
    const Content::IEffectDef* effectDef = effect ? effect->GetEffectDef() : nullptr;
    if (!effectDef || effectDef->GetEffectType() != Content::EFFECT_TYPE_MODEL)
        return nullptr;
    return EfCliModelLodMember(effect);
}

uint32_t EfLodAgentId(const IAgent* agent) {
    return agent ? agent->GetAgentId() : 0;
}

}  // namespace

void CEffectLod::LoadSettings() {
    SetThresholds(EfLodCfgNumber(EF_LOD_CFG_LEVEL1), EfLodCfgNumber(EF_LOD_CFG_LEVEL2),
                  EfLodCfgNumber(EF_LOD_CFG_DROP));
}

void CEffectLod::SetThresholds(float level1, float level2, float drop) {
    m_level1Threshold = level1;
    m_level2Threshold = level2;
    m_dropThreshold = drop;
}

void CEffectLod::Refresh(uint32_t controlledAgentId) {
    m_controlledAgentId = controlledAgentId;
}

void CEffectLod::Register(IEffectLodMember* member, const Content::IEffectDef& effectDef, uint32_t boundAgentId,
                          uint32_t hostAgentId) {
    if (!member)
        return;
    // A negative noise would drive the sums below zero: it counts as none.
    const int32_t points = effectDef.GetNoiseLevel();
    if (points <= 0) {
        // Full detail and no class: nothing was added, so removal must find nothing to subtract.
        member->SetLod(0, EFFECT_LOD_CLASS_NONE);
        return;
    }
    const uint32_t controlled = m_controlledAgentId;
    const bool own = boundAgentId == controlled;
    const bool hosted = hostAgentId == controlled;
    // An effect both bound to and hosted by the controlled agent counts as its own.
    const uint32_t lodClass = own ? EFFECT_LOD_CLASS_OWN : hosted ? EFFECT_LOD_CLASS_HOSTED : EFFECT_LOD_CLASS_OTHER;
    Assign(member, float(points), lodClass, own || hosted);
}

void CEffectLod::Assign(IEffectLodMember* member, float points, uint32_t lodClass, bool playerInvolved) {
    if (!member || lodClass > EFFECT_LOD_CLASS_OTHER)
        return;
    float sum = 0.0f;
    // Only the effect's own class and those before it count. With 500 own and 3000 other points, a
    // new own effect sees 500 and gets level 0, another player's sees 3500 and gets level 2 at the
    // default thresholds.
    for (uint32_t i = 0; i <= lodClass; ++i)
        sum += m_points[i];
    // A sum equal to a threshold already falls in the next level; the new effect's own points are
    // not in it yet.
    int32_t level = sum < m_level1Threshold   ? 0
                    : sum < m_level2Threshold ? 1
                    : sum < m_dropThreshold   ? 2
                                              : EFFECT_LOD_DROPPED;
    // Taken before the level is changed below: at 4000 points a player's effect is shown at level
    // 1, yet adds no points.
    const bool dropped = level == EFFECT_LOD_DROPPED;
    if (playerInvolved && level != 0)
        level = 1;
    if (dropped) {
        lodClass = EFFECT_LOD_CLASS_NONE;
    } else {
        m_points[lodClass] += points;
        m_pointsTotal += points;
    }
    member->SetLod(level, lodClass);
}

void CEffectLod::Unregister(const Content::IEffectDef& effectDef, uint32_t lodClass) {
    if (lodClass > EFFECT_LOD_CLASS_OTHER)
        return;
    // Negative noise counts as 0 here as in Register, so what is taken off matches what was added.
    const float points = float(effectDef.GetNoiseLevel() > 0 ? effectDef.GetNoiseLevel() : 0);
    m_points[lodClass] -= points;
    m_pointsTotal -= points;
    ASSERTMSG(m_pointsTotal >= 0, "m_pointsTotal >= 0");
}

void CEffectLod::Clear() {
    for (float& points : m_points)
        points = 0.0f;
    m_pointsTotal = 0.0f;
}

float CEffectLod::GetClassPoints(uint32_t lodClass) const {
    return lodClass < EFFECT_LOD_CLASS_COUNT ? m_points[lodClass] : 0.0f;
}

CEffectLod* EfCliLodCreate() {
    return new CEffectLod();
}

void EfCliLodDestroy(CEffectLod* lod) {
    delete lod;
}

void EfCliLodLoadSettings(CEffectLod* lod) {
    if (lod)
        lod->LoadSettings();
}

void EfCliLodRefreshControlledAgent(CEffectLod* lod) {
    if (!lod)
        return;
    IContext* context = EfCliContextGet();
    IEffectWorld* world = context ? context->GetWorld() : nullptr;
    // Without a context, a world or a controlled agent the id becomes 0.
    lod->Refresh(world ? EfLodAgentId(world->GetControlledAgent()) : 0);
}

void EfCliLodRegister(CEffectLod* lod, CEffect* effect, IAgent* agent, IAgent* hostAgent) {
    IEffectLodMember* member = EfLodMemberOf(effect);
    if (lod && member)
        lod->Register(member, *effect->GetEffectDef(), EfLodAgentId(agent), EfLodAgentId(hostAgent));
}

void EfCliLodRemove(CEffectLod* lod, CEffect* effect) {
    IEffectLodMember* member = EfLodMemberOf(effect);
    // An effect without a class added no points, so none may be taken off.
    if (lod && member && member->GetLodClass() != EFFECT_LOD_CLASS_NONE)
        lod->Unregister(*effect->GetEffectDef(), member->GetLodClass());
}

void EfCliLodClear(CEffectLod* lod) {
    if (lod)
        lod->Clear();
}

}  // namespace EffectClient
