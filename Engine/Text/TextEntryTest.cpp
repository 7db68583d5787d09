/*
 * Checks the entry reader against the entry writer of TextPack and against entries built by hand.
 * Texts are encoded, their width byte is compared with the expected one, and they are read back
 * through TextGetEntryText with and without a key. The hand-made entries have headers or sizes
 * that must give an empty text.
 */
#include "Engine/Text/TextDecoder.h"
#include "Engine/Text/TextFile.h"

#include "Apps/TextPack/TextPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EntryBytes = std::vector<uint8_t>;

// An empty vector stands for a null entry. The result points into text, so it is copied into the
// returned string before text goes away.
std::u16string TextEntryTestRead(const EntryBytes& entry, uint64_t key) {
    TFArray<uint8_t> bytes;
    TextBuffer text;
    const char16_t* result =
        TextGetEntryText(entry.empty() ? nullptr : reinterpret_cast<const TextFileEntry*>(entry.data()), key, &bytes,
                         &text);
    // An empty buffer yields 1 here, so a missing terminator fails the check without Top() being
    // called.
    EXPECT_EQ(text.Count() ? *text.Top() : 1, 0);  // ends with 0
    return result;
}

EntryBytes TextEntryTestWrite(ETextPackKind kind, uint64_t key, const std::u16string& text) {
    EntryBytes entry;
    std::string error;
    EXPECT_TRUE(TextPackEncodeEntry({1, 0, kind, key, text}, &entry, &error)) << error;
    return entry;
}

TEST(TextGetEntryText, ReadsWhatTheWriterWrote) {
    const uint64_t key = 0x0123456789ABCDEFull;
    // bits is the width expected from the writer. For x, U+7000 and y the largest code at base 0
    // is 0x7000 + 32 = 28704, which needs 15 bits.
    struct {
        ETextPackKind kind;
        std::u16string text;
        unsigned bits;
    } const cases[] = {
        {TEXTPACK_PLAIN, u"Plain \u00e9\u4e2d", 16},
        {TEXTPACK_PLAIN, u"", 16},
        {TEXTPACK_PACKED, u"0123456 strnum()[]<>%#/:-'\",.!\n", 5},
        {TEXTPACK_PACKED, u"a", 8},
        {TEXTPACK_PACKED, u"Zoo \u0101", 9},
        {TEXTPACK_PACKED, u"x\u7000y", 15},
        {TEXTPACK_PACKED, u"", 1},
        {TEXTPACK_ENCIPHERED, u"Secret 12", 6},
        {TEXTPACK_ENCIPHERED, u"\uffff!", 6},
        {TEXTPACK_ENCIPHERED, u"\u0100\uffff", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.text.size() << " characters");
        const EntryBytes entry = TextEntryTestWrite(c.kind, key, c.text);
        // Byte 4 of the header holds the bits per character.
        ASSERT_EQ(entry[4], c.bits);
        const bool enciphered = c.kind == TEXTPACK_ENCIPHERED;
        EXPECT_EQ(TextEntryTestRead(entry, enciphered ? key : 0), c.text);
        if (enciphered) {
            EXPECT_EQ(TextEntryTestRead(entry, 0), u"");  // no key, no text
            EXPECT_NE(TextEntryTestRead(entry, key + 1), c.text);
        }
    }
}

TEST(TextGetEntryText, EntriesWithoutReadableTextAreEmpty) {
    // These are raw headers, least significant byte first: size, base, width, unused.
    struct {
        const char* name;
        EntryBytes entry;
    } const cases[] = {
        {"no entry", {}},
        {"no characters", {6, 0, 0, 0, 16, 0}},
        {"0 bits", {8, 0, 0, 0, 0, 0, 0x41, 0}},
        {"0 bits enciphered", {8, 0, 0x20, 0, 0, 0, 0x41, 0}},
        {"17 bits", {9, 0, 0, 0, 17, 0, 0xFF, 0xFF, 0xFF}},
        {"size below the header", {4, 0, 0, 0, 16, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextEntryTestRead(c.entry, 0), u"") << c.name;
}

}  // namespace
