#pragma once
// Test support: a client map of the test parameters and an environment
// context over it (view distance 5,000) on the recording device; the
// device's live texture count at the end shows what was left behind.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"

#include <memory>

class CEnvContextDeviceTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        MapTestFillRegistry(&m_registry);
        m_map = std::make_unique<NMap::CMap>(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_map->SetModule(MAP_MODULE_PARAMS, new CMapTestParams(&m_log, "Params"));
        m_context.reset(new NMap::IEnv::CEnvContext(m_map.get(), 5000.0f));
    }
    void TearDown() override {
        m_context.reset();
        m_map.reset();
        GrBuildReleaseCachedTextures();
        CGrTextureDeviceTest::TearDown();
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    std::unique_ptr<NMap::CMap> m_map;
    std::unique_ptr<NMap::IEnv::CEnvContext> m_context;
};
