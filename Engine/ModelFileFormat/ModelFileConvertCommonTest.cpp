/*
 * These tests check the helpers that chunk converters share: bone-name tokens, bone lookups, the
 * sort of record arrays and the source that finds a file's skeleton. The first group builds
 * records in a scratch heap and calls the helpers on them directly. The fixture's tests turn such
 * records into file images, put some of them in the test archive, open a model file and construct
 * a skeleton source on it. They then compare bone names, assert texts and the archive's count of
 * loads. That archive state and the read limit outlive a single source, so tests that loop or
 * change the limit set them back themselves.
 */
#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"

#include "Engine/ModelFileFormat/ModelFileConvertTestUtil.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NModelFileConvertTest::CModelFileConvertTest;
using NModelFileConvertTest::ConvertTestArchiveState;
using NModelFileConvertTest::ConvertTestOpen;
using NModelFileConvertTest::ConvertTestSkeleton;
using NModelFileConvertTest::ConvertTestSkeletonImage;
using NPackFile::CRecordHeap;

namespace {

TEST(ModelFileConvertCommonTest, TokensOfBoneNames) {
    struct Case {
        const char* name;
        bool afterLastColon;
        const char* tokenText;
    };
    // "A:B:Hand_L" tells the last colon from the first, since a cut at the first would leave
    // "B:Hand_L". "Skel:" has nothing after its colon and must give the token of an empty text,
    // not fall back to the whole name.
    const Case cases[] = {
        {"Skel:Hand_L", false, "Skel:Hand_L"},
        {"Skel:Hand_L", true, "Hand_L"},
        {"A:B:Hand_L", true, "Hand_L"},
        {"Hand_L", true, "Hand_L"},
        {"Skel:", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModelFileBoneNameToken(c.name, c.afterLastColon), Token64FromStr(c.tokenText));
    }
    // A null name has no text to hash, so the answer is plain 0.
    EXPECT_EQ(ModelFileBoneNameToken(nullptr, true), 0u);
}

TEST(ModelFileConvertCommonTest, FindsTheFirstMatchingBone) {
    CRecordHeap heap(1u << 16);
    // Three bones end in "Hand", at indexes 1, 2 and 3, so that the lookups below can tell a
    // prefix match from a whole-name match and the first hit from later ones.
    const CModelFileRecord root = ConvertTestSkeleton(&heap, {"Root", "A:Hand", "B:Hand", "Hand", "Hips"});
    // The lookups take the skeleton structure, not a record view, so the address of the nested
    // record is reinterpreted. It points into the heap above, which has to outlive the lookups.
    const auto* skeleton = reinterpret_cast<const ModelGrannySkeleton*>(
        root.Pointer("skeletonData").Pointer("grannyModel").Pointer("Skeleton").Address());
    const Token64 hand = Token64FromStr("Hand");
    // With prefixes cut off, "A:Hand" at index 1 already matches. With whole names compared, only
    // the bare "Hand" at index 3 does.
    EXPECT_EQ(ModelFileFindBoneByToken(skeleton, hand, true), 1);
    EXPECT_EQ(ModelFileFindBoneByToken(skeleton, hand, false), 3);
    EXPECT_EQ(ModelFileFindBoneByToken(skeleton, Token64FromStr("B:Hand"), false), 2);
    EXPECT_EQ(ModelFileFindBoneByToken(skeleton, Token64FromStr("Spine"), true), -1);
    EXPECT_EQ(ModelFileFindBoneByToken(nullptr, hand, true), -1);
    EXPECT_EQ(ModelFileFindBoneByName(skeleton, "B:Hand"), 2);
    EXPECT_EQ(ModelFileFindBoneByName(skeleton, "b:hand"), -1);  // case counts
    EXPECT_EQ(ModelFileFindBoneByName(skeleton, nullptr), -1);
    EXPECT_EQ(ModelFileBoneCount(skeleton), 5u);
    // Index 4 is the last of five bones, and index 5 is the first one past them, which gives null.
    EXPECT_STREQ(ModelFileBoneName(skeleton, 4), "Hips");
    EXPECT_EQ(ModelFileBoneName(skeleton, 5), nullptr);
}

// Records move with their pointers on their targets; 64-bit keys compare
// unsigned; equal keys keep their order.
TEST(ModelFileConvertCommonTest, SortsRecordsByKey) {
    CRecordHeap heap(1u << 16);
    const CModelFileRecord props = CModelFileRecord::New(&heap, ModelFilePropertiesDef);
    // The keys catch wrong comparisons. A signed compare would put 0x8000000000000000 first, and a
    // compare of the low 32 bits would put 0x100000000, whose low half is 0, before 5. The
    // repeated 0x100000000 checks the order of equal keys.
    const uint64_t ids[] = {0x8000000000000000ull, 0x100000000ull, 0xFFFFFFFFull, 5, 0x100000000ull};
    const char16_t* texts[] = {u"top", u"high", u"low", u"five", u"high2"};
    props.NewArray(&heap, "properties", 5);
    for (uint32_t i = 0; i < 5; ++i) {
        props.Element("properties", i).Set<uint64_t>("id", ids[i]);
        // The text labels its record. As it is reached through a pointer field, it also shows
        // whether that pointer still finds its target after the record has moved.
        props.Element("properties", i).SetString(&heap, "strVal", texts[i]);
    }
    ModelFileSortRecords(props, "properties", "id");
    const uint64_t sortedIds[] = {5, 0xFFFFFFFFull, 0x100000000ull, 0x100000000ull, 0x8000000000000000ull};
    // "high" was entered before "high2" under the same key, so it has to come out before it.
    const char16_t* sortedTexts[] = {u"five", u"low", u"high", u"high2", u"top"};
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(props.Element("properties", i).Get<uint64_t>("id"), sortedIds[i]);
        EXPECT_EQ(std::u16string(props.Element("properties", i).WideString("strVal")), sortedTexts[i]);
    }

    // A pointer array's entries move; the records stay.
    const CModelFileRecord geometry = CModelFileRecord::New(&heap, ModelFileGeometryDef);
    const CModelFileRecord meshes = geometry.NewArray(&heap, "meshes", 3);
    const uint64_t names[] = {30, 10, 20};
    for (uint32_t i = 0; i < 3; ++i)
        geometry.Element("meshes", i).Set<uint64_t>("meshName", names[i]);
    // The record with key 10 sits at entry 1. Its address is kept to show that sorting brings the
    // same record to entry 0, not a copy of its contents.
    const uint8_t* second = geometry.Element("meshes", 1).Address();
    ModelFileSortRecords(geometry, "meshes", "meshName");
    EXPECT_EQ(geometry.Element("meshes", 0).Address(), second);
    EXPECT_EQ(geometry.Element("meshes", 1).Get<uint64_t>("meshName"), 20u);
    EXPECT_EQ(geometry.Element("meshes", 2).Get<uint64_t>("meshName"), 30u);
    // This view was taken of the first record before the sort. It still reads 30, although the
    // array now reaches that record through its last entry.
    EXPECT_EQ(meshes.Get<uint64_t>("meshName"), 30u);
}

TEST(ModelFileConvertCommonTest, RefusesKeysOfOtherSizes) {
    CRecordHeap heap(1u << 16);
    const CModelFileRecord props = CModelFileRecord::New(&heap, ModelFilePropertiesDef);
    props.NewArray(&heap, "fixedOffsetData", 2);
    // The names stand in descending order, so a sort that went ahead in spite of the refused key
    // could show up as a swap.
    props.Element("fixedOffsetData", 0).Set<uint64_t>("name", 2);
    props.Element("fixedOffsetData", 1).Set<uint64_t>("name", 1);
    CAssertCatcher asserts;
    ModelFileSortRecords(props, "fixedOffsetData", "translation");
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Model record sort key of another size"});
    EXPECT_EQ(props.Element("fixedOffsetData", 0).Get<uint64_t>("name"), 2u);
}

// Adds builders for the two kinds of image the tests need: one whose skeleton chunk merely names
// another file, and one that holds skeleton data itself.
class ModelFileSkeletonSourceTest : public CModelFileConvertTest {
protected:
    // A file whose "SKEL" chunk names the skeleton file reference.
    std::vector<uint8_t> ReferringImage(const std::u16string& reference) {
        CRecordHeap heap(1u << 16);
        return ConvertTestSkeletonImage(ConvertTestSkeleton(&heap, {}, reference.c_str()));
    }
    std::vector<uint8_t> SkeletonImage(const std::vector<const char*>& bones, bool model = true) {
        // The heap is needed just while the image is built. The returned bytes are a vector of
        // their own, so they can be stored or opened after the heap is gone.
        CRecordHeap heap(1u << 16);
        return ConvertTestSkeletonImage(ConvertTestSkeleton(&heap, bones, nullptr, model));
    }
    // The bone names of the skeleton the source finds (empty for none).
    static std::vector<std::string> BoneNames(const CModelFileSkeletonSource& source) {
        std::vector<std::string> names;
        // A source without a skeleton passes null here, which counts as 0 bones, so the loop does
        // not run and the list stays empty.
        for (uint32_t i = 0; i < ModelFileBoneCount(source.Skeleton()); ++i)
            names.push_back(ModelFileBoneName(source.Skeleton(), i));
        return names;
    }
};

TEST_F(ModelFileSkeletonSourceTest, TakesTheOwnSkeleton) {
    const std::vector<uint8_t> image = SkeletonImage({"Root", "Hips"});
    auto file = ConvertTestOpen(image);
    {
        // The inner scope ends the source before the chunk is removed below, because its
        // destructor is what gives up the lock.
        CModelFileSkeletonSource source(file.get(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        EXPECT_EQ(BoneNames(source), (std::vector<std::string>{"Root", "Hips"}));
        EXPECT_NE(source.SkeletonData(), nullptr);
    }
    // Skeleton data with a model in the file itself settles the search, so the archive is not
    // read.
    EXPECT_EQ(ConvertTestArchiveState().loads, 0u);
    // Unlocked again: the chunk can be removed.
    CAssertCatcher asserts;
    file->RemoveChunk(MODEL_FILE_CHUNK_SKEL);
    EXPECT_EQ(asserts.Count(), 0u);
    // UINT32_MAX is the version reported for a chunk that is not there, which shows that the
    // removal took effect.
    EXPECT_EQ(file->GetChunkVersion(MODEL_FILE_CHUNK_SKEL), UINT32_MAX);
}

TEST_F(ModelFileSkeletonSourceTest, TakesTheSkeletonOfAnArchiveFile) {
    const std::u16string skeletonPath = ArchivePath(0x1234);
    Store(skeletonPath, SkeletonImage({"Root", "Spine", "Head"}));
    const std::vector<uint8_t> image = ReferringImage(skeletonPath);
    auto file = ConvertTestOpen(image);
    // 52 is the value of MODEL_FILE_CONVERT_CATEGORY, the category for what converters read from
    // other files.
    CModelFileSkeletonSource source(file.get(), MEM_ARENA_TEMP, 52);
    EXPECT_EQ(BoneNames(source), (std::vector<std::string>{"Root", "Spine", "Head"}));
    EXPECT_EQ(ConvertTestArchiveState().loads, 1u);
}

// Names that are not archive files are never read: no skeleton.
TEST_F(ModelFileSkeletonSourceTest, OpensNoOtherFile) {
    // An absolute path, a path that climbs out of its folder, a plain relative path, and a proper
    // archive path with one character too many: the last shows that the whole name has to fit the
    // form, not just its start.
    const std::u16string names[] = {u"/etc/passwd", u"../Skeletons/Rig.modl", u"Skeletons/Rig.modl",
                                    ArchivePath(0x1234) + u"x"};
    for (const std::u16string& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // A usable skeleton is stored under the refused name as well, so an empty result comes
        // from the form of the name and not from a missing file.
        Store(name, SkeletonImage({"Root"}));
        const std::vector<uint8_t> image = ReferringImage(name);
        auto file = ConvertTestOpen(image);
        CAssertCatcher asserts;
        CLogCatcher log;
        CModelFileSkeletonSource source(file.get(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        EXPECT_EQ(source.Skeleton(), nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"skeletonFile"});
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"Model skeleton file is not an archive file; converting without a skeleton"));
        // The name is turned down before the archive is even asked about the file, not merely
        // before its bytes are loaded.
        EXPECT_TRUE(ConvertTestArchiveState().infoAsked.empty());
        EXPECT_EQ(ConvertTestArchiveState().loads, 0u);
    }
}

// Each way of not finding a skeleton reports its check and goes on.
TEST_F(ModelFileSkeletonSourceTest, GoesOnWithoutASkeleton) {
    const std::u16string missing = ArchivePath(0x2001);
    const std::u16string noData = ArchivePath(0x2002);
    const std::u16string noModel = ArchivePath(0x2003);
    const std::u16string notPack = ArchivePath(0x2004);
    // This file can be read but holds just a reference to 0x2005, which is not stored. The source
    // does not follow that second reference, so the expected assert is about the missing
    // skeletonData.
    Store(noData, ReferringImage(ArchivePath(0x2005)));
    Store(noModel, SkeletonImage({}, false));
    Store(notPack, std::vector<uint8_t>(40, 0x5A));
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        std::vector<std::string> asserts;
    };
    // The assert text shows how far the search came. "skeletonFile" covers both a file that is
    // absent and bytes that do not open as a pack file, while the refSkeletonChunk texts mean that
    // the file opened and its contents fell short.
    const Case cases[] = {
        {"own data without a model", SkeletonImage({}, false), {"skeletonData->grannyModel"}},
        {"file not in the archive", ReferringImage(missing), {"skeletonFile"}},
        {"file that names another", ReferringImage(noData), {"refSkeletonChunk->skeletonData"}},
        {"file without a model", ReferringImage(noModel), {"refSkeletonChunk->skeletonData->grannyModel"}},
        {"file that is no model file", ReferringImage(notPack), {"skeletonFile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = ConvertTestOpen(c.image);
        CAssertCatcher asserts;
        CLogCatcher log;
        CModelFileSkeletonSource source(file.get(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        EXPECT_EQ(source.Skeleton(), nullptr);
        EXPECT_EQ(source.SkeletonData(), nullptr);
        // The whole list is compared, so a second assert further along the same path would fail
        // the case too.
        EXPECT_EQ(asserts.Texts(), c.asserts);
    }
    // Neither data nor a reference: nothing to report.
    CRecordHeap heap(1u << 16);
    // A fresh skeleton record has neither data nor a file name. That is a valid state for a file,
    // so the source stays silent.
    const std::vector<uint8_t> empty = ConvertTestSkeletonImage(CModelFileRecord::New(&heap, ModelFileSkeletonDef));
    auto file = ConvertTestOpen(empty);
    CAssertCatcher asserts;
    CModelFileSkeletonSource source(file.get(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    EXPECT_EQ(source.Skeleton(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

// A file naming itself, and two files naming each other, are each read once.
TEST_F(ModelFileSkeletonSourceTest, ReadsASelfOrCycleOnce) {
    const std::u16string self = ArchivePath(0x3001);
    const std::u16string a = ArchivePath(0x3002);
    const std::u16string b = ArchivePath(0x3003);
    Store(self, ReferringImage(self));
    Store(a, ReferringImage(b));
    Store(b, ReferringImage(a));
    for (const std::u16string& start : {self, a}) {
        // The count adds up over both rounds of the loop and would otherwise carry the first
        // round's load into the second.
        ConvertTestArchiveState().loads = 0;
        const std::vector<uint8_t> image = ConvertTestArchiveState().files[start];
        auto file = ConvertTestOpen(image);
        CAssertCatcher asserts;
        CModelFileSkeletonSource source(file.get(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        EXPECT_EQ(source.Skeleton(), nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"refSkeletonChunk->skeletonData"});
        // Starting from a, the source loads b and stops there, although b names a again. Starting
        // from self, the file is loaded once through its own reference.
        EXPECT_EQ(ConvertTestArchiveState().loads, 1u);
    }
}

// A read that does not complete in time leaves no skeleton; every wait ends.
TEST_F(ModelFileSkeletonSourceTest, GivesUpOnAReadThatDoesNotComplete) {
    const std::u16string path = ArchivePath(0x4001);
    Store(path, SkeletonImage({"Root"}));
    // Held reads stay pending, so the wait can end just by its time limit. The limit is cut to 2
    // ms to keep the test short.
    ConvertTestArchiveState().holdReads = true;
    CModelFileSkeletonSource::SetReadWaitLimit(2);
    const std::vector<uint8_t> image = ReferringImage(path);
    auto file = ConvertTestOpen(image);
    CAssertCatcher asserts;
    CLogCatcher log;
    {
        CModelFileSkeletonSource source(file.get(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        EXPECT_EQ(source.Skeleton(), nullptr);
    }
    // The limit is static and would apply to sources in later tests, so it is raised again as soon
    // as this source is gone.
    CModelFileSkeletonSource::SetReadWaitLimit(10000);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"skeletonFile"});
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Model skeleton file read did not complete; converting without a skeleton"));
    // A fatal check, because the next line indexes the first held read.
    ASSERT_EQ(ConvertTestArchiveState().held.size(), 1u);
    // The read that ran out of time ends as cancelled and is not left pending after the source has
    // gone.
    EXPECT_EQ(ConvertTestArchiveState().held[0]->GetState(), uint32_t(LOAD_STATE_CANCELLED));
}

}  // namespace
