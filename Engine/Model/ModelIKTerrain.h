#pragma once
// Terrain orientation: the model's world transform tilts so that its up axis
// follows the ground under it, probed through the owner's callback at one or
// several weighted points, limited about given axes, smoothed and faded in
// and out. An optional list of spine bones is turned back by the tilt so that
// the upper body stays upright.

#include "Engine/Model/IModel.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace NModel {

class CModel;

// A limit on how far the ground normal leans toward axis (model space):
// its component along the axis stays within [low, high], the sines of the
// limit angles.
struct ModelIKTerrainClamp {
    Vec3 axis;
    float low;   // -sin of the first limit
    float high;  // sin of the second limit
};

enum : uint32_t {
    TERRAIN_ORIENT_OFF = 0,
    TERRAIN_ORIENT_TURNING_ON = 1,
    TERRAIN_ORIENT_ON = 2,
    TERRAIN_ORIENT_TURNING_OFF = 3,
};

// The record behind ModelIKComponent::m_terrainOrientData, made by the first
// enable or compute-only request and kept until the model goes.
struct ModelIKTerrainOrientData {
    ModelWorldCallback callback = nullptr;  // the ground probe
    void* callbackData = nullptr;
    Vec3 smoothedNormal{0.0f, 0.0f, -1.0f};
    Vec3 probeDirection{0.0f, 0.0f, 1.0f};  // "down" along the probes
    float probeAbove = 19.685f;
    float probeBelow = 39.37f;
    float smoothTime = 1.0f;  // seconds
    float fadeTime = 1.0f;    // the on/off fade and the spine-list fade-out
    bool reset = true;        // the next step starts from the model's up
    Quat rotation = MATH_QUAT_IDENTITY;  // the last step's tilt
    TFArray<ModelIKTerrainClamp> clamps;
    TFArray<Vec3> probeOffsets;  // model space
    TFArray<float> probeWeights;
    TFArray<Token64> spineBones;
    float stateFadeTotal = 0.0f;
    float stateFadeRemaining = 0.0f;
    float spineFadeTotal = 0.0f;
    float spineFadeRemaining = 0.0f;
    bool computeOnly = false;  // the rotation is kept but the model stays
    uint32_t state = TERRAIN_ORIENT_OFF;
};

// The animate step's orientation: the model transform is checked, tilted
// toward the smoothed ground normal (unless compute only) and checked again.
// An invalid transform becomes the identity, reported once per process
// before and once after the tilt.
void ModelIkTerrainOrientStep(CModel* model, float dt);
// The spine counter-rotation after skinning: each listed bone turns by its
// share of the inverse tilt, the world pose below it rebuilt under root.
void ModelIkPostUpdate(CModel* model, const Transform& root, float dt);
// Forgets the ground callback and its data; a null record is left alone.
void ModelIkTerrainOrientClearCallback(ModelIKTerrainOrientData* data);

}  // namespace NModel
