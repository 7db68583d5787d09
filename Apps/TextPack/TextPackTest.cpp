/*
 * Checks the writer from three sides. Single entries are encoded and read back by a small reader
 * kept here, apart from the packing code, so a mistake in the packing does not cancel out. The
 * parser gets one good table and a list of bad lines. Whole tables are then built, stored in an
 * archive and loaded through the text engine, or written by the tool in its own process and
 * compared byte for byte. The archive tests share a fixture that sets the process-wide property
 * context and default archive and takes them back afterwards.
 */
#include "Apps/TextPack/TextPack.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextFile.h"
#include "Engine/Text/TextParse.h"
#include "Engine/Text/TextTestUtil.h"
#include "Engine/Text/TextVoice.h"

#include "Core/Common/Prop.h"
#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The characters of packed codes as the string-file format reads them: the
// bytes least significant bit first, (bytes * 8 / bits) codes, 0 ends.
std::u16string TextPackTestUnpack(const Bytes& data, uint32_t base, unsigned bits) {
    std::u16string text;
    uint64_t accumulator = 0;
    unsigned held = 0;
    size_t next = 0;
    // The division leaves out padding shorter than a code, and longer padding reads as code 0. One
    // 3-bit code leaves 5 spare bits in its byte: 8 / 3 gives two codes, and the second is 0 and
    // ends the text.
    for (size_t code = 0; code < data.size() * 8 / bits; ++code) {
        // Refilling while 24 bits or fewer are held leaves at least 25 as long as bytes remain,
        // enough for a whole 16-bit code. No more than 32 bits are held at once.
        while (held <= 24 && next < data.size()) {
            accumulator |= uint64_t(data[next++]) << held;
            held += 8;
        }
        const uint32_t value = uint32_t(accumulator & ((1u << bits) - 1));
        accumulator >>= bits;
        held -= bits;
        if (!value)
            break;
        // Codes 1 to 31 pick from the character table, and 32 stands for the base itself. With
        // base 'S' (83), code 50 is 83 + 50 - 32 = 101, which is 'e'.
        text += value < 32 ? TEXT_PACKED_CHARS[value - 1] : char16_t(base + value - 32);
    }
    return text;
}

struct STextPackTestEntry {
    uint32_t size, base, bits;
    Bytes data;
};

// The header fields are read low byte first: the entry size, the base and the bits of a code. Byte
// 5 is skipped and the data starts at byte 6, so an entry must have at least 6 bytes.
STextPackTestEntry TextPackTestSplit(const Bytes& entry) {
    return {uint32_t(entry[0] | entry[1] << 8), uint32_t(entry[2] | entry[3] << 8), entry[4],
            Bytes(entry.begin() + 6, entry.end())};
}

// The text of an entry, deciphered with key when it is not 0.
std::u16string TextPackTestRead(const Bytes& entry, uint64_t key) {
    const STextPackTestEntry split = TextPackTestSplit(entry);
    Bytes data = split.data;
    // RC4 is its own inverse, so the call that enciphers also deciphers. It works on a copy, which
    // lets one entry be read under several keys.
    if (key)
        TextFileCipher(key, data.data(), uint32_t(data.size()));
    if (split.base == 0 && split.bits == 16)
        return std::u16string(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
    return TextPackTestUnpack(data, split.base, split.bits);
}

// The expected widths follow from the largest code in each text. "a" gives 97 + 32 = 129, which
// takes 8 bits, and U+0101 gives 257 + 32 = 289, which takes 9. In "Secret 12" the widest is 'e'
// over base 'S', 101 - 83 + 32 = 50, which takes 6.
TEST(TextPackTest, EveryKindReadsBack) {
    const uint64_t key = 0xFEDCBA9876543210ull;
    struct {
        ETextPackKind kind;
        std::u16string text;
        uint32_t base, bits;
    } const cases[] = {
        {TEXTPACK_PLAIN, u"Plain text, \u00e9\u4e2d", 0, 16},
        {TEXTPACK_PLAIN, u"", 0, 16},
        {TEXTPACK_PACKED, u"0123456 strnum()[]<>%#/:-'\",.!\n", 0, 5},  // table codes only
        {TEXTPACK_PACKED, u"a", 0, 8},                                  // 'a' + 32
        {TEXTPACK_PACKED, u"Zoo \u0101", 0, 9},
        {TEXTPACK_ENCIPHERED, u"Secret 12", 'S', 6},  // base: the smallest character off the table
        {TEXTPACK_ENCIPHERED, u"123", 32, 3},
        {TEXTPACK_ENCIPHERED, u"\uffff!", 0xFFFF, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // The key is set for every kind, yet plain and packed entries must read back without it.
        STextPackString string{7, 0, c.kind, key, c.text};
        Bytes entry;
        std::string error;
        ASSERT_TRUE(TextPackEncodeEntry(string, &entry, &error)) << error;
        const STextPackTestEntry split = TextPackTestSplit(entry);
        EXPECT_EQ(split.size, entry.size());
        EXPECT_EQ(split.base, c.base);
        EXPECT_EQ(split.bits, c.bits);
        const bool enciphered = c.kind == TEXTPACK_ENCIPHERED;
        EXPECT_EQ(TextPackTestRead(entry, enciphered ? key : 0), c.text);
        // An empty text has no data to encipher and would read the same under any key.
        if (enciphered && !c.text.empty()) {
            EXPECT_NE(TextPackTestRead(entry, 0), c.text);  // not readable without its key
            EXPECT_NE(TextPackTestRead(entry, key + 1), c.text);
        }
    }
}

// The two wide cases sit at the limits. U+8000 gives 32768 + 32 = 32800, a 16-bit code where a
// packed entry may use 15. Over base 13, 0xFFFF gives 65535 - 13 + 32 = 65554, just past the 65535
// that 16 bits can hold.
TEST(TextPackTest, CharactersThatDoNotFitAreRefused) {
    struct {
        ETextPackKind kind;
        std::u16string text;
    } const cases[] = {
        {TEXTPACK_PLAIN, u"tab\there"},
        {TEXTPACK_PACKED, u"\u0001"},
        {TEXTPACK_PACKED, u"\u8000"},           // needs 16 bits over base 0
        {TEXTPACK_ENCIPHERED, u"\r\uffff"},     // base 13: 0xFFFF needs 17 bits
    };
    for (const auto& c : cases) {
        Bytes entry;
        std::string error;
        const bool written = TextPackEncodeEntry({3, 0, c.kind, 1, c.text}, &entry, &error);
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.empty());
    }
}

TEST(TextPackTest, TablesParseAndBadLinesAreNamed) {
    STextPackTable table;
    std::string error;
    // The first string line ends in "\r\n", so its text would gain a carriage return if the parser
    // did not strip it. The doubled backslashes put the two-character escapes into the table for
    // the parser to resolve.
    ASSERT_TRUE(TextPackParse("# strings\n"
                              "strings-per-file\t10\n"
                              "\n"
                              "string\t12\tfr\tplain\tDeux\\nlignes \\\\\r\n"
                              "string\t3\tde\tkey=00000000000000ff\tGeheim\n"
                              "voice\t12\t900\n"
                              "variant\t12\t5 6\n"
                              "agreement-version\t3\n"
                              "agreement\tko\tFirst\\nSecond\n",
                              &table, &error))
        << error;
    EXPECT_EQ(table.stringsPerFile, 10u);
    ASSERT_EQ(table.strings.size(), 2u);
    EXPECT_EQ(table.strings[0].text, u"Deux\nlignes \\");
    EXPECT_EQ(table.strings[0].language, 2u);
    EXPECT_EQ(table.strings[1].kind, TEXTPACK_ENCIPHERED);
    EXPECT_EQ(table.strings[1].key, 0xFFu);
    EXPECT_EQ(table.voices, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 900}}));
    ASSERT_EQ(table.variants.size(), 1u);
    EXPECT_EQ(table.variants[0].variantTextIds, (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(table.agreement.version, 3u);
    ASSERT_EQ(table.agreement.texts.size(), 1u);
    EXPECT_EQ(table.agreement.texts[0].language, 1u);
    EXPECT_EQ(table.agreement.texts[0].text, u"First\nSecond");

    const char* const bad[] = {
        "strings-per-file\t0",       "string\t1\txx\tplain\tA", "string\t1\ten\tkey=12\tA",
        "string\t-1\ten\tplain\tA",  "string\t1\ten\tplain\tA\\q", "voice\t1",
        "variant\t1\t",              "colour\t1\t2",             "agreement-version\t256",
        "agreement\txx\tA",          "agreement\ten",
    };
    for (const char* line : bad) {
        EXPECT_FALSE(TextPackParse(std::string("# first\n") + line + "\n", &table, &error)) << line;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

// Filled by the decode callback, which is a plain function and so has no object to write to. A
// test has to clear it before its decodes and must not rely on the order of the results.
std::vector<std::u16string> s_textPackDecoded;

void TextPackTestDecoded(uint32_t, const char16_t* text) {
    s_textPackDecoded.push_back(text);
}

// The files of a table in the default archive, read with a client context.
class TextPackArchiveTest : public FileReadTestUtil::CReadFolder {
protected:
    void SetUp() override {
        CReadFolder::SetUp();
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
    }
    // The id limit is reset while the context is still set, and the context is detached before it
    // is destroyed. The default archive is cleared before it is closed, so the default does not
    // refer to a closed archive. m_archive stays null in a test that does not call Store.
    void TearDown() override {
        TextSetIdLimit(0);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        if (m_archive) {
            {
                CAssertCatcher catcher;  // clearing it is not an ordinary use
                FileArchiveSetDefault(nullptr);
            }
            CloseArchive(m_archive);
        }
        CReadFolder::TearDown();
    }

    // Leaves the archive open and makes it the default, which is where the file id paths of the
    // manifest are looked up. A failed assertion ends only this helper, not the test that called
    // it.
    void Store(const std::vector<STextPackFile>& files) {
        std::vector<std::pair<uint32_t, Bytes>> contents;
        for (const STextPackFile& file : files)
            contents.push_back({file.fileId, file.bytes});
        m_archive = OpenWith(contents);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }

    // Gives the same form of path that TextPackBuild writes into the manifest.
    static std::u16string IdPath(uint32_t fileId) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(fileId, path);
        return path;
    }

    PropContext* m_context = nullptr;
    IArchive* m_archive = nullptr;
};

// The tables load once per process: the only test that calls TextInit.
TEST_F(TextPackArchiveTest, TheTablesAndStringFilesLoadFromTheArchive) {
    STextPackTable table;
    std::string error;
    // At two strings a file, the highest English id 4 needs 4 / 2 + 1 = 3 files and German id 0
    // needs one. They follow the three tables, English at kFirst + 3 to + 5 and German at + 6.
    ASSERT_TRUE(TextPackParse("strings-per-file\t2\n"
                              "string\t1\ten\tplain\tOne\n"
                              "string\t2\ten\tpacked\ttwo\n"
                              "string\t4\ten\tkey=0123456789abcdef\tfour\n"
                              "string\t0\tde\tplain\tNull\n"
                              "voice\t4\t44\n"
                              "voice\t1\t11\n"
                              "variant\t4\t401 402 403\n",
                              &table, &error))
        << error;
    constexpr uint32_t kFirst = TEXT_FILE_ID_MANIFEST;
    std::vector<STextPackFile> files;
    ASSERT_TRUE(TextPackBuild(table, kFirst, &files, &error)) << error;
    Store(files);
    // A table of the wrong kind fails; the others still load.
    EXPECT_FALSE(TextInit(nullptr, IdPath(kFirst + TEXTPACK_MANIFEST_OFFSET).c_str(), nullptr, 0));
    // The build used seven ids from kFirst on, so the archive has no file under this one.
    EXPECT_FALSE(TextInit(IdPath(kFirst + 999).c_str(), nullptr, nullptr, 0));
    ASSERT_TRUE(TextInit(IdPath(kFirst + TEXTPACK_MANIFEST_OFFSET).c_str(), IdPath(kFirst + TEXTPACK_VOICES_OFFSET).c_str(),
                         IdPath(kFirst + TEXTPACK_VARIANTS_OFFSET).c_str(), 0xF));
    EXPECT_EQ(TextGetIdLimit(), 6u);  // English has three files of two
    EXPECT_EQ(TextGetVoice(1), 11u);
    EXPECT_EQ(TextGetVoice(4), 44u);
    EXPECT_EQ(TextGetVoiceVariant(4, 1, 0), 403u);

    CTextTestDelivery delivery;
    // Pairs of language and text id, with 0 for English and 3 for German as in the parser's list
    // of names.
    for (auto [language, id] : {std::pair{0u, 1u}, {0u, 2u}, {0u, 4u}, {3u, 0u}})
        EXPECT_TRUE(TextCacheRequest(language, id, &delivery));
    // Archive reads finish on another thread; a loader polls at every step
    // of 0 ms while its poll clock is 0.
    EXPECT_TRUE(TestWaitUntil("the strings", [&] {
        TextAdvance(0);
        return delivery.texts.size() >= 4;
    }));
    std::vector<std::pair<uint32_t, Bytes>> expected;
    // The cache delivers entries as they are stored, with their header and still enciphered, so
    // they are compared with freshly encoded entries and not with the texts.
    for (uint32_t index : {0u, 1u, 2u, 3u}) {
        Bytes entry;
        ASSERT_TRUE(TextPackEncodeEntry(table.strings[index], &entry, &error));
        expected.push_back({table.strings[index].textId, entry});
    }
    EXPECT_EQ(TextPackTestRead(expected[2].second, 0x0123456789ABCDEFull), u"four");
    // Files may finish in any order.
    std::sort(delivery.texts.begin(), delivery.texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(delivery.texts, expected);

    // Whole decodes, with the strings read from the archive again: every
    // entry kind, the key from the key table, then German.
    TextAdvance(TEXT_CACHE_EVICT_MS + 1);
    // The string files do not carry keys, so the key of text 4 has to be registered before the
    // decode that needs it.
    TextSetStringKey(4, 0x0123456789ABCDEFull);
    s_textPackDecoded.clear();
    // In these coded strings a text id appears as 0x100 plus the id, so 0x0101, 0x0102 and 0x0104
    // are texts 1, 2 and 4, with 0x0002 between them. The result is the three texts joined without
    // a gap.
    TextDecodeAsync(u"\x0101\x0002\x0102\x0002\x0104", TextPackTestDecoded, 0);
    // The language changes while the first decode may still be waiting for its files. That decode
    // must still give the English texts, so it has to keep the language it started with.
    TextSetLanguage(3);
    TextDecodeAsync(u"\x0100", TextPackTestDecoded, 0);
    EXPECT_TRUE(TestWaitUntil("the decodes", [&] {
        TextAdvance(0);
        return s_textPackDecoded.size() >= 2;
    }));
    std::sort(s_textPackDecoded.begin(), s_textPackDecoded.end());
    EXPECT_EQ(s_textPackDecoded, (std::vector<std::u16string>{u"Null", u"Onetwofour"}));
}

// The tool writes what the library builds into an archive.
TEST_F(TextPackArchiveTest, TheToolWritesTheFilesIntoAnArchive) {
    const std::string tablePath = (m_root / "table.txt").string();
    // Text 3 at two strings a file gives 3 / 2 + 1 = 2 Korean files. The first holds only empty
    // entries, for ids 0 and 1, and is written all the same.
    const std::string tableText = "strings-per-file\t2\nstring\t3\tko\tpacked\tabc\nvoice\t3\t30\n";
    std::ofstream(tablePath) << tableText;
    const std::string command = std::string(KX_TEXT_PACK) + " " + tablePath + " " + m_path.string() + " 0x40";
    ASSERT_EQ(std::system(command.c_str()), 0);
    STextPackTable table;
    std::vector<STextPackFile> files;
    std::string error;
    // The expected files come from the same table text and first id, so a difference points to the
    // tool's own reading, arguments or archive writing.
    ASSERT_TRUE(TextPackParse(tableText, &table, &error) && TextPackBuild(table, 0x40, &files, &error)) << error;
    IArchive* archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    ASSERT_EQ(files.size(), 5u);  // the tables and two Korean files
    for (const STextPackFile& file : files)
        EXPECT_EQ(ReadWhole(archive, file.fileId), file.bytes) << file.fileId;
    CloseArchive(archive);
}

}  // namespace
