// The model's animation layers: the layer set and its layers.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"

namespace NModel {

ModelAnimLayerSet* CModel::EnsureLayerSet() {
    if (!m_animLayerSet) {
        m_animLayerSet = new ModelAnimLayerSet;
        ComputeUpdate();
    }
    return m_animLayerSet;
}

ModelAnimLayer* CModel::GetOrCreateLayer(uint32_t id) {
    return EnsureLayerSet()->GetOrCreateLayer(id, GetSkeletonData(), this);
}

const Granny::MirrorSpec* CModel::GetMirrorSpec() const {
    return ModelFileKitMirrorSpec(GetSkeletonData());
}

}  // namespace NModel
