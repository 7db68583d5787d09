#pragma once
// The model's inverse-kinematics component (CModel::m_ikc), the IK data
// record that foot and aim IK share, and the IK step the animate step runs
// after the world pose is built. The component is created by the first call
// that needs it and freed with the model.

#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelIKAim.h"

#include "Core/Basics/MathTransform.h"

#include <cstdint>

namespace NModel {

class CModel;
struct ModelIKArmData;
struct ModelIKTerrainOrientData;

// Component flags.
enum : uint32_t {
    IK_COMPONENT_FOOT_SUSPENDED = 0x1,  // the IK step skips the foot solve
    IK_COMPONENT_USER_FLAG = 0x2,       // the caller's; never read here
};

// IK data flags.
enum : uint32_t {
    IK_FLAG_FOOT = 0x1,
    IK_FLAG_NEW_POSE = 0x2,
    IK_FLAG_AIM = 0x4,
    IK_FLAG_EYES = 0x8,
    IK_FLAG_KEEP_OFFSET = 0x10,
    IK_FLAG_TARGET_SET = 0x20,
};

// The kinds whose solvers move bones: the pose is checked after them.
inline constexpr uint32_t IK_FLAGS_POSE_CHANGING = IK_FLAG_FOOT | IK_FLAG_AIM | IK_FLAG_EYES;

// Aim, eye and foot state. The aim and foot fields join this record with
// their modules.
struct ModelIKData {
    IModel* model = nullptr;
    uint32_t flags = 0;
    // Skeleton bones "root", "Head", "EyeL", "EyeR"; -1 when absent.
    int32_t rootBone = -1;
    int32_t headBone = -1;
    int32_t leftEyeBone = -1;
    int32_t rightEyeBone = -1;
    bool bonesResolved = false;
    bool freeWhenAimOff = false;
    float eyeWeight = 1.0f;
    // Aim and look IK
    ModelIKAimData aim;
};

struct ModelIKComponent {
    uint32_t flags = 0;
    // Stored for the caller; no IK code calls it.
    ModelWorldCallback worldCallback = nullptr;
    void* worldCallbackData = nullptr;
    ModelIKArmData* armData = nullptr;  // null until an arm is set up
    ModelIKData* ikData = nullptr;      // null until foot or aim IK is enabled
    // The bone constraints join here with their module.
    ModelIKTerrainOrientData* m_terrainOrientData = nullptr;
};

// A new IK data record for model (zero state, eye weight 1) with its named
// bones resolved; the caller stores it in the component.
ModelIKData* ModelIKDataCreate(CModel* model);
// Frees the model's IK data (with its aim joints), when there is any.
void ModelIKDataFree(CModel* model);
// Looks the named bones up again (the skeleton may have changed).
void ModelIKResolveBones(ModelIKData* ik, const CModel* model);

// The fade curve of every IK kind: s(s(x)) with s(x) = 3x^2 - 2x^3 and x
// limited to 0..1.
float ModelIKFade(float x);
// The share of a remembered value kept after dt by a smoothing of time
// constant timeConstant (pow(0.1, dt / timeConstant)): new = r old + (1 - r)
// target. 0 for a time constant of 0 or less (no smoothing).
float ModelIKRetention(float dt, float timeConstant);
// Turns the bone by the world-space rotation q about its own origin: its
// local-pose orientation becomes the turned world rotation expressed in the
// parent's space. A bone without parent or without valid world matrices is
// left as it is. The caller rebuilds the world pose.
void ModelIKApplyWorldRotation(CModel* model, uint32_t bone, const Quat& q);

// The IK step: the solvers of the enabled kinds, then the pose check.
// root4x4 is the model's root transform as a kit 4x4; dt in seconds.
void ModelIkUpdate(CModel* model, const Matrix& root4x4, float dt);

}  // namespace NModel
