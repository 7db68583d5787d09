// The visual gadget as the host of effects: the hit reaction, the effects
// the server relays between the gadget and another agent, and where an
// effect on the gadget is placed.

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvConst.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Content/ContentClasses.h"

#include <cmath>

namespace AgentView {

namespace {

using EffectClient::IEffect;

// The hit effect of each damage type (normal and critical hits alike).
constexpr const char16_t* s_hitEffectNames[AVGADGET_DAMAGE_TYPES] = {
    u"Kx2.Common.Effect.Common Prop Choking HitT",   u"Kx2.Common.Effect.Common Prop Physical HitT",
    u"Kx2.Common.Effect.Common Prop Fire HitT",      u"Kx2.Common.Effect.Common Prop Ice HitT",
    u"Kx2.Common.Effect.Common Prop Lightning HitT", u"Kx2.Common.Effect.Common Prop Physical HitT",
    u"Kx2.Common.Effect.Common Prop Physical HitT",  u"Kx2.Common.Effect.Common Prop Physical HitT",
    u"Kx2.Common.Effect.Common Prop Physical HitT",
};

// The skill's effect lists a hit plays: the attacker's, and the gadget's
// for a normal and a critical hit.
constexpr uint32_t kAvGadgetListAttacker = 9;
constexpr uint32_t kAvGadgetListHit = 7;
constexpr uint32_t kAvGadgetListCritical = 8;
// Bits of a hit's flags. The critical bit also chooses which skill list plays, while the other two
// are just passed on to the model's parameters.
constexpr uint32_t kAvGadgetHitFlagCritical = 0x01;
constexpr uint32_t kAvGadgetHitFlagSwitch1 = 0x02;
constexpr uint32_t kAvGadgetHitFlagSwitch4 = 0x10;
// Two points closer than this aim the effect at the camera.
constexpr float kAvGadgetAimDistanceSq = 1.0f;
// A plain length, unlike the squared distance above.
constexpr float kAvGadgetDirectionTolerance = 0.01f;
constexpr float kAvGadgetSideTolerance = 1e-6f;

// Model parameters are floats, so a flag bit is handed over as 1.0 or 0.0.
float AvGadgetFlag(uint32_t flags, uint32_t bit) {
    return (flags & bit) ? 1.0f : 0.0f;
}

}  // namespace

const char16_t* AvGadgetHitEffectName(uint32_t damageType) {
    // An index past the table gives null, which PlayNamedEffect accepts and ignores.
    return damageType < AVGADGET_DAMAGE_TYPES ? s_hitEffectNames[damageType] : nullptr;
}

// ---- Placement ----

void CAvGadget::PlaceEffect(IEffect* effect, uint32_t placement, const Vec3& pointP, const Vec3& pointQ) {
    // pointQ is where the effect sits, except when the ray of AVGADGET_PLACE_TOWARD_POINT hits
    // something. pointP gives a direction or an aim, and two of the placements do not read it.
    if (!effect)
        return;
    const Vec3 gadget = GetPosition();
    const Vec3 forward = GetForward();
    Transform transform;
    switch (placement) {
        case AVGADGET_PLACE_TOWARD_POINT: {
            Vec3 aim = pointP;
            // Callers with no separate aim pass the same point twice, which gives distance 0 and
            // selects the camera. If there is no camera position either, the aim is reset to the
            // world origin, so nothing a failed call may have written is used.
            if (MathLengthSq(pointP - pointQ) <= kAvGadgetAimDistanceSq && !m_world.GetCameraPosition(&aim))
                aim = {0.0f, 0.0f, 0.0f};
            Vec3 hit;
            Vec3 normal;
            // On a hit the effect sits on the surface and faces along its normal. On a miss it
            // falls back to pointQ and the gadget's own facing.
            transform = m_world.CastRay(gadget, aim, AVGADGET_RAY_MASK, &hit, &normal)
                            ? AvUtil::MatrixFromForward(hit, normal)
                            : AvUtil::MatrixFromForward(pointQ, forward);
            break;
        }
        case AVGADGET_PLACE_AT_POINT:
            transform = AvUtil::MatrixFromForward(pointQ, forward);
            break;
        case AVGADGET_PLACE_FROM_GADGET: {
            Vec3 direction = forward;
            // A pointP of exactly zero means that there is no source, as PlayHitEntry passes it,
            // so the gadget's facing is kept.
            if (MathLengthSq(pointP) != 0.0f) {
                const Vec3 away = pointP - gadget;
                // A point practically on the gadget has no usable direction, so normalising is
                // skipped and forward stays.
                if (std::sqrt(MathLengthSq(away)) > kAvGadgetDirectionTolerance)
                    direction = MathNormalizeCopy(away, 0.0f);
            }
            transform = AvUtil::MatrixFromForward(pointQ, direction);
            break;
        }
        case AVGADGET_PLACE_ON_GROUND: {
            // z points down: the ground is looked for below the gadget.
            Vec3 hit;
            Vec3 normal;
            // The ray supplies just the slope: the effect still sits at pointQ, not at the hit.
            if (m_world.CastRay(gadget, gadget + Vec3{0.0f, 0.0f, AVGADGET_GROUND_RAY}, AVGADGET_RAY_MASK, &hit,
                                &normal)) {
                // The cross product is level with the slope and square to the facing, so the
                // effect stands upright on the ground while still turned with the gadget. It
                // shrinks to zero when forward and normal are parallel, hence the tolerance.
                const Vec3 side = MathNormalizeCopy(MathCross(forward, normal), kAvGadgetSideTolerance);
                transform = AvUtil::MatrixFromUpAndSide(pointQ, normal, side);
            } else {
                transform = AvUtil::MatrixFromForward(pointQ, forward);
            }
            break;
        }
        default:
            // An unknown placement leaves the effect where it was created, and the caller goes on
            // to attach it as usual.
            return;
    }
    m_world.GetEffects()->PlaceEffect(effect, transform);
}

// ---- Hits ----

void CAvGadget::OnGadgetHit(GadgetClient::IGadget* gadget, float, const Content::ISkillDef* skillDef,
                            IAgent* sourceAgent, uint32_t damageType, uint32_t hitFlags, uint32_t) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    ASSERTMSG(damageType < AVGADGET_DAMAGE_TYPES, "damageType < Content::DAMAGE_TYPES");
    // Tested again after the assert because damageType indexes s_hitEffectNames further down.
    if (damageType >= AVGADGET_DAMAGE_TYPES)
        return;
    const bool critical = (hitFlags & kAvGadgetHitFlagCritical) != 0;
    IAvCharacter* source = sourceAgent ? AgentViewFindAvCharacter(sourceAgent) : nullptr;
    // Played before the model check, so the attacker's effects appear even when the gadget has no
    // model to show a reaction on.
    if (CAvCharEffect* sourceEffects = source ? source->GetCharEffect() : nullptr)
        sourceEffects->PlaySkillList(skillDef, kAvGadgetListAttacker, GetAgent(), nullptr);
    if (!m_model)
        return;
    const uint32_t kind = critical ? kAvGadgetListCritical : kAvGadgetListHit;
    // The list has no count: it ends at the first null entry. Without a skill the loop does not
    // run, but the named effect and the parameters below still follow.
    for (uint32_t index = 0; skillDef; ++index) {
        const Content::ISkillEffect* entry = skillDef->GetEffect(kind, index);
        if (!entry)
            break;
        PlayHitEntry(entry, kind, sourceAgent);
    }
    // The damage type's common effect is kept for hits by the controlled agent. The source is
    // tested for null first, so that a hit without a source cannot match an absent controlled
    // agent.
    if (sourceAgent && sourceAgent == m_world.GetControlledAgent())
        PlayNamedEffect(s_hitEffectNames[damageType]);
    WriteHitParams(skillDef, sourceAgent, hitFlags);
}

void CAvGadget::PlayHitEntry(const Content::ISkillEffect* entry, uint32_t kind, IAgent* source) {
    if (!m_model)
        return;
    IAvCharEffectClient* effects = m_world.GetEffects();
    const AvCharEffectStart start{entry->GetName(), 0, false, source};
    IEffect* effect = entry->GetName() ? effects->CreateEffect(start, false) : nullptr;
    if (!effect)
        return;
    // Without a source the origin is passed, which AVGADGET_PLACE_FROM_GADGET reads as no
    // direction.
    const Vec3 sourcePosition = source ? source->GetPrevPosition() : Vec3{0.0f, 0.0f, 0.0f};
    // One value from the skill entry serves twice: as the placement here and as the choice of
    // attach flags below.
    const uint32_t attachKind = entry->GetOrient();
    PlaceEffect(effect, attachKind, sourcePosition, GetPosition());
    // Effects placed towards a point stay where they were put in the world and are not attached.
    if ((kind != kAvGadgetListHit && kind != kAvGadgetListCritical) || attachKind == AVGADGET_PLACE_TOWARD_POINT)
        return;
    // Both branches below end with one reference held: the gadget's own model gets an AddRef to
    // match the reference that GetModelRef returns. The single Release after Attach then suits
    // either case.
    IModel* attachModel = nullptr;
    if (entry->GetObstacleAttach() == AVGADGET_ATTACH_GADGET) {
        attachModel = m_model;
        attachModel->AddRef();
    } else if (entry->GetObstacleAttach() == AVGADGET_ATTACH_SOURCE) {
        IAvCharacter* character = source ? AgentViewFindAvCharacter(source) : nullptr;
        attachModel = character ? character->GetModelRef() : nullptr;
    }
    // The two flags follow from attachKind: 0 gives true and true, 1 gives true and false, and
    // anything higher gives false and true.
    effect->Attach(this, m_model, attachModel, entry->GetObstacleBone(), attachKind <= 1, attachKind != 1);
    if (attachModel)
        attachModel->Release();
}

void CAvGadget::PlayNamedEffect(const char16_t* name) {
    IAvCharEffectClient* effects = m_world.GetEffects();
    const Content::IEffectDef* def = name ? effects->FindEffect(name) : nullptr;
    if (!def || !m_model)
        return;
    // The gadget's own agent is named here, whereas PlayHitEntry names the attacker.
    const AvCharEffectStart start{def, 0, false, GetAgent()};
    IEffect* effect = effects->CreateEffect(start, false);
    if (!effect)
        return;
    const Vec3 position = GetPosition();
    // Passing the same point twice makes PlaceEffect aim at the camera, so the effect lands on the
    // first surface between the gadget and the viewer.
    PlaceEffect(effect, AVGADGET_PLACE_TOWARD_POINT, position, position);
    // Attached although it was placed towards a point, unlike the skill entries in PlayHitEntry.
    effect->Attach(this, m_model, nullptr, 0, true, true);
}

// The skill definitions carry no weapon type yet: the weapon skill is
// that of no weapon (type 0).
void CAvGadget::WriteHitParams(const Content::ISkillDef*, IAgent* source, uint32_t hitFlags) {
    if (!m_params)
        return;
    // The three flags are written on every hit, zeros included, so nothing from an earlier hit
    // lingers. Hit flags of 0x11 write 1, 0 and 1.
    m_params->SetFloat(AVGADGET_PARAM_HIT_CRITICAL, AvGadgetFlag(hitFlags, kAvGadgetHitFlagCritical));
    m_params->SetFloat(AVGADGET_PARAM_HIT_FLAG1, AvGadgetFlag(hitFlags, kAvGadgetHitFlagSwitch1));
    m_params->SetFloat(AVGADGET_PARAM_HIT_FLAG4, AvGadgetFlag(hitFlags, kAvGadgetHitFlagSwitch4));
    m_params->SetU64(AVGADGET_PARAM_WEAPON_SKILL, AvConst::GetWeaponSkillToken(0));
    IAvCharacter* character = source ? AgentViewFindAvCharacter(source) : nullptr;
    // Two of the attacker's model properties are copied onto the gadget's parameters. With no
    // source, or a source without a character or model, these two are not written and keep what
    // they held.
    if (IModel* model = character ? character->GetModelRef() : nullptr) {
        m_params->SetFloat(AVGADGET_PARAM_SOURCE_A_COPY, model->GetFloatProperty(AVGADGET_PARAM_SOURCE_A, 0.0f));
        m_params->SetFloat(AVGADGET_PARAM_SOURCE_B_COPY, model->GetFloatProperty(AVGADGET_PARAM_SOURCE_B, 0.0f));
        model->Release();
    }
    m_params->SetFloat(AVGADGET_PARAM_HIT_END, 0.0f);
}

// ---- Relayed effects ----

bool CAvGadget::FindRelayTarget(IAgent* agent, EffectClient::IEffectHost** host, IModel** model) {
    *host = nullptr;
    *model = nullptr;
    // Finds the object that will host a relayed effect and the model to attach it to. On success
    // the model may still be null, and if it is not, the caller owns a reference and must release
    // it. On failure both outputs stay null.
    if (agent->GetType() == AGENT_TYPE_GADGET) {
        CAvGadget* gadget = AvGadgetFindBase(agent);
        if (!gadget)
            return false;
        *host = gadget;
        *model = gadget->GetModelRef();
        return true;
    }
    if (agent->GetType() == AGENT_TYPE_CHAR) {
        IAvCharacter* character = AgentViewFindAvCharacter(agent);
        // A character does not host effects itself: its CAvCharEffect does, so a character without
        // one cannot be a target.
        CAvCharEffect* effects = character ? character->GetCharEffect() : nullptr;
        if (!effects)
            return false;
        *host = effects;
        *model = character->GetModelRef();
        return true;
    }
    // Agents of other types cannot host a relayed effect, and the event is dropped.
    return false;
}

void CAvGadget::OnEffectEvent(IAgent* sourceAgent, const Content::IEffectDef* effectDef, IAgent* targetAgent,
                              uint32_t durationMs, uint32_t placement, uint32_t, uint32_t) {
    if (!m_model || !effectDef || !targetAgent)
        return;
    IAgent* own = GetAgent();
    IAvCharEffectClient* effects = m_world.GetEffects();
    const bool controlled = targetAgent == m_world.GetControlledAgent();
    const AvCharEffectStart start{effectDef, int32_t(durationMs), false, targetAgent};
    // With no source and this gadget as the target, the effect plays on the gadget itself. With
    // this gadget as the source, it plays on the target, which may again be this gadget. Other
    // events are ignored.
    if (!sourceAgent && targetAgent == own) {
        IEffect* effect = effects->CreateEffect(start, controlled);
        if (!effect)
            return;
        const Vec3 position = GetPosition();
        // There is no second agent to aim at, so both points are the gadget's position.
        PlaceEffect(effect, placement, position, position);
        effect->Attach(this, m_model, nullptr, 0, true, true);
        return;
    }
    if (sourceAgent != own)
        return;
    EffectClient::IEffectHost* host = nullptr;
    IModel* model = nullptr;
    if (!FindRelayTarget(targetAgent, &host, &model))
        return;
    // The model reference from FindRelayTarget is released below whether or not an effect could be
    // created.
    if (IEffect* effect = effects->CreateEffect(start, controlled)) {
        // The target's host does the placing, with this gadget as the point to aim from or at and
        // the target's position as the place. If the target is another gadget,
        // AVGADGET_PLACE_FROM_GADGET therefore turns the effect from that gadget towards this one.
        host->PlaceEffect(effect, placement, GetPosition(), targetAgent->GetPosition());
        effect->Attach(host, model, nullptr, 0, true, true);
    }
    if (model)
        model->Release();
}

}  // namespace AgentView
