/*
 * Checks that model files survive the whole route from records to bytes and back: chunks are
 * filled from their type definitions, written through the pack writer, saved as a byte image,
 * reopened, run through the version filters and read in place. The helpers in the first unnamed
 * namespace form that route, with the image builder at its centre, and the tests vary one step of
 * it, such as the stored version, a patched pointer or a second write. A file opened from an image
 * reads the caller's bytes, so each test keeps the image alive beside the file, and the filters
 * run before the chunk list, the versions or the log are judged. Other tests need no file at all
 * and compare the filter table and the definitions with literal expectations. The field collector
 * in the second unnamed namespace serves these by walking definitions recursively.
 */
#include "Engine/ModelFileFormat/ModelFileConverters.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Engine/ModelFileFormat/ModelFileTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackWriter.h"
#include "Services/TempHeap/TempHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using NModelFileTest::CModelFileWalk;
using NModelFileTest::Wide;
using NPackFile::PackTypeDef;

namespace {

using Bytes = std::vector<uint8_t>;

// Lets unique_ptr give the file back through Release instead of delete. There is no null test
// because unique_ptr does not call its deleter for a null pointer.
struct CModelFileRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using ModelFilePtr = std::unique_ptr<IPackFile, CModelFileRelease>;

// The copy into a std::vector gives the tests a value they can compare with EXPECT_EQ, patch by
// offset and pass back to ModelFileTestOpen.
Bytes ModelFileTestSave(IPackFile* file) {
    TFArray<uint8_t> out;
    file->Save(&out);
    return Bytes(out.begin(), out.end());
}

// The pack file of an image, which must outlive it.
ModelFilePtr ModelFileTestOpen(const Bytes& image) {
    // Pass a named vector: a temporary also binds to the const reference, but it dies at the end
    // of the statement and leaves the file reading freed bytes.
    return ModelFilePtr(PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
}

// One chunk to be written. The version is the number stored in the file and may lie outside the
// version table, which is how the tests make chunks that are too new.
struct ModelFileTestChunk {
    uint32_t fourcc;
    uint32_t version;
};

// A model file holding the chunks, each filled from the definition of its
// version (the current one for a version the table does not have).
Bytes ModelFileTestImage(const std::vector<ModelFileTestChunk>& chunks, uint32_t platform = 1) {
    // Holds the filled records, so it has to live until the chunks are written.
    NPackFile::CRecordHeap heap;
    CModelFileWalk fill(&heap);
    ModelFilePtr file(ModelFileCreateEmpty(platform));
    for (const ModelFileTestChunk& chunk : chunks) {
        // Chunks are written in the order given, and tests that look at the last chunk or compare
        // chunk lists rely on it.
        const PackTypeDef* rootType = ModelFileVersionRoot(chunk.fourcc, chunk.version);
        // Only the definition falls back, not the number. For ANIM at version 25, where the table
        // ends at 24, the data has the current layout but the chunk is stored as version 25. The
        // fourcc itself must be known to ModelFileFindChunk, whose result is dereferenced without
        // a test.
        if (!rootType)
            rootType = ModelFileFindChunk(chunk.fourcc)->rootType;
        file->WriteChunk(chunk.fourcc, chunk.version, rootType, fill.NewRoot(rootType));
    }
    return ModelFileTestSave(file.get());
}

// The same with every chunk at its current version.
Bytes ModelFileTestImage(const std::vector<uint32_t>& fourccs) {
    // Callers that pass a braced list name its element type, which selects between the two
    // overloads.
    std::vector<ModelFileTestChunk> chunks;
    for (uint32_t fourcc : fourccs)
        chunks.push_back({fourcc, ModelFileFindChunk(fourcc)->version});
    return ModelFileTestImage(chunks);
}

// Keeps the order of ModelFileChunks. The byte comparison in WriteReadWriteGivesTheSameBytes needs
// it, because that test writes its second file by looping over the same table.
std::vector<uint32_t> ModelFileTestAllChunks() {
    std::vector<uint32_t> fourccs;
    for (const ModelFileChunkInfo& chunk : ModelFileChunks)
        fourccs.push_back(chunk.fourcc);
    return fourccs;
}

// The order of the list is kept rather than sorted, since callers compare it with the order of
// writing and take back() as the last chunk.
std::vector<uint32_t> ModelFileTestChunkList(IPackFile* file) {
    TFArray<uint32_t> list;
    file->GetChunkList(&list);
    return std::vector<uint32_t>(list.begin(), list.end());
}

// Reads the four bytes as they lie in memory, so on a little-endian machine the lowest byte
// becomes the first character. The length is given because no terminator follows them.
std::string ModelFileTestFourcc(uint32_t fourcc) {
    return std::string(reinterpret_cast<const char*>(&fourcc), 4);
}

// Stores value at fieldOffset of the root record of the image's last chunk
// (whose data ends the image); the chunk's bytes.
uint32_t ModelFileTestPatchLastChunk(Bytes* image, uint32_t fourcc, uint32_t version, unsigned fieldOffset,
                                     uint32_t value) {
    // Opened only to learn the chunk's size. The file reads the same bytes that are patched below,
    // so the patch comes after its last use.
    ModelFilePtr file = ModelFileTestOpen(*image);
    uint32_t bytes = 0;
    EXPECT_TRUE(file->LockChunk(fourcc, version, &bytes));
    file->UnlockChunk(fourcc);
    // The position computed below counts back from the end of the image, which is right only for
    // the last chunk. Callers therefore put the chunk to be patched at the end of their list.
    EXPECT_EQ(ModelFileTestChunkList(file.get()).back(), fourcc);
    // Keeps the four bytes written inside the chunk, and so inside the image.
    EXPECT_LE(fieldOffset + 4, bytes);
    // The root record starts the chunk's data. With an image of 1000 bytes, a last chunk of 200
    // and a field offset of 4, the value goes to byte 1000 - 200 + 4 = 804.
    NPackFile::PackWriteU32(image->data() + image->size() - bytes + fieldOffset, value);
    // Lets the caller find the chunk's data again at image size minus this count.
    return bytes;
}

// Reads of each chunk in place through its records, with paths of the
// filled data.
struct ModelFileChunkRead {
    uint32_t fourcc;
    // Receives the locked root of the chunk and casts it without a check, so the chunk must be
    // stored at its current version.
    std::function<void(const void*)> check;
};

// The filler derives a field's value from its path, so a record that reads at a wrong offset finds
// the value of some other path. Many paths use index 1 rather than 0 because the second element is
// found only if the element size is right too. The path texts have to follow the definitions'
// field names, so renaming a field there means changing them here as well.
const ModelFileChunkRead s_chunkReads[] = {
    {MODEL_FILE_CHUNK_MODL,
     [](const void* root) {
         const auto& data = *static_cast<const ModelFileData*>(root);
         const ModelMaterialData* material = data.permutations.Data()[1].materials.Data()[1].Get();
         const ModelMaterialTexTransform& transform = material->texTransforms.Data()[1];
         // The root record's name starts the path, then come the field names and indices, just as
         // the walk builds them.
         const std::string transformPath = "ModelFileData.permutations[1].materials[1].texTransforms[1]";
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(transform.rotate, transformPath + ".rotate"));
         // Both fields are called "rotate" in the definition. The walk marks the second with "#2",
         // which gives the two different values and shows up a record that has them swapped.
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(transform.rotate2, transformPath + ".rotate#2"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(material->texCoordCount, "ModelFileData.permutations[1].materials[1].texCoordCount"));
         // 16-bit strings are turned into a comparable string by Text16 and matched with the
         // widened path; narrow strings are compared directly with EXPECT_STREQ.
         EXPECT_EQ(NModelFileTest::Text16(material->filename.Get()),
                   Wide("ModelFileData.permutations[1].materials[1].filename"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.cloudData->emitters.Data()[1].spawnShape,
                           "ModelFileData.cloudData.emitters[1].spawnShape"));
         // Index 3 is the last of the four elements that the definition gives this fixed array, so
         // a shorter array in the record would read the field after it.
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.cloudData->emitters.Data()[0].acceleration[3],
                           "ModelFileData.cloudData.emitters[0].acceleration[3]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.cloudData->emitters.Data()[1].transform->z,
                           "ModelFileData.cloudData.emitters[1].transform.z"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.obstacles.Data()[1].transform->y, "ModelFileData.obstacles[1].transform.y"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.clothData.Data()[1].visBone, "ModelFileData.clothData[1].visBone"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.clothData.Data()[1].mesh.vertices.Data()[1],
                           "ModelFileData.clothData[1].mesh.vertices[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.clothData.Data()[0].lockedTanegents.Data()[1],
                           "ModelFileData.clothData[0].lockedTanegents[1]"));
         EXPECT_STREQ(data.clothData.Data()[0].groupBindings.Data()[1].boneName.Get(),
                      "ModelFileData.clothData[0].groupBindings[1].boneName");
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.lodOverride[1], "ModelFileData.lodOverride[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.actionOffsets.Data()[1], "ModelFileData.actionOffsets[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.lightningData->bolts.Data()[1].noise, "ModelFileData.lightningData.bolts[1].noise"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.lightData->effectLights.Data()[1].nearDistance,
                           "ModelFileData.lightData.effectLights[1].nearDistance"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.boneOffsetData.Data()[1].boneInverseOffset[2],
                           "ModelFileData.boneOffsetData[1].boneInverseOffset[2]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data.boundingSphere->radius, "ModelFileData.boundingSphere.radius"));
     }},
    {MODEL_FILE_CHUNK_ANIM,
     [](const void* root) {
         const auto& anim = *static_cast<const ModelFileAnimation*>(root);
         const ModelAnimationData* animation = anim.bank->animations.Data()[1].Get();
         // The last of three elements, which checks the array's full length.
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(animation->variantIndices[2], "ModelFileAnimation.bank.animations[1].variantIndices[2]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(animation->windAnimData.Data()[1].windTrackData.Data()[1].initialValue,
                           "ModelFileAnimation.bank.animations[1].windAnimData[1].windTrackData[1].initialValue"));
         EXPECT_EQ(NModelFileTest::Text16(animation->animLod->fileFull.Get()),
                   Wide("ModelFileAnimation.bank.animations[1].animLod.fileFull"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(anim.anim.animation.Data()[1], "ModelFileAnimation.anim.animation[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(anim.bank->imports.Data()[1].sequences.Data()[1].duration,
                           "ModelFileAnimation.bank.imports[1].sequences[1].duration"));
     }},
    {MODEL_FILE_CHUNK_COLL,
     [](const void* root) {
         // The V10 in the record's name is not the chunk's version: the table has five versions of
         // this chunk, so the current one is 4.
         const auto& coll = *static_cast<const ModelFileCollisionV10*>(root);
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(coll.capsules.Data()[1].surface, "ModelFileCollisionV10.capsules[1].surface"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(coll.surfaces.Data()[1].tokens.Data()[1], "ModelFileCollisionV10.surfaces[1].tokens[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(coll.animations.Data()[0].objects.Data()[1].keyFrames.Data()[1].orientation,
                           "ModelFileCollisionV10.animations[0].objects[1].keyFrames[1].orientation"));
     }},
    {MODEL_FILE_CHUNK_TOOL,
     [](const void* root) {
         const auto& tool = *static_cast<const ModelFileTool*>(root);
         EXPECT_STREQ(tool.materialNames.Data()[1].Get(), "ModelFileTool.materialNames[1]");
         EXPECT_STREQ(tool.lightningData->nodeNames.Data()[0].Get(), "ModelFileTool.lightningData.nodeNames[0]");
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(tool.highLodAnimations.Data()[1].data.animation.Data()[0],
                           "ModelFileTool.highLodAnimations[1].data.animation[0]"));
         EXPECT_EQ(NModelFileTest::Text16(tool.compressionInfos.Data()[0].cmpType.Get()),
                   Wide("ModelFileTool.compressionInfos[0].cmpType"));
         EXPECT_EQ(NModelFileTest::Text16(tool.blitTextures.Data()[1].filename.Get()),
                   Wide("ModelFileTool.blitTextures[1].filename"));
     }},
    {MODEL_FILE_CHUNK_ROOT,
     [](const void* root) {
         const auto& motion = *static_cast<const ModelFileRootMotion*>(root);
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(motion.rootMotions.Data()[1].quatValues.Data()[1],
                           "ModelFileRootMotion.rootMotions[1].quatValues[1]"));
     }},
    {MODEL_FILE_CHUNK_GAME,
     [](const void* root) {
         const auto& game = *static_cast<const ModelFileGame*>(root);
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(game.gameData.Data()[1], "ModelFileGame.gameData[1]"));
     }},
    {MODEL_FILE_CHUNK_SKEL,
     [](const void* root) {
         const auto& skel = *static_cast<const ModelFileSkeleton*>(root);
         const ModelSkeletonData* data = skel.skeletonData.Get();
         const ModelGrannyModel* model = data->grannyModel.Get();
         const std::string bone = "ModelFileSkeleton.skeletonData.grannyModel.Skeleton.Bones[1]";
         EXPECT_STREQ(model->Name.Get(), "ModelFileSkeleton.skeletonData.grannyModel.Name");
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(model->Skeleton->Bones.Data()[1].LODError, bone + ".LODError"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(model->Skeleton->Bones.Data()[1].InverseWorld4x4[3], bone + ".InverseWorld4x4[3]"));
         // The definition's field name itself contains a dot, "ExtendedData.Object", while the
         // record calls the member ExtendedDataObject. The path follows the definition.
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(*model->Skeleton->Bones.Data()[1].ExtendedDataObject.Get(),
                           bone + ".ExtendedData.Object"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(model->InitialPlacement.ScaleShear[2],
                           "ModelFileSkeleton.skeletonData.grannyModel.InitialPlacement.ScaleShear[2]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data->mirrorSpec.mirrorSpec.Data()[1], "ModelFileSkeleton.skeletonData.mirrorSpec.mirrorSpec[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(data->trackMasks.Data()[1].token, "ModelFileSkeleton.skeletonData.trackMasks[1].token"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(skel.overrides->boneConstraints.Data()[1].twistType,
                           "ModelFileSkeleton.overrides.boneConstraints[1].twistType"));
         EXPECT_EQ(NModelFileTest::Text16(skel.fileReference.Get()), Wide("ModelFileSkeleton.fileReference"));
     }},
    {MODEL_FILE_CHUNK_PRPS,
     [](const void* root) {
         const auto& props = *static_cast<const ModelFileProperties*>(root);
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(props.properties.Data()[1].val, "ModelFileProperties.properties[1].val"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(props.fixedOffsetData.Data()[0].translation,
                           "ModelFileProperties.fixedOffsetData[0].translation"));
     }},
    {MODEL_FILE_CHUNK_GEOM,
     [](const void* root) {
         const auto& geom = *static_cast<const ModelFileGeometry*>(root);
         const ModelMeshData* mesh = geom.meshes.Data()[1].Get();
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(mesh->geometry->verts.mesh.fvf, "ModelFileGeometry.meshes[1].geometry.verts.mesh.fvf"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(mesh->geometry->lods.Data()[1].indices.Data()[1],
                           "ModelFileGeometry.meshes[1].geometry.lods[1].indices[1]"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(mesh->bounds.Data()[1].sphereRadius, "ModelFileGeometry.meshes[1].bounds[1].sphereRadius"));
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(mesh->morphTargets.Data()[0].normals.Data()[1].vector,
                           "ModelFileGeometry.meshes[1].morphTargets[0].normals[1].vector"));
         EXPECT_STREQ(mesh->materialName.Get(), "ModelFileGeometry.meshes[1].materialName");
     }},
    {MODEL_FILE_CHUNK_GR2S,
     [](const void* root) {
         const auto& gr2 = *static_cast<const ModelFileGr2sV4*>(root);
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(gr2.gr2Data.Data()[1].flags, "ModelFileGr2sV4.gr2Data[1].flags"));
     }},
    {MODEL_FILE_CHUNK_ICON,
     [](const void* root) {
         const auto& icon = *static_cast<const ModelFileIcon*>(root);
         EXPECT_TRUE(MODEL_FILE_TEST_HOLDS(icon.jpgData.Data()[0], "ModelFileIcon.jpgData[0]"));
     }},
};

}  // namespace

// Every chunk written at its current version through the pack writer opens
// without conversion and reads in place: all fields through the definitions,
// and a path into each chunk through its records.
TEST(ModelFileFormat, CurrentVersionsReadInPlace) {
    const Bytes image = ModelFileTestImage(ModelFileTestAllChunks());
    ModelFilePtr file = ModelFileTestOpen(image);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetFileType(), MODEL_FILE_TYPE);
    // Created before the filters run so that it catches what they log.
    CLogCatcher log;
    ModelFileApplyFilters(file.get());
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    // An equal list shows that the filters neither dropped a chunk nor added one.
    EXPECT_EQ(ModelFileTestChunkList(file.get()), ModelFileTestAllChunks());
    // Covers GR2S and ICON too, which have no filter and reach this point just as they were
    // stored.
    for (const ModelFileChunkRead& read : s_chunkReads) {
        const ModelFileChunkInfo* chunk = ModelFileFindChunk(read.fourcc);
        SCOPED_TRACE(ModelFileTestFourcc(read.fourcc));
        EXPECT_EQ(file->GetChunkVersion(read.fourcc), chunk->version);
        uint32_t bytes = 0;
        const void* root = file->LockChunk(read.fourcc, chunk->version, &bytes);
        // Stops here on null, since the checks below dereference the root.
        ASSERT_TRUE(root);
        EXPECT_GT(bytes, 0u);
        // Check returns a list of texts for the fields that do not hold their value, so an empty
        // list means that the whole record tree matches. A new walk without a heap is enough,
        // because the expected values come from the paths and not from the walk that filled the
        // image.
        EXPECT_EQ(CModelFileWalk().Check(chunk->rootType, root), std::vector<std::string>{});
        read.check(root);
        file->UnlockChunk(read.fourcc);
    }
}

// The records read in place write the same image again.
TEST(ModelFileFormat, WriteReadWriteGivesTheSameBytes) {
    const Bytes image = ModelFileTestImage(ModelFileTestAllChunks());
    ModelFilePtr file = ModelFileTestOpen(image);
    ModelFileApplyFilters(file.get());
    // The image was built with platform 1 given explicitly. Equal bytes at the end also need the
    // default used here to create the same file.
    ModelFilePtr again(ModelFileCreateEmpty());
    // Goes through the chunks in the order in which the image was built; any other order would
    // change the bytes.
    for (const ModelFileChunkInfo& chunk : ModelFileChunks) {
        uint32_t bytes = 0;
        const void* root = file->LockChunk(chunk.fourcc, chunk.version, &bytes);
        ASSERT_TRUE(root);
        // Written between lock and unlock, while the root is still valid to read. No version is
        // passed: the writer takes the current one for the fourcc.
        EXPECT_TRUE(ModelFileWriteChunk(again.get(), chunk.fourcc, root));
        file->UnlockChunk(chunk.fourcc);
    }
    EXPECT_EQ(ModelFileTestSave(again.get()), image);
}

// The table registers the nine chunks in order with their version counts;
// every version is defined, the last one by the chunk's current root record,
// and each version marked for one has its converter.
TEST(ModelFileFormat, FilterTable) {
    // The counts are literals so that a version added to the table makes the test fail until it is
    // entered here too.
    const struct {
        uint32_t fourcc;
        uint32_t versionCount;
        const PackTypeDef* rootType;
    } expected[MODEL_FILE_FILTER_COUNT] = {
        {MODEL_FILE_CHUNK_MODL, 66, ModelFileDataDef},     {MODEL_FILE_CHUNK_ANIM, 25, ModelFileAnimationDef},
        {MODEL_FILE_CHUNK_COLL, 5, ModelFileCollisionV10Def}, {MODEL_FILE_CHUNK_TOOL, 15, ModelFileToolDef},
        {MODEL_FILE_CHUNK_ROOT, 2, ModelFileRootMotionDef}, {MODEL_FILE_CHUNK_GAME, 1, ModelFileGameDef},
        {MODEL_FILE_CHUNK_SKEL, 2, ModelFileSkeletonDef},   {MODEL_FILE_CHUNK_PRPS, 1, ModelFilePropertiesDef},
        {MODEL_FILE_CHUNK_GEOM, 2, ModelFileGeometryDef},
    };
    const PackFilter* filters = ModelFileGetFilters();
    for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
        const PackFilter& entry = filters[i];
        SCOPED_TRACE(ModelFileTestFourcc(expected[i].fourcc));
        EXPECT_EQ(entry.fourcc, expected[i].fourcc);
        // Stops on a wrong count because it is used as an index and a loop bound below.
        ASSERT_EQ(entry.versionCount, expected[i].versionCount);
        EXPECT_EQ(ModelFileChunks[i].fourcc, entry.fourcc);
        // Versions count from 0, so a chunk with 66 entries is at version 65.
        EXPECT_EQ(ModelFileChunks[i].version + 1, entry.versionCount);
        EXPECT_EQ(entry.versions[entry.versionCount - 1].rootType, expected[i].rootType);
        for (uint32_t v = 0; v < entry.versionCount; ++v) {
            SCOPED_TRACE(v);
            unsigned count = 0;
            // The row count is returned through the pointer but not used, since the loop is
            // already bounded by the filter's own count.
            const ModelFileVersionRow& row = ModelFileVersionRows(entry.fourcc, &count)[v];
            EXPECT_NE(entry.versions[v].rootType, nullptr);
            EXPECT_EQ(entry.versions[v].rootType, row.rootType);
            // Rows without a converter must have no function, even where a lookup would find one.
            EXPECT_EQ(entry.versions[v].filterFunc, row.converter ? ModelFileFindConverter(entry.fourcc, v) : nullptr);
            // Closes a gap in the line above: if a marked row had no converter to be found, both
            // sides there would be null and equal.
            EXPECT_EQ(entry.versions[v].filterFunc != nullptr, row.converter);
            // The filter stores the flag as a number, so the row's value is brought to 1 or 0
            // first.
            EXPECT_EQ(entry.versions[v].skip, row.skip ? 1u : 0u);
        }
    }
}

// A chunk at an older version is converted to the current one; one newer
// than the table stays as stored.
TEST(ModelFileFormat, OlderChunksConvertNewerOnesAreKept) {
    const std::u16string behind =
        u"Exe version is behind the latest data version - if the exe is synced to latest, ask the "
        u"engine&tools teams to rebuild it.";
    // The first two cases are older than the current version and must be converted. The other two
    // are one past the end: ANIM has 25 versions, 0 to 24, so 25 is the first unknown one, and
    // PRPS has only version 0, so 1 is unknown.
    const struct {
        uint32_t fourcc;
        uint32_t version;
        uint32_t versionAfter;
        std::u16string error;
        std::vector<uint32_t> written;  // chunks the converters write
    } cases[] = {
        {MODEL_FILE_CHUNK_TOOL, 0, MODEL_FILE_VERSION_TOOL, u"", {MODEL_FILE_CHUNK_ROOT, MODEL_FILE_CHUNK_PRPS}},
        {MODEL_FILE_CHUNK_COLL, 2, MODEL_FILE_VERSION_COLL, u"", {}},
        {MODEL_FILE_CHUNK_ANIM, 25, 25, behind, {}},
        {MODEL_FILE_CHUNK_PRPS, 1, 1, behind, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ModelFileTestFourcc(c.fourcc) + " " + std::to_string(c.version));
        // The GAME chunk comes first at its current version as a bystander that has to survive
        // whatever happens to the chunk under test.
        const Bytes image = ModelFileTestImage(
            std::vector<ModelFileTestChunk>{{MODEL_FILE_CHUNK_GAME, MODEL_FILE_VERSION_GAME}, {c.fourcc, c.version}});
        ModelFilePtr file = ModelFileTestOpen(image);
        // Saved through the opened file before the filters run, so that the comparison below is
        // between two saves of the same file and differs only by what the filters did.
        const Bytes stored = ModelFileTestSave(file.get());
        CLogCatcher log;
        ModelFileApplyFilters(file.get());
        // Compares the whole list, so a second error or an unexpected one fails as well as a
        // missing one.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  c.error.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.error});
        // Chunks written by converters are expected after the stored ones, in the order of the
        // written list. Converting TOOL from version 0 thus gives GAME, TOOL, ROOT, PRPS.
        std::vector<uint32_t> chunks = {MODEL_FILE_CHUNK_GAME, c.fourcc};
        chunks.insert(chunks.end(), c.written.begin(), c.written.end());
        EXPECT_EQ(ModelFileTestChunkList(file.get()), chunks);
        EXPECT_EQ(file->GetChunkVersion(c.fourcc), c.versionAfter);
        // Equal versions mark the chunks that are too new. For these the whole file must be
        // unchanged, not just the version number.
        if (c.versionAfter == c.version) {
            EXPECT_EQ(ModelFileTestSave(file.get()), stored);
        }
    }
}

// "GR2S" and "ICON" are not in the table: the filter leaves them as stored,
// at any version, even with data that their definitions would refuse.
TEST(ModelFileFormat, Gr2sAndIconAreLeftAsStored) {
    // Versions below, at and above the current one, to show that the number makes no difference
    // for chunks without a filter.
    for (uint32_t version : {0u, 2u, uint32_t(MODEL_FILE_VERSION_GR2S), 9u}) {
        SCOPED_TRACE(version);
        // GR2S is written last because the patch below works only on the last chunk.
        Bytes image = ModelFileTestImage(
            std::vector<ModelFileTestChunk>{{MODEL_FILE_CHUNK_ICON, version}, {MODEL_FILE_CHUNK_GR2S, version}});
        // Its array points outside the data.
        const uint32_t bytes = ModelFileTestPatchLastChunk(&image, MODEL_FILE_CHUNK_GR2S, version,
                                                           offsetof(ModelFileGr2sV4, gr2Data) + 4, 0x7FFFFFF0);
        // Proves that the patched data would be refused if it were checked. Without this, the
        // unchanged file below could also mean that the patch had done no harm.
        EXPECT_FALSE(NPackFile::PackValidateImage(ModelFileGr2sV4Def, image.data() + image.size() - bytes, bytes));
        ModelFilePtr file = ModelFileTestOpen(image);
        const Bytes stored = ModelFileTestSave(file.get());
        CLogCatcher log;
        ModelFileApplyFilters(file.get());
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(ModelFileTestChunkList(file.get()),
                  (std::vector<uint32_t>{MODEL_FILE_CHUNK_ICON, MODEL_FILE_CHUNK_GR2S}));
        EXPECT_EQ(file->GetChunkVersion(MODEL_FILE_CHUNK_GR2S), version);
        EXPECT_EQ(file->GetChunkVersion(MODEL_FILE_CHUNK_ICON), version);
        // The bad pointer is still in place as well, since the stored bytes were saved after the
        // patch.
        EXPECT_EQ(ModelFileTestSave(file.get()), stored);
    }
}

// A registered chunk at its current version whose pointer leaves the data is
// refused when the filters check it.
TEST(ModelFileFormat, PointersOutsideTheChunkAreRefused) {
    // The values leave the data in both directions: 0x7FFFFFF0 and 0x00100000 point far ahead,
    // while uint32_t(-0x1000) is 0xFFFFF000, a step of 4096 bytes back.
    const struct {
        uint32_t fourcc;
        // For an array field the offset has 4 added, because the pointer follows the first four
        // bytes of the field. A plain pointer field is used at its own offset.
        unsigned fieldOffset;  // a pointer field of the root record
        uint32_t value;
    } cases[] = {
        {MODEL_FILE_CHUNK_MODL, offsetof(ModelFileData, cloudData), 0x7FFFFFF0},
        {MODEL_FILE_CHUNK_MODL, offsetof(ModelFileData, permutations) + 4, uint32_t(-0x1000)},
        {MODEL_FILE_CHUNK_SKEL, offsetof(ModelFileSkeleton, skeletonData), 0x00100000},
        {MODEL_FILE_CHUNK_GAME, offsetof(ModelFileGame, gameData) + 4, 0x7FFFFFF0},
        {MODEL_FILE_CHUNK_GEOM, offsetof(ModelFileGeometry, meshes) + 4, uint32_t(-0x1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ModelFileTestFourcc(c.fourcc) + " " + std::to_string(c.fieldOffset));
        // PRPS comes first and is left intact, which puts the chunk to be patched at the end and
        // leaves one that must remain.
        Bytes image = ModelFileTestImage(std::vector<uint32_t>{MODEL_FILE_CHUNK_PRPS, c.fourcc});
        // Patched before the file is opened, so the filters meet the bad pointer on their first
        // look at the chunk.
        ModelFileTestPatchLastChunk(&image, c.fourcc, ModelFileFindChunk(c.fourcc)->version, c.fieldOffset, c.value);
        ModelFilePtr file = ModelFileTestOpen(image);
        CLogCatcher log;
        ModelFileApplyFilters(file.get());
        // Only the damaged chunk is removed; the rest of the file stays usable.
        EXPECT_EQ(ModelFileTestChunkList(file.get()), std::vector<uint32_t>{MODEL_FILE_CHUNK_PRPS});
        // The message must name the chunk and its version. For GAME, whose table has a single
        // version, that number is 0.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"PackFile: Removing chunk '" +
                                                    Wide(ModelFileTestFourcc(c.fourcc)) + u"' version " +
                                                    Wide(std::to_string(ModelFileFindChunk(c.fourcc)->version)) +
                                                    u": its data cannot be read"));
    }
}

namespace {

using ModelFileTestFields = std::vector<std::pair<std::string, const PackTypeDef*>>;

// The fields of every record reachable from a definition, by "Record.field".
void ModelFileTestCollectFields(const PackTypeDef* def, ModelFileTestFields* out,
                                std::vector<const PackTypeDef*>* seen) {
    // Each definition is visited once, recognised by its address. This ends the recursion for
    // records that refer back to themselves and keeps shared records from being listed again. The
    // caller can also use the list afterwards as the set of definitions reached.
    if (std::find(seen->begin(), seen->end(), def) != seen->end())
        return;
    seen->push_back(def);
    // The entry that ends a definition carries the record's name, so it is looked up before the
    // fields are named.
    const PackTypeDef* end = NModelFileTest::Terminator(def);
    for (const PackTypeDef* field = def; field != end; ++field) {
        // Fields of the same name in one record are all kept, in definition order. Counting the
        // "rotate" fields depends on that.
        out->push_back({std::string(end->name) + "." + field->name, field});
        // Goes depth first, so the fields of a referenced record follow directly after the field
        // that refers to it.
        if (const PackTypeDef* reference = NPackFile::PackDefReference(field))
            ModelFileTestCollectFields(reference, out, seen);
    }
}

// The field "Record.field" reachable from a definition, or null.
const PackTypeDef* ModelFileTestFindField(const PackTypeDef* def, const std::string& name) {
    ModelFileTestFields fields;
    std::vector<const PackTypeDef*> seen;
    ModelFileTestCollectFields(def, &fields, &seen);
    // Takes the first match if a name occurs twice. The result points into the definition, not
    // into the local list, so it stays valid as long as the definition does.
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    return found == fields.end() ? nullptr : found->second;
}

}  // namespace

// Definitions match the records: each record's size, the kinds and hints of
// fields, custom inline records with their byte-order functions, and the
// two fields named "rotate".
TEST(ModelFileFormat, DefinitionsMatchTheRecords) {
    // Both lists are shared by all the chunks, so a record reached from two of them is listed once
    // and the count of "rotate" fields below is not inflated.
    ModelFileTestFields fields;
    std::vector<const PackTypeDef*> defs;
    for (const ModelFileChunkInfo& chunk : ModelFileChunks)
        ModelFileTestCollectFields(chunk.rootType, &fields, &defs);
    for (const PackTypeDef* def : defs) {
        const PackTypeDef* end = NModelFileTest::Terminator(def);
        SCOPED_TRACE(end->name);
        // The collector also follows references to built-in elements, whose first field has an
        // empty name. The size comparison is limited to real records.
        if (*def->name) {  // not a built-in element
            // The last entry of a definition keeps the size of the record in arrayCount, so the
            // sum of the field sizes must come to the same number. Padding in a record or a
            // forgotten field would make them differ.
            EXPECT_EQ(NPackFile::PackDefSize(def), end->arrayCount);
        }
    }
    using namespace NPackFile;
    // A hint is combined with the kind in one number, so comparing type as a whole checks both. In
    // these rows arrayCount is non-zero only for the fixed arrays.
    const struct {
        const char* field;
        uint32_t type;
        uint32_t arrayCount;
    } expected[] = {
        {"ModelPermutationData.token", PACK_TYPE_QWORD | PACK_HINT_TOKEN, 0},
        {"ModelPermutationData.materials", PACK_TYPE_POINTER_ARRAY, 0},
        {"ModelMaterialData.materialFlags", PACK_TYPE_DWORD | PACK_HINT_HEX, 0},
        {"ModelConstantData.name", PACK_TYPE_DWORD | PACK_HINT_TOKEN, 0},
        {"ModelParticleEmitter.acceleration", PACK_TYPE_FIXED_ARRAY, 4},
        {"ModelParticleEmitter.spawnShape", PACK_TYPE_BYTE | PACK_HINT_HEX, 0},
        {"ModelClothData.mesh", PACK_TYPE_EXTERNAL, 0},
        {"ModelClothData.lockedTanegents", PACK_TYPE_ARRAY, 0},
        {"ModelSoftBodyData.bones", PACK_TYPE_ARRAY | PACK_HINT_TOKEN, 0},
        {"ModelMeshGeometry.verts", PACK_TYPE_STRUCT, 0},
        {"ModelMeshVertexData.mesh", PACK_TYPE_EXTERNAL, 0},
        {"ModelSkeletonData.mirrorSpec", PACK_TYPE_EXTERNAL, 0},
        {"ModelTrackMask.data", PACK_TYPE_EXTERNAL, 0},
        {"ModelAnimationData.data", PACK_TYPE_EXTERNAL, 0},
        {"ModelAnimationData.isAdditive", PACK_TYPE_DWORD | PACK_HINT_TOKEN, 0},
        {"ModelAnimationData.variantIndices", PACK_TYPE_FIXED_ARRAY, 3},
        {"ModelGrannyModel.InitialPlacement", PACK_TYPE_STRUCT, 0},
        {"ModelBoneData.ExtendedData.Type", PACK_TYPE_POINTER, 0},
        {"ModelTransformData.Flags", PACK_TYPE_DWORD | PACK_HINT_HEX, 0},
        {"ModelToolBlitTexture.filename", PACK_TYPE_FILEREF, 0},
        {"ModelToolAnimation.filename", PACK_TYPE_WSTRING, 0},
        {"ModelFileSkeleton.fileReference", PACK_TYPE_FILENAME, 0},
        {"ModelCollisionSurfaceV10.tokens", PACK_TYPE_ARRAY | PACK_HINT_TOKEN, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.field);
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == e.field; });
        // Stops on a missing field, since the iterator is dereferenced next.
        ASSERT_NE(found, fields.end());
        EXPECT_EQ(found->second->type, e.type);
        EXPECT_EQ(found->second->arrayCount, e.arrayCount);
    }
    // Needs a count because a search by name would stop at the first of the two.
    const auto rotates = std::count_if(fields.begin(), fields.end(), [](const auto& f) {
        return f.first == "ModelMaterialTexTransform.rotate";
    });
    EXPECT_EQ(rotates, 2);
    // The flag tells whether the inline type must have a byte-order function. The types marked
    // false must not have one, so adding or losing one is noticed either way.
    const std::pair<const PackTypeDef*, bool> byteOrders[] = {
        {PackVertexTypeDef, true},
        {PackGrannyMirrorSpecTypeDef, true},
        {PackGrannyAnimationTypeDef, false},
        {PackGrannyTrackMaskTypeDef, false},
    };
    for (const auto& [def, byteOrder] : byteOrders)
        EXPECT_EQ(PackDefByteOrder(def) != nullptr, byteOrder);
}

// The chunk's own type block names both "rotate" fields at their offsets.
TEST(ModelFileFormat, BothRotateFieldsAreStored) {
    const Bytes image = ModelFileTestImage(std::vector<uint32_t>{MODEL_FILE_CHUNK_MODL});
    ModelFilePtr file = ModelFileTestOpen(image);
    // Receives the definition that is read from the file, and so has to outlive every pointer into
    // it below.
    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    // Asks the file for the definition stored with the chunk rather than using the compiled-in
    // ModelFileDataDef, which would not show what was written.
    const PackTypeDef* def = file->GetTypeInfo(MODEL_FILE_CHUNK_MODL, &heap);
    ASSERT_TRUE(def);
    const PackTypeDef* transforms = ModelFileTestFindField(def, "ModelMaterialData.texTransforms");
    ASSERT_TRUE(transforms);
    const PackTypeDef* record = NPackFile::PackDefReference(transforms);
    std::vector<unsigned> offsets;
    unsigned offset = 0;
    // Runs until the kind is zero, which ends the record. The step adds the size of the current
    // field before moving on, so inside the loop offset is the sum of the sizes of the fields
    // before it.
    for (const PackTypeDef* field = record; PACK_DEF_TYPE(field->type); offset += NPackFile::PackDefFieldSize(field), ++field) {
        if (!std::strcmp(field->name, "rotate"))
            offsets.push_back(offset);
    }
    EXPECT_EQ(offsets, (std::vector<unsigned>{offsetof(ModelMaterialTexTransform, rotate),
                                              offsetof(ModelMaterialTexTransform, rotate2)}));
    // The literal offsets pin the stored layout, which the comparison with offsetof alone would
    // not do if the record itself changed. They are 4 bytes apart, the size of one float, and 45
    // is no multiple of 4, so the record has to stay packed.
    EXPECT_EQ(offsets, (std::vector<unsigned>{45, 49}));
}

// A field-by-field conversion fills both "rotate" fields from the first
// field of that name in the older record.
TEST(ModelFileFormat, ConversionFillsBothRotateFields) {
#pragma pack(push, 1)
    // Packed so that the fields lie at 0, 4 and 8 with a total of 16 bytes, as the definition
    // below describes them.
    struct OldTexTransform {
        uint32_t flags;
        float rotate;
        float scale[2];
    };
#pragma pack(pop)
    // Source and destination fields are matched by name, so the names here have to be those of the
    // current record. There is just one "rotate" to supply both.
    const PackTypeDef oldDef[] = {
        {NPackFile::PACK_TYPE_DWORD, "flags", nullptr, 0},
        {NPackFile::PACK_TYPE_FLOAT, "rotate", nullptr, 0},
        {NPackFile::PACK_TYPE_FLOAT2, "scale", nullptr, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "ModelMaterialTexTransformV1", nullptr, sizeof(OldTexTransform)},
    };
    const PackTypeDef* transforms = ModelFileTestFindField(ModelFileDataDef, "ModelMaterialData.texTransforms");
    ASSERT_TRUE(transforms);
    const OldTexTransform old = {7, 1.25f, {2.0f, 3.0f}};
    NPackFile::PackSerializeArgs args;
    args.sourceDef = oldDef;
    args.sourceData = &old;
    // The destination is the record's definition as reached from the current MODL root, so a
    // change there is covered without editing the test.
    args.destDef = NPackFile::PackDefReference(transforms);
    args.strip = true;
    TFArray<uint8_t> image;
    ASSERT_TRUE(NPackFile::PackSerialize(args, &image, nullptr));
    // The serialized image may be longer than the root record but not shorter, or the copy below
    // would read past its end.
    ASSERT_GE(image.Count(), sizeof(ModelMaterialTexTransform));
    ModelMaterialTexTransform converted;
    // Copies the bytes because the buffer holds plain uint8_t data and is not itself a record
    // object.
    std::memcpy(&converted, image.Ptr(), sizeof(converted));
    // Copies: the record's fields need not be aligned.
    const uint32_t flags = converted.flags;
    const float rotate = converted.rotate;
    const float rotate2 = converted.rotate2;
    const float scale = converted.scale[1];
    const float fps = converted.fps;
    EXPECT_EQ(flags, 7u);
    EXPECT_EQ(rotate, 1.25f);
    // The second field also gets 1.25, although the older record has only one value to give.
    EXPECT_EQ(rotate2, 1.25f);
    EXPECT_EQ(scale, 3.0f);
    // The older record has no fps, and a field without a source ends up zero.
    EXPECT_EQ(fps, 0.0f);
}

// The writer names the chunk and version by the root record; a chunk the
// format does not have is refused.
TEST(ModelFileFormat, WriterKnowsEachRootsChunk) {
    // Owns the root, its array and its string, so it has to last until they have been written.
    NPackFile::CRecordHeap heap;
    ModelFilePtr file(ModelFileCreateEmpty());
    auto* properties = ModelFileNew<ModelFileProperties>(&heap);
    // Sets the root's array field to two elements and returns the first. Only element 1 is filled
    // in below; element 0 stays as created to show what an unset string looks like after reading.
    ModelPropertyData* list = ModelFileNewArray(&heap, &properties->properties, 2);
    ASSERT_TRUE(list);
    list[1].id = 0x1234;
    ModelFileSetString(&heap, &list[1].strVal, u"file");
    // Gets no fourcc: the type of the root alone selects the PRPS chunk and its version, which are
    // checked further down.
    EXPECT_TRUE(ModelFileWriteRoot(file.get(), *properties));
    {
        // Limited to its own block so that it takes only the assertion expected from the refused
        // write, and not one raised by a later step.
        CAssertCatcher asserts;
        EXPECT_FALSE(ModelFileWriteChunk(file.get(), PackFourcc('X', 'X', 'X', 'X'), properties));
        // The caught text is the asserted expression, so renaming that variable in the writer
        // changes what is expected here.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"chunk"});
    }
    // The refused write must leave nothing behind in the file.
    EXPECT_EQ(ModelFileTestChunkList(file.get()), std::vector<uint32_t>{MODEL_FILE_CHUNK_PRPS});
    EXPECT_EQ(file->GetChunkVersion(MODEL_FILE_CHUNK_PRPS), uint32_t(MODEL_FILE_VERSION_PRPS));
    const Bytes image = ModelFileTestSave(file.get());
    ModelFilePtr read = ModelFileTestOpen(image);
    ModelFileApplyFilters(read.get());
    uint32_t bytes = 0;
    const auto* root = static_cast<const ModelFileProperties*>(
        read->LockChunk(MODEL_FILE_CHUNK_PRPS, MODEL_FILE_VERSION_PRPS, &bytes));
    ASSERT_TRUE(root);
    // Stops on a wrong count, as both elements are read below.
    ASSERT_EQ(root->properties.Count(), 2u);
    // Copied to a local first, as with the converted fields above, because EXPECT_EQ takes its
    // arguments by reference.
    const Token64 id = root->properties.Data()[1].id;
    EXPECT_EQ(id, 0x1234u);
    EXPECT_EQ(NModelFileTest::Text16(root->properties.Data()[1].strVal.Get()), u"file");
    // A string that was not set comes back as null, not as an empty text.
    EXPECT_FALSE(root->properties.Data()[0].strVal);
}
