#pragma once
// The tracks of one clip that drive a model's effects beside its bones:
// bone visibility, bone constraints, lights, lightning bolts, material
// constants, particle clouds, streak anchors, texture transforms, morph
// weights and wind. Built once against the model (its data source), then
// evaluated at the control's local time and added, weighted, into the
// sample state every frame.

#include "Core/Collections/Array.h"
#include "Services/Token/Token.h"

#include <cstdint>

struct ModelAnimationData;
struct ModelTrackTypeData;

namespace Granny {
struct Animation;
struct Control;
struct TrackMask;
struct VectorTrack;
}  // namespace Granny

namespace NModel {

class CAnimSampleStateControl;
class IAnimationDataSource;
struct AnimSampleStateDesc;
struct ModelVisTrackBones;

// Each kind's property types are below its limit.
enum : uint32_t {
    MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES = 19,
    MODEL_ANIM_LIGHT_PROPERTY_TYPES = 6,
    MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES = 27,
    MODEL_ANIM_CLOUD_PROPERTY_TYPES = 10,
    MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES = 8,
    MODEL_ANIM_UV_TRANSFORM_TYPES = 5,
    MODEL_ANIM_WIND_PROPERTY_TYPES = 3,
};

// Where binding records are allocated.
enum : unsigned { MODEL_ANIM_TRACK_CATEGORY = 52 };

// One distinct track (or constant value) shared by every binding using it.
struct ModelAnimTrackItem {
    uint64_t token;  // the track's name token, 0 without a track
    float value[4];  // the initial value, then the latest evaluation
    const Granny::VectorTrack* track;
};

// A property type and the track item that drives it.
struct ModelAnimTypedPair {
    uint32_t type;
    uint32_t item;
};

// A target's typed pairs behind its head: the bone (lights, constraints,
// wind), the bone with its lightning system and bolt, the cloud and
// emitter, the streak and anchor, or the two UV-target words.
struct ModelAnimTrackBinding {
    uint32_t key[3];
    uint32_t pairCount;
    ModelAnimTypedPair* Pairs() { return reinterpret_cast<ModelAnimTypedPair*>(this + 1); }
    const ModelAnimTypedPair* Pairs() const {
        return reinterpret_cast<const ModelAnimTypedPair*>(this + 1);
    }
};

struct ModelAnimMaterialConstant {
    uint32_t constantToken;
    uint32_t materialId;
    uint32_t item;
};

// Morph weights: one track item per vector track of a group.
struct ModelAnimMorphBinding {
    uint32_t itemCount;
    uint32_t* Items() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* Items() const { return reinterpret_cast<const uint32_t*>(this + 1); }
};

// The state's key of a texture-transform target and of a material constant.
uint64_t ModelAnimUvTargetKey(uint32_t word1, uint32_t word2);
uint64_t ModelAnimMaterialConstantKey(uint32_t constantToken, uint32_t materialId);

class ModelAnimSubControlData {
public:
    using Bindings = TFArray<ModelAnimTrackBinding*>;

    ModelAnimSubControlData();
    ~ModelAnimSubControlData() { Destroy(); }
    ModelAnimSubControlData(const ModelAnimSubControlData&) = delete;
    ModelAnimSubControlData& operator=(const ModelAnimSubControlData&) = delete;

    // Binds the clip's tracks to the model once. Entries naming a track
    // group, vector track or property type the clip or its kind lacks are
    // left out, with one error line for the clip.
    void Build(IAnimationDataSource* source, const ModelAnimationData* animationData,
               float timeOffset, float totalDuration);
    // Evaluate at the control's clamped local clock, then Accumulate with its
    // effective weight. records: what the state was sized with; its
    // constraint, light and wind records find the accumulators of a bone
    // (null leaves those kinds out).
    void Sample(const Granny::Control* control, const Granny::TrackMask* mask,
                CAnimSampleStateControl* state, const AnimSampleStateDesc* records);
    // Every item with a track takes the track's value at time (of duration).
    void Evaluate(float time, float duration);
    // Adds the items' values into the state with the weight (times the mask's
    // bone weight for targets on a bone); time places the visibility keys.
    void Accumulate(float time, float weight, const Granny::TrackMask* mask,
                    CAnimSampleStateControl* state, const AnimSampleStateDesc* records) const;
    void Destroy();

    bool IsBuilt() const { return m_built != 0; }
    float TimeOffset() const { return m_timeOffset; }
    float TotalDuration() const { return m_totalDuration; }
    const TFArray<ModelAnimTrackItem>& TrackItems() const { return m_trackItems; }
    const Bindings& BoneConstraints() const { return m_boneConstraints; }
    const Bindings& Lights() const { return m_lights; }
    const Bindings& Lightning() const { return m_lightning; }
    const Bindings& Clouds() const { return m_clouds; }
    const Bindings& StreakAnchors() const { return m_streakAnchors; }
    const Bindings& UvTransforms() const { return m_uvTransforms; }
    const Bindings& Winds() const { return m_winds; }
    const TFArray<ModelAnimMaterialConstant>& MaterialConstants() const { return m_materialConstants; }
    const TFArray<ModelAnimMorphBinding*>& Morphs() const { return m_morphs; }

private:
    class CBuilder;

    void AccumulateVisibility(float time, float weight, const Granny::TrackMask* mask,
                              CAnimSampleStateControl* state) const;
    void AccumulateByBone(float weight, const Granny::TrackMask* mask, CAnimSampleStateControl* state,
                          const AnimSampleStateDesc& records) const;

    uint32_t m_built = 0;
    float m_timeOffset = 0;
    float m_totalDuration = 0;
    const ModelAnimationData* m_animationData = nullptr;
    ModelVisTrackBones* m_visibility = nullptr;
    TFArray<Token64> m_visBoneTokens;
    Bindings m_boneConstraints;
    Bindings m_lights;
    Bindings m_lightning;
    TFArray<ModelAnimMaterialConstant> m_materialConstants;
    Bindings m_clouds;
    Bindings m_streakAnchors;
    Bindings m_uvTransforms;
    void* m_uvBlock = nullptr;
    TFArray<ModelAnimMorphBinding*> m_morphs;
    TFArray<ModelAnimTrackItem> m_trackItems;
    Bindings m_winds;
};

}  // namespace NModel
