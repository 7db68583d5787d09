/*
 * Tests the summary decoder, the field readers and the record helpers on records built from one
 * default set of fields, which a test then changes where it needs to. The decoder's limits and
 * length check run in a fixture with loaded content, because a summary passes only if its map has
 * a definition. The reader tests fill a summary's bytes directly and so stay independent of the
 * decoder's checks.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"

#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row of the limit table: an edit to the default fields and whether the result must decode.
// The name is printed when the row fails.
struct CharSelectDecodeCase {
    const char* name;
    std::function<void(CharSelectSummaryFields*)> fields;
    bool decodes;
};

class CharSelectDecodeTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so missing content is not mistaken
    // for refused summaries.
    void SetUp() override { ASSERT_TRUE(m_content.Loaded()); }

    // Declared before the content, so it is constructed first and destroyed last.
    CContentTestThreadContext m_thread;
    CCharSelectTestContent m_content;
};

}  // namespace

// Each check of the summary on its own: the last value accepted and the
// first refused.
TEST_F(CharSelectDecodeTest, AcceptsTheLastValidValueAndRefusesTheFirstInvalid) {
    // Each row edits one field of a valid record, so a refusal points to that field's check. The
    // row with 0x010F covers the width of the map id: a reader that took only the low byte would
    // look up map 15 instead.
    const std::vector<CharSelectDecodeCase> cases = {
        {"the plain record", [](CharSelectSummaryFields*) {}, true},
        {"level 80", [](CharSelectSummaryFields* f) { f->m_level = 80; }, true},
        {"level 81", [](CharSelectSummaryFields* f) { f->m_level = 81; }, false},
        {"level 0", [](CharSelectSummaryFields* f) { f->m_level = 0; }, true},
        {"race 4", [](CharSelectSummaryFields* f) { f->m_race = 4; }, true},
        {"race 5", [](CharSelectSummaryFields* f) { f->m_race = 5; }, false},
        {"race 255", [](CharSelectSummaryFields* f) { f->m_race = 255; }, false},
        {"sex 2", [](CharSelectSummaryFields* f) { f->m_sex = 2; }, true},
        {"sex 3", [](CharSelectSummaryFields* f) { f->m_sex = 3; }, false},
        {"profession 0", [](CharSelectSummaryFields* f) { f->m_profession = 0; }, false},
        {"profession 1", [](CharSelectSummaryFields* f) { f->m_profession = 1; }, true},
        {"profession 8", [](CharSelectSummaryFields* f) { f->m_profession = 8; }, true},
        {"profession 9 (monster)", [](CharSelectSummaryFields* f) { f->m_profession = 9; }, false},
        {"scale 15", [](CharSelectSummaryFields* f) { f->m_appearance[28] = 15; }, true},
        {"scale 16", [](CharSelectSummaryFields* f) { f->m_appearance[28] = 16; }, false},
        {"map 16", [](CharSelectSummaryFields* f) { f->m_mapId = 16; }, true},
        {"map 17 has no definition", [](CharSelectSummaryFields* f) { f->m_mapId = 17; }, false},
        {"map 0x010F is not map 15", [](CharSelectSummaryFields* f) { f->m_mapId = 0x010F; }, false},
        {"item id 0 in every slot and any dyes",
         [](CharSelectSummaryFields* f) {
             // The decoder does not check items or dyes, so even the largest dye values must pass.
             for (CharSelectSummaryEquipment& e : f->m_equipment)
                 e = {0, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}};
         },
         true},
    };
    for (const CharSelectDecodeCase& c : cases) {
        // Fresh fields for each row, so no edit carries over to the next.
        CharSelectSummaryFields fields = CharSelectTestFields();
        c.fields(&fields);
        const GcCharacter record = CharSelectTestRecord(u"Abc", fields);
        // Zeroed, so that the byte comparison below can succeed only through the decoder's copy.
        CharSelectSummary summary{};
        EXPECT_EQ(CharSelectDecodeSummary(record, &summary), c.decodes) << c.name;
        // Written even when a check after the length fails.
        EXPECT_EQ(std::memcmp(summary.m_bytes, record.data, CHAR_SELECT_SUMMARY_BYTES), 0) << c.name;
    }
}

// A summary length other than 153 leaves the summary untouched, however
// large the length claims to be.
TEST_F(CharSelectDecodeTest, AWrongLengthLeavesTheSummaryAsItWas) {
    // Covers empty, one byte to either side of the right length, the data capacity, one past it,
    // and the largest 32-bit value.
    for (uint32_t bytes : {0u, 152u, 154u, uint32_t(GC_CHAR_DATA_BYTES), uint32_t(GC_CHAR_DATA_BYTES) + 1, 0xFFFFFFFFu}) {
        GcCharacter record = CharSelectTestRecord(u"Abc", CharSelectTestFields());
        record.dataBytes = bytes;
        CharSelectSummary summary;
        // A fill pattern that reveals any byte the decoder writes.
        std::memset(summary.m_bytes, 0x77, sizeof summary.m_bytes);
        EXPECT_FALSE(CharSelectDecodeSummary(record, &summary)) << bytes;
        // The fatal form stops at the first changed byte instead of reporting up to 153 of them.
        for (uint8_t b : summary.m_bytes)
            ASSERT_EQ(b, 0x77) << bytes;
    }
}

// Without content no map has a definition, so no summary decodes.
TEST(CharSelectDecode, NoContentNoSummary) {
    CContentTestThreadContext thread;
    const GcCharacter record = CharSelectTestRecord(u"Abc", CharSelectTestFields());
    CharSelectSummary summary;
    EXPECT_FALSE(CharSelectDecodeSummary(record, &summary));
    // The summary was not initialised, so this read relies on the copy made before the map lookup
    // fails; 40 is the default level.
    EXPECT_EQ(CharSelectSummaryLevel(summary), 40u);
}

// The readers give back what the writer was given.
TEST(CharSelectSummaryRead, FieldsReadBackAsWritten) {
    CharSelectSummaryFields fields = CharSelectTestFields();
    // Two different bytes, so a swapped byte order would show as 0xEFBE.
    fields.m_mapId = 0xBEEF;
    fields.m_progress = 255;
    // A slot in the middle checks the stride between entries, and dyes with the top bit set would
    // expose a sign extension.
    fields.m_equipment[2] = {0x12345678, {1, 0x8000, 3, 0xFFFF}};
    // Only the last byte is set, so CharSelectSummaryHasGuild has to scan the whole id to find it.
    fields.m_guildId[15] = 1;
    GcCharacter record = CharSelectTestRecord(u"Abc", fields);
    CharSelectSummary summary;
    // Copied without decoding, so the odd map id needs no definition.
    std::memcpy(summary.m_bytes, record.data, CHAR_SELECT_SUMMARY_BYTES);
    EXPECT_EQ(CharSelectSummaryMapId(summary), 0xBEEFu);
    EXPECT_EQ(CharSelectSummaryRace(summary), 2u);
    EXPECT_EQ(CharSelectSummarySex(summary), 1u);
    EXPECT_EQ(CharSelectSummaryProfession(summary), 5u);
    EXPECT_EQ(CharSelectSummaryLevel(summary), 40u);
    const CharSelectSummaryEquipment equipment = CharSelectSummaryGetEquipment(summary, 2);
    EXPECT_EQ(equipment.m_itemId, 0x12345678u);
    EXPECT_EQ(equipment.m_dyes[1], 0x8000u);
    EXPECT_EQ(equipment.m_dyes[3], 0xFFFFu);
    // Slot 0 kept its default, which shows that slot 2 was neither written nor read in its place.
    EXPECT_EQ(CharSelectSummaryGetEquipment(summary, 0).m_itemId, 0u);
    EXPECT_TRUE(CharSelectSummaryHasGuild(summary));
    fields.m_guildId[15] = 0;
    // Rewrites the same summary, now with every byte of the guild id zero.
    CharSelectSummaryWrite(fields, summary.m_bytes);
    EXPECT_FALSE(CharSelectSummaryHasGuild(summary));
}

// The percentage is truncated: 255 is 100, 254 is 99, 3 is 1, 2 is 0.
TEST(CharSelectSummaryRead, ProgressPercentTruncates) {
    // The rows sit around the rounding steps: 2 gives 200 / 255 = 0, 3 gives 300 / 255 = 1, and
    // 254 gives 25400 / 255, just under 100.
    const struct {
        uint8_t value;
        uint32_t percent;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {128, 50}, {254, 99}, {255, 100}};
    for (const auto& c : cases) {
        CharSelectSummaryFields fields = CharSelectTestFields();
        fields.m_progress = c.value;
        CharSelectSummary summary;
        CharSelectSummaryWrite(fields, summary.m_bytes);
        EXPECT_EQ(CharSelectSummaryProgressPercent(summary), c.percent) << int(c.value);
    }
}

// The listing word and a name that fills the record without a terminator.
TEST(CharSelectRecord, ListingAndBoundedName) {
    GcCharacter record = CharSelectTestRecord(u"Abc", CharSelectTestFields());
    EXPECT_TRUE(CharSelectIsListed(record));
    // Any value other than CHAR_SELECT_LISTED takes the record off the list.
    record.timerSeconds = 3600;
    EXPECT_FALSE(CharSelectIsListed(record));
    for (char16_t& c : record.name)
        c = u'x';
    char16_t name[GC_CHAR_NAME_CHARS];
    CharSelectRecordName(record, name);
    // Building the string stops at the terminator, so this checks both that one was written and
    // that only the last character was given up for it.
    EXPECT_EQ(std::u16string(name), std::u16string(GC_CHAR_NAME_CHARS - 1, u'x'));
}
