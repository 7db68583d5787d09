#pragma once
// River tests that build reaches: the recording device with two job
// workers and a river test map with a scene, and a loop that advances
// frames until a reach is built.

#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/River/RiverTestUtil.h"
#include "Tests/TestJobManager.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

class CRiverBuildTest : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        if (IsSkipped() || !m_device)
            return;
        TestJobManagerStart(2);
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        m_world.reset();
        JmShutdown();
        if (m_scene)
            m_scene->DecRef();
        if (m_device)
            GrModelFlushFrees();
        CGrBuildTest::TearDown();
    }
    CRiverTestMap& World() {
        if (!m_world) {
            m_world = std::make_unique<CRiverTestMap>();
            m_world->m_map.SetScene(m_scene);
        }
        return *m_world;
    }
    // The models in the map's scene.
    std::vector<CIGrModel*> SceneModels() const {
        TFArray<CIGrModel*> models;
        if (m_scene)
            GrSceneGetModels(m_scene, &models);
        return std::vector<CIGrModel*>(models.begin(), models.end());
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
    CIGrScene* m_scene = nullptr;
};
