#pragma once
// Material shader constants and texture transforms of a model's submodels:
// what the material records declare, what the game sets, and the atlas,
// scroll, scale and rotation animation of texture coordinates. Client
// context thread only.

#include <cstdint>

namespace NModel {

class CModel;

// Constant id of the frame blend of animated texture transforms.
enum : uint32_t { MODEL_CONSTANT_FRAME_BLEND = 0xB89862D7 };

// Sends every material-declared constant of every submodel.
void ModelApplyShaderConstants(CModel* model);
// Rebuilds the moving texture transforms, sends their start frames and the
// static transforms.
void ModelApplyTexTransforms(CModel* model);
// One animate step at the model's animation clock: every moving texture
// transform, then every static one.
void ModelAnimateTexTransforms(CModel* model);

}  // namespace NModel
