// The load check of a model file's indices and codes.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// Records with one of everything the check looks at, all sound: two
// permutations of two and three materials, two emitters, an obstacle, a
// cloud, a streak with two anchors, a cloth, lightning with two bolts and
// three nodes, a soft body and a mesh of four vertices with a morph target.
struct SCheckRecords {
    // The pointers below refer to records made through this image, and nothing here frees them. A
    // case can therefore break a record through its pointer and read the same record again after
    // the check.
    CModelTestImage image;
    ModelFileData* data;
    ModelFileGeometry* geometry;
    ModelCloudData* clouds;
    ModelStreakData* streaks;
    ModelLightningData* lightning;
    ModelMeshData* mesh;

    // Fills every list just far enough that a bad entry can sit next to a good one. A case can
    // then show that the repair removes only the bad entry and leaves its neighbour.
    SCheckRecords() {
        // The permutations hold two and three materials. The smaller count is the limit for
        // material indices, so index 2 is refused although the second permutation has a material
        // 2.
        data = image.Data({{{}, {}}, {{}, {}, {}}});
        NPackFile::CRecordHeap* heap = image.Heap();
        clouds = image.New<ModelCloudData>();
        data->cloudData.Set(clouds);
        ModelParticleEmitter* emitters = ModelFileNewArray(heap, &clouds->emitters, 2);
        // Just the first emitter gets a curve. The second keeps its curves unset, so the sound run
        // also covers emitters without curves.
        emitters[0].opacityCurve.Set(image.New<ModelParticleCurve>());
        ModelFileNewArray(heap, &data->obstacles, 1);
        ModelParticleCloud* cloud = ModelFileNewArray(heap, &clouds->clouds, 1);
        const uint32_t emitterIndices[] = {0, 1};
        ModelFileCopyArray(heap, &cloud->emitterIndices, emitterIndices, 2);
        const uint32_t obstacleIndices[] = {0};
        ModelFileCopyArray(heap, &cloud->obstacleIndices, obstacleIndices, 1);
        // 1 is the highest index that both permutations hold.
        cloud->materialIndex = 1;
        streaks = image.New<ModelStreakData>();
        data->streakData.Set(streaks);
        ModelFileNewArray(heap, &streaks->anchors, 2);
        ModelStreak* streak = ModelFileNewArray(heap, &streaks->streaks, 1);
        // The anchors are listed in reverse, so when the first entry is broken the survivor is
        // anchor 0 and the expected list is {0}.
        const uint32_t anchors[] = {1, 0};
        ModelFileCopyArray(heap, &streak->anchorIndices, anchors, 2);
        ModelClothData* cloth = ModelFileNewArray(heap, &data->clothData, 1);
        ModelFileCopyArray(heap, &cloth->obstacleIndices, obstacleIndices, 1);
        // The array is sized in bytes, not vertices: two vertices of 20 bytes make the 40 that the
        // sound test expects.
        SetClothVertices(cloth, kClothFvf, 2 * GrFvfVertexSize(kClothFvf));
        lightning = image.New<ModelLightningData>();
        data->lightningData.Set(lightning);
        ModelLightningSystem* system = ModelFileNewArray(heap, &lightning->systems, 1);
        const uint16_t bolts[] = {0, 1};
        ModelFileCopyArray(heap, &system->boltIndices, bolts, 2);
        ModelLightningBolt* boltList = ModelFileNewArray(heap, &lightning->bolts, 2);
        const uint16_t nodes[] = {0, 2};
        // Only bolt 1 gets nodes; bolt 0 keeps an empty list, which must pass without an error.
        ModelFileCopyArray(heap, &boltList[1].nodeIndices, nodes, 2);
        ModelLightningNode* nodeList = ModelFileNewArray(heap, &lightning->nodes, 3);
        const uint16_t children[] = {1, 2};
        ModelFileCopyArray(heap, &nodeList[0].childrenIndices, children, 2);
        ModelFileNewArray(heap, &data->softBodyData, 1);
        SModelTestMesh meshSpec;
        meshSpec.vertexCount = 4;
        // Two triangles that share an edge. Breaking a corner of the second must leave the first
        // in place.
        meshSpec.indices = {0, 1, 2, 1, 2, 3};
        meshSpec.lods = {{0, 1, 3}};
        geometry = image.Geometry({meshSpec});
        mesh = geometry->meshes.Data()[0].Get();
        ModelMeshMorphTarget* target = ModelFileNewArray(heap, &mesh->morphTargets, 1);
        ModelMeshMorphVert* positions = ModelFileNewArray(heap, &target->positions, 2);
        // 3 is the last of the four vertices, so the case that raises it to 4 lands just past the
        // end. The entry for vertex 1 is the one that must remain.
        positions[0].index = 3;
        positions[1].index = 1;
    }

    // Positions and one set of texture coordinates.
    static constexpr uint32_t kClothFvf = GR_FVF_POSITION | 0x100;
    // Sets the format and the byte count together, because the check compares them. Cases call it
    // again on the sound cloth to replace its vertices with a fresh array of the given size.
    void SetClothVertices(ModelClothData* cloth, uint32_t fvf, uint32_t bytes) {
        cloth->mesh.fvf = fvf;
        ModelFileNewArray(image.Heap(), &cloth->mesh.vertices, bytes);
    }
    ModelClothData& Cloth() { return data->clothData.Data()[0]; }
    ModelMeshGeometry* MeshGeometry() { return mesh->geometry.Get(); }
    // Runs the check over the data and geometry roots only; the other roots keep their defaults.
    // The result is the number of repairs, and the path given here is the one the Error line must
    // name.
    uint32_t Check() {
        ModelFileChunkRoots roots;
        roots.data = data;
        roots.geometry = geometry;
        return ModelFileCheckRecords(u"Models/check.modl", roots);
    }
};

// Widens each element to 32 bits, so that 16-bit and 32-bit index lists can be compared with the
// same kind of vector.
template <class T>
std::vector<uint32_t> Values(const NPackFile::TPackArray<T>& array) {
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < array.Count(); ++i)
        values.push_back(uint32_t(array.Data()[i]));
    return values;
}

// One fault and its repair. breakIt runs on fresh sound records, and expect looks at the same
// records after the check.
struct SCheckCase {
    const char* name;
    std::function<void(SCheckRecords&)> breakIt;
    std::function<void(SCheckRecords&)> expect;
    const char16_t* error;  // part of the Error line
};

// Each case must cause exactly one repair and one Error line, so breakIt may disturb only one
// thing. The expected repairs differ by kind: a bad entry leaves its list, a bad material index
// becomes 0xFFFFFFFF, a bad code becomes 0, and a mesh that can't be used leaves the geometry.
// Many cases use the first value out of range, such as emitter index 2 with two emitters.
const SCheckCase kCheckCases[] = {
    {"emitter index", [](SCheckRecords& r) { r.clouds->clouds.Data()[0].emitterIndices.Data()[0] = 2; },
     [](SCheckRecords& r) { EXPECT_EQ(Values(r.clouds->clouds.Data()[0].emitterIndices), std::vector<uint32_t>{1}); },
     u"cloud emitter index 2 is not below 2"},
    {"cloud obstacle index", [](SCheckRecords& r) { r.clouds->clouds.Data()[0].obstacleIndices.Data()[0] = 7; },
     [](SCheckRecords& r) { EXPECT_EQ(r.clouds->clouds.Data()[0].obstacleIndices.Count(), 0u); },
     u"cloud obstacle index 7 is not below 1"},
    {"cloth obstacle index", [](SCheckRecords& r) { r.data->clothData.Data()[0].obstacleIndices.Data()[0] = 1; },
     [](SCheckRecords& r) { EXPECT_EQ(r.data->clothData.Data()[0].obstacleIndices.Count(), 0u); },
     u"cloth obstacle index 1 is not below 1"},
    {"cloth without positions", [](SCheckRecords& r) { r.SetClothVertices(&r.Cloth(), 0x100, 16); },
     [](SCheckRecords& r) {
         // Sixteen bytes are two whole vertices of 8 bytes in format 0x100, so the byte count is
         // in order and the missing position is the only fault.
         EXPECT_EQ(r.Cloth().mesh.vertices.Count(), 0u);
         // The sound cloth has material 0, so this value shows that the check took the material
         // away along with the vertices.
         EXPECT_EQ(r.Cloth().materialIndex, 0xFFFFFFFFu);
     },
     u"cloth 0 format 0x100 has no position or no first texture coordinates; the cloth is not used"},
    {"cloth without its first texture coordinates",
     [](SCheckRecords& r) { r.SetClothVertices(&r.Cloth(), GR_FVF_POSITION | 0x200, 40); },
     [](SCheckRecords& r) {
         EXPECT_EQ(r.Cloth().mesh.vertices.Count(), 0u);
         EXPECT_EQ(r.Cloth().materialIndex, 0xFFFFFFFFu);
     },
     u"cloth 0 format 0x201 has no position or no first texture coordinates; the cloth is not used"},
    {"cloth vertex bytes past a whole vertex",
     [](SCheckRecords& r) { r.SetClothVertices(&r.Cloth(), SCheckRecords::kClothFvf, 30); },
     [](SCheckRecords& r) {
         // Thirty bytes hold one whole vertex of 20 and 10 bytes more. The cloth loses all its
         // vertices here, whereas a mesh that claims 5 vertices in 80 bytes is cut to the 4 that
         // fit.
         EXPECT_EQ(r.Cloth().mesh.vertices.Count(), 0u);
         EXPECT_EQ(r.Cloth().materialIndex, 0xFFFFFFFFu);
     },
     u"cloth 0 vertex bytes 30 are not a whole number of 20-byte vertices; the cloth is not used"},
    {"anchor index", [](SCheckRecords& r) { r.streaks->streaks.Data()[0].anchorIndices.Data()[0] = 5; },
     [](SCheckRecords& r) { EXPECT_EQ(Values(r.streaks->streaks.Data()[0].anchorIndices), std::vector<uint32_t>{0}); },
     u"streak anchor index 5 is not below 2"},
    {"bolt index", [](SCheckRecords& r) { r.lightning->systems.Data()[0].boltIndices.Data()[1] = 2; },
     [](SCheckRecords& r) { EXPECT_EQ(Values(r.lightning->systems.Data()[0].boltIndices), std::vector<uint32_t>{0}); },
     u"lightning bolt index 2 is not below 2"},
    {"node index", [](SCheckRecords& r) { r.lightning->bolts.Data()[1].nodeIndices.Data()[0] = 3; },
     [](SCheckRecords& r) { EXPECT_EQ(Values(r.lightning->bolts.Data()[1].nodeIndices), std::vector<uint32_t>{2}); },
     u"lightning node index 3 is not below 3"},
    {"child node index", [](SCheckRecords& r) { r.lightning->nodes.Data()[0].childrenIndices.Data()[1] = 9; },
     [](SCheckRecords& r) {
         EXPECT_EQ(Values(r.lightning->nodes.Data()[0].childrenIndices), std::vector<uint32_t>{1});
     },
     u"lightning child node index 9 is not below 3"},
    {"morph vertex index", [](SCheckRecords& r) { r.mesh->morphTargets.Data()[0].positions.Data()[0].index = 4; },
     [](SCheckRecords& r) {
         const auto& positions = r.mesh->morphTargets.Data()[0].positions;
         // The assertion leaves this function when the count is wrong, so the next line never
         // reads an entry that isn't there.
         ASSERT_EQ(positions.Count(), 1u);
         EXPECT_EQ(positions.Data()[0].index, 1);
     },
     u"morph vertex index 4 is not below 4"},
    {"triangle vertex index", [](SCheckRecords& r) { r.MeshGeometry()->indices.indices.Data()[4] = 4; },
     [](SCheckRecords& r) {
         // Index 4 of the list is the middle corner of the second triangle. The whole triangle
         // must go: dropping only the one index would leave {0, 1, 2, 1, 3}, which is no longer a
         // multiple of three.
         EXPECT_EQ(Values(r.MeshGeometry()->indices.indices), (std::vector<uint32_t>{0, 1, 2}));
     },
     u"mesh vertex index 4 is not below 4"},
    {"lod vertex index", [](SCheckRecords& r) { r.MeshGeometry()->lods.Data()[0].indices.Data()[0] = 8; },
     [](SCheckRecords& r) { EXPECT_EQ(r.MeshGeometry()->lods.Data()[0].indices.Count(), 0u); },
     u"mesh vertex index 8 is not below 4"},
    {"vertex bytes short", [](SCheckRecords& r) { r.MeshGeometry()->verts.vertexCount = 5; },
     [](SCheckRecords& r) { EXPECT_EQ(r.MeshGeometry()->verts.vertexCount, 4u); },
     u"mesh 5 vertices of 20 bytes in 80 bytes; 4 are used"},
    {"mesh material index", [](SCheckRecords& r) { r.mesh->materialIndex = 2; },
     [](SCheckRecords& r) { EXPECT_EQ(r.mesh->materialIndex, 0xFFFFFFFFu); },
     u"mesh material index 2 is not below 2"},
    {"cloud material index", [](SCheckRecords& r) { r.clouds->clouds.Data()[0].materialIndex = 3; },
     [](SCheckRecords& r) { EXPECT_EQ(r.clouds->clouds.Data()[0].materialIndex, 0xFFFFFFFFu); },
     u"cloud material index 3 is not below 2"},
    {"soft body material index", [](SCheckRecords& r) { r.data->softBodyData.Data()[0].materialIndex = 2; },
     [](SCheckRecords& r) { EXPECT_EQ(r.data->softBodyData.Data()[0].materialIndex, 0xFFFFFFFFu); },
     u"soft body material index 2 is not below 2"},
    {"spawn shape code", [](SCheckRecords& r) { r.clouds->emitters.Data()[1].spawnShape = 7; },
     [](SCheckRecords& r) { EXPECT_EQ(r.clouds->emitters.Data()[1].spawnShape, 0); },
     u"emitter spawnShape code 7 is past its table of 7; 0 is used"},
    {"alignment code", [](SCheckRecords& r) { r.clouds->emitters.Data()[0].alignmentType = 6; },
     [](SCheckRecords& r) { EXPECT_EQ(r.clouds->emitters.Data()[0].alignmentType, 0); },
     u"emitter alignmentType code 6 is past its table of 6; 0 is used"},
    {"curve code", [](SCheckRecords& r) { r.clouds->emitters.Data()[0].opacityCurve->curveType = 3; },
     [](SCheckRecords& r) { EXPECT_EQ(r.clouds->emitters.Data()[0].opacityCurve->curveType, 0); },
     u"emitter curveType code 3 is past its table of 3; 0 is used"},
    {"obstacle code", [](SCheckRecords& r) { r.data->obstacles.Data()[0].type = 4; },
     [](SCheckRecords& r) { EXPECT_EQ(r.data->obstacles.Data()[0].type, 0); },
     u"obstacle type code 4 is past its table of 4; 0 is used"},
    {"sort order", [](SCheckRecords& r) { r.data->permutations.Data()[1].materials.Data()[2]->sortOrder = 17; },
     [](SCheckRecords& r) { EXPECT_EQ(r.data->permutations.Data()[1].materials.Data()[2]->sortOrder, 0u); },
     u"material sortOrder code 17 is past its table of 17; 0 is used"},
    {"count without data", [](SCheckRecords& r) { r.clouds->clouds.Data()[0].emitterIndices.Set(nullptr, 3); },
     [](SCheckRecords& r) { EXPECT_EQ(r.clouds->clouds.Data()[0].emitterIndices.Count(), 0u); },
     u"an array of 3 elements without data is taken as empty"},
    {"mesh indices unaligned",
     [](SCheckRecords& r) {
         auto& indices = r.MeshGeometry()->indices.indices;
         // Moves the start up by one byte, which puts 16-bit indices at an odd address. The count
         // drops to 2 so that the shifted array still ends inside the original six indices.
         indices.Set(reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(indices.Data()) + 1), 2);
     },
     [](SCheckRecords& r) { EXPECT_EQ(r.geometry->meshes.Count(), 0u); },
     u"mesh with arrays at unaligned addresses is skipped"},
    {"mesh without geometry", [](SCheckRecords& r) { r.mesh->geometry.Set(nullptr); },
     [](SCheckRecords& r) { EXPECT_EQ(r.geometry->meshes.Count(), 0u); }, u"mesh without geometry is skipped"},
};

// Guards against false alarms: no repair is counted, no Error line is written, and the lists and
// the cloth keep their contents.
TEST(ModelFileCheckTest, SoundRecordsAreLeftAlone) {
    SCheckRecords records;
    CLogCatcher log;
    EXPECT_EQ(records.Check(), 0u);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(Values(records.lightning->nodes.Data()[0].childrenIndices), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(records.mesh->morphTargets.Data()[0].positions.Count(), 2u);
    EXPECT_EQ(records.Cloth().mesh.vertices.Count(), 40u);
    EXPECT_EQ(records.Cloth().materialIndex, 0u);
}

// Runs the whole table, with new records for each case so that no fault carries over to the next.
TEST(ModelFileCheckTest, EachBadIndexOrCodeIsRepairedWithAnErrorLine) {
    for (const SCheckCase& item : kCheckCases) {
        SCOPED_TRACE(item.name);
        SCheckRecords records;
        item.breakIt(records);
        // The catcher is made after the fault is in place and just before the check, so the lines
        // it holds come from the check.
        CLogCatcher log;
        EXPECT_EQ(records.Check(), 1u);
        item.expect(records);
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // The lines below read errors[0], so the test must stop here if the list is empty. This
        // ends the loop too, and later cases don't run after such a failure.
        ASSERT_EQ(errors.size(), 1u);
        // Narrowed to char only so that a failed expectation can print the line.
        const std::string text(errors[0].begin(), errors[0].end());
        EXPECT_NE(errors[0].find(u"Model 'Models/check.modl': "), std::u16string::npos) << text;
        EXPECT_NE(errors[0].find(item.error), std::u16string::npos) << text;
        // Checked once, nothing is left to repair.
        EXPECT_EQ(records.Check(), 0u);
    }
}

// Covers the accepted side of the limit, where the table covers the refused one.
TEST(ModelFileCheckTest, MaterialIndicesAreCheckedAgainstTheSmallestPermutation) {
    SCheckRecords records;
    records.mesh->materialIndex = 1;  // both permutations hold material 1
    EXPECT_EQ(records.Check(), 0u);
    // This is also the value the check writes in place of a bad material index, so it has to pass,
    // or a second check would report its own repair.
    records.mesh->materialIndex = 0xFFFFFFFF;  // no material
    EXPECT_EQ(records.Check(), 0u);
}

// Bones have their own check, which takes the bone count as its last argument. With 3 bones, the
// entry 3 is the first one out of range.
TEST(ModelFileCheckTest, MeshBonesPastTheSkeletonBecomeZero) {
    CModelTestImage image;
    SModelTestMesh mesh;
    mesh.transforms = {0, 2, 3, 1};
    ModelFileGeometry* geometry = image.Geometry({mesh});
    CLogCatcher log;
    EXPECT_EQ(ModelFileCheckMeshBones(u"Models/bones.modl", geometry, 0, 3), 1u);
    // The bad bone is replaced, not removed: {0, 2, 3, 1} becomes {0, 2, 0, 1}, so the entry after
    // it keeps its position.
    EXPECT_EQ(Values(geometry->meshes.Data()[0]->geometry->transforms), (std::vector<uint32_t>{0, 2, 0, 1}));
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(u"mesh bone index 3 is not below 3"), std::u16string::npos);
}

}  // namespace
