// The map-format collision chunk the builder writes beside "COLL": the
// demonstration set's supply box read back by the collision scene's loader
// as its 32-unit box in each of its sequences; shapes as kit meshes, the
// z flip keeping every triangle's facing.

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Apps/ToolFiles.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideTestFolder.h"
#include "Engine/ModelFileFormat/ModelFileTestUtil.h"
#include "Kits/Physics/Physics.h"
#include "Services/Token/Token.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using ModelTestFiles::CRead;

std::string MapCollideModelText(const char* file) {
    std::string text, error;
    EXPECT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/ModelPack/Models/" + file).c_str(), &text, &error))
        << error;
    return text;
}

using ModelPackMapCollideTest = CCollideTestFolderTest;

// The box's file, as the client would open it by name, gives one geometry
// whose shape in the spawn state (the default token, also sequence 0) and
// in its clip's sequence is the box: 32 units a side standing on its
// origin, kit z 0 to 1.
TEST_F(ModelPackMapCollideTest, TheSupplyBoxFileGivesTheCollisionSceneItsBox) {
    const std::vector<uint8_t> image = ModelTestFiles::Image(MapCollideModelText("SupplyBox.txt"));
    EXPECT_TRUE(CRead(image).Has(MODEL_FILE_CHUNK_COLL)) << "the model's own collision chunk stays";
    TestWriteFile("SupplyBox.modl", image);
    CLogCatcher log;
    MapCollide::CGeometrySet set;
    MapCollide::CGeometry* geometry = set.LoadGeometryFile(u"SupplyBox.modl", u"SupplyBox.modl");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 0u);
    EXPECT_EQ(set.GetGeometryCount(), 1u);
    const uint64_t reset = Token64FromStr("reset");
    const uint32_t sequences[][2] = {
        {MapCollide::COLLIDE_DEFAULT_TOKEN[0], MapCollide::COLLIDE_DEFAULT_TOKEN[1]},
        {uint32_t(0x2CDF07C8BAull), uint32_t(0x2CDF07C8BAull >> 32)},
        {uint32_t(reset), uint32_t(reset >> 32)},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence[0]);
        CPhysShape* shape = MapCollide::CollideGetShape(geometry, sequence, 1.0f);
        ASSERT_NE(shape, nullptr);
        const Aabb box = shape->GetAabb(PHYS_TRANSFORM_IDENTITY);
        shape->Release();
        const std::array<float, 3> low = {-0.5f, -0.5f, 0.0f}, high = {0.5f, 0.5f, 1.0f};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR((&box.min.x)[axis], low[axis], 0.05f) << axis;
            EXPECT_NEAR((&box.max.x)[axis], high[axis], 0.05f) << axis;
            EXPECT_NEAR(((&box.max.x)[axis] - (&box.min.x)[axis]) * PHYS_GAME_PER_KIT, 32.0f, 1.0f) << axis;
        }
    }
    const uint32_t unknown[2] = {9, 9};
    EXPECT_EQ(MapCollide::CollideGetShape(geometry, unknown, 1.0f), nullptr) << "a sequence the model does not know";
}

// Each shape becomes one kit mesh (a sphere or capsule its box); the
// chunk's bounds span them; every sequence's animation names them all.
TEST(ModelPackMapCollide, ShapesBecomeKitMeshesOfEverySequence) {
    const struct {
        const char* lines;
        std::array<float, 3> low, high;
    } cases[] = {
        {"collision-box 64 32 32  0 0 -16\n", {-1, -0.5f, 0}, {1, 0.5f, 1}},
        {"collision-sphere 16  32 0 -16\n", {0.5f, -0.5f, 0}, {1.5f, 0.5f, 1}},
        {"collision-capsule 0 0 0  0 0 -64  16\n", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 2.5f}},
        {"collision-mesh-box 32 32 32  0 0 -16\n", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SModelPackDesc desc;
        std::string error;
        ASSERT_TRUE(ModelPackParse(std::string(c.lines) + "animation Open 1\ncompound Swing Open - -\n", &desc, &error))
            << error;
        CollideChunkDesc chunk;
        ASSERT_TRUE(ModelPackMapCollideDesc(desc, &chunk));
        ASSERT_EQ(chunk.meshes.size(), 1u);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(chunk.boundsMin[axis], c.low[axis]) << axis;
            EXPECT_FLOAT_EQ(chunk.boundsMax[axis], c.high[axis]) << axis;
        }
        ASSERT_EQ(chunk.geometries.size(), 1u);
        EXPECT_EQ(chunk.geometries[0].quantizedExtents, 1u);
        ASSERT_EQ(chunk.animations.size(), 3u) << "the default token, the clip and the compound";
        EXPECT_EQ(chunk.animations[0].sequence[0], MapCollide::COLLIDE_DEFAULT_TOKEN[0]);
        EXPECT_EQ(chunk.animations[0].sequence[1], MapCollide::COLLIDE_DEFAULT_TOKEN[1]);
        EXPECT_EQ(chunk.animations[1].sequence[0], uint32_t(ModelPackToken("Open")));
        EXPECT_EQ(chunk.animations[2].sequence[0], uint32_t(ModelPackToken("Swing")));
        for (const CollideAnimationDesc& animation : chunk.animations)
            EXPECT_EQ(animation.collisions, (std::vector<uint32_t>{0}));
    }
    SModelPackDesc none;
    CollideChunkDesc chunk;
    EXPECT_FALSE(ModelPackMapCollideDesc(none, &chunk)) << "no shapes, no chunk";
}

// A mesh triangle facing up (game -z) still faces up in kit units (+z)
// and keeps its surface.
TEST(ModelPackMapCollide, AMeshKeepsItsFacingThroughTheFlip) {
    SModelPackDesc desc;
    std::string error;
    ASSERT_TRUE(ModelPackParse("collision-mesh 5\ncollision-vertex 0 0 -32\ncollision-vertex 0 32 -32\n"
                               "collision-vertex 32 0 -32\ncollision-tri 0 1 2\n",
                               &desc, &error))
        << error;
    const auto normalZ = [](const float a[3], const float b[3], const float c[3]) {
        const float u[2] = {b[0] - a[0], b[1] - a[1]}, w[2] = {c[0] - a[0], c[1] - a[1]};
        return u[0] * w[1] - u[1] * w[0];
    };
    const SModelPackCollisionMesh& source = desc.collisionMeshes[0];
    ASSERT_LT(normalZ(source.vertices[0].data(), source.vertices[1].data(), source.vertices[2].data()), 0.0f)
        << "the description's triangle faces game -z";
    CollideChunkDesc chunk;
    ASSERT_TRUE(ModelPackMapCollideDesc(desc, &chunk));
    const CollideMeshDesc& mesh = chunk.meshes[0];
    ASSERT_EQ(mesh.indices.size(), 3u);
    EXPECT_GT(normalZ(mesh.vertices[mesh.indices[0]].v, mesh.vertices[mesh.indices[1]].v,
                      mesh.vertices[mesh.indices[2]].v),
              0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].v[2], 1.0f);
    EXPECT_EQ(mesh.surfaces, (std::vector<uint16_t>{5}));
}

}  // namespace
