#include "Engine/Map/Format/MfOldProp.h"
#include "Engine/Map/Format/MfOldPropTestUtil.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A block of three objects: game and physics records, physics alone, none.
std::string MfPhysicsLines(uint32_t version) {
    return "physics " + std::to_string(version) + " 1 2 3 4 5 6\nphysblock\n" +
           "physobject Mesh/a.mesh game 5 77 physics 2.5 0.5\nphysobject Mesh/b.mesh physics 1 0.25\n" +
           "physobject Mesh/c.mesh\nphysblock\n";
}

const PackMapPhysicsV9* MfPhysics(CMfTestMap* map) {
    return map->Lock<PackMapPhysicsV9>(MAP_PHYSICS_FOURCC, MapPhysicsRootDef(MAP_PHYSICS_VERSION_COUNT - 1));
}

std::u16string MfMesh(const PackMapPhysicsObjectV9& object) {
    char16_t text[64];
    NPackFile::PackReadString(object.mesh, text, 64);
    return text;
}

// The records of a scene file (its bytes read as a pack file).
struct MfScene {
    bool file = false;
    bool game = false;
    SceneFileGameV6 gameRecord{};
    bool physics = false;
    SceneFilePhysicsV7 physicsRecord{};
};

MfScene MfReadScene(const NPackFile::TPackArray<uint8_t>& bytes) {
    MfScene scene;
    if (!bytes.Count())
        return scene;
    void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, bytes.Count(), MEM_CATEGORY_PACKFILE);
    std::memcpy(image, bytes.Data(), bytes.Count());
    IPackFile* file = PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, bytes.Count(), image);
    if (!file)
        return scene;
    scene.file = file->GetFileType() == SCENE_FILE_TYPE;
    if (const void* game = file->LockChunkChecked(SCENE_FILE_GAME_FOURCC, SCENE_FILE_GAME_VERSION, g_sceneFileGameV6Def)) {
        scene.game = true;
        std::memcpy(&scene.gameRecord, game, sizeof(scene.gameRecord));
        file->UnlockChunk(SCENE_FILE_GAME_FOURCC);
    }
    if (const void* physics =
            file->LockChunkChecked(SCENE_FILE_PHYSICS_FOURCC, SCENE_FILE_PHYSICS_VERSION, g_sceneFilePhysicsV7Def)) {
        scene.physics = true;
        std::memcpy(&scene.physicsRecord, physics, sizeof(scene.physicsRecord));
        file->UnlockChunk(SCENE_FILE_PHYSICS_FOURCC);
    }
    file->Release();
    return scene;
}

// The chunk's bytes after conversion under a map name.
std::vector<uint8_t> MfPhysicsBytes(uint32_t version, const char16_t* mapName) {
    CMfTestMap map(MfPhysicsLines(version), mapName);
    uint32_t bytes = 0;
    const auto* data = static_cast<const uint8_t*>(
        map.File()->LockChunk(MAP_PHYSICS_FOURCC, MAP_PHYSICS_VERSION_COUNT - 1, &bytes));
    std::vector<uint8_t> result(data, data + (data ? bytes : 0));
    if (data)
        map.File()->UnlockChunk(MAP_PHYSICS_FOURCC);
    return result;
}

}  // namespace

TEST(MfOldPropPhysTest, TablesCarryThePhysicsRowsWithTheirLayouts) {
    for (uint32_t mapType : {MAP_TYPE_FULL, MAP_TYPE_CLIENT, MAP_TYPE_SERVER}) {
        const PackFilter* physics = MapDataFindChunk(mapType, MAP_PHYSICS_FOURCC);
        const PackFilter* navMesh = MapDataFindChunk(mapType, MAP_PHYSICS_NAV_MESH_FOURCC);
        ASSERT_NE(physics, nullptr);
        ASSERT_NE(navMesh, nullptr);
        EXPECT_EQ(physics->versions, g_mapPhysicsVersions);
        EXPECT_EQ(physics->versionCount, 11u);
        EXPECT_EQ(navMesh->versions, g_mapPhysicsNavMeshVersions);
        EXPECT_EQ(navMesh->versionCount, 3u);
    }
    const unsigned physicsBytes[] = {0, 48, 56, 56, 64, 64, 64, 32, 32, 32, 32};
    for (uint32_t version = 0; version < MAP_PHYSICS_VERSION_COUNT; ++version)
        EXPECT_EQ(version ? NPackFile::PackDefSize(MapPhysicsRootDef(version)) : 0u, physicsBytes[version]) << version;
    EXPECT_EQ(MapPhysicsRootDef(0), nullptr);
    EXPECT_EQ(NPackFile::PackDefSize(MapPhysicsNavMeshRootDef(1)), 40u);
}

// Version 9: each object's game and physics records become its scene file.
TEST(MfOldPropPhysTest, NinthVersionWritesEachObjectsRecordsAsASceneFile) {
    for (uint32_t version : {7u, 8u}) {
        CMfTestMap map(MfPhysicsLines(version));
        const PackMapPhysicsV9* root = MfPhysics(&map);
        ASSERT_NE(root, nullptr) << version;
        EXPECT_EQ(float(root->boundsMax.z), 6.0f);
        ASSERT_EQ(root->blockArray.Count(), 2u);
        EXPECT_EQ(root->blockArray.Data()[1].objectArray.Count(), 0u);
        const NPackFile::TPackArray<PackMapPhysicsObjectV9>& objects = root->blockArray.Data()[0].objectArray;
        ASSERT_EQ(objects.Count(), 3u);
        EXPECT_EQ(MfMesh(objects.Data()[0]), u"Mesh/a.mesh");
        EXPECT_EQ(MfMesh(objects.Data()[2]), u"Mesh/c.mesh");

        const MfScene both = MfReadScene(objects.Data()[0].sceneFilePtr);
        EXPECT_TRUE(both.file);
        ASSERT_TRUE(both.game && both.physics);
        EXPECT_EQ(uint32_t(both.gameRecord.flags), 5u);
        EXPECT_EQ(uint64_t(both.gameRecord.surface), 77u);
        EXPECT_EQ(float(both.physicsRecord.mass), 2.5f);
        EXPECT_EQ(float(both.physicsRecord.friction), 0.5f);

        const MfScene physicsOnly = MfReadScene(objects.Data()[1].sceneFilePtr);
        EXPECT_TRUE(physicsOnly.file && physicsOnly.physics && !physicsOnly.game);
        EXPECT_EQ(float(physicsOnly.physicsRecord.friction), 0.25f);

        EXPECT_EQ(objects.Data()[2].sceneFilePtr.Count(), 0u);
    }
}

// Versions 1, 4, 5 and 6 clear the record (2 empties the zone models), so
// a chunk stored before version 6 arrives empty; only version 7 brings
// blocks.
TEST(MfOldPropPhysTest, EveryVersionReachesTheNewestLayout) {
    for (uint32_t version = MAP_PHYSICS_FIRST_LAYOUT; version < MAP_PHYSICS_VERSION_COUNT; ++version) {
        CAssertCatcher asserts;
        CMfTestMap map(MfPhysicsLines(version));
        const PackMapPhysicsV9* root = MfPhysics(&map);
        ASSERT_NE(root, nullptr) << version;
        EXPECT_EQ(asserts.Count(), 0u);
        // A chunk stored at 6 runs no clearing step; its bounds carry by name.
        const bool kept = version >= 7;
        EXPECT_EQ(float(root->boundsMin.x), version >= 6 ? 1.0f : 0.0f) << version;
        ASSERT_EQ(root->blockArray.Count(), kept ? 2u : 0u) << version;
        if (kept) {
            EXPECT_TRUE(MfReadScene(root->blockArray.Data()[0].objectArray.Data()[0].sceneFilePtr).game) << version;
        }
    }
}

TEST(MfOldPropPhysTest, FirstNavMeshVersionClearsTheRecordAndLaterOnesCarryIt) {
    for (uint32_t version = 0; version < MAP_PHYSICS_NAV_MESH_VERSION_COUNT; ++version) {
        CMfTestMap map("physnavmesh " + std::to_string(version) + " 1 2 3\n");
        const auto* root = map.Lock<PackMapPhysicsNavMeshV2>(MAP_PHYSICS_NAV_MESH_FOURCC, MapPhysicsNavMeshRootDef(2));
        ASSERT_NE(root, nullptr) << version;
        const NPackFile::TPackArray<uint8_t>& navMesh = root->head.navMesh;
        ASSERT_EQ(navMesh.Count(), version ? 3u : 0u) << version;
        if (version) {
            EXPECT_EQ(navMesh.Data()[2], 3);
        }
    }
}

// The scene files stay in the chunk: no file is written, and the map's name
// (taken from data) names nothing.
TEST(MfOldPropPhysTest, SceneFilesDoNotDependOnTheMapName) {
    const std::vector<uint8_t> plain = MfPhysicsBytes(8, u"maps/old");
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(MfPhysicsBytes(8, u"../../../../tmp/hostile"), plain);
    EXPECT_EQ(MfPhysicsBytes(8, u"/etc/passwd"), plain);
}
