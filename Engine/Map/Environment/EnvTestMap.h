#pragma once
// The environment tests' map: a client map of the test parameters
// (rectangle -6144 to 6144) over a filled registry (MapTestFillRegistry),
// and the fixture of an environment context over it on the recording device.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"

#include <memory>

inline std::unique_ptr<NMap::CMap> EnvTestClientMap(CMapModuleRegistry* registry, MapTestLog* log) {
    auto map = std::make_unique<NMap::CMap>(u"maps/test", MAP_TYPE_CLIENT, 0, registry);
    map->ReserveModules(MODULE_COUNT_MAX - 1);
    map->SetModule(MAP_MODULE_PARAMS, new CMapTestParams(log, "Params"));
    return map;
}

// The context has view distance 5,000.
class CEnvContextDeviceTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        MapTestFillRegistry(&m_registry);
        m_map = EnvTestClientMap(&m_registry, &m_log);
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
