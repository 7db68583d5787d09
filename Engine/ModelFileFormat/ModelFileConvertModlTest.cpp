/*
 * Checks the converters of the "MODL" chunk by building a record tree in an old layout, sending it
 * through them and comparing the fields that come out. Most tests go through the fixture: the tree
 * is allocated on its heap, written to an in-memory file, reopened, filtered up to a chosen
 * version and read under a lock. Two tests run further filter entries as well, one the full
 * filters and one those of the chunks split off, and one calls converters directly on mismatched
 * records. Field names are looked up in the layout of a given version, so the same data can answer
 * to different names before and after a step. Assertions a converter is meant to raise are caught
 * by a CAssertCatcher that must exist before the conversion starts.
 */
#include "Engine/ModelFileFormat/ModelFileConvertModl.h"

#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileConvertTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Kits/Anim/Anim.h"
#include "Services/Token/Token.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using NModelFileConvertTest::ConvertTestFile;
using NModelFileConvertTest::ConvertTestOpen;
using NModelFileConvertTest::ConvertTestSave;
using NPackFile::CRecordHeap;

namespace {

using ModlTestFloat2 = std::array<float, 2>;
using ModlTestFloat3 = std::array<float, 3>;
using ModlTestFloat4 = std::array<float, 4>;

// The position in this array ties the test data together: animation i has this name, the token of
// this name, duration 2 - i, move speed 1.5 + i and its bytes in m_blobs[i]. Reordering the names
// changes which animation carries the visibility track, since Version7Model gives it to element 0.
const char* const kModlTestAnimations[] = {"Walk", "Run"};

// Both the input records and the expected values get their tokens here, so a comparison holds for
// whatever number a name maps to.
Token64 ModlTestToken(const char* text) {
    return Token64FromStr(text);
}

// A record `field` in src with two elements in `list` and one in dest with
// one; the first old element.
CModelFileRecord ModlTestShorterList(CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest,
                                     const char* field, const char* list) {
    // Both sides get the record, so the converter gets past a missing-record check and reaches the
    // count check. The element returned belongs to src. A caller sets a value there that would
    // show up in dest if the converter carried on after the mismatch.
    const CModelFileRecord to = dest.NewRecord(heap, field);
    dest.SetPointer(field, to);
    to.NewArray(heap, list, 1);
    const CModelFileRecord from = src.NewRecord(heap, field);
    src.SetPointer(field, from);
    from.NewArray(heap, list, 2);
    return from.Element(list, 0);
}

// A chunk locked at a version for the life of the object.
struct ModlTestLock {
    // Not owned: the file has to outlive the lock, because the destructor calls into it.
    IPackFile* file = nullptr;
    uint32_t fourcc = 0;
    CModelFileRecord root;
    ModlTestLock(IPackFile* packFile, uint32_t chunk, uint32_t version) : file(packFile), fourcc(chunk) {
        // The layout is looked up for exactly the version being locked, and root reads the chunk
        // through it. Asking for a version other than the one the chunk has reached is a test
        // failure, which callers detect by asserting that root is set.
        const NPackFile::PackTypeDef* def = ModelFileVersionRoot(chunk, version);
        root = CModelFileRecord(def, PackFileLockChunkChecked(file, chunk, version, def));
    }
    ~ModlTestLock() {
        // An unset root means that no chunk was obtained, so there is no lock to give back.
        if (root)
            file->UnlockChunk(fourcc);
    }
    // A copy would unlock the same chunk a second time in its destructor. Declaring these also
    // suppresses the implicit move, so a lock stays where it was constructed.
    ModlTestLock(const ModlTestLock&) = delete;
    ModlTestLock& operator=(const ModlTestLock&) = delete;
};

// A converted file with its "MODL" chunk locked at the version converted into.
struct ModlTestConverted {
    // Must stay declared before modl. Members are initialised in this order and destroyed in
    // reverse, so the file is there when the lock is taken and still there when the lock is
    // released.
    ConvertTestFile file;
    ModlTestLock modl;
    // The lock uses the member file, not the parameter, which has been emptied by the move at that
    // point.
    ModlTestConverted(ConvertTestFile converted, uint32_t version)
        : file(std::move(converted)), modl(file.get(), MODEL_FILE_CHUNK_MODL, version) {}
    // The reference points into this object, so it is valid while the ModlTestConverted lives.
    // Tests keep the owner in a local named run for that reason.
    const CModelFileRecord& Root() const { return modl.root; }
};

// Builds a "MODL" chunk of an older version, writes and reopens it, and
// converts it with the "MODL" entry of the model filter table cut at a
// version, so that one converter's work can be read at its own version.
class ModelFileConvertModlTest : public ::testing::Test {
protected:
    // Holds the input records a test builds, and lives as long as the fixture.
    CRecordHeap m_heap{1u << 20};
    // The bytes the current file was reopened from. They are kept in the fixture rather than in a
    // local of Write, so they remain after Write returns. The next Write replaces them, so a test
    // that converts twice lets go of the first file before it starts again.
    std::vector<uint8_t> m_image;

    CModelFileRecord Root(uint32_t version) {
        // The root comes in the layout of the given version, so a field that was added or renamed
        // in another version has to be addressed by the name it has in this one.
        return CModelFileRecord::New(&m_heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, version));
    }

    // The file of root (a "MODL" root of `version`), reopened from its bytes.
    ConvertTestFile Write(const CModelFileRecord& root, uint32_t version) {
        ConvertTestFile file(ModelFileCreateEmpty());
        // An EXPECT is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a file.
        EXPECT_TRUE(file->WriteChunk(MODEL_FILE_CHUNK_MODL, version, root.Def(), root.Address()));
        m_image = ConvertTestSave(file.get());
        return ConvertTestOpen(m_image);
    }

    // The model filter table with its "MODL" entry cut at version `to`
    // (with the registered converters); only that entry unless `all`.
    static void Filter(IPackFile* file, uint32_t to, bool all = true) {
        // A failed ASSERT in here ends this function and not the calling test. The file is then
        // left at the version it was written with, and the version check in ConvertInto reports
        // it.
        unsigned count = 0;
        const ModelFileVersionRow* rows = ModelFileVersionRows(MODEL_FILE_CHUNK_MODL, &count);
        // Guards the rows[v] accesses below: the largest index used is `to` itself.
        ASSERT_LT(to, count);
        std::vector<PackFilterVersion> versions;
        // Version 0 has nothing before it to convert from, so its converter is null. With `to` = 8
        // the loop makes 9 entries, 0 to 8, which is why the count given to the table below is to
        // + 1.
        for (uint32_t v = 0; v <= to; ++v)
            versions.push_back({rows[v].rootType, v ? ModelFileFindConverter(MODEL_FILE_CHUNK_MODL, v) : nullptr,
                                rows[v].skip ? 1u : 0u});
        // A copy is edited, so the shared filter table keeps its full "MODL" entry for other tests
        // and for ModelFileApplyFilters.
        std::vector<PackFilter> table(ModelFileGetFilters(), ModelFileGetFilters() + MODEL_FILE_FILTER_COUNT);
        // The "MODL" entry is replaced by position, and with `all` false it is the one entry
        // passed on, so it has to be the first in the table.
        ASSERT_EQ(table[0].fourcc, MODEL_FILE_CHUNK_MODL);
        // The entry points into the local vector `versions`, which therefore must not change or go
        // away before the Filter call below returns.
        table[0] = {MODEL_FILE_CHUNK_MODL, to + 1, versions.data()};
        file->Filter(all ? unsigned(table.size()) : 1u, table.data(), file);
    }

    // root written at version-1 and converted into version, with its
    // "MODL" chunk locked there.
    std::unique_ptr<ModlTestConverted> ConvertInto(const CModelFileRecord& root, uint32_t version) {
        // The version must be at least 1: for 0 the unsigned subtraction would wrap to the largest
        // uint32_t.
        return ConvertInto(root, version, version - 1);
    }
    // root written at `from`.
    std::unique_ptr<ModlTestConverted> ConvertInto(const CModelFileRecord& root, uint32_t version, uint32_t from) {
        // Tests that skip versions use this overload directly. Written at 29 and converted into
        // 34, for example, the chunk passes through every table entry from 30 up to 34.
        ConvertTestFile file = Write(root, from);
        // With the single "MODL" entry, chunks that a converter adds to the file are not converted
        // further and can be read in the layout they were created with.
        Filter(file.get(), version, false);
        EXPECT_EQ(file->GetChunkVersion(MODEL_FILE_CHUNK_MODL), version);
        // Returned through a pointer because the lock inside can be neither copied nor moved.
        return std::make_unique<ModlTestConverted>(std::move(file), version);
    }

    // A model record of `field` in owner with a skeleton of the bones.
    CModelFileRecord AddSkeleton(const CModelFileRecord& owner, const std::vector<const char*>& bones) {
        // The order of the names fixes the bone indexes the tests expect: with {"Root", "Hand",
        // "Head"}, "Head" is bone 2. The model record is returned, though callers that need just
        // the bones ignore it.
        const CModelFileRecord model = owner.NewRecord(&m_heap, "model");
        owner.SetPointer("model", model);
        const CModelFileRecord skeleton = model.NewRecord(&m_heap, "Skeleton");
        model.SetPointer("Skeleton", skeleton);
        // The array has to exist before its elements can be reached to set their names.
        skeleton.NewArray(&m_heap, "Bones", uint32_t(bones.size()));
        for (uint32_t i = 0; i < bones.size(); ++i)
            skeleton.Element("Bones", i).SetString(&m_heap, "Name", bones[i]);
        return model;
    }

    CModelFileRecord AddRecord(const CModelFileRecord& owner, const char* field) {
        // Creating a record does not attach it. Without SetPointer the owner's field would stay
        // null and the converter would see the data as absent.
        const CModelFileRecord record = owner.NewRecord(&m_heap, field);
        owner.SetPointer(field, record);
        return record;
    }

    template <class T>
    void SetValues(const CModelFileRecord& owner, const char* field, const std::vector<T>& values) {
        // Replaces the field with a new array of the list's length and then fills it. An empty
        // list writes no element. Callers name T explicitly because it cannot be deduced from a
        // braced list.
        owner.NewArray(&m_heap, field, uint32_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            owner.Set<T>(field, i, values[i]);
    }

    // A version-7 model: animations "Walk" (2 s, a visibility track of bone
    // 1) and "Run" (1 s) with kit data, move speeds 1.5 and 2.5, a fallback,
    // an import, and collision data with a sphere, a cube and a mesh. The
    // kit data of each animation in m_blobs.
    CModelFileRecord Version7Model() {
        // Shared by the test that stops at version 8 and the one that carries the new chunks on to
        // their current versions. Both check the numbers set here, so a change has to be followed
        // in both.
        const CModelFileRecord root = Root(7);
        root.NewArray(&m_heap, "animations", 2);
        for (uint32_t i = 0; i < 2; ++i) {
            Granny::AnimationDesc desc;
            desc.name = kModlTestAnimations[i];
            // Gives 2 - 0 = 2 seconds for "Walk" and 2 - 1 = 1 second for "Run".
            desc.duration = 2.0f - float(i);
            // Fills m_blobs[i], so it has to come before the lines that read its size and data.
            Granny::BuildAnimation(desc, &m_blobs[i]);
            const CModelFileRecord anim = root.Element("animations", i);
            anim.Set<uint64_t>("token", ModlTestToken(kModlTestAnimations[i]));
            // The record is given the bytes through the heap's Dup, while m_blobs[i] stays behind
            // as the reference that the version 8 test compares with byte by byte.
            anim.Inline("animation").SetArray("animation", uint32_t(m_blobs[i].size()),
                                              m_heap.Dup(m_blobs[i].data(), unsigned(m_blobs[i].size())));
            anim.Set<float>("moveSpeed", 1.5f + float(i));
        }
        const CModelFileRecord walk = root.Element("animations", 0);
        // "Run" gets no track, so the converted animations must show counts of 1 and 0. That tells
        // apart a converter that reads each animation's own list from one that reuses the first.
        walk.NewArray(&m_heap, "visTrackData", 1);
        walk.Element("visTrackData", 0).Set<uint32_t>("boneIndex", 1);
        SetValues<float>(walk.Element("visTrackData", 0), "keys", {0.25f, 0.75f});
        SetValues<uint64_t>(root, "animationFallbacks", {ModlTestToken("Idle")});
        root.NewArray(&m_heap, "animationImports", 1);
        root.Element("animationImports", 0).SetString(&m_heap, "filename", u"anims/base.modl");
        SetValues<uint64_t>(root.Element("animationImports", 0), "sequenceTokens", {ModlTestToken("Jump")});
        const CModelFileRecord collision = AddRecord(root, "collisionData");
        collision.NewArray(&m_heap, "spheres", 1);
        collision.Element("spheres", 0).Set<float>("radius", 2.5f);
        collision.Element("spheres", 0).Set<uint8_t>("surface", 7);
        collision.NewArray(&m_heap, "cubes", 1);
        // The three rows are the unit axes with 0 in the fourth column. In the current collision
        // layout this cube has to come out as a box with dimensions of 1, 1 and 1.
        collision.Element("cubes", 0).Set<std::array<ModlTestFloat4, 3>>(
            "transform", {ModlTestFloat4{1.0f, 0.0f, 0.0f, 0.0f}, ModlTestFloat4{0.0f, 1.0f, 0.0f, 0.0f},
                          ModlTestFloat4{0.0f, 0.0f, 1.0f, 0.0f}});
        collision.Element("cubes", 0).Set<uint8_t>("surface", 9);
        collision.NewArray(&m_heap, "meshes", 1);
        SetValues<uint16_t>(collision.Element("meshes", 0), "indices", {0, 1, 2});
        return root;
    }
    // The fixture keeps these through the conversion. They are empty until Version7Model has run.
    std::vector<uint8_t> m_blobs[2];
};

// ---- 6 ----

TEST_F(ModelFileConvertModlTest, BoneReferencesBecomeIndexesIntoTheModelSkeleton) {
    const CModelFileRecord root = Root(5);
    // Positions give the expected indexes: "Root" is 0, "Hand" 1 and "Head" 2. "Tail" and "Foot",
    // used further down, are not in this list.
    AddSkeleton(root, {"Root", "Hand", "Head"});
    root.NewArray(&m_heap, "meshes", 1);
    // One list mixes a found bone, a missing one and bone 0. The result must be {2, 0, 0}: a
    // missing bone keeps its place in the list as 0, which cannot be told from a reference to
    // "Root".
    SetValues<uint64_t>(root.Element("meshes", 0), "visTokens",
                        {ModlTestToken("Head"), ModlTestToken("Tail"), ModlTestToken("Root")});
    root.NewArray(&m_heap, "animations", 1);
    const CModelFileRecord anim = root.Element("animations", 0);
    anim.NewArray(&m_heap, "visTrackData", 2);
    anim.Element("visTrackData", 0).Set<uint64_t>("token", ModlTestToken("Hand"));
    SetValues<float>(anim.Element("visTrackData", 0), "keys", {0.5f, 1.0f});
    // This track names a missing bone and has no keys. It still has to come out as the second of
    // two tracks, with index 0.
    anim.Element("visTrackData", 1).Set<uint64_t>("token", ModlTestToken("Tail"));
    // Emitters and obstacles each name their bone in a field called "bone", and both become
    // "visBoneIndex" in version 6.
    const CModelFileRecord cloud = AddRecord(root, "cloudData");
    cloud.NewArray(&m_heap, "emitters", 1);
    cloud.Element("emitters", 0).Set<uint64_t>("bone", ModlTestToken("Head"));
    cloud.NewArray(&m_heap, "obstacles", 2);
    cloud.Element("obstacles", 0).Set<uint64_t>("bone", ModlTestToken("Hand"));
    cloud.Element("obstacles", 1).Set<uint64_t>("bone", ModlTestToken("Foot"));

    const auto run = ConvertInto(root, 6);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord mesh = result.Element("meshes", 0);
    // The count is asserted first, so the indexed reads below stay within the array.
    ASSERT_EQ(mesh.Count("visBoneIndices"), 3u);
    EXPECT_EQ(mesh.Get<uint32_t>("visBoneIndices", 0), 2u);
    EXPECT_EQ(mesh.Get<uint32_t>("visBoneIndices", 1), 0u);  // no such bone
    EXPECT_EQ(mesh.Get<uint32_t>("visBoneIndices", 2), 0u);
    const CModelFileRecord tracks = result.Element("animations", 0);
    ASSERT_EQ(tracks.Count("visTrackData"), 2u);
    EXPECT_EQ(tracks.Element("visTrackData", 0).Get<uint32_t>("boneIndex"), 1u);
    EXPECT_EQ(tracks.Element("visTrackData", 0).Count("keys"), 2u);
    EXPECT_EQ(tracks.Element("visTrackData", 1).Get<uint32_t>("boneIndex"), 0u);
    const CModelFileRecord clouds = result.Pointer("cloudData");
    EXPECT_EQ(clouds.Element("emitters", 0).Get<uint32_t>("visBoneIndex"), 2u);
    EXPECT_EQ(clouds.Element("obstacles", 0).Get<uint32_t>("visBoneIndex"), 1u);
    EXPECT_EQ(clouds.Element("obstacles", 1).Get<uint32_t>("visBoneIndex"), 0u);
}

TEST_F(ModelFileConvertModlTest, BoneIndexesWithoutASkeletonStayZero) {
    // There is no model record at all here, so no bone can be looked up. The list must keep its
    // length of 1 with the index left at 0, rather than being dropped.
    const CModelFileRecord root = Root(5);
    root.NewArray(&m_heap, "meshes", 1);
    SetValues<uint64_t>(root.Element("meshes", 0), "visTokens", {ModlTestToken("Head")});

    const auto run = ConvertInto(root, 6);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord mesh = result.Element("meshes", 0);
    ASSERT_EQ(mesh.Count("visBoneIndices"), 1u);
    EXPECT_EQ(mesh.Get<uint32_t>("visBoneIndices", 0), 0u);
}

// ---- 8 ----

TEST_F(ModelFileConvertModlTest, AnimationsAndCollisionMoveToChunksOfTheirOwn) {
    const CModelFileRecord root = Version7Model();

    const auto run = ConvertInto(root, 8);
    // Version 0 is where the converter creates both chunks. They stay there because ConvertInto
    // filters with the "MODL" entry alone. AnimationsAndCollisionOfVersion7EndInCurrentChunks
    // covers the way onward.
    ASSERT_EQ(run->file->GetChunkVersion(MODEL_FILE_CHUNK_ANIM), 0u);
    ASSERT_EQ(run->file->GetChunkVersion(MODEL_FILE_CHUNK_COLL), 0u);
    {
        // Unlocked at the end of this block, before the collision chunk is locked. That order is
        // not required: the next test holds both locks at once.
        ModlTestLock anim(run->file.get(), MODEL_FILE_CHUNK_ANIM, 0);
        ASSERT_TRUE(anim.root);
        ASSERT_EQ(anim.root.Count("animations"), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const CModelFileRecord converted = anim.root.Element("animations", i);
            EXPECT_EQ(converted.Get<uint64_t>("token"), ModlTestToken(kModlTestAnimations[i]));
            // Equal sizes are asserted first, because memcmp reads m_blobs[i].size() bytes from
            // both sides. The kit data must be carried over unchanged in this step.
            ASSERT_EQ(converted.Count("data"), m_blobs[i].size());
            EXPECT_EQ(std::memcmp(converted.ArrayData("data"), m_blobs[i].data(), m_blobs[i].size()), 0);
            EXPECT_EQ(converted.Get<float>("moveSpeed"), 1.5f + float(i));
            // Element 0, "Walk", has one track and element 1, "Run", has none.
            EXPECT_EQ(converted.Count("visTrackData"), i ? 0u : 1u);
        }
        const CModelFileRecord track = anim.root.Element("animations", 0).Element("visTrackData", 0);
        ASSERT_TRUE(track);
        EXPECT_EQ(track.Get<uint32_t>("boneIndex"), 1u);
        ASSERT_EQ(track.Count("keys"), 2u);
        EXPECT_EQ(track.Get<float>("keys", 1), 0.75f);
        EXPECT_EQ(anim.root.Count("compoundAnimations"), 0u);
        // The names lose their prefix on the way: "animationFallbacks" is read here as "fallbacks"
        // and "animationImports" as "imports".
        ASSERT_EQ(anim.root.Count("fallbacks"), 1u);
        EXPECT_EQ(anim.root.Get<uint64_t>("fallbacks", 0), ModlTestToken("Idle"));
        ASSERT_EQ(anim.root.Count("imports"), 1u);
        const CModelFileRecord convertedImport = anim.root.Element("imports", 0);
        EXPECT_EQ(std::u16string(convertedImport.WideString("filename")), u"anims/base.modl");
        ASSERT_EQ(convertedImport.Count("sequenceTokens"), 1u);
        EXPECT_EQ(convertedImport.Get<uint64_t>("sequenceTokens", 0), ModlTestToken("Jump"));
    }
    ModlTestLock coll(run->file.get(), MODEL_FILE_CHUNK_COLL, 0);
    ASSERT_TRUE(coll.root);
    ASSERT_EQ(coll.root.Count("spheres"), 1u);
    EXPECT_EQ(coll.root.Element("spheres", 0).Get<float>("radius"), 2.5f);
    EXPECT_EQ(coll.root.Element("spheres", 0).Get<uint8_t>("surface"), 7u);
    // The field is still called "cubes" in version 0 of this chunk. The current version calls it
    // "boxes".
    ASSERT_EQ(coll.root.Count("cubes"), 1u);
    EXPECT_EQ(coll.root.Element("cubes", 0).Get<uint8_t>("surface"), 9u);
    ASSERT_EQ(coll.root.Count("meshes"), 1u);
    EXPECT_EQ(coll.root.Element("meshes", 0).Count("indices"), 3u);
}

TEST_F(ModelFileConvertModlTest, AModelWithoutAnimationsStillGetsEmptyAnimationAndCollisionChunks) {
    // The root has no animations and no collisionData record. Locking both chunks shows that they
    // exist anyway, so a reader finds an empty list instead of a missing chunk.
    const auto run = ConvertInto(Root(7), 8);
    ModlTestLock anim(run->file.get(), MODEL_FILE_CHUNK_ANIM, 0);
    ModlTestLock coll(run->file.get(), MODEL_FILE_CHUNK_COLL, 0);
    ASSERT_TRUE(anim.root);
    ASSERT_TRUE(coll.root);
    EXPECT_EQ(anim.root.Count("animations"), 0u);
    EXPECT_EQ(coll.root.Count("meshes"), 0u);
    EXPECT_EQ(coll.root.Count("spheres"), 0u);
}

// ---- 11 ----

TEST_F(ModelFileConvertModlTest, CurvesAndFlipbooksMoveFromCloudsToTheirEmitters) {
    const CModelFileRecord root = Root(10);
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    // Three emitters cover three outcomes: emitter 0 is named by no cloud and must stay as it is,
    // emitter 1 takes data from the first cloud and emitter 2 from the second.
    clouds.NewArray(&m_heap, "emitters", 3);
    for (uint32_t i = 0; i < 3; ++i)
        clouds.Element("emitters", i).Set<uint32_t>("flags", 0x18);
    clouds.NewArray(&m_heap, "clouds", 2);
    const CModelFileRecord first = clouds.Element("clouds", 0);
    // Index 1 is valid. Index 7 is past the 3 emitters, so it must be asserted and skipped without
    // writing outside the array.
    SetValues<uint32_t>(first, "emitterIndices", {1, 7});
    first.Set<uint8_t>("opacityCurveType", 3);
    SetValues<ModlTestFloat2>(first, "opacityKeys", {{0.0f, 1.0f}, {1.0f, 0.5f}});
    // The cloud has a list of two, but an emitter has room for one flipbook. The first entry, with
    // 4 columns, is the one that must arrive.
    first.NewArray(&m_heap, "flipbook", 2);
    first.Element("flipbook", 0).Set<uint8_t>("columns", 4);
    first.Element("flipbook", 1).Set<uint8_t>("columns", 8);
    const CModelFileRecord second = clouds.Element("clouds", 1);
    SetValues<uint32_t>(second, "emitterIndices", {2});
    second.Set<uint8_t>("scaleCurveType", 2);
    SetValues<ModlTestFloat2>(second, "scaleKeys", {{0.5f, 2.0f}});

    // Has to be constructed before the conversion, which raises the assertion for emitter index 7.
    CAssertCatcher asserts;
    const auto run = ConvertInto(root, 11);
    EXPECT_TRUE(asserts.Saw("index < destClouds->emitterCount"));
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord emitters = result.Pointer("cloudData");
    ASSERT_EQ(emitters.Count("emitters"), 3u);

    const CModelFileRecord untouched = emitters.Element("emitters", 0);
    // All flag bits are kept and the new fields stay 0 or null, since the new defaults are given
    // just to emitters that a cloud refers to.
    EXPECT_EQ(untouched.Get<uint32_t>("flags"), 0x18u);
    EXPECT_EQ(untouched.Get<float>("colorFalloff"), 0.0f);
    EXPECT_FALSE(untouched.Pointer("flipbook"));

    const CModelFileRecord withOpacity = emitters.Element("emitters", 1);
    const CModelFileRecord opacity = withOpacity.Pointer("opacityCurve");
    ASSERT_TRUE(opacity);
    EXPECT_EQ(opacity.Get<uint8_t>("curveType"), 3u);
    ASSERT_EQ(opacity.Count("keys"), 2u);
    EXPECT_EQ(opacity.Get<ModlTestFloat2>("keys", 1), (ModlTestFloat2{1.0f, 0.5f}));
    // The first cloud has opacity keys but no scale keys, so no scale curve is created. Emitter 2
    // shows the opposite case.
    EXPECT_FALSE(withOpacity.Pointer("scaleCurve"));
    ASSERT_TRUE(withOpacity.Pointer("flipbook"));
    EXPECT_EQ(withOpacity.Pointer("flipbook").Get<uint8_t>("columns"), 4u);

    const CModelFileRecord withScale = emitters.Element("emitters", 2);
    EXPECT_FALSE(withScale.Pointer("opacityCurve"));
    ASSERT_TRUE(withScale.Pointer("scaleCurve"));
    EXPECT_EQ(withScale.Pointer("scaleCurve").Get<uint8_t>("curveType"), 2u);
    EXPECT_EQ(withScale.Pointer("scaleCurve").Count("keys"), 1u);
    for (const CModelFileRecord& emitter : {withOpacity, withScale}) {
        // Bit 0x8 is cleared and the rest kept: 0x18 becomes 0x10. This and the defaults below
        // apply to both referenced emitters, whichever curve they received.
        EXPECT_EQ(emitter.Get<uint32_t>("flags"), 0x10u);
        EXPECT_EQ(emitter.Get<float>("colorFalloff"), 1.0f);
        EXPECT_EQ(emitter.Get<ModlTestFloat2>("spawnWindEmit"), (ModlTestFloat2{1.0f, 1.0f}));
        EXPECT_EQ(emitter.Get<ModlTestFloat4>("texCoordRect"), (ModlTestFloat4{0.0f, 0.0f, 1.0f, 1.0f}));
    }
}

// ---- 20 ----

TEST_F(ModelFileConvertModlTest, ClothWeightsNameTheirBoneByToken) {
    const CModelFileRecord root = Root(19);
    // The second name holds a colon on purpose for the check below: in this step the token is made
    // from the full name "Skel:Spine", unlike the conversion into version 34, which uses the part
    // after the last colon.
    AddSkeleton(root, {"Root", "Skel:Spine"});
    root.NewArray(&m_heap, "clothData", 1);
    const CModelFileRecord cloth = root.Element("clothData", 0);
    cloth.NewArray(&m_heap, "groups", 1);
    const CModelFileRecord group = cloth.Element("groups", 0);
    group.NewArray(&m_heap, "weights", 2);
    group.Element("weights", 0).Set<uint16_t>("index", 1);
    group.Element("weights", 0).Set<uint8_t>("weight", 200);
    // With two bones the valid indexes are 0 and 1, so 2 is the first one out of range. It must
    // raise the assertion and give token 0, while the entry itself stays in the list.
    group.Element("weights", 1).Set<uint16_t>("index", 2);

    CAssertCatcher asserts;
    const auto run = ConvertInto(root, 20);
    EXPECT_TRUE(asserts.Saw("srcWeight.index < boneCount"));
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord weights = result.Element("clothData", 0).Element("groups", 0);
    ASSERT_EQ(weights.Count("weights"), 2u);
    EXPECT_EQ(weights.Element("weights", 0).Get<uint64_t>("token"), ModlTestToken("Skel:Spine"));
    EXPECT_EQ(weights.Element("weights", 0).Get<uint8_t>("weight"), 200u);
    EXPECT_EQ(weights.Element("weights", 1).Get<uint64_t>("token"), 0u);
}

// ---- 21 ----

TEST_F(ModelFileConvertModlTest, EmitterFlagsGiveAlignmentAndWindInfluence) {
    struct Case {
        uint32_t oldFlags;
        uint32_t flags;
        uint8_t alignmentType;
        uint8_t windInfluence;
    };
    // Bit 0x1 gives alignment 4 and bit 0x2 gives 5. With both set, as in 0x3, 0x1 wins, and with
    // neither the alignment is 1. Bit 0x40 becomes a wind influence of 0xFF. These three bits are
    // cleared from the flags, while those in 0x184 pass through.
    const Case cases[] = {
        {0x0, 0x0, 1, 0},   {0x1, 0x0, 4, 0},       {0x2, 0x0, 5, 0},
        {0x3, 0x0, 4, 0},   {0x40, 0x0, 1, 0xFF},   {0x184, 0x184, 1, 0},
    };
    const CModelFileRecord root = Root(20);
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    clouds.NewArray(&m_heap, "emitters", uint32_t(std::size(cases)));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        clouds.Element("emitters", i).Set<uint32_t>("flags", cases[i].oldFlags);
        // The pair becomes a single float, and the first value is the one kept. Emitter 0 goes
        // from {2, 9} to 2. The varying first value also shows that each emitter reads its own
        // record.
        clouds.Element("emitters", i).Set<ModlTestFloat2>("colorPeriod", {2.0f + float(i), 9.0f});
    }
    const auto run = ConvertInto(root, 21);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord converted = result.Pointer("cloudData");
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].oldFlags);
        const CModelFileRecord emitter = converted.Element("emitters", i);
        EXPECT_EQ(emitter.Get<uint32_t>("flags"), cases[i].flags);
        EXPECT_EQ(emitter.Get<uint8_t>("alignmentType"), cases[i].alignmentType);
        EXPECT_EQ(emitter.Get<uint8_t>("windInfluence"), cases[i].windInfluence);
        EXPECT_EQ(emitter.Get<float>("colorPeriod"), 2.0f + float(i));
        // Not set in the input: the step itself fills in {0, 1}.
        EXPECT_EQ(emitter.Get<ModlTestFloat2>("colorFalloff"), (ModlTestFloat2{0.0f, 1.0f}));
    }
}

// ---- 23 ----

TEST_F(ModelFileConvertModlTest, CloudObstaclesBecomeRootObstacles) {
    const CModelFileRecord root = Root(22);
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    clouds.NewArray(&m_heap, "obstacles", 2);
    clouds.Element("obstacles", 0).Set<uint64_t>("bone", ModlTestToken("Hand"));
    // The step sets bit 0x1 on each obstacle it moves and keeps the other bits, so 0x4 becomes
    // 0x5. The second obstacle, with no flags set, becomes 0x1.
    clouds.Element("obstacles", 0).Set<uint32_t>("flags", 0x4);
    clouds.Element("obstacles", 0).Set<ModlTestFloat3>("geoData", {1.0f, 2.0f, 3.0f});
    clouds.Element("obstacles", 1).Set<uint8_t>("type", 2);
    clouds.NewArray(&m_heap, "emitters", 1);
    // Emitters stay in the cloud data but gain bit 0x10000, so 0x2 becomes 0x10002.
    clouds.Element("emitters", 0).Set<uint32_t>("flags", 0x2);

    const auto run = ConvertInto(root, 23);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    ASSERT_EQ(result.Count("obstacles"), 2u);
    const CModelFileRecord first = result.Element("obstacles", 0);
    EXPECT_EQ(first.Get<uint64_t>("bone"), ModlTestToken("Hand"));
    EXPECT_EQ(first.Get<uint32_t>("flags"), 0x5u);
    EXPECT_EQ(first.Get<ModlTestFloat3>("geoData"), (ModlTestFloat3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(result.Element("obstacles", 1).Get<uint32_t>("flags"), 0x1u);
    EXPECT_EQ(result.Element("obstacles", 1).Get<uint8_t>("type"), 2u);
    EXPECT_EQ(result.Pointer("cloudData").Element("emitters", 0).Get<uint32_t>("flags"), 0x10002u);
}

// ---- 24 ----

TEST_F(ModelFileConvertModlTest, EmitterFlagBitsMoveToEmitterFlags) {
    struct Case {
        uint32_t oldFlags;
        uint32_t flags;
        uint32_t emitterFlags;
    };
    // Bits 0x4000 and 0x8000 leave the old field and arrive 13 places lower, as 2 and 4. Both
    // together, 0xC000, give 6. In the last case neither is set, so 0x10001 stays whole and
    // emitterFlags is 0.
    const Case cases[] = {{0x4000, 0, 2}, {0x8000, 0, 4}, {0xC000, 0, 6}, {0x10001, 0x10001, 0}};
    const CModelFileRecord root = Root(23);
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    clouds.NewArray(&m_heap, "emitters", uint32_t(std::size(cases)));
    for (uint32_t i = 0; i < std::size(cases); ++i)
        clouds.Element("emitters", i).Set<uint32_t>("flags", cases[i].oldFlags);
    const auto run = ConvertInto(root, 24);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].oldFlags);
        const CModelFileRecord emitter = result.Pointer("cloudData").Element("emitters", i);
        EXPECT_EQ(emitter.Get<uint32_t>("flags"), cases[i].flags);
        EXPECT_EQ(emitter.Get<uint32_t>("emitterFlags"), cases[i].emitterFlags);
    }
}

// ---- 25 ----

TEST_F(ModelFileConvertModlTest, FlipbookRatesBecomeFloatsAndStreaksGetJitter) {
    const CModelFileRecord root = Root(24);
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    clouds.NewArray(&m_heap, "emitters", 2);
    // Emitter 0 is left without a flipbook. Its pointer must still be null afterwards, so the
    // converter has to cope with emitters on both sides of that choice.
    AddRecord(clouds.Element("emitters", 1), "flipbook").Set<uint32_t>("fps", 24);
    const CModelFileRecord streaks = AddRecord(root, "streakData");
    streaks.NewArray(&m_heap, "streaks", 1);
    streaks.Element("streaks", 0).Set<float>("noise", 0.375f);

    const auto run = ConvertInto(root, 25);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord emitters = result.Pointer("cloudData");
    EXPECT_FALSE(emitters.Element("emitters", 0).Pointer("flipbook"));
    ASSERT_TRUE(emitters.Element("emitters", 1).Pointer("flipbook"));
    EXPECT_EQ(emitters.Element("emitters", 1).Pointer("flipbook").Get<float>("fps"), 24.0f);
    const CModelFileRecord streak = result.Pointer("streakData").Element("streaks", 0);
    // The old noise value is copied into jitter and also kept, so one input appears in two fields.
    EXPECT_EQ(streak.Get<float>("jitter"), 0.375f);
    EXPECT_EQ(streak.Get<float>("noise"), 0.375f);
}

// ---- 26 ----

TEST_F(ModelFileConvertModlTest, PropertiesBecomeOneListSortedById) {
    const CModelFileRecord root = Root(25);
    const CModelFileRecord properties = AddRecord(root, "properties");
    // The ids are out of order and interleave with the float ids below, so neither appending one
    // list to the other nor sorting each alone gives the expected result. The last id has its top
    // bit set: it sorts last as an unsigned number and would come first as a signed one.
    const uint64_t flagIds[] = {0x300, 0x100, 0x8000000000000000ull};
    SetValues<uint64_t>(properties, "boolTokens", {flagIds[0], flagIds[1], flagIds[2]});
    properties.NewArray(&m_heap, "floatValues", 2);
    properties.Element("floatValues", 0).Set<uint64_t>("token", 0x200);
    properties.Element("floatValues", 0).Set<float>("value", 0.5f);
    properties.Element("floatValues", 1).Set<uint64_t>("token", 0x50);
    properties.Element("floatValues", 1).Set<float>("value", -2.0f);

    const auto run = ConvertInto(root, 26);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    struct Expected {
        uint64_t id;
        uint32_t type;
        uint64_t val;
    };
    // Gives the form in which a float is stored in the 64-bit val: its 32 bits in the low half and
    // zeros above. The top bit of -2.0f is set, so this also shows that the value is not
    // sign-extended: 0xC0000000 stays 0x00000000C0000000.
    const auto bitsOf = [](float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return uint64_t(bits);
    };
    // Floats come out as type 1 with their bits. Each bool token comes out as type 0 with value 1,
    // since being listed is what makes it true.
    const Expected expected[] = {{0x50, 1, bitsOf(-2.0f)},
                                 {0x100, 0, 1},
                                 {0x200, 1, bitsOf(0.5f)},
                                 {0x300, 0, 1},
                                 {0x8000000000000000ull, 0, 1}};
    ASSERT_EQ(result.Count("properties"), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const CModelFileRecord property = result.Element("properties", i);
        EXPECT_EQ(property.Get<uint64_t>("id"), expected[i].id);
        EXPECT_EQ(property.Get<uint32_t>("type"), expected[i].type);
        EXPECT_EQ(property.Get<uint64_t>("val"), expected[i].val);
    }
}

TEST_F(ModelFileConvertModlTest, NoPropertiesRecordGivesNoList) {
    // The missing record is asserted by the converter, which then goes on and leaves an empty
    // list. Both halves are checked here.
    CAssertCatcher asserts;
    const auto run = ConvertInto(Root(25), 26);
    EXPECT_TRUE(asserts.Saw("srcData->properties"));
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    EXPECT_EQ(result.Count("properties"), 0u);
}

// ---- 29 ----

TEST_F(ModelFileConvertModlTest, TextureAnimationIdsWiden) {
    const CModelFileRecord root = Root(28);
    root.NewArray(&m_heap, "materials", 2);
    // Material 0 keeps no textures, so the converter also passes over an empty list before it
    // reaches this one.
    root.Element("materials", 1).NewArray(&m_heap, "textures", 2);
    // 0xAB has its top bit set. Widened as unsigned it stays 0xAB, whereas a signed step would
    // give 0xFFFFFFAB.
    root.Element("materials", 1).Element("textures", 0).Set<uint8_t>("uvAnimId", 0xAB);
    root.Element("materials", 1).Element("textures", 1).Set<uint8_t>("uvAnimId", 3);
    const auto run = ConvertInto(root, 29);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord material = result.Element("materials", 1);
    ASSERT_EQ(material.Count("textures"), 2u);
    EXPECT_EQ(material.Element("textures", 0).Get<uint32_t>("uvAnimId"), 0xABu);
    EXPECT_EQ(material.Element("textures", 1).Get<uint32_t>("uvAnimId"), 3u);
}

// ---- 34 ----

TEST_F(ModelFileConvertModlTest, MeshesNameTheirVisibilityBoneByTokenAndStreaksMoveAcceleration) {
    struct Case {
        std::vector<uint32_t> visBoneIndices;
        const char* visBone;  // null: 0
    };
    // The first index of the list decides. {1, 0} gives bone 1, whose token is made from "Hand",
    // the part of "Skel:Arm:Hand" after the last colon. An empty list gives 0, and so does index
    // 3, which is one past the three bones.
    const std::vector<Case> cases = {
        {{1, 0}, "Hand"}, {{2}, "Head"}, {{}, nullptr}, {{3}, nullptr}};
    // From the version before, and from one before the skipped versions 30 to 33.
    for (const uint32_t from : {33u, 29u}) {
        SCOPED_TRACE(from);
        const CModelFileRecord root = Root(from);
        AddSkeleton(root, {"Root", "Skel:Arm:Hand", "Head"});
        root.NewArray(&m_heap, "meshes", uint32_t(cases.size()));
        for (uint32_t i = 0; i < cases.size(); ++i)
            SetValues<uint32_t>(root.Element("meshes", i), "visBoneIndices", cases[i].visBoneIndices);
        const CModelFileRecord streaks = AddRecord(root, "streakData");
        streaks.NewArray(&m_heap, "streaks", 1);
        // The old acceleration has to arrive as velocity, with the new acceleration left at zero.
        // Two different non-zero components show that the whole vector is moved in order.
        streaks.Element("streaks", 0).Set<ModlTestFloat3>("acceleration", {0.0f, -9.5f, 1.0f});

        const auto run = ConvertInto(root, 34, from);
        const CModelFileRecord& result = run->Root();
        ASSERT_TRUE(result);
        for (uint32_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(result.Element("meshes", i).Get<uint64_t>("visBone"),
                      cases[i].visBone ? ModlTestToken(cases[i].visBone) : 0u);
        }
        const CModelFileRecord streak = result.Pointer("streakData").Element("streaks", 0);
        EXPECT_EQ(streak.Get<ModlTestFloat3>("velocity"), (ModlTestFloat3{0.0f, -9.5f, 1.0f}));
        EXPECT_EQ(streak.Get<ModlTestFloat3>("acceleration"), (ModlTestFloat3{0.0f, 0.0f, 0.0f}));
    }
}

// ---- 35 ----

TEST_F(ModelFileConvertModlTest, LightningColoursBecomeThreeKeys) {
    const CModelFileRecord root = Root(34);
    const CModelFileRecord lightning = AddRecord(root, "lightningData");
    lightning.NewArray(&m_heap, "bolts", 1);
    // The two colours differ, so a mix-up of begin and end would show. Each must be repeated three
    // times in its own field.
    lightning.Element("bolts", 0).Set<uint32_t>("colorBegin", 0x11223344);
    lightning.Element("bolts", 0).Set<uint32_t>("colorEnd", 0xFF00FF00);
    lightning.NewArray(&m_heap, "nodes", 2);

    const auto run = ConvertInto(root, 35);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord converted = result.Pointer("lightningData");
    const CModelFileRecord bolt = converted.Element("bolts", 0);
    using Keys = std::array<uint32_t, 3>;
    EXPECT_EQ(bolt.Get<Keys>("colorBegin"), (Keys{0x11223344, 0x11223344, 0x11223344}));
    EXPECT_EQ(bolt.Get<Keys>("colorEnd"), (Keys{0xFF00FF00, 0xFF00FF00, 0xFF00FF00}));
    // Opacity here, and updatePos on the nodes below, have no old value to come from. The step
    // sets them to 1 instead of leaving them at zero.
    EXPECT_EQ(bolt.Get<ModlTestFloat2>("opacity"), (ModlTestFloat2{1.0f, 1.0f}));
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(converted.Element("nodes", i).Get<float>("updatePos"), 1.0f);
}

// ---- 36 ----

TEST_F(ModelFileConvertModlTest, BoneConstraintStrengthsBecomeFloats) {
    struct Case {
        const char* field;
        float at255;
        float at51;
    };
    // Each byte is taken as a fraction of 255 and multiplied by the field's full strength. For
    // drag that is 20, so 255 gives 20 and 51, a fifth of 255, gives 4. The two distance strengths
    // have a full strength of 255 and so keep their number.
    const Case cases[] = {
        {"animBlend", 1.0f, 0.2f},       {"drag", 20.0f, 4.0f},
        {"gravity", 1.0f, 0.2f},         {"wind", 1.0f, 0.2f},
        {"angleStrength", 10.0f, 2.0f},  {"distanceInnerStrength", 255.0f, 51.0f},
        {"distanceOuterStrength", 255.0f, 51.0f}, {"twistStrength", 10.0f, 2.0f},
    };
    const CModelFileRecord root = Root(35);
    root.NewArray(&m_heap, "boneConstraints", 3);
    // The largest value, a fifth of it and zero: the two ends and one point between them.
    const uint8_t bytes[] = {255, 51, 0};
    for (uint32_t i = 0; i < 3; ++i) {
        for (const Case& c : cases)
            root.Element("boneConstraints", i).Set<uint8_t>(c.field, bytes[i]);
        // Already a float in version 35, so it must come through unscaled.
        root.Element("boneConstraints", i).Set<float>("twistOffset", 0.5f);
    }
    const auto run = ConvertInto(root, 36);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(result.Element("boneConstraints", 0).Get<float>(c.field), c.at255);
        // A fraction such as 0.2 has no exact float form, so this comparison allows for rounding.
        // The results for 255 and 0 are compared exactly.
        EXPECT_FLOAT_EQ(result.Element("boneConstraints", 1).Get<float>(c.field), c.at51);
        EXPECT_EQ(result.Element("boneConstraints", 2).Get<float>(c.field), 0.0f);
    }
    EXPECT_EQ(result.Element("boneConstraints", 0).Get<float>("twistOffset"), 0.5f);
}

// ---- 38 ----

TEST_F(ModelFileConvertModlTest, TrackMasksAreSortedByToken) {
    const CModelFileRecord root = Root(37);
    const CModelFileRecord model = AddRecord(root, "model");
    // Unsorted, and with one token whose top bit is set. It must end up last, which holds for
    // unsigned order but not for signed.
    const uint64_t tokens[] = {5, 0x8000000000000001ull, 1, 3};
    model.NewArray(&m_heap, "trackMasks", 4);
    for (uint32_t i = 0; i < 4; ++i) {
        model.Element("trackMasks", i).Set<uint64_t>("token", tokens[i]);
        // Each mask carries the low byte of its token, so the check below can tell whether the
        // mask moved together with it. The tokens 1 and 0x8000000000000001 share the byte 1.
        SetValues<uint8_t>(model.Element("trackMasks", i).Inline("trackMask"), "trackMask", {uint8_t(tokens[i])});
    }
    const auto run = ConvertInto(root, 38);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord converted = result.Pointer("model");
    const uint64_t sorted[] = {1, 3, 5, 0x8000000000000001ull};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CModelFileRecord mask = converted.Element("trackMasks", i);
        EXPECT_EQ(mask.Get<uint64_t>("token"), sorted[i]);
        EXPECT_EQ(mask.Inline("trackMask").Get<uint8_t>("trackMask", 0), uint8_t(sorted[i]));
    }
}

// ---- 39 ----

TEST_F(ModelFileConvertModlTest, StreakAnchorsStartAndEndWithTheirColour) {
    const CModelFileRecord root = Root(38);
    const CModelFileRecord streaks = AddRecord(root, "streakData");
    streaks.NewArray(&m_heap, "anchors", 2);
    streaks.Element("anchors", 0).Set<uint32_t>("color", 0x80FF0000);
    streaks.Element("anchors", 1).Set<uint32_t>("color", 0x12345678);
    // A field the step has no work on, to show that it is still copied beside the split colour.
    streaks.Element("anchors", 1).Set<float>("texV", 0.25f);
    const auto run = ConvertInto(root, 39);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    const CModelFileRecord anchors = result.Pointer("streakData");
    EXPECT_EQ(anchors.Element("anchors", 0).Get<uint32_t>("colorStart"), 0x80FF0000u);
    EXPECT_EQ(anchors.Element("anchors", 0).Get<uint32_t>("colorEnd"), 0x80FF0000u);
    EXPECT_EQ(anchors.Element("anchors", 1).Get<uint32_t>("colorStart"), 0x12345678u);
    EXPECT_EQ(anchors.Element("anchors", 1).Get<uint32_t>("colorEnd"), 0x12345678u);
    EXPECT_EQ(anchors.Element("anchors", 1).Get<float>("texV"), 0.25f);
}

// ---- 40 ----

TEST_F(ModelFileConvertModlTest, CloudVertexFormatFollowsTheirFlags) {
    // Bit 0x4 decides: it adds 0x8 to the base value 0x111, giving 0x119. The third case shows
    // that 0x1 does not disturb this, and the last that 0x1 and 0x2 together do not change the
    // format.
    const uint32_t flags[] = {0x0, 0x4, 0x5, 0x3};
    const uint32_t fvf[] = {0x111, 0x119, 0x119, 0x111};
    const CModelFileRecord root = Root(39);
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    clouds.NewArray(&m_heap, "clouds", 4);
    for (uint32_t i = 0; i < 4; ++i)
        clouds.Element("clouds", i).Set<uint32_t>("flags", flags[i]);
    const auto run = ConvertInto(root, 40);
    const CModelFileRecord& result = run->Root();
    ASSERT_TRUE(result);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(result.Pointer("cloudData").Element("clouds", i).Get<uint32_t>("fvf"), fvf[i]) << flags[i];
}

// ---- Opened as a whole ----

TEST_F(ModelFileConvertModlTest, AFileOfVersion22OpensWithItsCloudObstaclesAsRootObstacles) {
    const CModelFileRecord root = Root(22);
    // The step into version 26 asserts that this record exists, as NoPropertiesRecordGivesNoList
    // shows. An empty one is enough.
    AddRecord(root, "properties");
    const CModelFileRecord clouds = AddRecord(root, "cloudData");
    clouds.NewArray(&m_heap, "obstacles", 2);
    clouds.Element("obstacles", 0).Set<uint64_t>("bone", ModlTestToken("Hand"));
    clouds.Element("obstacles", 0).Set<uint32_t>("flags", 0x4);
    clouds.Element("obstacles", 1).Set<uint64_t>("bone", ModlTestToken("Foot"));
    ConvertTestFile file = Write(root, 22);
    {
        // Lives just for the filter call, which runs every step from 22 to the current version
        // rather than a single one.
        CAssertCatcher asserts;
        ModelFileApplyFilters(file.get());
    }
    const NModelFileConvertTest::CConvertTestChunk current(file.get(), MODEL_FILE_CHUNK_MODL);
    ASSERT_TRUE(current.Root());
    ASSERT_EQ(current.Root().Count("obstacles"), 2u);
    const Token64 bones[] = {ModlTestToken("Hand"), ModlTestToken("Foot")};
    // The step into 23 adds bit 0x1, so 0x4 gives 0x5 and an unset field gives 0x1. The later
    // steps must leave these values alone.
    const uint32_t flags[] = {0x5, 0x1};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(current.Root().Element("obstacles", i).Get<uint64_t>("bone"), bones[i]);
        EXPECT_EQ(current.Root().Element("obstacles", i).Get<uint32_t>("flags"), flags[i]);
    }
}

// A version-7 model with animations and collision data, beside a current
// skeleton chunk, converted to the version that moves them out and then
// with the chunks' own filter entries: the new chunks reach their current
// versions in the same pass.
TEST_F(ModelFileConvertModlTest, AnimationsAndCollisionOfVersion7EndInCurrentChunks) {
    const CModelFileRecord root = Version7Model();
    ConvertTestFile file(ModelFileCreateEmpty());
    ASSERT_TRUE(file->WriteChunk(MODEL_FILE_CHUNK_MODL, 7, root.Def(), root.Address()));
    // The bone at index 1 is "Rig:Hand". The track of "Walk" refers to bone 1 and ends up naming
    // it by token, so this chunk has to be in the file before the filters run.
    ASSERT_TRUE(ModelFileWriteChunk(
        file.get(), MODEL_FILE_CHUNK_SKEL,
        NModelFileConvertTest::ConvertTestSkeleton(&m_heap, {"Root", "Rig:Hand"}).Address()));
    // Saved once both chunks are written, so the reopened file holds the model and the skeleton.
    // The assignment below then gives up the file they were written to.
    m_image = ConvertTestSave(file.get());
    file = ConvertTestOpen(m_image);
    // With `all` left at true the entries for the other chunks run too. The animation and
    // collision chunks that the step into 8 creates are then carried on from version 0.
    Filter(file.get(), 8);

    ModlTestLock anim(file.get(), MODEL_FILE_CHUNK_ANIM, MODEL_FILE_VERSION_ANIM);
    ASSERT_TRUE(anim.root);
    // The current layout puts a "bank" record between the root and the lists that were directly
    // under the root in version 0.
    const CModelFileRecord bank = anim.root.Pointer("bank");
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank.Count("animations"), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(kModlTestAnimations[i]);
        const CModelFileRecord converted = bank.Element("animations", i);
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted.Get<uint64_t>("token"), ModlTestToken(kModlTestAnimations[i]));
        EXPECT_EQ(converted.Get<float>("moveSpeed"), 1.5f + float(i));
        // The kit data, in the kit's current layout, is the same animation.
        const CModelFileRecord data = converted.Inline("data");
        const uint8_t* bytes = data.ArrayData("animation");
        // The blob is checked before it is read as an animation, and a failure ends the test here.
        // The bytes may differ from m_blobs, so name and duration are compared instead.
        ASSERT_TRUE(bytes && Granny::CheckAnimation(bytes, data.Count("animation")));
        const Granny::Animation* kitAnimation = Granny::AnimationFromBlob(bytes);
        EXPECT_STREQ(kitAnimation->Name.Get(), kModlTestAnimations[i]);
        const float duration = kitAnimation->Duration;
        EXPECT_EQ(duration, 2.0f - float(i));
    }
    const CModelFileRecord track = bank.Element("animations", 0).Element("visTrackData", 0);
    ASSERT_TRUE(track);
    // Index 1 has become the token of "Hand", the part of "Rig:Hand" after the colon.
    EXPECT_EQ(track.Get<uint64_t>("boneToken"), ModlTestToken("Hand"));
    ASSERT_EQ(track.Count("keys"), 2u);
    EXPECT_EQ(track.Get<float>("keys", 1), 0.75f);
    ASSERT_EQ(bank.Count("fallbacks"), 1u);
    EXPECT_EQ(bank.Get<uint64_t>("fallbacks", 0), ModlTestToken("Idle"));
    ASSERT_EQ(bank.Count("imports"), 1u);
    const CModelFileRecord import = bank.Element("imports", 0);
    EXPECT_EQ(std::u16string(import.WideString("filename")), u"anims/base.modl");
    // The plain token list of the import has become a list of records, each with its token in
    // "name".
    ASSERT_EQ(import.Count("sequences"), 1u);
    EXPECT_EQ(import.Element("sequences", 0).Get<uint64_t>("name"), ModlTestToken("Jump"));

    ModlTestLock coll(file.get(), MODEL_FILE_CHUNK_COLL, MODEL_FILE_VERSION_COLL);
    ASSERT_TRUE(coll.root);
    ASSERT_EQ(coll.root.Count("spheres"), 1u);
    EXPECT_EQ(coll.root.Element("spheres", 0).Get<float>("radius"), 2.5f);
    EXPECT_EQ(coll.root.Element("spheres", 0).Get<uint8_t>("surface"), 7u);
    ASSERT_EQ(coll.root.Count("boxes"), 1u);
    EXPECT_EQ(coll.root.Element("boxes", 0).Get<uint8_t>("surface"), 9u);
    // Worked out from the cube's transform, whose three rows have length 1.
    EXPECT_EQ(coll.root.Element("boxes", 0).Get<ModlTestFloat3>("dimensions"), (ModlTestFloat3{1.0f, 1.0f, 1.0f}));
    // The version 7 collision data held no animations, so these two entries match the two
    // animations of the model.
    EXPECT_EQ(coll.root.Count("animations"), 2u);
}

// ---- Old and new records that disagree ----

// Counts that differ between the two versions (which the field-by-field
// step never gives, but a converter must not follow) are asserted, and the
// records past the shorter list are left alone.
TEST_F(ModelFileConvertModlTest, CountsThatDisagreeAreAssertedAndSkipped) {
    using FBuild = void (*)(CRecordHeap*, const CModelFileRecord&, const CModelFileRecord&);
    using FUntouched = bool (*)(const CModelFileRecord&);
    // For one mismatch, names the version converted into, the assertion text expected, a function
    // that sets up the two disagreeing records and a check that dest still holds what it held
    // before. The lambdas capture nothing, which lets them be stored as plain function pointers.
    struct Case {
        uint32_t version;
        const char* text;
        FBuild build;
        FUntouched untouched;
    };
    const Case cases[] = {
        {6, "destData->meshCount == srcData->meshCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             // The source mesh has one token. Had the converter gone on, mesh 0 of dest would have
             // a list of one index.
             src.NewArray(heap, "meshes", 2);
             src.Element("meshes", 0).NewArray(heap, "visTokens", 1);
             dest.NewArray(heap, "meshes", 1);
         },
         [](const CModelFileRecord& dest) { return dest.Element("meshes", 0).Count("visBoneIndices") == 0; }},
        {6, "destAnim->visTrackDataCount == srcAnim->visTrackDataCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             src.NewArray(heap, "animations", 1);
             src.Element("animations", 0).NewArray(heap, "visTrackData", 2);
             dest.NewArray(heap, "animations", 1);
             dest.Element("animations", 0).NewArray(heap, "visTrackData", 1);
             // The source tracks carry no token, so converting one would write 0. The 9 set
             // beforehand tells an untouched field from that.
             dest.Element("animations", 0).Element("visTrackData", 0).Set<uint32_t>("boneIndex", 9);
         },
         [](const CModelFileRecord& dest) {
             return dest.Element("animations", 0).Element("visTrackData", 0).Get<uint32_t>("boneIndex") == 9;
         }},
        {6, "srcData->cloudData",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             // Here the record is missing from src altogether while dest has one, so the converter
             // must not follow the null source pointer. The index of 9 again marks an untouched
             // emitter.
             const CModelFileRecord clouds = dest.NewRecord(heap, "cloudData");
             dest.SetPointer("cloudData", clouds);
             clouds.NewArray(heap, "emitters", 1);
             clouds.Element("emitters", 0).Set<uint32_t>("visBoneIndex", 9);
         },
         [](const CModelFileRecord& dest) {
             return dest.Pointer("cloudData").Element("emitters", 0).Get<uint32_t>("visBoneIndex") == 9;
         }},
        {21, "srcData->cloudData->emitterCount == destData->cloudData->emitterCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             // Flag 0x1 would give alignment 4 if it were converted, and even no flags would give
             // 1, so a remaining 0 shows that the emitter was skipped.
             ModlTestShorterList(heap, src, dest, "cloudData", "emitters").Set<uint32_t>("flags", 0x1);
         },
         [](const CModelFileRecord& dest) {
             return dest.Pointer("cloudData").Element("emitters", 0).Get<uint8_t>("alignmentType") == 0;
         }},
        {20, "srcGroup.weightCount == destGroup.weightCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             // The list holds copies of the two record handles, but they refer to the same data,
             // so the arrays made here belong to src and dest.
             for (const CModelFileRecord& data : {src, dest}) {
                 data.NewArray(heap, "clothData", 1);
                 data.Element("clothData", 0).NewArray(heap, "groups", 1);
             }
             // A skeleton with one bone makes weight index 0 valid. The assertion can then come
             // from the differing counts, and a followed entry would show the token of "Root"
             // instead of 0.
             const CModelFileRecord model = src.NewRecord(heap, "model");
             src.SetPointer("model", model);
             const CModelFileRecord skeleton = model.NewRecord(heap, "Skeleton");
             model.SetPointer("Skeleton", skeleton);
             skeleton.NewArray(heap, "Bones", 1);
             skeleton.Element("Bones", 0).SetString(heap, "Name", "Root");
             src.Element("clothData", 0).Element("groups", 0).NewArray(heap, "weights", 2);
             dest.Element("clothData", 0).Element("groups", 0).NewArray(heap, "weights", 1);
         },
         [](const CModelFileRecord& dest) {
             return dest.Element("clothData", 0).Element("groups", 0).Element("weights", 0).Get<uint64_t>("token") ==
                    0;
         }},
        {29, "srcMat->textureCount == destMat->textureCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             src.NewArray(heap, "materials", 1);
             src.Element("materials", 0).NewArray(heap, "textures", 2);
             // Would appear as 5 in dest if the texture were converted.
             src.Element("materials", 0).Element("textures", 0).Set<uint8_t>("uvAnimId", 5);
             dest.NewArray(heap, "materials", 1);
             dest.Element("materials", 0).NewArray(heap, "textures", 1);
         },
         [](const CModelFileRecord& dest) {
             return dest.Element("materials", 0).Element("textures", 0).Get<uint32_t>("uvAnimId") == 0;
         }},
        {36, "destData->boneConstraintCount == srcData->boneConstraintCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             src.NewArray(heap, "boneConstraints", 2);
             // Would become 20.0 in dest if the constraint were converted, as in
             // BoneConstraintStrengthsBecomeFloats.
             src.Element("boneConstraints", 0).Set<uint8_t>("drag", 255);
             dest.NewArray(heap, "boneConstraints", 1);
         },
         [](const CModelFileRecord& dest) {
             return dest.Element("boneConstraints", 0).Get<float>("drag") == 0.0f;
         }},
        {39, "srcData->streakData->anchorCount == destData->streakData->anchorCount",
         [](CRecordHeap* heap, const CModelFileRecord& src, const CModelFileRecord& dest) {
             // Would appear as 7 in both new colours if the anchor were converted.
             ModlTestShorterList(heap, src, dest, "streakData", "anchors").Set<uint32_t>("color", 7);
         },
         [](const CModelFileRecord& dest) {
             return dest.Pointer("streakData").Element("anchors", 0).Get<uint32_t>("colorStart") == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A heap for each case, so its records go away before the next one is built. It is
        // declared before src and dest, whose data lies in it.
        CRecordHeap heap(1u << 16);
        const CModelFileRecord src =
            CModelFileRecord::New(&heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, c.version - 1));
        const CModelFileRecord dest =
            CModelFileRecord::New(&heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, c.version));
        c.build(&heap, src, dest);
        // The converter is called on its own, without the field-by-field step that would first
        // have made the counts in dest agree with src.
        const FPackFilterFunc convert = ModelFileFindConverter(MODEL_FILE_CHUNK_MODL, c.version);
        ASSERT_NE(convert, nullptr);
        // Created after the records are built and before the call, so that what it sees comes from
        // the converter.
        CAssertCatcher asserts;
        // No file takes part, so the first argument is null. The raw addresses must point to roots
        // in the layouts of version - 1 and version, as the converter receives no description of
        // them.
        convert(nullptr, src.Address(), dest.Address(), &heap);
        EXPECT_TRUE(asserts.Saw(c.text));
        EXPECT_TRUE(c.untouched(dest));
    }
}

// Every version this module converts into names a converter, and those
// converters are registered.
TEST(ModelFileConvertModlRows, EveryRowIsRegisteredForAVersionMarkedToConvert) {
    // Needs no records or file, so it is a plain test outside the fixture.
    unsigned count = 0;
    const ModelFileVersionRow* rows = ModelFileVersionRows(MODEL_FILE_CHUNK_MODL, &count);
    ASSERT_NE(rows, nullptr);
    for (unsigned i = 0; i < ModelFileModlConverterCount; ++i) {
        const ModelFileConverterRow& row = ModelFileModlConverters[i];
        SCOPED_TRACE(row.version);
        EXPECT_EQ(row.fourcc, MODEL_FILE_CHUNK_MODL);
        // Keeps the lookup in rows on the next line within the table.
        ASSERT_LT(row.version, count);
        EXPECT_TRUE(rows[row.version].converter);
        // The lookup must return the very function named in this module's row. A missing
        // registration gives a different result, and so does another function registered for the
        // same version.
        EXPECT_EQ(ModelFileFindConverter(MODEL_FILE_CHUNK_MODL, row.version), row.function);
    }
}

}  // namespace
