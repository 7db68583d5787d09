/*
 * Checks the conversion of old model chunks from end to end. A test builds a root by field name at
 * an old version, Convert writes it to a file image, opens that image and applies the model
 * filters, and the test reads the result at the current version. The steps above the starting
 * version therefore run too, which is why meshes are looked up in the geometry chunk and skeletons
 * in the skeleton chunk. Assertions raised on the way are collected, and a test that provokes one
 * must take it before the next conversion or the end of the test.
 */
#include "Engine/ModelFileFormat/ModelFileConvertModlLate.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileConvertTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"

#include "Core/Basics/MathHalf.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using NModelFileConvertTest::CModelFileConvertTest;
using NModelFileConvertTest::ConvertTestFile;
using NModelFileConvertTest::ConvertTestOpen;
using NModelFileConvertTest::ConvertTestSave;
using NPackFile::CRecordHeap;

namespace {

using LateFloat2 = std::array<float, 2>;
using LateFloat3 = std::array<float, 3>;

// An old "MODL" chunk built by field name, written at its version and
// opened through the model filters.
class CModelFileModlLateFixture : public CModelFileConvertTest {
protected:
    // The file is released before the check, so an assertion raised while unlocking or closing is
    // caught as well. Any text that a test did not take with TakeAsserts fails it here.
    void TearDown() override {
        Release();
        EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>());
        CModelFileConvertTest::TearDown();
    }

    // The assertions of the last conversion, which the test has seen.
    std::vector<std::string> TakeAsserts() {
        // The list is copied before the catcher is cleared, so the caller gets the texts and the
        // next conversion starts with none.
        const std::vector<std::string> texts = m_asserts.Texts();
        m_asserts.Clear();
        return texts;
    }

    // Chunks must be unlocked while the file is still there, so the reset comes last. Calling it
    // again does no harm: the list is empty by then and the file is already gone.
    void Release() {
        // Current adds an entry for each successful lock, so a chunk read several times is
        // unlocked as often.
        for (uint32_t fourcc : m_locked)
            m_file->UnlockChunk(fourcc);
        m_locked.clear();
        m_file.reset();
    }

    // The root lives in the fixture's heap, and fields are then set under the names they have at
    // the given version.
    CModelFileRecord NewRoot(uint32_t version) {
        return CModelFileRecord::New(&m_heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, version));
    }

    // Writes root at its version (with an extra chunk when given), opens the
    // image and converts it.
    void Convert(const CModelFileRecord& root, uint32_t version, const CModelFileRecord& skeleton = {}) {
        // A test with several cases converts once per case, so the file of the previous case goes
        // first. The check after it makes an assertion nobody took fail in the case that follows
        // it, not only at the end of the test.
        Release();
        EXPECT_EQ(TakeAsserts(), std::vector<std::string>());
        ConvertTestFile file(ModelFileCreateEmpty());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file->WriteChunk(MODEL_FILE_CHUNK_MODL, version, root.Def(), root.Address()));
        if (skeleton) {
            // The extra skeleton is written before the image is saved, so it is already in the
            // file when the filters run and the geometry step can look up bones in it.
            ASSERT_TRUE(ModelFileWriteChunk(file.get(), MODEL_FILE_CHUNK_SKEL, skeleton.Address()));
        }
        // The image is a member declared before m_file, so the bytes are still there when the file
        // is destroyed.
        m_image = ConvertTestSave(file.get());
        m_file = ConvertTestOpen(m_image);
        ModelFileApplyFilters(m_file.get());
    }

    // A chunk at its current version (empty when absent).
    CModelFileRecord Current(uint32_t fourcc) {
        const ModelFileChunkInfo* chunk = ModelFileFindChunk(fourcc);
        uint32_t bytes = 0;
        // The chunk is asked for at its newest version, so what comes back is the result of the
        // whole chain of steps.
        void* data = m_file->LockChunk(fourcc, chunk->version, &bytes);
        // A failed lock is not recorded, since there is nothing to unlock. The record returned is
        // then empty, which the tests use as a check that a chunk is absent.
        if (data)
            m_locked.push_back(fourcc);
        return CModelFileRecord(chunk->rootType, data);
    }

    // Mesh i of the current "GEOM" chunk.
    CModelFileRecord GeometryMesh(uint32_t i) {
        // Meshes leave the model chunk at version 65, so tests of earlier mesh steps find their
        // results here as well.
        const CModelFileRecord geometry = Current(MODEL_FILE_CHUNK_GEOM);
        return geometry ? geometry.Element("meshes", i) : CModelFileRecord();
    }

    // A kit mesh blob in the old mesh record.
    void SetKitMesh(const CModelFileRecord& mesh, const Granny::MeshDesc& desc) {
        std::vector<uint8_t> blob;
        Granny::BuildMesh(desc, &blob);
        // The blob sits in a byte array called "mesh" inside an inline record that is also called
        // "mesh", hence the two levels.
        const CModelFileRecord inlineBlob = mesh.Inline("mesh");
        inlineBlob.NewArray(&m_heap, "mesh", uint32_t(blob.size()));
        std::memcpy(inlineBlob.ArrayData("mesh"), blob.data(), blob.size());
    }

    template <class T>
    void SetArray(const CModelFileRecord& owner, const char* field, const std::vector<T>& values) {
        // The array is created even for an empty list, and the loop then writes nothing.
        owner.NewArray(&m_heap, field, uint32_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            owner.Set<T>(field, i, values[i]);
    }

    CAssertCatcher m_asserts;
    // 16 MiB, shared by the roots of all cases in one test, since the heap is not emptied between
    // conversions.
    CRecordHeap m_heap{16u << 20};
    std::vector<uint8_t> m_image;
    ConvertTestFile m_file;
    // One entry per lock and not per chunk, so a chunk may be listed more than once.
    std::vector<uint32_t> m_locked;
};
class ModelFileConvertModlLateTest : public CModelFileModlLateFixture {};

// The bytes of vertices of three floats of position and optional 4-byte
// fields.
struct LateVertex {
    // The weight and group bytes are copied into the kit mesh only when its component list names
    // them, so tests that use positions alone leave them empty.
    LateFloat3 position;
    std::array<uint8_t, 4> weights;
    std::array<uint8_t, 4> groups;
};

// Describes a kit mesh with the given vertex components and as many bone bindings as asked for.
// The optional bytes are appended in the order position, weights, indexes, so the component names
// must be given in that order too.
Granny::MeshDesc LateKitMesh(const std::vector<std::string>& components, const std::vector<LateVertex>& vertices,
                             uint32_t bindings) {
    Granny::MeshDesc desc;
    desc.name = "mesh";
    desc.vertices.componentNames = components;
    const bool weights = std::find(components.begin(), components.end(), "BoneWeights") != components.end();
    const bool groups = std::find(components.begin(), components.end(), "BoneIndices") != components.end();
    // Three floats take 12 bytes, and each optional component adds 4: 20 with weights and indexes,
    // 16 with indexes alone.
    desc.vertices.vertexSize = 12 + (weights ? 4 : 0) + (groups ? 4 : 0);
    for (const LateVertex& v : vertices) {
        const auto* position = reinterpret_cast<const uint8_t*>(v.position.data());
        desc.vertices.vertices.insert(desc.vertices.vertices.end(), position, position + 12);
        if (weights)
            desc.vertices.vertices.insert(desc.vertices.vertices.end(), v.weights.begin(), v.weights.end());
        if (groups)
            desc.vertices.vertices.insert(desc.vertices.vertices.end(), v.groups.begin(), v.groups.end());
    }
    // The names carry a "Skel:" prefix, "Skel:Bone0", "Skel:Bone1" and so on.
    for (uint32_t b = 0; b < bindings; ++b)
        desc.boneNames.push_back("Skel:Bone" + std::to_string(b));
    return desc;
}

// Starts at version 43, just before the step that fills in the distances. The cases cover both
// thresholds, the defaults and the two sets of factors.
TEST_F(ModelFileConvertModlLateTest, LevelOfDetailDistancesReplaceOnlyValuesOfAtMostOne) {
    struct Mesh {
        LateFloat3 low, high;
        bool seams;
    };
    struct Case {
        const char* name;
        std::vector<Mesh> meshes;
        LateFloat2 lod;
        LateFloat2 expected;
    };
    // The box has sides 2, 4 and 4, so its diagonal is 6 and its radius 3, which gives 24.435 and
    // 43.441 with the plain factors.
    const std::vector<Mesh> plain = {{{-1, -2, -2}, {1, 2, 2}, false}};
    // Neither box alone gives the expected values. Together they span sides of 2, 3 and 2, a
    // radius of sqrt(17) / 2 = 2.0616, and the seam factors turn that into 38.381 and 89.556.
    const std::vector<Mesh> seamed = {{{0, 0, 0}, {1, 1, 1}, false}, {{-1, -1, -1}, {0, 2, 1}, true}};
    // A value of exactly 1 is replaced, as the first and last cases show, while 1.5 is kept. The
    // mixed cases make sure that one unset value does not overwrite its neighbour.
    const Case cases[] = {
        {"no meshes", {}, {0.5f, 1.0f}, {800, 1800}},
        {"no meshes, first kept", {}, {2.0f, 0.25f}, {2.0f, 1800}},
        {"no meshes, both kept", {}, {5.0f, 7.0f}, {5.0f, 7.0f}},
        {"meshes", plain, {0, 0}, {24.435475f, 43.440844f}},
        {"meshes, second kept", plain, {0, 1.5f}, {24.435475f, 1.5f}},
        {"seam vertices", seamed, {1, 0}, {38.380969f, 89.555595f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelFileRecord root = NewRoot(43);
        root.Set<LateFloat2>("lodOverride", c.lod);
        // The case without meshes leaves the array out altogether, which is what leads to the
        // defaults 800 and 1800.
        if (!c.meshes.empty())
            root.NewArray(&m_heap, "meshes", uint32_t(c.meshes.size()));
        for (uint32_t i = 0; i < c.meshes.size(); ++i) {
            const CModelFileRecord mesh = root.Element("meshes", i);
            mesh.Set<LateFloat3>("minBound", c.meshes[i].low);
            mesh.Set<LateFloat3>("maxBound", c.meshes[i].high);
            // A single entry is enough, since the step looks only at whether the list is empty.
            if (c.meshes[i].seams)
                SetArray<uint32_t>(mesh, "seamVertIndices", {4});
        }
        Convert(root, 43);
        const LateFloat2 lod = Current(MODEL_FILE_CHUNK_MODL).Get<LateFloat2>("lodOverride");
        // The tolerance grows with the expected value, one part in ten thousand, because the
        // distances range from 1.5 to 1800.
        EXPECT_NEAR(lod[0], c.expected[0], 1e-4f * c.expected[0]);
        EXPECT_NEAR(lod[1], c.expected[1], 1e-4f * c.expected[1]);
    }
}

// A model record with a skeleton of two bones, one symmetry and the lists
// that move to the skeleton chunk.
CModelFileRecord LateModel(CRecordHeap* heap, const CModelFileRecord& root) {
    // Used at versions 45 and 61. The numbers in the lists differ from each other, so a list
    // copied from or to the wrong field shows up in the checks.
    const CModelFileRecord model = root.NewRecord(heap, "model");
    root.SetPointer("model", model);
    model.SetString(heap, "Name", "Body");
    model.Set<LateFloat3>("center", {1, 2, 3});
    model.Set<float>("radius", 4);
    const CModelFileRecord skeleton = model.NewRecord(heap, "Skeleton");
    model.SetPointer("Skeleton", skeleton);
    skeleton.NewArray(heap, "Bones", 2);
    skeleton.Element("Bones", 0).SetString(heap, "Name", "Skel:Root");
    skeleton.Element("Bones", 0).Set<int32_t>("ParentIndex", -1);
    skeleton.Element("Bones", 1).SetString(heap, "Name", "Skel:Hand");
    // Not every version of the skeleton record has this field, so it is filled only where it
    // exists.
    if (skeleton.Has("boneSymmetries")) {
        const CModelFileRecord symmetry = skeleton.NewArray(heap, "boneSymmetries", 1);
        // The tokens are made from the bone names without their "Skel:" prefix.
        symmetry.Set<Token64>("boneLeft", Token64FromStr("Root"));
        symmetry.Set<Token64>("boneRight", Token64FromStr("Hand"));
    }
    model.NewArray(heap, "boneFlags", 2);
    // Only the second entry is set, so the check also proves that positions in the list are kept.
    model.Set<uint32_t>("boneFlags", 1, 7);
    model.NewArray(heap, "emitterBones", 1);
    model.Set<uint32_t>("emitterBones", 0, 9);
    model.NewArray(heap, "trackMasks", 1).Set<Token64>("token", 14);
    return model;
}

// The name is given at version 46, but version 62 then moves the skeleton, so the renamed record
// is found in the skeleton chunk under its kit model.
TEST_F(ModelFileConvertModlLateTest, SkeletonIsNamedByItsBoneNameHash) {
    const CModelFileRecord root = NewRoot(45);
    LateModel(&m_heap, root);
    Convert(root, 45);
    const CModelFileRecord skeleton = Current(MODEL_FILE_CHUNK_SKEL).Pointer("skeletonData").Pointer("grannyModel").Pointer("Skeleton");
    ASSERT_TRUE(skeleton);
    // The expected hash is computed from the converted skeleton itself. The test thus ties the
    // name to the bones in the same record and depends on no fixed hash value.
    const uint32_t hash = ModelFileBoneNameHash(reinterpret_cast<const ModelGrannySkeleton*>(skeleton.Address()));
    ASSERT_TRUE(skeleton.String("Name"));
    EXPECT_EQ(std::string(skeleton.String("Name")), std::to_string(hash));
}

// The three cases take the three paths of the split: a model's own skeleton, a reference to a
// skeleton file, and neither. The second case has a model record too, which shows that the
// reference wins.
TEST_F(ModelFileConvertModlLateTest, SkeletonAndPropertiesLeaveTheModelChunk) {
    struct Case {
        const char* name;
        const char16_t* modelReference;
        bool model;
    };
    const Case cases[] = {
        {"own skeleton", nullptr, true}, {"skeleton file", u"skeletons/body.mdl", true}, {"no model", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelFileRecord root = NewRoot(61);
        if (c.model)
            LateModel(&m_heap, root);
        // The constraints, properties and fixed offsets belong to the root, so they are set even
        // in the case without a model.
        root.NewArray(&m_heap, "boneConstraints", 1).Set<Token64>("token", 11);
        root.NewArray(&m_heap, "properties", 1).Set<Token64>("id", 12);
        root.NewArray(&m_heap, "fixedOffsetData", 1).Set<Token64>("name", 13);
        if (c.modelReference)
            root.SetString(&m_heap, "modelReference", c.modelReference);
        Convert(root, 61);

        const CModelFileRecord sphere = Current(MODEL_FILE_CHUNK_MODL).Pointer("boundingSphere");
        ASSERT_TRUE(sphere);
        // The sphere exists in every case, and without a model record its center and radius read
        // as zero.
        EXPECT_EQ(sphere.Get<LateFloat3>("center"), (c.model ? LateFloat3{1, 2, 3} : LateFloat3{}));
        EXPECT_EQ(sphere.Get<float>("radius"), c.model ? 4.0f : 0.0f);
        // The properties chunk is expected in each of the three cases, with or without a skeleton.
        const CModelFileRecord properties = Current(MODEL_FILE_CHUNK_PRPS);
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties.Element("properties", 0).Get<Token64>("id"), 12u);
        EXPECT_EQ(properties.Element("fixedOffsetData", 0).Get<Token64>("name"), 13u);

        const CModelFileRecord skeletonChunk = Current(MODEL_FILE_CHUNK_SKEL);
        // With neither a model nor a reference no skeleton chunk may be written, and there is
        // nothing further to check.
        if (!c.model) {
            EXPECT_FALSE(skeletonChunk);
            continue;
        }
        ASSERT_TRUE(skeletonChunk);
        const CModelFileRecord data = skeletonChunk.Pointer("skeletonData");
        if (c.modelReference) {
            ASSERT_TRUE(skeletonChunk.WideString("fileReference"));
            EXPECT_EQ(std::u16string(skeletonChunk.WideString("fileReference")), c.modelReference);
            // The model's own skeleton must not be stored beside the reference.
            EXPECT_FALSE(data);
            continue;
        }
        EXPECT_FALSE(skeletonChunk.WideString("fileReference"));
        ASSERT_TRUE(data);
        const CModelFileRecord kitModel = data.Pointer("grannyModel");
        ASSERT_TRUE(kitModel);
        // Name, bones and the bones' own names lie behind nested pointers, so these checks show
        // that the kit model was copied in depth.
        EXPECT_STREQ(kitModel.String("Name"), "Body");
        const CModelFileRecord skeleton = kitModel.Pointer("Skeleton");
        ASSERT_TRUE(skeleton);
        ASSERT_EQ(skeleton.Count("Bones"), 2u);
        EXPECT_STREQ(skeleton.Element("Bones", 1).String("Name"), "Skel:Hand");
        EXPECT_EQ(data.Element("boneConstraints", 0).Get<Token64>("token"), 11u);
        ASSERT_EQ(data.Count("boneFlags"), 2u);
        EXPECT_EQ(data.Get<uint32_t>("boneFlags", 1), 7u);
        ASSERT_EQ(data.Count("emitterBones"), 1u);
        EXPECT_EQ(data.Get<uint32_t>("emitterBones", 0), 9u);
        EXPECT_EQ(data.Element("trackMasks", 0).Get<Token64>("token"), 14u);
        // The symmetry became the mirror spec of the two bones.
        EXPECT_EQ(data.Inline("mirrorSpec").Count("mirrorSpec"), 16u + 3u * 2u);
    }
}

// Each case uses the same vectors and varies only the mesh name, from which the token is made:
// prefix, suffix in either case, the bare suffix, two prefixes, and neither.
TEST_F(ModelFileConvertModlLateTest, MorphTargetsBecomeSparseAndNameTheirMesh) {
    struct Case {
        const char* meshName;
        const char* token;
    };
    const Case cases[] = {
        {"Body:HeadShape", "Head"}, {"HeadSHAPE", "Head"}, {"Xshape", "X"},
        {"shape", "shape"},         {"A:B:Arm", "Arm"},    {"Plain", "Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meshName);
        const CModelFileRecord root = NewRoot(46);
        const CModelFileRecord mesh = root.NewArray(&m_heap, "meshes", 1);
        const CModelFileRecord morph = mesh.NewArray(&m_heap, "morphTargets", 1);
        // The indexes have a gap, so an index taken from the loop counter instead of the list
        // would fail.
        SetArray<uint16_t>(morph, "positionIndices", {3, 7});
        SetArray<LateFloat3>(morph, "positions", {{1, 2, 3}, {4, 5, 6}});
        // One normal against two positions shows that the two lists are paired and counted
        // separately.
        SetArray<uint16_t>(morph, "normalIndices", {7});
        SetArray<LateFloat3>(morph, "normals", {{0, 0, 1}});
        morph.SetString(&m_heap, "meshName", c.meshName);
        Convert(root, 46);
        const CModelFileRecord target = GeometryMesh(0).Element("morphTargets", 0);
        ASSERT_TRUE(target);
        EXPECT_EQ(target.Get<Token64>("mesh"), Token64FromStr(c.token));
        ASSERT_EQ(target.Count("positions"), 2u);
        EXPECT_EQ(target.Element("positions", 0).Get<uint16_t>("index"), 3u);
        EXPECT_EQ(target.Element("positions", 1).Get<uint16_t>("index"), 7u);
        EXPECT_EQ(target.Element("positions", 1).Get<LateFloat3>("vector"), (LateFloat3{4, 5, 6}));
        ASSERT_EQ(target.Count("normals"), 1u);
        EXPECT_EQ(target.Element("normals", 0).Get<uint16_t>("index"), 7u);
        EXPECT_EQ(target.Element("normals", 0).Get<LateFloat3>("vector"), (LateFloat3{0, 0, 1}));
    }
}

// Two vectors with one index: the mismatch is reported, and the common length min(2, 1) = 1
// decides what is kept.
TEST_F(ModelFileConvertModlLateTest, MorphTargetWithFewerIndexesThanVectorsKeepsThePairs) {
    const CModelFileRecord root = NewRoot(46);
    const CModelFileRecord morph = root.NewArray(&m_heap, "meshes", 1).NewArray(&m_heap, "morphTargets", 1);
    SetArray<uint16_t>(morph, "positionIndices", {5});
    SetArray<LateFloat3>(morph, "positions", {{1, 1, 1}, {2, 2, 2}});
    Convert(root, 46);
    // The check covers positions and normals in one condition, so one target gives one text
    // although its normals agree.
    EXPECT_EQ(TakeAsserts(), std::vector<std::string>{"srcMorph.positionCount == srcMorph.positionIndexCount && "
                            "srcMorph.normalCount == srcMorph.normalIndexCount"});
    const CModelFileRecord target = GeometryMesh(0).Element("morphTargets", 0);
    ASSERT_EQ(target.Count("positions"), 1u);
    EXPECT_EQ(target.Element("positions", 0).Get<uint16_t>("index"), 5u);
}

// Runs from version 51, so it covers the constraint step at 52 and the flag cleared at 60
// together.
TEST_F(ModelFileConvertModlLateTest, ClothConstraintsAreOrderedAndHalfFloatSoftLocksFollowTheHardLocks) {
    const CModelFileRecord root = NewRoot(51);
    const CModelFileRecord cloth = root.NewArray(&m_heap, "clothData", 1);
    cloth.Set<uint8_t>("flags", 0x21);
    // Vertexes 0 and 1 are hard-locked, so the soft locks begin at vertex 2.
    cloth.Set<uint16_t>("lockCount", 2);
    struct Old {
        uint16_t a, b;
        float distance;
    };
    const auto setConstraints = [&](const char* field, const std::vector<Old>& list) {
        cloth.NewArray(&m_heap, field, uint32_t(list.size()));
        for (uint32_t i = 0; i < list.size(); ++i) {
            const CModelFileRecord constraint = cloth.Element(field, i);
            constraint.Set<uint16_t>("vertIndexA", list[i].a);
            constraint.Set<uint16_t>("vertIndexB", list[i].b);
            constraint.Set<float>("distance", list[i].distance);
        }
    };
    // The three pairs show the ordering of indexes, a pair with both ends locked, and a pair with
    // neither. The locked one stands second in the input, so it must move to the front.
    setConstraints("lod0Constraints", {{5, 1, 0.5f}, {0, 1, 2.0f}, {3, 4, 1.5f}});
    setConstraints("lod1Constraints", {{1, 6, 3.0f}});
    SetArray<uint8_t>(cloth, "softLocks", {10, 20});
    Convert(root, 51);
    // Only {0, 1} breaks the rule that the second vertex is free. The pair {1, 6} also starts at a
    // locked vertex, but 6 is not locked and raises nothing.
    EXPECT_EQ(TakeAsserts(), std::vector<std::string>{"oldConstraint.vertIndexB >= hardLockCount"});

    const CModelFileRecord current = Current(MODEL_FILE_CHUNK_MODL).Element("clothData", 0);
    ASSERT_TRUE(current);
    // 0x21 loses bit 0x20 and keeps bit 0x01.
    EXPECT_EQ(current.Get<uint8_t>("flags"), 0x01);
    struct New {
        uint16_t relationship, a, b;
        float distance;
    };
    const auto expectConstraints = [&](const char* field, const std::vector<New>& expected) {
        SCOPED_TRACE(field);
        ASSERT_EQ(current.Count(field), expected.size());
        for (uint32_t i = 0; i < expected.size(); ++i) {
            const CModelFileRecord constraint = current.Element(field, i);
            EXPECT_EQ(constraint.Get<uint16_t>("relationship"), expected[i].relationship) << i;
            EXPECT_EQ(constraint.Get<uint16_t>("vertIndexA"), expected[i].a) << i;
            EXPECT_EQ(constraint.Get<uint16_t>("vertIndexB"), expected[i].b) << i;
            // The distances used, 0.5, 1.5, 2 and 3, are exact as half floats, so the comparison
            // needs no tolerance.
            EXPECT_EQ(MathHalfToFloat(constraint.Get<uint16_t>("distance")), expected[i].distance) << i;
        }
    };
    // The pair {5, 1} comes back as 1, 5 with relationship 1, because its old first vertex, 5, was
    // not locked.
    expectConstraints("lod0Constraints", {{0, 0, 1, 2.0f}, {1, 1, 5, 0.5f}, {1, 3, 4, 1.5f}});
    expectConstraints("lod1Constraints", {{0, 1, 6, 3.0f}});
    ASSERT_EQ(current.Count("softLocks"), 2u);
    EXPECT_EQ(current.Element("softLocks", 0).Get<uint8_t>("weight"), 10);
    // Weight k belongs to vertex lockCount + k, here 2 + 0 and, for the second weight, 2 + 1.
    EXPECT_EQ(current.Element("softLocks", 0).Get<uint16_t>("vertIndex"), 2);
    EXPECT_EQ(current.Element("softLocks", 1).Get<uint8_t>("weight"), 20);
    EXPECT_EQ(current.Element("softLocks", 1).Get<uint16_t>("vertIndex"), 3);
}

// Starts at version 52 so that the obstacles are gathered at 53, and also checks the affinities
// added at 61.
TEST_F(ModelFileConvertModlLateTest, RootAndClothObstaclesGatherAtTheRoot) {
    const CModelFileRecord root = NewRoot(52);
    const CModelFileRecord rootObstacle = root.NewArray(&m_heap, "obstacles", 1);
    rootObstacle.Set<Token64>("bone", 1);
    rootObstacle.Set<uint8_t>("type", 2);
    rootObstacle.Set<uint8_t>("response", 1);
    rootObstacle.Set<uint32_t>("flags", 5);
    rootObstacle.Set<float>("dragCoef", 0.5f);
    rootObstacle.Set<float>("gravityCoef", 0.25f);
    rootObstacle.Set<LateFloat3>("geoData", {1, 2, 3});
    root.NewArray(&m_heap, "clothData", 2);
    // One obstacle in each of two cloths, told apart only by the bone, 2 or 3. That is what proves
    // the order in which they are appended.
    for (uint32_t c = 0; c < 2; ++c) {
        const CModelFileRecord obstacle = root.Element("clothData", c).NewArray(&m_heap, "obstacles", 1);
        obstacle.Set<Token64>("bone", 2 + c);
        obstacle.Set<uint8_t>("type", 1);
        // Four different sizes, so that any two fields exchanged on the way to length, width,
        // height and radius would be noticed.
        obstacle.Set<float>("depth", 4);
        obstacle.Set<float>("height", 5);
        obstacle.Set<float>("radius", 6);
        obstacle.Set<float>("width", 7);
    }
    const CModelFileRecord clouds = root.NewRecord(&m_heap, "cloudData");
    root.SetPointer("cloudData", clouds);
    // The emitter needs no values; it is there only to receive its default affinity.
    clouds.NewArray(&m_heap, "emitters", 1);
    Convert(root, 52);

    const CModelFileRecord current = Current(MODEL_FILE_CHUNK_MODL);
    // One obstacle of the root and one from each of the two cloths.
    ASSERT_EQ(current.Count("obstacles"), 3u);
    struct Expected {
        Token64 bone;
        uint8_t type, response;
        uint32_t flags;
        float dragCoef, gravityCoef, length, width, height, radius;
    };
    // The root's entry comes first and uses 1 for both length and radius. The cloth entries get
    // response 3, their depth 4 as length, and zero for the flags and coefficients that the
    // gathering step does not set for them.
    const Expected expected[] = {
        {1, 2, 1, 5, 0.5f, 0.25f, 1, 2, 3, 1},
        {2, 1, 3, 0, 0, 0, 4, 7, 5, 6},
        {3, 1, 3, 0, 0, 0, 4, 7, 5, 6},
    };
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CModelFileRecord obstacle = current.Element("obstacles", i);
        const Expected& e = expected[i];
        EXPECT_EQ(obstacle.Get<Token64>("bone"), e.bone);
        EXPECT_EQ(obstacle.Get<uint8_t>("type"), e.type);
        EXPECT_EQ(obstacle.Get<uint8_t>("response"), e.response);
        EXPECT_EQ(obstacle.Get<uint32_t>("flags"), e.flags);
        EXPECT_EQ(obstacle.Get<float>("dragCoef"), e.dragCoef);
        EXPECT_EQ(obstacle.Get<float>("gravityCoef"), e.gravityCoef);
        EXPECT_EQ(obstacle.Get<float>("length"), e.length);
        EXPECT_EQ(obstacle.Get<float>("width"), e.width);
        EXPECT_EQ(obstacle.Get<float>("height"), e.height);
        EXPECT_EQ(obstacle.Get<float>("radius"), e.radius);
        EXPECT_FALSE(obstacle.Pointer("transform"));
        EXPECT_EQ(obstacle.Get<uint32_t>("affinity"), 16u);
    }
    for (uint32_t c = 0; c < 2; ++c) {
        const CModelFileRecord cloth = current.Element("clothData", c);
        ASSERT_EQ(cloth.Count("obstacleIndices"), 1u);
        // Index 0 is the root's obstacle, so the first cloth refers to 1 and the second to 2.
        EXPECT_EQ(cloth.Get<uint32_t>("obstacleIndices", 0), 1 + c);
    }
    EXPECT_EQ(current.Pointer("cloudData").Element("emitters", 0).Get<uint32_t>("affinity"), 16u);
}

// Starts at 54, past the step that builds translations from offsets, so the values written here
// must come through unchanged beside the new matrix.
TEST_F(ModelFileConvertModlLateTest, BoneOffsetsGetAnIdentityInverseOffset) {
    const CModelFileRecord root = NewRoot(54);
    const CModelFileRecord offset = root.NewArray(&m_heap, "boneOffsetData", 1);
    offset.Set<Token64>("bone", 3);
    offset.Set<LateFloat3>("translation", {1, 2, 3});
    offset.Set<std::array<float, 4>>("rotation", {0, 0, 0, 1});
    Convert(root, 54);
    const CModelFileRecord current = Current(MODEL_FILE_CHUNK_MODL).Element("boneOffsetData", 0);
    ASSERT_TRUE(current);
    using Rows = std::array<std::array<float, 4>, 3>;
    // The inverse offset is the identity even though the translation is not zero: the step does
    // not derive one from the other.
    EXPECT_EQ(current.Get<Rows>("boneInverseOffset"), (Rows{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}));
    EXPECT_EQ(current.Get<LateFloat3>("translation"), (LateFloat3{1, 2, 3}));
    EXPECT_EQ(current.Get<Token64>("bone"), 3u);
}

// Starts at 52, where a bone offset is still a bare vector. Two entries with different values show
// that each gets its own translation.
TEST_F(ModelFileConvertModlLateTest, BoneOffsetsOfAnOffsetAloneMoveByItAndDoNotTurn) {
    const CModelFileRecord root = NewRoot(52);
    const CModelFileRecord offsets = root.NewArray(&m_heap, "boneOffsetData", 2);
    // The record that NewArray returns is used as the first element, so only the second needs a
    // call to Element.
    offsets.Set<Token64>("bone", 3);
    offsets.Set<LateFloat3>("offset", {1, 2, 3});
    root.Element("boneOffsetData", 1).Set<Token64>("bone", 4);
    root.Element("boneOffsetData", 1).Set<LateFloat3>("offset", {-4, 0.5f, 6});
    Convert(root, 52);
    const CModelFileRecord current = Current(MODEL_FILE_CHUNK_MODL);
    ASSERT_EQ(current.Count("boneOffsetData"), 2u);
    const LateFloat3 translations[] = {{1, 2, 3}, {-4, 0.5f, 6}};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CModelFileRecord offset = current.Element("boneOffsetData", i);
        EXPECT_EQ(offset.Get<Token64>("bone"), 3u + i);
        EXPECT_EQ(offset.Get<LateFloat3>("translation"), translations[i]);
        EXPECT_EQ((offset.Get<std::array<float, 4>>("rotation")), (std::array<float, 4>{0, 0, 0, 1}));
    }
}

// From version 49 the chain passes all three lightning steps: the system's format at 50, the
// ranges and frequency at 58 and the texture range at 59.
TEST_F(ModelFileConvertModlLateTest, LightningSystemsAndBoltsGetTheirNewFields) {
    const CModelFileRecord root = NewRoot(49);
    const CModelFileRecord lightning = root.NewRecord(&m_heap, "lightningData");
    root.SetPointer("lightningData", lightning);
    lightning.NewArray(&m_heap, "systems", 1);
    lightning.NewArray(&m_heap, "bolts", 2);
    lightning.Element("bolts", 0).Set<float>("thickness", 0.25f);
    lightning.Element("bolts", 0).Set<float>("period", 0.5f);
    lightning.Element("bolts", 1).Set<float>("thickness", 1.0f);
    // A period of zero exercises the floor of 0.001, which gives a frequency of 1000 instead of a
    // division by zero.
    lightning.Element("bolts", 1).Set<float>("period", 0.0f);
    lightning.NewArray(&m_heap, "nodes", 1).Set<float>("radius", 2.5f);
    Convert(root, 49);
    const CModelFileRecord current = Current(MODEL_FILE_CHUNK_MODL).Pointer("lightningData");
    ASSERT_TRUE(current);
    EXPECT_EQ(current.Element("systems", 0).Get<uint32_t>("fvf"), 0x111u);
    // A node's single radius must come back as a pair with both ends equal, as the bolts'
    // thickness does.
    EXPECT_EQ(current.Element("nodes", 0).Get<LateFloat2>("radius"), (LateFloat2{2.5f, 2.5f}));
    const float thickness[] = {0.25f, 1.0f};
    const float frequency[] = {2.0f, 1000.0f};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CModelFileRecord bolt = current.Element("bolts", i);
        EXPECT_EQ(bolt.Get<LateFloat2>("thicknessRange"), (LateFloat2{thickness[i], thickness[i]}));
        // The reciprocal of 0.001f is rounded, so this one is compared with a tolerance while the
        // copied values are compared exactly.
        EXPECT_FLOAT_EQ(bolt.Get<float>("frequency"), frequency[i]);
        EXPECT_EQ(bolt.Get<uint32_t>("groupMax"), 1u);
        EXPECT_EQ(bolt.Get<uint32_t>("groupMin"), 1u);
        EXPECT_EQ(bolt.Get<LateFloat2>("texRange"), (LateFloat2{0, 1}));
    }
}

// The first transform is left untouched and must end with flag 0. The second uses 7, not 1, to
// show that any nonzero byte sets the flag and the byte itself is not copied.
TEST_F(ModelFileConvertModlLateTest, TextureTransformsFlagTheirRandomStart) {
    const CModelFileRecord root = NewRoot(62);
    const CModelFileRecord material =
        root.NewArray(&m_heap, "permutations", 1).NewArray(&m_heap, "materials", 1);
    material.NewArray(&m_heap, "texTransforms", 2);
    material.Element("texTransforms", 1).Set<uint8_t>("random", 7);
    Convert(root, 62);
    const CModelFileRecord current =
        Current(MODEL_FILE_CHUNK_MODL).Element("permutations", 0).Element("materials", 0);
    ASSERT_EQ(current.Count("texTransforms"), 2u);
    EXPECT_EQ(current.Element("texTransforms", 0).Get<uint32_t>("flags"), 0u);
    EXPECT_EQ(current.Element("texTransforms", 1).Get<uint32_t>("flags"), 1u);
}

// A bound is the box around the vertexes tied to one bone, with the sphere radius measured from
// the box's center. Several cases share the same three vertexes and change only which components
// the mesh names and how many bones it binds.
TEST_F(ModelFileConvertModlLateTest, MeshBoundsFollowTheKitMeshBoneBindings) {
    struct Bound {
        LateFloat3 center, extent;
        float radius;
    };
    struct Case {
        const char* name;
        std::vector<std::string> components;
        std::vector<LateVertex> vertices;
        uint32_t bindings;
        std::vector<Bound> bounds;
        std::vector<std::string> asserts;
    };
    const std::vector<std::string> weighted = {"Position", "BoneWeights", "BoneIndices"};
    const std::vector<std::string> grouped = {"Position", "BoneIndices"};
    // Some cases expect assertions as part of the result, so the texts stand beside the bounds and
    // are compared for every case, including those that expect none.
    const std::vector<LateVertex> triangle = {
        {{0, 0, 0}, {255, 0, 0, 0}, {0, 1, 0, 0}},
        {{2, 0, 0}, {128, 127, 0, 0}, {0, 1, 0, 0}},
        {{0, 4, 0}, {0, 255, 0, 0}, {1, 1, 0, 0}},
    };
    // With weights, the vertex at (2, 0, 0) counts for both bones, so bone 1 spans (2, 0, 0) to
    // (0, 4, 0): center (1, 2, 0) and radius sqrt(5) = 2.236. With indexes alone only the first
    // index counts, which leaves bone 1 a single point. With one binding, the two nonzero weights
    // on bone 1 raise one assertion each. A bone without vertexes gets a zero bound.
    const Case cases[] = {
        {"weights", weighted, triangle, 2, {{{1, 0, 0}, {1, 0, 0}, 1}, {{1, 2, 0}, {1, 2, 0}, 2.2360680f}}, {}},
        {"groups", grouped, triangle, 2, {{{1, 0, 0}, {1, 0, 0}, 1}, {{0, 4, 0}, {0, 0, 0}, 0}}, {}},
        {"positions only", {"Position"}, triangle, 0, {{{1, 2, 0}, {1, 2, 0}, 2.2360680f}}, {}},
        {"weight past the bindings", weighted, triangle, 1,
         {{{1, 0, 0}, {1, 0, 0}, 1}}, {"index < m_count", "index < m_count"}},
        {"bone without vertices", weighted, {triangle[0]}, 2,
         {{{0, 0, 0}, {0, 0, 0}, 0}, {{0, 0, 0}, {0, 0, 0}, 0}}, {"!boundCalc[index].IsEmpty()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CModelFileRecord root = NewRoot(47);
        SetKitMesh(root.NewArray(&m_heap, "meshes", 1), LateKitMesh(c.components, c.vertices, c.bindings));
        Convert(root, 47);
        // Taking the texts here also empties the catcher, which the next case's conversion
        // expects.
        EXPECT_EQ(TakeAsserts(), c.asserts);
        const CModelFileRecord mesh = GeometryMesh(0);
        ASSERT_EQ(mesh.Count("bounds"), c.bounds.size());
        for (uint32_t k = 0; k < c.bounds.size(); ++k) {
            SCOPED_TRACE(k);
            const CModelFileRecord bound = mesh.Element("bounds", k);
            EXPECT_EQ(bound.Get<LateFloat3>("center"), c.bounds[k].center);
            EXPECT_EQ(bound.Get<LateFloat3>("boxExtent"), c.bounds[k].extent);
            EXPECT_FLOAT_EQ(bound.Get<float>("sphereRadius"), c.bounds[k].radius);
        }
    }
}

// Starts at version 50, so the step into 51 has to wrap the root's materials in a permutation and
// read the material binding from each mesh's kit data.
TEST_F(ModelFileConvertModlLateTest, MaterialsMoveIntoOnePermutationAndMeshesNameTheirKitMaterial) {
    const CModelFileRecord root = NewRoot(50);
    root.NewArray(&m_heap, "materials", 2);
    root.Element("materials", 0).Set<uint32_t>("sortOrder", 5);
    root.Element("materials", 1).Set<uint32_t>("sortOrder", 9);
    root.NewArray(&m_heap, "meshes", 2);
    Granny::MeshDesc bound = LateKitMesh({"Position"}, {{{0, 0, 0}, {}, {}}}, 0);
    // Two bindings, so the expected index 3 and name "Skin" show that the first one is used.
    bound.materialBindings = {{"Skin", 3}, {"Cloth", 4}};
    SetKitMesh(root.Element("meshes", 0), bound);
    // This mesh has no material bindings, which must give index -1 and no name.
    SetKitMesh(root.Element("meshes", 1), LateKitMesh({"Position"}, {{{0, 0, 0}, {}, {}}}, 0));
    const CModelFileRecord cloth = root.NewArray(&m_heap, "clothData", 1);
    // Only the bone is set. The sizes checked at the end of the test are therefore values the
    // conversion supplies and not ones copied from this test.
    cloth.NewArray(&m_heap, "obstacles", 1).Set<Token64>("bone", 9);
    Convert(root, 50);

    const CModelFileRecord current = Current(MODEL_FILE_CHUNK_MODL);
    ASSERT_EQ(current.Count("permutations"), 1u);
    const CModelFileRecord permutation = current.Element("permutations", 0);
    EXPECT_EQ(permutation.Get<Token64>("token"), 0u);
    ASSERT_EQ(permutation.Count("materials"), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        // The id is the material's place in the old list, and the sort order shows that the
        // materials did not change places.
        EXPECT_EQ(permutation.Element("materials", i).Get<uint32_t>("materialId"), i);
        EXPECT_EQ(permutation.Element("materials", i).Get<uint32_t>("sortOrder"), i ? 9u : 5u);
    }
    EXPECT_EQ(GeometryMesh(0).Get<int32_t>("materialIndex"), 3);
    EXPECT_STREQ(GeometryMesh(0).String("materialName"), "Skin");
    EXPECT_EQ(GeometryMesh(1).Get<int32_t>("materialIndex"), -1);
    EXPECT_FALSE(GeometryMesh(1).String("materialName"));
    const CModelFileRecord obstacle = current.Element("obstacles", 0);
    for (const char* field : {"length", "width", "height", "radius"})
        EXPECT_EQ(obstacle.Get<float>(field), 1.0f) << field;
}

// An empty root must not gain an empty permutation.
TEST_F(ModelFileConvertModlLateTest, ModelWithoutMaterialsHasNoPermutation) {
    Convert(NewRoot(50), 50);
    EXPECT_EQ(Current(MODEL_FILE_CHUNK_MODL).Count("permutations"), 0u);
}

// Starts at 64, so of the model steps only the last one runs, and the mesh fields set here must
// arrive unchanged in the geometry chunk.
TEST_F(ModelFileConvertModlLateTest, MeshesMoveToTheGeometryChunkWithTheirKitVertices) {
    const CModelFileRecord root = NewRoot(64);
    const CModelFileRecord mesh = root.NewArray(&m_heap, "meshes", 1);
    mesh.Set<Token64>("visBone", 21);
    mesh.Set<uint32_t>("flags", 0x40);
    mesh.Set<Token64>("meshName", 22);
    mesh.Set<LateFloat3>("minBound", {-1, -1, -1});
    mesh.Set<LateFloat3>("maxBound", {1, 1, 1});
    mesh.Set<int32_t>("materialIndex", 2);
    mesh.SetString(&m_heap, "materialName", "Skin");
    SetArray<uint32_t>(mesh, "seamVertIndices", {1});
    // The order 0, 2, 1 differs from the kit mesh's own 0, 1, 2 on purpose: the two index lists
    // end in different places and must not be mixed up.
    SetArray<uint16_t>(mesh.NewArray(&m_heap, "lods", 1), "indices", {0, 2, 1});
    mesh.NewArray(&m_heap, "bounds", 1).Set<float>("sphereRadius", 3);
    Granny::MeshDesc kit = LateKitMesh({"Position", "BoneWeights", "BoneIndices"},
                                       {{{0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
                                        {{1, 0, 0}, {255, 0, 0, 0}, {1, 0, 0, 0}},
                                        {{0, 1, 0}, {255, 0, 0, 0}, {1, 0, 0, 0}}},
                                       2);
    kit.indices = {0, 1, 2};
    SetKitMesh(mesh, kit);
    Convert(root, 64);

    // The field itself is gone from the current type, not merely empty.
    EXPECT_FALSE(Current(MODEL_FILE_CHUNK_MODL).Has("meshes"));
    const CModelFileRecord current = GeometryMesh(0);
    ASSERT_TRUE(current);
    EXPECT_EQ(current.Get<Token64>("visBone"), 21u);
    EXPECT_EQ(current.Get<uint32_t>("flags"), 0x40u);
    EXPECT_EQ(current.Get<Token64>("meshName"), 22u);
    EXPECT_EQ(current.Get<LateFloat3>("maxBound"), (LateFloat3{1, 1, 1}));
    EXPECT_EQ(current.Get<int32_t>("materialIndex"), 2);
    EXPECT_STREQ(current.String("materialName"), "Skin");
    EXPECT_EQ(current.Count("seamVertIndices"), 1u);
    EXPECT_EQ(current.Element("bounds", 0).Get<float>("sphereRadius"), 3.0f);
    const CModelFileRecord geometry = current.Pointer("geometry");
    ASSERT_TRUE(geometry);
    const CModelFileRecord verts = geometry.Inline("verts");
    EXPECT_EQ(verts.Get<uint32_t>("vertexCount"), 3u);
    const CModelFileRecord blob = verts.Inline("mesh");
    // The vertex format follows from the component names of the kit mesh: position, weights and
    // bone indexes.
    EXPECT_EQ(blob.Get<uint32_t>("fvf"), uint32_t(GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP));
    ASSERT_EQ(blob.Count("vertices"), kit.vertices.vertices.size());
    // The vertex bytes are compared as a block, since they are taken over without any change of
    // layout.
    EXPECT_EQ(std::memcmp(blob.ArrayData("vertices"), kit.vertices.vertices.data(), kit.vertices.vertices.size()), 0);
    const CModelFileRecord indices = geometry.Inline("indices");
    ASSERT_EQ(indices.Count("indices"), 3u);
    // These are the kit mesh's indexes; those of the level of detail are checked below.
    EXPECT_EQ(indices.Get<uint16_t>("indices", 1), 1u);
    EXPECT_EQ(indices.Get<uint16_t>("indices", 2), 2u);
    ASSERT_EQ(geometry.Count("lods"), 1u);
    ASSERT_EQ(geometry.Element("lods", 0).Count("indices"), 3u);
    EXPECT_EQ(geometry.Element("lods", 0).Get<uint16_t>("indices", 1), 2u);
}

// Three bytes cannot be a kit mesh. The mesh must still be carried through all the steps, with one
// zero bound, no material and no vertexes, and without raising an assertion, which TearDown would
// report.
TEST_F(ModelFileConvertModlLateTest, MeshWhoseKitDataIsRefusedKeepsEmptyGeometry) {
    const CModelFileRecord root = NewRoot(47);
    const CModelFileRecord mesh = root.NewArray(&m_heap, "meshes", 1);
    SetArray<uint16_t>(mesh.NewArray(&m_heap, "lods", 1), "indices", {0, 1, 2});
    SetArray<uint8_t>(mesh.Inline("mesh"), "mesh", {1, 2, 3});
    Convert(root, 47);
    const CModelFileRecord current = GeometryMesh(0);
    ASSERT_TRUE(current);
    ASSERT_EQ(current.Count("bounds"), 1u);
    EXPECT_EQ(current.Element("bounds", 0).Get<float>("sphereRadius"), 0.0f);
    EXPECT_EQ(current.Get<int32_t>("materialIndex"), -1);
    const CModelFileRecord geometry = current.Pointer("geometry");
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry.Inline("verts").Get<uint32_t>("vertexCount"), 0u);
    EXPECT_EQ(geometry.Inline("verts").Inline("mesh").Count("vertices"), 0u);
    // The levels of detail are stored beside the blob and not inside it, so they survive when the
    // blob is refused.
    ASSERT_EQ(geometry.Count("lods"), 1u);
    EXPECT_EQ(geometry.Element("lods", 0).Count("indices"), 3u);
}

// Bones are listed in an order unlike the skeleton's, and one is unknown to it, so neither the
// position in the list nor the name alone gives the expected result.
TEST_F(ModelFileConvertModlLateTest, GeometryMeshesNameTheirBonesByTokenAndSkeletonIndex) {
    const CModelFileRecord root = NewRoot(64);
    const CModelFileRecord mesh = root.NewArray(&m_heap, "meshes", 1);
    Granny::MeshDesc kit = LateKitMesh({"Position"}, {{{0, 0, 0}, {}, {}}}, 0);
    kit.boneNames = {"Skel:Hand", "Skel:Missing", "Skel:Root"};
    SetKitMesh(mesh, kit);
    // The skeleton comes as a chunk of its own, because the root at version 64 no longer carries
    // one.
    Convert(root, 64, NModelFileConvertTest::ConvertTestSkeleton(&m_heap, {"Skel:Root", "Skel:Hand"}));
    const CModelFileRecord current = GeometryMesh(0);
    ASSERT_TRUE(current);
    const CModelFileRecord geometry = current.Pointer("geometry");
    ASSERT_TRUE(geometry);
    ASSERT_EQ(current.Count("boneBindings"), 3u);
    ASSERT_EQ(geometry.Count("transforms"), 3u);
    // The missing bone gets token 0 and index 0. Index 0 is also the root bone's, so only the
    // token tells the two apart.
    const Token64 tokens[] = {Token64FromStr("Hand"), 0, Token64FromStr("Root")};
    const uint32_t indexes[] = {1, 0, 0};
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(current.Get<Token64>("boneBindings", j), tokens[j]) << j;
        EXPECT_EQ(geometry.Get<uint32_t>("transforms", j), indexes[j]) << j;
    }
}

// The vertexes hold 12 bytes each, while the component names changed below call for 20. Weights
// and indexes would then be read past the vertex, so the mesh is expected to give zero bounds, one
// for each of its two bindings.
TEST_F(ModelFileConvertModlLateTest, KitVerticesSmallerThanTheirFormatGiveZeroBounds) {
    const CModelFileRecord root = NewRoot(47);
    Granny::MeshDesc kit = LateKitMesh({"Position"}, {{{1, 2, 3}, {}, {}}, {{4, 5, 6}, {}, {}}}, 2);
    // The names are replaced after the description was built, so the vertex size stays at 12.
    kit.vertices.componentNames = {"Position", "BoneWeights", "BoneIndices"};
    SetKitMesh(root.NewArray(&m_heap, "meshes", 1), kit);
    Convert(root, 47);
    const CModelFileRecord mesh = GeometryMesh(0);
    ASSERT_EQ(mesh.Count("bounds"), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(mesh.Element("bounds", k).Get<LateFloat3>("center"), LateFloat3{}) << k;
        EXPECT_EQ(mesh.Element("bounds", k).Get<float>("sphereRadius"), 0.0f) << k;
    }
}

// Tests the pairwise walk on its own, without a file, because many steps rest on it: unequal
// counts raise the given text once and only the common elements are visited.
TEST(ModelFileConvertModlLate, PairsOfArraysOfDifferentCountsVisitTheCommonElements) {
    CRecordHeap heap(1u << 20);
    const NPackFile::PackTypeDef* def = ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, 52);
    const CModelFileRecord src = CModelFileRecord::New(&heap, def);
    const CModelFileRecord dest = CModelFileRecord::New(&heap, def);
    // Three against two, so index 2 exists only in the source and must not be visited.
    src.NewArray(&heap, "clothData", 3);
    dest.NewArray(&heap, "clothData", 2);
    std::vector<uint32_t> visited;
    CAssertCatcher asserts;
    ModelFileConvertEachPair(src, dest, "clothData", "counts differ",
                          [&](const CModelFileRecord&, const CModelFileRecord&, uint32_t i) { visited.push_back(i); });
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"counts differ"});
    EXPECT_EQ(visited, (std::vector<uint32_t>{0, 1}));
}

}  // namespace
