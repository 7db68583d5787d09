/*
 * Checks that record views read, write, build and copy model-file records by field name, and that
 * misuse is asserted and harmless. Values written through a view are compared with the C++ structs
 * at the same address, so the definitions and the structs are held to one layout. Two tests also
 * write the built records into a file, save it, open it again and read them back through locked
 * chunks. The copy tests build their input in one heap, copy it to another and free the first
 * before checking, so a pointer left into the old heap would not go unnoticed.
 */
#include "Engine/ModelFileFormat/ModelFileRecord.h"

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using NPackFile::CRecordHeap;
using NPackFile::PackTypeDef;

namespace {

struct CRecordTestRelease {
    // The file is let go through Release, not delete, also when a failed ASSERT leaves the test
    // early.
    void operator()(IPackFile* file) const { file->Release(); }
};
using RecordTestFile = std::unique_ptr<IPackFile, CRecordTestRelease>;

// The file saved and opened again (image kept alive by the caller).
RecordTestFile RecordTestReopen(IPackFile* file, TFArray<uint8_t>* image) {
    file->Save(image);
    return RecordTestFile(PackFileCreateDefault(0, image->Count(), image->Ptr()));
}

TEST(ModelFileRecordTest, ReadsAndWritesValuesByName) {
    CRecordHeap heap(1u << 16);
    auto* tool = ModelFileNew<ModelFileTool>(&heap);
    const CModelFileRecord record(ModelFileToolDef, tool);
    // The view and the struct pointer name the same bytes. Checking the struct as well as Get
    // catches a wrong offset, which Set and Get would otherwise share unseen.
    record.Set<uint64_t>("modelType", 0x1122334455667788ull);
    EXPECT_EQ(uint64_t(tool->modelType), 0x1122334455667788ull);
    EXPECT_EQ(record.Get<uint64_t>("modelType"), 0x1122334455667788ull);
    EXPECT_TRUE(record.Has("obstacleNames"));
    EXPECT_FALSE(record.Has("obstaclenames"));  // exact names only
    // Ties the size computed from the definition to the size of the C++ struct.
    EXPECT_EQ(record.Size(), sizeof(ModelFileTool));

    // Unaligned floats and float pairs of a record inside an array.
    const CModelFileRecord data(ModelFileSkeletonDef, ModelFileNew<ModelFileSkeleton>(&heap));
    // NewRecord only allocates; the field designates the record once SetPointer has run.
    const CModelFileRecord skeletonData = data.NewRecord(&heap, "skeletonData");
    data.SetPointer("skeletonData", skeletonData);
    const CModelFileRecord constraint = skeletonData.NewArray(&heap, "boneConstraints", 2);
    // Index 1 is used because its address depends on the element size, which index 0 would not
    // test.
    const CModelFileRecord second = skeletonData.Element("boneConstraints", 1);
    EXPECT_EQ(second.Address(), constraint.Address() + sizeof(ModelBoneConstraint));
    second.Set<float>("drag", 2.5f);
    second.Set<std::array<float, 2>>("angle", {1.0f, -3.0f});
    const auto* stored = reinterpret_cast<const ModelBoneConstraint*>(second.Address());
    float drag = 0;
    // The field may be unaligned, so it is copied out instead of being read as a float in place.
    std::memcpy(&drag, &stored->drag, sizeof(drag));
    EXPECT_EQ(drag, 2.5f);
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((second.Get<std::array<float, 2>>("angle")), (std::array<float, 2>{1.0f, -3.0f}));
    EXPECT_EQ(data.Pointer("skeletonData").Address(), skeletonData.Address());
    EXPECT_TRUE(CModelFileRecord(ModelFileDataDef, nullptr).IsEmpty());
}

// Wrong sizes, unknown names and wrong kinds assert and change nothing.
TEST(ModelFileRecordTest, RefusesWrongFields) {
    CRecordHeap heap(1u << 16);
    auto* tool = ModelFileNew<ModelFileTool>(&heap);
    // A known value that every case must leave as it is; the loop compares it after each call.
    tool->modelType = 7;
    const CModelFileRecord record(ModelFileToolDef, tool);
    // One misuse and the single assertion text it must raise; a null assertion means that the call
    // must stay silent.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* assertion;
    };
    // The lambdas only run in the loop below, where the catchers are in place. The last two cases
    // read absent records: a default view, and the target of a pointer that is still null in the
    // new record.
    const std::vector<Case> cases = {
        {"narrow get", [&] { EXPECT_EQ(record.Get<uint32_t>("modelType"), 0u); },
         "Model record field of another size"},
        {"narrow set", [&] { record.Set<uint32_t>("modelType", 9); }, "Model record field of another size"},
        {"unknown get", [&] { EXPECT_EQ(record.Get<uint64_t>("modelKind"), 0u); },
         "Model record field not found"},
        {"unknown set", [&] { record.Set<uint64_t>("modelKind", 9); }, "Model record field not found"},
        {"count of a pointer", [&] { EXPECT_EQ(record.Count("cloudData"), 0u); },
         "Model record field of another kind"},
        {"pointer of an array", [&] { EXPECT_TRUE(record.Pointer("materialNames").IsEmpty()); },
         "Model record field of another kind"},
        {"string of a number", [&] { EXPECT_EQ(record.String("modelType"), nullptr); },
         "Model record field of another kind"},
        {"absent record", [&] { EXPECT_EQ(CModelFileRecord().Count("materialNames"), 0u); }, nullptr},
        {"field of an absent record",
         [&] { EXPECT_TRUE(record.Pointer("cloudData").Element("cloudNames", 0).IsEmpty()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New catchers for each case keep one case's assertion out of the next one's list. The log
        // is caught too because an unknown field name also logs an error.
        CAssertCatcher asserts;
        CLogCatcher log;
        c.call();
        // Comparing whole lists demands exactly one assertion, so a refusal reported twice on its
        // way through the helpers would fail.
        EXPECT_EQ(asserts.Texts(), c.assertion ? std::vector<std::string>{c.assertion} : std::vector<std::string>{});
        EXPECT_EQ(uint64_t(tool->modelType), 7u);
    }
}

// Records built through the views are written and read back as the C++
// records of the current version.
TEST(ModelFileRecordTest, BuildsRecordsThatWriteAndReadBack) {
    CRecordHeap heap;
    const CModelFileRecord geometry = CModelFileRecord::New(&heap, ModelFileGeometryDef);
    // The field is a pointer array, so this makes both records and the entries to them, and
    // Element can be used at once.
    const CModelFileRecord mesh = geometry.NewArray(&heap, "meshes", 2);
    ASSERT_FALSE(mesh.IsEmpty());
    EXPECT_EQ(geometry.Count("meshes"), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const CModelFileRecord element = geometry.Element("meshes", i);
        element.Set<uint64_t>("meshName", 100 + i);
        element.SetString(&heap, "materialName", i ? "Second" : "First");
        element.NewArray(&heap, "boneBindings", 3);
        // The values 10 * i + j differ across both meshes: the second holds 10, 11 and 12.
        // Bindings that went to the wrong mesh or index would show.
        for (uint32_t j = 0; j < 3; ++j)
            element.Set<uint64_t>("boneBindings", j, 10 * i + j);
        const CModelFileRecord geom = element.NewRecord(&heap, "geometry");
        element.SetPointer("geometry", geom);
        // Inline views lie in the bytes of the record itself, so setting a value through two
        // levels of them changes geom with nothing to store back.
        geom.Inline("verts").Set<uint32_t>("vertexCount", 5 + i);
        geom.Inline("verts").Inline("mesh").Set<uint32_t>("fvf", 0x111);
    }
    const CModelFileRecord skeleton = CModelFileRecord::New(&heap, ModelFileSkeletonDef);
    skeleton.SetString(&heap, "fileReference", u"Skeletons/Rig.modl");

    RecordTestFile file(ModelFileCreateEmpty());
    // The writer takes a plain address, so records built by name must match the layout of the
    // current C++ structs.
    ASSERT_TRUE(ModelFileWriteChunk(file.get(), MODEL_FILE_CHUNK_GEOM, geometry.Address()));
    ASSERT_TRUE(ModelFileWriteChunk(file.get(), MODEL_FILE_CHUNK_SKEL, skeleton.Address()));
    // Declared before the reopened file and thus destroyed after it, because that file was opened
    // on these bytes.
    TFArray<uint8_t> image;
    RecordTestFile read = RecordTestReopen(file.get(), &image);
    const auto* geom = static_cast<const ModelFileGeometry*>(
        PackFileLockChunkChecked(read.get(), MODEL_FILE_CHUNK_GEOM, MODEL_FILE_VERSION_GEOM, ModelFileGeometryDef));
    ASSERT_NE(geom, nullptr);
    ASSERT_EQ(geom->meshes.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        // Each entry is followed through the C++ types, not through a view, so that the stored
        // pointers are checked independently of CModelFileRecord.
        const ModelMeshData* m = geom->meshes.Data()[i].Get();
        EXPECT_EQ(uint64_t(m->meshName), 100 + i);
        EXPECT_STREQ(m->materialName.Get(), i ? "Second" : "First");
        ASSERT_EQ(m->boneBindings.Count(), 3u);
        for (uint32_t j = 0; j < 3; ++j) {
            uint64_t token = 0;
            std::memcpy(&token, &m->boneBindings.Data()[j], sizeof(token));
            EXPECT_EQ(token, 10 * i + j);
        }
        EXPECT_EQ(RelReadU32(&m->geometry->verts.vertexCount), 5 + i);
        EXPECT_EQ(RelReadU32(&m->geometry->verts.mesh.fvf), 0x111u);
    }
    read->UnlockChunk(MODEL_FILE_CHUNK_GEOM);
    // A view can lie directly on a locked chunk; it is only read here, and only until the unlock.
    const CModelFileRecord readSkeleton(ModelFileSkeletonDef,
                                        PackFileLockChunkChecked(read.get(), MODEL_FILE_CHUNK_SKEL,
                                                                 MODEL_FILE_VERSION_SKEL, ModelFileSkeletonDef));
    EXPECT_EQ(std::u16string(readSkeleton.WideString("fileReference")), u"Skeletons/Rig.modl");
    // The pointer was never set, so it must come back as null after the round trip.
    EXPECT_TRUE(readSkeleton.Pointer("skeletonData").IsEmpty());
    read->UnlockChunk(MODEL_FILE_CHUNK_SKEL);
}

// Records of another image are copied with everything they reach, laid out
// by the destination's definition where it differs.
TEST(ModelFileRecordTest, CopiesRecordsAndArraysIntoTheHeap) {
    CRecordHeap source;
    auto* tool = ModelFileNew<ModelFileTool>(&source);
    const CModelFileRecord oldTool(ModelFileToolDef, tool);
    oldTool.NewArray(&source, "obstacleNames", 2);
    // Elements of a string array are records with one field named "", which is why the name is
    // empty here.
    oldTool.Element("obstacleNames", 0).SetString(&source, "", "Wall");
    oldTool.Element("obstacleNames", 1).SetString(&source, "", "Floor");
    const CModelFileRecord blit = oldTool.NewArray(&source, "blitTextures", 1);
    // NewArray returns a view of the first element, which with a count of 1 is the whole array.
    blit.Set<uint64_t>("blitId", 42);
    blit.SetString(&source, "filename", u"Textures/a.tex");
    const CModelFileRecord cloud = oldTool.NewRecord(&source, "cloudData");
    oldTool.SetPointer("cloudData", cloud);
    cloud.NewArray(&source, "cloudNames", 1);
    cloud.Element("cloudNames", 0).SetString(&source, "", "Smoke");

    CRecordHeap heap;
    // Definitions of an older layout: the blit texture without its file name
    // and a tool record with the two fields in another order.
    const PackTypeDef blitDef[] = {
        {NPackFile::PACK_TYPE_QWORD, "blitId", nullptr, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "Blit", nullptr, 8},
    };
    // Each array field takes 8 bytes, a count and a pointer, so obstacleNames lies at 8 and the
    // record has 16 bytes.
    const PackTypeDef olderDef[] = {
        {NPackFile::PACK_TYPE_ARRAY, "blitTextures", blitDef, 0},
        {NPackFile::PACK_TYPE_ARRAY, "obstacleNames", NPackFile::PackDefString, 0},
        {NPackFile::PACK_TYPE_TERMINATOR, "Older", nullptr, 16},
    };
    // Fields are matched by name, so the changed order does not matter, and cloudData and the file
    // name, which the older definitions lack, are left out.
    const CModelFileRecord copy = CModelFileRecord::Copy(&heap, oldTool, olderDef);
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_EQ(copy.Def(), olderDef);
    EXPECT_EQ(copy.Count("obstacleNames"), 2u);
    EXPECT_STREQ(copy.String("obstacleNames", 1), "Floor");
    EXPECT_EQ(copy.Element("blitTextures", 0).Get<uint64_t>("blitId"), 42u);

    const CModelFileRecord fresh = CModelFileRecord::New(&heap, ModelFileToolDef);
    // The names come from the converted copy in the same heap and the textures from the other
    // heap, so both kinds of source are covered.
    fresh.CopyArray(&heap, "obstacleNames", copy, "obstacleNames");
    fresh.CopyArray(&heap, "blitTextures", oldTool, "blitTextures");
    const CModelFileRecord whole = CModelFileRecord::Copy(&heap, oldTool);
    // SetPointer copies nothing, so the cloud record must already lie in this heap; it is taken
    // from the full copy for that reason.
    fresh.SetPointer("cloudData", whole.Pointer("cloudData"));
    source.FreeAll();  // nothing of the copies lies in the source heap

    RecordTestFile file(ModelFileCreateEmpty());
    ASSERT_TRUE(ModelFileWriteChunk(file.get(), MODEL_FILE_CHUNK_TOOL, fresh.Address()));
    TFArray<uint8_t> image;
    RecordTestFile read = RecordTestReopen(file.get(), &image);
    const CModelFileRecord readTool(ModelFileToolDef, PackFileLockChunkChecked(read.get(), MODEL_FILE_CHUNK_TOOL,
                                                                               MODEL_FILE_VERSION_TOOL, ModelFileToolDef));
    ASSERT_FALSE(readTool.IsEmpty());
    ASSERT_EQ(readTool.Count("obstacleNames"), 2u);
    EXPECT_STREQ(readTool.String("obstacleNames", 0), "Wall");
    EXPECT_STREQ(readTool.String("obstacleNames", 1), "Floor");
    ASSERT_EQ(readTool.Count("blitTextures"), 1u);
    EXPECT_EQ(readTool.Element("blitTextures", 0).Get<uint64_t>("blitId"), 42u);
    EXPECT_EQ(std::u16string(readTool.Element("blitTextures", 0).WideString("filename")), u"Textures/a.tex");
    EXPECT_STREQ(readTool.Pointer("cloudData").String("cloudNames", 0), "Smoke");
    read->UnlockChunk(MODEL_FILE_CHUNK_TOOL);
}

// Pointer arrays copy their entries and the records they designate.
TEST(ModelFileRecordTest, CopiesPointerArrays) {
    CRecordHeap source;
    const CModelFileRecord old = CModelFileRecord::New(&source, ModelFileGeometryDef);
    old.NewArray(&source, "meshes", 3);
    // The records are named 7, 8 and 9 before the entries are changed.
    for (uint32_t i = 0; i < 3; ++i)
        old.Element("meshes", i).Set<uint64_t>("meshName", 7 + i);
    // Entry 2 now designates the record named 7, and the one named 9 is no longer reached from the
    // array.
    old.SetElement("meshes", 2, old.Element("meshes", 0));  // shared
    old.SetElement("meshes", 1, CModelFileRecord());         // null entry

    CRecordHeap heap;
    const CModelFileRecord fresh = CModelFileRecord::New(&heap, ModelFileGeometryDef);
    fresh.CopyArray(&heap, "meshes", old, "meshes");
    source.FreeAll();
    ASSERT_EQ(fresh.Count("meshes"), 3u);
    EXPECT_EQ(fresh.Element("meshes", 0).Get<uint64_t>("meshName"), 7u);
    EXPECT_TRUE(fresh.Element("meshes", 1).IsEmpty());
    // Equal addresses show that the shared record was copied once, not once for each entry.
    EXPECT_EQ(fresh.Element("meshes", 2).Address(), fresh.Element("meshes", 0).Address());
    // Index 3 equals the count, the first one past the end.
    EXPECT_TRUE(fresh.Element("meshes", 3).IsEmpty());

    // An empty source array empties the field.
    const CModelFileRecord none = CModelFileRecord::New(&heap, ModelFileGeometryDef);
    // The field held three entries before, so this shows that an empty source replaces an existing
    // array instead of leaving it.
    fresh.CopyArray(&heap, "meshes", none, "meshes");
    EXPECT_EQ(fresh.Count("meshes"), 0u);
}

}  // namespace
