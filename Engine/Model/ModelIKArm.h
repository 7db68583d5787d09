#pragma once
// Arm IK: hands held on world points, palms turned toward world directions.
// Each arm chain is named by its hand bone; the hand's parent (the end
// bone), the elbow and the shoulder above it are bent by the kit's two-bone
// solver. Targets are smoothed over time; an arm switched off fades back to
// the animation by letting its target follow the animated hand. The arm
// data hangs off the IK component (ModelIKComponent::armData).

#include "Engine/Model/IModel.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace NModel {

class CModel;

struct ModelIKArm {
    int32_t handBone = -1;  // -1 until resolved from handToken
    int32_t endBone = -1;   // the hand's parent: the end of the solve
    Vec3 palmAxis{};        // in the end bone's space; turned onto the normal
    Vec3 target{};          // world position for the hand
    Vec3 targetNormal{};    // world direction for the palm axis
    Vec3 smoothedTarget{};
    Vec3 smoothedNormal{};
    float smoothTime = 0.0f;     // seconds, both smoothings; 0 none
    float fadeRemaining = 0.0f;  // seconds; > 0 while fading out
    Token64 handToken = 0;
    bool enabled = false;
    bool orientHand = false;
};

struct ModelIKArmData {
    IModel* model = nullptr;
    TFArray<ModelIKArm> arms;  // growth step 1
};

// Empty arm data of model.
ModelIKArmData* ModelIKArmDataCreate(CModel* model);
// An arm of data is enabled (false for null data).
bool ModelIKArmAnyEnabled(const ModelIKArmData* data);
// The arm solve of the IK step: every arm of the model's arm data in index
// order, with root4x4 the IK root and dt the elapsed seconds.
void ModelIKArmSolve(CModel* model, const Matrix& root4x4, float dt);

}  // namespace NModel
