#pragma once
// The bone segments that a model's particle clouds spawn along.

#include <cstdint>

struct CloudBoneBuffer;

namespace NModel {

// The clouds' segment callback (CloudSegmentCallback) with the CModel as
// user data: up to 256 segments from the renderer's ring, between the bones
// the root file's emitter-bone pairs name (with includeChildren also those of
// linked children); one zero-length segment at the model's position when
// there are none. The ring block's in-use flag goes with the buffer.
void ModelEmitterBoneSegments(void* userData, uint32_t includeChildren, CloudBoneBuffer* outBoneBuffer);

}  // namespace NModel
