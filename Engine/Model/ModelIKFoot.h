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
    // The four-legged set-up, stored for the four-legged solver (not built
    // yet: a four-legged set-up solves nothing).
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
};

// The work record of one solve.
struct ModelIKFootFrame {
    Matrix root4x4;
    Transform root;         // M
    Transform rootInverse;  // M^-1
    Vec3 down;              // D
    float dt = 0.0f;
    uint32_t groundedMask = 0;
    Vec3 groundNormal[MAX_FEET] = {};
    float groundDistance[MAX_FEET] = {};  // g
    float ankleHeight[MAX_FEET] = {};     // a
    float targetOffset[MAX_FEET] = {};    // o
    Vec3 target[MAX_FEET] = {};           // T
    Vec3 ankleXAxis[MAX_FEET] = {};       // before any change
    float pelvisDrop = 0.0f;              // p
};

// The foot solve of the IK step: with a ground callback and foot IK on, a
// new pose is solved (when active) and consumed; otherwise smoothing
// restarts at the next solve.
void ModelIKFootSolve(CModel* model, const Matrix& root4x4, float dt);

// Forgets the ground callback and its data.
void ModelIKFootClearCallback(ModelIKFootData* foot);

// The knee axis a token stands for; false for any other token.
bool ModelIKFootKneeAxis(Token64 token, Vec3* axis);

}  // namespace NModel
