// Behaviour that both forms of the file dependency table share.

#include "Services/FileDeps/FileDeps.h"
#include "Services/FileDeps/FileDepsTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the same tests on the grouped and the flat table through IFcDeps, so a rule checked here
// holds for both. The suite's parameter supplies the form; the fixture creates an empty table from
// it, with a group to add files to. Where the forms differ, in the text of the duplicate assertion
// and in finding a group by name, the tests consult the parameter. The plain tests at the end
// cover FileDepsLoad, which picks the form from the data.
struct FileDepsForm {
    const char* name;
    IFcDeps* (*create)();
    // The forms check different lookup tables, so the reported condition differs. Tests compare it
    // word for word: changing the asserted expression means changing it in the list below.
    const char* duplicateAssertion;
};

const FileDepsForm kFileDepsForms[] = {
    {"Grouped", FcDeps2Create, "!m_baseIdIndexTable.Find(baseId)"},
    {"Flat", FcDepsCreate, "!m_fileDeps.Find(THashKeyVal<unsigned>(baseId))"},
};

// A chain A -> B -> C, D on C and B, E alone.
enum : uint32_t { FD_A = 0x10, FD_B = 0x20, FD_C = 0x30, FD_D = 0x40, FD_E = 0x50 };

// Entries are base id, file id and dependencies. File ids differ from base ids, so a mix-up of the
// two shows. D names C ahead of B although B needs C, which puts C on Resolve's stack twice.
const std::vector<FileDepsTestFile> kFileDepsGraph = {
    {FD_A, 0xA1, {FD_B}},
    {FD_B, 0xB1, {FD_C}},
    {FD_C, 0xC1, {}},
    {FD_D, 0xD1, {FD_C, FD_B}},
    {FD_E, 0xE1, {}},
};

class FileDepsShared : public ::testing::TestWithParam<FileDepsForm> {
protected:
    FileDepsShared() : m_table(GetParam().create()) {
        // The grouped table adds this group; the flat one ignores the name and flags and answers
        // 0. Tests can therefore pass m_group to either form.
        m_group = m_table->AddGroup(u"DEFAULT", 0);
    }

    FileDepsTestTable m_table;
    unsigned m_group;
};

INSTANTIATE_TEST_SUITE_P(Forms, FileDepsShared, ::testing::ValuesIn(kFileDepsForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_P(FileDepsShared, LookupsAnswerKnownBaseIdsOnly) {
    FileDepsTestAdd(m_table.get(), m_group, kFileDepsGraph);

    EXPECT_EQ(0xD1u, m_table->GetFileId(FD_D));
    EXPECT_EQ(uint32_t(FC_DEPS_NO_FILE), m_table->GetFileId(0x11));
    unsigned group = 77;
    EXPECT_EQ(uint32_t(FC_DEPS_NO_FILE), m_table->GetFileIdAndGroup(0x11, &group));
    EXPECT_EQ(77u, group);
    EXPECT_EQ(0xB1u, m_table->GetFileIdAndGroup(FD_B, &group));
    EXPECT_EQ(m_group, group);

    uint32_t fileId = 5;
    TFArray<uint32_t> deps;
    // An entry present beforehand shows that dependencies are appended: the lookup of D leaves 99,
    // C, B.
    deps.Add(99);
    EXPECT_FALSE(m_table->GetFileRecord(0x11, &fileId, &group, &deps));
    EXPECT_EQ(5u, fileId);
    EXPECT_EQ(1u, deps.Count());
    group = 77;
    EXPECT_TRUE(m_table->GetFileRecord(FD_D, &fileId, &group, &deps));
    EXPECT_EQ(0xD1u, fileId);
    EXPECT_EQ(m_group, group);
    EXPECT_EQ((std::vector<uint32_t>{99, FD_C, FD_B}), std::vector<uint32_t>(deps.begin(), deps.end()));

    const TBitArray<>& baseIds = m_table->GetBaseIdSet();
    // The "&& baseId" excludes 0, also a multiple of 0x10: bits 0x10 to 0x50 must be set, and
    // neighbours such as 0x21 clear.
    for (uint32_t baseId = 0; baseId < 0x60; ++baseId)
        EXPECT_EQ(baseId % 0x10 == 0 && baseId, baseIds.Test(baseId)) << baseId;
}

TEST_P(FileDepsShared, AllFilesComeInTheOrderAdded) {
    FileDepsTestAdd(m_table.get(), m_group, {{0x30, 3, {}}, {0x10, 1, {0x30}}, {0x20, 2, {}}});
    EXPECT_EQ((FileDepsTestPairs{{3, 0x30}, {1, 0x10}, {2, 0x20}}),
              FileDepsTestAllFiles(m_table.get()));
}

TEST_P(FileDepsShared, ResolveListsEveryFileAfterItsDependencies) {
    FileDepsTestAdd(m_table.get(), m_group, kFileDepsGraph);
    struct Case {
        std::vector<uint32_t> input;
        bool noExpand;
        FileDepsTestPairs expected;
    };
    // Roots are taken in input order. For {A, D}, A brings in C and B, so D adds only itself; for
    // {D, A}, D brings them in and A adds only itself. With noExpand no dependencies are added,
    // but unknown ids and repeats still drop out.
    const Case cases[] = {
        {{FD_A}, false, {{0xC1, FD_C}, {0xB1, FD_B}, {0xA1, FD_A}}},
        {{FD_A}, true, {{0xA1, FD_A}}},
        // A shared dependency is listed once.
        {{FD_A, FD_D}, false, {{0xC1, FD_C}, {0xB1, FD_B}, {0xA1, FD_A}, {0xD1, FD_D}}},
        {{FD_D, FD_A}, false, {{0xC1, FD_C}, {0xB1, FD_B}, {0xD1, FD_D}, {0xA1, FD_A}}},
        // Unknown base ids are dropped, duplicates listed once.
        {{0x99, FD_E, FD_C, 0x98, FD_E}, false, {{0xE1, FD_E}, {0xC1, FD_C}}},
        {{FD_D, 0x99, FD_A, FD_D}, true, {{0xD1, FD_D}, {0xA1, FD_A}}},
        {{FD_B, FD_A}, false, {{0xC1, FD_C}, {0xB1, FD_B}, {0xA1, FD_A}}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input) + (c.noExpand ? " no expand" : ""));
        EXPECT_EQ(c.expected, FileDepsTestResolve(m_table.get(), c.input, c.noExpand));
    }
}

TEST_P(FileDepsShared, ResolveEndsOnACycle) {
    // 1 -> 2 -> 3 -> 1, and 4 on itself and on 3.
    FileDepsTestAdd(m_table.get(), m_group,
                    {{1, 0x101, {2}}, {2, 0x102, {3}}, {3, 0x103, {1}}, {4, 0x104, {4, 3}}});
    // The walk goes 1, 2, 3 and finds 1 still being expanded, so 3 is listed first although it
    // depends on 1.
    EXPECT_EQ((FileDepsTestPairs{{0x103, 3}, {0x102, 2}, {0x101, 1}}),
              FileDepsTestResolve(m_table.get(), {1}, false));
    EXPECT_EQ((FileDepsTestPairs{{0x101, 1}, {0x103, 3}, {0x102, 2}}),
              FileDepsTestResolve(m_table.get(), {2}, false));
    // 4 skips itself as already being expanded and enters the ring at 3. That leads to 1 and 2,
    // where the ring closes, giving 2, 1, 3 before 4.
    EXPECT_EQ((FileDepsTestPairs{{0x102, 2}, {0x101, 1}, {0x103, 3}, {0x104, 4}}),
              FileDepsTestResolve(m_table.get(), {4}, false));
}

TEST_P(FileDepsShared, ResolveReportsAndSkipsAMissingDependency) {
    FileDepsTestAdd(m_table.get(), m_group, {{0xA, 0xA1, {0x99, 0xB}}, {0xB, 0xB1, {}}});
    CAssertCatcher asserts;
    EXPECT_EQ((FileDepsTestPairs{{0xB1, 0xB}, {0xA1, 0xA}}),
              FileDepsTestResolve(m_table.get(), {0xA}, false));
    // The missing base id comes first, then the file id and base id of the file that names it. The
    // gap costs only that one dependency, so 0xB is still listed.
    EXPECT_EQ(std::vector<std::string>{"FcDep (0x99, 0xa1:0xa)"}, asserts.Texts());
}

TEST_P(FileDepsShared, ABaseIdAddedTwiceKeepsItsFirstFile) {
    FileDepsTestAdd(m_table.get(), m_group, {{7, 0x71, {}}});
    CAssertCatcher asserts;
    // A refused file leaves no trace: neither 0x72 nor its dependency on 1 may replace what the
    // first file stored.
    FileDepsTestAdd(m_table.get(), m_group, {{7, 0x72, {1}}});
    EXPECT_EQ(std::vector<std::string>{GetParam().duplicateAssertion}, asserts.Texts());
    EXPECT_EQ((FileDepsTestPairs{{0x71, 7}}), FileDepsTestAllFiles(m_table.get()));
    EXPECT_EQ((FileDepsTestPairs{{0x71, 7}}), FileDepsTestResolve(m_table.get(), {7}, false));
}

TEST_P(FileDepsShared, BaseIdsFromTheLimitOnAreRefused) {
    CAssertCatcher asserts;
    // The accepted id, 0xFFFFFF, is one below the limit and comes after the two refused ones, so a
    // refusal must not affect later files.
    FileDepsTestAdd(m_table.get(), m_group,
                    {{FC_DEPS_BASE_ID_LIMIT, 1, {}}, {0xFFFFFFFF, 2, {}}, {FC_DEPS_BASE_ID_LIMIT - 1, 3, {}}});
    EXPECT_EQ(2u, asserts.Count());
    EXPECT_TRUE(asserts.Saw("baseId < FC_DEPS_BASE_ID_LIMIT"));
    EXPECT_EQ((FileDepsTestPairs{{3, FC_DEPS_BASE_ID_LIMIT - 1}}), FileDepsTestAllFiles(m_table.get()));
    EXPECT_EQ(uint32_t(FC_DEPS_NO_FILE), m_table->GetFileId(FC_DEPS_BASE_ID_LIMIT));
}

TEST_P(FileDepsShared, SavedTableLoadsAsTheSameForm) {
    FileDepsTestAdd(m_table.get(), m_group, kFileDepsGraph);
    const std::vector<uint8_t> bytes = FileDepsTestSave(m_table.get());

    IFcDeps* loaded = nullptr;
    EXPECT_EQ(uint32_t(FC_DEPS_LOAD_OK), FileDepsLoad(uint32_t(bytes.size()), bytes.data(), &loaded));
    // Takes ownership before the ASSERT below, which leaves the test when it fails.
    FileDepsTestTable owner(loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(FileDepsTestRecords(m_table.get()), FileDepsTestRecords(loaded));
    EXPECT_EQ(std::u16string(u"DEFAULT"), loaded->GetGroupName(0));
    // Group names ignore letter case, so the grouped table finds "default"; the flat one answers
    // false although GetGroupName gives it the same name.
    EXPECT_EQ(std::string(GetParam().name) == "Grouped", loaded->FindGroup(u"default", &m_group));
    EXPECT_EQ(bytes, FileDepsTestSave(loaded));
}

TEST_P(FileDepsShared, SavingReplacesTheArraysContents) {
    FileDepsTestAdd(m_table.get(), m_group, {{1, 2, {}}});
    TFArray<uint8_t> bytes;
    bytes.Add(0xEE);
    m_table->Save(&bytes, 1);
    EXPECT_EQ(FileDepsTestSave(m_table.get()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST_P(FileDepsShared, MergeAddsTheOtherTablesFiles) {
    FileDepsTestAdd(m_table.get(), m_group, {{1, 0x11, {2}}});
    FileDepsTestTable other(GetParam().create());
    const unsigned otherGroup = other->AddGroup(u"DEFAULT", 0);
    FileDepsTestAdd(other.get(), otherGroup, {{3, 0x31, {}}, {2, 0x21, {3}}});

    m_table->Merge(other.get());
    EXPECT_EQ((std::vector<FileDepsTestRecord>{{{1, 0x11, {2}}, m_group},
                                               {{2, 0x21, {3}}, m_group},
                                               {{3, 0x31, {}}, m_group}}),
              FileDepsTestRecords(m_table.get()));
    // The other table's files come in ascending base-id order.
    EXPECT_EQ((FileDepsTestPairs{{0x11, 1}, {0x21, 2}, {0x31, 3}}),
              FileDepsTestAllFiles(m_table.get()));

    CAssertCatcher asserts;
    // Base ids 2 and 3 are both known by now, hence two assertions and a count that stays at 3.
    m_table->Merge(other.get());
    EXPECT_EQ((std::vector<std::string>{GetParam().duplicateAssertion, GetParam().duplicateAssertion}),
              asserts.Texts());
    EXPECT_EQ(3u, FileDepsTestAllFiles(m_table.get()).size());
}

TEST_P(FileDepsShared, ThreadsAddAndResolveAtOnce) {
    // Each thread adds a chain of files, each on the one before.
    constexpr uint32_t kFilesPerThread = 2000;
    constexpr unsigned kThreads = 4;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            // The ranges do not overlap, 1 to 2000 for thread 0 and 2001 to 4000 for thread 1, up
            // to 8000, so no add is a duplicate.
            const uint32_t first = 1 + t * kFilesPerThread;
            for (uint32_t baseId = first; baseId < first + kFilesPerThread; ++baseId) {
                const uint32_t dep = baseId - 1;
                // The comparison serves as the dependency count: 0 for the first file of a chain,
                // 1 for the rest. Passing the address of a local works because AddFile copies the
                // list.
                m_table->AddFile(m_group, baseId, baseId + 0x10000, baseId > first, &dep);
                TFArray<FcDepsPair> pairs;
                pairs.Add(FcDepsPair{0, baseId});
                m_table->Resolve(&pairs, true);
                EXPECT_EQ(1u, pairs.Count());
                EXPECT_EQ(baseId + 0x10000, pairs.Count() ? pairs[0].fileId : 0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(kThreads * kFilesPerThread, FileDepsTestAllFiles(m_table.get()).size());
    // Base id 2000 ends thread 0's chain, so the result runs from 1 to 2000, starting with file id
    // 0x10001 for base id 1.
    const FileDepsTestPairs chain = FileDepsTestResolve(m_table.get(), {kFilesPerThread}, false);
    ASSERT_EQ(size_t(kFilesPerThread), chain.size());
    for (uint32_t i = 0; i < kFilesPerThread; ++i)
        EXPECT_EQ(std::make_pair(i + 1 + 0x10000, i + 1), chain[i]);
}

TEST(FileDepsLoad, PicksTheFormFromTheData) {
    const uint32_t flat[] = {0, 0x51, 0x5, 0};
    IFcDeps* table = nullptr;
    EXPECT_EQ(uint32_t(FC_DEPS_LOAD_OK), FileDepsLoad(sizeof(flat), flat, &table));
    FileDepsTestTable owner(table);
    ASSERT_TRUE(table);
    EXPECT_EQ(0x51u, table->GetFileId(5));
    EXPECT_FALSE(table->FindGroup(u"DEFAULT", nullptr));

    // Anything but a "DEPS" pack file is read as the flat form, which
    // rejects what follows here; the caller owns the table all the same.
    const uint32_t notFlat[] = {1, 0x51, 0x5, 0};
    IFcDeps* badVersion = nullptr;
    EXPECT_EQ(uint32_t(FC_DEPS_LOAD_BAD_FORMAT),
              FileDepsLoad(sizeof(notFlat), notFlat, &badVersion));
    FileDepsTestTable badVersionOwner(badVersion);
    EXPECT_TRUE(badVersion);
    IFcDeps* noData = nullptr;
    EXPECT_EQ(uint32_t(FC_DEPS_LOAD_TRUNCATED), FileDepsLoad(0, nullptr, &noData));
    FileDepsTestTable noDataOwner(noData);
    EXPECT_TRUE(noData);
}

TEST(FileDepsLoad, WithoutAnOutTableReportsAndFails) {
    // A lone version word of 0 loads as an empty flat table, so the failure comes from the null
    // out pointer and not from the data.
    const uint32_t flat[] = {0};
    CAssertCatcher asserts;
    EXPECT_EQ(uint32_t(FC_DEPS_LOAD_BAD_FORMAT), FileDepsLoad(sizeof(flat), flat, nullptr));
    EXPECT_EQ(std::vector<std::string>{"destDepTable"}, asserts.Texts());
}
