// The gadget create record the demo game server writes: each field at its
// byte, little-endian, the short text cut to seven units and terminated.

#include "Apps/DemoServers/DemoGadget.h"
#include "Apps/DemoServers/DemoRecordTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

// The values all differ, so two fields written in each other's place fail here, and the four bytes
// of createWord differ so that a swapped byte order shows.
TEST(DemoGadgetTest, TheRecordHoldsEachFieldAtItsByte) {
    DemoGadgetRecord record;
    record.createWord = 0x11223344;
    record.ownerId = 7;
    record.stateBits = 1;
    record.flags = 0x10090;
    record.health = 250.5f;
    record.healthMax = 400.0f;
    record.healthPerSecond = -2.25f;
    record.createFloat = 3.5f;
    record.nameTextId = 61024;
    record.shortText = u"Gate";
    const std::vector<uint8_t> bytes = DemoGadgetRecordBytes(record);
    // An assertion rather than an expectation: the reads below use fixed offsets and need the full
    // length.
    ASSERT_EQ(bytes.size(), size_t(DEMO_GADGET_RECORD_BYTES));
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 0), 0x11223344u);
    EXPECT_EQ(bytes[0], 0x44) << "little-endian";
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 4), 7u);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 9), 0x10090u) << "packed: the flags follow the state byte";
    EXPECT_EQ(DemoRecordAt<float>(bytes, 13), 250.5f);
    EXPECT_EQ(DemoRecordAt<float>(bytes, 17), 400.0f);
    EXPECT_EQ(DemoRecordAt<float>(bytes, 21), -2.25f);
    EXPECT_EQ(DemoRecordAt<float>(bytes, 25), 3.5f);
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 29), 61024u);
    // The units after "Gate" are zero-initialised, so the loop also checks that the unused tail of
    // the text is written as zeros.
    const char16_t expected[DEMO_GADGET_SHORT_TEXT_UNITS] = u"Gate";
    for (unsigned i = 0; i < DEMO_GADGET_SHORT_TEXT_UNITS; ++i)
        EXPECT_EQ(DemoRecordAt<char16_t>(bytes, 33 + 2 * i), expected[i]) << i;
}

TEST(DemoGadgetTest, TheShortTextKeepsSevenUnitsAndItsTerminator) {
    // The lengths sit around the limit: nothing, exactly seven units, one too many and far too
    // many. "A much longer text" keeps its first seven units, "A much " with the trailing space.
    const struct {
        std::u16string text;
        std::u16string kept;
    } cases[] = {
        {u"", u""},
        {u"Abcdefg", u"Abcdefg"},
        {u"Abcdefgh", u"Abcdefg"},
        {u"A much longer text", u"A much "},
    };
    for (const auto& c : cases) {
        DemoGadgetRecord record;
        record.shortText = c.text;
        const std::vector<uint8_t> bytes = DemoGadgetRecordBytes(record);
        ASSERT_EQ(bytes.size(), size_t(DEMO_GADGET_RECORD_BYTES));
        std::u16string kept;
        for (unsigned i = 0; i < DEMO_GADGET_SHORT_TEXT_UNITS; ++i) {
            const char16_t unit = DemoRecordAt<char16_t>(bytes, 33 + 2 * i);
            if (!unit)
                break;
            kept += unit;
        }
        EXPECT_EQ(kept, c.kept);
        // Unit 7 lies at byte 33 + 14 = 47. It is read by itself because the loop above stops at
        // the first zero and says nothing of the units behind it.
        EXPECT_EQ(DemoRecordAt<char16_t>(bytes, 33 + 2 * 7), u'\0') << "always terminated";
    }
}

// The box: no owner, flags or health (no combatant), its name's text.
TEST(DemoGadgetTest, TheBoxIsAGadgetWithItsNameAndNoHealth) {
    const std::vector<uint8_t> bytes = DemoGadgetRecordBytes(DemoGadgetBox());
    ASSERT_EQ(bytes.size(), size_t(DEMO_GADGET_RECORD_BYTES));
    // Starting from zeros and comparing whole records catches a stray value in a field this test
    // does not name.
    std::vector<uint8_t> expected(DEMO_GADGET_RECORD_BYTES, 0);
    const uint32_t name = DEMO_GADGET_BOX_NAME_TEXT;
    std::memcpy(&expected[29], &name, sizeof(name));
    EXPECT_EQ(bytes, expected);
}
