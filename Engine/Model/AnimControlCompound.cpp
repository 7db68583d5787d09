/*
 * Plays a start, a loop and an end animation as one control, each with its own kit control. The
 * constructor lays the parts out on a timeline by carrying the remaining play time, offset and
 * delay from one part to the next. If the loop is endless, the end part is created inactive in the
 * pending slot, and FinishLoop later times it and moves it to the normal end slot. Time and
 * duration queries use effective weight to find the part now showing, while the stopping calls
 * fade the parts and record their completion.
 */
#include "Engine/Model/AnimControls.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NModel {

namespace {

constexpr float ANIM_COMPOUND_EPSILON = 1e-6f;
constexpr uint32_t ANIM_COMPOUND_SOURCES = 3;

float AnimCompoundDuration(const ModelAnimationData* animationData) {
    return animationData ? ModelGetAnimDuration(animationData) : 0.0f;
}

}  // namespace

CAnimationCompoundControl::CAnimationCompoundControl(
    IAnimationDataSource* dataSource, uint32_t id, const ModelAnimRequest& request, float startTime,
    const ModelAnimationData* const animationData[3], CModelFile* const modelFiles[3],
    const int32_t trackGroups[3], const Granny::Model* sourceModel, Granny::ModelInstance* instance,
    const Granny::MirrorSpec* mirror, const ModelSkeletonData* skeletonData, uint32_t sequence)
    : CAnimationControlBase(id, ANIM_COMPOUND_SOURCES, request, instance, skeletonData, sequence,
                            startTime) {
    for (uint32_t i = 0; i < ANIM_COMPOUND_SOURCES; ++i) {
        m_modelFiles[i] = modelFiles[i];
        if (m_modelFiles[i])
            m_modelFiles[i]->AddRef();
    }
    const ModelAnimationData* start = animationData[PART_START];
    const ModelAnimationData* loop = animationData[PART_LOOP];
    const ModelAnimationData* end = animationData[PART_END];
    ASSERT(loop && (start || end));
    const float startLength = AnimCompoundDuration(start);
    const float loopLength = AnimCompoundDuration(loop);
    const float endLength = AnimCompoundDuration(end);

    // A positive play time is a length, 0 asks for one pass and -1 for a loop without end. With
    // parts of 1, 2 and 1 and a play time of 6, the start leaves 5, the loop plays 5 - 1 = 4 from
    // delay 1, and the end plays 1 from delay 5.
    float remaining = request.playTime;
    float offset = request.startOffset;
    float delay = request.startDelay;
    float easeIn = request.easeIn;
    if (remaining == 0.0f && (request.flags & MODEL_ANIM_FLAG_LOOP_COMPOUND))
        remaining = -1.0f;
    bool additive = false;
    for (uint32_t i = 0; i < ANIM_COMPOUND_SOURCES; ++i)
        additive = additive || (animationData[i] && animationData[i]->isAdditive);
    // Must come before any CreatePart: it may allocate the track mask, and each kit control is
    // given the mask at creation. One additive animation makes the whole control additive.
    if (additive)
        AdditiveSetup(sourceModel, Granny::GetSourceModel(instance));
    if (request.flags & MODEL_ANIM_FLAG_HOLD)
        m_stateFlags |= ANIM_STATE_HOLD;
    const PartSetup setup{dataSource, startLength + loopLength + endLength, sourceModel,
                          (request.flags & MODEL_ANIM_FLAG_MIRROR) ? mirror : nullptr, startTime, request.weight,
                          additive};
    float partOffset = 0.0f;

    // An offset past the start drops that part and carries over: with a start of 1, an offset of
    // 1.5 enters the loop at 0.5.
    if (start && offset >= startLength) {
        offset -= startLength;
    } else if (start) {
        const bool endsInStart = remaining > 0.0f && remaining <= startLength;
        const float playLength = endsInStart ? remaining : 0.0f;
        if (!endsInStart && remaining > 0.0f)
            remaining -= startLength;
        CreatePart(PART_START, setup, start, trackGroups[PART_START],
                   {delay, easeIn, ANIM_COMPOUND_EPSILON, playLength, offset}, partOffset);
        if (endsInStart)
            return;
        partOffset = startLength;
        // The next part begins once the start has played what its offset left. The offset is then
        // used up, and the ease-in is cleared so that the parts after it do not fade in again.
        delay += startLength - offset;
        offset = 0.0f;
        easeIn = 0.0f;
    }

    const bool endScheduled = end && remaining >= 0.0f;
    // When what is left fits into the end, the loop is skipped. With a start of 1, an end of 1 and
    // a play time of 1.5, the remaining 0.5 goes to the end part alone.
    const bool onlyEndLeft = endScheduled && remaining > 0.0f && remaining <= endLength;
    if (!onlyEndLeft && loop && (offset < loopLength || remaining == -1.0f)) {
        const float playLength = (remaining > 0.0f && end) ? remaining - endLength : remaining;
        // One pass from the offset lasts what is left of the loop after it.
        const float timeline = playLength > 0.0f ? playLength : loopLength - offset;
        CreatePart(PART_LOOP, setup, loop, trackGroups[PART_LOOP],
                   {delay, easeIn, endScheduled ? ANIM_COMPOUND_EPSILON : request.easeOut,
                    playLength, offset},
                   partOffset);
        partOffset += loopLength;
        delay += timeline;
        offset = 0.0f;
        easeIn = 0.0f;
    } else if (!onlyEndLeft && loop && remaining != -1.0f) {
        offset -= loopLength;
    }

    if (endScheduled) {
        CreatePart(PART_END, setup, end, trackGroups[PART_END],
                   {delay, easeIn, request.easeOut, std::min(remaining, endLength), offset}, partOffset);
    } else if (end) {
        CreatePart(PART_PENDING_END, setup, end, trackGroups[PART_END], {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                   partOffset);
        // CreatePart took the play length of 0 for a set completion, so both the kit completion
        // and the flag are undone; the part then waits for FinishLoop.
        PartState& pending = m_parts[PART_PENDING_END];
        if (pending.control) {
            Granny::ClearControlCompletion(pending.control);
            Granny::SetControlActive(pending.control, false);
        }
        pending.completionSet = false;
    }
}

CAnimationCompoundControl::~CAnimationCompoundControl() {
    // The kit controls go first, so the file references taken in the constructor outlast
    // everything that plays here.
    ForEachPart([](PartState& part) { Granny::FreeControl(part.control); });
    for (CModelFile* file : m_modelFiles) {
        if (file)
            file->Release();
    }
}

void CAnimationCompoundControl::CreatePart(Part part, const PartSetup& setup,
                                           const ModelAnimationData* animationData,
                                           int32_t trackGroup, const PartPlay& play, float timeOffset) {
    PartState& state = m_parts[part];
    state.animationData = animationData;
    state.easeInDuration = play.easeIn;
    state.easeOutDuration = play.easeOut;
    const Granny::Animation* animation = ModelUtilGetGrannyAnim(animationData);
    if (!animation)
        return;
    state.control = ModelGrannyCreateControl(setup.sourceModel, animation, m_instance, m_trackMask,
                                             setup.mirror, trackGroup, setup.startTime, play.delay,
                                             setup.additive, setup.weight, play.easeIn, play.easeOut,
                                             play.playLength, play.startOffset);
    state.completionSet = state.control && play.playLength >= 0.0f;
    // The pending end builds into the end's sub-control slot. FinishLoop moves the part to
    // PART_END, and Sample then finds the track data under that index without a rebuild.
    if (state.control)
        BindPart(state.control, animationData, setup.source, timeOffset, setup.totalDuration,
                 &m_subControls[std::min<uint32_t>(part, PART_END)]);
}

// The base class counts three parts, so its SetTime does not reach the pending end. The SetTime
// override below moves that clock, and FinishLoop can time the end from it.
Granny::Control* CAnimationCompoundControl::GetPartControl(uint32_t part) const {
    return part < PART_PENDING_END ? m_parts[part].control : nullptr;
}

void CAnimationCompoundControl::CompletePartAt(PartState& part, float clock) {
    ModelGrannyEndControlAt(part.control, clock);
    part.completionSet = true;
}

void CAnimationCompoundControl::SetWeight(float weight) {
    ForEachPart([weight](PartState& part) { Granny::SetControlWeight(part.control, weight); });
}

const CAnimationCompoundControl::PartState* CAnimationCompoundControl::FirstPart() const {
    for (const PartState& part : m_parts)
        if (part.control)
            return &part;
    return nullptr;
}

float CAnimationCompoundControl::GetWeight() const {
    // SetWeight gives the parts one common weight, so the first one present can answer for them.
    if (const PartState* part = FirstPart())
        return Granny::GetControlWeight(part->control);
    ASSERT_ALWAYS("Compound Control invalid in GetWeight");
    return 0.0f;
}

float CAnimationCompoundControl::GetEffectiveWeight() const {
    float weight = 0.0f;
    ForEachPart([&weight](const PartState& part) {
        weight = std::max(weight, Granny::GetControlEffectiveWeight(part.control));
    });
    return weight;
}

void CAnimationCompoundControl::SetActive(bool active) {
    ForEachPart([active](PartState& part) { Granny::SetControlActive(part.control, active); });
}

bool CAnimationCompoundControl::GetActive() const {
    if (const PartState* part = FirstPart())
        return Granny::ControlIsActive(part->control);
    ASSERT_ALWAYS("Compound Control invalid in GetActive");
    return false;
}

void CAnimationCompoundControl::SetTime(float time) {
    CAnimationControlBase::SetTime(time);
    if (Granny::Control* pending = m_parts[PART_PENDING_END].control)
        Granny::SetControlClock(pending, ClockAt(time));
}

void CAnimationCompoundControl::SetLocalTime(float localTime) {
    ForEachPart([&localTime](PartState& part) {
        const float clock = Granny::GetControlClock(part.control);
        Granny::SetControlTargetState(part.control, clock, clock, localTime, 0);
        localTime -= AnimKitDuration(part.control);
    });
}

float CAnimationCompoundControl::GetLocalTime(bool clamped) const {
    float local = 0.0f;
    for (const PartState& part : m_parts) {
        if (!part.control)
            continue;
        // Parts before the first one with weight count in full, and that part adds its own
        // position: a start of 1 that no longer has weight and a loop at 0.5 give 1.5. If no part
        // has weight, the sum covers them all.
        if (Granny::GetControlEffectiveWeight(part.control) > 0.0f) {
            local += Granny::GetControlRawLocalClock(part.control);
            break;
        }
        local += Granny::GetControlLocalDuration(part.control);
    }
    return clamped ? std::clamp(local, 0.0f, GetLocalDuration()) : local;
}

float CAnimationCompoundControl::GetLocalDuration() const {
    float duration = 0.0f;
    ForEachPart([&duration](const PartState& part) {
        duration += Granny::GetControlLocalDuration(part.control);
    });
    return duration;
}

float CAnimationCompoundControl::EaseIn(float, bool) {
    LogMsg(LOG_SEVERITY_ERROR, "EaseIn not implemented yet for Compound Controls");
    return 0.0f;
}

float CAnimationCompoundControl::EaseOut(float duration, bool fromCurrent) {
    float end = -std::numeric_limits<float>::infinity();
    for (uint32_t i = 0; i < PART_COUNT; ++i) {
        PartState& part = m_parts[i];
        if (!part.control || Granny::ControlIsComplete(part.control))
            continue;
        // The duration is in model time and is scaled to the control clock: at rate 2 a fade of
        // 0.5 spans 1. No completion is set here, unlike in StopParts. If no part is left to fade,
        // the result stays minus infinity.
        end = std::max(end, ModelGrannyEaseOutControl(part.control, fromCurrent,
                                                      Granny::GetControlClock(part.control),
                                                      duration * m_rate, FadesAtLeastMinimum(i)));
        part.easeOutDuration = duration;
    }
    return end;
}

float CAnimationCompoundControl::GetEaseMultiplier() const {
    float level = 0.0f;
    for (const PartState& part : m_parts) {
        if (part.control && !Granny::ControlIsComplete(part.control))
            level = std::max(level, Granny::GetControlEaseCurveMultiplier(part.control));
    }
    return level;
}

bool CAnimationCompoundControl::IsCompletionSet() const {
    return AllParts([](const PartState& part) { return part.completionSet; });
}

bool CAnimationCompoundControl::IsComplete() const {
    return AllParts([](const PartState& part) { return Granny::ControlIsComplete(part.control); });
}

// Goes from the last part to play back to the first, so the first one present decides for the
// whole control; -1 means that no completion is set.
float CAnimationCompoundControl::GetCompletionTime() const {
    // A waiting end has no completion until FinishLoop gives it one.
    for (const Part which : {PART_PENDING_END, PART_END, PART_LOOP, PART_START}) {
        const PartState& part = m_parts[which];
        if (part.control)
            return part.completionSet ? Granny::GetControlCompletionClock(part.control) : -1.0f;
    }
    return -1.0f;
}

void CAnimationCompoundControl::CompleteAt(float clock) {
    ForEachPart([this, clock](PartState& part) { CompletePartAt(part, clock); });
}

float CAnimationCompoundControl::GetDuration() const {
    // The loop decides whether the length is open: without a completion, or with a loop count of
    // 0, the answer is -1.
    const PartState& loop = m_parts[PART_LOOP];
    if (loop.control && (!loop.completionSet || Granny::GetControlLoopCount(loop.control) == 0))
        return -1.0f;
    float duration = 0.0f;
    ForEachPart([&duration](const PartState& part) { duration += AnimKitDuration(part.control); });
    return duration;
}

float CAnimationCompoundControl::GetDurationLeft() const {
    // After FinishLoop has timed the end part, only that part counts; the others have been given
    // their completion.
    if (m_stateFlags & ANIM_STATE_FINISHING) {
        const PartState& end = m_parts[PART_END];
        if (!end.control || Granny::ControlIsComplete(end.control))
            return 0.0f;
        return AnimKitDurationLeft(end.control, end.completionSet);
    }
    const PartState& loop = m_parts[PART_LOOP];
    if (loop.control && (!loop.completionSet || Granny::GetControlLoopCount(loop.control) == 0))
        return -1.0f;
    float later = 0.0f;
    // Goes backwards so that parts still to come are summed before the one showing is found. With
    // an end of 1 waiting and 1.5 left on the loop, the answer is 2.5.
    for (uint32_t i = PART_COUNT; i-- > 0;) {
        const PartState& part = m_parts[i];
        if (!part.control)
            continue;
        if (Granny::GetControlEffectiveWeight(part.control) > 0.0f)
            return AnimKitDurationLeft(part.control, part.completionSet) + later;
        later += Granny::GetControlLocalDuration(part.control);
    }
    return later;
}

void CAnimationCompoundControl::FinishLoop(float easeOut, bool atLoopEnd) {
    const PartState& scheduled = m_parts[PART_END];
    if (scheduled.control && (Granny::GetControlEffectiveWeight(scheduled.control) > 0.0f ||
                              Granny::ControlIsComplete(scheduled.control)))
        return;
    // The wait is the longest time a showing part needs to reach the end of its pass; a loop of 2
    // at local time 1.4 gives 0.6. Without atLoopEnd it stays 0 and the change happens at once.
    float wait = 0.0f;
    if (atLoopEnd) {
        for (const Part which : {PART_START, PART_LOOP, PART_END}) {
            const Granny::Control* part = m_parts[which].control;
            if (part && Granny::GetControlEffectiveWeight(part) > 0.0f)
                wait = std::max(wait, Granny::GetControlLocalDuration(part) -
                                          Granny::GetControlClampedLocalClock(part));
        }
    }
    // A scheduled end is cut here too; if it is the part used below, its completion is set again
    // to the new end clock.
    for (const Part which : {PART_START, PART_LOOP, PART_END}) {
        PartState& part = m_parts[which];
        if (!part.control || Granny::ControlIsComplete(part.control))
            continue;
        const bool minimum = FadesAtLeastMinimum(which);
        CompletePartAt(part, ModelGrannyEaseOutControl(part.control, true,
                                                       Granny::GetControlClock(part.control) + wait,
                                                       0.0f, minimum));
        part.easeOutDuration = minimum ? ANIM_COMPOUND_EPSILON : 0.0f;
    }
    PartState& end = m_parts[PART_PENDING_END].control ? m_parts[PART_PENDING_END] : m_parts[PART_END];
    if (!end.control)
        return;
    Granny::SetControlActive(end.control, true);
    const float clock = Granny::GetControlClock(end.control);
    const float endClock = clock + wait + Granny::GetControlLocalDuration(end.control);
    // At clock 10, with a wait of 0.6 and an end of 1, local time starts at -0.6, reaches 0 at
    // 10.6 and completes at 11.6. The ease-in curve jumps from 0 to 1 at 10.6, which hides the
    // part until then.
    Granny::SetControlTargetState(end.control, clock, clock, -wait, 0);
    if (atLoopEnd)
        Granny::SetControlEaseInCurve(end.control, clock + wait, clock + wait, 0.0f, 0.0f, 1.0f, 1.0f);
    Granny::SetControlEaseIn(end.control, atLoopEnd);
    // At rate 2 an easeOut of 0.25 makes a fade of 0.5, running from 11.1 to 11.6 in the case
    // above. A fade shorter than the epsilon is switched off.
    const float fade = m_rate * easeOut;
    const bool fades = fade >= ANIM_COMPOUND_EPSILON;
    if (fades)
        Granny::SetControlEaseOutCurve(end.control, endClock - fade, endClock, 1.0f, 1.0f, 0.0f, 0.0f);
    Granny::SetControlEaseOut(end.control, fades);
    CompletePartAt(end, endClock);
    // Copied first because end may refer to the pending slot, which is cleared below. The move
    // brings the part within reach of the base SetTime, Sample and GetDurationLeft. Clearing the
    // old slot leaves the kit control with one owner, so the destructor does not free it twice.
    PartState finishing = end;
    if (fades)
        finishing.easeOutDuration = easeOut;
    m_parts[PART_END] = finishing;
    m_parts[PART_PENDING_END] = PartState{};
    m_stateFlags = (m_stateFlags & ~ANIM_STATE_HOLD) | ANIM_STATE_FINISHING;
}

// With fromOwnClock set, clock is ignored and each part fades from its own clock. A part completes
// at the clock where its fade ends.
void CAnimationCompoundControl::StopParts(bool fromOwnClock, float clock, float easeOut) {
    for (uint32_t i = 0; i < PART_COUNT; ++i) {
        PartState& part = m_parts[i];
        if (!part.control)
            continue;
        const float from = fromOwnClock ? Granny::GetControlClock(part.control) : clock;
        CompletePartAt(part, ModelGrannyEaseOutControl(part.control, true, from, easeOut * m_rate,
                                                       FadesAtLeastMinimum(i)));
        part.easeOutDuration = easeOut;
    }
    m_stateFlags &= ~ANIM_STATE_HOLD;
}

void CAnimationCompoundControl::Stop(float easeOut) {
    if (IsRunning()) {
        StopParts(true, 0.0f, easeOut);
        return;
    }
    ForEachPart([this](PartState& part) { CompletePartAt(part, Granny::GetControlClock(part.control)); });
}

// A control that is not running ignores the given clock: Stop completes its parts at their present
// clocks, without a fade.
void CAnimationCompoundControl::StopAt(float clock, float easeOut) {
    if (IsRunning())
        StopParts(false, clock, easeOut);
    else
        Stop(0.0f);
}

// The first unfinished part in playing order answers, so the speed changes over once the start
// completes.
float CAnimationCompoundControl::GetMoveSpeed() const {
    for (const PartState& part : m_parts) {
        if (part.control && !Granny::ControlIsComplete(part.control)) {
            const float speed = part.animationData->moveSpeed;
            return speed;
        }
    }
    return 0.0f;
}

bool CAnimationCompoundControl::IsPlayingLod() const {
    for (const PartState& part : m_parts) {
        if (part.control && AnimKitPlaysLod(part.animationData, ModelUtilGetGrannyAnim(part.animationData)))
            return true;
    }
    return false;
}

const ModelAnimationData* CAnimationCompoundControl::GetBoundAnimationData() const {
    const PartState* part = FirstPart();
    return part ? part->animationData : nullptr;
}

void CAnimationCompoundControl::Sample(CAnimSampleStateControl* state) {
    for (const Part part : {PART_START, PART_LOOP, PART_END})
        SamplePart(m_parts[part].control, m_subControls[part], state);
}

}  // namespace NModel
