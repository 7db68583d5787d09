/*
 * Builds bank index files in memory with the pack writer, loads them and looks up which bank file
 * name belongs to a voice. One test follows the lookup through a localised and a default index,
 * row by row; the other feeds in files that hold no index and checks the logged line. The entries
 * that TestRow makes carry their row and position in their names, so a wrong row or column shows
 * in the result.
 */
#include "Engine/Audio/AuBankIndex.h"
#include "Engine/Audio/AuScriptTestUtil.h"

#include "Apps/SoundPack/SoundPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

// count names "<prefix>_<n>", with the entries in empty left blank.
std::vector<std::u16string> TestRow(const std::u16string& prefix, unsigned count, std::vector<unsigned> empty = {}) {
    std::vector<std::u16string> row;
    for (unsigned n = 0; n < count; ++n) {
        const std::string number = std::to_string(n);
        const bool blank = std::find(empty.begin(), empty.end(), n) != empty.end();
        // The prefix L1 and n = 9 give L1_9. Decimal digits are plain ASCII, so widening them one
        // by one to char16_t is enough.
        row.push_back(blank ? u"" : prefix + u"_" + std::u16string(number.begin(), number.end()));
    }
    return row;
}

bool TestLoadIndex(CBankIndex& index, const char16_t* name, const std::vector<uint8_t>& file) {
    return index.LoadFromMemory(name, file.data(), uint32_t(file.size()));
}

TEST(AuBankIndex, FindsTheBankOfAVoiceByRowThenFallsBackToTheBaseRow) {
    CBankIndex localised;
    CBankIndex defaultIndex;
    ASSERT_TRUE(TestLoadIndex(localised, u"Voice/Local.bidx",
                              SoundPackWriteBankIndex({TestRow(u"L0", 13), TestRow(u"L1", 10)})));
    ASSERT_TRUE(TestLoadIndex(defaultIndex, u"Voice/Default.bidx",
                              SoundPackWriteBankIndex({TestRow(u"D0", 13), TestRow(u"D1", 13, {11})})));
    EXPECT_EQ(std::u16string(defaultIndex.GetName()), u"Voice/Default.bidx");
    CBankIndex unloaded;
    // Ten voice ids share an entry: 95 gives entry 9, 123 gives entry 12. The search tries the row
    // in the localised index, then in the default index, then row 0 of each in the same order.
    // Voice 115 in row 1 lies past the 10 localised entries, meets the blank D1 entry 11 and so
    // ends at L0_11. With fallback set the search starts at row 0.
    const struct {
        const CBankIndex* localised;
        int32_t row;
        int32_t voiceId;
        bool fallback;
        const char16_t* bank;  // null: none
    } cases[] = {
        {&localised, 1, 95, false, u"L1_9"},
        {&localised, 1, 123, false, u"D1_12"},  // the localised row has 10 entries
        {&localised, 1, 115, false, u"L0_11"},  // the default row's entry is empty
        {&localised, 1, 5, true, u"L0_0"},
        {&unloaded, 1, 5, true, u"D0_0"},
        {nullptr, 2, 123, false, u"D0_12"},     // no row 2
        {nullptr, 0, 130, false, nullptr},      // past the row's end
        {&localised, 0, 130, false, nullptr},
        {&localised, 1, -1, false, nullptr},
        {&localised, -1, 5, false, u"L0_0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", voice " + std::to_string(c.voiceId));
        char16_t name[CACHE_KEY_NAME_CHARS] = u"unchanged";
        const bool found = AudioBankFindFileName(c.localised, &defaultIndex, c.row, c.voiceId, c.fallback, name,
                                                 CACHE_KEY_NAME_CHARS);
        ASSERT_EQ(found, c.bank != nullptr);
        if (c.bank) {
            EXPECT_EQ(std::u16string(name), c.bank);
        }
    }
    char16_t name[4] = {};
    EXPECT_FALSE(AudioBankFindFileName(nullptr, nullptr, 0, 1, false, name, 4));
}

TEST(AuBankIndex, FilesThatAreNoIndexLogAndLeaveItNotReady) {
    const std::vector<uint8_t> garbage(300, 0x5a);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char16_t* line;
    } cases[] = {
        {"no pack file", garbage, u"Error: Could not load audio bank index from file Voice/Bad.bidx"},
        {"no index chunk", AuTestScriptFile(nullptr, 0), u"Error: Error reading audio bank index data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAuTestLog log;
        CBankIndex index;
        EXPECT_FALSE(TestLoadIndex(index, u"Voice/Bad.bidx", c.file));
        EXPECT_FALSE(index.IsReady());
        EXPECT_TRUE(log.Saw(c.line));
        char16_t name[8] = {};
        // A failed load must leave lookups answering false, so a caller may ask an index that
        // never became ready.
        EXPECT_FALSE(index.GetBankFileName(0, 0, name, 8));
    }
}

}  // namespace
