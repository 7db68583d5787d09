#pragma once
// Bone constraints: the record a model keeps per constrained bone (hair,
// tails, straps), the caller's description of one, and the model's list.
// The records are made at load and by the IModel operations; the
// simulation after inverse kinematics moves them.

#include "Engine/Model/AnimTrackData.h"
#include "Engine/Model/IModel.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Collections/Array.h"

#include <cstdint>
#include <vector>

// The caller's description (IModel::AddBoneConstraint and the others). It
// owns its links, so descriptions travel in std::vector (TFArray holds only
// trivially destructible elements).
struct ModelBoneConstraintLinkDesc {
    float angle;    // degrees
    float azimuth;  // degrees
    float distance[2];
    Token64 token;
};

struct ModelBoneConstraintDesc {
    uint8_t angleType;
    uint8_t distanceInnerType;
    uint8_t distanceOuterType;
    uint8_t twistType;
    uint32_t flags;
    float twistOffset;
    float animBlend;
    float drag;
    float ellipseRatio;
    float gravity;
    float wind;
    float collisionRadius;
    float angleStrength;
    float distanceInnerStrength;
    float distanceOuterStrength;
    float twistStrength;
    float angle[2];
    float distanceInner[2];
    float distanceOuter[2];
    float twist[2];
    Token64 bone;
    std::vector<ModelBoneConstraintLinkDesc> links;
};

namespace NModel {

// Constraint flags.
enum : uint32_t {
    BONE_CONSTRAINT_ANGLE = 0x01,           // direction simulated within the angle cone
    BONE_CONSTRAINT_TWIST = 0x02,           // twist about the direction simulated
    BONE_CONSTRAINT_DISTANCE = 0x04,        // length simulated within the distances
    BONE_CONSTRAINT_ELLIPSE = 0x08,         // angle limits scaled by direction
    BONE_CONSTRAINT_PLANE = 0x10,           // direction held to a plane (hinge)
    BONE_CONSTRAINT_COLLIDE = 0x20,         // end pushed out through the collision callback
    BONE_CONSTRAINT_ROTATE_PARENT = 0x40,   // the result turns the parent
    BONE_CONSTRAINT_RESET_POSITION = 0x80,  // each step starts from the rest local position
};

// Falloff types.
enum : uint8_t {
    BONE_CONSTRAINT_FALLOFF_LINEAR = 0,
    BONE_CONSTRAINT_FALLOFF_CONSTANT = 1,
    BONE_CONSTRAINT_FALLOFF_SQRT = 2,
    BONE_CONSTRAINT_FALLOFF_SQUARE = 3,
    BONE_CONSTRAINT_FALLOFF_SMOOTH = 4,
};

// The parameter block; the index is also the property type of
// bone-constraint animation tracks.
enum : uint32_t {
    BONE_CONSTRAINT_PARAM_ANIM_BLEND = 0,
    BONE_CONSTRAINT_PARAM_COLLISION_RADIUS = 1,
    BONE_CONSTRAINT_PARAM_DRAG = 2,
    BONE_CONSTRAINT_PARAM_ELLIPSE_RATIO = 3,
    BONE_CONSTRAINT_PARAM_GRAVITY = 4,
    BONE_CONSTRAINT_PARAM_TWIST_OFFSET = 5,  // radians
    BONE_CONSTRAINT_PARAM_WIND = 6,
    BONE_CONSTRAINT_PARAM_ANGLE_MIN = 7,  // radians
    BONE_CONSTRAINT_PARAM_ANGLE_MAX = 8,
    BONE_CONSTRAINT_PARAM_ANGLE_STRENGTH = 9,
    BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MIN = 10,
    BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MAX = 11,
    BONE_CONSTRAINT_PARAM_DISTANCE_INNER_STRENGTH = 12,
    BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MIN = 13,
    BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MAX = 14,
    BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_STRENGTH = 15,
    BONE_CONSTRAINT_PARAM_TWIST_MIN = 16,  // radians
    BONE_CONSTRAINT_PARAM_TWIST_MAX = 17,
    BONE_CONSTRAINT_PARAM_TWIST_STRENGTH = 18,
};

// The links the simulation acts on; a constraint with more logs once at
// creation and keeps only these.
inline constexpr uint32_t BONE_CONSTRAINT_MAX_LINKS = 4;

struct BoneConstraintLink {
    uint32_t bone;
    Vec3 direction;  // unit, in the space of the link bone's parent
    float min;
    float max;
};

struct BoneConstraint {
    uint8_t distanceInnerType = 0;
    uint8_t distanceOuterType = 0;
    uint8_t angleType = 0;
    uint8_t twistType = 0;
    uint32_t boneIndex = 0;
    uint32_t flags = 0;
    TFArray<BoneConstraintLink> links;  // growth step 10
    Vec3 tangent{};  // rest tangent in the parent's space, not normalised
    Vec3 angularAxis{1, 0, 0};
    Vec3 angularOrigin{};
    float angularSpeed = 0.0f;  // radians per second
    Vec3 distanceVelocity{};    // world units per second
    Vec3 worldPosition{};       // the simulated end, world space
    Vec3 worldTangent{};
    float twistSign = 0.0f;
    float baseParams[MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES] = {};
    // The base block as animation overwrites it each sampled frame; the
    // simulation reads only this one.
    float currentParams[MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES] = {};
};

// f(type, t) of the falloff types; any other type gives 1.
float BoneConstraintFalloff(uint8_t type, float t);

class CModel;

// Makes the model's constraints anew from its files (every finalisation of
// a load): those of the skeleton data of the first animation bank's file,
// the geometry file's overrides replacing those of the same bone, each on a
// bone that a mesh, effect or cloth uses (itself or through a descendant),
// in bone order.
void ModelCreateBoneConstraints(CModel* model);

// Switches the default head set-up on for the process; nothing switches it
// off (a debug command of the character view calls it).
void ModelEnableDefaultHeadConstraint();
// The start of each animate step: while the switch is on, once per model
// with a skeleton (MODEL_FLAG_HEAD_CONSTRAINT_DONE), "neck01" gets the one
// bone-scale record and "head", when its parent is "neck01", the only
// constraint.
void ModelSetupDefaultHeadConstraint(CModel* model);
// Tests only: the switch off again.
void ModelTestDisableDefaultHeadConstraint();

}  // namespace NModel

namespace NModel {

class CModel;

// The process-wide wind force; the animation module sets it for the models'
// secondary motion and effects.
extern Vec3 s_windForce;

// Simulates every constraint of the model after inverse kinematics: dt is
// taken in steps of at most 1/15 s, each bone's result is blended with the
// animation by animBlend, written into the local pose, and the world pose
// is rebuilt below it from offset4x4 (the root bones' kit offset).
void BoneConstraintApplyAll(CModel* model, const Matrix& offset4x4, float dt);

}  // namespace NModel
