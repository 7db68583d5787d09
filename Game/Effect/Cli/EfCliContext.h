#pragma once
// The effect client context: the owner of every visual, audio and camera
// effect that plays in the world. It creates an effect from a content
// effect definition, keeps all live effects in one list, advances them
// once a frame and removes the finished ones, preloads the model files the
// definitions need, sums the frame's post-process, shake and vibration
// contributions and hands them on, and tells its listeners when an effect
// is created for an agent or when the server announces an effect event
// between two agents. It is also the factory of effect agents (agent type
// 5). One context per client context thread, in thread context slot 22.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

class IAgent;
class IAgentFactoryNotify;
class IModel;

namespace Content {
class IEffectDef;
}

namespace EffectClient {

class IEffect;
class IEffectHost;
class CEffectPostProcAccum;
class CEffectLod;
class CEffectRenderTargetAtlas;

// The agent type of effect agents.
inline constexpr uint32_t AGENT_TYPE_EFFECT = 5;

// Effect definition flags the effect client reads.
enum : uint32_t {
    EFFECT_DEF_FLAG_CREATE_DETACHED   = 0x01,
    EFFECT_DEF_FLAG_REPORT_MAP_WIDE   = 0x02,
    EFFECT_DEF_FLAG_ENABLE_DEBUG_VIS  = 0x04,
    EFFECT_DEF_FLAG_USE_RENDER_TARGET = 0x08,
};

// What an effect is created with; every kind is built from it.
struct CEffectArgs {
    const Content::IEffectDef* effectDef = nullptr;
    // Milliseconds; EFFECT_DURATION_UNLIMITED runs until stopped.
    uint32_t durationMs = 0;
    // Model effects: play the sequence with the animation flag; compound
    // and team effects hand it to their children.
    bool animationFlag = false;
    // The keyframed effect agent the effect is bound to (agent-created
    // effects only).
    IAgent* agent = nullptr;
    // The effect concerns the controlled character: post-process effects
    // run only then, shakes without GlobalShake too.
    bool isLocal = false;
    IAgent* hostAgent = nullptr;
};

// The block the server attaches to an effect agent (13 bytes, little-endian,
// packed).
struct EffectAgentCreationData {
    uint32_t effectDefId;
    // Milliseconds; 0xFFFFFFFF unlimited.
    uint32_t durationMs;
    uint8_t reserved;
    // 0: none.
    uint32_t hostAgentId;
};
inline constexpr uint32_t EFFECT_AGENT_CREATION_BYTES = 13;
// Reads the block; false (and the record untouched) for any other size.
bool EfCliReadCreationData(const uint8_t* bytes, uint32_t byteCount, EffectAgentCreationData* out);

// Listeners of the context (the agent-view context, gadget views).
class IEffectContextNotify {
public:
    // An effect with a host agent was created.
    virtual void OnEffectCreated(IEffect* effect, IAgent* hostAgent) = 0;
    // A server effect event between two agents (the source may be null).
    virtual void OnEffectEvent(IAgent* sourceAgent, const Content::IEffectDef* effectDef, IAgent* targetAgent,
                               uint32_t durationMs, uint32_t placement, uint32_t valueA, uint32_t valueB) = 0;

protected:
    ~IEffectContextNotify() = default;
};

// What the context and the effects ask of the rest of the client: the world
// view's camera, the character client, the agent world, the content, the
// preferences, the input layer, the renderer and the model files. The
// context's own answers go to those modules; tests put theirs instead.
class IEffectWorld {
public:
    virtual bool IsCameraAvailable() = 0;
    virtual Vec3 GetCameraPosition() = 0;
    // A simple camera shake of the magnitude that the next one replaces.
    virtual void StartCameraShake(float magnitude) = 0;
    // A push of the camera spring.
    virtual void ShakeCameraSpring(float magnitude, const Vec2& direction, float springConstant,
                                   float damping) = 0;
    // The controlled character's agent, or null.
    virtual IAgent* GetControlledAgent() = 0;
    // The attitude toward the controlled character of the agent's
    // character; false when the agent has no character.
    virtual bool GetAttitudeTowardControlled(IAgent* agent, uint32_t* attitude) = 0;
    // Null for id 0 or an unknown id.
    virtual IAgent* GetAgentById(uint32_t agentId) = 0;
    // Null for an unknown id.
    virtual const Content::IEffectDef* GetEffectDef(uint32_t effectDefId) = 0;
    // Both game-pad preferences, rumble and the pad interface, are on.
    virtual bool IsRumbleEnabled() = 0;
    virtual void SetRumble(float level) = 0;
    virtual void EnablePostProc(uint32_t bits) = 0;
    virtual void PreloadModelFile(const char16_t* name) = 0;
    virtual void ReleaseModelFile(const char16_t* name) = 0;
    virtual void RegisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) = 0;
    virtual void UnregisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) = 0;

protected:
    ~IEffectWorld() = default;
};

// The client's own answers.
IEffectWorld* EfCliGameWorld();

class IContext {
public:
    virtual ~IContext() = default;

    // The frame's step: every effect, then the sums handed on.
    virtual void Advance(float seconds) = 0;
    // A new effect of the definition's type, not bound to an agent.
    virtual IEffect* CreateEffect(const Content::IEffectDef* effectDef, uint32_t durationMs, bool animationFlag,
                                  bool isLocal, IAgent* hostAgent) = 0;
    // The one creation path: the kind of the definition's type, registered
    // with the level of detail, appended to the list and, with a host agent,
    // announced to the listeners. Null (asserted) without a definition or
    // for an unknown type.
    virtual IEffect* CreateEffectFrom(const CEffectArgs& args) = 0;
    // OnEffectCreated on every listener, in subscription order.
    virtual void NotifyEffectCreated(IEffect* effect, IAgent* agent) = 0;
    // Not immediate: stops the effect, which ends itself later. Immediate:
    // deletes it now.
    virtual void DestroyEffect(IEffect* effect, bool immediate) = 0;
    // Reads the level-of-detail thresholds.
    virtual void LoadLodSettings() = 0;
    // Deletes every effect and every preload record.
    virtual void DestroyAllEffects() = 0;
    // Deletes every effect attached to the host.
    virtual void DestroyHostEffects(IEffectHost* host) = 0;
    // The host's engine model was replaced: its effects move to the new one.
    virtual void NotifyHostEffects(IEffectHost* host, IModel* model) = 0;
    virtual void CreateRenderTargets() = 0;
    // Preloads the model files of the definition (and of its children).
    virtual void PreloadEffect(const Content::IEffectDef* effectDef) = 0;
    // Clamped to 0..1.
    virtual void SetMaterialIntensity(float intensity) = 0;
    // Game-pad vibration, only with the rumble preferences on.
    virtual void StartRumble(float magnitude, float smoothTime) = 0;
    virtual void DestroyRenderTargets() = 0;
    // Drops the reference the definition's own model file took.
    virtual void ReleasePreload(const Content::IEffectDef* effectDef) = 0;
    virtual void AddNotify(IEffectContextNotify* listener) = 0;
    virtual void RemoveNotify(IEffectContextNotify* listener) = 0;
    // The character layer's effect event from the server: reaches every
    // listener when the target agent exists.
    virtual void RelayEffectEvent(uint32_t sourceAgentId, uint32_t targetAgentId, uint32_t effectDefId,
                                  uint32_t durationMs, uint8_t placement, uint32_t valueA, uint32_t valueB) = 0;

    // What the kinds read and add to during the frame.
    virtual float GetMaterialIntensity() const = 0;
    virtual void AddShake(float magnitude) = 0;
    virtual float GetShakeSum() const = 0;
    // Owned by the context; the atlas is null outside CreateRenderTargets
    // and DestroyRenderTargets.
    virtual CEffectPostProcAccum* GetPostProcAccum() = 0;
    virtual CEffectLod* GetLod() = 0;
    virtual CEffectRenderTargetAtlas* GetRenderTargetAtlas() = 0;
    // The live effects in list order: the first for null, then the one
    // after the given effect; null at the end.
    virtual IEffect* GetNextEffect(const IEffect* effect) = 0;
    virtual IEffectWorld* GetWorld() = 0;
    // The effects' view of the client from now on (null: the client's
    // own); the agent factory moves to the new world.
    virtual void SetWorld(IEffectWorld* world) = 0;
};

}  // namespace EffectClient

// The calling thread's context (slot 22), or null without a context table.
EffectClient::IContext* EfCliContextGet();
// The slot's procedures.
void* EfCliContextCreate();
void EfCliContextDestroy(void* context);
