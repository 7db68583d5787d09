#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextParse.h"
#include "Engine/Text/TextTestUtil.h"

#include "Apps/TextPack/TextPack.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestFolder.h"
#include "Tests/TestPropContext.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using DecoderBytes = std::vector<uint8_t>;
using DecoderWords = std::u16string;

constexpr uint64_t TEXT_DECODER_TEST_KEY = 0x0123456789ABCDEFull;

struct STextDecoderResult {
    uint32_t userData;
    std::u16string text;
    bool operator==(const STextDecoderResult&) const = default;
};
std::vector<STextDecoderResult> s_textDecoderResults;

void TextDecoderTestResult(uint32_t userData, const char16_t* text) {
    s_textDecoderResults.push_back({userData, text});
}

std::vector<uint32_t> s_textDecoderMissing;
void TextDecoderTestMissing(uint32_t textId) {
    s_textDecoderMissing.push_back(textId);
}

// Records its result and cancels the decodes of TextDecoderTestResult with
// user data 2.
void TextDecoderTestCancelling(uint32_t userData, const char16_t* text) {
    TextDecoderTestResult(userData, text);
    TextDecodeCancel(TextDecoderTestResult, 2);
}

DecoderBytes TextDecoderTestEntry(ETextPackKind kind, const std::u16string& text) {
    DecoderBytes entry;
    std::string error;
    EXPECT_TRUE(TextPackEncodeEntry({0, 0, kind, TEXT_DECODER_TEST_KEY, text}, &entry, &error)) << error;
    return entry;
}

// A plain entry written by hand, for characters the writer refuses.
DecoderBytes TextDecoderTestRaw(const std::u16string& text) {
    DecoderBytes entry = {uint8_t(6 + text.size() * 2), 0, 0, 0, 16, 0};
    for (char16_t ch : text) {
        entry.push_back(uint8_t(ch));
        entry.push_back(uint8_t(ch >> 8));
    }
    return entry;
}

// The strings of English file 0, by text id.
std::vector<DecoderBytes> TextDecoderTestStrings() {
    return {
        TextDecoderTestEntry(TEXTPACK_PLAIN, u""),            // 0
        TextDecoderTestEntry(TEXTPACK_PLAIN, u"Hi"),          // 1
        TextDecoderTestEntry(TEXTPACK_PACKED, u"<%str1%>"),   // 2
        TextDecoderTestEntry(TEXTPACK_PACKED, u"in"),         // 3
        TextDecoderTestEntry(TEXTPACK_ENCIPHERED, u"Secret"), // 4
        TextDecoderTestRaw(u"a\tb"),                          // 5
        TextDecoderTestRaw(u"a\x1f"),                         // 6
        TextDecoderTestEntry(TEXTPACK_PLAIN, u"a\r\nb"),      // 7
    };
}

// Decodes on a text context whose cache reads string files of a test
// folder: English has one file; the other languages have none.
class TextDecoderTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        s_textDecoderResults.clear();
    }
    void TearDown() override {
        CTestPropContext::TearDown();  // the cache goes before the manifest it names files of
        if (m_manifest)
            m_manifest->Release();
    }

    // With present false the file is missing until Arrive: a decode then
    // waits for it, however fast the disk is.
    void SetupFile(const std::vector<DecoderBytes>& entries, bool present = true) {
        m_file.clear();
        for (const DecoderBytes& entry : entries)
            m_file.insert(m_file.end(), entry.begin(), entry.end());
        m_manifest = TextTestSetupStrings(m_folder.Path("en0"), m_file, uint32_t(entries.size()));
        ASSERT_TRUE(m_manifest);
        if (!present)
            Leave();
    }

    void Arrive() {
        std::ofstream out(m_folder.Path("en0"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m_file.data()), std::streamsize(m_file.size()));
    }
    void Leave() { std::remove(m_folder.Path("en0").c_str()); }

    // Steps the text system until count results came: the file reads run on
    // another thread.
    void Settle(size_t count) {
        EXPECT_TRUE(TestWaitUntil("the results", [&] {
            TextAdvance(0);
            return s_textDecoderResults.size() >= count;
        }));
    }

    // Every string of the file held by the cache, the empty one too.
    void Warm() {
        DecoderWords all;
        for (char16_t id = 0x0100; id < 0x0108; ++id)
            all += DecoderWords{id, 2};
        all.back() = 0;
        TextDecodeAsync(all.c_str(), TextDecoderTestResult, 0);
        Settle(1);
        s_textDecoderResults.clear();
    }

    unsigned Active() { return TextGetContext()->m_textDecoder.ActiveCount(); }

    CTestFolder m_folder{"TextDecoderTest"};
    DecoderBytes m_file;
    IPackFile* m_manifest = nullptr;
};

struct STextDecoderCase {
    const char* name;
    DecoderWords words;
    std::u16string text;
    size_t errorLines;
};

TEST_F(TextDecoderTest, CachedStringsDecodeBeforeTheCallReturns) {
    SetupFile(TextDecoderTestStrings());
    Warm();
    TextSetStringKey(4, 0);
    const STextDecoderCase cases[] = {
        {"one string", {0x0101, 0}, u"Hi", 0},
        {"two segments of one id", {0x0101, 2, 0x0101, 0}, u"HiHi", 0},
        {"nested then outer", {0x0102, 0x010D, 0x0103, 1, 0}, u"<in>", 0},
        {"outer again after its nested one", {0x0102, 2, 0x0102, 0x010D, 0x0103, 1, 0}, u"<><in>", 0},
        {"first string parameter from a literal", {0x0102, 0x0107, 'l', 1, 0x010D, 0x0103, 1, 0}, u"<l>", 0},
        {"first string parameter from a segment", {0x0102, 0x010D, 0x0103, 1, 0x0107, 'l', 1, 0}, u"<in>", 0},
        {"a string of no characters", {0x0101, 2, 0x0100, 0}, u"Hi", 0},
        {"enciphered without a key", {0x0104, 0}, u"", 0},
        {"carriage returns go", {0x0107, 0}, u"a\nb", 0},
        {"an id beyond the files", {0x0101, 2, 0x0100 + 5000, 0}, u"Hi", 1},
        {"a character below 10", {0x0101, 2, 0x0105, 0}, u"", 1},
        {"a control character", {0x0106, 0}, u"", 1},
    };
    for (const STextDecoderCase& c : cases) {
        s_textDecoderResults.clear();
        CLogCatcher log;
        TextDecodeAsync(c.words.c_str(), TextDecoderTestResult, 9);
        EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{9, c.text}})) << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.errorLines) << c.name;
        EXPECT_EQ(Active(), 0u) << c.name;
    }
}

// The key of id 4 written as a number in the coded string, then from the
// key table.
TEST_F(TextDecoderTest, EncipheredStringsTakeTheirKey) {
    SetupFile(TextDecoderTestStrings());
    Warm();
    uint64_t key = TEXT_DECODER_TEST_KEY;
    DecoderWords digits;
    for (; key; key /= WORD_VALUE_RANGE)
        digits.insert(digits.begin(), char16_t((WORD_VALUE_BASE + key % WORD_VALUE_RANGE) | WORD_BIT_MORE));
    digits.back() &= ~WORD_BIT_MORE;
    const DecoderWords withKey = DecoderWords{0x0104} + digits + DecoderWords{0};
    TextDecodeAsync(withKey.c_str(), TextDecoderTestResult, 1);
    TextDecodeAsync(u"\x0104", TextDecoderTestResult, 2);
    TextSetStringKey(4, TEXT_DECODER_TEST_KEY);
    TextDecodeAsync(u"\x0104", TextDecoderTestResult, 3);
    EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{1, u"Secret"}, {2, u""}, {3, u"Secret"}}));
}

TEST_F(TextDecoderTest, StringsStillLoadingCompleteAtALaterStep) {
    SetupFile(TextDecoderTestStrings(), false);
    TextDecodeAsync(u"\x0102\x010D\x0103\x0001", TextDecoderTestResult, 4);
    TextAdvance(0);
    EXPECT_TRUE(s_textDecoderResults.empty());
    EXPECT_EQ(Active(), 1u);
    Arrive();
    Settle(1);
    EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{4, u"<in>"}}));
    EXPECT_EQ(Active(), 0u);
}

// The limit drops below the outer id while the nested string loads: what
// remains after the substitution is no valid coded string.
TEST_F(TextDecoderTest, AnIdLimitLoweredDuringADecodeFailsTheString) {
    SetupFile(TextDecoderTestStrings(), false);
    const uint32_t limit = TextGetIdLimit();
    TextDecodeAsync(u"\x0103\x010D\x0102\x0001", TextDecoderTestResult, 4);
    TextSetIdLimit(3);
    CLogCatcher log;
    Arrive();
    Settle(1);
    TextSetIdLimit(limit);
    EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{4, u""}}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Undecodable coded string: 0103 010d"});
    EXPECT_EQ(Active(), 0u);
}

TEST_F(TextDecoderTest, CancelledDecodesFinishWithoutCallingBack) {
    SetupFile(TextDecoderTestStrings(), false);
    // Before the string arrives: both decodes of the pair, not the other.
    TextDecodeAsync(u"\x0101", TextDecoderTestResult, 1);
    TextDecodeAsync(u"\x0103", TextDecoderTestResult, 1);
    TextDecodeAsync(u"\x0101", TextDecoderTestResult, 5);
    TextDecodeCancel(TextDecoderTestResult, 1);
    TextDecodeCancel(TextDecoderTestCancelling, 5);
    Arrive();
    Settle(1);
    EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{5, u"Hi"}}));
    EXPECT_EQ(Active(), 0u);

    // During the delivery that serves both: the later request is delivered
    // first and its result cancels the other.
    s_textDecoderResults.clear();
    TextAdvance(TEXT_CACHE_EVICT_MS + 1);  // the strings go, so both wait again
    Leave();
    TextDecodeAsync(u"\x0101", TextDecoderTestResult, 2);
    TextDecodeAsync(u"\x0101", TextDecoderTestCancelling, 1);
    Arrive();
    Settle(1);
    TextAdvance(0);
    EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{1, u"Hi"}}));
    EXPECT_EQ(Active(), 0u);
}

TEST_F(TextDecoderTest, StringsWithoutTextGiveEmptyTextAndOneErrorLine) {
    // Text id 1's entry has no readable codes: the file stops there.
    SetupFile({TextDecoderTestEntry(TEXTPACK_PLAIN, u"Hi"), {8, 0, 0, 0, 0, 0, 0x41, 0}});
    s_textDecoderMissing.clear();
    TextSetMissingHandler(TextDecoderTestMissing);
    CLogCatcher log;
    TextDecodeAsync(u"\x0101", TextDecoderTestResult, 1);
    Settle(1);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Invalid text string file data at language 0 string 1"});

    // A language without files.
    log.Clear();
    TextSetLanguage(2);
    TextDecodeAsync(u"\x0100", TextDecoderTestResult, 2);
    EXPECT_EQ(log.Count(), 1u);

    // Words that do not parse, given to the decoder directly: the error
    // line masks the key.
    log.Clear();
    TextGetContext()->m_textDecoder.Start(u"\x0100\x8101\x0102\x0004", TextDecoderTestResult, 3, 0, false);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Invalid coded string: 0100 **** **** 0004"});
    EXPECT_EQ(s_textDecoderResults, (std::vector<STextDecoderResult>{{1, u""}, {2, u""}, {3, u""}}));
    EXPECT_EQ(Active(), 0u);
    // The handler heard of the two strings that had no entry.
    EXPECT_EQ(s_textDecoderMissing, (std::vector<uint32_t>{1, 0}));
}

// Random coded strings over strings with placeholders and grammar tags:
// segments with numbers, literals and nested segments, concatenated
// segments and literals.
class CTextDecoderTestWords {
public:
    DecoderWords String() {
        DecoderWords words = Segment(0);
        if (m_random() % 2)
            words += char16_t(CONCAT_CODED) + Segment(0);
        if (m_random() % 3 == 0)
            words += char16_t(CONCAT_LITERAL) + Literal() + char16_t(TERM_INTERMEDIATE);
        return words + char16_t(TERM_FINAL);
    }

private:
    DecoderWords Segment(unsigned depth) {
        static const char16_t s_ids[] = {1, 2, 3, 4, 8, 9, 10, 11};
        DecoderWords words = {char16_t(WORD_VALUE_BASE + s_ids[m_random() % std::size(s_ids)])};
        for (unsigned params = m_random() % 4; params; --params) {
            const unsigned kind = m_random() % (depth < 2 ? 3 : 2);
            const unsigned which = m_random() % 2;
            if (kind == 0) {
                words += char16_t(WORD_VALUE_BASE + TEXT_PARAM_NUMERIC1 + which);
                TextBuffer number;
                TextWriteNumber(&number, m_random() % 3 ? uint32_t(m_random() % 100000) : 1);
                words.append(number.begin(), number.end());
            } else if (kind == 1) {
                words += char16_t(WORD_VALUE_BASE + TEXT_PARAM_LITERAL1 + which) + Literal() +
                         char16_t(TERM_INTERMEDIATE);
            } else {
                words += char16_t(WORD_VALUE_BASE + TEXT_PARAM_SEGMENT1 + which) + Segment(depth + 1) +
                         char16_t(TERM_INTERMEDIATE);
            }
        }
        return words;
    }
    DecoderWords Literal() {
        static const char16_t* const s_literals[] = {u"Ann", u"<b>x</b>", u"a\\[", u"apple", u"[s]", u"\r!"};
        return s_literals[m_random() % std::size(s_literals)];
    }

    std::mt19937 m_random{81};
};

// The texts of many random strings decoded from a warm cache, with the
// error lines, digested. The digest was taken from the decoder that walked
// the parameters once per placeholder and read every entry anew.
TEST_F(TextDecoderTest, RandomStringsGiveTheirKnownDigest) {
    std::vector<DecoderBytes> strings = TextDecoderTestStrings();
    strings.push_back(TextDecoderTestEntry(TEXTPACK_PACKED, u"%num1% of %num2%"));        // 8
    strings.push_back(TextDecoderTestEntry(TEXTPACK_PLAIN, u"Level %num1% %str1%"));      // 9
    strings.push_back(TextDecoderTestEntry(TEXTPACK_PLAIN, u"[an] %str1% %str2%"));       // 10
    strings.push_back(TextDecoderTestEntry(TEXTPACK_PACKED, u"%STR1% sword[s] %num2%%")); // 11
    SetupFile(strings);
    DecoderWords all;
    for (char16_t id = 0x0100; id < 0x0100 + strings.size(); ++id)
        all += DecoderWords{id, CONCAT_CODED};
    all.back() = TERM_FINAL;
    TextDecodeAsync(all.c_str(), TextDecoderTestResult, 0);
    Settle(1);
    TextSetStringKey(4, TEXT_DECODER_TEST_KEY);
    const CLogUnthrottled unthrottled;
    CTextDecoderTestWords words;
    uint64_t digest = TEXT_TEST_DIGEST_START;
    for (unsigned i = 0; i < 3000; ++i) {
        s_textDecoderResults.clear();
        CLogCatcher log;
        TextDecodeAsync(words.String().c_str(), TextDecoderTestResult, i);
        ASSERT_EQ(s_textDecoderResults.size(), 1u) << i;
        digest = TextTestDigest(digest, s_textDecoderResults[0].text);
        for (const LogCaughtLine& line : log.Lines())
            digest = TextTestDigest(digest, line.text);
    }
    EXPECT_EQ(digest, 9638967993535318526ull);
    EXPECT_EQ(Active(), 0u);
}

}  // namespace
