// Layer operations that play and sample controls; neutral until the layer's
// playing and sampling replace them.

#include "Engine/Model/AnimLayer.h"

namespace NModel {

// The result is a sphere of radius zero at the origin.
void ModelAnimLayer::GetBoundingSphere(float out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = 0.0f;
}

// The w component comes last, so this orientation is the identity and leaves a caller's transform
// unchanged.
void ModelAnimLayer::SampleRootMotion(const IAnimationDataSource*, Vec3* outPosition,
                                      Quat* outOrientation) const {
    *outPosition = Vec3{0.0f, 0.0f, 0.0f};
    *outOrientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
}

void ModelAnimLayer::PlayAnimations(IAnimationDataSource*, float, uint32_t, const ModelAnimRequest*,
                                    ModelAnimSource*, IAnimationControl**, const Granny::MirrorSpec*) {}

// Null is also what a caller gets for a record without a clip, so callers have to accept it.
IAnimationControl* ModelAnimLayer::CreateControl(IAnimationDataSource*, float, const ModelAnimRequest&,
                                                 ModelAnimSource&, const IAnimationControl*,
                                                 const Granny::MirrorSpec*, uint32_t) {
    return nullptr;
}

// False reports that no control was released.
bool ModelAnimLayer::Update(float, ModelAnimAdvanceResult*, IAnimationDataSource*) {
    return false;
}

// False tells the caller that the poses were not written.
bool ModelAnimLayer::Sample(CAnimSampleStateControl*, const Granny::Transform&, Granny::WorldPose*) {
    return false;
}

}  // namespace NModel
