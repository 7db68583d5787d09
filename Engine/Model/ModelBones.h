#pragma once
// Bone matrices of the model instance that other modules share: the
// composite palette the pose push and the world-matrix unlock write, and the
// view that billboard bones face. Client context thread only.

#include "Core/Basics/MathTransform.h"

#include <cstdint>

namespace Granny {
struct Skeleton;
struct WorldPose;
}  // namespace Granny

namespace NModel {

// Writes each bone's composite matrix (inverse rest world times world, the
// kit's row-vector product) as a 3x4 transform into palette, for the first
// min(bone count, paletteCount) bones, and answers that count. The bone
// count is the smaller of the skeleton's and the pose's.
uint32_t ModelWriteCompositePalette(const Granny::Skeleton* skeleton, Granny::WorldPose* worldPose,
                                    Transform* palette, uint32_t paletteCount);

// The camera billboard bones face, with its two billboard matrices (rows
// of a 3x4 transform: columns are basis vectors, column 3 the translation).
struct ModelView {
    Vec3 direction;
    Vec3 position;
    float xyBillboard[3][4];   // turns about the vertical only
    float xyzBillboard[3][4];  // faces the camera fully
};

// The current view (the top of the view stack).
const ModelView& ModelGetCurrentView();

// Turns a kit world matrix (row-vector: rows 0-2 the basis axes) to the
// billboard's axes: row r becomes the billboard's column r, then each column
// of the 3x3 is scaled to the length it had; row 3 and column 3 stay.
void ModelBillboardBoneMatrix(const float billboard[3][4], Matrix* world);

}  // namespace NModel
