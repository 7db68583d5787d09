#pragma once
// The platform side of streaks: the advance record, the allocation of the
// common and advance records, the pool of render ids and the buffer fill
// that drives the vertex builder. Client context thread only: the pool and
// the fill's scratch arrays are shared by every streak.

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/Streak/JobCommon/GrStreakJobCommon.h"

#include <cstdint>

enum : uint32_t {
    GR_STREAK_OBJECT_MEM_CATEGORY = 33,   // "Gr"
    GR_STREAK_RECORD_MEM_CATEGORY = 40,   // "Gr Geometry"
    GR_STREAK_ANCHOR_MEM_CATEGORY = 48,   // "DDI"
};

struct GrStreakAdvanceRecord {
    GrVectorBox bounds;
    Vec3 acceleration;
    Vec3 defaultDirection;
    Vec3 noiseDirection;
    Vec3 velocity;
    float distanceAccum;
    float prevUOffset;
    float maxLifetime;
    float noise;  // 0.75 x the definition's
    float noiseTime;
    float maxLife;
    float jitter;
    float wind;
    uint32_t subStreakCount;
    uint32_t innerAnchorCount;
    uint32_t boundsWorldSpace;
    uint32_t emitting;
    uint32_t resetSegments;
    uint32_t wasEmitting;
};

// Both records, zero-filled, allocated together.
void GrStreakRecordsCreate(GrStreakCommon** common, GrStreakAdvanceRecord** advance);
// Frees both records (not the arrays they point at).
void GrStreakRecordsFree(GrStreakCommon* common, GrStreakAdvanceRecord* advance);

// The most recently released id, else the next new one.
uint16_t GrStreakIdTake();
void GrStreakIdRelease(uint16_t id);

// Writes the streak's vertices and indices into the locked buffers (nothing
// when either count is 0, never past the buffer sizes).
void GrStreakWinFill(const GrStreakCommon& common, const GrDynasetFillArgs& args);
