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
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <map>
#include <memory>

class CIGrModel;
namespace Content {
class ISkillEffect;
}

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
// Hit parameters of the model's parameter block, and the two copied from
// the source character's model.
inline constexpr Token64 AVGADGET_PARAM_HIT_CRITICAL = 0xA2643ull;
inline constexpr Token64 AVGADGET_PARAM_HIT_FLAG1 = 0x8A04A4ull;
inline constexpr Token64 AVGADGET_PARAM_HIT_FLAG4 = 0x136A6ull;
inline constexpr Token64 AVGADGET_PARAM_WEAPON_SKILL = 0x31895CDCF804B7ull;
inline constexpr Token64 AVGADGET_PARAM_SOURCE_A = 0x2C3342E933ull;
inline constexpr Token64 AVGADGET_PARAM_SOURCE_A_COPY = 0x2C3342E9335D281ull;
inline constexpr Token64 AVGADGET_PARAM_SOURCE_B = 0x2C33490503ull;
inline constexpr Token64 AVGADGET_PARAM_SOURCE_B_COPY = 0x2C334905035D281ull;
inline constexpr Token64 AVGADGET_PARAM_HIT_END = 0x144A1CFull;
// Effect placements of the gadget host (the skill effects' attach kinds).
enum : uint32_t {
    AVGADGET_PLACE_TOWARD_POINT = 2,
    AVGADGET_PLACE_AT_POINT = 3,
    AVGADGET_PLACE_NONE = 4,
    AVGADGET_PLACE_FROM_GADGET = 5,
    AVGADGET_PLACE_ON_GROUND = 6,
};
// Effect entries' attach targets.
enum : uint32_t {
    AVGADGET_ATTACH_GADGET = 1,
    AVGADGET_ATTACH_SOURCE = 2,
};
// The rays of effect placement: what they hit, and how far below the
// gadget the ground is looked for (z points down).
inline constexpr uint32_t AVGADGET_RAY_MASK = 0x7830;
inline constexpr float AVGADGET_GROUND_RAY = 36.0f;
// A leaving gadget starts fading this long after the leave event.
inline constexpr uint32_t AVGADGET_LEAVE_DELAY_MS = 1000;
// The effect a gadget shows when its model has no spawn animation.
inline constexpr const char16_t* AVGADGET_SPAWN_EFFECT = u"Kx2.Common.Effect.Common Spawn";
// Damage types with a hit effect.
inline constexpr uint32_t AVGADGET_DAMAGE_TYPES = 9;

// The hit effect of a damage type; null from AVGADGET_DAMAGE_TYPES on.
const char16_t* AvGadgetHitEffectName(uint32_t damageType);

// The model's material parameter block: values by token. The renderer
// reads none of them yet; hits and the loaded model write them.
class CAvGadgetParams {
public:
    void SetFloat(Token64 token, float value) { m_floats[token] = value; }
    void SetU64(Token64 token, uint64_t value) { m_words[token] = value; }
    bool HasFloat(Token64 token) const { return m_floats.count(token) != 0; }
    // 0 (or 0.0) for a value never set.
    float GetFloat(Token64 token) const;
    uint64_t GetU64(Token64 token) const;

private:
    std::map<Token64, float> m_floats;
    std::map<Token64, uint64_t> m_words;
};

// What the visual gadget needs of the world: the model files and the map's
// props, rays, the camera, the controlled agent, the preferences and the
// effect client, and what it asks of its gadget beyond GadgetClient::IGadget
// (answered from the gadget's keyframed agent). The game's answers go to
// those modules; tests put theirs instead.
class IAvGadgetWorld {
public:
    // A model of the file in the current map's scene, with one reference
    // for the caller; null when none is made.
    virtual IModel* CreateModel(const char16_t* fileName, uint64_t loadParameter) = 0;
    // Enables or disables the display of the current map's placed prop;
    // false when the map has no prop of that id.
    virtual bool SetPropEnabled(uint64_t propId, bool enabled) = 0;
    // The prop's model with one reference for the caller, or null.
    virtual IModel* TakePropModel(uint64_t propId) = 0;
    // First hit of a ray against the layers of mask.
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) = 0;
    // False without a camera.
    virtual bool GetCameraPosition(Vec3* out) = 0;
    virtual IAgent* GetControlledAgent() = 0;
    virtual bool ShowSelectionEffects() = 0;
    virtual IAvCharEffectClient* GetEffects() = 0;
    // The effect client context's listeners (server effect events).
    virtual void AddEffectNotify(EffectClient::IEffectContextNotify* notify) = 0;
    virtual void RemoveEffectNotify(EffectClient::IEffectContextNotify* notify) = 0;

    // The gadget's model file (empty for none); its load parameter is the
    // gadget's agent key.
    virtual const char16_t* GetModelFile(GadgetClient::IGadget* gadget) = 0;
    // Shown by a prop the map placed: its prop id, 0 for a gadget with a
    // model of its own.
    virtual uint64_t GetPropId(GadgetClient::IGadget* gadget) = 0;
    // The gadget hides its prop (the prop shows itself).
    virtual bool IsPropHidden(GadgetClient::IGadget* gadget) = 0;
    // Milliseconds the gadget has spent in its current state.
    virtual uint32_t GetStateElapsedMs(GadgetClient::IGadget* gadget) = 0;
    // The agent's rotation (angles about z, x and y).
    virtual Vec3 GetRotation(IAgent* agent) = 0;
    // Whether the model must be re-placed this frame: the agent's collider
    // moves or the gadget asks for it.
    virtual bool NeedsPlacement(GadgetClient::IGadget* gadget) = 0;

protected:
    ~IAvGadgetWorld() = default;
};
// The game's world; null gives it back. A visual keeps the world it was
// made with.
IAvGadgetWorld* AvGadgetGameWorld();
void AvGadgetSetWorld(IAvGadgetWorld* world);
IAvGadgetWorld* AvGadgetGetWorld();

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
    using IAvGadget::PlayAnimation;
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

    // GadgetClient::IGadgetNotify.
    void OnGadgetStateChanged(GadgetClient::IGadget* gadget) override;
    void OnGadgetAnimationRestart(GadgetClient::IGadget* gadget) override;
    // The gadget leaves (its owner was cleared): the fade-out follows.
    void OnGadgetOwnerCleared(GadgetClient::IGadget* gadget) override;
    void OnGadgetHit(GadgetClient::IGadget* gadget, float amount, const Content::ISkillDef* skillDef,
                     IAgent* sourceAgent, uint32_t damageType, uint32_t hitFlags, uint32_t extra) override;
    void OnGadgetTagChanged(GadgetClient::IGadget* gadget, GadgetClient::GadgetTag tag) override;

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
    // Null until the model has fully loaded.
    CAvGadgetParams* GetParams() const { return m_params.get(); }
    // The emblem last applied (all zero for none).
    const GadgetClient::GadgetTag& GetEmblem() const { return m_emblem; }
    bool IsProp() const;

protected:
    // Places the model from the agent (nothing without a model).
    void PlaceModel();
    // The state animation, from the time already spent in the state or
    // from its start.
    void PlayStateAnimation(bool withElapsedTime);
    // Effects on this host and model (the gadget effects).
    void PlayNamedEffect(const char16_t* name);
    void PlayHitEntry(const Content::ISkillEffect* entry, uint32_t kind, IAgent* source);

    GadgetClient::IGadget* const m_gadget;
    IAvGadgetWorld& m_world;
    IModel* m_model = nullptr;

private:
    void CreateModel();
    void CreatePropModel();
    // Asks the prop whether it still has a model; false drops ours.
    void RefreshPropModel();
    void DropModel();
    void ApplyEmblem();
    void ResetModelSequences();
    void LookUpParams();
    void WriteHitParams(const Content::ISkillDef* skill, IAgent* source, uint32_t hitFlags);
    // The relay's target host of agent B (a gadget's visual or a visual
    // character's effects) and its model; false for any other agent.
    bool FindRelayTarget(IAgent* agent, EffectClient::IEffectHost** host, IModel** model);

    MathSmoothDampState m_fade = {1.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_flags = 0;
    AvSelectionEffect m_selection;
    std::unique_ptr<CAvGadgetParams> m_params;
    uint32_t m_paramsLookedUp = 0;
    GadgetClient::GadgetTag m_emblem = {};
    char16_t m_name[GadgetClient::GADGET_TEXT_UNITS] = {};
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
    char16_t m_name[GadgetClient::GADGET_TEXT_UNITS] = {};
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
