// The flat file dependency table: its word format and its single group.

#include "Services/FileDeps/FileDeps.h"
#include "Services/FileDeps/FileDepsTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds hand-written word streams to the flat table and checks what Load, Resolve and Save make of
// them. A stream is a version word, then for each file its file id, base id, dependencies and a
// closing 0. Words become little-endian bytes here, 0x51 giving 51 00 00 00, and extra bytes of
// 0xAB stand for a word cut short. The last two tests cover the group rules, under which a refused
// file leaves the table unchanged.
std::vector<uint8_t> FcDepTestBytes(const std::vector<uint32_t>& words, size_t extraBytes = 0) {
    std::vector<uint8_t> bytes(words.size() * 4 + extraBytes, 0xAB);
    for (size_t i = 0; i < words.size(); ++i) {
        for (unsigned b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(words[i] >> (8 * b));
    }
    return bytes;
}

}  // namespace

// Files completed before a fault stay in the table, so a case names both the result and the files
// kept. "two files" reads as file 0x51 with base id 5 and no dependencies, then file 0x61 with
// base id 6 on 5 and 7; no file has base id 7, and Load accepts that.
TEST(FcDep, LoadResultsAndTheFilesKept) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t result;
        FileDepsTestPairs kept;
    };
    // An open dependency list outweighs a cut word: 3 spare bytes inside base id 5's list answer
    // UNTERMINATED, while 2 spare bytes after a closed list answer TRUNCATED.
    const Case cases[] = {
        {"version only", FcDepTestBytes({0}), FC_DEPS_LOAD_OK, {}},
        {"three bytes", {0, 0, 0}, FC_DEPS_LOAD_TRUNCATED, {}},
        {"no data", {}, FC_DEPS_LOAD_TRUNCATED, {}},
        {"version 1", FcDepTestBytes({1}), FC_DEPS_LOAD_BAD_FORMAT, {}},
        {"two files", FcDepTestBytes({0, 0x51, 5, 0, 0x61, 6, 5, 7, 0}), FC_DEPS_LOAD_OK,
         {{0x51, 5}, {0x61, 6}}},
        {"file id alone", FcDepTestBytes({0, 0x51, 5, 0, 0x61}), FC_DEPS_LOAD_TRUNCATED,
         {{0x51, 5}}},
        {"half a word after a file", FcDepTestBytes({0, 0x51, 5, 0}, 2), FC_DEPS_LOAD_TRUNCATED,
         {{0x51, 5}}},
        {"zero file id", FcDepTestBytes({0, 0x51, 5, 0, 0, 6, 0}), FC_DEPS_LOAD_ZERO_FILE_ID,
         {{0x51, 5}}},
        {"zero base id", FcDepTestBytes({0, 0x51, 0, 0}), FC_DEPS_LOAD_BAD_BASE_ID, {}},
        {"base id at the limit", FcDepTestBytes({0, 0x51, FC_DEPS_BASE_ID_LIMIT, 0}),
         FC_DEPS_LOAD_BAD_BASE_ID, {}},
        {"unterminated", FcDepTestBytes({0, 0x51, 5, 0, 0x61, 6, 5, 7}), FC_DEPS_LOAD_UNTERMINATED,
         {{0x51, 5}}},
        {"unterminated before half a word", FcDepTestBytes({0, 0x51, 5, 6}, 3),
         FC_DEPS_LOAD_UNTERMINATED, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDepsTestTable table(FcDepsCreate());
        EXPECT_EQ(c.result, table->Load(uint32_t(c.bytes.size()), c.bytes.empty() ? nullptr : c.bytes.data()));
        EXPECT_EQ(c.kept, FileDepsTestAllFiles(table.get()));
    }
}

TEST(FcDep, DependenciesReadBackFromUnalignedData) {
    const std::vector<uint8_t> words = FcDepTestBytes({0, 0x51, 5, 6, 7, 0, 0x61, 6, 0, 0x71, 7, 0});
    // The extra leading byte moves the words off their 4-byte boundary, so Load has to cope with
    // misaligned data.
    std::vector<uint8_t> shifted(words.size() + 1);
    std::memcpy(shifted.data() + 1, words.data(), words.size());
    FileDepsTestTable table(FcDepsCreate());
    ASSERT_EQ(uint32_t(FC_DEPS_LOAD_OK), table->Load(uint32_t(words.size()), shifted.data() + 1));
    EXPECT_EQ((std::vector<FileDepsTestRecord>{{{5, 0x51, {6, 7}}, 0}, {{6, 0x61, {}}, 0}, {{7, 0x71, {}}, 0}}),
              FileDepsTestRecords(table.get()));
    // The dependency pushed last is taken first, so the list {6, 7} comes out as 7, then 6, with
    // file 5 after both.
    EXPECT_EQ((FileDepsTestPairs{{0x71, 7}, {0x61, 6}, {0x51, 5}}),
              FileDepsTestResolve(table.get(), {5}, false));
}

TEST(FcDep, SaveWritesTheWordsInAscendingBaseIdOrder) {
    FileDepsTestTable table(FcDepsCreate());
    // Added as 9, 3, 1 but stored as 1, 3, 9. Only the files are sorted; the list {3, 1} of base
    // id 9 keeps its order.
    FileDepsTestAdd(table.get(), 0, {{9, 0x91, {3, 1}}, {3, 0x31, {}}, {1, 0x11, {3}}});
    const std::vector<uint8_t> expected =
        FcDepTestBytes({0, 0x11, 1, 3, 0, 0x31, 3, 0, 0x91, 9, 3, 1, 0});
    EXPECT_EQ(expected, FileDepsTestSave(table.get()));
    // The platform makes no difference.
    EXPECT_EQ(expected, FileDepsTestSave(table.get(), 4));

    FileDepsTestTable loaded(FcDepsCreate());
    ASSERT_EQ(uint32_t(FC_DEPS_LOAD_OK), loaded->Load(uint32_t(expected.size()), expected.data()));
    EXPECT_EQ(expected, FileDepsTestSave(loaded.get()));
}

TEST(FcDep, HasTheSingleGroupDefault) {
    FileDepsTestTable table(FcDepsCreate());
    EXPECT_EQ(0u, table->AddGroup(u"Maps", 4));
    EXPECT_EQ(1u, table->GetGroupCount());
    EXPECT_EQ(0u, table->GetGroupFlags(0));
    EXPECT_EQ(std::u16string(u"DEFAULT"), table->GetGroupName(0));
    unsigned index = 7;
    // The flat form finds no group by name, not even its own, and leaves the caller's index alone.
    EXPECT_FALSE(table->FindGroup(u"DEFAULT", &index));
    EXPECT_EQ(7u, index);

    CAssertCatcher asserts;
    FileDepsTestAdd(table.get(), 1, {{5, 0x51, {}}});
    EXPECT_EQ(std::vector<std::string>{"groupIndex == 0"}, asserts.Texts());
    EXPECT_EQ(uint32_t(FC_DEPS_NO_FILE), table->GetFileId(5));
}

TEST(FcDep, MergeRefusesFilesOutsideGroupZero) {
    FileDepsTestTable grouped(FcDeps2Create());
    const unsigned maps = grouped->AddGroup(u"Maps", 0);
    const unsigned sounds = grouped->AddGroup(u"Sounds", 0);
    FileDepsTestAdd(grouped.get(), maps, {{1, 0x11, {}}});
    FileDepsTestAdd(grouped.get(), sounds, {{2, 0x21, {}}});

    FileDepsTestTable flat(FcDepsCreate());
    CAssertCatcher asserts;
    // Base ids are merged in ascending order: file 1 goes in, then file 2 from the second group is
    // refused, which does not undo file 1.
    flat->Merge(grouped.get());
    EXPECT_EQ(std::vector<std::string>{"groupIndex == 0"}, asserts.Texts());
    EXPECT_EQ((FileDepsTestPairs{{0x11, 1}}), FileDepsTestAllFiles(flat.get()));
}
