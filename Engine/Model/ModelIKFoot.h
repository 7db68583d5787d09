#pragma once
// Foot IK: plants a model's feet on the owner's ground. Each frame with a
// freshly sampled pose it probes the ground under every ankle, lowers the
// body when a foot must reach down, bends each leg with the kit's two-bone
// solver, tilts the feet to the slope and tells the listeners of footsteps.

#include "Engine/Model/IModel.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"

#include <cstdint>

namespace NModel {

class CModel;

inline constexpr uint32_t MAX_FEET = 4;
inline constexpr float FOOT_IK_SMOOTHING_TIME = 0.1f;
inline constexpr float FOOT_IK_HYPER_START = 0.1f;
inline constexpr float FOOT_IK_HYPER_SCALE = 0.9f;

struct ModelIKFootFrame;
using ModelIKFootStep = void (*)(CModel* model, ModelIKFootFrame* frame);

// The foot state of the IK data.
struct ModelIKFootData {
    ModelWorldCallback callback = nullptr;
    void* callbackData = nullptr;
    // Null: the set-up step runs until the legs resolve.
    ModelIKFootStep step = nullptr;
    bool active = false;
    bool reset = true;
    uint32_t deferredAnkleCount = 0;
    Token64 deferredAnkles[MAX_FEET] = {};
    uint32_t legCount = 0;
    int32_t ankle[MAX_FEET] = {-1, -1, -1, -1};
    int32_t knee[MAX_FEET] = {-1, -1, -1, -1};
    int32_t hip[MAX_FEET] = {-1, -1, -1, -1};
    float legLength[MAX_FEET] = {};
    float ankleRestHeight[MAX_FEET] = {};
    float kneeLimit[MAX_FEET] = {0.5f, 0.5f, 0.5f, 0.5f};
    Vec3 kneeAxis[MAX_FEET] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    float probeReuseDistance = 1.0f;
    Vec3 lastProbePosition[MAX_FEET] = {};
    float lastGroundDistance[MAX_FEET] = {};
    float lastAnkleHeight[MAX_FEET] = {};
    Vec3 lastGroundNormal[MAX_FEET] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    float smoothedOffset[MAX_FEET] = {};
    Vec3 smoothedTiltAxis[MAX_FEET] = {};
    float smoothedTiltAngle[MAX_FEET] = {};
    Vec3 lastFootstep[MAX_FEET] = {};
    uint32_t lastGroundedMask = 0;
    Vec3 smoothedPelvisOffset = {};
    float lastPelvisDrop = 0.0f;
    uint32_t nextFootstepLeg = 0;
    // The four-legged set-up and the body's smoothing.
    bool quadruped = false;
    bool quadrupedLeg[MAX_FEET] = {};
    float kneePush = 0.0f;
    Vec3 frontPoint = {};
    Vec3 backPoint = {};
    Token64 bodyBoneATokens = 0;
    Token64 bodyBoneBTokens = 0;
    Token64 clavicleTokens[MAX_FEET] = {};
    float frontFollow = 0.5f;
    float backFollow = 0.9f;
    int32_t bodyBoneA = -1;
    int32_t bodyBoneB = -1;
    int32_t clavicle[MAX_FEET] = {-1, -1, -1, -1};
    Vec3 smoothedBodyNormal = {};
    float smoothedBodyOffset = 0.0f;
};

// The work record of one solve.
struct ModelIKFootFrame {
    Matrix root4x4;
    Transform root;         // M
    Transform rootInverse;  // M^-1
    Vec3 down;              // D (tilted with a four-legged body)
    Vec3 initialDown;       // D before the body tilt
    float dt = 0.0f;
    uint32_t groundedMask = 0;
    Vec3 groundNormal[MAX_FEET] = {};
    float groundDistance[MAX_FEET] = {};  // g
    float ankleHeight[MAX_FEET] = {};     // a
    float targetOffset[MAX_FEET] = {};    // o
    Vec3 target[MAX_FEET] = {};           // T
    Vec3 ankleXAxis[MAX_FEET] = {};       // before any change
    Vec3 ankleModelPosition[MAX_FEET] = {};
    Vec3 clavicleModelPosition[MAX_FEET] = {};
    float clavicleDistance[MAX_FEET] = {};
    float pelvisDrop = 0.0f;  // p
    Vec3 bodyAxis = {};       // front point minus back point, world space
};

// The foot solve of the IK step: with a ground callback and foot IK on, a
// new pose is solved (when active) and consumed; otherwise smoothing
// restarts at the next solve.
void ModelIKFootSolve(CModel* model, const Matrix& root4x4, float dt);

// Forgets the ground callback and its data.
void ModelIKFootClearCallback(ModelIKFootData* foot);

// The knee axis a token stands for; false for any other token.
bool ModelIKFootKneeAxis(Token64 token, Vec3* axis);

// ---- The steps the biped and four-legged solvers share ----

struct ModelIKData;

inline Vec3 ModelIKFootTranslation(const Transform& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }
inline Vec3 ModelIKFootColumn(const Transform& m, int c) { return {m.m[0][c], m.m[1][c], m.m[2][c]}; }
ModelIKData* ModelIKFootIKData(const CModel* model);
Vec3 ModelIKFootBonePosition(const CModel* model, int32_t bone);
// The signed length of v along the down axis: its length, negative when
// it points up.
float ModelIKFootAlong(const Vec3& v, const Vec3& down);
// -z of the bone's rest world translation.
float ModelIKFootRestHeight(const CModel* model, int32_t bone);
// The root bone's world position (the root's translation without one).
Vec3 ModelIKFootRootPosition(const CModel* model, const ModelIKFootFrame& frame);
// The ground below P probed with leg's length and rest height; true on a hit.
bool ModelIKFootProbeGround(const ModelIKFootData& foot, const ModelIKFootFrame& frame, const Vec3& P, uint32_t leg,
                            Vec3* hit, Vec3* normal);
// The frame's root replaced (its inverse and down axis with it) and the
// world pose rebuilt under it.
void ModelIKFootSetRoot(CModel* model, ModelIKFootFrame* frame, const Transform& root);
void ModelIKFootRebuild(CModel* model, const ModelIKFootFrame& frame);
void ModelIKFootProbe(CModel* model, ModelIKData* ik, ModelIKFootFrame* frame);
void ModelIKFootOffsets(ModelIKFootData* foot, ModelIKFootFrame* frame, float r);
void ModelIKFootTargets(const CModel* model, const ModelIKFootData& foot, ModelIKFootFrame* frame);
// Runs on a grounded leg before its ankle is solved.
using ModelIKFootPreSolve = void (*)(CModel* model, const ModelIKFootData& foot, const ModelIKFootFrame& frame,
                                     uint32_t leg);
void ModelIKFootSolveLegs(CModel* model, ModelIKFootData* foot, ModelIKFootFrame* frame, float r,
                          ModelIKFootPreSolve preSolve);
void ModelIKFootHistory(ModelIKFootData* foot, const ModelIKFootFrame& frame);

// ---- The four-legged solver (ModelIKFootQuadruped.cpp) ----

void ModelIKFootQuadruped(CModel* model, ModelIKFootFrame* frame);
// A three-segment leg's target held within 0.95 of the leg from the hip's
// parent, then put back on the ankle's vertical.
void ModelIKFootQuadReachLimit(const CModel* model, const ModelIKFootData& foot, ModelIKFootFrame* frame);
// A hind ankle's target: the front leg's displacement on its side times the
// front follow (front hit not higher along z than the back hit) or the back
// follow.
Vec3 ModelIKFootQuadFollowTarget(const ModelIKFootData& foot, const Vec3& ankle, const Vec3& frontDisplacement,
                                 const Vec3& frontHit, const Vec3& backHit);
// The target slid along D onto the sphere about centre, by the shorter of
// the two ways; unchanged when the line misses the sphere.
Vec3 ModelIKFootQuadOntoSphere(const Vec3& target, const Vec3& D, const Vec3& centre, float radius);

}  // namespace NModel
