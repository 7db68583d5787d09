/*
 * Stands in for an animation control that cannot be created yet and hands over to the real one
 * later. The base class keeps its own copy of the request and sends each call either to m_control,
 * once that is set, or to a Pending counterpart. CAnimationDeferredControl answers many of those
 * by appending a time-stamped record to a byte buffer. Resolve is called until it returns true; it
 * looks up the bank, builds the control and passes it to ResolveInto, which copies the time
 * mapping and replays the buffer. If the bank's file is not ready, a smart deferred control takes
 * the calls in between, so deferrals can be chained.
 */
#include "Engine/Model/AnimControlDeferred.h"

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimSource.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>
#include <limits>

namespace NModel {

namespace {

constexpr unsigned ANIM_DEFERRED_BUFFER_GROWTH = 256;
// The head holds the time as a float at byte 0 and the op as a 32-bit value at byte 4; the
// arguments follow.
constexpr unsigned ANIM_DEFERRED_HEAD_BYTES = 8;
// The bone mask's name (or heap copy) sits 8-byte aligned in its record.
constexpr unsigned ANIM_DEFERRED_MASK_OFFSET = 8;

// Record bytes of each call, head included.
constexpr unsigned ANIM_DEFERRED_RECORD_BYTES[CAnimationDeferredControl::OP_COUNT] = {
    12, 12, 12, 16, 16, 12, 16, 12, 16, 24, 8, 24, 16, 16, 16, 56,
};

// Records start on 8-byte boundaries, so the event marker handed back from
// inside the buffer is aligned.
unsigned AnimDeferredRecordSpan(uint32_t op) {
    // Rounds up to a multiple of 8: 12 becomes 16, while 16, 24 and 56 stay as they are. Append
    // and ForEachRecord both step by this span, so they must keep using the same function. The
    // size table is indexed by op, so a new op needs its entry at the matching place.
    return (ANIM_DEFERRED_RECORD_BYTES[op] + 7u) & ~7u;
}

// Values are copied bytewise because arguments are packed at 4-byte steps in a plain byte buffer.
// T must be trivially copyable.
template <class T>
void AnimDeferredPut(uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof(T));
}

template <class T>
T AnimDeferredGet(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// A single name lies in the record itself and the result points into the buffer. For more names
// the same 8 bytes hold a pointer to a heap copy, which is read out and returned.
const Token64* AnimDeferredMaskNames(const uint8_t* arguments, uint32_t count) {
    const uint8_t* names = arguments + ANIM_DEFERRED_MASK_OFFSET;
    return count == 1 ? reinterpret_cast<const Token64*>(names) : AnimDeferredGet<const Token64*>(names);
}

}  // namespace

// ---------------------------------------------------------------------------

CAnimationDeferredControlBase::CAnimationDeferredControlBase(uint32_t id, float startTime,
                                                             const ModelAnimRequest& request,
                                                             const Granny::MirrorSpec* mirror,
                                                             uint32_t sequence)
    : CAnimationControlInternal(id, request.token, sequence, startTime),
      m_request(request),
      m_startTime(startTime),
      m_mirror(mirror),
      m_maskTokens(MODEL_MEM_ARENA) {
    // The request copy still points at the caller's names, which need not live until the animation
    // can be resolved. They are copied and the pointer is redirected to the member array.
    if (request.maskTokenCount) {
        m_request.flags |= ANIM_REQUEST_MASKED;
        m_maskTokens.Set(request.maskTokens, request.maskTokenCount);
        m_request.maskTokens = m_maskTokens.Ptr();
    }
    // Same reason as for the mask: the transform is kept by value and the request points at the
    // member. A null pointer stays null.
    if (request.rootTransform) {
        m_rootTransformCopy = *request.rootTransform;
        m_request.rootTransform = &m_rootTransformCopy;
    }
    // These two request flags are kept as state flags because FillRecord reads them from there.
    if (request.flags & MODEL_ANIM_FLAG_QUIET)
        m_stateFlags |= ANIM_STATE_QUIET;
    if (request.flags & MODEL_ANIM_FLAG_LOAD_NOW)
        m_stateFlags |= ANIM_STATE_LOAD_NOW;
}

CAnimationDeferredControlBase::~CAnimationDeferredControlBase() {
    // The resolved control is owned here. If it is itself a deferred control, its destructor
    // deletes the next one in the chain.
    delete m_control;
}

// Objects of this family live in the model arena, so the matching operator delete has to return
// them through MemFree.
void* CAnimationDeferredControlBase::operator new(size_t bytes) {
    return MemAlloc(MODEL_MEM_ARENA, unsigned(bytes), 0, false, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
}

void CAnimationDeferredControlBase::operator delete(void* memory) {
    MemFree(memory);
}

// True only when the chain ends in a real control. Having m_control is not enough, since it may be
// a smart deferred control that is still waiting.
bool CAnimationDeferredControlBase::IsResolved() const {
    if (!m_control)
        return false;
    if (!m_control->IsPending())
        return true;
    // Only deferred controls are pending.
    return static_cast<const CAnimationDeferredControlBase*>(m_control)->IsResolved();
}

// Takes ownership of the control, once. A null control changes nothing, so this object stays
// pending and can be resolved later.
void CAnimationDeferredControlBase::ResolveInto(IAnimationControl* control) {
    ASSERTMSG(!m_control, "!m_control");
    if (m_control || !control)
        return;
    // The order matters: HandOver works on m_control, and the time mapping has to be in place
    // before the replay sets times on the new control.
    m_control = control;
    // Every control derives from the internal part.
    static_cast<CAnimationControlInternal*>(m_control)->CopyTimeMapping(*this);
    HandOver();
}

// Gives up for good: the completion is set first, while the object is still in use, and then it is
// released. Resolve reports this as done, so that nobody tries again.
void CAnimationDeferredControlBase::Abandon() {
    CompleteAt(-1.0f);
    Release();
}

// Collects what CreateControl needs. False means that this control has been abandoned, and the
// external animations gathered so far are already released. After true the caller has to release
// record->parts, which CreateFromRecord does.
bool CAnimationDeferredControlBase::FillRecord(IAnimationDataSource* source, CModelFile* file, Token64 key,
                                               ModelAnimSource* record) {
    *record = ModelAnimSource{};
    record->controlId = m_id;
    if (!source->FillAnimationSource(file, key, m_request.token, record, m_stateFlags & ANIM_STATE_QUIET)) {
        ModelFileReleaseExternalAnims(1, &record->parts);
        Abandon();
        return false;
    }
    ModelFileResolveExternalAnims(file, 1, &record->parts, m_stateFlags & ANIM_STATE_LOAD_NOW);
    return true;
}

bool CAnimationDeferredControlBase::CreateFromRecord(ModelAnimLayer* layer, IAnimationDataSource* source,
                                                     ModelAnimSource* record) {
    // Starts the control at the current m_time, not at the time of the request, and with the same
    // sequence.
    IAnimationControl* control =
        layer->CreateControl(source, m_time, m_request, *record, this, m_mirror, m_sequence);
    // The record is needed only while the control is created, so its external animations are
    // released whether or not that succeeded.
    ModelFileReleaseExternalAnims(1, &record->parts);
    // A null control is ignored here, and the false returned below tells the caller to try again.
    ResolveInto(control);
    return control != nullptr;
}

// Forwarding once resolved.

bool CAnimationDeferredControlBase::IsPlayable() const {
    // The pattern for the calls below: before resolution the subclass answers through its Pending
    // method. When m_control is a smart deferred control, the forwarded call ends up in that
    // object's own Pending method.
    return m_control ? m_control->IsPlayable() : PendingIsPlayable();
}

void CAnimationDeferredControlBase::SetWeight(float weight) {
    m_control ? m_control->SetWeight(weight) : PendingSetWeight(weight);
}

float CAnimationDeferredControlBase::GetWeight() const {
    return m_control ? m_control->GetWeight() : PendingGetWeight();
}

float CAnimationDeferredControlBase::GetEffectiveWeight() const {
    return m_control ? m_control->GetEffectiveWeight() : PendingGetEffectiveWeight();
}

void CAnimationDeferredControlBase::SetRate(float rate) {
    // The rate is not recorded as a command. It is applied to this object at once, so that its own
    // clock stays right while pending.
    CAnimationControlInternal::SetRate(rate);
    if (m_control)
        m_control->SetRate(rate);
}

float CAnimationDeferredControlBase::GetRate() const {
    return m_control ? m_control->GetRate() : PendingGetRate();
}

void CAnimationDeferredControlBase::SetActive(bool active) {
    m_control ? m_control->SetActive(active) : PendingSetActive(active);
}

bool CAnimationDeferredControlBase::GetActive() const {
    return m_control ? m_control->GetActive() : PendingGetActive();
}

float CAnimationDeferredControlBase::GetClock() const {
    // While pending, the clock is computed from m_time through this object's own time mapping.
    return m_control ? m_control->GetClock() : ClockAt(m_time);
}

float CAnimationDeferredControlBase::GetTime() const {
    return m_control ? m_control->GetTime() : m_time;
}

void CAnimationDeferredControlBase::SetLocalTime(float localTime) {
    m_control ? m_control->SetLocalTime(localTime) : PendingSetLocalTime(localTime);
}

float CAnimationDeferredControlBase::GetLocalTime(bool clamped) const {
    return m_control ? m_control->GetLocalTime(clamped) : PendingGetLocalTime(clamped);
}

float CAnimationDeferredControlBase::GetLocalDuration() const {
    return m_control ? m_control->GetLocalDuration() : PendingGetLocalDuration();
}

float CAnimationDeferredControlBase::EaseIn(float duration, bool fromCurrent) {
    return m_control ? m_control->EaseIn(duration, fromCurrent) : PendingEaseIn(duration, fromCurrent);
}

float CAnimationDeferredControlBase::EaseOut(float duration, bool fromCurrent) {
    return m_control ? m_control->EaseOut(duration, fromCurrent) : PendingEaseOut(duration, fromCurrent);
}

float CAnimationDeferredControlBase::GetEaseMultiplier() const {
    return m_control ? m_control->GetEaseMultiplier() : PendingGetEaseMultiplier();
}

bool CAnimationDeferredControlBase::IsCompletionSet() const {
    return m_control ? m_control->IsCompletionSet() : PendingIsCompletionSet();
}

bool CAnimationDeferredControlBase::IsComplete() const {
    return m_control ? m_control->IsComplete() : PendingIsComplete();
}

float CAnimationDeferredControlBase::GetCompletionTime() const {
    return m_control ? m_control->GetCompletionTime() : PendingGetCompletionTime();
}

void CAnimationDeferredControlBase::CompleteAt(float clock) {
    m_control ? m_control->CompleteAt(clock) : PendingCompleteAt(clock);
}

float CAnimationDeferredControlBase::GetDuration() const {
    return m_control ? m_control->GetDuration() : PendingGetDuration();
}

float CAnimationDeferredControlBase::GetDurationLeft() const {
    return m_control ? m_control->GetDurationLeft() : PendingGetDurationLeft();
}

void CAnimationDeferredControlBase::FinishLoop(float easeOut, bool atLoopEnd) {
    m_control ? m_control->FinishLoop(easeOut, atLoopEnd) : PendingFinishLoop(easeOut, atLoopEnd);
}

void CAnimationDeferredControlBase::Stop(float easeOut) {
    m_control ? m_control->Stop(easeOut) : PendingStop(easeOut);
}

void CAnimationDeferredControlBase::StopAt(float clock, float easeOut) {
    m_control ? m_control->StopAt(clock, easeOut) : PendingStopAt(clock, easeOut);
}

void CAnimationDeferredControlBase::SetBoneMask(uint32_t count, const Token64* maskTokens) {
    // An empty mask is turned into a clear while pending, so PendingSetBoneMask can rely on a
    // count of at least 1. A resolved control gets the call unchanged.
    if (m_control)
        m_control->SetBoneMask(count, maskTokens);
    else if (!count)
        PendingClearBoneMask();
    else
        PendingSetBoneMask(count, maskTokens);
}

void CAnimationDeferredControlBase::ClearBoneMask() {
    m_control ? m_control->ClearBoneMask() : PendingClearBoneMask();
}

IAnimationControl::EventMarker* CAnimationDeferredControlBase::SetEvent(Token64 event, float time, bool fromEnd) {
    return m_control ? m_control->SetEvent(event, time, fromEnd) : PendingSetEvent(event, time, fromEnd);
}

void CAnimationDeferredControlBase::RemoveEvent(Token64 event) {
    m_control ? m_control->RemoveEvent(event) : PendingRemoveEvent(event);
}

bool CAnimationDeferredControlBase::GetEvent(Token64 event, float* time, uint32_t* fromEnd) const {
    return m_control ? m_control->GetEvent(event, time, fromEnd) : PendingGetEvent(event, time, fromEnd);
}

int32_t CAnimationDeferredControlBase::AddOverrideBone(Token64 bone) {
    if (m_control)
        return m_control->AddOverrideBone(bone);
    // The pending call has no result to pass on, so the caller gets -1 until a control exists.
    PendingAddOverrideBone(bone);
    return -1;
}

void CAnimationDeferredControlBase::RemoveOverrideBone(Token64 bone) {
    m_control ? m_control->RemoveOverrideBone(bone) : PendingRemoveOverrideBone(bone);
}

float CAnimationDeferredControlBase::GetMoveSpeed() const {
    return m_control ? m_control->GetMoveSpeed() : 0.0f;
}

void CAnimationDeferredControlBase::SetRootTransform(const Transform& transform) {
    m_control ? m_control->SetRootTransform(transform) : PendingSetRootTransform(transform);
}

const ModelAnimationData* CAnimationDeferredControlBase::GetBoundAnimationData() const {
    return m_control ? m_control->GetBoundAnimationData() : nullptr;
}

const char* CAnimationDeferredControlBase::GetTypeName() const {
    return m_control ? m_control->GetTypeName() : PendingGetTypeName();
}

bool CAnimationDeferredControlBase::HasEvents() const {
    // False while pending, even if SetEvent has been called already; GetEvent is the call that
    // asks the pending side.
    return m_control && m_control->HasEvents();
}

bool CAnimationDeferredControlBase::IsAdditive() const {
    return m_control && m_control->IsAdditive();
}

bool CAnimationDeferredControlBase::IsPending() const {
    // Looks through the chain: with a smart deferred control in m_control the answer is still
    // true.
    return !m_control || m_control->IsPending();
}

bool CAnimationDeferredControlBase::IsDeferral(const IAnimationControl* control) const {
    // Matches this object or any later link, so a caller that holds the resolved control can ask
    // whether a given control leads to it or belongs to its chain.
    return control == this || (m_control && m_control->IsDeferral(control));
}

void CAnimationDeferredControlBase::Sample(CAnimSampleStateControl* state) {
    // While pending the sample state is left untouched, so the animation adds nothing to the pose.
    if (m_control)
        m_control->Sample(state);
}

// ---------------------------------------------------------------------------

CAnimationDeferredControl::CAnimationDeferredControl(uint32_t id, float startTime,
                                                     const ModelAnimRequest& request,
                                                     const Granny::MirrorSpec* mirror, uint32_t sequence)
    : CAnimationDeferredControlBase(id, startTime, request, mirror, sequence), m_commands(MODEL_MEM_ARENA) {
    m_commands.SetGrowSize(ANIM_DEFERRED_BUFFER_GROWTH);
}

CAnimationDeferredControl::~CAnimationDeferredControl() {
    // Records that were never replayed may own heap copies of mask names, which the buffer alone
    // would not free.
    FreeCommands();
}

// True means there is nothing left to do, either because a real control exists or because this one
// was abandoned. False asks for another call later.
bool CAnimationDeferredControl::Resolve(ModelAnimLayer* layer, IAnimationDataSource* source) {
    if (m_control && m_control->IsPending()) {
        const bool done = static_cast<CAnimationDeferredControlBase*>(m_control)->Resolve(layer, source);
        // A smart deferred control that gave up takes this one with it.
        if (m_control->IsReleased())
            Release();
        return done;
    }
    if (m_control)
        return true;
    Token64 key = 0;
    float duration = 0.0f;
    ModelAnimBankDirectory* bank = nullptr;
    // One token is looked up, which yields the animation's key, its duration and its bank. If the
    // lookup is not finished, nothing has changed and the next call repeats it.
    if (!source->ResolveAnimations(1, &m_request.token, &key, &duration, &bank, true))
        return false;
    // The lookup succeeded but there is no file to load from, so waiting longer would not help.
    if (!bank || !bank->bankModelFile) {
        Abandon();
        return true;
    }
    if (!bank->bankModelFile->IsReady()) {
        // The smart control already knows the file, key and duration. ResolveInto replays the
        // recorded calls into it, so the buffer is empty afterwards and later calls go straight to
        // it. The result is false because the real control is still to come.
        ResolveInto(new CAnimationSmartDeferredControl(m_id, m_time, duration, bank->bankModelFile, key,
                                                       m_request, m_mirror, m_sequence));
        return false;
    }
    ModelAnimSource record;
    // A failed fill has already abandoned this control, hence true: done, though without a
    // control.
    if (!FillRecord(source, bank->bankModelFile, key, &record))
        return true;
    // Without a control this one stays pending and tries again.
    return CreateFromRecord(layer, source, &record);
}

void CAnimationDeferredControl::SetTime(float time) {
    // m_time is kept even when a control exists; while pending it also stamps the records that
    // Append writes.
    m_time = time;
    if (m_control)
        m_control->SetTime(time);
}

// The replay leaves the control at the time of the last record. With a record made at 0.2 and
// m_time at 0.7, the final SetTime moves it on from 0.2 to 0.7.
void CAnimationDeferredControl::HandOver() {
    Replay(m_control);
    m_control->SetTime(m_time);
}

// Adds a zeroed record with its head filled in and returns the place for the arguments, which the
// caller writes at once.
uint8_t* CAnimationDeferredControl::Append(Op op) {
    const unsigned start = m_commands.Count();
    const unsigned span = AnimDeferredRecordSpan(op);
    m_commands.SetCount(start + span);
    // The address is taken after SetCount, because growing the buffer may move it.
    uint8_t* record = m_commands.Ptr() + start;
    MemZero(record, span);
    AnimDeferredPut(record, m_time);
    AnimDeferredPut(record + 4, uint32_t(op));
    return record + ANIM_DEFERRED_HEAD_BYTES;
}

// Visits the records from oldest to newest and passes op, time and arguments. The callback must
// not append, since the data pointer is fetched once. An empty buffer makes no calls.
template <class F>
void CAnimationDeferredControl::ForEachRecord(F&& fn) const {
    const uint8_t* data = m_commands.Ptr();
    for (unsigned at = 0; at + ANIM_DEFERRED_HEAD_BYTES <= m_commands.Count();) {
        const uint32_t op = AnimDeferredGet<uint32_t>(data + at + 4);
        ASSERT(op < OP_COUNT);
        // The span of an unknown op cannot be looked up, so the next record could not be found and
        // the walk ends.
        if (op >= OP_COUNT)
            return;
        fn(Op(op), AnimDeferredGet<float>(data + at), data + at + ANIM_DEFERRED_HEAD_BYTES);
        at += AnimDeferredRecordSpan(op);
    }
}

// Frees the heap copies before the buffer that holds their addresses. Afterwards the buffer is
// empty, so the call from the destructor finds nothing more to free after a replay.
void CAnimationDeferredControl::FreeCommands() {
    // Only masks of two or more names own heap memory. The 2 passed on just selects the pointer
    // form; the real count does not matter for freeing.
    ForEachRecord([](Op op, float, const uint8_t* arguments) {
        if (op == OP_SET_BONE_MASK && AnimDeferredGet<uint32_t>(arguments) > 1)
            MemFree(const_cast<Token64*>(AnimDeferredMaskNames(arguments, 2)));
    });
    m_commands.Free();
}

void CAnimationDeferredControl::Replay(IAnimationControl* control) {
    ASSERTMSG(control, "m_control");
    if (!control)
        return;
    // Time is set only when a record's stamp differs from the last one, so calls made at one
    // moment run without a step between them. Three records at 0, 0 and 0.5 on a control at 0
    // cause a single SetTime(0.5).
    float clock = control->GetClock();
    ForEachRecord([&](Op op, float time, const uint8_t* arguments) {
        if (time != clock) {
            clock = time;
            control->SetTime(clock);
        }
        ApplyRecord(control, op, arguments);
    });
    // Freed only after the walk, as SetBoneMask still reads the heap copies during it.
    FreeCommands();
}

void CAnimationDeferredControl::ApplyRecord(IAnimationControl* control, Op op, const uint8_t* arguments) const {
    const auto f32 = [arguments](unsigned at) { return AnimDeferredGet<float>(arguments + at); };
    const auto u32 = [arguments](unsigned at) { return AnimDeferredGet<uint32_t>(arguments + at); };
    const auto token = [arguments]() { return AnimDeferredGet<Token64>(arguments); };
    switch (op) {
    case OP_SET_WEIGHT:
        control->SetWeight(f32(0));
        break;
    case OP_SET_ACTIVE:
        control->SetActive(u32(0) != 0);
        break;
    case OP_SET_LOCAL_TIME:
        control->SetLocalTime(f32(0));
        break;
    case OP_EASE_IN:
        control->EaseIn(f32(0), u32(4) != 0);
        break;
    case OP_EASE_OUT:
        control->EaseOut(f32(0), u32(4) != 0);
        break;
    case OP_COMPLETE_AT:
        control->CompleteAt(f32(0));
        break;
    case OP_FINISH_LOOP:
        control->FinishLoop(f32(0), u32(4) != 0);
        break;
    case OP_STOP:
        control->Stop(f32(0));
        break;
    case OP_STOP_AT:
        control->StopAt(f32(0), f32(4));
        break;
    case OP_SET_BONE_MASK: {
        // The inline name is copied out: the buffer need not be aligned for it.
        const uint32_t count = u32(0);
        // Read for any count; with more than one name these bytes are the heap pointer, and the
        // value is not used.
        const Token64 single = AnimDeferredGet<Token64>(arguments + ANIM_DEFERRED_MASK_OFFSET);
        control->SetBoneMask(count, count == 1 ? &single : AnimDeferredMaskNames(arguments, count));
        break;
    }
    case OP_CLEAR_BONE_MASK:
        control->ClearBoneMask();
        break;
    case OP_SET_EVENT:
        // The offsets are those of an EventMarker: name at 0, time at 8, flags at 12.
        control->SetEvent(token(), f32(8), (u32(12) & EVENT_FROM_END) != 0);
        break;
    case OP_REMOVE_EVENT:
        control->RemoveEvent(token());
        break;
    case OP_ADD_OVERRIDE_BONE:
        control->AddOverrideBone(token());
        break;
    case OP_REMOVE_OVERRIDE_BONE:
        control->RemoveOverrideBone(token());
        break;
    case OP_SET_ROOT_TRANSFORM:
        control->SetRootTransform(AnimDeferredGet<Transform>(arguments));
        break;
    default:
        ASSERT_SWITCH_DEFAULT(op);
        break;
    }
}

void CAnimationDeferredControl::PendingSetWeight(float weight) {
    AnimDeferredPut(Append(OP_SET_WEIGHT), weight);
}

void CAnimationDeferredControl::PendingSetActive(bool active) {
    AnimDeferredPut(Append(OP_SET_ACTIVE), uint32_t(active));
}

void CAnimationDeferredControl::PendingSetLocalTime(float localTime) {
    AnimDeferredPut(Append(OP_SET_LOCAL_TIME), localTime);
}

// Records the call and predicts its end, as no control can tell it yet: at time 2 a duration of
// 0.5 gives 2.5. The bool is stored as 32 bits to match how ApplyRecord reads it.
float CAnimationDeferredControl::PendingEaseIn(float duration, bool fromCurrent) {
    uint8_t* arguments = Append(OP_EASE_IN);
    AnimDeferredPut(arguments, duration);
    AnimDeferredPut(arguments + 4, uint32_t(fromCurrent));
    return m_time + duration;
}

float CAnimationDeferredControl::PendingEaseOut(float duration, bool fromCurrent) {
    uint8_t* arguments = Append(OP_EASE_OUT);
    AnimDeferredPut(arguments, duration);
    AnimDeferredPut(arguments + 4, uint32_t(fromCurrent));
    return m_time + duration;
}

float CAnimationDeferredControl::PendingGetCompletionTime() const {
    // The length is unknown, and infinity keeps a comparison with any finite clock from looking
    // complete.
    return std::numeric_limits<float>::infinity();
}

void CAnimationDeferredControl::PendingCompleteAt(float clock) {
    AnimDeferredPut(Append(OP_COMPLETE_AT), clock);
}

void CAnimationDeferredControl::PendingFinishLoop(float easeOut, bool atLoopEnd) {
    uint8_t* arguments = Append(OP_FINISH_LOOP);
    AnimDeferredPut(arguments, easeOut);
    AnimDeferredPut(arguments + 4, uint32_t(atLoopEnd));
    // Set at once so that the state flags show the finishing before the replay takes place.
    m_stateFlags |= ANIM_STATE_FINISHING;
}

void CAnimationDeferredControl::PendingStop(float easeOut) {
    AnimDeferredPut(Append(OP_STOP), easeOut);
}

void CAnimationDeferredControl::PendingStopAt(float clock, float easeOut) {
    uint8_t* arguments = Append(OP_STOP_AT);
    AnimDeferredPut(arguments, clock);
    AnimDeferredPut(arguments + 4, easeOut);
}

// Needs at least one name. The array belongs to the caller, so the names are kept until the
// replay: one inside the record, more as a heap copy that FreeCommands frees.
void CAnimationDeferredControl::PendingSetBoneMask(uint32_t count, const Token64* maskTokens) {
    uint8_t* arguments = Append(OP_SET_BONE_MASK);
    AnimDeferredPut(arguments, count);
    if (count == 1) {
        AnimDeferredPut(arguments + ANIM_DEFERRED_MASK_OFFSET, maskTokens[0]);
        return;
    }
    const Token64* copy = static_cast<const Token64*>(MemDup(MODEL_MEM_ARENA, maskTokens, count * unsigned(sizeof(Token64)),
                                                             __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0));
    AnimDeferredPut(arguments + ANIM_DEFERRED_MASK_OFFSET, copy);
}

void CAnimationDeferredControl::PendingClearBoneMask() {
    // The op alone says everything, so this record is just the 8-byte head.
    Append(OP_CLEAR_BONE_MASK);
}

// Stores the whole marker and returns its place in the record. The replay reads name, time and
// flags from there.
IAnimationControl::EventMarker* CAnimationDeferredControl::PendingSetEvent(Token64 event, float time, bool fromEnd) {
    uint8_t* arguments = Append(OP_SET_EVENT);
    const EventMarker marker{event, time, fromEnd ? uint32_t(EVENT_FROM_END) : 0u};
    AnimDeferredPut(arguments, marker);
    return reinterpret_cast<EventMarker*>(arguments);
}

void CAnimationDeferredControl::PendingRemoveEvent(Token64 event) {
    AnimDeferredPut(Append(OP_REMOVE_EVENT), event);
}

// Works out the state the recorded calls would leave, with the last one for this event deciding.
// Set at 1 and then at 2 gives 2; set and then removed gives false. Without a match the outputs
// are not written, and either pointer may be null.
bool CAnimationDeferredControl::PendingGetEvent(Token64 event, float* time, uint32_t* fromEnd) const {
    bool found = false;
    EventMarker marker{};
    ForEachRecord([&](Op op, float, const uint8_t* arguments) {
        // The op is tested first because only event records are known to start with an event name;
        // a clear-mask record has no argument bytes at all.
        if ((op != OP_SET_EVENT && op != OP_REMOVE_EVENT) || AnimDeferredGet<Token64>(arguments) != event)
            return;
        if (op == OP_SET_EVENT) {
            found = true;
            marker = AnimDeferredGet<EventMarker>(arguments);
        } else {
            found = false;
        }
    });
    if (found && time)
        *time = marker.time;
    if (found && fromEnd)
        *fromEnd = marker.flags & EVENT_FROM_END;
    return found;
}

void CAnimationDeferredControl::PendingAddOverrideBone(Token64 bone) {
    AnimDeferredPut(Append(OP_ADD_OVERRIDE_BONE), bone);
}

void CAnimationDeferredControl::PendingRemoveOverrideBone(Token64 bone) {
    AnimDeferredPut(Append(OP_REMOVE_OVERRIDE_BONE), bone);
}

// The transform is stored by value, so the caller's object is not needed at the replay.
void CAnimationDeferredControl::PendingSetRootTransform(const Transform& transform) {
    AnimDeferredPut(Append(OP_SET_ROOT_TRANSFORM), transform);
}

}  // namespace NModel
