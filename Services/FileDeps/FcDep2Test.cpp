// The grouped file dependency table: its groups and its "DEPS" pack file.

#include "Services/FileDeps/FileDeps.h"
#include "Services/FileDeps/FileDepsInt.h"
#include "Services/FileDeps/FileDepsTestUtil.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/TempHeap/TempHeap.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One group in a form that serves both to build tables and to compare what was read back. A null
// name stands for a group stored without one.
struct FcDep2TestGroup {
    const char16_t* name;
    uint32_t flags;
    std::vector<FileDepsTestFile> files;
};

// The bytes of a pack file of fileType holding one chunk "ARCH" at
// chunkVersion whose root carries rootVersion and the groups.
std::vector<uint8_t> FcDep2TestPack(uint32_t fileType, uint32_t chunkVersion, uint32_t rootVersion,
                                    const std::vector<FcDep2TestGroup>& groups) {
    // The records point into this heap, so it has to live until WriteChunk has stored them.
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = static_cast<FcDependencyFileDataV0*>(heap.Alloc(sizeof(FcDependencyFileDataV0)));
    auto* groupRecords = static_cast<FcDepenencyGroupDataV0*>(
        heap.Alloc(unsigned(groups.size() * sizeof(FcDepenencyGroupDataV0))));
    root->version = rootVersion;
    root->groups.Set(groupRecords, uint32_t(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::vector<FileDepsTestFile>& files = groups[g].files;
        auto* fileRecords = static_cast<FcDependecyDataV0*>(
            heap.Alloc(unsigned(files.size() * sizeof(FcDependecyDataV0))));
        for (size_t f = 0; f < files.size(); ++f) {
            fileRecords[f].baseId = files[f].baseId;
            fileRecords[f].fileId = files[f].fileId;
            const std::vector<uint32_t>& deps = files[f].deps;
            fileRecords[f].dependencies.Set(
                deps.empty() ? nullptr
                             : static_cast<uint32_t*>(heap.Dup(deps.data(), unsigned(deps.size() * 4))),
                uint32_t(deps.size()));
        }
        groupRecords[g].flags = groups[g].flags;
        // AddGroup refuses a null name, so a nameless group has to be made by writing the records
        // directly, as here.
        groupRecords[g].name.Set(groups[g].name ? heap.StrDup(groups[g].name) : nullptr);
        groupRecords[g].files.Set(fileRecords, uint32_t(files.size()));
    }
    IPackFile* packFile = PackFileCreateEmpty(fileType);
    EXPECT_TRUE(packFile->WriteChunk(FILE_DEPS_CHUNK, chunkVersion, FcDependencyFileDataV0Def, root));
    TFArray<uint8_t> bytes;
    packFile->Save(&bytes);
    packFile->Release();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Base id 0x20 comes before 0x10, so a table that sorted its files would be told apart from one
// that keeps the order of adding. The flags of "Sounds" use the top bit, which shows whether the
// full 32 bits survive.
const std::vector<FcDep2TestGroup> kFcDep2Groups = {
    {u"Maps", 0x4, {{0x20, 0x201, {0x10, 0x30}}, {0x10, 0x101, {}}}},
    {u"Sounds", 0x80000001, {{0x30, 0x301, {0x10}}}},
};

// The grouped table of kFcDep2Groups, built through the interface.
FileDepsTestTable FcDep2TestTable() {
    FileDepsTestTable table(FcDeps2Create());
    for (const FcDep2TestGroup& group : kFcDep2Groups)
        FileDepsTestAdd(table.get(), table->AddGroup(group.name, group.flags), group.files);
    return table;
}

// The name of a definition: its terminator's.
std::string FcDep2TestDefName(const NPackFile::PackTypeDef* def) {
    // An entry's type can carry a hint as well, as in PACK_TYPE_DWORD | PACK_HINT_HEX, so it is
    // compared through PACK_DEF_TYPE. The walk needs a terminator to stop.
    while (PACK_DEF_TYPE(def->type) != NPackFile::PACK_TYPE_TERMINATOR)
        ++def;
    return def->name;
}

}  // namespace

TEST(FcDep2, GroupsAreFoundWhateverTheLetterCase) {
    FileDepsTestTable table(FcDeps2Create());
    EXPECT_EQ(0u, table->AddGroup(u"Maps", 4));
    EXPECT_EQ(1u, table->AddGroup(u"Sounds", 8));
    EXPECT_EQ(0u, table->AddGroup(u"mAPS", 4));
    EXPECT_EQ(2u, table->GetGroupCount());
    EXPECT_EQ(8u, table->GetGroupFlags(1));
    EXPECT_EQ(std::u16string(u"Maps"), table->GetGroupName(0));
    // Starts at a value that no group has, so the match must write it; the failed search after it
    // must leave 1 in place.
    unsigned index = 9;
    EXPECT_TRUE(table->FindGroup(u"SOUNDS", &index));
    EXPECT_EQ(1u, index);
    EXPECT_FALSE(table->FindGroup(u"Models", &index));
    EXPECT_EQ(1u, index);
}

// Each misuse must raise its one assertion and still return the fallback value, with the table
// unchanged at the end.
TEST(FcDep2, MisusedGroupsAreReported) {
    FileDepsTestTable table(FcDeps2Create());
    table->AddGroup(u"Maps", 4);
    struct Case {
        const char* assertion;
        void (*misuse)(IFcDeps* table);
    };
    // The texts are the asserted expressions in FcDep2.cpp word for word, so renaming a variable
    // there means changing them here.
    const Case cases[] = {
        {"flags == m_groups[groupIndex].flags",
         [](IFcDeps* t) { EXPECT_EQ(0u, t->AddGroup(u"MAPS", 5)); }},
        {"name", [](IFcDeps* t) { EXPECT_EQ(uint32_t(FC_DEPS_NO_GROUP), t->AddGroup(nullptr, 0)); }},
        {"groupIndex < m_groups.Count()", [](IFcDeps* t) { EXPECT_EQ(0u, t->GetGroupFlags(1)); }},
        {"groupIndex < m_groups.Count()", [](IFcDeps* t) { EXPECT_EQ(nullptr, t->GetGroupName(1)); }},
        {"groupIndex < m_groups.Count()", [](IFcDeps* t) { FileDepsTestAdd(t, 1, {{5, 0x51, {}}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        CAssertCatcher asserts;
        c.misuse(table.get());
        EXPECT_EQ(std::vector<std::string>{c.assertion}, asserts.Texts());
    }
    EXPECT_EQ(1u, table->GetGroupCount());
    EXPECT_EQ(4u, table->GetGroupFlags(0));
    EXPECT_TRUE(FileDepsTestAllFiles(table.get()).empty());
}

TEST(FcDep2, SavedPackFileHoldsTheGroupsAndFiles) {
    FileDepsTestTable table = FcDep2TestTable();
    const std::vector<uint8_t> bytes = FileDepsTestSave(table.get());
    ASSERT_EQ(uint32_t(FILE_DEPS_FILE_TYPE), PackFileGetType(uint32_t(bytes.size()), bytes.data()));
    IPackFile* packFile = PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data());
    ASSERT_EQ(0u, packFile->GetChunkVersion(FILE_DEPS_CHUNK));

    CTempHeap heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    // The definitions are read from the pack file itself, with the heap passed in for them, so
    // heap must outlive def.
    const NPackFile::PackTypeDef* def = packFile->GetTypeInfo(FILE_DEPS_CHUNK, &heap);
    ASSERT_TRUE(def);
    EXPECT_EQ("FcDependencyFileDataV0", FcDep2TestDefName(def));
    // Entry 1 of the root definition is "groups" and entry 2 of the group definition is "files";
    // these positions follow the arrays in FcDep2.cpp.
    EXPECT_EQ("FcDepenencyGroupDataV0", FcDep2TestDefName(NPackFile::PackDefReference(&def[1])));
    const NPackFile::PackTypeDef* groupDef = NPackFile::PackDefReference(&def[1]);
    EXPECT_EQ("FcDependecyDataV0", FcDep2TestDefName(NPackFile::PackDefReference(&groupDef[2])));

    uint32_t chunkBytes = 0;
    const auto* root = static_cast<const FcDependencyFileDataV0*>(
        packFile->LockChunk(FILE_DEPS_CHUNK, 0, &chunkBytes));
    ASSERT_TRUE(root);
    EXPECT_EQ(0u, root->version);
    ASSERT_EQ(2u, root->groups.Count());
    // Everything is copied out here, because the chunk's pointers are not to be used once it is
    // unlocked. Names go into their own list, as FcDep2TestGroup holds just a pointer.
    std::vector<FcDep2TestGroup> read;
    std::vector<std::u16string> names;
    for (uint32_t g = 0; g < 2; ++g) {
        const FcDepenencyGroupDataV0& group = root->groups.Data()[g];
        names.emplace_back(group.name.Get());
        FcDep2TestGroup copy{nullptr, group.flags, {}};
        for (uint32_t f = 0; f < group.files.Count(); ++f) {
            const FcDependecyDataV0& file = group.files.Data()[f];
            const uint32_t* deps = file.dependencies.Data();
            copy.files.push_back({file.baseId, file.fileId,
                                  std::vector<uint32_t>(deps, deps + file.dependencies.Count())});
        }
        read.push_back(copy);
    }
    packFile->UnlockChunk(FILE_DEPS_CHUNK);
    packFile->Release();
    EXPECT_EQ((std::vector<std::u16string>{u"Maps", u"Sounds"}), names);
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(kFcDep2Groups[g].flags, read[g].flags);
        EXPECT_EQ(kFcDep2Groups[g].files, read[g].files);
    }
}

TEST(FcDep2, LoadKeepsGroupNamesAndFlags) {
    FileDepsTestTable saved = FcDep2TestTable();
    const std::vector<uint8_t> bytes = FileDepsTestSave(saved.get());
    FileDepsTestTable table(FcDeps2Create());
    ASSERT_EQ(uint32_t(FC_DEPS_LOAD_OK), table->Load(uint32_t(bytes.size()), bytes.data()));
    EXPECT_EQ(2u, table->GetGroupCount());
    EXPECT_EQ(std::u16string(u"Sounds"), table->GetGroupName(1));
    EXPECT_EQ(0x80000001u, table->GetGroupFlags(1));
    EXPECT_EQ(FileDepsTestRecords(saved.get()), FileDepsTestRecords(table.get()));
    // Pairs hold the file id first, then the base id, in the order the files were added and not by
    // base id.
    EXPECT_EQ((FileDepsTestPairs{{0x201, 0x20}, {0x101, 0x10}, {0x301, 0x30}}),
              FileDepsTestAllFiles(table.get()));
}

TEST(FcDep2, LoadRefusesWhatIsNotAGroupedTable) {
    // Valid in itself, so that a case built from it fails for the one thing it changes.
    const std::vector<FcDep2TestGroup> good = {{u"Maps", 0, {{5, 0x51, {}}}}};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // What the table still holds after the failed load.
        FileDepsTestPairs kept;
    };
    // The right file type but no chunk, which passes the type test in Load and fails at the chunk
    // lock.
    IPackFile* empty = PackFileCreateEmpty(FILE_DEPS_FILE_TYPE);
    TFArray<uint8_t> emptyBytes;
    empty->Save(&emptyBytes);
    empty->Release();
    std::vector<uint8_t> cut = FcDep2TestPack(FILE_DEPS_FILE_TYPE, 0, 0, good);
    cut.resize(cut.size() - 5);
    // In the last case file 5 is added before the bad id ends the load, and file 6 is never
    // reached, so the pair 0x51, 5 is what stays.
    const Case cases[] = {
        {"flat words", {0, 0, 0, 0}, {}},
        {"another file type", FcDep2TestPack(PackFourcc('D', 'E', 'P', 'T'), 0, 0, good), {}},
        {"no chunk", std::vector<uint8_t>(emptyBytes.begin(), emptyBytes.end()), {}},
        {"chunk version 1", FcDep2TestPack(FILE_DEPS_FILE_TYPE, 1, 0, good), {}},
        {"root version 1", FcDep2TestPack(FILE_DEPS_FILE_TYPE, 0, 1, good), {}},
        {"cut short", cut, {}},
        {"base id at the limit",
         FcDep2TestPack(FILE_DEPS_FILE_TYPE, 0, 0,
                        {{u"Maps", 0, {{5, 0x51, {}}, {FC_DEPS_BASE_ID_LIMIT, 1, {}}, {6, 0x61, {}}}}}),
         {{0x51, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDepsTestTable table(FcDeps2Create());
        EXPECT_EQ(uint32_t(FC_DEPS_LOAD_BAD_FORMAT), table->Load(uint32_t(c.bytes.size()), c.bytes.data()));
        EXPECT_EQ(c.kept, FileDepsTestAllFiles(table.get()));
    }
}

// The null name makes AddGroup assert once and return FC_DEPS_NO_GROUP, and LoadGroups passes over
// that group's files. The load goes on, so file 6 arrives, its group taking index 0 though it is
// stored second.
TEST(FcDep2, LoadSkipsTheFilesOfAGroupWithoutAName) {
    const std::vector<uint8_t> bytes = FcDep2TestPack(
        FILE_DEPS_FILE_TYPE, 0, 0, {{nullptr, 0, {{5, 0x51, {}}}}, {u"Maps", 0, {{6, 0x61, {}}}}});
    FileDepsTestTable table(FcDeps2Create());
    CAssertCatcher asserts;
    EXPECT_EQ(uint32_t(FC_DEPS_LOAD_OK), table->Load(uint32_t(bytes.size()), bytes.data()));
    EXPECT_EQ(std::vector<std::string>{"name"}, asserts.Texts());
    EXPECT_EQ((FileDepsTestPairs{{0x61, 6}}), FileDepsTestAllFiles(table.get()));
}

// Tries three values at each byte. 0 and 0xFF may equal the byte that was there, but flipping the
// lowest bit always changes it.
TEST(FcDep2, EveryDamagedByteLoadsOrFailsCleanly) {
    FileDepsTestTable saved = FcDep2TestTable();
    const std::vector<uint8_t> bytes = FileDepsTestSave(saved.get());
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (const uint8_t value : {uint8_t(0), uint8_t(0xFF), uint8_t(bytes[at] ^ 0x01)}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] = value;
            // An assertion is no failure here, since damaged data may set one off; the caught
            // texts are not compared.
            CAssertCatcher asserts;
            IFcDeps* table = nullptr;
            const uint32_t result = FileDepsLoad(uint32_t(damaged.size()), damaged.data(), &table);
            // Takes over the table so that it is freed in each round.
            FileDepsTestTable owner(table);
            // A damaged header may make it a flat table.
            EXPECT_LE(result, uint32_t(FC_DEPS_LOAD_UNTERMINATED)) << at;
            // A damaged dependency may name a file that the table lacks, as when 0x10 becomes
            // 0x11; resolving must still return no more entries than there are files.
            EXPECT_LE(FileDepsTestResolve(table, {0x10, 0x20, 0x30}, false).size(),
                      FileDepsTestAllFiles(table).size())
                << at;
        }
    }
}

// The other table's indices do not fit this one: "Sounds" is 0 there and 1 here, "MAPS" is 1 there
// and 0 here. Files must follow the name and not the index, which puts base id 1 in group 1 and
// base id 2 in group 0.
TEST(FcDep2, MergeJoinsGroupsByName) {
    FileDepsTestTable table(FcDeps2Create());
    FileDepsTestAdd(table.get(), table->AddGroup(u"maps", 4), {{3, 0x31, {}}});
    FileDepsTestTable other(FcDeps2Create());
    FileDepsTestAdd(other.get(), other->AddGroup(u"Sounds", 2), {{1, 0x11, {2}}});
    FileDepsTestAdd(other.get(), other->AddGroup(u"MAPS", 1), {{2, 0x21, {3}}});

    table->Merge(other.get());
    EXPECT_EQ(2u, table->GetGroupCount());
    EXPECT_EQ(std::u16string(u"maps"), table->GetGroupName(0));
    // 4 joined with 1, while the name keeps the spelling this table had first.
    EXPECT_EQ(5u, table->GetGroupFlags(0));
    EXPECT_EQ(std::u16string(u"Sounds"), table->GetGroupName(1));
    EXPECT_EQ(2u, table->GetGroupFlags(1));
    EXPECT_EQ((std::vector<FileDepsTestRecord>{
                  {{1, 0x11, {2}}, 1}, {{2, 0x21, {3}}, 0}, {{3, 0x31, {}}, 0}}),
              FileDepsTestRecords(table.get()));
}
