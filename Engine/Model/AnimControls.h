#pragma once
// The controls that play animations through kit controls: the plain one
// (one animation) and the compound one (start, loop and end parts laid end
// to end). Client context thread only.

#include "Engine/Model/AnimControl.h"
#include "Engine/Model/AnimTrackData.h"

namespace Granny {
struct MirrorSpec;
}

namespace NModel {

class CModelFile;
class IAnimationDataSource;

// Plays one animation record on the instance; keeps the model file that
// holds the record referenced for its life.
class CAnimationControl : public CAnimationControlBase {
public:
    CAnimationControl(IAnimationDataSource* dataSource, uint32_t id,
                      const ModelAnimRequest& request, float startTime,
                      const ModelAnimationData* animationData, CModelFile* modelFile,
                      int32_t trackGroup, const Granny::Model* sourceModel,
                      Granny::ModelInstance* instance, const Granny::MirrorSpec* mirror,
                      const ModelSkeletonData* skeletonData, uint32_t sequence);
    ~CAnimationControl() override;

    void SetWeight(float weight) override;
    float GetWeight() const override;
    float GetEffectiveWeight() const override;
    void SetActive(bool active) override;
    bool GetActive() const override;
    void SetLocalTime(float localTime) override;
    float GetLocalTime(bool clamped) const override;
    float GetLocalDuration() const override;
    float EaseIn(float duration, bool fromCurrent) override;
    float EaseOut(float duration, bool fromCurrent) override;
    float GetEaseMultiplier() const override;
    bool IsCompletionSet() const override { return m_completionSet; }
    bool IsComplete() const override;
    // -1 while no completion is set.
    float GetCompletionTime() const override;
    void CompleteAt(float clock) override;
    float GetDuration() const override;
    float GetDurationLeft() const override;
    void FinishLoop(float easeOut, bool atLoopEnd) override;
    void Stop(float easeOut) override;
    void StopAt(float clock, float easeOut) override;
    float GetMoveSpeed() const override;
    bool IsPlayingLod() const override;
    const ModelAnimationData* GetBoundAnimationData() const override { return m_animationData; }
    const char* GetTypeName() const override { return "Standard"; }
    void Sample(CAnimSampleStateControl* state) override;

    float GetEaseInDuration() const { return m_easeInDuration; }
    float GetEaseOutDuration() const { return m_easeOutDuration; }
    Granny::Control* GetKitControl() const { return m_kitControl; }

protected:
    Granny::Control* GetPartControl(uint32_t part) const override;

private:
    float KitClock() const;
    // Whether the rate or the pause word keeps the clock from running.
    bool IsStopped() const;

    Granny::Control* m_kitControl = nullptr;
    float m_easeInDuration = 0.0f;
    float m_easeOutDuration = 0.0f;
    CModelFile* m_modelFile;
    const ModelAnimationData* m_animationData;
    const Granny::Animation* m_animation;
    bool m_completionSet = false;
    ModelAnimSubControlData m_subControl;
};

// Plays a compound animation as up to three kit controls: an optional start,
// the loop, and an optional end that is scheduled at creation when the play
// time is known, else waits (inactive) until FinishLoop schedules it.
class CAnimationCompoundControl : public CAnimationControlBase {
public:
    enum Part : uint32_t { PART_START, PART_LOOP, PART_END, PART_PENDING_END, PART_COUNT };

    // Animation data, model files and track groups of start, loop and end.
    CAnimationCompoundControl(IAnimationDataSource* dataSource, uint32_t id,
                              const ModelAnimRequest& request, float startTime,
                              const ModelAnimationData* const animationData[3],
                              CModelFile* const modelFiles[3], const int32_t trackGroups[3],
                              const Granny::Model* sourceModel, Granny::ModelInstance* instance,
                              const Granny::MirrorSpec* mirror,
                              const ModelSkeletonData* skeletonData, uint32_t sequence);
    ~CAnimationCompoundControl() override;

    void SetWeight(float weight) override;
    float GetWeight() const override;
    float GetEffectiveWeight() const override;
    void SetActive(bool active) override;
    bool GetActive() const override;
    void SetTime(float time) override;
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
    float GetMoveSpeed() const override;
    bool IsPlayingLod() const override;
    const ModelAnimationData* GetBoundAnimationData() const override;
    const char* GetTypeName() const override { return "Compound"; }
    void Sample(CAnimSampleStateControl* state) override;

    Granny::Control* GetPart(Part part) const { return m_parts[part].control; }
    float GetPartEaseOutDuration(Part part) const { return m_parts[part].easeOutDuration; }

protected:
    // Start, loop and scheduled end.
    Granny::Control* GetPartControl(uint32_t part) const override;

private:
    struct PartState {
        Granny::Control* control = nullptr;
        const ModelAnimationData* animationData = nullptr;
        float easeInDuration = 0.0f;
        float easeOutDuration = 0.0f;
        bool completionSet = false;
    };
    // What every part is created with.
    struct PartSetup {
        IAnimationDataSource* source;
        float totalDuration;  // of start, loop and end
        const Granny::Model* sourceModel;
        const Granny::MirrorSpec* mirror;
        float startTime;
        float weight;
        bool additive;
    };
    struct PartPlay {
        float delay;
        float easeIn;
        float easeOut;
        float playLength;
        float startOffset;
    };

    // timeOffset: where the part starts inside the compound.
    void CreatePart(Part part, const PartSetup& setup, const ModelAnimationData* animationData,
                    int32_t trackGroup, const PartPlay& play, float timeOffset);
    void CompletePartAt(PartState& part, float clock);
    // Whether there is a part and pred holds for every present part.
    template <class P>
    bool AllParts(P&& pred) const {
        bool any = false;
        bool all = true;
        ForEachPart([&](const PartState& part) {
            any = true;
            all = all && pred(part);
        });
        return any && all;
    }
    // The first present part in slot order, null when none.
    const PartState* FirstPart() const;
    // Calls fn with every present part, in slot order.
    template <class F>
    void ForEachPart(F&& fn) {
        for (PartState& part : m_parts)
            if (part.control)
                fn(part);
    }
    template <class F>
    void ForEachPart(F&& fn) const {
        for (const PartState& part : m_parts)
            if (part.control)
                fn(part);
    }
    // Start and loop fade over at least 1e-6.
    static bool FadesAtLeastMinimum(uint32_t part) { return part <= PART_LOOP; }
    bool IsRunning() const { return m_rate != 0.0f && m_paused == 0; }
    // Eases every present part out from clock (its own clock when
    // fromOwnClock) over easeOut and completes it there.
    void StopParts(bool fromOwnClock, float clock, float easeOut);

    PartState m_parts[PART_COUNT];
    CModelFile* m_modelFiles[3] = {};
    // Start, loop and end (scheduled or pending).
    ModelAnimSubControlData m_subControls[3];
};

// The kit's duration left of a control: to its completion when one is set,
// endless when it loops for ever, else to the end of its last loop.
float AnimKitDurationLeft(const Granny::Control* control, bool completionSet);
// The kit's whole duration: endless for a control that loops for ever.
float AnimKitDuration(const Granny::Control* control);
// Whether the kit animation played is the record's animLod data.
bool AnimKitPlaysLod(const ModelAnimationData* animationData, const Granny::Animation* animation);

}  // namespace NModel
