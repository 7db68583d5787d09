#pragma once
// The water's jobs: one process-wide pool of 45 job records taken from the
// job manager and one job group, shared by the water module (only one
// exists at a time). A frame queues at most 43 jobs; barriers order them.
// Without job workers every queued job runs at once on the calling thread,
// which keeps the same order.

#include "Engine/Map/Water/WaterWorks.h"

namespace NWater {

inline constexpr unsigned WATER_JOB_POOL_SIZE = 45;

void WaterJobPoolCreate();
void WaterJobPoolDestroy();
// True while queued jobs have not been synced.
bool WaterJobsInUse();
// When jobs are in use: waits for all of them and frees the pool's records.
void WaterJobSync();

// The spectrum: zero h0 without wind, else the h0 job; then a barrier.
void WaterJobsQueueSpectrum(const WaterJobParams& params);
// Displacement, the transforms of h (and of dx and dy when the choppiness
// is above 0) and their scaling, each stage behind a barrier.
void WaterJobsQueueTransforms(const WaterJobParams& params);
// The outer ring and the inner grid, then the even and the odd normal
// blocks, each stage behind a barrier.
void WaterJobsQueueVertices(const WaterJobParams& params);
// Four jobs zeroing h0, h, dx and dy.
void WaterJobsQueueFlatten(const WaterJobParams& params);

}  // namespace NWater
