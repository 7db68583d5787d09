#pragma once
// A model's animation state, created on first use: the overall rate, the
// layers sorted by id, and every live control by id. Client context thread
// only.

#include "Engine/Model/AnimControl.h"
#include "Engine/Model/AnimLayer.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"

#include <cstddef>
#include <cstdint>

namespace NModel {

// A caller-driven turn of one bone: oriL, a blend of ori0 and ori1, goes
// before the bone's local orientation every animate step.
struct ModelOrientationControl {
    Token64 token;
    int32_t bone;  // -1 when the skeleton has no bone of token
    Quat ori0;
    Quat ori1;
    Quat oriL;
};

enum : uint32_t {
    MODEL_BONE_TRACK_POSITION = 1u << 0,
    MODEL_BONE_TRACK_ORIENTATION = 1u << 1,
};

// A bone pinned to a world transform before the pose is pushed.
struct ModelBoneTracking {
    uint32_t bone;
    Transform transform;
    uint32_t flags;  // MODEL_BONE_TRACK_ bits
};

struct ModelAnimLayerSet {
    ModelAnimLayerSet();
    // Pops and destroys every layer.
    ~ModelAnimLayerSet();
    ModelAnimLayerSet(const ModelAnimLayerSet&) = delete;
    ModelAnimLayerSet& operator=(const ModelAnimLayerSet&) = delete;
    // Zero-filled, arena Default, "Model-Programmer".
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // The layer of id, or null.
    ModelAnimLayer* FindLayer(uint32_t id) const;
    // The layer of id; a new one (skeleton and model as the layer's Init
    // takes them) goes in at its sorted place.
    ModelAnimLayer* GetOrCreateLayer(uint32_t id, const ModelSkeletonData* skeleton, CModel* model);

    float rate = 1.0f;
    uint32_t nextControlId = 0;
    TFArray<ModelAnimLayer*> layers;  // ascending ids, no duplicates
    // Controls leave the table when they are destroyed.
    THashTable<IAnimationControl, THashKeyVal<unsigned>> controls;
    // Pose overrides.
    TFArray<ModelOrientationControl> orientationControls;
    TFArray<ModelBoneTracking> boneTrackings;

private:
    // The index of the first layer whose id is not below id.
    uint32_t LowerBound(uint32_t id) const;
};

}  // namespace NModel
