#pragma once
// The layout of the kit's poses, shared by posing and accumulation.

#include "Kits/Anim/Anim.h"

namespace Granny {

struct LocalPoseBone {
    Transform transform;
    float weight;  // summed while accumulating
    int32_t contributions;
};

struct LocalPose {
    int32_t boneCount;
    LocalPoseBone* bones;  // right after the header
};

struct WorldPose {
    int32_t boneCount;
    Matrix* world;
    Matrix* composite;
};

}  // namespace Granny

namespace Granny {

// Overwrites the parts the track has keys for and sets their flags.
void SampleTransformTrack(const TransformTrack& track, float t, Transform* result);

}  // namespace Granny
