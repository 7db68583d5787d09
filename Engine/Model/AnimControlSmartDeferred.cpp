/*
 * Stands in for an animation control while its model file loads, and answers timing, weight and
 * easing queries from its own fields. Setters store a value and, where needed, a bit in
 * m_smartFlags that marks it as set. SetTime moves the model time and a local clock, from which
 * the remaining duration is worked out. Resolve waits for the file and asks for the real control,
 * and HandOver replays the stored state onto it.
 */
#include "Engine/Model/AnimControlDeferred.h"

#include "Engine/Model/ModelAnimSource.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NModel {

namespace {

constexpr unsigned ANIM_SMART_NAME_GROWTH = 32;
constexpr unsigned ANIM_SMART_EVENT_GROWTH = 16;
constexpr float ANIM_SMART_ENDLESS = std::numeric_limits<float>::infinity();

// from before a, to after b, linear in between; for a = b, to from a on.
float AnimSmartRamp(float a, float t, float b, float from, float to) {
    // The two early returns also keep the division below from seeing b = a. For a = 1, b = 3 and t
    // = 1.5, a ramp from 0 to 1 gives 0.25.
    if (t < a)
        return from;
    if (t >= b)
        return to;
    return from + (to - from) * (t - a) / (b - a);
}

// The time an animation of duration takes at speed.
float AnimSmartPlayTime(float duration, float speed) {
    // The sign of the speed doesn't matter here: 2 s at -0.5 takes 4 s. Speed 0 gives infinity
    // without a division.
    return speed == 0.0f ? ANIM_SMART_ENDLESS : duration / std::fabs(speed);
}

}  // namespace

// Takes a reference on the model file, if there is one, which the destructor gives back. The
// completion time starts at infinity and means something only once SMART_COMPLETION_SET is in
// m_smartFlags.
CAnimationSmartDeferredControl::CAnimationSmartDeferredControl(uint32_t id, float startTime, float duration,
                                                               CModelFile* modelFile, Token64 key,
                                                               const ModelAnimRequest& request,
                                                               const Granny::MirrorSpec* mirror,
                                                               uint32_t sequence)
    : CAnimationDeferredControlBase(id, startTime, request, mirror, sequence),
      m_modelFile(modelFile),
      m_animationKey(key),
      m_duration(duration),
      m_completionTime(ANIM_SMART_ENDLESS),
      m_maskNames(MODEL_MEM_ARENA),
      m_events(MODEL_MEM_ARENA),
      m_overrideBones(MODEL_MEM_ARENA) {
    m_maskNames.SetGrowSize(ANIM_SMART_NAME_GROWTH);
    m_events.SetGrowSize(ANIM_SMART_EVENT_GROWTH);
    m_overrideBones.SetGrowSize(ANIM_SMART_NAME_GROWTH);
    if (m_modelFile)
        m_modelFile->AddRef();
}

CAnimationSmartDeferredControl::~CAnimationSmartDeferredControl() {
    if (m_modelFile)
        m_modelFile->Release();
}

// Returns false while there is reason to try again: the file isn't ready, or no control came of
// the record. True ends the waiting, also when there is no file to wait for or the record can't be
// filled.
bool CAnimationSmartDeferredControl::Resolve(ModelAnimLayer* layer, IAnimationDataSource* source) {
    ASSERTMSG(!m_control, "!m_control");
    if (m_control)
        return true;
    if (!m_modelFile) {
        Abandon();
        return true;
    }
    if (!m_modelFile->IsReady())
        return false;
    ModelAnimSource record;
    if (!FillRecord(source, m_modelFile, m_animationKey, &record))
        return true;
    // Without a control this one stays pending and tries again.
    return CreateFromRecord(layer, source, &record);
}

// The local clock isn't touched here: time already passed has been added at the old speed, and the
// new one counts from the next SetTime on.
void CAnimationSmartDeferredControl::SetRate(float rate) {
    CAnimationDeferredControlBase::SetRate(rate);
    m_speed = rate;
}

void CAnimationSmartDeferredControl::SetTime(float time) {
    if (m_control) {
        m_control->SetTime(time);
        return;
    }
    // The step needs the old m_time, so the clock is moved before m_time is overwritten. Going
    // from time 1 to 3 at speed 2 adds 4.
    m_localClock += (time - m_time) * m_speed;
    m_time = time;
}

void CAnimationSmartDeferredControl::Advance(float dt) {
    if (m_control)
        m_control->Advance(dt);
    else
        CAnimationDeferredControlBase::Advance(dt);
}

// Replays the stored state onto the new control, which must already be in m_control. The flags
// tell a value that was set from a default, so untouched settings stay as the new control has
// them. The lists are freed once replayed.
void CAnimationSmartDeferredControl::HandOver() {
    IAnimationControl* control = m_control;
    // The time comes first, since the ease lengths below are counted from m_time.
    control->SetTime(m_time);
    if (m_smartFlags & SMART_ACTIVE_SET)
        control->SetActive(m_active != 0);
    if (m_smartFlags & SMART_COMPLETION_SET)
        control->CompleteAt(m_completionTime);
    if (m_smartFlags & SMART_ROOT_TRANSFORM_SET)
        control->SetRootTransform(m_rootTransform);
    if (m_smartFlags & SMART_WEIGHT_SET)
        control->SetWeight(m_weight);
    const bool fromCurrent = m_smartFlags & SMART_EASE_FROM_CURRENT;
    // Passes the seconds left to the end of the ease, not its full length: an ease-out ending at
    // 3.0 and handed over at 2.8 gets 0.2. An end already past gives 0.
    if (m_smartFlags & SMART_EASING_OUT)
        control->EaseOut(std::max(0.0f, m_easeOutEnd - m_time), fromCurrent);
    else if (m_smartFlags & SMART_EASING_IN)
        control->EaseIn(std::max(0.0f, m_easeInEnd - m_time), fromCurrent);
    if (m_maskNames.Count())
        control->SetBoneMask(m_maskNames.Count(), m_maskNames.Ptr());
    m_maskNames.Free();
    for (const EventMarker& marker : m_events)
        control->SetEvent(marker.token, marker.time, marker.flags & EVENT_FROM_END);
    m_events.Free();
    for (Token64 bone : m_overrideBones)
        control->AddOverrideBone(bone);
    m_overrideBones.Free();
}

void CAnimationSmartDeferredControl::PendingSetWeight(float weight) {
    m_weight = weight;
    m_smartFlags |= SMART_WEIGHT_SET;
}

float CAnimationSmartDeferredControl::PendingGetEffectiveWeight() const {
    // Ease and weight multiply: halfway through an ease-in a weight of 0.5 counts as 0.25.
    return EaseLevelAt(m_time) * m_weight;
}

void CAnimationSmartDeferredControl::PendingSetActive(bool active) {
    m_active = active;
    m_smartFlags |= SMART_ACTIVE_SET;
}

float CAnimationSmartDeferredControl::PendingGetLocalTime(bool clamped) const {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // doesn't allow. Clamping doesn't wrap: a clock of 2.5 in a 1 s animation gives 1.
    return clamped ? std::clamp(m_localClock, 0.0f, std::max(0.0f, m_duration)) : m_localClock;
}

// Easing in and easing out exclude each other.
float CAnimationSmartDeferredControl::EaseLevelAt(float time) const {
    if (m_smartFlags & SMART_EASING_OUT)
        return AnimSmartRamp(m_easeOutStart, time, m_easeOutEnd, 1.0f, 0.0f);
    if (m_smartFlags & SMART_EASING_IN)
        return AnimSmartRamp(m_easeInStart, time, m_easeInEnd, 0.0f, 1.0f);
    // A control that was never eased counts in full.
    return 1.0f;
}

float CAnimationSmartDeferredControl::PendingEaseIn(float duration, bool fromCurrent) {
    // Must be read before the ease fields change, because EaseLevelAt works from them.
    const float level = EaseLevelAt(m_time);
    m_easeInStart = m_time;
    m_easeInEnd = m_time + duration;
    // At full level the formula below would divide by zero. An end equal to the start makes the
    // ramp give 1 at once.
    if (fromCurrent && level >= 1.0f)
        m_easeInEnd = m_time;
    else if (fromCurrent)
        m_easeInStart = m_time - level * duration / (1.0f - level);
    // Swaps the direction in one step and drops the old from-current bit, so at most one of the
    // two ease flags remains.
    m_smartFlags = (m_smartFlags & ~(SMART_EASING_OUT | SMART_EASE_FROM_CURRENT)) | SMART_EASING_IN |
                   (fromCurrent ? SMART_EASE_FROM_CURRENT : 0u);
    return m_time + duration;
}

// Sets up a fade that begins at start, which may lie ahead of m_time, and returns start +
// duration; the stopping methods use that as the completion time.
float CAnimationSmartDeferredControl::EaseOutFrom(float start, float duration, bool fromCurrent) {
    const float level = EaseLevelAt(start);
    m_easeOutStart = start;
    m_easeOutEnd = start + duration;
    // At level 0 there is nothing to fade, and the division below would fail. Otherwise the start
    // is moved back so that the ramp passes through the present level: level 0.5, start 4 and
    // duration 1 give a ramp from 3 to 5, which is 0.5 at 4.
    if (fromCurrent && level <= 0.0f)
        m_easeOutEnd = start;
    else if (fromCurrent)
        m_easeOutStart = start - (duration / level) * (1.0f - level);
    m_smartFlags = (m_smartFlags & ~(SMART_EASING_IN | SMART_EASE_FROM_CURRENT)) | SMART_EASING_OUT |
                   (fromCurrent ? SMART_EASE_FROM_CURRENT : 0u);
    return start + duration;
}

float CAnimationSmartDeferredControl::PendingEaseOut(float duration, bool fromCurrent) {
    return EaseOutFrom(m_time, duration, fromCurrent);
}

bool CAnimationSmartDeferredControl::PendingIsComplete() const {
    // The comparison is strict: a completion at 2.0 counts once m_time has passed 2.0.
    return (m_smartFlags & SMART_COMPLETION_SET) && m_completionTime < m_time;
}

float CAnimationSmartDeferredControl::PendingGetCompletionTime() const {
    if (!(m_smartFlags & SMART_COMPLETION_SET))
        LogMsg(LOG_SEVERITY_ERROR,
               "SmartDeferredControl::GetCompletionTime called when complete not set, returning #INF.");
    return m_completionTime;
}

void CAnimationSmartDeferredControl::PendingCompleteAt(float clock) {
    m_completionTime = clock;
    m_smartFlags |= SMART_COMPLETION_SET;
}

// Number of whole loops the play time covers: 0 means one, negative means endless, and 2.5 s of a
// 1 s animation means 3. Callers rule out a duration of 0 or less before the division here.
float CAnimationSmartDeferredControl::LoopCount() const {
    const float playTime = m_request.playTime;
    if (playTime < 0.0f)
        return ANIM_SMART_ENDLESS;
    const float loops = playTime == 0.0f ? 1.0f : std::ceil(playTime / m_duration);
    return loops == 0.0f ? ANIM_SMART_ENDLESS : loops;
}

float CAnimationSmartDeferredControl::PendingGetDuration() const {
    if (m_duration <= 0.0f)
        return 0.0f;
    // 2 s at speed 2 with a play time of 3 gives 1 s times 2 loops. LoopCount doesn't return 0, so
    // the infinite time at speed 0 stays infinite.
    return AnimSmartPlayTime(m_duration, m_speed) * LoopCount();
}

float CAnimationSmartDeferredControl::PendingGetDurationLeft() const {
    if (m_duration <= 0.0f)
        return 0.0f;
    const float loops = LoopCount();
    // Has to come before the divisions by m_speed.
    if (m_speed == 0.0f || std::isinf(loops))
        return ANIM_SMART_ENDLESS;
    const float loop = std::floor(m_localClock / m_duration);
    const float inLoop = m_localClock - loop * m_duration;
    const float loopTime = AnimSmartPlayTime(m_duration, m_speed);
    if (m_speed > 0.0f)
        return loop < loops ? loopTime * (loops - loop - 1.0f) + (m_duration - inLoop) / m_speed : 0.0f;
    return loop >= 0.0f ? loopTime * loop - inLoop / m_speed : 0.0f;
}

void CAnimationSmartDeferredControl::PendingFinishLoop(float easeOut, bool) {
    m_smartFlags |= SMART_COMPLETION_SET;
    const float left = PendingGetDurationLeft();
    // An endless control has infinite time left and doesn't come in here. Otherwise the fade is
    // cut to what remains, from the present level.
    if (left < easeOut) {
        m_completionTime = EaseOutFrom(m_time, left, true);
        return;
    }
    m_stateFlags |= ANIM_STATE_FINISHING;
    m_smartFlags = (m_smartFlags & ~SMART_EASING_IN) | SMART_EASING_OUT;
    const float end = m_time + m_duration - PendingGetLocalTime(true);
    m_easeOutStart = end - easeOut;
    m_easeOutEnd = end;
    m_completionTime = end;
}

void CAnimationSmartDeferredControl::PendingStop(float easeOut) {
    PendingStopAt(m_time, easeOut);
}

// Completion falls at the end of the fade: a stop at 4 with an ease-out of 0.5 completes at 4.5.
void CAnimationSmartDeferredControl::PendingStopAt(float clock, float easeOut) {
    m_completionTime = EaseOutFrom(clock, easeOut, true);
    m_smartFlags |= SMART_COMPLETION_SET;
}

void CAnimationSmartDeferredControl::PendingSetBoneMask(uint32_t count, const Token64* maskTokens) {
    m_maskNames.Set(maskTokens, count);
}

// Returns the index of the marker, or Count() if the token has none; callers test for that value.
unsigned CAnimationSmartDeferredControl::FindEvent(Token64 event) const {
    unsigned index = 0;
    while (index < m_events.Count() && m_events[index].token != event)
        ++index;
    return index;
}

// Holds one marker per token, so setting a token again overwrites its time and flag. The pointer
// returned leads into m_events, which HandOver frees, so it must not be kept beyond that.
IAnimationControl::EventMarker* CAnimationSmartDeferredControl::PendingSetEvent(Token64 event, float time,
                                                                                bool fromEnd) {
    unsigned index = FindEvent(event);
    if (index == m_events.Count())
        m_events.Add(EventMarker{event, 0.0f, 0});
    EventMarker& marker = m_events[index];
    marker.time = time;
    marker.flags = fromEnd ? uint32_t(EVENT_FROM_END) : 0u;
    return &marker;
}

// An unknown token is ignored. Markers are looked up by token, so the order lost in the deletion
// doesn't matter.
void CAnimationSmartDeferredControl::PendingRemoveEvent(Token64 event) {
    const unsigned index = FindEvent(event);
    if (index < m_events.Count())
        m_events.DeleteUnordered(index);
}

// Either output may be null. When the token isn't found, neither is written. fromEnd receives the
// masked flag bit, not a bool.
bool CAnimationSmartDeferredControl::PendingGetEvent(Token64 event, float* time, uint32_t* fromEnd) const {
    const unsigned index = FindEvent(event);
    if (index == m_events.Count())
        return false;
    if (time)
        *time = m_events[index].time;
    if (fromEnd)
        *fromEnd = m_events[index].flags & EVENT_FROM_END;
    return true;
}

void CAnimationSmartDeferredControl::PendingAddOverrideBone(Token64 bone) {
    // A bone asked for twice is kept once, so one removal is enough to take it out.
    if (std::find(m_overrideBones.begin(), m_overrideBones.end(), bone) == m_overrideBones.end())
        m_overrideBones.Add(bone);
}

void CAnimationSmartDeferredControl::PendingRemoveOverrideBone(Token64 bone) {
    Token64* found = std::find(m_overrideBones.begin(), m_overrideBones.end(), bone);
    if (found != m_overrideBones.end())
        m_overrideBones.DeleteUnordered(unsigned(found - m_overrideBones.begin()));
}

void CAnimationSmartDeferredControl::PendingSetRootTransform(const Transform& transform) {
    m_rootTransform = transform;
    m_smartFlags |= SMART_ROOT_TRANSFORM_SET;
}

}  // namespace NModel
