// The description's obstacle lines and chunk "obs" read back: tokens,
// flags, both polygons of each prism, names and surfaces.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"

#include "Engine/Map/Obstacle/ObData.h"
#include "Engine/Map/Obstacle/Obstacle.h"
#include "Engine/Map/Obstacle/ObTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(MapPackObstacleParse, NamesTheFaultOfABadObstacleLine) {
    // "obsprism 1 0 0" ends after the bottom height, so reading two heights fails before the token
    // or any corner is checked.
    const std::string prism = "obsprism is a token, flags, a bottom and a top height and corners";
    // The cases follow the parser's checks: a zero token, a token used twice, three corner numbers
    // that leave half a pair, a single corner, then obsset without an obstacle. The last three
    // share one message, because an empty name, a missing surface token and an unknown field end
    // at the same return.
    const MapPackTestFaultCase cases[] = {
        {"obsprism 1 0 0\n", prism},
        {"obsprism 0 0 0 -100 0 0 10 0\n", "an obstacle's token is non-zero and its own"},
        {"obsprism 5 0 0 -100 0 0 10 0\nobsprism 5 0 0 -100 0 0 10 0\n",
         "an obstacle's token is non-zero and its own"},
        {"obsprism 1 0 0 -100 0 0 10\n", "obsprism's corners are two numbers each"},
        {"obsprism 1 0 0 -100 0 0\n", "obsprism has two corners at least"},
        {"obsset name Rock\n", "obsset follows its obstacle"},
        {"obsprism 1 0 0 -100 0 0 10 0\nobsset name\n", "obsset is name with a name or surface with a token"},
        {"obsprism 1 0 0 -100 0 0 10 0\nobsset surface\n", "obsset is name with a name or surface with a token"},
        {"obsprism 1 0 0 -100 0 0 10 0\nobsset colour 3\n", "obsset is name with a name or surface with a token"},
    };
    MapPackTestExpectFaults("type mapr\n", cases);
}

// The tests below share this description and repeat its numbers, so a change here must be made
// there too. The first obstacle is a box of 100 by 50 from z 0 up to z -200, with a name and a
// surface. The second is a two-corner wall from z 10 up to z -50, with flag bit 0 set and no
// obsset lines.
SMapPackDesc MapPackObstacleTestDesc() {
    return MapPackTestParse("type mapr\n"
                            "obsprism 7 0 0 -200 0 0 100 0 100 50 0 50\n"
                            "obsset name Wall stones\n"
                            "obsset surface 0x7e5a0015000000a2\n"
                            "obsprism 9 1 10 -50 -300 -300 -200 -300\n");
}

// Reads the records through the locked chunk; root, solid and wall point into it, so the checks
// come before the unlock at the end.
TEST(MapPackObstacleWrite, StoresEachPrismsPolygonsNameAndSurface) {
    MapPackTestFile file = MapPackTestOpen(MapPackObstacleTestDesc());
    ASSERT_TRUE(file);
    const auto* root = static_cast<const PackMapObstacles*>(
        PackFileLockChunkChecked(file.get(), MAP_OBSTACLE_FOURCC, MAP_OBSTACLE_VERSION, g_packMapObstaclesDef));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->obstacles.Count(), 2u);
    // Records keep the order of the statements, so index 0 is token 7 and index 1 is token 9.
    const PackMapEditCollision* solid = &root->obstacles.Data()[0];
    // The unary plus makes a plain temporary value of the record's field, which the macro can bind
    // and compare.
    EXPECT_EQ(+solid->token, 7u);
    EXPECT_EQ(+solid->flags, 0u);
    ASSERT_EQ(solid->bottmVertices.Count(), 4u);
    ASSERT_EQ(solid->topVertices.Count(), 4u);
    const struct {
        uint32_t corner;
        float x, y;
    } corners[] = {{0, 0, 0}, {1, 100, 0}, {2, 100, 50}, {3, 0, 50}};
    // The same index must give the same x and y in both polygons, while z differs: corner 2 is
    // (100, 50, 0) below and (100, 50, -200) above.
    for (const auto& c : corners) {
        float bottom[3], top[3];
        std::memcpy(bottom, solid->bottmVertices.Data()[c.corner], sizeof(bottom));
        std::memcpy(top, solid->topVertices.Data()[c.corner], sizeof(top));
        EXPECT_EQ(bottom[0], c.x);
        EXPECT_EQ(bottom[1], c.y);
        EXPECT_EQ(bottom[2], 0.0f);
        EXPECT_EQ(top[0], c.x);
        EXPECT_EQ(top[1], c.y);
        EXPECT_EQ(top[2], -200.0f);
    }
    EXPECT_EQ(MapPackTestText(solid->name), u"Wall stones");
    EXPECT_EQ(+solid->surface, 0x7e5a0015000000a2ull);
    const PackMapEditCollision* wall = &root->obstacles.Data()[1];
    EXPECT_EQ(+wall->token, 9u);
    EXPECT_EQ(+wall->flags, MAP_OBSTACLE_FLAG_WALL);
    EXPECT_EQ(wall->bottmVertices.Count(), 2u);
    // No obsset line follows the second obsprism, so its name stays null and its surface 0; this
    // also shows that the first obstacle's settings do not carry over.
    EXPECT_FALSE(wall->name);
    EXPECT_EQ(+wall->surface, 0u);
    file->UnlockChunk(MAP_OBSTACLE_FOURCC);
}

// The chunk is byte for byte what the obstacle module's own test writer
// makes of the same obstacles.
TEST(MapPackObstacleWrite, WritesTheBytesOfTheObstacleTestWriter) {
    // The heights are passed bottom first, then top, as in the obsprism statement: 0 and -200
    // here, 10 and -50 for the wall.
    ObTestObstacle solid = ObTestPrism(7, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 0.0f, -200.0f);
    solid.name = u"Wall stones";
    solid.surface = 0x7e5a0015000000a2ull;
    const ObTestObstacle wall = ObTestPrism(9, {{-300, -300}, {-200, -300}}, 10.0f, -50.0f, MAP_OBSTACLE_FLAG_WALL);
    // Whole saved files are compared below, so the file type given here matters as much as the
    // chunk's own bytes.
    IPackFile* reference = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    // The obstacles must be in the description's statement order, or the bytes would differ even
    // with equal records.
    ASSERT_TRUE(ObTestWriteChunk(reference, {solid, wall}));
    TFArray<uint8_t> expected;
    reference->Save(&expected);
    reference->Release();
    MapPackTestFile file = MapPackTestOpen(MapPackObstacleTestDesc());
    ASSERT_TRUE(file);
    TFArray<uint8_t> written;
    file->Save(&written);
    // Keeps the comparison from passing on two files that are equal because both are nearly empty.
    EXPECT_GT(written.Count(), 200u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), std::vector<uint8_t>(expected.begin(), expected.end()));
}

// The obstacle module takes both obstacles and meshes them: the box a
// closed solid (two triangles a cap, eight sides), the two-corner wall one
// open quad.
TEST(MapPackObstacleWrite, TheObstacleModuleMeshesTheWrittenObstacles) {
    MapPackTestFile file = MapPackTestOpen(MapPackObstacleTestDesc());
    ASSERT_TRUE(file);
    // Declared after the file it is created from, so it is destroyed before that file.
    std::unique_ptr<IMapModule> module(ObstacleContextCreate(nullptr, nullptr, file.get()));
    // A second view of the same object; the unique_ptr above keeps the ownership.
    auto* context = static_cast<MapObstacle::IObstacleContext*>(module.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetObstacleCount(), 2u);
    const struct {
        uint32_t token;
        uint32_t flags;
        uint32_t vertices;
        uint32_t triangles;
    } cases[] = {{7, 0, 20, 12}, {9, MAP_OBSTACLE_FLAG_WALL, 4, 2}};
    for (const auto& c : cases) {
        MapObstacle::IObstacle* obstacle = context->FindObstacle(c.token);
        ASSERT_NE(obstacle, nullptr) << c.token;
        MapObstacleData data;
        obstacle->GetData(&data);
        EXPECT_EQ(data.flags, c.flags) << c.token;
        TFArray<uint16_t> indices;
        TFArray<Vec3> vertices;
        ASSERT_TRUE(obstacle->BuildMesh(&indices, &vertices)) << c.token;
        EXPECT_EQ(vertices.Count(), c.vertices) << c.token;
        // Three indices a triangle: 36 for the box's 12 triangles and 6 for the wall's 2.
        EXPECT_EQ(indices.Count(), 3 * c.triangles) << c.token;
    }
}

}  // namespace
