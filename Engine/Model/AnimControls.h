#pragma once
// The control that plays one animation through one kit control. Client
// context thread only.

#include "Engine/Model/AnimControl.h"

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
};

// The kit's duration left of a control: to its completion when one is set,
// endless when it loops for ever, else to the end of its last loop.
float AnimKitDurationLeft(const Granny::Control* control, bool completionSet);
// The kit's whole duration: endless for a control that loops for ever.
float AnimKitDuration(const Granny::Control* control);

}  // namespace NModel
