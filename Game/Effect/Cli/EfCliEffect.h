#pragma once
// One playing effect: the interface every kind answers (IEffect) and the
// base that holds what the kinds share (CEffect): the definition, the host
// it is attached to, the keyframed agent it may be bound to, the stopped
// and finishing states and the once-only entry points that call the
// kind's hooks. The effect context owns every effect, keeps it in its list
// and advances it once a frame. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefLink.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>

class IModel;
namespace Content {
class IEffectDef;
struct Time64;
}

namespace EffectClient {

class IEffectHost;

// The bits of CEffect::m_flags.
enum : uint32_t {
    EFFECT_FLAG_STOPPED            = 0x01,
    EFFECT_FLAG_FINISHING          = 0x02,
    // Created with the unlimited duration.
    EFFECT_FLAG_UNLIMITED          = 0x04,
    // The emitter's copies of the attach flags.
    EFFECT_FLAG_ATTACH_A           = 0x08,
    EFFECT_FLAG_ATTACH_B           = 0x10,
    // The decal kind's transform arrived.
    EFFECT_DECAL_FLAG_TRANSFORM_SET = 0x100,
};

// The duration of an effect that runs until it is stopped.
inline constexpr uint32_t EFFECT_DURATION_UNLIMITED = 0xFFFFFFFFu;

// A frame's seconds as whole milliseconds, rounded; a step below 0 (or not
// a number) is none, a step of more than an hour counts as an hour.
uint32_t EfCliElapsedMs(float seconds);

// A definition's millisecond time as 32 bits; a time past them saturates.
uint32_t EfCliTimeMs(const Content::Time64& time);

// Weak references to effects read null once the effect is deleted.
class IEffect;
using TEffectRef = TRefLink<IEffect>;

class IEffect : public IRefTarget<IEffect> {
public:
    virtual ~IEffect() = default;

    // Attaches to a host (the same one again re-attaches): the target and
    // source models, the attach token and two kind-specific flags go to
    // OnAttach. A null host, or another host than the current one, asserts
    // and changes nothing.
    virtual void Attach(IEffectHost* host, IModel* target, IModel* source, uint64_t attachToken, bool flagA,
                        bool flagB) = 0;
    // Once only: calls OnFinish.
    virtual void Finish() = 0;
    // Calls OnDetach, then forgets the host.
    virtual void Detach() = 0;
    virtual bool IsStopped() const = 0;
    // The agent that caused the effect (answered by the model kind only).
    virtual void SetSourceAgent(IAgent* agent) = 0;
    // The caller has just loaded the effect's new world transform as the
    // current matrix of the world transform stack; calls OnTransform.
    virtual void UpdateTransform() = 0;
    // Calls OnReapply.
    virtual void Reapply() = 0;
    virtual const Content::IEffectDef* GetEffectDef() const = 0;

    // The per-frame step of a running effect.
    virtual void Advance(float seconds, const Vec3& cameraPosition) = 0;
    // The per-frame step of a stopped effect; true once it has finished.
    virtual bool AdvanceStopped(float seconds, const Vec3& cameraPosition) = 0;

    // The kinds' hooks.
    virtual void OnFinish() {}
    virtual void OnStop() {}
    virtual void OnTransform() {}
    virtual void OnReapply() {}
    virtual void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) = 0;
    virtual void OnDetach() = 0;
    virtual void OnHostModelChanged(IModel* model) {}
    virtual void OnEmitted(uint32_t emitterSerial) {}
    virtual void DrawDebug() {}
};

class CEffect : public IEffect {
public:
    // Runs first in every kind's constructor: keeps the definition and the
    // bound agent (may be null), marks the unlimited duration and preloads
    // the definition's files through the thread's effect context.
    CEffect(const Content::IEffectDef* effectDef, uint32_t durationMs, IAgent* agent);
    // Releases the preload, leaves the context's list and clears every weak
    // reference. An effect still bound to its agent asserts.
    ~CEffect() override;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    void Attach(IEffectHost* host, IModel* target, IModel* source, uint64_t attachToken, bool flagA,
                bool flagB) override;
    void Finish() override;
    void Detach() override;
    bool IsStopped() const override { return (m_flags & EFFECT_FLAG_STOPPED) != 0; }
    void SetSourceAgent(IAgent* agent) override {}
    void UpdateTransform() override { OnTransform(); }
    void Reapply() override { OnReapply(); }
    const Content::IEffectDef* GetEffectDef() const override { return m_effectDef; }

    // Once only: marks the effect stopped and calls OnStop. From the next
    // frame on the context calls AdvanceStopped instead of Advance.
    void Stop();

    bool IsUnlimited() const { return (m_flags & EFFECT_FLAG_UNLIMITED) != 0; }
    bool IsFinishing() const { return (m_flags & EFFECT_FLAG_FINISHING) != 0; }
    uint32_t GetFlags() const { return m_flags; }
    IEffectHost* GetHost() const { return m_host; }
    // The keyframed effect agent the effect is bound to, or null.
    IAgent* GetAgent() const { return m_agent; }

    // The bound agent was created or moved: its position and rotation
    // become the effect's transform. The agent layer reaches it through the
    // effect agent's client object (EfCliAgentFactory.h).
    void OnAgentMoved();
    // The bound agent is going: stops the effect and drops the binding.
    void OnAgentRemoved();
    // The agent world reports commands, not every step of a move: the
    // context calls this each frame, and a bound agent that moved or turned
    // since the last report moves the effect (OnAgentMoved).
    void FollowAgent();
    // The context deletes an effect whose agent still lives: the agent's
    // client object forgets it first.
    void ReleaseAgent() { m_agent = nullptr; }

    // The link of the context's effect list.
    TLink<CEffect> m_link;

protected:
    uint32_t m_flags = 0;

private:
    // Where the bound agent was at the last report: position and yaw.
    struct SAgentPlace {
        Vec3 position;
        float yaw;
        bool operator==(const SAgentPlace&) const = default;
    };
    static SAgentPlace PlaceOf(IAgent* agent);

    IAgent* m_agent;
    SAgentPlace m_agentPlace = {};
    const Content::IEffectDef* m_effectDef;
    IEffectHost* m_host = nullptr;
};

}  // namespace EffectClient
