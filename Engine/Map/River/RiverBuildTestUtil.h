#pragma once
// River tests that build reaches: the recording device with two job
// workers and a river test map, and a loop that advances frames until a
// reach is built.

#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/River/RiverTestUtil.h"
#include "Tests/TestJobManager.h"

#include <chrono>
#include <memory>
#include <thread>

class CRiverBuildTest : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        if (IsSkipped() || !m_device)
            return;
        TestJobManagerStart(2);
    }
    void TearDown() override {
        m_world.reset();
        JmShutdown();
        if (m_device)
            GrModelFlushFrees();
        CGrBuildTest::TearDown();
    }
    CRiverTestMap& World() {
        if (!m_world)
            m_world = std::make_unique<CRiverTestMap>();
        return *m_world;
    }
    // Advances until the reach is built and idle again (at most 2 s).
    bool RunUntilIdleWithModel(const Vec3& eye, NRiver::RiReach* reach) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            World().Run(eye, 1);
            if (reach->m_state == NRiver::RIVER_STATE_IDLE && reach->m_model)
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    std::unique_ptr<CRiverTestMap> m_world;
};
