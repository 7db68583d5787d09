/*
 * Checks reading the agreement from packs built in memory by the pack writer, so no archive file
 * is needed. AcctCliTestPack writes the image and opens it, and the OfPack functions under test
 * take that pack over, so the tests do not release what they pass on. Log and assertion catchers
 * count the complaints of failing calls.
 */
#include "Game/Account/Cli/AcctCliApi.h"
#include "Game/Account/Cli/AcctCliInt.h"

#include "Apps/TextPack/TextPackAgreement.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SAcctCliTestText {
    unsigned language;
    const char16_t* text;
};

// An agreement pack as the demonstration set's writer makes it.
IPackFile* AcctCliTestPack(uint8_t version, const std::vector<SAcctCliTestText>& texts,
                           std::vector<uint8_t>* bytes) {
    STextPackAgreement agreement;
    agreement.version = version;
    for (const SAcctCliTestText& text : texts)
        agreement.texts.push_back({text.language, text.text});
    TextPackWriteAgreement(agreement, bytes);
    // The image stays in the caller's buffer, which the tests keep alive until the pack has been
    // released.
    return PackFileCreate(0, uint32_t(bytes->size()), bytes->data(), 5, 13);
}

std::u16string AcctCliTestText(IPackFile* file, uint32_t language) {
    TFArray<char16_t> text;
    AcctCliEulaTextOfPack(file, 0, language, &text);
    // Drops the terminator. The marker tells nothing appended from an empty text, which would
    // still have a count of 1.
    return text.Count() ? std::u16string(text.Ptr(), text.Count() - 1) : std::u16string(u"<none>");
}

TEST(AcctCliEula, TheVersionIsThePacks) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(AcctCliEulaVersionOfPack(AcctCliTestPack(7, {{0, u"text"}}, &bytes), 0), 7u);
}

TEST(AcctCliEula, TheTextOfTheLanguageOrOfLanguageZero) {
    const struct {
        std::vector<SAcctCliTestText> texts;
        uint32_t language;
        const char16_t* expected;
    } cases[] = {
        {{{0, u"zero"}, {2, u"two"}}, 2, u"two"},
        {{{2, u"first"}, {0, u"zero"}, {2, u"later"}}, 2, u"later"},  // the later entry wins
        {{{0, u"zero"}, {1, u"one"}}, 3, u"zero"},                    // no text in it: language 0
        {{{0, u"line one\nline two"}}, 0, u"line one\nline two"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(AcctCliTestText(AcctCliTestPack(1, c.texts, &bytes), c.language), c.expected);
    }
}

TEST(AcctCliEula, NeitherLanguageGivesNoTextAndOneErrorLine) {
    CLogCatcher log;
    std::vector<uint8_t> bytes;
    // Language 2 is missing and so is the fallback 0; the entry for 1 is not used in their place.
    EXPECT_EQ(AcctCliTestText(AcctCliTestPack(1, {{1, u"one"}}, &bytes), 2), u"<none>");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST(AcctCliEula, AnEntryOfNoLanguageIsSkipped) {
    CLogCatcher log;
    std::vector<uint8_t> bytes;
    // 4 is the first value out of range. Language 0 is found in the first search, so the entries
    // are scanned once and the bad one is logged once.
    EXPECT_EQ(AcctCliTestText(AcctCliTestPack(1, {{0, u"zero"}, {4, u"bad"}}, &bytes), 0), u"zero");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST(AcctCliEula, AMissingOrBrokenPackGivesVersionZeroAndNoText) {
    CLogCatcher log;
    EXPECT_EQ(AcctCliEulaVersionOfPack(nullptr, 1), 0u);
    EXPECT_EQ(AcctCliTestText(nullptr, 0), u"<none>");
    std::vector<uint8_t> bytes;
    // Opened and released only to fill bytes with a whole image, which is then cut.
    AcctCliTestPack(1, {{0, u"text"}}, &bytes)->Release();
    bytes.resize(bytes.size() / 2);  // cut in the middle of its chunk
    EXPECT_EQ(AcctCliEulaVersionOfPack(PackFileCreate(0, uint32_t(bytes.size()), bytes.data(), 5, 13), 1), 0u);
    // One line for each of the three failed reads; more are allowed.
    EXPECT_GE(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
}

TEST(AcctCliEula, TerritoriesAndTheirFiles) {
    for (uint32_t territory = 0; territory < ACCT_CLI_TERRITORIES; ++territory)
        EXPECT_EQ(AcctCliEulaFileId(territory),
                  territory == 3 ? ACCT_CLI_EULA_FILE_ID_TERRITORY3 : ACCT_CLI_EULA_FILE_ID);
}

TEST(AcctCliEula, ArgumentsOutOfRangeAreRefused) {
    CAssertCatcher catcher;
    TFArray<char16_t> text;
    EXPECT_EQ(AcctCliGetEulaVersion(ACCT_CLI_TERRITORIES), 0u);
    AcctCliGetEulaText(ACCT_CLI_TERRITORIES, 0, &text);
    AcctCliGetEulaText(0, ACCT_CLI_LANGUAGES, &text);
    AcctCliGetEulaText(0, 0, nullptr);
    EXPECT_EQ(text.Count(), 0u);
    // Each of the four calls breaks one rule and raises one assertion.
    EXPECT_EQ(catcher.Count(), 4u);
}

}  // namespace
