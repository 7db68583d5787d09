/*
 * Maps model time to a control clock and pushes that clock into the kit controls a derived class
 * owns. SetRate rebases the linear mapping, Advance drives it through the virtual SetTime, and the
 * base of the kit-owning controls overrides SetTime to reach each part through GetPartControl. The
 * constructor prepares the track mask before a derived constructor creates its kit controls,
 * because they are created with it. BindPart then stores the way back from a kit control to its
 * owner, which FromKitControl reads. Event markers stay sorted by token so that lookups can use a
 * binary search.
 */
#include "Engine/Model/AnimControl.h"

#include "Engine/Model/AnimRetarget.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/AnimTrackData.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace NModel {

namespace {

enum : unsigned { ANIM_CONTROL_ARRAY_GROWTH = 16 };

// The comparison is exact, so a matrix that is off by a rounding error counts as a real transform.
bool AnimControlIsIdentity(const Transform& transform) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (transform.m[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
        }
    }
    return true;
}

}  // namespace

uint32_t AnimKitQuaternionMode(const ModelAnimRequest& animation) {
    switch (animation.quaternionMode) {
    case 0:
        return Granny::QUATERNION_MODE_NEAR_REST;
    case 1:
        return Granny::QUATERNION_MODE_NEAR_ACCUMULATED;
    case 2:
        return Granny::QUATERNION_MODE_AS_IS;
    case 3:
        return Granny::QUATERNION_MODE_INVERTED;
    default:
        ASSERT_SWITCH_DEFAULT(animation.quaternionMode);
        return Granny::QUATERNION_MODE_NEAR_REST;
    }
}

// ---------------------------------------------------------------------------

CAnimationControlInternal::CAnimationControlInternal(uint32_t id, Token64 token, uint32_t sequence,
                                                     float startTime)
    : IAnimationControl(id),
      m_id(id),
      m_time(startTime),
      m_rateChangeTime(startTime),
      m_clockAtRateChange(startTime),
      m_sequence(sequence) {
    SetToken(token);
}

CAnimationControlInternal::~CAnimationControlInternal() {
    ClearRefs();
}

// The constructor sets both reference points to the start time and the rate starts at 1, so the
// clock equals the model time until the rate first changes.
float CAnimationControlInternal::ClockAt(float time) const {
    return (time - m_rateChangeTime) * m_rate + m_clockAtRateChange;
}

void CAnimationControlInternal::SetRate(float rate) {
    // GetClock still needs the old rate and rate-change time, so it must run before either is
    // overwritten; this keeps the clock continuous. Started at 10 and set to rate 2 at time 12,
    // the control keeps clock 12 there and reads 14 at time 13.
    m_clockAtRateChange = GetClock();
    m_rateChangeTime = m_time;
    m_rate = rate;
    OnRateChanged();
}

// Only the four mapping values are taken: the pause state, token and sequence stay, and
// OnRateChanged is not called. This function does not touch kit clocks; SetTime does that.
void CAnimationControlInternal::CopyTimeMapping(const CAnimationControlInternal& from) {
    m_rate = from.m_rate;
    m_time = from.m_time;
    m_rateChangeTime = from.m_rateChangeTime;
    m_clockAtRateChange = from.m_clockAtRateChange;
}

void CAnimationControlInternal::SetToken(Token64 token) {
    m_token = token;
    Token64ToStr(token, m_tokenName, sizeof(m_tokenName));
}

// The virtual SetTime lets derived classes move their kit clocks too. Pausing stops only this
// path; a direct SetTime still moves a paused control.
void CAnimationControlInternal::Advance(float dt) {
    if (!m_paused)
        SetTime(m_time + dt);
}

// ---------------------------------------------------------------------------

CAnimationControlBase::CAnimationControlBase(uint32_t id, uint32_t partCount,
                                             const ModelAnimRequest& animation,
                                             Granny::ModelInstance* instance,
                                             const ModelSkeletonData* skeletonData,
                                             uint32_t sequence, float startTime)
    : CAnimationControlInternal(id, animation.token, sequence, startTime),
      m_requestFlags(animation.flags | (animation.maskTokenCount ? ANIM_REQUEST_MASKED : 0)),
      m_instance(instance),
      m_skeletonData(skeletonData),
      m_events(MODEL_MEM_ARENA),
      m_partCount(partCount),
      m_overrideBones(MODEL_MEM_ARENA),
      m_quaternionMode(AnimKitQuaternionMode(animation)) {
    m_events.SetGrowSize(ANIM_CONTROL_ARRAY_GROWTH);
    m_overrideBones.SetGrowSize(ANIM_CONTROL_ARRAY_GROWTH);
    // The mask has to exist before SetBoneMask, which returns at once without one. The flag can
    // also come with no mask tokens; the mask then starts at weight 1 for every bone and can be
    // filled in later.
    if (m_requestFlags & ANIM_REQUEST_MASKED)
        m_trackMask = Granny::NewTrackMask(1.0f, InstanceBoneCount());
    if (animation.maskTokenCount)
        CAnimationControlBase::SetBoneMask(animation.maskTokenCount, animation.maskTokens);
    if (animation.rootTransform)
        CAnimationControlBase::SetRootTransform(*animation.rootTransform);
}

// Derived destructors have already run, so kit controls created with this mask have to be freed
// there, before the mask goes.
CAnimationControlBase::~CAnimationControlBase() {
    if (m_trackMask)
        Granny::FreeTrackMask(m_trackMask);
    MemFree(m_rootTransform);
    if (m_retargeter)
        ModelRetargeterRelease(m_retargeter);
}

int32_t CAnimationControlBase::InstanceBoneCount() const {
    const Granny::Skeleton* skeleton = m_instance ? Granny::GetSourceSkeleton(m_instance) : nullptr;
    return skeleton ? int32_t(skeleton->Bones.Count()) : 0;
}

// The time is stored first so that GetClock agrees with the clock handed to the parts. A derived
// class with kit controls outside the part count has to update those itself.
void CAnimationControlBase::SetTime(float time) {
    CAnimationControlInternal::SetTime(time);
    const float clock = ClockAt(time);
    for (uint32_t part = 0; part < m_partCount; ++part) {
        if (Granny::Control* control = GetPartControl(part))
            Granny::SetControlClock(control, clock);
    }
}

// Works only for controls whose request was masked; a mask that AdditiveSetup made for itself does
// not open the control to token masks.
void CAnimationControlBase::SetBoneMask(uint32_t count, const Token64* maskTokens) {
    if (!(m_requestFlags & ANIM_REQUEST_MASKED) || !m_trackMask)
        return;
    ModelBuildTrackMask(m_skeletonData, count, maskTokens, m_trackMask);
    // Runs after the build so that the token mask cannot leave weight on a bone the retargeter has
    // no source for.
    MaskUnmappedBones();
}

void CAnimationControlBase::ClearBoneMask() {
    if (!(m_requestFlags & ANIM_REQUEST_MASKED) || !m_trackMask)
        return;
    const int32_t boneCount = InstanceBoneCount();
    for (int32_t bone = 0; bone < boneCount; ++bone)
        Granny::SetTrackMaskBoneWeight(m_trackMask, bone, 1.0f);
}

void CAnimationControlBase::MaskUnmappedBones() {
    if (!m_retargeter || !m_trackMask)
        return;
    // The smaller of the two counts keeps the index valid for both the mask and the retargeter.
    const int32_t boneCount = std::min(InstanceBoneCount(), int32_t(m_retargeter->m_boneCount));
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        if (ModelRetargeterSourceBone(m_retargeter, bone) < 0)
            Granny::SetTrackMaskBoneWeight(m_trackMask, bone, 0.0f);
    }
}

// A second call asserts and otherwise leaves the first retargeter in place. Call it before
// creating kit controls, because it may allocate the mask they are given when the request was not
// masked.
void CAnimationControlBase::AdditiveSetup(const Granny::Model* from, const Granny::Model* to) {
    ASSERTMSG(!m_retargeter, "AdditiveSetup called more than once");
    if (m_retargeter)
        return;
    m_retargeter = ModelRetargeterAcquire(from, to);
    if (!m_trackMask)
        m_trackMask = Granny::NewTrackMask(1.0f, InstanceBoneCount());
    MaskUnmappedBones();
}

void CAnimationControlBase::AddEffectiveBones(TBitArray<>* bones) const {
    ASSERTMSG(m_retargeter, "AddEffectiveBones called on non-additive ready control");
    if (!m_retargeter)
        return;
    for (uint32_t bone = 0; bone < m_retargeter->m_boneCount; ++bone) {
        if (ModelRetargeterSourceBone(m_retargeter, int32_t(bone)) >= 0)
            bones->Set(bone);
    }
}

void CAnimationControlBase::BindKitControl(Granny::Control* control,
                                           const ModelAnimationData* animationData,
                                           void* subControlData) {
    void** userData = Granny::GetControlUserDataArray(control);
    // Stored as a CAnimationControlBase pointer; FromKitControl casts the void pointer back to
    // exactly that type, so the two must change together.
    userData[ANIM_USER_DATA_CONTROL] = this;
    userData[ANIM_USER_DATA_ANIMATION] = const_cast<ModelAnimationData*>(animationData);
    userData[ANIM_USER_DATA_SUB_CONTROL] = subControlData;
}

void CAnimationControlBase::BindPart(Granny::Control* control, const ModelAnimationData* animationData,
                                     IAnimationDataSource* source, float timeOffset, float totalDuration,
                                     ModelAnimSubControlData* data) {
    if (source && animationData)
        data->Build(source, animationData, timeOffset, totalDuration);
    BindKitControl(control, animationData, data->IsBuilt() ? data : nullptr);
}

void CAnimationControlBase::SamplePart(const Granny::Control* control, ModelAnimSubControlData& data,
                                       CAnimSampleStateControl* state) const {
    if (!control || !data.IsBuilt())
        return;
    const AnimSampleStateDesc records = state->GetRecords();
    data.Sample(control, m_trackMask, state, &records);
}

CAnimationControlBase* CAnimationControlBase::FromKitControl(Granny::Control* control) {
    return static_cast<CAnimationControlBase*>(Granny::GetControlUserDataArray(control)[ANIM_USER_DATA_CONTROL]);
}

const ModelAnimationData* CAnimationControlBase::KitControlAnimation(Granny::Control* control) {
    return static_cast<const ModelAnimationData*>(
        Granny::GetControlUserDataArray(control)[ANIM_USER_DATA_ANIMATION]);
}

float CAnimationControlBase::GetBoneWeight(int32_t boneIndex) const {
    const float weight = GetEffectiveWeight();
    return m_trackMask ? weight * Granny::GetTrackMaskBoneWeight(m_trackMask, boneIndex) : weight;
}

unsigned CAnimationControlBase::FindEventIndex(Token64 event) const {
    const EventMarker* begin = m_events.Count() ? &m_events[0] : nullptr;
    const EventMarker* end = begin + m_events.Count();
    const EventMarker* found = std::lower_bound(
        begin, end, event, [](const EventMarker& marker, Token64 token) { return marker.token < token; });
    // The result can equal the marker count or name a marker with another token, so callers test
    // both before using it.
    return unsigned(found - begin);
}

IAnimationControl::EventMarker* CAnimationControlBase::SetEvent(Token64 event, float time,
                                                                bool fromEnd) {
    // Inserting at the lower bound keeps the sort order and one marker per token; an existing
    // marker is overwritten. The returned pointer leads into the array, so a later insertion or
    // removal can invalidate it.
    const unsigned index = FindEventIndex(event);
    if (index == m_events.Count() || m_events[index].token != event)
        m_events.Insert(index, EventMarker{event, 0.0f, 0});
    EventMarker& marker = m_events[index];
    marker.time = time;
    marker.flags = fromEnd ? uint32_t(EVENT_FROM_END) : 0u;
    return &marker;
}

void CAnimationControlBase::RemoveEvent(Token64 event) {
    const unsigned index = FindEventIndex(event);
    if (index < m_events.Count() && m_events[index].token == event)
        m_events.Delete(index);
}

bool CAnimationControlBase::GetEvent(Token64 event, float* time, uint32_t* fromEnd) const {
    const unsigned index = FindEventIndex(event);
    if (index == m_events.Count() || m_events[index].token != event)
        return false;
    if (time)
        *time = m_events[index].time;
    if (fromEnd)
        *fromEnd = m_events[index].flags & EVENT_FROM_END;
    return true;
}

void CAnimationControlBase::DispatchEvents(float from, float to, float duration,
                                           AnimEventCallback callback, void* context) const {
    for (unsigned i = 0; i < m_events.Count(); ++i) {
        const EventMarker& marker = m_events[i];
        const float t = (marker.flags & EVENT_FROM_END) ? duration - marker.time : marker.time;
        // With duration 2, a step from 1.8 to 0.3 has wrapped: markers at 1.9 and 0.1 fire, one at
        // 1.0 does not, and one set 0.05 from the end sits at 1.95 and fires. Equal ends fire
        // nothing. Callbacks come in token order, not time order.
        const bool fires = from <= to ? (from <= t && t < to) : (t < to || t > from);
        if (fires)
            callback(context, marker.token);
    }
}

// The lookup result is stored whatever it is, so asking again for the same token gives the same
// index without a second entry.
int32_t CAnimationControlBase::AddOverrideBone(Token64 bone) {
    for (unsigned i = 0; i < m_overrideBones.Count(); ++i) {
        if (m_overrideBones[i].token == bone)
            return m_overrideBones[i].boneIndex;
    }
    const Granny::Skeleton* skeleton = m_instance ? Granny::GetSourceSkeleton(m_instance) : nullptr;
    const int32_t boneIndex = ModelFindBone(skeleton, bone);
    m_overrideBones.Add(OverrideBone{bone, boneIndex});
    return boneIndex;
}

void CAnimationControlBase::RemoveOverrideBone(Token64 bone) {
    for (unsigned i = 0; i < m_overrideBones.Count(); ++i) {
        if (m_overrideBones[i].token == bone) {
            // AddOverrideBone keeps tokens unique, so the search can stop here, and no lookup
            // depends on the order of this list.
            m_overrideBones.DeleteUnordered(i);
            return;
        }
    }
}

void CAnimationControlBase::SetRootTransform(const Transform& transform) {
    // A stored transform cannot be replaced. An identity stores nothing, so a null
    // GetRootTransform means there is no extra root transform to apply.
    ASSERT(!m_rootTransform);
    if (m_rootTransform || AnimControlIsIdentity(transform))
        return;
    const Vec3 scale = MathTransformGetScale(transform);
    auto* root = static_cast<Granny::Transform*>(MemAlloc(MODEL_MEM_ARENA, sizeof(Granny::Transform),
                                                          alignof(Granny::Transform), true, __FILE__,
                                                          __LINE__, MODEL_MEM_CATEGORY, 0));
    // Resets the fields first, because only the diagonal of ScaleShear is written below and the
    // shear entries must be zero.
    Granny::MakeIdentity(root);
    root->Flags = Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_ORIENTATION |
                  Granny::TRANSFORM_HAS_SCALE_SHEAR;
    root->Position = Vec3{transform.m[0][3], transform.m[1][3], transform.m[2][3]};
    root->Orientation = MathTransformToQuat(transform);
    root->ScaleShear[0][0] = scale.x;
    root->ScaleShear[1][1] = scale.y;
    root->ScaleShear[2][2] = scale.z;
    m_rootTransform = root;
}

}  // namespace NModel
