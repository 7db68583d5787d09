// The animation advance of a model (its clock, rate and layers, once per
// frame) and the lazy animate step (the layers sampled into the local pose,
// the world pose built and pushed) that the renderer's compute runs for a
// drawn model.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelAttachedEffects.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimatedValues.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelConstants.h"
#include "Engine/Model/ModelDebugVis.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIKTerrain.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelMorph.h"
#include "Engine/Model/ModelPoseSnapshot.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"

#include <algorithm>
#include <cstring>

namespace NModel {

// Shared by all models, so a draw made for one model moves the sum that the next jittering model
// starts from.
uint32_t CModel::s_rateJitterSum = 0;
// Both report flags are static as well: the first bad pose found by either check silences that
// check for every model, not just for the one reported.
bool CModel::s_preAnimateReported = false;
bool CModel::s_postAnimateReported = false;

namespace {

constexpr float RATE_JITTER_TABLE[] = {1.0f, 1.04f, 0.98f, 0.96f, 1.02f, 0.97f, 1.03f};
constexpr uint32_t RATE_JITTER_COUNT = sizeof(RATE_JITTER_TABLE) / sizeof(RATE_JITTER_TABLE[0]);
// A draw that leaves the sum's low byte at this or above changes the rate.
constexpr uint32_t RATE_JITTER_THRESHOLD = 240;

enum : uint32_t {
    MODEL_ANIMATE_REPORT_CHARS = 1024,
    MODEL_ANIMATE_TOKEN_CHARS = 20,
};

// The 3x4 transform as a kit transform: its 3x3 as the scale-shear.
Granny::Transform ModelAnimateKitTransform(const Transform& transform) {
    Granny::Transform out;
    Granny::MakeIdentity(&out);
    // The rotation stays inside the 3x3, so the orientation keeps its identity value and has no
    // flag; flagging only position and scale-shear matches what is filled in below.
    out.Flags = Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_SCALE_SHEAR;
    out.Position = Vec3{transform.m[0][3], transform.m[1][3], transform.m[2][3]};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out.ScaleShear[i][j] = transform.m[i][j];
    }
    return out;
}

// Whether any key of the curve differs from its first.
bool ModelAnimateCurveMoves(const Granny::Curve& curve) {
    const int32_t keys = Granny::GetCurveKeyCount(curve);
    const int32_t dimension = curve.Dimension;
    const float* values = curve.Values.Get();
    // With fewer than two keys there is nothing to compare, so a single-key curve counts as still
    // however far its value lies from the rest pose.
    if (keys < 2 || dimension <= 0 || !values)
        return false;
    const size_t keyBytes = size_t(dimension) * sizeof(float);
    // Keys lie back to back, so with dimension 3 key 2 starts at float 6. The comparison is
    // bytewise with no tolerance: 0.0 against -0.0 counts as movement, and so does the smallest
    // rounding difference.
    for (int32_t key = 1; key < keys; ++key) {
        if (std::memcmp(values, values + size_t(key) * size_t(dimension), keyBytes) != 0)
            return true;
    }
    return false;
}

// Whether a transform track of one of the clip's track groups moves.
bool ModelAnimateClipMoves(const ModelAnimationData* clip) {
    const Granny::Animation* animation = ModelUtilGetGrannyAnim(clip);
    // A clip without a kit animation has zero groups and so reports no movement.
    const int32_t groups = animation ? Granny::GetTrackGroupCount(animation) : 0;
    for (int32_t group = 0; group < groups; ++group) {
        const Granny::TrackGroup* trackGroup = Granny::GetTrackGroup(animation, group);
        const uint32_t tracks = trackGroup ? trackGroup->TransformTracks.Count() : 0;
        for (uint32_t i = 0; i < tracks; ++i) {
            const Granny::TransformTrack& track = trackGroup->TransformTracks.Data()[i];
            if (ModelAnimateCurveMoves(track.Position) || ModelAnimateCurveMoves(track.Orientation) ||
                ModelAnimateCurveMoves(track.ScaleShear))
                return true;
        }
    }
    return false;
}

// Whether the clip animates anything besides bone transforms.
bool ModelAnimateClipHasValueTracks(const ModelAnimationData* clip) {
    return clip->visTrackData.Count() || clip->uvAnimData.Count() || clip->cloudAnim.Count() ||
           clip->matConstAnim.Count() || clip->lightAnimData.Count();
}

// Whether a marker at normalised time m lies in the advance from s to e;
// e below s means the range wrapped over the clip's end.
bool ModelAnimateMarkerFires(float s, float e, float m) {
    // The range is half open so that a marker on the border of two advances fires once: from 0.2
    // to 0.5 a marker at 0.2 fires, and one at 0.5 waits for the advance that starts there.
    if (e >= s)
        return s <= m && m < e;
    // A wrapped range covers both ends of the clip: from 0.9 to 0.1 the markers at 0.95 and 0.05
    // fire, and one at 0.5 does not.
    return m < e || m > s;
}

// Plain function handed to DispatchEvents as its callback. The untyped pointer is cast straight to
// CModel, so the context passed along with it must be exactly that.
void ModelAnimateEventToModel(void* model, Token64 event) {
    CModel* owner = static_cast<CModel*>(model);
    owner->NotifyAnimationEvent(owner, event);
}

// Each bone takes its mirror bone's transform, reflected on that bone's axis.
void ModelAnimateMirrorPose(const Granny::MirrorSpec* spec, Granny::LocalPose* pose) {
    const int32_t boneCount = Granny::GetLocalPoseBoneCount(pose);
    // The pose is rewritten in place, so the sources are copied first. Without the copy, two bones
    // that mirror each other would go wrong: the second would read the transform already written
    // to the first. If the scratch block can't be had, the pose stays unmirrored.
    CAnimScratch scratch(size_t(boneCount) * sizeof(Granny::Transform));
    auto* source = static_cast<Granny::Transform*>(scratch.Ptr());
    if (!source)
        return;
    for (int32_t bone = 0; bone < boneCount; ++bone)
        source[bone] = *Granny::GetLocalPoseTransform(pose, bone);
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        const int32_t from = Granny::GetMirrorBone(spec, bone);
        // A mirror index outside the pose falls back to the bone itself, which is then still
        // reflected if its flags name an axis.
        Granny::Transform mirrored = source[from >= 0 && from < boneCount ? from : bone];
        const uint8_t axis = Granny::GetMirrorFlags(spec, bone) & Granny::MIRROR_AXIS_MASK;
        if (axis != Granny::MIRROR_AXIS_NONE)
            Granny::MirrorTransform(axis, &mirrored);
        *Granny::GetLocalPoseTransform(pose, bone) = mirrored;
    }
}

void ModelAnimateReport(const CModel* model, const char* title, const char* text) {
    LogMsg(LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(model)), title,
           text);
}

}  // namespace

// ---- Rate and flags ----

void CModel::SetAnimationRate(float rate) {
    // Creates the layer set when there is none, so the rate has a place to live. Jitter is
    // switched off as well, because a later draw would overwrite the rate set here.
    EnsureLayerSet()->rate = rate;
    m_flags &= ~MODEL_FLAG_RATE_JITTER;
}

float CModel::GetAnimationRate() const {
    // The 1.0 agrees with AdvanceAnimation, which leaves the time unscaled for a model without a
    // layer set.
    return m_animLayerSet ? m_animLayerSet->rate : 1.0f;
}

// Switching jitter off leaves the last drawn rate in force; only SetAnimationRate puts a chosen
// one back.
void CModel::SetAnimationRateJitter(bool on) {
    m_flags = on ? m_flags | MODEL_FLAG_RATE_JITTER : m_flags & ~MODEL_FLAG_RATE_JITTER;
}

bool CModel::GetAnimationRateJitter() const {
    return m_flags & MODEL_FLAG_RATE_JITTER;
}

void CModel::SetCallerFlag(bool on) {
    m_flags = on ? m_flags | MODEL_FLAG_CALLER : m_flags & ~MODEL_FLAG_CALLER;
}

bool CModel::GetCallerFlag() const {
    return m_flags & MODEL_FLAG_CALLER;
}

// Needs a layer set, which AdvanceAnimation checks before calling. With the sum at 3, a draw of
// 240 gives 243, which reaches the threshold; 243 modulo 7 is 5, so the rate becomes 0.97 and the
// sum restarts from 5. A draw of 100 gives 103 instead: the rate stays, and the sum keeps the 103
// for the next draw.
void CModel::JitterAnimationRate() {
    s_rateJitterSum += m_random.GetRange(0, 255);
    if ((s_rateJitterSum & 0xFF) < RATE_JITTER_THRESHOLD)
        return;
    s_rateJitterSum %= RATE_JITTER_COUNT;
    m_animLayerSet->rate = RATE_JITTER_TABLE[s_rateJitterSum];
}

// ---- The advance ----

void CModel::AdvanceAnimation(float dt, bool force) {
    // Forcing uses the same pending bit that a layer update can leave behind, so the animate step
    // runs once in this call even when both ask for it.
    if (force)
        m_flags |= MODEL_FLAG_ANIMATE_PENDING;
    // The pose of the previous advance is sampled before time moves on.
    if (m_flags & MODEL_FLAG_ANIMATE_PENDING)
        Animate();
    ModelCountAdvanced();
    float scaled = dt;
    if (m_animLayerSet) {
        if (m_flags & MODEL_FLAG_RATE_JITTER)
            JitterAnimationRate();
        scaled = dt * m_animLayerSet->rate;
    }
    // Time piles up here until an animate step consumes it: three advances of 0.016 at rate 1 with
    // no step between them hand the next step 0.048.
    m_pendingTime += scaled;
    ResolveDeferredLinks();
    UpdateAudioPlace();
    ModelAnimAdvanceResult result;
    if (m_skeleton) {
        // The clock and the layers move only on a model with a skeleton; the pending time above
        // grows either way, since effects and appearance use it too.
        m_animClock += scaled;
        // A true result makes the next advance run Animate before it moves time, even if the model
        // is not drawn in between.
        if (m_animLayerSet && AdvanceLayers(scaled, &result))
            m_flags |= MODEL_FLAG_ANIMATE_PENDING;
    }
    CheckPendingBanks();
    if (m_animLayerSet)
        ModelAnimApplyProperties(this, result.properties.Count(), result.properties.Ptr(),
                                 result.endedProperties.Count(), result.endedProperties.Ptr());
    // A model of effect submodels only has its renderer model's bounds
    // rebuilt as its effects move.
    if (m_submodelCount && m_submodelCount == m_effectSubmodelCount && m_model)
        GrModelInvalidateBounds(m_model);
    // Children get both the raw and the scaled time, as this model's rate is already folded into
    // the second.
    AdvanceLinkedChildren(dt, scaled);
    // Linked models don't list themselves; their parent reaches them through its linked children.
    if (!IsLinked() && IsAnimating())
        AddToAnimatedList();
}

bool CModel::AdvanceLayers(float scaled, ModelAnimAdvanceResult* result) {
    // The results are joined with a non-short-circuiting or, so each layer is updated even after
    // one has returned true. Events and sounds go out after the loop, when no layer is in the
    // middle of its update.
    bool released = false;
    TFArray<ModelAnimLayer*>& layers = m_animLayerSet->layers;
    for (uint32_t i = layers.Count(); i-- > 0;)
        released |= layers[i]->Update(scaled, result, this);
    DispatchAnimationEvents(result->controlStates.Count(), result->controlStates.Ptr());
    SendAnimationSoundRanges(result->controlStates.Count(), result->controlStates.Ptr());
    return released;
}

void CModel::DispatchAnimationEvents(uint32_t count, const ModelAnimControlState* states) {
    for (uint32_t i = 0; i < count; ++i) {
        const ModelAnimControlState state = states[i];
        const float duration = state.animationData ? ModelGetAnimDuration(state.animationData) : 0.0f;
        // A control without a clip, or with a clip of zero length, skips the division and the
        // clip's markers, but can still dispatch markers of its own below.
        if (duration > 0) {
            // Clocks are divided into clip fractions to match the marker times. In a 2 second
            // clip, going from 1.8 to 0.2 gives 0.9 and 0.1, which the marker test reads as a
            // wrap.
            const float s = state.clockBefore / duration;
            const float e = state.clockAfter / duration;
            const ModelAnimationData* clip = state.animationData;
            // Times and tokens are paired by index, so the shorter array sets the limit.
            const uint32_t markers = std::min(clip->triggerTimes.Count(), clip->triggerTokens.Count());
            for (uint32_t k = 0; k < markers; ++k) {
                if (ModelAnimateMarkerFires(s, e, ModelEffectAt(clip->triggerTimes, k)))
                    NotifyAnimationEvent(this, ModelEffectAt(clip->triggerTokens, k));
            }
        }
        // Controls that keep markers of their own are base controls.
        if (const auto* control = dynamic_cast<const CAnimationControlBase*>(state.control))
            control->DispatchEvents(state.clockBefore + state.timeOffset, state.clockAfter + state.timeOffset,
                                    state.totalDuration, ModelAnimateEventToModel, this);
    }
}

void CModel::NotifyAnimationEvent(IModel* model, Token64 token) {
    // Counting down keeps the next index in range if the listener being called takes itself off
    // the list.
    for (uint32_t i = m_listeners.Count(); i-- > 0;)
        m_listeners[i]->OnAnimationEvent(model, token);
}

bool CModel::IsAnimating() const {
    // Decides whether an unlinked model stays on the animated list after an advance. Deferred
    // links count by themselves, before any layer is looked at.
    if (HasDeferredLinks())
        return true;
    if (!m_animLayerSet)
        return AnyLinkedChildAnimating();
    for (const ModelAnimLayer* layer : m_animLayerSet->layers) {
        if (layer->GetControlCount() || layer->GetDeferredCount())
            return true;
    }
    // Events still held by a layer matter only while someone can hear them, so without listeners
    // they don't keep the model animating.
    if (m_listeners.Count() || HasAudioListener()) {
        for (const ModelAnimLayer* layer : m_animLayerSet->layers) {
            if (layer->HasEvents())
                return true;
        }
    }
    return AnyLinkedChildAnimating();
}

// ---- Whether the model animates at all ----

bool CModel::AnimateIsNeeded() {
    // The answer is worked out once and kept in two bits. A fresh yes does not clear the
    // not-needed bit, so code that resets the known bit must reset both, or the second call would
    // return the old no.
    if (m_flags & MODEL_FLAG_ANIMATE_NEED_KNOWN)
        return !(m_flags & MODEL_FLAG_ANIMATE_NOT_NEEDED);
    m_flags |= MODEL_FLAG_ANIMATE_NEED_KNOWN;
    const bool needed = DecideAnimateNeeded();
    if (!needed)
        m_flags |= MODEL_FLAG_ANIMATE_NOT_NEEDED;
    return needed;
}

bool CModel::DecideAnimateNeeded() const {
    // These features need the animate step whatever the clips hold, so they are tested before the
    // banks.
    if ((m_flags & MODEL_FLAG_BILLBOARD_BONES) || HasBoneConstraints() || m_animatedTexTransforms.Count())
        return true;
    if (m_effectc && (m_effectc->m_clouds.Count() || m_effectc->m_streaks.Count() || m_effectc->m_lightning.Count()))
        return true;
    if (ModelEffectHasSources(m_effectc))
        return true;
    if (m_clothc && m_clothc->cloths.Count())
        return true;
    if (!m_animationBanks)
        return false;
    const CModelFile* rootFile = m_animationBanks->bankModelFile;
    const bool ready = rootFile && rootFile->IsReady();
    ASSERTMSG(ready, "\"AnimateIsNeeded\" && rootSet->bankModelFile->IsReady()");
    const ModelFileAnimationBank* bank = ready ? rootFile->m_animBank : nullptr;
    if (!bank || !bank->animations.Count())
        return false;
    // Several banks or clips count as a yes without looking at their curves. Only a lone clip is
    // inspected, and it may turn out to hold a still pose and no value tracks.
    if (m_animationBanks->next || bank->animations.Count() > 1)
        return true;
    const ModelAnimationData* clip = bank->animations.Data()[0].Get();
    return clip && (ModelAnimateClipHasValueTracks(clip) || ModelAnimateClipMoves(clip));
}

// ---- The animate step ----

void CModel::AnimateCallback(void* context) {
    CModel* model = static_cast<CModel*>(context);
    // The need is asked only once IsReady(3) holds. AnimateIsNeeded keeps its first answer, so
    // asking too soon could fix a no for good.
    if ((!model->IsReady(3) || model->AnimateIsNeeded()) && model->m_animLayerSet) {
        model->Animate();
        return;
    }
    // A model with nothing of its own to animate must still pass the step on to its children and
    // keep its place on the list.
    model->AnimateLinkedChildren();
    if (!model->IsLinked())
        model->AddToAnimatedList();
}

void CModel::AnimateNow() {
    // The pending time is hidden during the step, so Animate runs with a dt of zero and its
    // time-driven parts don't move. It is put back afterwards, so the next ordinary step still
    // receives it.
    const float pending = m_pendingTime;
    m_flags |= MODEL_FLAG_ANIMATING_NOW;
    m_pendingTime = 0.0f;
    Animate();
    // Animate leaves a linked appearance alone, so it is updated here with the real pending time.
    if (m_appearanceLink.IsLinked())
        UpdateAppearance(pending);
    m_flags &= ~MODEL_FLAG_ANIMATING_NOW;
    m_pendingTime = pending;
}

void CModel::Animate() {
    ModelSetupDefaultHeadConstraint(this);
    ModelCountAnimated();
    const float dt = m_pendingTime;
    // The dirty bit is lowered only for the length of ComputeUpdate. It has to be up again
    // afterwards because postProcess reads it below; otherwise a model that moved without a new
    // sample would not get its world pose rebuilt here.
    if (dt > 0 && (m_flags & MODEL_FLAG_TRANSFORM_DIRTY) && !IsLinked()) {
        m_flags &= ~MODEL_FLAG_TRANSFORM_DIRTY;
        ComputeUpdate();
        m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    }
    // A working copy: the check below may replace an invalid transform with the identity, and
    // m_transform itself is left as it is.
    Transform rootTransform = m_transform;
    bool postProcess = m_skeleton && (m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
    // Cleared before sampling, so that further down the bit speaks for this step alone.
    m_flags &= ~MODEL_FLAG_SAMPLED_THIS_FRAME;
    if (m_skeleton)
        CheckPreAnimate(&rootTransform);
    const Granny::Transform root = ModelAnimateKitTransform(rootTransform);
    // The world pose is rebuilt either because the model moved or because the layers gave a new
    // pose; a model that did neither skips that block.
    if (m_skeleton && m_animLayerSet && m_animLayerSet->controls.Head()) {
        postProcess |= SampleLayers(root);
    } else {
        ModelUpdateEffectLights(this);
        ModelUpdateEffectWinds(this);
        if (m_skeleton && !(m_flags & MODEL_FLAG_POSE_SAMPLED))
            SetAllBoneBits();
    }
    // IK never builds on an unsampled pose it changed itself.
    CModelPoseSnapshot snapshot(this);
    if (postProcess && m_localPose && m_worldPose) {
        // Built here so that the check and the steps below work on a current world pose, then
        // built again at the end with the root the terrain step has settled on.
        BuildWorldPose(rootTransform);
        CheckWorldPose("Post Animate", &s_postAnimateReported);
        ApplyOrientationControls();
        // SampleLayers has just overwritten the local pose, so offsets and scales go onto fresh
        // transforms. A step that only moved the model keeps the pose from before and must not
        // adjust it again.
        if (m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME) {
            ApplyBoneOffsets();
            // With IK or constraints still to come, only the rotation and translation parts are
            // asked for now, and the result is kept in m_boneScalesDeferred.
            const bool afterIk = IsIKActive() || HasBoneConstraints();
            m_boneScalesDeferred = ModelApplyBoneScales(
                this, afterIk ? BONE_SCALE_ROTATION | BONE_SCALE_TRANSLATION : BONE_SCALE_APPLIED);
        }
        // Terrain orientation may turn the model: the root follows it (an
        // invalid one stays the identity the checks gave).
        ModelIkTerrainOrientStep(this, dt);
        if (MathTransformIsValid(m_transform))
            rootTransform = m_transform;
        BuildWorldPose(rootTransform);
    }
    m_flags &= ~MODEL_FLAG_TRANSFORM_DIRTY;
    if (m_skeleton) {
        if (IsIKActive() || HasBoneConstraints())
            AnimateIK(rootTransform, dt);
        (m_flags & MODEL_FLAG_DEFORM_VARIANT ? ModelApplyMorphsByToken : ModelApplyMorphs)(
            this, m_flags & MODEL_FLAG_ANIMATE_PENDING);
        if (postProcess)
            ModelIkPostUpdate(this, rootTransform, dt);
        // Comes after IK, morphs and the post update, so the transforms pushed include their
        // changes.
        PushTransforms();
    }
    ModelUpdateObstacles(this);
    ModelUpdateAttachedEffects(this, dt);
    ModelAnimateTexTransforms(this);
    // Before the load there is nothing to decide on: the load lists the
    // model when it needs animating.
    if (IsLoadFinalized() && !IsLinked() && AnimateIsNeeded())
        AddToAnimatedList();
    if (!m_appearanceLink.IsLinked())
        UpdateAppearance(dt);
    AnimateLinkedChildren();
    // Restoring waits until the transforms are pushed and the children have run, as both have to
    // see the pose with this step's changes in it.
    snapshot.Restore();
    if (m_effectc)
        m_effectc->m_pendingTime = 0.0f;
    m_flags &= ~MODEL_FLAG_ANIMATE_PENDING;
    // Cleared last: dt was read at the start, and the whole of it has now been used.
    m_pendingTime = 0.0f;
}

bool CModel::SampleLayers(const Granny::Transform& root) {
    AnimSampleStateDesc desc;
    desc.layerCount = m_animLayerSet->layers.Count();
    desc.boneCount = GetBoneCount();
    const CModelAnimSampleRecords records(this, &desc);
    CAnimSampleStateControl state;
    // Size is asked only after the records have been given the description by pointer, and Build
    // gets the same byte count that sized the block.
    const size_t bytes = state.Size(desc);
    // Never on the stack: the client context thread's is small.
    CAnimScratch block(bytes);
    // On a zero size, a failed allocation or a failed build nothing has been touched yet, so the
    // model keeps its earlier local pose and the caller sees no new sample.
    if (!bytes || !block.Ptr() || !state.Build(bytes, block.Ptr()))
        return false;
    // The result pose starts from the skeleton's own local transforms, so the first layer samples
    // over defined values and not over raw scratch memory.
    Granny::LocalPose* pose = state.GetResultPose();
    for (uint32_t bone = 0; bone < desc.boneCount; ++bone)
        *Granny::GetLocalPoseTransform(pose, int32_t(bone)) = m_skeleton->Bones.Data()[bone].LocalTransform;
    bool produced = false;
    const TFArray<ModelAnimLayer*>& layers = m_animLayerSet->layers;
    for (uint32_t i = 0; i < layers.Count(); ++i) {
        // Moves on between layers, not before the first: three layers make two calls.
        if (i)
            state.AdvanceLayer();
        produced = layers[i]->Sample(&state, root, ModelDebugVisLayerPose(m_debugVis, i));
    }
    // Mirroring comes after the last layer, so it reflects the blended pose once, and before the
    // copy into the local pose. It needs both a mirror spec and the flag.
    const Granny::MirrorSpec* mirror = GetMirrorSpec();
    if (mirror && (m_flags & MODEL_FLAG_MIRRORED))
        ModelAnimateMirrorPose(mirror, state.GetResultPose());
    if (produced) {
        m_flags |= MODEL_FLAG_SAMPLED_THIS_FRAME;
        SetAllBoneBits();
        // All of this reads the sample state, so it must finish before Destroy. For lights and
        // winds the general update runs first and the sampled values are applied after it.
        ModelApplyAnimatedValues(this, &state);
        ModelUpdateEffectLights(this);
        ModelApplyLightValues(this, state);
        ModelUpdateEffectWinds(this);
        ModelApplyWindValues(this, state);
        // The sampled pose lives in the scratch block, which is gone on return, so it is copied
        // into the model's own.
        Granny::CopyLocalPose(state.GetResultPose(), m_localPose);
        m_flags |= MODEL_FLAG_POSE_SAMPLED;
    } else if (!(m_flags & MODEL_FLAG_POSE_SAMPLED)) {
        // Reached only if no sample has ever succeeded; after an earlier success the bone bits
        // stay with the pose they belong to.
        m_boneBits = TBitArray<>();
    }
    state.Destroy();
    return produced;
}

void CModel::SetAllBoneBits() {
    for (uint32_t bone = 0; bone < GetBoneCount(); ++bone)
        m_boneBits.Set(bone);
}

void CModel::CheckPreAnimate(Transform* rootTransform) {
    // An invalid root is replaced on every call; only the report is limited to once.
    const bool rootValid = MathTransformIsValid(*rootTransform);
    if (!rootValid)
        MathTransformIdentity(rootTransform);
    if (s_preAnimateReported)
        return;
    char text[MODEL_ANIMATE_REPORT_CHARS];
    unsigned length = rootValid ? 0 : StrPrintf(text, MODEL_ANIMATE_REPORT_CHARS, "Transform, \n");
    // The world pose has not been rebuilt at this point of the step, so this inspects what earlier
    // steps left. The call also terminates the text, which is still uninitialised when the root is
    // valid.
    length = AppendInvalidWorldBones(text, length);
    if (!length)
        return;
    ModelAnimateReport(this, "Pre Animate", text);
    s_preAnimateReported = true;
}

void CModel::CheckWorldPose(const char* title, bool* reported) {
    // The flag goes up only when something was found, so until then each call scans the whole
    // pose.
    if (*reported)
        return;
    char text[MODEL_ANIMATE_REPORT_CHARS];
    if (!AppendInvalidWorldBones(text, 0))
        return;
    char line[MODEL_ANIMATE_REPORT_CHARS];
    BuildControlsLine(title, line);
    ModelAnimateReport(this, line, text);
    *reported = true;
}

unsigned CModel::AppendInvalidWorldBones(char* text, unsigned length) const {
    // Writes the terminator first, so the text is a valid string even if no bone is bad. The
    // returned length includes what the caller had already written, so a nonzero result can come
    // from the root's line alone.
    text[length] = 0;
    const int32_t boneCount = m_worldPose ? Granny::GetWorldPoseBoneCount(m_worldPose) : 0;
    for (int32_t bone = 0; bone < boneCount && length + 1 < MODEL_ANIMATE_REPORT_CHARS; ++bone) {
        Transform world;
        ModelMatrixFromGranny(&world, *Granny::GetWorldPose4x4(m_worldPose, bone));
        if (MathTransformIsValid(world))
            continue;
        // The name is looked up only for indices the skeleton has; a world pose bone beyond them
        // is reported with an empty name.
        const char* name = uint32_t(bone) < GetBoneCount() ? m_skeleton->Bones.Data()[bone].Name.Get() : nullptr;
        length += StrPrintf(text + length, MODEL_ANIMATE_REPORT_CHARS - length, "bone(%i,%s), \n", int(bone),
                            name ? name : "");
    }
    return length;
}

// The buffer must hold MODEL_ANIMATE_REPORT_CHARS. A playable, unfinished control with token walk,
// weight 0.5 and local time 1.25 on the first layer adds [walk|w:0.50|t:1.25|f:r|L:0] straight
// after the title.
void CModel::BuildControlsLine(const char* title, char* line) const {
    unsigned length = StrPrintf(line, MODEL_ANIMATE_REPORT_CHARS, "%s", title);
    const uint32_t layerCount = m_animLayerSet ? m_animLayerSet->layers.Count() : 0;
    for (uint32_t i = 0; i < layerCount; ++i) {
        const ModelAnimLayer* layer = m_animLayerSet->layers[i];
        for (uint32_t k = 0; k < layer->GetControlCount(); ++k) {
            const IAnimationControl* control = layer->GetControl(k);
            char token[MODEL_ANIMATE_TOKEN_CHARS + 1];
            Token64ToStr(control->GetToken(), token, sizeof(token));
            length += StrPrintf(line + length, MODEL_ANIMATE_REPORT_CHARS - length, "[%s|w:%.2f|t:%.2f|f:%s%s|L:%i]",
                                token, double(control->GetEffectiveWeight()), double(control->GetLocalTime(true)),
                                control->IsPlayable() ? "r" : "", control->IsComplete() ? "c" : "", int(i));
        }
    }
}

}  // namespace NModel
