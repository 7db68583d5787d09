#pragma once
// The visual gadget: what the player sees of one client gadget. It owns the
// gadget's model (loaded from the gadget's model file, or borrowed from the
// prop the map placed for it), places it from the agent every frame, plays
// the animation of the gadget's state, fades the model in once it has
// loaded and out when the gadget leaves, plays spawn, hit and relayed
// effects on it, applies the guild emblem and carries a selection effect.
// It is the host effects attach to. The derived visuals of the gadget kinds
// (capture points, turrets, resource nodes, prop bosses, containers, meters)
// override its own virtual operations.
//
// The attack-target visual shows the hittable point of a large gadget: it
// has no model and answers its position from the gadget's model's bone.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Engine/Model/IModel.h"
#include "Game/Agent/AgTimer.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrModel;

namespace AgentView {

// Flags of a visual gadget.
enum : uint8_t {
    AVGADGET_FLAG_EMBLEM_PENDING = 0x01,
    AVGADGET_FLAG_EMBLEM_APPLIED = 0x02,
    AVGADGET_FLAG_MISSING_PROP_LOGGED = 0x04,
};

// Animation, bone and material parameter tokens of the gadget models.
inline constexpr Token64 AVGADGET_STATE_SPAWNING = 0x2CDF07C8BAull;
inline constexpr Token64 AVGADGET_ANIM_SPAWN = 0x142CCB2ull;
inline constexpr Token64 AVGADGET_BONE_TARGET = 0x5A05902B42Eull;
inline constexpr Token64 AVGADGET_PARAM_A = 0x58668772582ull;
inline constexpr Token64 AVGADGET_PARAM_A_DEFAULT = 0x2B9EEull;
inline constexpr Token64 AVGADGET_PARAM_B = 0x5866927B641ull;
inline constexpr Token64 AVGADGET_PARAM_B_DEFAULT = 0x899586ull;
// A leaving gadget starts fading this long after the leave event.
inline constexpr uint32_t AVGADGET_LEAVE_DELAY_MS = 1000;
// The effect a gadget shows when its model has no spawn animation.
inline constexpr const char* AVGADGET_SPAWN_EFFECT = "Kx2.Common.Effect.Common Spawn";

class CAvGadget : public IAvBase,
                  public IAvGadget,
                  public GadgetClient::IGadgetNotify,
                  public EffectClient::IEffectHost,
                  public EffectClient::IEffectContextNotify,
                  public IModelNotify,
                  public Agent::CAgentTimer {
public:
    // gadget is not null and outlives the visual. Init follows.
    explicit CAvGadget(GadgetClient::IGadget* gadget);
    ~CAvGadget() override;
    CAvGadget(const CAvGadget&) = delete;
    CAvGadget& operator=(const CAvGadget&) = delete;

    // IAvAgent.
    IAvGadget* AsGadget() override { return this; }
    IAgent* GetAgent() override;
    const char16_t* GetDisplayName() override;
    Vec3 GetCenter() override;
    Vec3 GetTargetPoint() override;
    Vec3 GetForward() override;
    float GetYaw() override;
    Vec3 GetVelocity() override;
    Vec3 GetPosition() override;

    // IAvBase.
    void Advance(float dt, const Vec3& cameraPosition) override;
    Transform GetTransform() override;
    uint32_t GetType() override;
    CIGrModel* GetModel() override;

    // IAvGadget.
    void GetState(AvGadgetState* out) override;
    Vec3 GetBonePosition(Token64 bone) override;
    GadgetClient::IGadget* GetGadget() override { return m_gadget; }
    IModel* GetModelRef() override;
    // Plays the animation from its start, without OnAnimationPlayed.
    void PlayAnimation(Token64 token) override;

    // The own operations the gadget kinds override.
    // After PlayAnimation(token, startTime); nothing here.
    virtual void OnAnimationPlayed(Token64 token);
    // Once per frame after the model's refresh; nothing here.
    virtual void AdvanceKind(float dt);
    // Re-places the model when the agent moved.
    virtual void UpdateTransform(float dt);
    // A model was created or taken over from the prop; nothing here.
    virtual void OnModelCreated();
    // Once after construction: joins the manager, listens, makes the model.
    virtual void Init();
    // Alpha 1 and the common spawn effect on the gadget.
    virtual void PlaySpawnEffect();
    // Plays the animation on the model starting startTime seconds in, then
    // OnAnimationPlayed; nothing without a model.
    virtual void PlayAnimation(Token64 token, float startTime);
    // The model's alpha; nothing without a model.
    virtual void SetAlpha(float alpha);

    // IModelNotify.
    void OnModelLoaded(IModel* model) override;
    void OnModelDestroyed(IModel* model) override {}
    void OnFootstep(IModel* model, uint32_t leg, const Vec3& position, const Vec3& normal) override {}
    void OnAnimationMissing(Token64 animation) override {}
    void OnAnimationEvent(IModel* model, Token64 event) override {}

    // EffectClient::IEffectHost.
    bool IsEffectShown(EffectClient::IEffect* effect) override { return false; }
    bool IsFileEffectShown(EffectClient::IEffect* effect) override { return false; }
    bool AcceptsMaterialEffects() override { return false; }
    void PlaceEffect(EffectClient::IEffect* effect, uint32_t placement, const Vec3& pointP,
                     const Vec3& pointQ) override;
    void PlayEffectAudio(uint64_t audioToken) override {}
    void OnEffectRemoved(EffectClient::IEffect* effect) override {}
    void OnEffectAdded(EffectClient::IEffect* effect) override {}
    void OnAttachPointUsed(EffectClient::IEffect* effect, uint64_t attachToken) override {}
    void OnAttachPointReleased(EffectClient::IEffect* effect, uint64_t attachToken) override {}

    // EffectClient::IEffectContextNotify.
    void OnEffectCreated(EffectClient::IEffect* effect, IAgent* hostAgent) override {}
    void OnEffectEvent(IAgent* sourceAgent, const Content::IEffectDef* effectDef, IAgent* targetAgent,
                       uint32_t durationMs, uint32_t placement, uint32_t valueA, uint32_t valueB) override;

    // Agent::CAgentTimer: the leave delay is over, the fade-out starts.
    void OnTimer() override;

    // What tests and the kinds read.
    IModel* GetGadgetModel() const { return m_model; }
    uint8_t GetFlags() const { return m_flags; }
    const MathSmoothDampState& GetFade() const { return m_fade; }
    AvSelectionEffect& GetSelectionEffect() { return m_selection; }

protected:
    GadgetClient::IGadget* const m_gadget;
    IModel* m_model = nullptr;

private:
    MathSmoothDampState m_fade = {1.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_flags = 0;
    AvSelectionEffect m_selection;
    void* m_paramBlock = nullptr;
    uint32_t m_paramBlockLookedUp = 0;
};

// The visual of a gadget's attack target: no model, its position from the
// gadget's model.
class CAvGadgetAttackTarget final : public IAvBase, public IAvGadgetAttackTarget {
public:
    // Joins the visual-agent manager; target is not null and outlives it.
    explicit CAvGadgetAttackTarget(GadgetClient::IGadgetAttackTarget* target);
    ~CAvGadgetAttackTarget() override;
    CAvGadgetAttackTarget(const CAvGadgetAttackTarget&) = delete;
    CAvGadgetAttackTarget& operator=(const CAvGadgetAttackTarget&) = delete;

    // IAvAgent.
    IAvGadgetAttackTarget* AsAttackTarget() override { return this; }
    IAgent* GetAgent() override;
    const char16_t* GetDisplayName() override;
    Vec3 GetCenter() override;
    Vec3 GetTargetPoint() override;
    Vec3 GetForward() override;
    float GetYaw() override;
    Vec3 GetVelocity() override;
    Vec3 GetPosition() override;

    // IAvBase.
    void Advance(float dt, const Vec3& cameraPosition) override {}
    Transform GetTransform() override;
    uint32_t GetType() override;
    CIGrModel* GetModel() override { return nullptr; }

    // IAvGadgetAttackTarget.
    GadgetClient::IGadgetAttackTarget* GetAttackTarget() override { return m_target; }

private:
    GadgetClient::IGadgetAttackTarget* const m_target;
};

// Makes the derived visual of one gadget type (not initialised).
using AvGadgetKindMaker = CAvGadget* (*)(GadgetClient::IGadget* gadget);
// The maker of a gadget type, or null to show the type by the plain visual.
// The gadget kinds register theirs when the agent view context is made.
void AvGadgetSetKindMaker(uint32_t gadgetType, AvGadgetKindMaker maker);

// The visual of the gadget's type (the kind's maker, else the plain
// visual), initialised; null for a null gadget.
IAvBase* AvGadgetCreate(GadgetClient::IGadget* gadget);
IAvBase* AvGadgetAttackTargetCreate(GadgetClient::IGadgetAttackTarget* target);

}  // namespace AgentView

// The visuals of agents, through the agent view context; null for none.
IAvGadget* AvGadgetFind(IAgent* agent);
AgentView::CAvGadget* AvGadgetFindBase(IAgent* agent);
IAvGadgetAttackTarget* AvGadgetAttackTargetFind(IAgent* agent);
// The same for a gadget or an attack target; a missing visual is reported.
IAvGadget* AvGadgetGet(GadgetClient::IGadget* gadget);
IAvGadgetAttackTarget* AvGadgetAttackTargetGet(GadgetClient::IGadgetAttackTarget* target);
