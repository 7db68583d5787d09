#pragma once
// Effects that hang on bones follow them every frame: after the animate
// step has pushed the bone matrices, cloth colliders, cloud emitters and
// obstacles, lightning bolts and streak anchors move to their bones, turn on
// or off with the bones' visibility, and the effects advance under the
// process-wide wind force. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Model/ModelLocalArray.h"

class IGrObstacle;

namespace NModel {

class CEffectComponent;
class CModel;

// The process-wide wind force s_windForce (ModelBoneConstraint.h), also
// read by the bone constraints. A vector with a component that is not
// finite is asserted and not stored.
void ModelSetWindForce(const Vec3& windForce);
void ModelGetWindForce(Vec3* outWindForce);

// The animate step's one call: clothes, clouds, lightning and streaks, in
// that order, with dt and the wind force.
void ModelUpdateAttachedEffects(CModel* model, float dt);

void ModelUpdateClothes(CModel* model, float dt, const Vec3& windForce);
void ModelUpdateClouds(CModel* model, float dt, const Vec3& windForce);
void ModelUpdateLightning(CModel* model, float dt);
void ModelUpdateStreaks(CModel* model, float dt, const Vec3& windForce);

// The effect component's free obstacles that are switched on, which the
// clouds collide with.
void ModelEnabledFreeObstacles(const CEffectComponent& effects, TModelLocalArray<IGrObstacle*, 16>* out);

// The levels-of-detail bits of the cloud emitters (2, 4, 8) for the larger
// of the model's shown level of detail and its IK value.
uint32_t ModelEmitterLodFlags(float lod);

}  // namespace NModel
