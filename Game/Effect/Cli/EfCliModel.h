#pragma once
// The model effect: an effect that brings an engine model of its own (a
// spell model on a character's hand, an electric flux bolt between two
// models, a streak of ribbons anchored on a model). It serves the model,
// flux and streak definitions: creates the model from the definition's
// file, plays its sequence, links it to the host's target model once both
// have loaded, keeps it updated every frame (level of detail, distance
// culling, bone tracking, lightning points), ends by duration or with its
// animation and eases out when stopped. It is the only kind the effect LOD
// budget manages and the only one that renders through the render-target
// atlas. Client context thread only.

#include "Core/Basics/MathTransform.h"
#include "Core/Common/RefLink.h"
#include "Engine/Model/IModel.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Effect/Cli/EfCliLod.h"

#include <cstdint>

class IAnimationControl;

namespace EffectClient {

struct CEffectArgs;

// The bits of CEffectModel's model flags.
enum : uint32_t {
    // The two attach flags of the last Attach.
    EFFECT_MODEL_FLAG_A = 0x01,
    EFFECT_MODEL_FLAG_B = 0x02,
    // The effect model has loaded; its time runs from here.
    EFFECT_MODEL_READY = 0x04,
    // Linked to the current target.
    EFFECT_MODEL_ATTACHED = 0x08,
    // The render-target snapshot was taken (or is not wanted).
    EFFECT_MODEL_RT_DONE = 0x10,
};

// Beyond this distance from the camera (833.33 units, squared) the effect
// model is not drawn; it keeps advancing.
inline constexpr float EFFECT_MODEL_DRAW_DISTANCE_SQ = 694444.44f;
// The scale an effect's transform is applied with stays in this range.
inline constexpr float EFFECT_MODEL_MIN_SCALE = 0.001f;
inline constexpr float EFFECT_MODEL_MAX_SCALE = 100.0f;

// Tokens of the effect model files' bones and properties.
inline constexpr Token64 EFFECT_MODEL_TRACK_BONE = 0x0000002B061A4C4Full;
inline constexpr Token64 EFFECT_MODEL_TARGET_SCALE = 0x0015811CE45A4C2Dull;
inline constexpr Token64 EFFECT_MODEL_SCALE_BONE = 0x00000000000A3DF2ull;
inline constexpr Token64 EFFECT_MODEL_CAMERA_FACING = 0x0038E9605A1198C5ull;
inline constexpr Token64 EFFECT_MODEL_HIDE_TARGET = 0x0050F2A1489418C5ull;
inline constexpr Token64 EFFECT_MODEL_AUDIO_STATE = 0x02D0349D1C5A39E3ull;

class CEffectModel final : public CEffect, public IModelNotify, public IEffectLodMember {
public:
    // Creates the model in the current map's scene and plays the sequence;
    // preloads the definition a second time (held until the context
    // destroys all effects).
    explicit CEffectModel(const CEffectArgs& args);
    // Frees the atlas slot, unlinks from the target and releases the model.
    ~CEffectModel() override;

    void SetSourceAgent(IAgent* agent) override { m_sourceAgent.Set(agent); }
    // Nothing advances, and no time counts, until the model has loaded.
    void Advance(float seconds, const Vec3& cameraPosition) override;
    // True once the animation and then the model's effect components have
    // run out.
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override;
    void OnFinish() override;
    void OnStop() override;
    void OnTransform() override;
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override { DetachTarget(); }
    // Re-links to the host's new model with token 0 and both attach flags.
    void OnHostModelChanged(IModel* model) override;
    void DrawDebug() override;

    // The sourced attach model is going.
    void OnModelDestroyed(IModel* model) override;
    void OnModelLoaded(IModel* model) override {}
    void OnFootstep(IModel* model, uint32_t leg, const Vec3& position, const Vec3& normal) override {}
    void OnAnimationMissing(Token64 animation) override {}
    void OnAnimationEvent(IModel* model, Token64 event) override {}

    // Level -1 hides the model; others become its level of detail.
    void SetLod(int32_t level, uint32_t lodClass) override;
    uint32_t GetLodClass() const override { return m_lodClass; }

    IModel* GetModel() const { return m_model; }
    IModel* GetTarget() const { return m_target; }
    uint32_t GetModelFlags() const { return m_modelFlags; }
    uint32_t GetDurationMs() const { return m_durationMs; }
    uint32_t GetElapsedMs() const { return m_elapsedMs; }
    float GetAttachScale() const { return m_scale; }
    int32_t GetRenderTargetSlot() const { return m_rtSlot; }

private:
    uint32_t GetType() const;
    // The ready, link and render-target steps; whether the model is ready.
    bool UpdateAttachment();
    void ReadyStep();
    void LinkStep();
    void LinkModel();
    void LinkFlux(const Transform& local);
    void LinkStreak(const Transform& local);
    void RenderTargetStep();
    void AudioStep();
    void FluxStep();
    void PerFrameSteps(const Vec3& cameraPosition);
    void DetachTarget();
    void ForgetSourcedAttachModel();
    void ApplyShown();

    TRefLink<IAnimationControl> m_animControl;
    float m_scale = 1.0f;
    uint32_t m_lodClass = EFFECT_LOD_CLASS_NONE;
    IModel* m_model = nullptr;
    uint32_t m_modelFlags = 0;
    int32_t m_sourceBone = -1;
    uint64_t m_attachToken = 0;
    int32_t m_effectBone = -1;
    IModel* m_target = nullptr;
    IModel* m_sourcedAttachModel = nullptr;
    uint32_t m_durationMs;
    uint32_t m_elapsedMs = 0;
    TRefLink<IAgent> m_sourceAgent;
    int32_t m_rtSlot = -1;
    // The two reasons the model may be hidden: the LOD budget dropped it,
    // or it stands beyond the draw distance.
    bool m_lodShown = true;
    bool m_inDrawRange = true;
};

// An engine model's world transform.
Transform EfCliModelWorldTransform(const IModel* model);

// The model effect behind an effect the context made for a model
// definition (the LOD budget's view of it).
IEffectLodMember* EfCliModelLodMember(CEffect* effect);

}  // namespace EffectClient
