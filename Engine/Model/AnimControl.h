#pragma once
// Animation controls: the interface callers hold (IAnimationControl), the
// part every control shares (identity, state, rate and time mapping, token)
// and the base of the controls that own kit controls (request flags, track
// mask, event markers, override bones, root transform, additive retargeter,
// quaternion mode). Client context thread only.

#include "Engine/Model/IModel.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/RefLink.h"

#include "Kits/Anim/Anim.h"
#include "Services/Token/Token.h"

#include <cstdint>

struct ModelAnimationData;
struct ModelSkeletonData;

namespace NModel {
class CAnimSampleStateControl;
class IAnimationDataSource;
class ModelAnimSubControlData;
}  // namespace NModel

// An animation playing on a model. Times: the model time that SetTime and
// Advance hand in; the control clock, the kit clock that runs from it at the
// control's rate; the local clock, the place inside the animation.
class IAnimationControl : public IRefTarget<IAnimationControl>, public THashKeyVal<unsigned> {
public:
    // An event marker: bit 0 of flags counts the time back from the end.
    struct EventMarker {
        Token64 token;
        float time;
        uint32_t flags;
    };
    enum : uint32_t { EVENT_FROM_END = 1 };

    explicit IAnimationControl(unsigned id) : THashKeyVal<unsigned>(id) {}
    virtual ~IAnimationControl() = default;

    virtual bool IsPlayable() const = 0;
    virtual uint32_t GetSequence() const = 0;
    virtual Token64 GetToken() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetRequestFlags() const = 0;
    virtual void SetWeight(float weight) = 0;
    virtual float GetWeight() const = 0;
    virtual float GetEffectiveWeight() const = 0;
    virtual void SetRate(float rate) = 0;
    virtual float GetRate() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool GetActive() const = 0;
    virtual void SetPaused(uint32_t paused) = 0;
    virtual uint32_t GetPaused() const = 0;
    virtual float GetClock() const = 0;
    virtual float GetTime() const = 0;
    virtual void SetTime(float time) = 0;
    virtual void SetLocalTime(float localTime) = 0;
    virtual float GetLocalTime(bool clamped) const = 0;
    virtual float GetLocalDuration() const = 0;
    // Both answer the clock at which the ease ends.
    virtual float EaseIn(float duration, bool fromCurrent) = 0;
    virtual float EaseOut(float duration, bool fromCurrent) = 0;
    virtual float GetEaseMultiplier() const = 0;
    virtual bool IsCompletionSet() const = 0;
    virtual bool IsComplete() const = 0;
    virtual float GetCompletionTime() const = 0;
    virtual void CompleteAt(float clock) = 0;
    virtual float GetDuration() const = 0;
    virtual float GetDurationLeft() const = 0;
    virtual void FinishLoop(float easeOut, bool atLoopEnd) = 0;
    virtual void Stop(float easeOut) = 0;
    virtual void StopAt(float clock, float easeOut) = 0;
    virtual void SetBoneMask(uint32_t count, const Token64* maskTokens) = 0;
    virtual void ClearBoneMask() = 0;
    virtual EventMarker* SetEvent(Token64 event, float time, bool fromEnd) = 0;
    virtual void RemoveEvent(Token64 event) = 0;
    virtual bool GetEvent(Token64 event, float* time, uint32_t* fromEnd) const = 0;
    virtual int32_t AddOverrideBone(Token64 bone) = 0;
    virtual void RemoveOverrideBone(Token64 bone) = 0;
    virtual float GetMoveSpeed() const = 0;
    virtual void SetRootTransform(const Transform& transform) = 0;
    virtual bool IsPlayingLod() const = 0;
    virtual const ModelAnimationData* GetBoundAnimationData() const = 0;
    virtual const char* GetTypeName() const = 0;
    virtual bool HasEvents() const = 0;
    virtual bool IsAdditive() const = 0;
    virtual bool IsReleased() const = 0;
    virtual bool IsPending() const = 0;
    virtual bool IsDeferral(const IAnimationControl* control) const = 0;
    virtual void Sample(NModel::CAnimSampleStateControl* state) = 0;
    virtual void Release() = 0;
    virtual void SetToken(Token64 token) = 0;
    virtual void OnRateChanged() = 0;
    virtual void Advance(float dt) = 0;
};

namespace NModel {

struct ModelRetargeter;

// Bits of the state flags.
enum : uint32_t {
    ANIM_STATE_RELEASED = 1u << 0,
    ANIM_STATE_QUIET = 1u << 1,
    ANIM_STATE_FINISHING = 1u << 2,
    ANIM_STATE_HOLD = 1u << 3,
    ANIM_STATE_LOAD_NOW = 1u << 4,
};

// User-data slots of the kit controls a control owns.
enum : int32_t {
    ANIM_USER_DATA_CONTROL = 0,      // the owning control
    ANIM_USER_DATA_ANIMATION = 1,    // the ModelAnimationData it plays
    ANIM_USER_DATA_SUB_CONTROL = 2,  // its sub-control track data
};

// Request flag bit that says the control has a bone mask.
inline constexpr uint32_t ANIM_REQUEST_MASKED = 0x2;

// Identity, state, rate and time mapping and token; what needs kit controls
// is left to the classes below.
class CAnimationControlInternal : public IAnimationControl {
public:
    CAnimationControlInternal(uint32_t id, Token64 token, uint32_t sequence, float startTime);
    ~CAnimationControlInternal() override;

    uint32_t GetSequence() const override { return m_sequence; }
    Token64 GetToken() const override { return m_token; }
    uint32_t GetId() const override { return m_id; }
    void SetRate(float rate) override;
    float GetRate() const override { return m_rate; }
    void SetPaused(uint32_t paused) override { m_paused = paused; }
    uint32_t GetPaused() const override { return m_paused; }
    // The control clock of the time mapping at the last model time.
    float GetClock() const override { return ClockAt(m_time); }
    float GetTime() const override { return m_time; }
    void SetTime(float time) override { m_time = time; }
    bool IsReleased() const override { return m_stateFlags & ANIM_STATE_RELEASED; }
    void Release() override { m_stateFlags |= ANIM_STATE_RELEASED; }
    void SetToken(Token64 token) override;
    void OnRateChanged() override {}
    void Advance(float dt) override;

    uint32_t GetStateFlags() const { return m_stateFlags; }
    const char* GetTokenName() const { return m_tokenName; }
    // Takes the rate, model time and time mapping of another control.
    void CopyTimeMapping(const CAnimationControlInternal& from);

protected:
    // (time - rate-change time) * rate + clock at rate change.
    float ClockAt(float time) const;

    uint32_t m_id;
    uint32_t m_stateFlags = 0;
    float m_rate = 1.0f;
    uint32_t m_paused = 0;
    float m_time;
    float m_rateChangeTime;
    float m_clockAtRateChange;
    uint32_t m_sequence;
    Token64 m_token = 0;
    char m_tokenName[16] = {};
};

// Called for each event marker that a dispatched clock range covers.
using AnimEventCallback = void (*)(void* context, Token64 event);

// What controls owning kit controls share. A derived class owns partCount
// kit controls and answers them through GetPartControl.
class CAnimationControlBase : public CAnimationControlInternal {
public:
    struct OverrideBone {
        Token64 token;
        int32_t boneIndex;
    };

    CAnimationControlBase(uint32_t id, uint32_t partCount, const ModelAnimRequest& animation,
                          Granny::ModelInstance* instance, const ModelSkeletonData* skeletonData,
                          uint32_t sequence, float startTime);
    ~CAnimationControlBase() override;

    bool IsPlayable() const override { return true; }
    uint32_t GetRequestFlags() const override { return m_requestFlags; }
    // Every present kit control's clock follows the time mapping.
    void SetTime(float time) override;
    void SetBoneMask(uint32_t count, const Token64* maskTokens) override;
    void ClearBoneMask() override;
    EventMarker* SetEvent(Token64 event, float time, bool fromEnd) override;
    void RemoveEvent(Token64 event) override;
    bool GetEvent(Token64 event, float* time, uint32_t* fromEnd) const override;
    int32_t AddOverrideBone(Token64 bone) override;
    void RemoveOverrideBone(Token64 bone) override;
    void SetRootTransform(const Transform& transform) override;
    bool IsPlayingLod() const override { return false; }
    bool HasEvents() const override { return m_events.Count() != 0; }
    bool IsAdditive() const override { return m_retargeter != nullptr; }
    bool IsPending() const override { return false; }
    bool IsDeferral(const IAnimationControl*) const override { return false; }

    // Shares the retargeter from the source model to the instance's model
    // and masks out the bones it has no source for.
    void AdditiveSetup(const Granny::Model* from, const Granny::Model* to);
    // Sets the bit of every target bone that has a source bone.
    void AddEffectiveBones(TBitArray<>* bones) const;
    // The effective weight times the track mask's weight of the bone.
    float GetBoneWeight(int32_t boneIndex) const;
    // Calls back for each marker inside [from, to), or outside [to, from]
    // when the clock wrapped; duration places the markers counted from the end.
    void DispatchEvents(float from, float to, float duration, AnimEventCallback callback,
                        void* context) const;

    // Points the kit control's user data at this control, the animation data
    // it plays and its sub-control track data.
    void BindKitControl(Granny::Control* control, const ModelAnimationData* animationData,
                        void* subControlData);
    // Builds the clip's sub-control track data against the model (none
    // without a data source) and binds the kit control with it.
    void BindPart(Granny::Control* control, const ModelAnimationData* animationData,
                  IAnimationDataSource* source, float timeOffset, float totalDuration,
                  ModelAnimSubControlData* data);
    // Adds a part's tracks into the state, when it has a control and data.
    void SamplePart(const Granny::Control* control, ModelAnimSubControlData& data,
                    CAnimSampleStateControl* state) const;
    // The control and the animation data a bound kit control leads back to.
    static CAnimationControlBase* FromKitControl(Granny::Control* control);
    static const ModelAnimationData* KitControlAnimation(Granny::Control* control);

    uint32_t GetPartCount() const { return m_partCount; }
    Granny::ModelInstance* GetModelInstance() const { return m_instance; }
    const Granny::TrackMask* GetTrackMask() const { return m_trackMask; }
    const Granny::Transform* GetRootTransform() const { return m_rootTransform; }
    const ModelRetargeter* GetRetargeter() const { return m_retargeter; }
    uint32_t GetQuaternionMode() const { return m_quaternionMode; }
    const TFArray<OverrideBone>& GetOverrideBones() const { return m_overrideBones; }

protected:
    // Kit control of part index (below the part count), or null when absent.
    virtual Granny::Control* GetPartControl(uint32_t part) const = 0;

    uint32_t m_requestFlags;
    Granny::ModelInstance* m_instance;
    const ModelSkeletonData* m_skeletonData;
    Granny::TrackMask* m_trackMask = nullptr;
    TFArray<EventMarker> m_events;
    uint32_t m_partCount;
    TFArray<OverrideBone> m_overrideBones;
    Granny::Transform* m_rootTransform = nullptr;
    ModelRetargeter* m_retargeter = nullptr;
    uint32_t m_quaternionMode;

private:
    int32_t InstanceBoneCount() const;
    // Weight 0 for every bone the retargeter has no source bone for.
    void MaskUnmappedBones();
    // Index of the first marker whose token is not below event.
    unsigned FindEventIndex(Token64 event) const;
};

// The kit quaternion mode of a request's quaternionMode (0-3 give 2, 3, 0,
// 1); another value asserts and gives the mode of 0.
uint32_t AnimKitQuaternionMode(const ModelAnimRequest& animation);

}  // namespace NModel
