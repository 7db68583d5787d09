/*
 * Checks the summary writer byte by byte against offsets given as plain numbers, so a changed
 * offset constant makes the first test fail instead of moving both sides together. Both tests
 * write the same sample fields into buffers that were filled beforehand, which exposes bytes the
 * writer leaves alone.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectSummaryWrite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

struct CharSelectWriteByte {
    unsigned offset;
    uint8_t value;
};

CharSelectSummaryFields CharSelectWriteTestFields() {
    CharSelectSummaryFields fields{};
    fields.m_race = 3;
    fields.m_sex = 1;
    fields.m_profession = 8;
    fields.m_level = 80;
    fields.m_mapId = 0xA1B2;
    fields.m_progress = 200;
    // Gives 100 to 144, so bytes 27 and 29 would read 127 and 129 if the race and sex did not
    // replace them.
    for (unsigned i = 0; i < CHAR_SELECT_SUMMARY_APPEARANCE_BYTES; ++i)
        fields.m_appearance[i] = uint8_t(100 + i);
    // Only the first and the last slot are filled: a wrong entry size would move slot 5 away from
    // offset 121.
    fields.m_equipment[0] = {0x04030201, {0x1211, 0x2221, 0x3231, 0x4241}};
    fields.m_equipment[5] = {0xDDCCBBAA, {1, 2, 3, 0xFFFF}};
    for (unsigned i = 0; i < CHAR_SELECT_GUILD_ID_BYTES; ++i)
        fields.m_guildId[i] = uint8_t(0xF0 + i);
    return fields;
}

}  // namespace

// Every field lands at its offset, little-endian, with the race and sex
// over their appearance bytes; the bytes no field owns stay zero.
TEST(CharSelectSummaryWrite, FieldsLandAtTheirOffsetsLittleEndian) {
    std::array<uint8_t, CHAR_SELECT_SUMMARY_BYTES> bytes;
    // A byte the writer skipped would stay 0xEE and fail the comparison with zero.
    bytes.fill(0xEE);
    CharSelectSummaryWrite(CharSelectWriteTestFields(), bytes.data());

    std::array<int, CHAR_SELECT_SUMMARY_BYTES> expected;
    expected.fill(0);
    for (unsigned i = 0; i < 45; ++i)
        expected[6 + i] = 100 + i;
    const std::vector<CharSelectWriteByte> fieldBytes = {
        {1, 0xB2},  {2, 0xA1},  {3, 200},   {4, 80},    {5, 8},     {33, 3},    {35, 1},
        {61, 0x01}, {62, 0x02}, {63, 0x03}, {64, 0x04}, {65, 0x11}, {66, 0x12}, {67, 0x21},
        {68, 0x22}, {69, 0x31}, {70, 0x32}, {71, 0x41}, {72, 0x42}, {121, 0xAA}, {122, 0xBB},
        {123, 0xCC}, {124, 0xDD}, {125, 1}, {126, 0}, {127, 2}, {128, 0}, {129, 3}, {130, 0},
        {131, 0xFF}, {132, 0xFF},
    };
    // Applied after the appearance loop, because offsets 33 and 35 lie inside its range of 6 to
    // 50.
    for (const CharSelectWriteByte& b : fieldBytes)
        expected[b.offset] = b.value;
    for (unsigned i = 0; i < CHAR_SELECT_GUILD_ID_BYTES; ++i)
        expected[133 + i] = 0xF0 + i;
    for (unsigned i = 0; i < CHAR_SELECT_SUMMARY_BYTES; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "offset " << i;
}

// Writing the same fields twice gives the same bytes, whatever the buffer
// held before.
TEST(CharSelectSummaryWrite, OverwritesTheWholeBuffer) {
    std::array<uint8_t, CHAR_SELECT_SUMMARY_BYTES> first;
    std::array<uint8_t, CHAR_SELECT_SUMMARY_BYTES> second;
    // With different fills, an unwritten byte would be 0 in one buffer and 0x5A in the other.
    first.fill(0);
    second.fill(0x5A);
    CharSelectSummaryWrite(CharSelectWriteTestFields(), first.data());
    CharSelectSummaryWrite(CharSelectWriteTestFields(), second.data());
    EXPECT_EQ(first, second);
}
