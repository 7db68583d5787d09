// The model's layer set: layers by id and the control table.

#include "Engine/Model/AnimLayerSet.h"

#include "Engine/Model/ModelFileInt.h"

#include "Core/Platform/Common/Mem.h"

namespace NModel {

namespace {

constexpr unsigned ANIM_LAYER_SET_GROWTH = 64;
constexpr unsigned ANIM_CONTROL_TABLE_SLOTS = 64;

}  // namespace

void* ModelAnimLayerSet::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, true, __FILE__, __LINE__,
                    MODEL_MEM_CATEGORY_PROGRAMMER, 0);
}

void ModelAnimLayerSet::operator delete(void* memory) {
    MemFree(memory);
}

ModelAnimLayerSet::ModelAnimLayerSet() {
    layers.SetGrowSize(ANIM_LAYER_SET_GROWTH);
    controls.Init(ANIM_CONTROL_TABLE_SLOTS);
}

ModelAnimLayerSet::~ModelAnimLayerSet() {
    // The array holds plain pointers, so the layers are deleted here one by one. This body runs
    // before the members are destroyed, so the control table still exists while the layers go.
    while (layers.Count())
        delete layers.Pop();
}

uint32_t ModelAnimLayerSet::LowerBound(uint32_t id) const {
    // Binary search in which the answer stays between low and high. With ids 2, 5, 9 and id 6 it
    // compares 5, then 9, and returns 2; an id above them all gives Count().
    uint32_t low = 0;
    uint32_t high = layers.Count();
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (layers[middle]->GetId() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

ModelAnimLayer* ModelAnimLayerSet::FindLayer(uint32_t id) const {
    const uint32_t index = LowerBound(id);
    // The count is tested first, since LowerBound gives Count() when all ids are lower.
    return index < layers.Count() && layers[index]->GetId() == id ? layers[index] : nullptr;
}

ModelAnimLayer* ModelAnimLayerSet::GetOrCreateLayer(uint32_t id, const ModelSkeletonData* skeleton,
                                                    CModel* model) {
    const uint32_t index = LowerBound(id);
    if (index < layers.Count() && layers[index]->GetId() == id)
        return layers[index];
    ModelAnimLayer* layer = new ModelAnimLayer;
    // Init comes before Insert, so the layer has its id when the next search compares it.
    layer->Init(id, skeleton, model);
    layers.Insert(index, layer);
    return layer;
}

}  // namespace NModel
