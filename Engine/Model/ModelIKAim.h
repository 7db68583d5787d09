#pragma once
// Aim and eye IK: a chain of bones (spine, neck, head) turns so that the
// model looks at a world point, each joint taking a share of the turn
// through its weight and response curve, smoothed over time and faded in
// and out; the eyes turn toward the same point within an ellipse. The
// registry holds named aim configurations a caller applies by token.
// Client context thread only.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace NModel {

class CModel;

// A joint's response: the angle it applies for a wanted turn angle.
struct IIKCurveCallback {
    virtual float Evaluate(float angle) const = 0;
    virtual ~IIKCurveCallback() = default;
};

// clamp(angle, -limit, limit).
struct ModelIKAimClampCurve final : IIKCurveCallback {
    explicit ModelIKAimClampCurve(float limit) : m_limit(limit) {}
    float Evaluate(float angle) const override;
    float m_limit;
};

// The head's response: small turns damped, larger ones followed.
struct ModelIKHeadLookCurve final : IIKCurveCallback {
    float Evaluate(float angle) const override;
    static const ModelIKHeadLookCurve s_instance;
};

// The spine's response, a polynomial of the angle in degrees (6 to 70).
struct ModelIKSpineLookCurve final : IIKCurveCallback {
    float Evaluate(float angle) const override;
    static const ModelIKSpineLookCurve s_instance;
};

// Curve types of a joint.
enum : int32_t {
    AIM_CURVE_CLAMP = 0,
    AIM_CURVE_HEAD_LOOK = 1,
    AIM_CURVE_SPINE_LOOK = 2,
};

// The largest yaw, pitch and joint limit (just short of pi).
inline constexpr float AIM_LIMIT_MAX = 3.1405928f;
// How long a replaced joint stays in the chain, fading back to the pose.
inline constexpr float AIM_LINGER_SECONDS = 1.0f;
// Half-axes of the eye ellipse: tan(10 degrees) vertically, tan(30) sideways.
inline constexpr float AIM_EYE_LIMIT_VERTICAL = 0.17632698f;
inline constexpr float AIM_EYE_LIMIT_HORIZONTAL = 0.57735026f;

// One bone of the aim chain.
struct ModelIKAimJoint {
    int32_t bone;  // -1 until resolved
    float weight;  // share of the remaining turn, never negative
    float blend;   // this solve's smoothing factor
    float timeConstant;
    float limit;
    float angularSpeed;  // radians per second; 0 = none
    Quat smoothed;       // the joint's current delta rotation
    Token64 boneToken;
    int32_t curveType;
    bool excluded;  // no normalisation, does not carry the eye frame along
    float linger;   // seconds left of a replaced joint; 0 for live ones
};

// The aim state of the IK data (ModelIKData::aim).
struct ModelIKAimData {
    Token64 requestedConfig = 0;
    Token64 appliedConfig = 0;  // 0 after AimIKSetJoints
    TFArray<ModelIKAimJoint> aimJoints;  // in application order
    Token64 eyeBoneToken = 0;
    Token64 directionBoneToken = 0;
    bool bonesDirty = false;
    int32_t eyeBone = -1;
    int32_t directionBone = -1;
    // Target clamp in radians; -1 is off.
    float yawLimit = -1.0f;
    float pitchLimitA = -1.0f;
    float pitchLimitB = -1.0f;
    float targetSpeed = 0.0f;  // units per second; 0 = none
    float minForward = 0.0f;
    float fadeOutTotal = 0.0f;
    float fadeOutRemaining = 0.0f;
    float fadeInTotal = 0.0f;
    float fadeInElapsed = 0.0f;
    // True: the clamp's reference direction runs from the eye bone to the
    // direction bone; false: the model's forward.
    bool directionFromBones = false;
    Vec3 targetOrigin{};
    Vec3 targetOffset{};
    Vec3 target{};
    Vec3 lastRequestedTarget{};
    Vec3 smoothedTarget{};
};

// A joint's time constant for a rate (the share of its old rotation kept
// per 1/30 s, limited to 0.5..1): infinite at 1.
float ModelIKAimTimeConstant(float rate);

// The direction D (unit) limited to the yaw a about up V and the pitches b
// (up) and c (down) about side L, from forward R; the further the target
// lies behind, the more the aim swings back to the front and levels.
Vec3 ModelIKAimClampDirection(const Vec3& direction, const Vec3& forward, const Vec3& up, const Vec3& side,
                              float yawLimit, float pitchLimitA, float pitchLimitB);

// Turns bone so that the reference ray from eye along reference passes the
// target, the up vector kept, by curve(angle) * weight of the turn; with
// smoothed, blends that joint rotation toward the turn (blend) at most
// maxStep radians (0 = no limit) and applies the smoothed one. The bone's
// local rotation is written; the caller rebuilds the world pose.
void ModelIKAimBone(CModel* model, uint32_t bone, const Vec3& eye, const Vec3& reference, const Vec3& target,
                    const Vec3& up, const IIKCurveCallback& curve, float weight, float maxStep, float blend,
                    float minForward, Quat* smoothed);

// The aim and eye solves of the IK step; answers the IK data's flags after
// them (0 when the aim switched off and freed the data).
uint32_t ModelIKAimStep(CModel* model, const Matrix& root4x4, float dt);

// ---- The registry of aim configurations ----

enum : uint32_t {
    AIM_CONFIG_AIM_ON = 0x1,
    AIM_CONFIG_NORMALIZE = 0x2,
    AIM_CONFIG_KEEP_OFFSET = 0x4,
};

// One allocation: the record, then the four arrays it points to.
struct ModelIKAimConfig {
    Token64 eyeBone;
    Token64 directionBone;
    float yawLimit;
    float pitchLimit;
    float backDistance;  // applying sets the min forward to -backDistance
    float targetSpeed;
    uint32_t flags;  // AIM_CONFIG_*
    uint32_t jointCount;
    Token64* boneTokens;
    float* limits;
    float* weights;
    float* rates;
};

// Copies the values into a new record under key; a record already under
// key is replaced and freed.
void ModelIKRegisterAimConfig(uint32_t count, const Token64* tokens, Token64 key, Token64 eyeBone,
                              Token64 directionBone, float yaw, float pitch, float backDistance, float targetSpeed,
                              const float* limits, const float* weights, const float* rates, uint32_t flags);
// The record under key, or null.
const ModelIKAimConfig* ModelIKFindAimConfig(Token64 key);
// Applies the configuration to a model with IK data unless it is unknown
// or already applied.
void ModelIKApplyAimConfig(IModel* model, Token64 token);
// Frees every record.
void ModelIKClearAimConfigs();

}  // namespace NModel
