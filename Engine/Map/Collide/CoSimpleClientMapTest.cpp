// A simple client character follows a path across map 15 as MapPack writes
// it, over the map's terrain, and never sinks below the ground.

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

TEST(CoSimpleClientMapTest, WalksAcrossMap15WithoutFallingThrough) {
    CMapModuleRegistry registry;
    MapModuleRegistryFill(&registry, 0, nullptr);
    MapPackTestFile file = MapPackTestOpen(SimpleClientMapDesc());
    ASSERT_TRUE(file);
    const MapModuleCreateParams params = {6144, 6144, {}, 0};
    auto map = std::make_unique<NMap::CMap>(u"maps/map15", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &registry);
    map->ReserveModules(MODULE_COUNT_MAX - 1);
    map->SetModule(MAP_MODULE_PARAMS, MapParamsCreate(map.get(), &params, file.get()));
    map->SetModule(MAP_MODULE_TERRAIN, NTerrain::TrnCreateModule(map.get(), &params, file.get()));
    bool imported = false;
    CollideCreateCounts counts;
    std::unique_ptr<CCollideScene> scene(CollideSceneMake(map.get(), params, file.get(), &imported, &counts));
    ASSERT_TRUE(scene);
    ASSERT_GT(counts.terrain, 0u);

    // A diagonal across the map, one point every 128 game units, 40 above
    // the ground: the probe brings the character down onto it.
    std::vector<Point3f> path;
    for (float t = -5500.0f; t <= 5500.0f; t += 128.0f) {
        float z = 0;
        if (SimpleClientGroundZ(scene.get(), t, t * 0.5f, &z))
            path.push_back({t, t * 0.5f, z - 40.0f, 0});
    }
    ASSERT_GT(path.size(), 40u);
    std::vector<std::string> log;
    CollideTest::CTestAgentWorld agent(&log, "walker");
    CColliderCharacterSimpleClient* walker =
        CollideCreateCharacterSimpleClient(scene.get(), 0, path.front(), 64.0f, 16.0f, 45.0f, &agent);
    walker->EnterScene();
    walker->SetMoveSpeed(320.0f);
    walker->SetPath(path, 0);
    int belowGround = 0;
    int hovering = 0;
    for (int step = 0; step < 2000 && !walker->IsIdle(); ++step) {
        scene->Advance(COLLIDE_STEP_SECONDS);
        const Vec3 foot = walker->GetWorldPosition();
        float ground = 0;
        // Game z grows downwards; the collision tolerance is 0.1 kit units.
        if (SimpleClientGroundZ(scene.get(), foot.x, foot.y, &ground) && foot.z > ground + 3.2f)
            ++belowGround;
        else if (foot.z < ground - 20.0f)
            ++hovering;
    }
    EXPECT_TRUE(walker->IsIdle()) << "reached the end of the path";
    EXPECT_EQ(belowGround, 0);
    EXPECT_EQ(hovering, 0);
    EXPECT_NEAR(walker->GetWorldPosition().x, path.back().x, 4.0f);
    walker->Destroy();
}

}  // namespace
