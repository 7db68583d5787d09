// Both character colliders cross map 15 as MapPack writes it, over the
// map's terrain, and never sink below the ground: the simple client along a
// path, the full character walking in one direction.

#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoSimpleClient.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Engine/Map/Collide/CollideSceneCreate.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

SMapPackDesc SimpleClientMapDesc() {
    std::string text, error;
    SMapPackDesc desc;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

// The game z of the ground or prop under a game point (z down), or false
// over a hole.
bool SimpleClientGroundZ(CCollideScene* scene, float x, float y, float* z) {
    CollideHit hit;
    if (!scene->RayCast({x, y, -3000.0f, 0}, {x, y, 3000.0f, 0}, COLLIDE_DEFAULT_LAYER_MASK, &hit))
        return false;
    *z = hit.position.z;
    return true;
}

class CoSimpleClientMapTest : public ::testing::Test {
protected:
    CoSimpleClientMapTest() : m_file(MapPackTestOpen(SimpleClientMapDesc())), m_agent(&m_log, "walker") {
        MapModuleRegistryFill(&m_registry, 0, nullptr);
        EXPECT_TRUE(m_file);
        const MapModuleCreateParams params = {6144, 6144, {}, 0};
        m_map = std::make_unique<NMap::CMap>(u"maps/map15", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_map->SetModule(MAP_MODULE_PARAMS, MapParamsCreate(m_map.get(), &params, m_file.get()));
        m_map->SetModule(MAP_MODULE_TERRAIN, NTerrain::TrnCreateModule(m_map.get(), &params, m_file.get()));
        bool imported = false;
        m_scene.reset(CollideSceneMake(m_map.get(), params, m_file.get(), &imported, &m_counts));
    }

    // The foot is below the ground by more than the collision tolerance
    // (0.1 kit units), or far above it; game z grows downwards.
    void CountFoot(const Vec3& foot) {
        float ground = 0;
        if (SimpleClientGroundZ(m_scene.get(), foot.x, foot.y, &ground) && foot.z > ground + 3.2f)
            ++m_belowGround;
        else if (foot.z < ground - 20.0f)
            ++m_hovering;
    }

    CMapModuleRegistry m_registry;
    MapPackTestFile m_file;
    std::unique_ptr<NMap::CMap> m_map;
    CollideCreateCounts m_counts;
    std::unique_ptr<CCollideScene> m_scene;
    std::vector<std::string> m_log;
    CollideTest::CTestAgentWorld m_agent;
    int m_belowGround = 0;
    int m_hovering = 0;
};

TEST_F(CoSimpleClientMapTest, WalksAcrossMap15WithoutFallingThrough) {
    ASSERT_TRUE(m_scene);
    ASSERT_GT(m_counts.terrain, 0u);

    // A diagonal across the map, one point every 128 game units, 40 above
    // the ground: the probe brings the character down onto it.
    std::vector<Point3f> path;
    for (float t = -5500.0f; t <= 5500.0f; t += 128.0f) {
        float z = 0;
        if (SimpleClientGroundZ(m_scene.get(), t, t * 0.5f, &z))
            path.push_back({t, t * 0.5f, z - 40.0f, 0});
    }
    ASSERT_GT(path.size(), 40u);
    CColliderCharacterSimpleClient* walker =
        CollideCreateCharacterSimpleClient(m_scene.get(), 0, path.front(), 64.0f, 16.0f, 45.0f, &m_agent);
    walker->EnterScene();
    walker->SetMoveSpeed(320.0f);
    walker->SetPath(path, 0);
    for (int step = 0; step < 2000 && !walker->IsIdle(); ++step) {
        m_scene->Advance(COLLIDE_STEP_SECONDS);
        CountFoot(walker->GetWorldPosition());
    }
    EXPECT_TRUE(walker->IsIdle()) << "reached the end of the path";
    EXPECT_EQ(m_belowGround, 0);
    EXPECT_EQ(m_hovering, 0);
    EXPECT_NEAR(walker->GetWorldPosition().x, path.back().x, 4.0f);
    walker->Destroy();
}

// The full character walks on its proxy along the same diagonal, from 8
// game units above the ground, and stands on the terrain all the way.
TEST_F(CoSimpleClientMapTest, FullCharacterWalksMap15WithoutFallingThrough) {
    ASSERT_TRUE(m_scene);
    float z = 0;
    ASSERT_TRUE(SimpleClientGroundZ(m_scene.get(), -5500.0f, -2750.0f, &z));
    const Point3f start = {-5500.0f, -2750.0f, z - 8.0f, 0};
    auto* walker = new CColliderCharacter(m_scene.get(), &m_agent, CollideCharacterSetup(0, start, 64, 16, 45));
    walker->EnterScene();
    walker->SetMoveDirection(MathNormalizeCopy(Vec3{1.0f, 0.5f, 0.0f}, 1e-6f), 0);
    // Until it reaches the end of the simple client's path.
    Vec3 foot = walker->GetWorldPosition();
    for (int step = 0; step < 1500 && foot.x < 5500.0f; ++step) {
        m_scene->Advance(COLLIDE_STEP_SECONDS);
        foot = walker->GetWorldPosition();
        CountFoot(foot);
        ASSERT_EQ(m_belowGround, 0) << "step " << step << " at " << foot.x << ", " << foot.y;
    }
    EXPECT_EQ(m_hovering, 0);
    EXPECT_GE(foot.x, 5500.0f) << "crossed the map";
    walker->Destroy();
}

}  // namespace
