#pragma once
// An animation layer of a model: the controls played on it, the kit
// instances they are bound to, the layer weight and an optional layer bone
// mask; and what one advance of a model's layers reports. Client context
// thread only.

#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelAnimSource.h"
#include "Engine/Model/ModelLocalArray.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/Dictionary.h"
#include "Kits/Anim/Anim.h"
#include "Services/Token/Token.h"

#include <cstdint>

struct ModelAnimationData;
struct ModelSkeletonData;

namespace NModel {

class CAnimSampleStateControl;
class CModel;
class CModelFile;
class IAnimationDataSource;

// A timed property of a clip, its record's fields copied out. val holds the
// 32-bit value in its low bytes (types bool, float, int) or the token.
struct ModelAnimProperty {
    Token64 id;
    uint32_t type;
    float time;
    uint64_t val;
    const char16_t* strVal;
};
enum : uint32_t {
    MODEL_ANIM_PROP_BOOL = 0,
    MODEL_ANIM_PROP_FLOAT = 1,
    MODEL_ANIM_PROP_TOKEN64 = 2,
    MODEL_ANIM_PROP_INT = 3,
    MODEL_ANIM_PROP_STRING = 4,
};
float ModelAnimPropertyFloat(const ModelAnimProperty& property);
void ModelAnimPropertySetFloat(ModelAnimProperty* property, float value);

// One kit control that played during an advance.
struct ModelAnimControlState {
    Granny::Control* grannyControl;
    IAnimationControl* control;
    const ModelAnimationData* animationData;
    float weight;
    float clockBefore;  // local clocks
    float clockAfter;
    float timeOffset;  // of the part inside its control
    float totalDuration;
};

// What the layers report during one advance of a model.
struct ModelAnimAdvanceResult {
    TModelLocalArray<ModelAnimControlState, 16> controlStates;
    TModelLocalArray<float, 32> propertyWeights;  // parallel to properties
    TModelLocalArray<ModelAnimProperty, 32> properties;
    TModelLocalArray<ModelAnimProperty, 16> endedProperties;
};

// fn for every target (a kit control and its mask) on the instance, the
// newest first; none for null.
template <class F>
void ModelAnimForEachKitTarget(const Granny::ModelInstance* instance, F&& fn) {
    if (!instance)
        return;
    for (Granny::ControlTarget* target = Granny::GetFirstInstanceTarget(instance); target;
         target = Granny::GetNextInstanceTarget(target))
        fn(target);
}

class ModelAnimLayer {
public:
    enum : uint32_t { LAYER_FLAG_ADDITIVE_DIRTY = 1u << 0 };

    ModelAnimLayer() = default;
    ~ModelAnimLayer() { Destroy(); }
    ModelAnimLayer(const ModelAnimLayer&) = delete;
    ModelAnimLayer& operator=(const ModelAnimLayer&) = delete;
    // Default arena, "Model-Programmer".
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // Weight 1, nothing played; the main kit instance when skeleton is given.
    void Init(uint32_t id, const ModelSkeletonData* skeleton, CModel* model);
    // Deletes the controls (last first), the masks and both kit instances.
    void Destroy();

    uint32_t GetId() const { return m_id; }
    float GetWeight() const { return m_weight; }
    // Clamped to [0, 1].
    void SetWeight(float weight);
    // Only while the layer has none: the main instance, then the stored mask
    // names; SetMask's answer, else 0.
    uint32_t SetSkeleton(const ModelSkeletonData* skeleton);
    // count 0 frees the layer mask; before the main instance exists the
    // names are kept. 1 when a mask was built from names.
    uint32_t SetMask(uint32_t count, const Token64* names);
    void ClearMask();
    const Granny::TrackMask* GetMask() const { return m_mask; }

    uint32_t GetControlCount() const { return m_controls.Count(); }
    IAnimationControl* GetControl(uint32_t index) const { return m_controls[index]; }
    uint32_t GetDeferredCount() const { return m_deferred.Count(); }
    // Copies the control pointers into out (resized to the control count).
    void GetControls(TFArray<IAnimationControl*>* out) const;
    bool HasEvents() const;
    void FinishLoops(float easeOut, bool atLoopEnd);
    void StopAll(float easeOut);

    // The weighted mean of the bound clips' spheres (centre, radius); zeros
    // without a weight.
    void GetBoundingSphere(float out[4]) const;
    void SampleRootMotion(const IAnimationDataSource* source, Vec3* outPosition,
                          Quat* outOrientation) const;

    // One control per request whose out slot is empty, from its filled
    // animation-source record, starting at modelTime.
    void PlayAnimations(IAnimationDataSource* source, float modelTime, uint32_t count,
                        const ModelAnimRequest* requests, ModelAnimSource* records,
                        IAnimationControl** outControls, const Granny::MirrorSpec* mirror);
    // Stand-ins that play once the model (ids given) or the bank file
    // (duration and key known) is there.
    void CreateDeferredControls(float modelTime, uint32_t count, const ModelAnimRequest* requests,
                                const uint32_t* ids, IAnimationControl** outControls,
                                const Granny::MirrorSpec* mirror);
    void CreateSmartDeferredControl(float modelTime, Token64 animationKey, float duration,
                                    CModelFile* modelFile, const ModelAnimRequest& request,
                                    uint32_t id, IAnimationControl** outControl,
                                    const Granny::MirrorSpec* mirror);
    // The control of a filled record, not yet in the control list; null for
    // a record without a control id.
    IAnimationControl* CreateControl(IAnimationDataSource* source, float modelTime,
                                     const ModelAnimRequest& request, ModelAnimSource& record,
                                     const IAnimationControl* deferral,
                                     const Granny::MirrorSpec* mirror, uint32_t sequence);
    // The non-null ones join the control list, except while resolving.
    void AddControls(IAnimationControl* const* controls, uint32_t count);

    // Resolves, releases and advances the controls; reports control states
    // and properties into result. True when a completed control was released.
    bool Update(float dt, ModelAnimAdvanceResult* result, IAnimationDataSource* source);
    // Samples into the state and blends this layer over the lower ones;
    // builds worldPose from the local pose under offset when given. True
    // when the state holds a pose afterwards.
    bool Sample(CAnimSampleStateControl* state, const Granny::Transform& offset,
                Granny::WorldPose* worldPose);

    uint32_t NextSequence() { return m_sequence++; }
    Granny::ModelInstance* GetInstance() const { return m_grannyModel; }
    Granny::ModelInstance* GetAdditiveInstance() const { return m_additiveModel; }
    const ModelSkeletonData* GetSkeleton() const { return m_skeleton; }
    bool IsResolving() const { return m_resolving; }

private:
    // The track group of a part's clip for the layer's model; group 0, with
    // an error line, when the clip has none.
    int32_t FindPartTrackGroup(const ModelAnimationData* data, const ModelAnimRequest& request) const;
    // The instance a new control of the record plays on.
    Granny::ModelInstance* PlayInstance(const ModelAnimSource& record);
    // Eases out the older controls a replacing request takes over from.
    void ReplaceControls(float modelTime, const ModelAnimRequest& request, const IAnimationControl* deferral,
                         uint32_t sequence);
    // Resolve every deferred control, last first; the resolved leave the
    // deferred list.
    void ResolveDeferred(IAnimationDataSource* source);
    // Deletes the released controls and releases the completed ones; true
    // when one was released.
    bool ReleaseControls(ModelAnimAdvanceResult* result);
    void ReportEndedProperties(const IAnimationControl* control, ModelAnimAdvanceResult* result);
    // The properties the control states from firstState on crossed, merged
    // with those of the earlier layers.
    void CollectProperties(uint32_t firstState, ModelAnimAdvanceResult* result);
    // Recomputes the bones the additive controls affect; frees the additive
    // instance once no control plays on it.
    void UpdateAdditiveBones();
    // The additive instance into the additive pose, each bone scaled from
    // the identity by the layer weight and its largest control weight.
    void SampleAdditive(int32_t boneCount, Granny::LocalPose* additivePose);
    // The mask of the bones this layer's controls reach, kept from frame to
    // frame (each frame writes every weight); null when it cannot be made.
    Granny::TrackMask* EffectiveMask(int32_t boneCount);
    // fn for every kit control bound to the main, then the additive instance.
    template <class F>
    void ForEachBoundKitControl(F&& fn) const {
        for (const Granny::ModelInstance* instance : {m_grannyModel, m_additiveModel})
            ModelAnimForEachKitTarget(instance, [&](Granny::ControlTarget* target) { fn(Granny::GetTargetControl(target)); });
    }

    uint32_t m_id = 0;
    uint32_t m_sequence = 0;
    float m_weight = 1.0f;
    uint32_t m_layerFlags = 0;
    uint32_t m_resolving = 0;
    Granny::ModelInstance* m_grannyModel = nullptr;
    Granny::TrackMask* m_mask = nullptr;
    Granny::TrackMask* m_effectiveMask = nullptr;
    Granny::ModelInstance* m_additiveModel = nullptr;
    TBitArray<> m_additiveBones;
    const ModelSkeletonData* m_skeleton = nullptr;
    CModel* m_model = nullptr;
    TFArray<IAnimationControl*> m_controls;
    TFArray<IAnimationControl*> m_deferred;
    TFArray<Token64> m_maskNames;
    TDictionary<Token64, uint32_t> m_propertyOwners;
};

}  // namespace NModel
