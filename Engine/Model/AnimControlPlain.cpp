/*
 * Wraps a single Granny control that plays one animation on a model instance, with loops, fades
 * and a completion clock. The constructor works out the play range, creates the control and binds
 * it for sampling, and the later methods steer it through its clock. If the request yields no
 * animation, no control is created, and the queries then report zero, false or -1. Fade lengths
 * arrive unscaled and are multiplied by the playback rate before being used as clock spans.
 * Stopping and finishing both funnel into CompleteAt, which also decides how the remaining time is
 * measured.
 */
#include "Engine/Model/AnimControls.h"

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NModel {

namespace {

// Fades shorter than this, measured on the control clock, count as no fade when a loop is
// finished.
constexpr float ANIM_PLAIN_EPSILON = 1e-6f;
// How far before the end a start offset past the end still plays.
constexpr float ANIM_PLAIN_TAIL = 0.0001f;

}  // namespace

// Total local time over all loops. A loop count of 0 means endless, so it must be caught before
// the multiplication, which would give 0. Three loops of 2.0 give 6.0.
float AnimKitDuration(const Granny::Control* control) {
    const int32_t loops = Granny::GetControlLoopCount(control);
    if (loops == 0)
        return std::numeric_limits<float>::infinity();
    return Granny::GetControlLocalDuration(control) * float(loops);
}

// With a completion clock set, the time left is the distance to it on the control clock. Otherwise
// it is the total duration minus the raw local clock, and an endless control reports infinity.
// Neither case goes below 0.
float AnimKitDurationLeft(const Granny::Control* control, bool completionSet) {
    if (completionSet)
        return std::max(Granny::GetControlCompletionClock(control) - Granny::GetControlClock(control), 0.0f);
    const float duration = AnimKitDuration(control);
    if (std::isinf(duration))
        return duration;
    return std::max(duration - Granny::GetControlRawLocalClock(control), 0.0f);
}

// Compares pointers: true only when the playing animation is the very one held in the LOD blob.
// Null data, LOD or animation gives false.
bool AnimKitPlaysLod(const ModelAnimationData* animationData, const Granny::Animation* animation) {
    const ModelAnimationLod* lod = animationData ? animationData->animLod.Get() : nullptr;
    return lod && animation && ModelFileBlobAnimation(lod->data) == animation;
}

CAnimationControl::CAnimationControl(IAnimationDataSource* dataSource, uint32_t id,
                                     const ModelAnimRequest& request, float startTime,
                                     const ModelAnimationData* animationData, CModelFile* modelFile,
                                     int32_t trackGroup, const Granny::Model* sourceModel,
                                     Granny::ModelInstance* instance, const Granny::MirrorSpec* mirror,
                                     const ModelSkeletonData* skeletonData, uint32_t sequence)
    : CAnimationControlBase(id, 1, request, instance, skeletonData, sequence, startTime),
      m_modelFile(modelFile), m_animationData(animationData),
      m_animation(ModelUtilGetGrannyAnim(animationData)) {
    // The reference is held for the life of this object and given back in the destructor.
    if (m_modelFile)
        m_modelFile->AddRef();
    const uint32_t additive = animationData ? animationData->isAdditive : 0;
    if (additive)
        AdditiveSetup(sourceModel, Granny::GetSourceModel(instance));
    const float duration = ModelGetAnimDuration(animationData);
    float playLength = request.playTime;
    float startOffset = request.startOffset;
    // A play time of 0 means play from the offset to the end. With a duration of 2.0, offset 0.5
    // gives a length of 1.5, while offset 5.0 is pulled back to 1.9999 and leaves 0.0001 to play.
    // The offset is then recomputed from the length so that the two always add up to the duration.
    if (playLength == 0.0f) {
        playLength = std::max(0.0f, duration - std::min(startOffset, duration - ANIM_PLAIN_TAIL));
        startOffset = duration - playLength;
    }
    if (request.flags & MODEL_ANIM_FLAG_HOLD)
        m_stateFlags |= ANIM_STATE_HOLD;
    if (m_animation)
        m_kitControl = ModelGrannyCreateControl(
            sourceModel, m_animation, instance, m_trackMask,
            (request.flags & MODEL_ANIM_FLAG_MIRROR) ? mirror : nullptr, trackGroup, startTime,
            request.startDelay, additive != 0, request.weight, request.easeIn, request.easeOut,
            playLength, startOffset);
    // A negative play time leaves the flag clear, so the time left comes from the loop count
    // instead of a completion clock.
    m_completionSet = m_kitControl && playLength >= 0.0f;
    m_easeInDuration = request.easeIn;
    m_easeOutDuration = request.easeOut;
    if (m_kitControl)
        BindPart(m_kitControl, animationData, dataSource, 0.0f, duration, &m_subControl);
}

CAnimationControl::~CAnimationControl() {
    // The control is freed before the file reference is dropped, so the file is still held while
    // the control exists.
    if (m_kitControl)
        Granny::FreeControl(m_kitControl);
    if (m_modelFile)
        m_modelFile->Release();
}

Granny::Control* CAnimationControl::GetPartControl(uint32_t part) const {
    return part == 0 ? m_kitControl : nullptr;
}

// Has no null check; callers test m_kitControl first.
float CAnimationControl::KitClock() const {
    return Granny::GetControlClock(m_kitControl);
}

bool CAnimationControl::IsStopped() const {
    return m_rate == 0.0f || m_paused != 0;
}

void CAnimationControl::SetWeight(float weight) {
    if (m_kitControl)
        Granny::SetControlWeight(m_kitControl, weight);
}

float CAnimationControl::GetWeight() const {
    return m_kitControl ? Granny::GetControlWeight(m_kitControl) : 0.0f;
}

float CAnimationControl::GetEffectiveWeight() const {
    return m_kitControl ? Granny::GetControlEffectiveWeight(m_kitControl) : 0.0f;
}

void CAnimationControl::SetActive(bool active) {
    if (m_kitControl)
        Granny::SetControlActive(m_kitControl, active);
}

bool CAnimationControl::GetActive() const {
    return m_kitControl && Granny::ControlIsActive(m_kitControl);
}

// The current clock is passed as both start and target, so the new local time applies now rather
// than at a later clock.
void CAnimationControl::SetLocalTime(float localTime) {
    if (m_kitControl)
        Granny::SetControlTargetState(m_kitControl, KitClock(), KitClock(), localTime, 0);
}

float CAnimationControl::GetLocalTime(bool clamped) const {
    if (!m_kitControl)
        return 0.0f;
    return clamped ? Granny::GetControlClampedLocalClock(m_kitControl)
                   : Granny::GetControlRawLocalClock(m_kitControl);
}

float CAnimationControl::GetLocalDuration() const {
    return m_kitControl ? Granny::GetControlLocalDuration(m_kitControl) : 0.0f;
}

// Returns the clock at which the fade ends. At rate 2, a duration of 0.5 spans 1.0 on the control
// clock. With fromCurrent the curve starts at the present multiplier, which avoids a jump;
// otherwise it starts at 0. Ease-out is switched off so that it cannot pull against the new curve.
float CAnimationControl::EaseIn(float duration, bool fromCurrent) {
    m_easeInDuration = duration;
    if (!m_kitControl)
        return 0.0f;
    const float clock = KitClock();
    const float from = fromCurrent ? Granny::GetControlEaseCurveMultiplier(m_kitControl) : 0.0f;
    const float end = clock + duration * m_rate;
    Granny::SetControlEaseInCurve(m_kitControl, clock, end, from, from, 1.0f, 1.0f);
    Granny::SetControlEaseIn(m_kitControl, true);
    Granny::SetControlEaseOut(m_kitControl, false);
    return end;
}

// Fades without setting a completion clock; Stop and StopAt do both.
float CAnimationControl::EaseOut(float duration, bool fromCurrent) {
    m_easeOutDuration = duration;
    if (!m_kitControl)
        return 0.0f;
    return ModelGrannyEaseOutControl(m_kitControl, fromCurrent, KitClock(), duration * m_rate, false);
}

float CAnimationControl::GetEaseMultiplier() const {
    return m_kitControl ? Granny::GetControlEaseCurveMultiplier(m_kitControl) : 0.0f;
}

bool CAnimationControl::IsComplete() const {
    return m_kitControl && Granny::ControlIsComplete(m_kitControl);
}

// Needs no null check because the flag is set only where a control exists.
float CAnimationControl::GetCompletionTime() const {
    return m_completionSet ? Granny::GetControlCompletionClock(m_kitControl) : -1.0f;
}

void CAnimationControl::CompleteAt(float clock) {
    if (!m_kitControl)
        return;
    ModelGrannyEndControlAt(m_kitControl, clock);
    m_completionSet = true;
}

float CAnimationControl::GetDuration() const {
    return m_kitControl ? AnimKitDuration(m_kitControl) : 0.0f;
}

float CAnimationControl::GetDurationLeft() const {
    return m_kitControl ? AnimKitDurationLeft(m_kitControl, m_completionSet) : 0.0f;
}

void CAnimationControl::FinishLoop(float easeOut, bool) {
    if (!m_kitControl)
        return;
    const float left = GetDurationLeft();
    const float fade = m_rate * easeOut;
    // Too little time remains for the whole fade, so it starts now and is shortened to what is
    // left.
    if (left <= fade) {
        CompleteAt(ModelGrannyEaseOutControl(m_kitControl, true, KitClock(), left, false));
        return;
    }
    const float end = KitClock() + Granny::GetControlLocalDuration(m_kitControl) -
                      Granny::GetControlClampedLocalClock(m_kitControl);
    const bool fades = fade >= ANIM_PLAIN_EPSILON;
    if (fades) {
        // The fade starts from the present multiplier, so a control still easing in does not jump
        // to full strength.
        const float level = Granny::GetControlEaseCurveMultiplier(m_kitControl);
        Granny::SetControlEaseOutCurve(m_kitControl, end - fade, end, level, level, 0.0f, 0.0f);
        m_easeOutDuration = easeOut;
    }
    Granny::SetControlEaseOut(m_kitControl, fades);
    Granny::SetControlEaseIn(m_kitControl, false);
    CompleteAt(end);
    m_stateFlags = (m_stateFlags & ~ANIM_STATE_HOLD) | ANIM_STATE_FINISHING;
}

void CAnimationControl::Stop(float easeOut) {
    if (m_kitControl) {
        // A stopped or paused control completes at its present clock, with no fade.
        if (IsStopped())
            CompleteAt(KitClock());
        else
            CompleteAt(ModelGrannyEaseOutControl(m_kitControl, true, KitClock(), easeOut * m_rate, false));
    }
    m_stateFlags &= ~ANIM_STATE_HOLD;
    m_easeOutDuration = easeOut;
}

void CAnimationControl::StopAt(float clock, float easeOut) {
    // When stopped or paused, the requested clock and fade are ignored and the control ends at
    // once.
    if (IsStopped()) {
        Stop(0.0f);
        return;
    }
    if (m_kitControl)
        CompleteAt(ModelGrannyEaseOutControl(m_kitControl, true, clock, easeOut * m_rate, false));
    m_stateFlags &= ~ANIM_STATE_HOLD;
    m_easeOutDuration = easeOut;
}

// The speed stored with the animation, not scaled by playback rate or weight.
float CAnimationControl::GetMoveSpeed() const {
    if (!m_kitControl || !m_animationData)
        return 0.0f;
    const float speed = m_animationData->moveSpeed;
    return speed;
}

bool CAnimationControl::IsPlayingLod() const {
    return AnimKitPlaysLod(m_animationData, m_animation);
}

void CAnimationControl::Sample(CAnimSampleStateControl* state) {
    SamplePart(m_kitControl, m_subControl, state);
}

}  // namespace NModel
