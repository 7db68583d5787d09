#pragma once
// Cloud fixtures: job workers with the cloud job group, a handle that drops
// its reference, one-call advances and the generator a fresh worker uses.

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/Windows/GrCloudWin.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Random.h"
#include "Services/Ring/Ring.h"
#include "Tests/GrCloudTestDefs.h"
#include "Tests/TestJobManager.h"

#include <memory>

// The seed of every worker's advance generator.
inline constexpr uint32_t GR_CLOUD_TEST_SEED = 4919;

// Workers (one unless asked) and the cloud job group for the life of the
// object, with the shared ring the obstacle copies come from.
class CGrCloudTestWorkers {
public:
    explicit CGrCloudTestWorkers(unsigned threads = 1) {
        TestJobManagerStart(threads);
        GrCloudStartup();
        RingInit(nullptr);
    }
    ~CGrCloudTestWorkers() {
        GrCloudShutdown();
        RingFinalize();
        JmShutdown();
    }
    CGrCloudTestWorkers(const CGrCloudTestWorkers&) = delete;
    CGrCloudTestWorkers& operator=(const CGrCloudTestWorkers&) = delete;
};

struct GrCloudTestRelease {
    void operator()(CIGrCloud* cloud) const {
        if (cloud)
            cloud->DecRef();
    }
};
using GrCloudTestPtr = std::unique_ptr<CIGrCloud, GrCloudTestRelease>;

inline GrCloudTestPtr GrCloudTestMake(uint32_t capacity = 1, const Vec3& acceleration = {0, 0, 0},
                                      const Vec3& velocity = {0, 0, 0}, float drag = 0,
                                      uint32_t fvf = GR_CLOUD_TEST_FVF_PLAIN) {
    return GrCloudTestPtr(GrCloudCreate(acceleration, velocity, drag, fvf, capacity));
}

inline Transform GrCloudTestAt(const Vec3& position) {
    Transform m;
    MathTransformTranslation(&m, position);
    return m;
}

// Every level, allowed to emit.
inline constexpr uint32_t GR_CLOUD_TEST_ALL_LEVELS = 0xF;

// One advance, waited for.
inline bool GrCloudTestStep(CIGrCloud* cloud, float dt, const Vec3& windDir = {0, 0, 0}, float windSpeed = 0) {
    const bool had = GrCloudUpdate(nullptr, cloud, dt, windDir, windSpeed, 0, nullptr, nullptr, nullptr);
    CloudAdvanceSync();
    return had;
}

inline CloudEmitter& GrCloudTestEmitter(CIGrCloud* cloud, uint32_t index = 0) {
    return cloud->m_cloudData->emitters[index];
}
