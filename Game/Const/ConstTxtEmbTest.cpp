/*
 * Checks which language column a locale leads to, and that the texts of the table agree with each
 * other. The fixture clears the locale variables; a test then sets the ones it needs, reads a text
 * and compares it with a literal or with the English text of the same row. The wide form is
 * checked against the 8-bit one, converted by a helper.
 */
#include "Game/Const/ConstTxtEmb.h"

#include "Core/Basics/Str.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Starts each test without locale variables and restores them.
class ConstTxtEmbTest : public ::testing::Test {
protected:
    // LANG ranks below LC_ALL and LC_MESSAGES, so it takes effect because the fixture has cleared
    // those. The final 1 overwrites an earlier value, which lets one test go through several
    // locales.
    void UseLocale(const char* locale) { setenv("LANG", locale, 1); }

    CTestEnvVar m_all{"LC_ALL", nullptr};
    CTestEnvVar m_ctype{"LC_CTYPE", nullptr};
    CTestEnvVar m_messages{"LC_MESSAGES", nullptr};
    // Also undoes what UseLocale wrote, since the old value is put back when the fixture goes.
    CTestEnvVar m_lang{"LANG", nullptr};
};

std::u16string ConstTxtEmbTestWiden(const char* utf8) {
    // A UTF-8 text never has fewer bytes than UTF-16 units.
    std::u16string wide(std::string(utf8).size() + 1, u'\0');
    // The extra unit leaves room for the terminator, and the returned count then cuts the string
    // to the text. "확인" is 6 bytes long, gets 7 units and ends with 2.
    wide.resize(StrUtf8ToUnicode(wide.data(), utf8, unsigned(wide.size())));
    return wide;
}

// The printf conversions of a text, in order, and its mnemonic marks.
std::string ConstTxtEmbTestShape(const std::string& text) {
    std::string shape;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign at the very end has no letter to take and is left out. Row 17 gives
        // "%u%u%u", row 51 just "&".
        if (text[i] == '%' && i + 1 < text.size())
            shape += text.substr(i, 2);
        if (text[i] == '&')
            shape += '&';
    }
    return shape;
}

TEST_F(ConstTxtEmbTest, UserLanguageGermanFrenchElseEnglish) {
    struct Case {
        const char* all;
        const char* lang;
        uint32_t language;
    };
    // The two letters must be the whole language part: "de@euro" and plain "de" are German, "dea"
    // is not. With LC_ALL and LANG both set, LC_ALL decides.
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", 3}, {nullptr, "de", 3},   {nullptr, "de@euro", 3}, {nullptr, "fr_CA.UTF-8", 2},
        {nullptr, "en_US.UTF-8", 0}, {nullptr, "C", 0},    {nullptr, "dea", 0},     {"fr_FR", "de_DE", 2},
        {nullptr, "ko_KR.UTF-8", 0}, {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        CTestEnvVar all("LC_ALL", c.all);
        CTestEnvVar lang("LANG", c.lang);
        EXPECT_EQ(ConstGetUserLanguage(), c.language) << (c.all ? c.all : "") << " " << (c.lang ? c.lang : "");
    }
}

TEST_F(ConstTxtEmbTest, TheLocaleChoosesTheColumn) {
    struct Case {
        const char* locale;
        uint32_t textEmb;
        const char* text;
    };
    const Case cases[] = {
        {"en_US.UTF-8", 13, "OK"},
        {"en_US.UTF-8", 34, "Cancel"},
        {"C", 1, "What would you like to do?"},
        {"ja_JP.UTF-8", 34, "Cancel"},  // a code page without a column of its own
        {"ko_KR.UTF-8", 13, "확인"},
        {"ko_KR.UTF-8", 34, "취소"},
        {"fr_FR.UTF-8", 34, "Annuler"},
        {"fr_CA.UTF-8", 53, "Oui"},
        {"de_DE.UTF-8", 34, "Abbrechen"},
        {"de_AT", 54, "Nein"},
        {"de_DE.UTF-8", 35, "C:\\Program Files"},
        {"de_DE.UTF-8", 27, "Vessari 2"},
        {"en_GB", 38, "https://www.corvanth.com"},
        {"en_GB", 39, "https://www.corvanth.com/support/support.html"},
        {"fr_FR", 39, "https://www.corvanth.com/support/support-fr.html"},
        {"ko_KR", 39, "https://www.corvanth.com/support/support-kr.html"},
    };
    for (const Case& c : cases) {
        UseLocale(c.locale);
        EXPECT_EQ(std::string(ConstTxtEmbGet(c.textEmb)), c.text) << c.locale << " " << c.textEmb;
    }
    // French messages on a Korean code page read English.
    UseLocale("ko_KR.UTF-8");
    // The language now comes from LC_MESSAGES and the code page class still from LANG: class 2
    // with language 2 matches neither special case.
    CTestEnvVar messages("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(std::string(ConstTxtEmbGet(34)), "Cancel");
}

TEST_F(ConstTxtEmbTest, EnglishTextsByRow) {
    struct Case {
        uint32_t textEmb;
        const char* text;
    };
    const Case cases[] = {
        {0, "Vessari 2 is currently installed at this location:"},
        {7, "Repairing data archive..."},
        {10, "Unable To Open Archive File\n\nVessari 2 is unable to access its archive file %S. Please verify "
             "that this file is accessible and writeable, and that no other program is currently using it."},
        {17, "Downloading %u.%uMB (%uKB/sec)"},
        {23, "%u files remaining"},
        {40, "The location you've chosen to install Vessari 2 is on a disk that doesn't have enough free "
             "space.\n    Required:  25 GB\n    Available: %u MB\n\nPlease choose an alternate location or "
             "free additional disk space to proceed with installation."},
        {51, "Sho&w details >>"},
        {52, "Vessari 2"},
        {56, "Do you want to continue?"},
        {58, "Vessari 2 has encountered an unrecoverable graphics driver error and must terminate.\n\n"
             "Clicking on the URL below will open a web page with more information."},
        {60, "Unable to revert to previous video settings. Please verify that you have installed DirectX 8 "
             "and an updated video driver.\n\nClick the URL below to open a web page with more information."},
    };
    UseLocale("en_US.UTF-8");
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(ConstTxtEmbGet(c.textEmb)), c.text) << c.textEmb;
        EXPECT_EQ(std::u16string(ConstTxtEmbGetWide(c.textEmb)), ConstTxtEmbTestWiden(c.text)) << c.textEmb;
    }
}

// A translation keeps its row's printf conversions, in order, and its one
// mnemonic: the dialogs format the text with the row's arguments.
TEST_F(ConstTxtEmbTest, EveryColumnKeepsTheConversionsAndMnemonicOfItsRow) {
    for (uint32_t textEmb = 0; textEmb < TEXTEMBS; ++textEmb) {
        // Set again for each row, because the inner loop leaves the German locale behind.
        UseLocale("en_US.UTF-8");
        const std::string english = ConstTxtEmbGet(textEmb);
        EXPECT_FALSE(english.empty()) << textEmb;
        for (const char* locale : {"ko_KR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}) {
            UseLocale(locale);
            const char* text = ConstTxtEmbGet(textEmb);
            // Equal shapes mean that the arguments for the English text fit the translation. The
            // mnemonic's letter may differ, since just the mark is recorded.
            EXPECT_EQ(ConstTxtEmbTestShape(text), ConstTxtEmbTestShape(english)) << locale << " " << textEmb;
            EXPECT_EQ(std::u16string(ConstTxtEmbGetWide(textEmb)), ConstTxtEmbTestWiden(text))
                << locale << " " << textEmb;
        }
    }
}

TEST_F(ConstTxtEmbTest, ARowOutOfRangeAssertsAndAnswersTheEmptyText) {
    CAssertCatcher asserts;
    // TEXTEMBS is the first id past the table, and the next call takes the largest id there is.
    EXPECT_EQ(std::string(ConstTxtEmbGet(TEXTEMBS)), "");
    EXPECT_EQ(std::u16string(ConstTxtEmbGetWide(0xFFFFFFFF)), u"");
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"textEmb < TEXTEMBS", "textEmb < TEXTEMBS"}));
}

}  // namespace
