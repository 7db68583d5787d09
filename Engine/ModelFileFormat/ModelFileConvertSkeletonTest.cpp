/*
 * Builds model file images in memory, opens them, runs the chunk filters and checks what the
 * "SKEL" and "GEOM" converters leave in the converted chunks. Source records are laid out in a
 * CRecordHeap and saved to bytes by ConvertTestImage, so a heap must last until its image is made.
 * The geometry tests share one fixture, which puts an in-memory archive behind the asset service;
 * its load and query counters show whether a skeleton file was looked for. Expected assert texts
 * are compared as well, since a failed lookup still converts the rest of the file.
 */
#include "Engine/ModelFileFormat/ModelFileConvertTestUtil.h"

#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NModelFileConvertTest::CConvertTestChunk;
using NModelFileConvertTest::CModelFileConvertTest;
using NModelFileConvertTest::ConvertTestArchiveState;
using NModelFileConvertTest::ConvertTestImage;
using NModelFileConvertTest::ConvertTestOpen;
using NModelFileConvertTest::ConvertTestRoot;
using NModelFileConvertTest::ConvertTestSetStrings;
using NModelFileConvertTest::ConvertTestSkeleton;
using NPackFile::CRecordHeap;

namespace {

// A version-0 "SKEL" root: an own skeleton of the bones with the symmetries
// (pairs of token texts), or only a file reference.
CModelFileRecord SkelTestVersion0(CRecordHeap* heap, const std::vector<const char*>& bones,
                                  const std::vector<std::pair<const char*, const char*>>& symmetries,
                                  const char16_t* reference = nullptr, bool model = true) {
    const CModelFileRecord root = ConvertTestRoot(heap, MODEL_FILE_CHUNK_SKEL, 0);
    // The bones, symmetries and model flag are ignored with a reference, and skeletonData stays
    // null in the zeroed root.
    if (reference) {
        root.SetString(heap, "fileReference", reference);
        return root;
    }
    // The current records below the root are those of version 0 but for
    // the symmetries: build them there and copy them over.
    const CModelFileRecord current = ConvertTestSkeleton(heap, bones, nullptr, model).Pointer("skeletonData");
    const CModelFileRecord data = root.NewRecord(heap, "skeletonData");
    root.SetPointer("skeletonData", data);
    // The kit model is shared, not copied: both roots point at the same record in the heap. With
    // model false this pointer is empty, which is what makes the converter assert.
    data.SetPointer("grannyModel", current.Pointer("grannyModel"));
    // An empty list leaves a count of 0, at which the converter returns before it lays out a
    // mirror spec.
    data.NewArray(heap, "boneSymmetries", uint32_t(symmetries.size()));
    for (uint32_t i = 0; i < symmetries.size(); ++i) {
        // The texts carry no "Skel:" prefix, because partners are looked up by the part of a bone
        // name after the last ':'.
        data.Element("boneSymmetries", i).Set<uint64_t>("boneLeft", Token64FromStr(symmetries[i].first));
        data.Element("boneSymmetries", i).Set<uint64_t>("boneRight", Token64FromStr(symmetries[i].second));
    }
    return root;
}

// Mixes prefixed and plain bone names, and gives one pair as left-right and the other as
// right-left, to show that neither matters to the pairing.
TEST(ModelFileConvertSkeletonTest, SymmetriesBecomeTheMirrorSpec) {
    CRecordHeap heap;
    const std::vector<uint8_t> image = ConvertTestImage(
        {{MODEL_FILE_CHUNK_SKEL, 0,
          SkelTestVersion0(&heap, {"Skel:Root", "Skel:LHand", "Skel:Spine", "Skel:RHand", "LFoot", "RFoot"},
                           {{"LHand", "RHand"}, {"RFoot", "LFoot"}})}});
    auto read = ConvertTestOpen(image);
    // Has to exist before the filters run, as the converters assert from inside
    // ModelFileApplyFilters.
    CAssertCatcher asserts;
    ModelFileApplyFilters(read.get());
    EXPECT_EQ(asserts.Count(), 0u);
    // Locks the chunk at its current version, so it comes after the filters. Being declared after
    // the pack file, it is destroyed first and unlocks before the file is released.
    CConvertTestChunk skel(read.get(), MODEL_FILE_CHUNK_SKEL);
    ASSERT_TRUE(skel.Root());
    const CModelFileRecord data = skel.Root().Pointer("skeletonData");
    const CModelFileRecord mirror = data.Inline("mirrorSpec");
    // Fatal on a mismatch, since the blob is then read with this fixed length: 16 + 3 * 6 = 34
    // bytes for six bones.
    ASSERT_EQ(mirror.Count("mirrorSpec"), 16u + 3 * 6);
    const uint8_t* blob = mirror.ArrayData("mirrorSpec");
    ASSERT_TRUE(Granny::CheckMirrorSpec(blob, 16 + 3 * 6, 6));
    const Granny::MirrorSpec* spec = Granny::MirrorSpecFromBlob(blob);
    // Indexed by bone. Skel:LHand (1) has the partner RHand, found as Skel:RHand (3), and the
    // reverse; LFoot (4) and RFoot (5) swap likewise. Root (0) and Skel:Spine (2) are in no pair
    // and mirror to themselves.
    const int32_t expected[] = {0, 3, 2, 1, 5, 4};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Granny::GetMirrorBone(spec, i), expected[i]) << i;
        EXPECT_EQ(Granny::GetMirrorFlags(spec, i), 0u) << i;
    }
    // The kit model must come through the conversion along with the new spec, still with its six
    // bones.
    EXPECT_EQ(ModelFileBoneCount(reinterpret_cast<const ModelGrannySkeleton*>(
                  data.Pointer("grannyModel").Pointer("Skeleton").Address())),
              6u);
}

// A reference stays and takes the place of skeleton data; an own skeleton
// without symmetries gets no mirror spec; one without a kit model reports.
TEST(ModelFileConvertSkeletonTest, ReferencesAndSkeletonsWithoutSymmetries) {
    struct Case {
        const char* what;
        const char16_t* reference;
        std::vector<std::pair<const char*, const char*>> symmetries;
        bool model;
        // The exact assert texts in order; an empty list means the conversion must be silent.
        std::vector<std::string> asserts;
    };
    const Case cases[] = {
        {"reference", u"Skeletons/Rig.modl", {}, true, {}},
        {"no symmetries", nullptr, {}, true, {}},
        {"no model", nullptr, {{"A", "B"}}, false,
         {"srcSkelData && srcSkelData->grannyModel && srcSkelData->grannyModel->Skeleton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordHeap heap;
        const std::vector<uint8_t> image = ConvertTestImage(
            {{MODEL_FILE_CHUNK_SKEL, 0, SkelTestVersion0(&heap, {"Root", "A", "B"}, c.symmetries, c.reference, c.model)}});
        auto read = ConvertTestOpen(image);
        CAssertCatcher asserts;
        ModelFileApplyFilters(read.get());
        // In the "no model" case the skeleton is checked before the symmetries are counted, so the
        // assert comes first and the pair A, B is never used.
        EXPECT_EQ(asserts.Texts(), c.asserts);
        CConvertTestChunk skel(read.get(), MODEL_FILE_CHUNK_SKEL);
        ASSERT_TRUE(skel.Root());
        if (c.reference) {
            EXPECT_EQ(std::u16string(skel.Root().WideString("fileReference")), c.reference);
            EXPECT_TRUE(skel.Root().Pointer("skeletonData").IsEmpty());
        } else {
            // Even without a kit model the skeleton data record itself stays; only its mirror spec
            // is left empty.
            ASSERT_FALSE(skel.Root().Pointer("skeletonData").IsEmpty());
            EXPECT_EQ(skel.Root().Pointer("skeletonData").Inline("mirrorSpec").Count("mirrorSpec"), 0u);
        }
    }
}

class ModelFileConvertGeometryTest : public CModelFileConvertTest {
protected:
    // A version-0 "GEOM" root: one mesh per list of bone names, each with
    // geometry.
    static CModelFileRecord GeometryVersion0(CRecordHeap* heap, const std::vector<std::vector<const char*>>& meshes) {
        const CModelFileRecord root = ConvertTestRoot(heap, MODEL_FILE_CHUNK_GEOM, 0);
        root.NewArray(heap, "meshes", uint32_t(meshes.size()));
        for (uint32_t i = 0; i < meshes.size(); ++i) {
            const CModelFileRecord mesh = root.Element("meshes", i);
            // The mesh name and the vertex count below have no part in the bone lookup.
            // ConvertedBones checks them again to show that the other fields survive the
            // conversion.
            mesh.Set<uint64_t>("meshName", 500 + i);
            ConvertTestSetStrings(heap, mesh, "boneNames", meshes[i]);
            const CModelFileRecord geometry = mesh.NewRecord(heap, "geometry");
            mesh.SetPointer("geometry", geometry);
            geometry.Inline("verts").Set<uint32_t>("vertexCount", 3);
        }
        return root;
    }
    // The bone tokens and indexes of each mesh of a converted file.
    struct MeshBones {
        std::vector<uint64_t> tokens;
        std::vector<uint32_t> indexes;
        // Lets EXPECT_EQ compare whole vectors of meshes, lengths and order included.
        bool operator==(const MeshBones&) const = default;
    };
    // The image must outlive the call's pack file, which reads from it. Asserts raised here go to
    // the catcher that the calling test has set up.
    static std::vector<MeshBones> ConvertedBones(const std::vector<uint8_t>& image) {
        auto read = ConvertTestOpen(image);
        ModelFileApplyFilters(read.get());
        CConvertTestChunk geom(read.get(), MODEL_FILE_CHUNK_GEOM);
        // Not an ASSERT, because the fatal gtest macros need a function that returns void.
        EXPECT_TRUE(geom.Root());
        std::vector<MeshBones> meshes;
        for (uint32_t i = 0; i < geom.Root().Count("meshes"); ++i) {
            const CModelFileRecord mesh = geom.Root().Element("meshes", i);
            const CModelFileRecord geometry = mesh.Pointer("geometry");
            EXPECT_EQ(mesh.Get<uint64_t>("meshName"), 500 + i);
            EXPECT_EQ(geometry.Inline("verts").Get<uint32_t>("vertexCount"), 3u);
            MeshBones bones;
            for (uint32_t j = 0; j < mesh.Count("boneBindings"); ++j)
                bones.tokens.push_back(mesh.Get<uint64_t>("boneBindings", j));
            for (uint32_t j = 0; j < geometry.Count("transforms"); ++j)
                bones.indexes.push_back(geometry.Get<uint32_t>("transforms", j));
            meshes.push_back(bones);
        }
        return meshes;
    }
    // Skel:Hips stands at 1 and 3, so a lookup that took the last match instead of the first would
    // give 3.
    static const inline std::vector<const char*> kBones = {"Root", "Skel:Hips", "Hand", "Skel:Hips"};
    static const inline std::vector<std::vector<const char*>> kMeshes = {
        {"Skel:Hips", "Missing", "Hand", "skel:hips"}, {}, {"Root"}};
    // What the meshes above get from kBones.
    static std::vector<MeshBones> Found() {
        // In the first mesh Skel:Hips gives the token of "Hips" and index 1, and Hand gives index
        // 2. Missing and the lower-case skel:hips match nothing and keep 0 in both arrays. Index 0
        // alone is ambiguous: Root in the third mesh also has it, and only its nonzero token tells
        // it from a miss.
        const uint64_t hips = Token64FromStr("Hips");
        return {{{hips, 0, Token64FromStr("Hand"), 0}, {1, 0, 2, 0}}, {{}, {}}, {{Token64FromStr("Root")}, {0}}};
    }
    // What they get without a skeleton.
    static std::vector<MeshBones> NotFound() { return {{{0, 0, 0, 0}, {0, 0, 0, 0}}, {{}, {}}, {{0}, {0}}}; }
};

// Bone names become tokens and indexes of the skeleton of the file: its own
// (converted from version 0 first, being an earlier entry) or its skeleton
// file's.
TEST_F(ModelFileConvertGeometryTest, BoneNamesBecomeTokensAndIndexes) {
    CRecordHeap heap;
    const std::u16string skeletonPath = ArchivePath(0x5001);
    Store(skeletonPath, ConvertTestImage({{MODEL_FILE_CHUNK_SKEL, 0, SkelTestVersion0(&heap, kBones, {})}}));
    struct Case {
        const char* what;
        CModelFileRecord skel;
        // Must agree with the function that built the record: the writer takes the layout from the
        // record but the version from here.
        uint32_t skelVersion;
    };
    const Case cases[] = {
        {"own current skeleton", ConvertTestSkeleton(&heap, kBones), 1},
        {"own version-0 skeleton", SkelTestVersion0(&heap, kBones, {}), 0},
        {"skeleton file", SkelTestVersion0(&heap, {}, {}, skeletonPath.c_str()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAssertCatcher asserts;
        const std::vector<uint8_t> image = ConvertTestImage(
            {{MODEL_FILE_CHUNK_SKEL, c.skelVersion, c.skel}, {MODEL_FILE_CHUNK_GEOM, 0, GeometryVersion0(&heap, kMeshes)}});
        EXPECT_EQ(ConvertedBones(image), Found());
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// Without a skeleton every binding is 0; names that are not archive files
// are never opened; a file without meshes looks for no skeleton.
TEST_F(ModelFileConvertGeometryTest, GoesOnWithoutASkeleton) {
    CRecordHeap heap;
    CLogCatcher log;
    {
        CAssertCatcher asserts;
        const std::vector<uint8_t> image =
            ConvertTestImage({{MODEL_FILE_CHUNK_GEOM, 0, GeometryVersion0(&heap, kMeshes)}});
        EXPECT_EQ(ConvertedBones(image), NotFound());
        EXPECT_EQ(asserts.Count(), 0u);
    }
    {
        // The stored file holds a usable skeleton, so the zero bindings and zero loads below come
        // from the path being turned down, not from a file that isn't there.
        Store(u"/tmp/Rig.modl", ConvertTestImage({{MODEL_FILE_CHUNK_SKEL, 0, SkelTestVersion0(&heap, kBones, {})}}));
        CAssertCatcher asserts;
        const std::vector<uint8_t> image =
            ConvertTestImage({{MODEL_FILE_CHUNK_SKEL, 0, SkelTestVersion0(&heap, {}, {}, u"/tmp/Rig.modl")},
                           {MODEL_FILE_CHUNK_GEOM, 0, GeometryVersion0(&heap, kMeshes)}});
        EXPECT_EQ(ConvertedBones(image), NotFound());
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"skeletonFile"});
        EXPECT_EQ(ConvertTestArchiveState().loads, 0u);
    }
    {
        CAssertCatcher asserts;
        // The temporary path string lives to the end of this full expression, by which time the
        // image is saved.
        const std::vector<uint8_t> image =
            ConvertTestImage({{MODEL_FILE_CHUNK_SKEL, 0, SkelTestVersion0(&heap, {}, {}, ArchivePath(0x5002).c_str())},
                           {MODEL_FILE_CHUNK_GEOM, 0, GeometryVersion0(&heap, {})}});
        EXPECT_EQ(ConvertedBones(image), std::vector<MeshBones>{});
        EXPECT_EQ(asserts.Count(), 0u);
        // The archive state is not reset between the blocks, so this also shows that the path
        // under /tmp was not even asked for its size.
        EXPECT_TRUE(ConvertTestArchiveState().infoAsked.empty());
    }
}

// A file whose skeleton file is itself, and two files naming each other:
// each opening reads the other file once and converts on without bones.
TEST_F(ModelFileConvertGeometryTest, SelfAndCycleReadOnce) {
    CRecordHeap heap;
    const std::u16string self = ArchivePath(0x6001);
    const std::u16string a = ArchivePath(0x6002);
    const std::u16string b = ArchivePath(0x6003);
    // Each such file has meshes to bind but no bones of its own, only the name of another file.
    auto fileNaming = [&](const std::u16string& reference) {
        return ConvertTestImage({{MODEL_FILE_CHUNK_SKEL, 0, SkelTestVersion0(&heap, {}, {}, reference.c_str())},
                              {MODEL_FILE_CHUNK_GEOM, 0, GeometryVersion0(&heap, kMeshes)}});
    };
    Store(self, fileNaming(self));
    Store(a, fileNaming(b));
    Store(b, fileNaming(a));
    for (const std::u16string& start : {self, a}) {
        // Counts each start afresh; the starting image is taken straight from the map and is not a
        // load.
        ConvertTestArchiveState().loads = 0;
        CAssertCatcher asserts;
        EXPECT_EQ(ConvertedBones(ConvertTestArchiveState().files[start]), NotFound());
        // The file read holds just a reference, so its skeletonData is null. That reference is not
        // followed: starting at a reads b, and b's link back to a causes no second load.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"refSkeletonChunk->skeletonData"});
        EXPECT_EQ(ConvertTestArchiveState().loads, 1u);
    }
}

}  // namespace
