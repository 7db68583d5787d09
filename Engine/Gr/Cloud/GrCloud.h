#pragma once
// Particle clouds: a dynamic vertex set that shows the particles of a
// model's effects. A cloud holds a fixed number of emitter slots; each
// emitter owns its particles, spawn rules and look. Every frame the owner
// hands each emitter its world transform and then advances the cloud; the
// advance runs as a job on the job workers until the next CloudAdvanceSync,
// and the device fills one quad per particle afterwards. Client context
// thread only (the advance job aside).
//
// Descriptions come from model files: every count, index and switch value
// is checked here, and what cannot be drawn or simulated safely is refused
// with an error line.

#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrObstacle.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>

class CIGrScene;
class IGrDebugModel;

// A min/max pair of a description.
struct CloudRange {
    float min;
    float max;
};

// An emitter's description, as a model file gives it.
struct CloudEmitterData {
    uint32_t affinity;      // obstacle affinity mask
    uint32_t emitterFlags;  // CLOUD_EMITTER_*
    CloudRange spawnGroupSize;
    float spawnPeriod;       // seconds between bursts, above 0
    float spawnProbability;  // percent
    CloudRange spawnRadius;
    uint32_t spawnShape;  // CLOUD_SHAPE_*
    CloudRange spawnWindEmit;
    CloudRange spawnWindSpeed;
    uint32_t alignmentType;  // CLOUD_ALIGN_*
    Vec3 alignmentDir;
    CloudRange acceleration[4];  // x, y, z, magnitude
    CloudRange accelerationDistRange;
    CloudRange accelerationDistSpeed;
    float colorBegin[4];  // red, green, blue, alpha in 0..1
    float colorEnd[4];
    float colorPeriod;
    CloudRange colorFalloff;
    float drag;
    uint32_t flags;  // CLOUD_PARTICLE_*
    CloudRange lifetime;
    float offset;
    float rotationDrag;
    CloudRange rotationInitial;
    CloudRange rotationChange;
    CloudRange scaleInitial[2];  // width, height
    CloudRange scaleChange[2];
    float texCoordRect[4];   // u0, v0, u1, v1
    CloudRange velocity[4];  // x, y, z, speed
    CloudRange velocityDistRange;
    CloudRange velocityDistSpeed;
    CloudRange velocityInherit;
    float windInfluence;         // percent
    const Transform* transform;  // local offset or null; the emitter keeps a copy
};

// What GrCloudAddEmitter answers for a refused description.
inline constexpr uint32_t CLOUD_NO_EMITTER = 0xFFFFFFFF;
// Formats a cloud can fill.
inline constexpr uint32_t CLOUD_SUPPORTED_FVF = 0xFF79;
// Level mask bit 0: the emitter may emit at all.
inline constexpr uint32_t CLOUD_LEVEL_MASK_EMIT = 0x1;

// Fills the bone segments of the spawn shapes on bones (the buffer arrives
// zeroed); includeAttachments is 0 or 1.
using CloudSegmentCallback = void (*)(void* user, uint32_t includeAttachments, CloudBoneBuffer* bones);

class CIGrCloud final : public CIGrDynaset {
public:
    CIGrCloud(uint32_t fvf, uint32_t emitterCapacity);
    // Queues the data block for CloudAdvanceSync and drops the obstacles.
    ~CIGrCloud() override;

    // In the default arena.
    static void* operator new(size_t bytes);

    uint32_t GetFvf() const override;
    bool IsWorldSpace(uint32_t destinationFvf) const override;
    void Fill(const GrDynasetFillArgs& args) override;
    uint32_t GetIndexCount() const override;
    uint32_t GetVertexCount() const override;

    CloudData* m_cloudData;
    TFArray<IGrObstacle*> m_obstacles;
};

// ---- The cloud ----

// One reference for the caller. Null, with an error line, for a format the
// fill cannot write (bits outside CLOUD_SUPPORTED_FVF, no position, only
// one of tangent and bitangent) or more than 65,535 emitter slots.
CIGrCloud* GrCloudCreate(const Vec3& acceleration, const Vec3& velocity, float drag, uint32_t fvf,
                         uint32_t emitterCapacity);
// Takes a reference on the obstacle and appends it to the cloud's own list.
void GrCloudAddObstacle(CIGrCloud* cloud, IGrObstacle* obstacle);
// Queues the cloud's advance by dt (nothing for dt <= 0); answers whether
// the previous advance left particles. While clouds are disabled every
// count becomes 0 and the answer is false.
bool GrCloudUpdate(CIGrScene* scene, CIGrCloud* cloud, float dt, const Vec3& windDir, float windSpeed,
                   uint32_t obstacleCount, IGrObstacle* const* obstacles, CloudSegmentCallback callback,
                   void* user);
// Seconds until the longest-living particle dies.
float GrCloudGetTimeRemaining(const CIGrCloud* cloud);
// The global switch; off, every update drops all particles.
void GrCloudSetEnabled(bool enabled);
bool GrCloudIsEnabled();
// The dynaset's block; null, asserted, for anything but a cloud.
CloudData* GrCloudFromDynaset(const CIGrDynaset* dynaset);

// Draws the cloud's own obstacles and each emitter's axes and spawn shape.
void GrCloudDebugDraw(const CIGrCloud* cloud, IGrDebugModel* debug);
// Draws the obstacles a scene query finds within 300 units of the origin.
void GrCloudDebugDrawObstacles(IGrDebugModel* debug, CIGrScene* scene);

// ---- Emitters ----

// The next slot's index, or CLOUD_NO_EMITTER with an error line when the
// slots are used up or the description has a spawn period <= 0, an unknown
// spawn shape or a value that is not finite.
uint32_t GrCloudAddEmitter(CIGrCloud* cloud, const CloudEmitterData& emitterData);
// Moves the emitter and decides whether it emits (levelMask: bit 0 may
// emit, bits 1-3 the wanted levels). Out-of-range indexes are ignored.
void GrCloudSetEmitterTransform(CIGrCloud* cloud, uint32_t emitterIndex, const Transform& world,
                                uint32_t levelMask);
// Sets each value whose pointer is not null (a value that is not finite, or
// an age scale <= 0, is ignored). Out-of-range indexes are ignored.
void GrCloudSetEmitterValues(CIGrCloud* cloud, uint32_t emitterIndex, const float* ageScale, const float* red,
                             const float* green, const float* blue, const float* alpha, const float* fps,
                             const float* spawnPeriod, const float* spawnRadiusMax, const float* spawnRadiusMin,
                             const float* sizeScale);
// Sets or (columns or rows 0, or both below 2) removes the flip-book; a
// grid of more than 2^32 - 1 cells is refused with an error line.
void GrCloudSetEmitterFlipbook(CIGrCloud* cloud, uint32_t emitterIndex, bool randomStart, uint32_t columns,
                               uint32_t rows, uint32_t start, uint32_t count, float fps);
// Drops the table and uses the easing kind (MathCurve); an unknown kind is
// refused with an error line.
void GrCloudSetEmitterOpacityPreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t kind);
void GrCloudSetEmitterScalePreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t kind);
// Bakes (time, value) keys into the 32-entry table; a count of 0 without
// keys removes it.
void GrCloudSetEmitterOpacityCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType,
                                   uint32_t keyCount, const float* keys);
void GrCloudSetEmitterScaleCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                                 const float* keys);

// The curve of the setters at t: keys sorted by time, types 0 linear,
// 1 Catmull-Rom, 2 steps, any other 1.
float CloudCurveEvaluate(uint32_t curveType, uint32_t keyCount, const float* keys, float t);
// A baked table read at age a (0 at birth, 1 at death); 1 for an empty one.
float CloudCurveTableRead(const uint8_t* table, uint32_t entries, float age);
// Gives the emitter room for the particles its numbers can keep alive, at
// most what leaves the cloud within CLOUD_MAX_PARTICLES.
void CloudEmitterReserve(CloudData* cloud, uint32_t emitterIndex);

// ---- Device and frame ----

// Waits for every queued advance, then frees the blocks of destroyed clouds.
void CloudAdvanceSync();
// Device creation and destruction: the job group lives between them.
void GrCloudStartup();
void GrCloudShutdown();
