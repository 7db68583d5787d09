/*
 * Runs a visual effect that is drawn by its own model, from creating that model to winding it down
 * after a stop. The constructor starts the model's sequence, OnAttach records a target, and
 * UpdateAttachment then moves through ready, link and render target steps as the models finish
 * loading. Bits in m_modelFlags record which steps are done, so the same call can be repeated
 * every frame. Advance calls it first, then counts time until the effect stops; AdvanceStopped
 * afterwards waits for the animation and any leftover particles. The effect holds references on
 * its own model and on the target, while the source model is a plain pointer that a notifier
 * clears.
 */
#include "Game/Effect/Cli/EfCliModel.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Effect/Cli/EfCliAtlas.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Effect/Cli/EfCliKinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace EffectClient {

namespace {

// The loaded state a model must reach: finalized with a skeleton, its
// bank files ready.
inline constexpr uint32_t EF_MODEL_LOADED = 3;
inline constexpr uint32_t EF_MODEL_LINK_FLAGS = 0x100;

// A null model counts as not loaded, so callers can pass m_model or m_target without checking them
// first.
bool EfModelLoaded(IModel* model) {
    return model && model->IsReady(EF_MODEL_LOADED) != 0;
}

// The effect type picks the sub-definition here. A null result, for another type or a missing
// sub-definition, makes the constructor create no model.
const char16_t* EfModelFile(const Content::IEffectDef* effectDef) {
    if (!effectDef)
        return nullptr;
    switch (effectDef->GetEffectType()) {
        case Content::EFFECT_TYPE_FLUX:
            return effectDef->GetEffectFlux() ? effectDef->GetEffectFlux()->GetFileModel().GetStr() : nullptr;
        case Content::EFFECT_TYPE_MODEL:
            return effectDef->GetEffectModel() ? effectDef->GetEffectModel()->GetFileModel().GetStr() : nullptr;
        case Content::EFFECT_TYPE_STREAK:
            return effectDef->GetEffectStreak() ? effectDef->GetEffectStreak()->GetFileModel().GetStr() : nullptr;
        default:
            return nullptr;
    }
}

// Unlike EfModelFile, this ignores the effect type and takes the first sub-definition present, in
// the order flux, model, streak. A result of 0 means there is no sequence to play.
Token64 EfModelSequence(const Content::IEffectDef* effectDef) {
    if (!effectDef)
        return 0;
    if (const Content::IEffectFlux* flux = effectDef->GetEffectFlux())
        return flux->GetSequence();
    if (const Content::IEffectModel* model = effectDef->GetEffectModel())
        return model->GetSequence();
    if (const Content::IEffectStreak* streak = effectDef->GetEffectStreak())
        return streak->GetSequence();
    return 0;
}

// Scales the 3x3 part column by column.
void EfModelScaleAxes(Transform* m, const Vec3& scale) {
    MathTransformScaleColumns(m, scale);
}

// Builds a pure scale with no translation: a scale of 2 gives 2 on the diagonal and 0 elsewhere.
Transform EfModelUniform(float scale) {
    Transform local;
    MathTransformIdentity(&local);
    EfModelScaleAxes(&local, Vec3{scale, scale, scale});
    return local;
}

void EfModelLoadWorld(const Transform& m) {
    GrTransLoadMatrix(GR_TRANSFORM_WORLD, Vec4{m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3]},
                      Vec4{m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3]},
                      Vec4{m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3]});
}

}  // namespace

CEffectModel::CEffectModel(const CEffectArgs& args)
    : CEffect(args.effectDef, args.durationMs, args.agent), m_durationMs(args.durationMs) {
    IContext* context = EfCliContextGet();
    if (context && args.effectDef)
        context->PreloadEffect(args.effectDef);
    if (const char16_t* file = EfModelFile(args.effectDef)) {
        NModel::ModelTraceBegin(__FILE__, __LINE__);
        m_model = NModel::ModelCreate(file, NModel::MODEL_CREATE_FINALIZE_NOW, 0, nullptr, 0, nullptr, nullptr,
                                      NModel::MODEL_MEM_CATEGORY_EFFECT, MEM_ARENA_EFFECTS);
        NModel::ModelTraceEnd();
    }
    if (m_model) {
        // Without a current map the model is given a null scene.
        NMap::IMap* map = MapThunkGetMap();
        m_model->SetScene(map ? map->GetScene() : nullptr);
        m_model->AddRenderFlags(1, false);
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, EfModelSequence(args.effectDef));
        // Play time is in seconds while durations here are in milliseconds, so 1500 becomes 1.5.
        // Unlimited effects leave the request's own play time untouched.
        if (args.durationMs != EFFECT_DURATION_UNLIMITED)
            request.playTime = float(args.durationMs) / 1000.0f;
        if (args.animationFlag)
            request.flags |= MODEL_ANIM_FLAG_LOOP_COMPOUND;
        IAnimationControl* control = nullptr;
        // Without a sequence nothing is played and control stays null. AdvanceStopped then has no
        // animation to wait for and goes by elapsed time.
        if (request.token)
            m_model->PlayAnimations(0, 1, &request, &control);
        m_animControl.Set(control);
    }
    // Marking the render target step as done switches it off by default. OnAttach clears the bit
    // again for definitions that ask for a render target.
    m_modelFlags |= EFFECT_MODEL_RT_DONE;
}

CEffectModel::~CEffectModel() {
    IContext* context = EfCliContextGet();
    CEffectRenderTargetAtlas* atlas = context ? context->GetRenderTargetAtlas() : nullptr;
    // A negative m_rtSlot means no atlas slot is held, so nothing is given back.
    if (m_rtSlot >= 0 && atlas)
        atlas->FreeSlot(m_rtSlot);
    if (m_target)
        Detach();
    if (m_model)
        m_model->Release();
    m_model = nullptr;
    m_animControl.Set(nullptr);
    m_sourceAgent.Set(nullptr);
}

uint32_t CEffectModel::GetType() const {
    return GetEffectDef() ? GetEffectDef()->GetEffectType() : Content::EFFECT_TYPE_MODEL;
}

// The steps are safe to repeat because each one returns early once its bit is set. The result
// reports the ready bit alone, so an effect whose target is still loading can advance before it is
// linked.
bool CEffectModel::UpdateAttachment() {
    ReadyStep();
    LinkStep();
    RenderTargetStep();
    return (m_modelFlags & EFFECT_MODEL_READY) != 0;
}

void CEffectModel::ReadyStep() {
    if (m_modelFlags & EFFECT_MODEL_READY)
        return;
    ASSERTMSG(m_model, "m_model");
    if (!EfModelLoaded(m_model))
        return;
    // Bones and the sound script are read once, after loading has finished. A negative index means
    // the model lacks the tracking bone, which turns off the tracking in PerFrameSteps.
    m_effectBone = m_model->GetBoneIndex(EFFECT_MODEL_TRACK_BONE);
    AudioStep();
    m_modelFlags |= EFFECT_MODEL_READY;
}

void CEffectModel::LinkStep() {
    // The target must be loaded because its bones and properties are read below. The effect's own
    // model only has to exist.
    if ((m_modelFlags & EFFECT_MODEL_ATTACHED) || !EfModelLoaded(m_target) || !m_model)
        return;
    const bool useRenderTarget = GetEffectDef() && (GetEffectDef()->GetFlags() & EFFECT_DEF_FLAG_USE_RENDER_TARGET);
    // The target's scale property counts only with flag B set and no render target in use. With a
    // property of 1.5 the effect is linked at 1.5; in the other cases m_scale is 1.
    m_scale = useRenderTarget || !(m_modelFlags & EFFECT_MODEL_FLAG_B)
                  ? 1.0f
                  : m_target->GetFloatProperty(EFFECT_MODEL_TARGET_SCALE, 1.0f);
    if (m_sourcedAttachModel && m_attachToken)
        m_sourceBone = m_target->GetBoneIndex(m_attachToken);
    const Transform local = EfModelUniform(m_scale);
    switch (GetType()) {
        case Content::EFFECT_TYPE_FLUX:
            LinkFlux(local);
            break;
        case Content::EFFECT_TYPE_MODEL:
            LinkModel();
            break;
        case Content::EFFECT_TYPE_STREAK:
            LinkStreak(local);
            break;
        default:
            break;
    }
    // Set even if a link method returned early for lack of a definition, so the attempt is not
    // repeated until OnAttach or DetachTarget clears the bit.
    m_modelFlags |= EFFECT_MODEL_ATTACHED;
}

void CEffectModel::LinkModel() {
    const Content::IEffectModel* modelDef = GetEffectDef()->GetEffectModel();
    ASSERTMSG(modelDef, "modelDef");
    if (!modelDef)
        return;
    // The two scales multiply: a target scale of 1.5 and a definition scale of 2 give 3.
    Transform local = EfModelUniform(m_scale * modelDef->GetScale());
    const Token64 attach = modelDef->GetAttach();
    if (GetEffectDef()->GetFlags() & EFFECT_DEF_FLAG_CREATE_DETACHED) {
        // Placed once at the attach bone (or the target itself) and left there.
        Transform placement;
        if (!m_target->GetWorldBoneMatrixByToken(attach, &placement))
            placement = EfCliModelWorldTransform(m_target);
        EfModelScaleAxes(&placement, Vec3{m_scale, m_scale, m_scale});
        m_model->SetTransform(placement);
        return;
    }
    const bool flagA = (m_modelFlags & EFFECT_MODEL_FLAG_A) != 0;
    const bool flagB = (m_modelFlags & EFFECT_MODEL_FLAG_B) != 0;
    // The transform has to be read before linking. If flag A is clear it is written back
    // afterwards, with its rotation and scale but a zero translation, so no earlier world position
    // is carried into the link.
    Transform kept = EfCliModelWorldTransform(m_model);
    kept.m[0][3] = kept.m[1][3] = kept.m[2][3] = 0.0f;
    if (flagB) {
        // The bone's own scale must not reach the effect.
        Transform bone;
        const int boneIndex = m_target->GetBoneIndex(EFFECT_MODEL_SCALE_BONE);
        if (boneIndex >= 0 && m_target->GetBoneLocalMatrix(uint32_t(boneIndex), &bone)) {
            const Vec3 boneScale = MathTransformGetScale(bone);
            // Each axis gets the inverse of the bone's scale, so a bone scale of (2, 0.5, 1)
            // yields (0.5, 2, 1). An axis that is zero or negative uses 1, which avoids a division
            // by zero.
            EfModelScaleAxes(&local, Vec3{boneScale.x > 0.0f ? 1.0f / boneScale.x : 1.0f,
                                          boneScale.y > 0.0f ? 1.0f / boneScale.y : 1.0f,
                                          boneScale.z > 0.0f ? 1.0f / boneScale.z : 1.0f});
        }
    }
    // Both flags set give 0x100 and both clear give 0x106. Flag A alone gives 0x104, flag B alone
    // 0x102.
    const uint32_t flags = (flagA ? 0u : 2u) | (flagB ? 0u : 4u) | EF_MODEL_LINK_FLAGS;
    m_target->LinkModel(attach, m_model, 0, flags, &local);
    if (IEffectHost* host = GetHost())
        host->OnAttachPointUsed(this, attach);
    if (!flagA)
        m_model->SetTransform(kept);
}

void CEffectModel::LinkFlux(const Transform& local) {
    const Content::IEffectFlux* fluxDef = GetEffectDef()->GetEffectFlux();
    ASSERTMSG(fluxDef, "fluxDef");
    if (!fluxDef)
        return;
    m_target->LinkModel(fluxDef->GetAttachToken(), m_model, 0, EF_MODEL_LINK_FLAGS, &local);
    // Sends the action points at link time instead of leaving them to the next frame's
    // PerFrameSteps.
    FluxStep();
}

void CEffectModel::LinkStreak(const Transform& local) {
    const Content::IEffectStreak* streakDef = GetEffectDef()->GetEffectStreak();
    ASSERTMSG(streakDef, "streakDef");
    if (!streakDef)
        return;
    // Null anchors are skipped, so the list may be shorter than the anchor count. The first entry
    // carries the link, and the whole list is handed over as the points of the streak.
    std::vector<Token64> anchors;
    for (uint32_t i = 0; i < streakDef->GetAnchorCount(); ++i)
        if (const Content::CEffectAnchor* anchor = streakDef->GetAnchor(i))
            anchors.push_back(anchor->m_Attach);
    if (!anchors.empty())
        m_target->LinkModel(anchors.front(), m_model, 0, EF_MODEL_LINK_FLAGS, &local);
    ASSERTMSG(m_model, "m_model");
    m_model->SetStreakTarget(streakDef->GetToken(), m_target, uint32_t(anchors.size()), anchors.data());
}

void CEffectModel::RenderTargetStep() {
    // Waits until both models are loaded, since the slot is allocated for the target and
    // properties are read from the effect model.
    if ((m_modelFlags & EFFECT_MODEL_RT_DONE) || !EfModelLoaded(m_target) || !EfModelLoaded(m_model))
        return;
    IContext* context = EfCliContextGet();
    CEffectRenderTargetAtlas* atlas = context ? context->GetRenderTargetAtlas() : nullptr;
    ASSERTMSG(atlas, "rtManager");
    EffectAtlasFraming framing;
    EffectAtlasRect rect;
    int32_t slot = -1;
    if (atlas && atlas->AllocateSlot(m_target, &framing, &slot, &rect,
                                     m_model->HasProperty(EFFECT_MODEL_CAMERA_FACING))) {
        // The slot is kept so that the destructor can free it.
        m_rtSlot = slot;
        atlas->BindSlot(slot, m_model, EFFECT_ATLAS_TEXTURE_SLOT);
        // The effect model would be fitted to the slot through vector
        // properties of its own extents; the model files hold no vector
        // properties, so it stands at the placement unscaled.
        GrTransPush(GR_TRANSFORM_WORLD);
        // UpdateTransform runs while the slot's placement is the world matrix, and the pop then
        // restores the caller's matrix.
        EfModelLoadWorld(framing.placement);
        UpdateTransform();
        GrTransPop(GR_TRANSFORM_WORLD, 1);
    }
    // This applies even if no slot was allocated.
    if (m_model->HasProperty(EFFECT_MODEL_HIDE_TARGET))
        m_target->SetAlpha(0.0f, 0);
    // Set whether or not a slot was obtained, so a failed allocation is not tried again on the
    // next frame.
    m_modelFlags |= EFFECT_MODEL_RT_DONE;
}

void CEffectModel::AudioStep() {
    Audio::IScript* script = m_model->GetSoundScript();
    if (!script)
        return;
    if (GetType() == Content::EFFECT_TYPE_MODEL && GetEffectDef()->GetEffectModel())
        script->SetPropertyToken(EFFECT_MODEL_AUDIO_STATE, GetEffectDef()->GetEffectModel()->GetAudioState());
    // Gives back the reference obtained from GetSoundScript, on the path where a script exists.
    script->Release();
}

void CEffectModel::FluxStep() {
    if (GetType() != Content::EFFECT_TYPE_FLUX)
        return;
    const Content::IEffectFlux* fluxDef = GetEffectDef()->GetEffectFlux();
    ASSERTMSG(m_model, "m_model");
    ASSERTMSG(fluxDef, "fluxDef");
    if (!m_model || !fluxDef)
        return;
    for (uint32_t b = 0; b < fluxDef->GetBoltCount(); ++b) {
        const Content::IEffectFluxBolt* bolt = fluxDef->GetBolt(b);
        if (!bolt)
            continue;
        const uint32_t count = bolt->GetActionPointCount();
        // The two arrays run in parallel: entry i of one is the start and entry i of the other the
        // end of the same pair.
        std::vector<Token64> sources(count);
        std::vector<Token64> destinations(count);
        for (uint32_t i = 0; i < count; ++i) {
            sources[i] = bolt->GetActionPointSrc(i);
            destinations[i] = bolt->GetActionPointDest(i);
        }
        m_model->LightningSetActionPoints(bolt->GetToken(), m_sourcedAttachModel, count, sources.data(),
                                          destinations.data());
    }
}

void CEffectModel::PerFrameSteps(const Vec3& cameraPosition) {
    if (!m_model)
        return;
    m_model->UpdateLodFromDistance(cameraPosition, 1.0f);
    const Transform placement = EfCliModelWorldTransform(m_model);
    // Column 3 of the matrix holds the translation, so this is the vector from the camera to the
    // effect.
    const Vec3 offset = Vec3{placement.m[0][3], placement.m[1][3], placement.m[2][3]} - cameraPosition;
    // Comparing squared lengths avoids a square root; the limit constant is squared as well.
    m_inDrawRange = MathLengthSq(offset) <= EFFECT_MODEL_DRAW_DISTANCE_SQ;
    ApplyShown();
    // Tracking needs a bone on both sides. Each frame the source bone's current world matrix is
    // passed on, so the effect's bone follows it.
    if (m_effectBone >= 0 && m_sourceBone >= 0) {
        ASSERTMSG(m_sourcedAttachModel, "m_sourcedAttachModel");
        Transform bone;
        if (m_sourcedAttachModel && m_sourcedAttachModel->GetWorldBoneMatrix(uint32_t(m_sourceBone), &bone))
            m_model->SetBoneTracking(uint32_t(m_effectBone), &bone, 3);
    }
    FluxStep();
}

void CEffectModel::Advance(float seconds, const Vec3& cameraPosition) {
    // Time spent loading is not counted, because m_elapsedMs grows only after the model is ready.
    if (!UpdateAttachment())
        return;
    PerFrameSteps(cameraPosition);
    m_elapsedMs += EfCliElapsedMs(seconds);
    if (GetType() == Content::EFFECT_TYPE_MODEL && m_target) {
        const Content::IEffectModel* modelDef = GetEffectDef()->GetEffectModel();
        // A detach time of 0 means the effect stays attached. The check comes before the unlimited
        // test, so unlimited effects detach on time too. DetachTarget clears m_target, which keeps
        // this from running again.
        const uint32_t detachMs = modelDef ? EfCliTimeMs(modelDef->GetTimeDetach()) : 0;
        if (detachMs && m_elapsedMs >= detachMs)
            DetachTarget();
    }
    if (IsUnlimited())
        return;
    // A duration of 0 means it is not known yet and is taken from the animation. With no control,
    // or one that has completed, the effect stops at once.
    if (m_durationMs == 0) {
        IAnimationControl* control = m_animControl.Get();
        if (control && !control->IsComplete()) {
            const float left = control->GetDurationLeft();
            // A remaining time outside the animation's own length is ignored and read again next
            // frame. Otherwise 2.5 seconds becomes 2500, capped at one hour. The minimum of 1
            // keeps a tiny remainder from rounding to 0, which would again mean unknown.
            if (left > 0.0f && left <= control->GetDuration())
                m_durationMs = std::max(1u, MathRoundToUnsigned(std::min(left, 3600.0f) * 1000.0f));
            return;
        }
        Stop();
        return;
    }
    if (m_elapsedMs >= m_durationMs)
        Stop();
}

// Returns true once the stopped effect has nothing left to show. It works in two phases: while an
// animation control exists it waits for that, and after dropping it counts down the remaining
// lifetime.
bool CEffectModel::AdvanceStopped(float seconds, const Vec3& cameraPosition) {
    PerFrameSteps(cameraPosition);
    IAnimationControl* control = m_animControl.Get();
    if (!control) {
        if (m_elapsedMs >= m_durationMs)
            return true;
        m_elapsedMs += EfCliElapsedMs(seconds);
        return false;
    }
    // An animation that has a completion set is allowed to play to its end before it is eased out.
    if (control->IsCompletionSet() && !control->IsComplete())
        return false;
    control->EaseOut(0.0f, true);
    m_animControl.Set(nullptr);
    // The duration is reused for what the model still has to show: a lifetime of 0.8 seconds gives
    // 800 ms, counted from zero by the branch above on later calls. With no lifetime left, the
    // next call returns true.
    const float left = m_model ? m_model->GetEffectsLifetime() : 0.0f;
    m_durationMs = left > 0.0f ? MathRoundToUnsigned(std::min(left, 3600.0f) * 1000.0f) : 0;
    m_elapsedMs = 0;
    return false;
}

void CEffectModel::OnStop() {
    Finish();
    // With a zero duration and no animation control, AdvanceStopped reports completion on its
    // first call.
    m_durationMs = 0;
}

void CEffectModel::OnFinish() {
    // A loaded model has its animation layers stopped; without one the whole effect is stopped
    // instead.
    if (EfModelLoaded(m_model))
        m_model->StopAllLayers(0.0f);
    else
        Stop();
}

void CEffectModel::OnTransform() {
    if (!m_model)
        return;
    // The scale is applied to a pushed copy of the world matrix, which the model then reads from
    // the renderer. The pop leaves the caller's matrix unchanged.
    GrTransPush(GR_TRANSFORM_WORLD);
    float scale = m_scale;
    if (GetType() == Content::EFFECT_TYPE_MODEL && GetEffectDef()->GetEffectModel())
        scale *= GetEffectDef()->GetEffectModel()->GetScale();
    if (scale != 1.0f)
        GrTransScaleUniform(GR_TRANSFORM_WORLD, std::clamp(scale, EFFECT_MODEL_MIN_SCALE, EFFECT_MODEL_MAX_SCALE));
    m_model->SetTransformFromRenderer();
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

void CEffectModel::OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) {
    // An earlier target is let go first, so its link, reference and notifier do not linger. This
    // happens even if the new target is null.
    if (m_target)
        DetachTarget();
    ASSERTMSG(target, "target");
    if (!target)
        return;
    // This reference is balanced by the Release in DetachTarget. The source gets no reference, so
    // the notifier is what tells the effect of its destruction.
    target->AddRef();
    m_target = target;
    m_attachToken = attachToken;
    m_sourcedAttachModel = source;
    if (source)
        source->RegisterNotifier(this);
    // Clearing the attached bit makes LinkStep run again for the new target.
    m_modelFlags = (m_modelFlags & ~(EFFECT_MODEL_FLAG_A | EFFECT_MODEL_FLAG_B | EFFECT_MODEL_ATTACHED)) |
                   (flagA ? EFFECT_MODEL_FLAG_A : 0u) | (flagB ? EFFECT_MODEL_FLAG_B : 0u);
    // Links at once if the target is already loaded; otherwise Advance retries each frame.
    UpdateAttachment();
    // Cleared after the update above, so the render target step first runs on a later update.
    if (GetEffectDef() && (GetEffectDef()->GetFlags() & EFFECT_DEF_FLAG_USE_RENDER_TARGET))
        m_modelFlags &= ~EFFECT_MODEL_RT_DONE;
}

void CEffectModel::DetachTarget() {
    if (!m_target)
        return;
    // The unlink follows the effect type, as the link did, and must come before the Release below
    // because it still uses the target.
    if (m_model) {
        switch (GetType()) {
            case Content::EFFECT_TYPE_MODEL:
                if (const Content::IEffectModel* modelDef = GetEffectDef()->GetEffectModel()) {
                    m_target->UnlinkModelFromBone(modelDef->GetAttach(), m_model);
                    if (IEffectHost* host = GetHost())
                        host->OnAttachPointReleased(this, modelDef->GetAttach());
                }
                break;
            case Content::EFFECT_TYPE_FLUX:
                if (const Content::IEffectFlux* fluxDef = GetEffectDef()->GetEffectFlux())
                    m_target->UnlinkModelFromBone(fluxDef->GetAttachToken(), m_model);
                break;
            case Content::EFFECT_TYPE_STREAK:
                if (const Content::IEffectStreak* streakDef = GetEffectDef()->GetEffectStreak();
                    streakDef && streakDef->GetAnchorCount() && streakDef->GetAnchor(0))
                    m_target->UnlinkModelFromBone(streakDef->GetAnchor(0)->m_Attach, m_model);
                break;
            default:
                break;
        }
    }
    m_target->Release();
    m_target = nullptr;
    m_modelFlags &= ~EFFECT_MODEL_ATTACHED;
    if (m_sourcedAttachModel) {
        m_sourcedAttachModel->UnregisterNotifier(this);
        ForgetSourcedAttachModel();
    }
}

// Pointer and bone index are cleared together, since an index without its source model has no use;
// -1 also turns off bone tracking. The notifier is not removed here: DetachTarget does that before
// calling.
void CEffectModel::ForgetSourcedAttachModel() {
    m_sourcedAttachModel = nullptr;
    m_sourceBone = -1;
}

void CEffectModel::OnHostModelChanged(IModel* model) {
    // Saved first because DetachTarget clears the member.
    IModel* source = m_sourcedAttachModel;
    DetachTarget();
    // The token 0 means LinkStep looks up no source bone for the new model. If there is no host or
    // the model is null, the effect stays detached.
    if (IEffectHost* host = GetHost(); host && model)
        Attach(host, model, source, 0, true, true);
}

void CEffectModel::OnModelDestroyed(IModel* model) {
    ASSERTMSG(m_sourcedAttachModel == model, "m_sourcedAttachModel == notifier");
    if (m_sourcedAttachModel == model)
        ForgetSourcedAttachModel();
}

void CEffectModel::DrawDebug() {
    if (m_model && GetEffectDef() && (GetEffectDef()->GetFlags() & EFFECT_DEF_FLAG_ENABLE_DEBUG_VIS))
        m_model->DebugVisDraw();
}

void CEffectModel::SetLod(int32_t level, uint32_t lodClass) {
    m_lodClass = lodClass;
    m_lodShown = level != EFFECT_LOD_DROPPED;
    // Levels are limited to 0 through 2, so 5 becomes 2. A dropped effect keeps its last level and
    // is just hidden.
    if (m_lodShown && m_model)
        m_model->SetLod(uint32_t(std::clamp(level, 0, 2)));
    ApplyShown();
}

void CEffectModel::ApplyShown() {
    // Both conditions are combined here, so a change of detail level cannot show an effect that is
    // out of draw range, nor can coming into range show a dropped one.
    if (m_model)
        m_model->SetVisible(m_lodShown && m_inDrawRange);
}

Transform EfCliModelWorldTransform(const IModel* model) {
    // Each row carries three axis components and, in w, the translation, which lands in column 3.
    // The model must not be null.
    Vec4 rows[3];
    model->GetTransform(&rows[0], &rows[1], &rows[2]);
    Transform out;
    for (int r = 0; r < 3; ++r) {
        out.m[r][0] = rows[r].x;
        out.m[r][1] = rows[r].y;
        out.m[r][2] = rows[r].z;
        out.m[r][3] = rows[r].w;
    }
    return out;
}

IEffectLodMember* EfCliModelLodMember(CEffect* effect) {
    // The cast is not checked at run time, so the effect passed in must really be a CEffectModel.
    return static_cast<CEffectModel*>(effect);
}

CEffect* EfCliCreateModelEffect(const CEffectArgs& args) {
    return new CEffectModel(args);
}

}  // namespace EffectClient
