// The layer's sampling: its kit instances into the sample state's poses
// (controls with a root transform or override bones sampled alone), the
// additive pose, the mask of the animated bones and the layer blend; and
// the bounding sphere and root motion of the clips that play.

#include "Engine/Model/AnimLayer.h"

#include "Engine/Model/AnimControl.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Common/Assert.h"
#include "Kits/Anim/Anim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace NModel {

namespace {

// Below this length a sum of orientations names no rotation.
constexpr float ANIM_LAYER_MIN_QUAT_LENGTH = 1e-6f;

// A control that is sampled apart from the rest because its owner has a root transform. The mask
// is stored as well, since it comes from the target and the later step sees just the control.
// Nothing here is owned.
struct AnimLayerRootedControl {
    Granny::Control* control;
    const Granny::TrackMask* mask;
    const CAnimationControlBase* owner;
};

// With several parentless bones the first one counts. The -1 for none matches no bone index, so
// the caller then applies no root transform.
int32_t AnimLayerRootBone(const Granny::Skeleton* skeleton, int32_t boneCount) {
    for (int32_t i = 0; i < boneCount; ++i) {
        if (skeleton->Bones.Data()[i].ParentIndex == Granny::NO_PARENT)
            return i;
    }
    return -1;
}

using AnimLayerSilenced = TModelLocalArray<Granny::Control*, 16>;

// Deactivates the instance's active controls that keep rejects, into silenced.
template <class P>
void AnimLayerSilence(Granny::ModelInstance* instance, P&& keep, AnimLayerSilenced* silenced) {
    ModelAnimForEachKitTarget(instance, [&](Granny::ControlTarget* target) {
        Granny::Control* control = Granny::GetTargetControl(target);
        // Controls that were already inactive are not recorded, so AnimLayerRestore does not
        // switch them on by mistake.
        if (Granny::ControlIsActive(control) && !keep(control)) {
            Granny::SetControlActive(control, false);
            silenced->Add(control);
        }
    });
}

// Must run after each AnimLayerSilence with the same list, or the controls stay off for later
// samples.
void AnimLayerRestore(const AnimLayerSilenced& silenced) {
    for (Granny::Control* control : silenced)
        Granny::SetControlActive(control, true);
}

uint32_t AnimLayerQuaternionMode(Granny::Control* control) {
    const CAnimationControlBase* owner = CAnimationControlBase::FromKitControl(control);
    // A kit control that no layer control owns still needs a mode, or no pass in
    // AnimLayerAccumulateActive would include it.
    return owner ? owner->GetQuaternionMode() : Granny::QUATERNION_MODE_NEAR_ACCUMULATED;
}

// The control alone, without its ease curves, into bones first .. first +
// count - 1 of pose.
void AnimLayerSampleAlone(Granny::ModelInstance* instance, Granny::Control* control, int32_t first,
                          int32_t count, Granny::LocalPose* pose) {
    AnimLayerSilenced silenced;
    AnimLayerSilence(instance, [&](Granny::Control* other) { return other == control; }, &silenced);
    // The ease flags belong to the control itself and are put back after the sample. The pose is
    // taken at full strength, and callers that need the fade apply the effective weight
    // themselves.
    const bool easeIn = Granny::ControlEasesIn(control);
    const bool easeOut = Granny::ControlEasesOut(control);
    Granny::SetControlEaseIn(control, false);
    Granny::SetControlEaseOut(control, false);
    Granny::SampleModelAnimations(instance, first, count, pose);
    Granny::SetControlEaseIn(control, easeIn);
    Granny::SetControlEaseOut(control, easeOut);
    AnimLayerRestore(silenced);
}

// Accumulates the active controls, each with its own quaternion mode: one
// pass per mode in use.
void AnimLayerAccumulateActive(Granny::ModelInstance* instance, int32_t boneCount, Granny::LocalPose* pose) {
    // One bit for each mode: modes 0 and 2 in use give binary 101 and so two passes. Modes that no
    // active control uses cost nothing.
    uint32_t modes = 0;
    ModelAnimForEachKitTarget(instance, [&](Granny::ControlTarget* target) {
        Granny::Control* control = Granny::GetTargetControl(target);
        if (Granny::ControlIsActive(control))
            modes |= 1u << AnimLayerQuaternionMode(control);
    });
    for (uint32_t mode = 0; mode < Granny::QUATERNION_MODE_COUNT; ++mode) {
        if (!(modes & (1u << mode)))
            continue;
        AnimLayerSilenced silenced;
        // The silenced controls come back at the end of each pass, because the next mode needs
        // them active to find its own.
        AnimLayerSilence(instance, [&](Granny::Control* control) { return AnimLayerQuaternionMode(control) == mode; },
                         &silenced);
        // All passes add to the same pose, so the caller has to begin the accumulation before them
        // and end it after.
        Granny::AccumulateModelAnimations(instance, 0, boneCount, pose, mode);
        AnimLayerRestore(silenced);
    }
}

// The scratch pose of n bones, taken on first use.
class CAnimLayerScratchPose {
public:
    explicit CAnimLayerScratchPose(int32_t boneCount) : m_boneCount(boneCount) {}
    Granny::LocalPose* Get() {
        // The memory is requested once. If that fails, m_scratch is set but m_pose stays null, and
        // each later call returns null without another try.
        if (!m_scratch) {
            m_scratch.emplace(Granny::GetLocalPoseSize(m_boneCount));
            m_pose = m_scratch->Ptr() ? Granny::NewLocalPoseInPlace(m_boneCount, m_scratch->Ptr()) : nullptr;
        }
        return m_pose;
    }

private:
    // The pose lies inside the scratch memory, so it is valid only as long as this object. Each
    // user overwrites what the one before left in it.
    int32_t m_boneCount;
    std::optional<CAnimScratch> m_scratch;
    Granny::LocalPose* m_pose = nullptr;
};

void AnimLayerAccumulateRooted(Granny::ModelInstance* instance, const AnimLayerRootedControl& rooted,
                               int32_t boneCount, Granny::LocalPose* scratch, Granny::LocalPose* pose) {
    const Granny::Skeleton* skeleton = Granny::GetSourceSkeleton(instance);
    // AnimLayerSampleInstance switched this control off for the joint pass. It stays on from here,
    // which restores its state and lets the override step find it.
    Granny::SetControlActive(rooted.control, true);
    AnimLayerSampleAlone(instance, rooted.control, 0, boneCount, scratch);
    // Read after the lone sample has put the ease flags back, so the fade counts once, here, and
    // not in the sampled pose.
    const float weight = Granny::GetControlEffectiveWeight(rooted.control);
    const int32_t rootBone = AnimLayerRootBone(skeleton, boneCount);
    const Granny::Transform root = *rooted.owner->GetRootTransform();
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        Granny::Transform sample = *Granny::GetLocalPoseTransform(scratch, bone);
        // Only the root bone is moved; its children follow through the hierarchy when the world
        // pose is built.
        if (bone == rootBone)
            Granny::MultiplyTransforms(root, sample, &sample);
        // The mask scales the control's weight for each bone: 0.5 with a mask weight of 0.4 gives
        // 0.2. Without a mask every bone gets the full weight.
        const float boneWeight = rooted.mask ? weight * Granny::GetTrackMaskBoneWeight(rooted.mask, bone) : weight;
        Granny::AccumulateLocalTransform(pose, bone, boneWeight, skeleton, rooted.owner->GetQuaternionMode(), sample);
    }
}

void AnimLayerApplyOverrideBones(Granny::ModelInstance* instance, Granny::Control* control,
                                 const CAnimationControlBase& owner, int32_t boneCount,
                                 CAnimLayerScratchPose* scratch, Granny::LocalPose* pose) {
    // Finds the smallest range that covers all valid override bones, so that one sample serves
    // them. Bones 3 and 7 give a start of 3 and a count of 5. Without a valid bone, highest stays
    // -1 and no scratch pose is taken.
    int32_t lowest = boneCount;
    int32_t highest = -1;
    for (const CAnimationControlBase::OverrideBone& bone : owner.GetOverrideBones()) {
        if (bone.boneIndex >= 0 && bone.boneIndex < boneCount) {
            lowest = std::min(lowest, bone.boneIndex);
            highest = std::max(highest, bone.boneIndex);
        }
    }
    Granny::LocalPose* sampled = highest >= 0 ? scratch->Get() : nullptr;
    if (!sampled)
        return;
    AnimLayerSampleAlone(instance, control, lowest, highest - lowest + 1, sampled);
    // The transform replaces the blended one whatever the control's weight. If two controls
    // override the same bone, the one visited last wins.
    for (const CAnimationControlBase::OverrideBone& bone : owner.GetOverrideBones()) {
        if (bone.boneIndex >= 0 && bone.boneIndex < boneCount)
            *Granny::GetLocalPoseTransform(pose, bone.boneIndex) = *Granny::GetLocalPoseTransform(sampled, bone.boneIndex);
    }
}

// Marks the bones the control animates; true once every bone is marked.
bool AnimLayerMarkBones(const Granny::TrackMask* mask, int32_t boneCount, TBitArray<>* bones) {
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        if (!mask || Granny::GetTrackMaskBoneWeight(mask, bone) != 0.0f)
            bones->Set(unsigned(bone));
    }
    // Only a missing mask reports that all bones are marked. A mask that happens to cover every
    // bone returns false, which costs the caller further calls but does not change the result.
    return !mask;
}

// Samples the instance's active controls into pose; marks the animated
// bones in bones when given.
void AnimLayerSampleInstance(Granny::ModelInstance* instance, int32_t boneCount, Granny::LocalPose* pose,
                             TBitArray<>* bones, bool additive) {
    uint32_t active = 0;
    bool allMarked = false;
    TModelLocalArray<AnimLayerRootedControl, 8> rooted;
    ModelAnimForEachKitTarget(instance, [&](Granny::ControlTarget* target) {
        Granny::Control* control = Granny::GetTargetControl(target);
        if (!Granny::ControlIsActive(control))
            return;
        ++active;
        if (bones && !allMarked)
            allMarked = AnimLayerMarkBones(Granny::GetTargetTrackMask(target), boneCount, bones);
        const CAnimationControlBase* owner = CAnimationControlBase::FromKitControl(control);
        if (owner && owner->GetRootTransform())
            rooted.Add({control, Granny::GetTargetTrackMask(target), owner});
    });
    // With nothing active the pose is left as it came in. All bones are marked as animated, so
    // Sample does not mask any of them out on account of this instance.
    if (!active) {
        if (bones)
            AnimLayerMarkBones(nullptr, boneCount, bones);
        return;
    }
    // These are switched off after the walk, not during it, so that the count and the bone marks
    // include them while the joint pass leaves them out.
    for (const AnimLayerRootedControl& control : rooted)
        Granny::SetControlActive(control.control, false);
    const Granny::Skeleton* skeleton = Granny::GetSourceSkeleton(instance);
    Granny::BeginLocalPoseAccumulation(pose, 0, boneCount);
    AnimLayerAccumulateActive(instance, boneCount, pose);
    // Shared by the rooted controls and the override bones, so the memory is taken at most once
    // for each instance sample.
    CAnimLayerScratchPose scratch(boneCount);
    for (const AnimLayerRootedControl& control : rooted) {
        if (Granny::LocalPose* sampled = scratch.Get())
            AnimLayerAccumulateRooted(instance, control, boneCount, sampled, pose);
        else
            Granny::SetControlActive(control.control, true);
    }
    Granny::EndLocalPoseAccumulation(pose, 0, boneCount, skeleton, additive);
    // Overrides come after the accumulation has ended, since they write finished transforms that
    // must not be weighted again.
    ModelAnimForEachKitTarget(instance, [&](Granny::ControlTarget* target) {
        Granny::Control* control = Granny::GetTargetControl(target);
        const CAnimationControlBase* owner = CAnimationControlBase::FromKitControl(control);
        if (Granny::ControlIsActive(control) && owner && owner->GetOverrideBones().Count())
            AnimLayerApplyOverrideBones(instance, control, *owner, boneCount, &scratch, pose);
    });
}

// The transform moved from the identity towards itself by weight.
void AnimLayerScaleFromIdentity(float weight, Granny::Transform* transform) {
    Quat q = transform->Orientation;
    // q and -q are the same rotation. Flipping to a positive w makes the blend from the identity
    // take the short way; without it, a q of (0, 0, 0, -1) at weight 0.5 would cancel the identity
    // to zero length.
    if (q.w < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    transform->Orientation = MathQuatNlerp(Quat{0.0f, 0.0f, 0.0f, 1.0f}, q, weight);
    transform->Position = {transform->Position.x * weight, transform->Position.y * weight,
                           transform->Position.z * weight};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Scale and shear fade towards the identity matrix, not towards zero: at weight 0.5 a
            // diagonal entry of 3 becomes 2 and an off-diagonal entry of 0.4 becomes 0.2.
            const float identity = r == c ? 1.0f : 0.0f;
            transform->ScaleShear[r][c] = identity + (transform->ScaleShear[r][c] - identity) * weight;
        }
    }
}

}  // namespace

bool ModelAnimLayer::Sample(CAnimSampleStateControl* state, const Granny::Transform& offset,
                            Granny::WorldPose* worldPose) {
    ASSERTMSG(state, "Valid state is necessary for sampling");
    Granny::LocalPose* pose = state ? state->GetResultPose() : nullptr;
    if (!pose)
        return false;
    int32_t boneCount = Granny::GetLocalPoseBoneCount(pose);
    // The pose and the skeleton may differ in size. The smaller count keeps every later loop
    // inside both.
    if (m_grannyModel)
        boneCount = std::min(boneCount, int32_t(Granny::GetSourceSkeleton(m_grannyModel)->Bones.Count()));
    TBitArray<> effective;
    if (m_grannyModel)
        AnimLayerSampleInstance(m_grannyModel, boneCount, pose, &effective, false);
    float sampledWeight = 0.0f;
    // Controls can also sample themselves into the state, on top of the kit instance. Their
    // weights are summed for the final blend.
    for (IAnimationControl* control : m_controls) {
        const float weight = control->GetEffectiveWeight();
        if (control->IsPlayable() && !control->IsPending() && weight > 0.0f) {
            control->Sample(state);
            sampledWeight += weight;
        }
    }
    // Overlapping controls of 0.7 and 0.6 count as 1, while a single one at 0.3 lets the layer in
    // at only 0.3 of its weight.
    sampledWeight = std::min(sampledWeight, 1.0f);
    // Must run before the additive sampling: it refreshes the bones that SampleAdditive tests, and
    // it may free the additive instance and clear the pointer checked next.
    if (m_layerFlags & LAYER_FLAG_ADDITIVE_DIRTY)
        UpdateAdditiveBones();
    if (m_additiveModel)
        SampleAdditive(boneCount, state->GetAdditivePose());
    Granny::TrackMask* bonesMask = nullptr;
    // One bone that is not animated is enough to need a combined mask, so the search stops there.
    // If all bones are animated, the layer's own mask goes to Flatten directly.
    for (int32_t bone = 0; bone < boneCount && !bonesMask; ++bone) {
        if (!effective.Test(unsigned(bone)))
            bonesMask = EffectiveMask(boneCount);
    }
    // Writes every bone, because the cached mask still holds the weights of an earlier call. Bones
    // that are not animated get 0, and the others keep the layer's mask weight.
    for (int32_t bone = 0; bonesMask && bone < boneCount; ++bone) {
        const float layerWeight = m_mask ? Granny::GetTrackMaskBoneWeight(m_mask, bone) : 1.0f;
        Granny::SetTrackMaskBoneWeight(bonesMask, bone, effective.Test(unsigned(bone)) ? layerWeight : 0.0f);
    }
    // Built before Flatten, so it shows this layer's own pose placed by offset.
    if (worldPose && m_grannyModel) {
        Matrix offset4x4;
        Granny::BuildTransform4x4(offset, &offset4x4);
        Granny::BuildWorldPose(Granny::GetSourceSkeleton(m_grannyModel), 0, boneCount, pose, &offset4x4,
                               worldPose);
    }
    state->Flatten(m_weight * sampledWeight, bonesMask ? bonesMask : m_mask, m_additiveModel != nullptr);
    return true;
}

Granny::TrackMask* ModelAnimLayer::EffectiveMask(int32_t boneCount) {
    // The mask is kept between calls and replaced only when the bone count changes. It stays owned
    // by the layer, and its weights are not reset here, so the caller has to set them.
    if (m_effectiveMask && m_effectiveMask->BoneWeights.Count() == uint32_t(boneCount))
        return m_effectiveMask;
    if (m_effectiveMask)
        Granny::FreeTrackMask(m_effectiveMask);
    m_effectiveMask = Granny::NewTrackMask(1.0f, boneCount);
    return m_effectiveMask;
}

void ModelAnimLayer::UpdateAdditiveBones() {
    ASSERTMSG(m_additiveModel, "Additive flag is dirty when there's no additive model");
    // Cleared on both ways out; a later additive clip or release sets it again.
    m_layerFlags &= ~LAYER_FLAG_ADDITIVE_DIRTY;
    m_additiveBones = TBitArray<>();
    // Any target on the instance counts as bound, even one without an owner that could name its
    // bones.
    bool bound = false;
    ModelAnimForEachKitTarget(m_additiveModel, [&](Granny::ControlTarget* target) {
        bound = true;
        if (const CAnimationControlBase* owner = CAnimationControlBase::FromKitControl(Granny::GetTargetControl(target)))
            owner->AddEffectiveBones(&m_additiveBones);
    });
    if (bound)
        return;
    // No control plays on the instance any more, so it is freed. The null pointer makes Sample
    // skip the additive part and lets PlayInstance create a new instance when needed.
    m_additiveBones = TBitArray<>();
    if (m_additiveModel)
        Granny::FreeModelInstance(m_additiveModel);
    m_additiveModel = nullptr;
}

void ModelAnimLayer::SampleAdditive(int32_t boneCount, Granny::LocalPose* additivePose) {
    if (!additivePose)
        return;
    // No bones are marked here, because m_additiveBones already tells which ones the additive
    // controls animate.
    AnimLayerSampleInstance(m_additiveModel, boneCount, additivePose, nullptr, true);
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        Granny::Transform* transform = Granny::GetLocalPoseTransform(additivePose, bone);
        // The reach of a bone is the highest weight any additive control has for it, not their
        // sum. With a layer weight of 0.5 and reaches of 0.4 and 0.8, the bone is scaled by 0.4.
        float reach = 0.0f;
        if (m_additiveBones.Test(unsigned(bone))) {
            ModelAnimForEachKitTarget(m_additiveModel, [&](Granny::ControlTarget* target) {
                if (const CAnimationControlBase* owner =
                        CAnimationControlBase::FromKitControl(Granny::GetTargetControl(target)))
                    reach = std::max(reach, owner->GetBoneWeight(bone));
            });
        }
        const float weight = std::clamp(m_weight * reach, 0.0f, 1.0f);
        // A weight of zero gives the identity, which adds nothing, so bones outside the additive
        // set drop what was sampled for them.
        if (weight != 0.0f)
            AnimLayerScaleFromIdentity(weight, transform);
        else
            Granny::MakeIdentity(transform);
    }
}

// The output is x, y, z and radius, each averaged by control weight: radius 2 at weight 1 and
// radius 6 at weight 3 give 20 / 4 = 5. If no clip has weight, all four are zero.
void ModelAnimLayer::GetBoundingSphere(float out[4]) const {
    float sums[4] = {};
    float total = 0.0f;
    ModelAnimForEachKitTarget(m_grannyModel, [&](Granny::ControlTarget* target) {
        Granny::Control* control = Granny::GetTargetControl(target);
        const ModelAnimationData* data = CAnimationControlBase::KitControlAnimation(control);
        // A control without animation data adds neither to the sums nor to the total, so it does
        // not pull the average down.
        if (!data)
            return;
        const float weight = Granny::GetControlEffectiveWeight(control);
        const float sphere[4] = {data->center[0], data->center[1], data->center[2], data->radius};
        for (int i = 0; i < 4; ++i)
            sums[i] += weight * sphere[i];
        total += weight;
    });
    for (int i = 0; i < 4; ++i)
        out[i] = total != 0.0f ? sums[i] / total : 0.0f;
}

void ModelAnimLayer::SampleRootMotion(const IAnimationDataSource* source, Vec3* outPosition,
                                      Quat* outOrientation) const {
    Vec3 position{0.0f, 0.0f, 0.0f};
    // Starts at all zeros, not at the identity, because it is a running sum; an identity start
    // would bias the mean.
    Quat orientation{0.0f, 0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    ModelAnimForEachKitTarget(m_grannyModel, [&](Granny::ControlTarget* target) {
        Granny::Control* control = Granny::GetTargetControl(target);
        const ModelAnimationData* data = CAnimationControlBase::KitControlAnimation(control);
        const ModelRootMotion* motion = data ? source->FindRootMotion(data->token) : nullptr;
        // Clips without root motion stay out of the total as well, so they do not slow down the
        // others.
        if (!motion)
            return;
        // The raw clock can lie outside the clip, so it is held between 0 and the local duration
        // before the curves are read.
        const float time = std::clamp(Granny::GetControlRawLocalClock(control), 0.0f,
                                      Granny::GetControlLocalDuration(control));
        const float weight = Granny::GetControlEffectiveWeight(control);
        // Keys and values may differ in number. The smaller count keeps the curve sampling inside
        // both arrays, and an empty curve gives a zero position or the identity rotation.
        const unsigned positions = std::min(motion->keys.Count(), motion->posValues.Count());
        const unsigned orientations = std::min(motion->keys.Count(), motion->quatValues.Count());
        const Vec3 p = positions ? ModelCurveSampleVector(motion->keys.Data(),
                                                          reinterpret_cast<const Vec3*>(motion->posValues.Data()),
                                                          positions, time)
                                 : Vec3{0.0f, 0.0f, 0.0f};
        const Quat q = orientations ? ModelCurveSampleQuat(motion->keys.Data(),
                                                           reinterpret_cast<const Quat*>(motion->quatValues.Data()),
                                                           orientations, time)
                                    : Quat{0.0f, 0.0f, 0.0f, 1.0f};
        position = {position.x + weight * p.x, position.y + weight * p.y, position.z + weight * p.z};
        orientation = {orientation.x + weight * q.x, orientation.y + weight * q.y, orientation.z + weight * q.z,
                       orientation.w + weight * q.w};
        total += weight;
    });
    *outPosition = Vec3{0.0f, 0.0f, 0.0f};
    *outOrientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    // The outputs already hold the zero position and the identity, so leaving here returns no
    // motion and avoids a division by zero.
    if (total == 0.0f)
        return;
    *outPosition = {position.x / total, position.y / total, position.z / total};
    // A weighted mean of unit quaternions is shorter than 1 when they differ, so it is normalised
    // again. Opposite ones can cancel almost entirely, and then the identity set above stays.
    const Quat mean{orientation.x / total, orientation.y / total, orientation.z / total, orientation.w / total};
    const float length = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z + mean.w * mean.w);
    if (length >= ANIM_LAYER_MIN_QUAT_LENGTH)
        *outOrientation = {mean.x / length, mean.y / length, mean.z / length, mean.w / length};
}

}  // namespace NModel
