// The chunks written only when the description has their records: the
// collision shapes, root motions, tool names and blit textures and game data
// read back through the current records; their faults; no chunk without
// records.

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Apps/ToolFiles.h"
#include "Engine/ModelFileFormat/ModelFileTestUtil.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace {

using ModelTestFiles::CRead;

// Appended to the text of a whole model. Vertices and triangles go to the collision mesh opened
// before them, so their order matters, and root-motion lines of one name gather as keys of one
// motion: two for Walk, one for Run.
constexpr char kSideChunksLines[] = R"(
collision-box 1 2 3  0 0.5 0
collision-sphere 0.25  1 0 0
collision-capsule 0 0 0  0 1 0  0.1
collision-mesh 3
collision-vertex 0 0 0
collision-vertex 2 0 0
collision-vertex 0 0 -4
collision-tri 0 1 2
collision-mesh-box 2 4 6  10 20 30
root-motion Walk 0  0 0 0
root-motion Walk 1  0 0 1.5  0 0.7071068 0 0.7071068
root-motion Run 0.5  2 0 0
tool-material Skin
tool-obstacle Floor
tool-obstacle Wall
tool-blit Glow Textures/glow.tex
game-data 1 0x20 255
)";

// Copies the bytes out instead of reading through a float pointer, so the field's type and
// alignment do not matter. At least 4 * N bytes must be readable at the address.
template <size_t N>
std::array<float, N> SideChunksFloats(const void* at) {
    std::array<float, N> values;
    std::memcpy(values.data(), at, sizeof(values));
    return values;
}

// A null pointer reads as the empty text, because std::string must not be built from null.
std::string SideChunksText(const NPackFile::TPackPtr<const char>& field) {
    return field.Get() ? std::string(field.Get()) : std::string();
}

}  // namespace

// Takes one image through all four chunks. Pointers and counts are checked with ASSERT before
// elements are read, so a short list ends the test instead of reading past its end.
TEST(ModelPackSideChunks, RecordsReadBack) {
    CRead read(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText() + kSideChunksLines));

    const auto* coll = read.Lock<ModelFileCollisionV10>(MODEL_FILE_CHUNK_COLL);
    ASSERT_NE(coll, nullptr);
    ASSERT_EQ(coll->boxes.Count(), 1u);
    EXPECT_EQ(SideChunksFloats<3>(coll->boxes.Data()[0].dimensions), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(SideChunksFloats<3>(coll->boxes.Data()[0].position), (std::array<float, 3>{0, 0.5f, 0}));
    // The text gives a box no rotation; the identity comes from ModelPackCollRecords.
    EXPECT_EQ(SideChunksFloats<4>(coll->boxes.Data()[0].rotation), (std::array<float, 4>{0, 0, 0, 1}));
    ASSERT_EQ(coll->spheres.Count(), 1u);
    EXPECT_EQ(SideChunksFloats<1>(&coll->spheres.Data()[0].radius)[0], 0.25f);
    EXPECT_EQ(SideChunksFloats<3>(coll->spheres.Data()[0].position), (std::array<float, 3>{1, 0, 0}));
    ASSERT_EQ(coll->capsules.Count(), 1u);
    EXPECT_EQ(SideChunksFloats<3>(coll->capsules.Data()[0].p1), (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(SideChunksFloats<1>(&coll->capsules.Data()[0].radius)[0], 0.1f);
    // Meshes keep the order of the text: the one built line by line is first, the generated box
    // second.
    ASSERT_EQ(coll->meshes.Count(), 2u);
    const ModelCollisionMeshV10& wall = coll->meshes.Data()[0];
    ASSERT_EQ(wall.vertices.Count(), 3u);
    EXPECT_EQ(SideChunksFloats<3>(wall.vertices.Data()[2]), (std::array<float, 3>{0, 0, -4}));
    ASSERT_EQ(wall.indices.Count(), 3u);
    EXPECT_EQ(std::vector<uint16_t>(wall.indices.Data(), wall.indices.Data() + 3), (std::vector<uint16_t>{0, 1, 2}));
    // Three indices make one triangle and so one surface byte, which holds the 3 of the
    // collision-mesh line.
    ASSERT_EQ(wall.surfaces.Count(), 1u);
    EXPECT_EQ(wall.surfaces.Data()[0], 3u);
    // ModelPackCollMeshes does not fill this list, so it must read back empty.
    EXPECT_EQ(wall.navSeedPoints.Count(), 0u);
    const ModelCollisionMeshV10& box = coll->meshes.Data()[1];
    // A box has 8 corners, and its 6 faces of 2 triangles each give 12 triangles: 36 indices and
    // 12 surface bytes.
    EXPECT_EQ(box.vertices.Count(), 8u);
    EXPECT_EQ(box.indices.Count(), 36u);
    EXPECT_EQ(box.surfaces.Count(), 12u);

    const auto* root = read.Lock<ModelFileRootMotion>(MODEL_FILE_CHUNK_ROOT);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->rootMotions.Count(), 2u);
    const ModelRootMotion& walk = root->rootMotions.Data()[0];
    // The unary plus passes EXPECT_EQ a value instead of a reference to the record's field.
    EXPECT_EQ(+walk.sequence, ModelPackToken("Walk"));
    ASSERT_EQ(walk.keys.Count(), 2u);
    // Reads the two key times as one run of floats, which also checks that they lie next to each
    // other.
    EXPECT_EQ(SideChunksFloats<2>(walk.keys.Data()), (std::array<float, 2>{0, 1}));
    ASSERT_EQ(walk.posValues.Count(), 2u);
    EXPECT_EQ(SideChunksFloats<3>(walk.posValues.Data()[1]), (std::array<float, 3>{0, 0, 1.5f}));
    // The key without an orientation gets the identity once another has one.
    ASSERT_EQ(walk.quatValues.Count(), 2u);
    EXPECT_EQ(SideChunksFloats<4>(walk.quatValues.Data()[0]), (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(SideChunksFloats<4>(walk.quatValues.Data()[1]), (std::array<float, 4>{0, 0.7071068f, 0, 0.7071068f}));
    // No Run key has an orientation, so the array is empty although the motion has a key.
    EXPECT_EQ(root->rootMotions.Data()[1].quatValues.Count(), 0u);
    EXPECT_EQ(root->rootMotions.Data()[1].keys.Count(), 1u);

    const auto* tool = read.Lock<ModelFileTool>(MODEL_FILE_CHUNK_TOOL);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->materialNames.Count(), 1u);
    EXPECT_EQ(SideChunksText(tool->materialNames.Data()[0]), "Skin");
    ASSERT_EQ(tool->obstacleNames.Count(), 2u);
    // Looks at the second of the two names, which shows that the order is kept as well as the
    // count.
    EXPECT_EQ(SideChunksText(tool->obstacleNames.Data()[1]), "Wall");
    ASSERT_EQ(tool->blitTextures.Count(), 1u);
    EXPECT_EQ(+tool->blitTextures.Data()[0].blitId, ModelPackBlitId("Glow"));
    EXPECT_EQ(NModelFileTest::Text16(tool->blitTextures.Data()[0].filename.Get()), u"Textures/glow.tex");

    const auto* game = read.Lock<ModelFileGame>(MODEL_FILE_CHUNK_GAME);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->gameData.Count(), 3u);
    // Covers decimal and hexadecimal spelling, and 255 as the largest value a byte can take.
    EXPECT_EQ(std::vector<uint8_t>(game->gameData.Data(), game->gameData.Data() + 3), (std::vector<uint8_t>{1, 0x20, 255}));
}

// One game-data line is the only addition to the base model, so the chunks found absent show that
// neither the base text nor another side chunk brings them in.
TEST(ModelPackSideChunks, WrittenOnlyWithTheirRecords) {
    CRead read(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText() + "game-data 7\n"));
    EXPECT_TRUE(read.Has(MODEL_FILE_CHUNK_GAME));
    // COLLIDE_FOURCC belongs here because ModelPackWriteMapCollide runs in the same branch as the
    // COLL write.
    const uint32_t absent[] = {MODEL_FILE_CHUNK_COLL, MODEL_FILE_CHUNK_TOOL, MODEL_FILE_CHUNK_ROOT, COLLIDE_FOURCC};
    for (uint32_t fourcc : absent)
        EXPECT_FALSE(read.Has(fourcc));
}

// Checks the whole message: the line's number, the fault and the quoted line. Each case is parsed
// without a base model, so line numbers count from the case's own first line.
TEST(ModelPackSideChunks, FaultsNameTheLine) {
    static const struct {
        // Either one faulty line, or a sound line that opens a mesh followed by the faulty one.
        // The limits are tried just past the end: 256 for a byte and 65536 for a 16-bit index.
        const char* line;
        const char* fault;
    } kCases[] = {
        {"collision-box 1 2 x 0 0 0", "bad box"},
        {"collision-sphere -r 0 0 0", "bad sphere"},
        {"collision-capsule 0 0 0 0 1 0 r", "bad capsule"},
        {"root-motion Walk 0 0 0 0 1 0", "bad root-motion key"},
        {"root-motion Walk t 0 0 0", "bad root-motion key"},
        {"game-data 1 256", "bad byte"},
        {"tool-blit Glow", "wrong number of words"},
        {"collision-vertex 0 0 0", "no collision mesh"},
        {"collision-tri 0 1 2", "no collision mesh"},
        {"collision-mesh 256", "bad surface"},
        {"collision-mesh\ncollision-vertex 0 y 0", "bad vertex"},
        {"collision-mesh\ncollision-tri 0 1 65536", "bad index"},
        {"collision-mesh-box 1 1 1 0 0 z", "bad box"},
    };
    for (const auto& c : kCases) {
        // Fresh for each case, so an open mesh or an error from one case cannot carry over into
        // the next.
        SModelPackDesc desc;
        std::string error;
        EXPECT_FALSE(ModelPackParse(c.line, &desc, &error));
        const std::string text = c.line;
        const size_t lastLine = text.rfind('\n');
        const std::string number = lastLine == std::string::npos ? "1" : "2";
        // Without a line break, lastLine is npos, and npos + 1 wraps to 0, so the whole text is
        // quoted. In "collision-mesh\ncollision-tri 0 1 65536" the break is at 14 and the quote
        // starts at 15.
        EXPECT_EQ(error, "line " + number + ": " + c.fault + ": \"" + text.substr(lastLine + 1) + "\"");
    }
    SModelPackDesc desc;
    std::string error;
    // Two keys at time 1 are refused, so equal times count as not increasing, and the later line
    // is the one named.
    EXPECT_FALSE(ModelPackParse("root-motion Walk 1 0 0 0\nroot-motion Walk 1 0 0 1\n", &desc, &error));
    EXPECT_EQ(error, "line 2: times must increase: \"root-motion Walk 1 0 0 1\"");
}

// A shape of no known kind (a description built in code) is left out.
TEST(ModelPackSideChunks, ShapesOfNoKnownKindAreLeftOut) {
    SModelPackDesc desc;
    std::string error;
    // The valid box gives the chunk one shape that must survive beside the unknown one.
    ASSERT_TRUE(ModelPackParse(ModelTestFiles::SkinnedTwoLodText() + "collision-box 1 1 1  0 0 0\n", &desc, &error));
    SModelPackCollisionShape unknown;
    // Above the capsule's kind, so ModelPackCollRecords skips it before it can index its array of
    // kinds.
    unknown.kind = 7;
    desc.collisionShapes.push_back(unknown);
    std::vector<uint8_t> image;
    ASSERT_TRUE(ModelPackBuild(desc, &image, &error)) << error;
    CRead read(image);
    const auto* coll = read.Lock<ModelFileCollisionV10>(MODEL_FILE_CHUNK_COLL);
    ASSERT_NE(coll, nullptr);
    // The sum over the three lists shows that the shape was dropped and not filed under another
    // kind.
    EXPECT_EQ(coll->boxes.Count() + coll->spheres.Count() + coll->capsules.Count(), 1u);
}

// A collision mesh that cannot be written refuses the build.
TEST(ModelPackSideChunks, CollisionMeshFaultsRefuseTheBuild) {
    // In turn: index 1 with a single vertex; two indices, both in range so that the index check
    // passes and the count is reached; and index 0 in a mesh with no vertices. The last follows a
    // box, which shows that numbering starts at 0 and counts every mesh.
    static const struct {
        const char* lines;
        const char* fault;
    } kCases[] = {
        {"collision-mesh\ncollision-vertex 0 0 0\ncollision-tri 0 0 1\n", "collision mesh 0: an index past the vertices"},
        {"collision-mesh\ncollision-vertex 0 0 0\ncollision-tri 0 0\n",
         "collision mesh 0: the triangle list is not whole triangles"},
        {"collision-mesh-box 1 1 1 0 0 0\ncollision-mesh\ncollision-tri 0 0 0\n",
         "collision mesh 1: an index past the vertices"},
    };
    for (const auto& c : kCases) {
        SModelPackDesc desc;
        std::string error;
        // Parsing must succeed here, since these faults concern the mesh as a whole and are found
        // when the model is built.
        ASSERT_TRUE(ModelPackParse(ModelTestFiles::SkinnedTwoLodText() + c.lines, &desc, &error)) << error;
        std::vector<uint8_t> image;
        EXPECT_FALSE(ModelPackBuild(desc, &image, &error));
        EXPECT_EQ(error, c.fault);
    }
}

// The box mesh is closed (each edge used twice, opposite ways), spans the
// box and winds every triangle's (a - b) x (a - c) away from the centre.
TEST(ModelPackSideChunks, BoxMeshIsClosedAndFacesOut) {
    SModelPackDesc desc;
    std::string error;
    ASSERT_TRUE(ModelPackParse("collision-mesh-box 2 4 6  10 20 30\n", &desc, &error)) << error;
    ASSERT_EQ(desc.collisionMeshes.size(), 1u);
    const SModelPackCollisionMesh& mesh = desc.collisionMeshes[0];
    ASSERT_EQ(mesh.indices.size(), 36u);
    // Keyed by direction, from one corner to the next, so an edge and its reverse are separate
    // entries.
    std::map<std::pair<uint16_t, uint16_t>, int> edges;
    // Steps over whole triangles. The % 3 closes each one: the third edge runs from the last
    // corner back to the first.
    for (size_t t = 0; t < 36; t += 3)
        for (size_t e = 0; e < 3; ++e)
            ++edges[{mesh.indices[t + e], mesh.indices[t + (e + 1) % 3]}];
    // One use in each direction means that two triangles share the edge and agree in winding. A
    // hole would lack the reverse, and a flipped triangle would use a direction twice.
    for (const auto& [edge, uses] : edges) {
        EXPECT_EQ(uses, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
    const std::array<float, 3> centre{10, 20, 30};
    // Each corner lies half a size from the centre: sizes 2, 4, 6 give 1, 2, 3, so x is 9 or 11, y
    // 18 or 22 and z 27 or 33. These are exact in a float, so plain equality works.
    for (const auto& v : mesh.vertices)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::fabs(v[axis] - centre[axis]), (std::array<float, 3>{1, 2, 3})[axis]);
    for (size_t t = 0; t < 36; t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        const float u[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        const float w[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
        // The cross product u x w, whose direction follows the order of the triangle's corners.
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        float outward = 0;
        // Dot product of the normal with the way from the box's centre to the triangle's centroid,
        // positive when the triangle faces out. On the face x = 11 the normal is (24, 0, 0) and
        // the centroid is 1 away in x, which gives 24.
        for (int axis = 0; axis < 3; ++axis)
            outward += n[axis] * ((a[axis] + b[axis] + c[axis]) / 3 - centre[axis]);
        EXPECT_GT(outward, 0) << "triangle " << t / 3;
    }
}

// The default model the tool writes for the client: a box that draws and
// collides, its collision box a closed mesh.
TEST(ModelPackSideChunks, TheDefaultModelCarriesItsCollisionBox) {
    // Reads the model text from the source tree, so KX_SOURCE_DIR must still be there when the
    // test runs.
    std::string text, error;
    ASSERT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/ModelPack/Models/GenericModel.txt").c_str(), &text,
                             &error))
        << error;
    CRead read(ModelTestFiles::Image(text));
    EXPECT_TRUE(read.Has(MODEL_FILE_CHUNK_MODL));
    const auto* coll = read.Lock<ModelFileCollisionV10>(MODEL_FILE_CHUNK_COLL);
    ASSERT_NE(coll, nullptr);
    ASSERT_EQ(coll->meshes.Count(), 1u);
    EXPECT_EQ(coll->meshes.Data()[0].vertices.Count(), 8u);
    EXPECT_EQ(coll->meshes.Data()[0].indices.Count(), 36u);
    // Standing on its origin: the top at z -32 (z is down).
    float lowest = 0;
    // Takes the smallest z of the corners, which is the top of the box as z points down.
    for (uint32_t i = 0; i < 8; ++i)
        lowest = std::min(lowest, SideChunksFloats<3>(coll->meshes.Data()[0].vertices.Data()[i])[2]);
    EXPECT_EQ(lowest, -32.0f);
}
