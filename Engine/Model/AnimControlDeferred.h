#pragma once
// Controls handed out before the model can play their animation: the
// deferred control records the calls made on it and replays them into the
// real control once one can be made; the smart deferred control, used when
// the bank knows the animation but its file is still loading, simulates the
// weight, clock, easing and completion until it hands its state over. Once
// resolved both forward to the control they own. Client context thread only.

#include "Engine/Model/AnimControl.h"

#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>

namespace Granny {
struct MirrorSpec;
}

namespace NModel {

class CModelFile;
class IAnimationDataSource;
class ModelAnimLayer;
struct ModelAnimSource;

// What both deferred controls share: the stored request (with its own copy
// of the mask tokens and root transform), the mirror spec and the
// control resolved into. While unresolved the Pending* operations answer;
// afterwards every operation forwards, except identity, pause, release,
// token and the rate and time mapping this object keeps for itself.
class CAnimationDeferredControlBase : public CAnimationControlInternal {
public:
    CAnimationDeferredControlBase(uint32_t id, float startTime, const ModelAnimRequest& request,
                                  const Granny::MirrorSpec* mirror, uint32_t sequence);
    // Deletes the resolved control.
    ~CAnimationDeferredControlBase() override;
    // Default arena, "Model-Programmer".
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // Tries to make the real control; true once this control needs no more
    // tries (resolved, or released because it never can be).
    virtual bool Resolve(ModelAnimLayer* layer, IAnimationDataSource* source) = 0;
    bool IsResolved() const;
    // Takes control (owned; null leaves this one pending) and hands over the
    // time mapping and what was done to this control while it waited.
    void ResolveInto(IAnimationControl* control);

    const ModelAnimRequest& GetRequest() const { return m_request; }
    IAnimationControl* GetResolved() const { return m_control; }

    bool IsPlayable() const override;
    uint32_t GetRequestFlags() const override { return m_request.flags; }
    void SetWeight(float weight) override;
    float GetWeight() const override;
    float GetEffectiveWeight() const override;
    void SetRate(float rate) override;
    float GetRate() const override;
    void SetActive(bool active) override;
    bool GetActive() const override;
    float GetClock() const override;
    float GetTime() const override;
    void SetLocalTime(float localTime) override;
    float GetLocalTime(bool clamped) const override;
    float GetLocalDuration() const override;
    float EaseIn(float duration, bool fromCurrent) override;
    float EaseOut(float duration, bool fromCurrent) override;
    float GetEaseMultiplier() const override;
    bool IsCompletionSet() const override;
    bool IsComplete() const override;
    float GetCompletionTime() const override;
    void CompleteAt(float clock) override;
    float GetDuration() const override;
    float GetDurationLeft() const override;
    void FinishLoop(float easeOut, bool atLoopEnd) override;
    void Stop(float easeOut) override;
    void StopAt(float clock, float easeOut) override;
    void SetBoneMask(uint32_t count, const Token64* maskTokens) override;
    void ClearBoneMask() override;
    EventMarker* SetEvent(Token64 event, float time, bool fromEnd) override;
    void RemoveEvent(Token64 event) override;
    bool GetEvent(Token64 event, float* time, uint32_t* fromEnd) const override;
    int32_t AddOverrideBone(Token64 bone) override;
    void RemoveOverrideBone(Token64 bone) override;
    float GetMoveSpeed() const override;
    void SetRootTransform(const Transform& transform) override;
    bool IsPlayingLod() const override { return false; }
    const ModelAnimationData* GetBoundAnimationData() const override;
    const char* GetTypeName() const override;
    bool HasEvents() const override;
    bool IsAdditive() const override;
    bool IsPending() const override;
    bool IsDeferral(const IAnimationControl* control) const override;
    void Sample(CAnimSampleStateControl* state) override;

protected:
    virtual bool PendingIsPlayable() const = 0;
    virtual void PendingSetWeight(float weight) = 0;
    virtual float PendingGetWeight() const = 0;
    virtual float PendingGetEffectiveWeight() const = 0;
    virtual float PendingGetRate() const = 0;
    virtual void PendingSetActive(bool active) = 0;
    virtual bool PendingGetActive() const = 0;
    virtual void PendingSetLocalTime(float localTime) = 0;
    virtual float PendingGetLocalTime(bool clamped) const = 0;
    virtual float PendingGetLocalDuration() const = 0;
    virtual float PendingEaseIn(float duration, bool fromCurrent) = 0;
    virtual float PendingEaseOut(float duration, bool fromCurrent) = 0;
    virtual float PendingGetEaseMultiplier() const = 0;
    virtual bool PendingIsCompletionSet() const = 0;
    virtual bool PendingIsComplete() const = 0;
    virtual float PendingGetCompletionTime() const = 0;
    virtual void PendingCompleteAt(float clock) = 0;
    virtual float PendingGetDuration() const = 0;
    virtual float PendingGetDurationLeft() const = 0;
    virtual void PendingFinishLoop(float easeOut, bool atLoopEnd) = 0;
    virtual void PendingStop(float easeOut) = 0;
    virtual void PendingStopAt(float clock, float easeOut) = 0;
    // count is never 0 (that clears the mask).
    virtual void PendingSetBoneMask(uint32_t count, const Token64* maskTokens) = 0;
    virtual void PendingClearBoneMask() = 0;
    virtual EventMarker* PendingSetEvent(Token64 event, float time, bool fromEnd) = 0;
    virtual void PendingRemoveEvent(Token64 event) = 0;
    virtual bool PendingGetEvent(Token64 event, float* time, uint32_t* fromEnd) const = 0;
    virtual void PendingAddOverrideBone(Token64 bone) = 0;
    virtual void PendingRemoveOverrideBone(Token64 bone) = 0;
    virtual void PendingSetRootTransform(const Transform& transform) = 0;
    virtual const char* PendingGetTypeName() const = 0;
    // Gives m_control what this control did while it waited.
    virtual void HandOver() = 0;

    // Zeroes record, fills it from file for key and attaches the full files
    // of its parts; on failure releases them, completes at -1 and releases
    // this control.
    bool FillRecord(IAnimationDataSource* source, CModelFile* file, Token64 key,
                    ModelAnimSource* record);
    // The layer's control for a filled record, taken with ResolveInto; the
    // record's file references released. Whether a control was made.
    bool CreateFromRecord(ModelAnimLayer* layer, IAnimationDataSource* source,
                          ModelAnimSource* record);
    // Completes at -1 and releases: the animation can never play.
    void Abandon();

    ModelAnimRequest m_request;
    float m_startTime;
    IAnimationControl* m_control = nullptr;
    const Granny::MirrorSpec* m_mirror;
    Transform m_rootTransformCopy = {};
    TFArray<Token64> m_maskTokens;
};

// Records the state-changing calls in a command buffer and replays them
// into the control it resolves into (or a smart deferred control made on
// the way, while the bank file loads).
class CAnimationDeferredControl final : public CAnimationDeferredControlBase {
public:
    enum Op : uint32_t {
        OP_SET_WEIGHT,
        OP_SET_ACTIVE,
        OP_SET_LOCAL_TIME,
        OP_EASE_IN,
        OP_EASE_OUT,
        OP_COMPLETE_AT,
        OP_FINISH_LOOP,
        OP_STOP,
        OP_STOP_AT,
        OP_SET_BONE_MASK,
        OP_CLEAR_BONE_MASK,
        OP_SET_EVENT,
        OP_REMOVE_EVENT,
        OP_ADD_OVERRIDE_BONE,
        OP_REMOVE_OVERRIDE_BONE,
        OP_SET_ROOT_TRANSFORM,
        OP_COUNT,
    };

    CAnimationDeferredControl(uint32_t id, float startTime, const ModelAnimRequest& request,
                              const Granny::MirrorSpec* mirror, uint32_t sequence);
    // Frees the buffer with any mask copies it still holds.
    ~CAnimationDeferredControl() override;

    bool Resolve(ModelAnimLayer* layer, IAnimationDataSource* source) override;
    void SetTime(float time) override;

    // Applies the recorded calls to control in order, moving its time to
    // each record's time first; empties the buffer.
    void Replay(IAnimationControl* control);
    // Bytes the buffer holds.
    unsigned GetBufferBytes() const { return m_commands.Count(); }

protected:
    bool PendingIsPlayable() const override { return false; }
    void PendingSetWeight(float weight) override;
    float PendingGetWeight() const override { return m_request.weight; }
    float PendingGetEffectiveWeight() const override { return 0.0f; }
    float PendingGetRate() const override { return m_rate; }
    void PendingSetActive(bool active) override;
    bool PendingGetActive() const override { return false; }
    void PendingSetLocalTime(float localTime) override;
    float PendingGetLocalTime(bool) const override { return 0.0f; }
    float PendingGetLocalDuration() const override { return 0.0f; }
    float PendingEaseIn(float duration, bool fromCurrent) override;
    float PendingEaseOut(float duration, bool fromCurrent) override;
    float PendingGetEaseMultiplier() const override { return 0.0f; }
    bool PendingIsCompletionSet() const override { return m_request.playTime >= 0.0f; }
    bool PendingIsComplete() const override { return false; }
    float PendingGetCompletionTime() const override;
    void PendingCompleteAt(float clock) override;
    float PendingGetDuration() const override { return 0.0f; }
    float PendingGetDurationLeft() const override { return 0.0f; }
    void PendingFinishLoop(float easeOut, bool atLoopEnd) override;
    void PendingStop(float easeOut) override;
    void PendingStopAt(float clock, float easeOut) override;
    void PendingSetBoneMask(uint32_t count, const Token64* maskTokens) override;
    void PendingClearBoneMask() override;
    EventMarker* PendingSetEvent(Token64 event, float time, bool fromEnd) override;
    void PendingRemoveEvent(Token64 event) override;
    bool PendingGetEvent(Token64 event, float* time, uint32_t* fromEnd) const override;
    void PendingAddOverrideBone(Token64 bone) override;
    void PendingRemoveOverrideBone(Token64 bone) override;
    void PendingSetRootTransform(const Transform& transform) override;
    const char* PendingGetTypeName() const override { return "Deferred"; }
    void HandOver() override;

private:
    // Appends a zeroed record of op stamped with the model time; answers
    // where its arguments go (valid until the next record).
    uint8_t* Append(Op op);
    // Calls fn(op, time, arguments) for every record, oldest first.
    template <class F>
    void ForEachRecord(F&& fn) const;
    void ApplyRecord(IAnimationControl* control, Op op, const uint8_t* arguments) const;
    // Frees the mask copies of the records, then the buffer.
    void FreeCommands();

    TFArray<uint8_t> m_commands;
};

// Simulates a control of a known duration until its model file is ready,
// then hands weight, activity, completion, easing, mask, events, override
// bones and root transform over to the control made from that file.
class CAnimationSmartDeferredControl final : public CAnimationDeferredControlBase {
public:
    enum : uint32_t {
        SMART_ACTIVE_SET = 1u << 0,
        SMART_COMPLETION_SET = 1u << 1,
        SMART_EASING_IN = 1u << 2,
        SMART_EASE_FROM_CURRENT = 1u << 3,
        SMART_EASING_OUT = 1u << 4,
        SMART_ROOT_TRANSFORM_SET = 1u << 5,
        SMART_WEIGHT_SET = 1u << 6,
    };

    // Keeps modelFile referenced (null allowed); key is the token the bank
    // holds the animation under.
    CAnimationSmartDeferredControl(uint32_t id, float startTime, float duration,
                                   CModelFile* modelFile, Token64 key,
                                   const ModelAnimRequest& request,
                                   const Granny::MirrorSpec* mirror, uint32_t sequence);
    ~CAnimationSmartDeferredControl() override;

    bool Resolve(ModelAnimLayer* layer, IAnimationDataSource* source) override;
    void SetRate(float rate) override;
    void SetTime(float time) override;
    void Advance(float dt) override;

    uint32_t GetSmartFlags() const { return m_smartFlags; }
    Token64 GetAnimationKey() const { return m_animationKey; }
    CModelFile* GetModelFile() const { return m_modelFile; }

protected:
    bool PendingIsPlayable() const override { return true; }
    void PendingSetWeight(float weight) override;
    float PendingGetWeight() const override { return m_weight; }
    float PendingGetEffectiveWeight() const override;
    float PendingGetRate() const override { return m_speed; }
    void PendingSetActive(bool active) override;
    bool PendingGetActive() const override { return m_active != 0; }
    void PendingSetLocalTime(float localTime) override { m_localClock = localTime; }
    float PendingGetLocalTime(bool clamped) const override;
    float PendingGetLocalDuration() const override { return m_duration; }
    float PendingEaseIn(float duration, bool fromCurrent) override;
    float PendingEaseOut(float duration, bool fromCurrent) override;
    float PendingGetEaseMultiplier() const override { return EaseLevelAt(m_time); }
    bool PendingIsCompletionSet() const override { return m_smartFlags & SMART_COMPLETION_SET; }
    bool PendingIsComplete() const override;
    float PendingGetCompletionTime() const override;
    void PendingCompleteAt(float clock) override;
    float PendingGetDuration() const override;
    float PendingGetDurationLeft() const override;
    void PendingFinishLoop(float easeOut, bool atLoopEnd) override;
    void PendingStop(float easeOut) override;
    void PendingStopAt(float clock, float easeOut) override;
    void PendingSetBoneMask(uint32_t count, const Token64* maskTokens) override;
    void PendingClearBoneMask() override { m_maskNames.SetCount(0); }
    EventMarker* PendingSetEvent(Token64 event, float time, bool fromEnd) override;
    void PendingRemoveEvent(Token64 event) override;
    bool PendingGetEvent(Token64 event, float* time, uint32_t* fromEnd) const override;
    void PendingAddOverrideBone(Token64 bone) override;
    void PendingRemoveOverrideBone(Token64 bone) override;
    void PendingSetRootTransform(const Transform& transform) override;
    const char* PendingGetTypeName() const override { return "Smart Deferred"; }
    void HandOver() override;

private:
    float EaseLevelAt(float time) const;
    // Eases out from model time start; answers where the ease ends.
    float EaseOutFrom(float start, float duration, bool fromCurrent);
    // Loops the stored play time asks for; endless for a negative one.
    float LoopCount() const;
    // Index of the marker of event; the marker count when none.
    unsigned FindEvent(Token64 event) const;

    CModelFile* m_modelFile;
    Token64 m_animationKey;
    float m_duration;
    float m_weight = 1.0f;
    float m_speed = 1.0f;
    float m_localClock = 0.0f;
    float m_completionTime;
    uint32_t m_active = 0;
    float m_easeInStart = 0.0f;
    float m_easeInEnd = 0.0f;
    float m_easeOutStart = 0.0f;
    float m_easeOutEnd = 0.0f;
    uint32_t m_smartFlags = 0;
    TFArray<Token64> m_maskNames;
    TFArray<EventMarker> m_events;
    TFArray<Token64> m_overrideBones;
    Transform m_rootTransform = {};
};

}  // namespace NModel
