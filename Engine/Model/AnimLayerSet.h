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

private:
    // The index of the first layer whose id is not below id.
    uint32_t LowerBound(uint32_t id) const;
};

}  // namespace NModel
