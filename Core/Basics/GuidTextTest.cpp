/*
 * Checks the upper-case GUID text in both character widths. A fixed sample pins the exact text and
 * the cut in short buffers, random GUIDs are compared with snprintf and parsed back, and broken
 * texts must fail and leave zeroes. The parsers are called with the text first throughout.
 */
#include "Core/Basics/GuidText.h"

#include "Core/Common/Guid.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

const Guid GUID_TEXT_SAMPLE = {
    0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Comparing raw bytes needs a Guid without padding, as fields of 4, 2, 2 and 8 bytes give.
bool GuidTextSame(const Guid& a, const Guid& b) {
    return !memcmp(&a, &b, sizeof(Guid));
}

TEST(GuidText, FormatWritesUpperCaseFields) {
    char narrow[40];
    char16_t wide[40];
    // 32 digits and 4 hyphens make 36; the terminator is not counted.
    EXPECT_EQ(GuidFormat(narrow, 40, GUID_TEXT_SAMPLE), 36u);
    EXPECT_EQ(GuidFormat(wide, 40, GUID_TEXT_SAMPLE), 36u);
    EXPECT_STREQ(narrow, "01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ(std::u16string(wide), u"01234567-89AB-CDEF-0123-456789ABCDEF");
    // A short buffer gets the bounded printer's cut.
    EXPECT_EQ(GuidFormat(narrow, 9, GUID_TEXT_SAMPLE), 8u);
    // A count of 9 leaves room for 8 characters and the terminator, which is just the first field.
    EXPECT_STREQ(narrow, "01234567");
    EXPECT_EQ(GuidFormat(wide, 0, GUID_TEXT_SAMPLE), 0u);
}

TEST(GuidText, FormatMatchesTheCLibraryAndParsesBack) {
    std::mt19937 random(2024);
    for (unsigned i = 0; i < 200; ++i) {
        Guid guid;
        guid.data1 = random();
        guid.data2 = static_cast<uint16_t>(random());
        guid.data3 = static_cast<uint16_t>(random());
        for (uint8_t& byte : guid.data4)
            byte = static_cast<uint8_t>(random());
        char expected[40];
        snprintf(expected, sizeof(expected), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                 guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
                 guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
        char narrow[40];
        char16_t wide[40];
        GuidFormat(narrow, 40, guid);
        GuidFormat(wide, 40, guid);
        ASSERT_STREQ(narrow, expected);
        ASSERT_EQ(std::u16string(wide), TestWiden(expected));

        Guid back = {};
        ASSERT_TRUE(GuidFromStr(narrow, &back));
        ASSERT_TRUE(GuidTextSame(back, guid));
        // Without this the result of the narrow parse could pass for that of the wide one.
        back = {};
        ASSERT_TRUE(GuidFromStr(wide, &back));
        ASSERT_TRUE(GuidTextSame(back, guid));
    }
}

TEST(GuidText, ParseFailureZeroesTheGuid) {
    // The first text fails only at its last digit, the second at its first, and the third is
    // empty.
    const char* const failures[] = {"01234567-89AB-CDEF-0123-456789ABCDEG", "G1234567", ""};
    const Guid zero = {};
    for (const char* failure : failures) {
        // Starting from a non-zero GUID shows that the parser itself wrote the zeroes.
        Guid narrow = GUID_TEXT_SAMPLE;
        Guid wide = GUID_TEXT_SAMPLE;
        EXPECT_FALSE(GuidFromStr(failure, &narrow)) << failure;
        EXPECT_FALSE(GuidFromStr(TestWiden(failure).c_str(), &wide)) << failure;
        EXPECT_TRUE(GuidTextSame(narrow, zero)) << failure;
        EXPECT_TRUE(GuidTextSame(wide, zero)) << failure;
    }
}

}  // namespace
