/*
 * Checks the default language under different locale variables, the built-in texts in both
 * encodings and the product constants. The language test sets its environment through objects that
 * live for one case. The range test catches assertions to see what a bad index gives.
 */
#include "Game/Content/Const.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConstDefaultLanguageTest, GermanAndFrenchLocalesElseEnglish) {
    struct Case {
        const char* lcAll;
        const char* lang;
        uint32_t language;
    };
    // LC_ALL wins over LANG: fr_FR with de_DE gives 2. The language code has to match as a whole,
    // so de, de@euro and de_DE.UTF-8 give 3 while dea gives 0.
    const Case cases[] = {
        {"", "de_DE.UTF-8", 3}, {"", "de", 3},           {"", "de@euro", 3},
        {"", "fr_CA.UTF-8", 2}, {"", "en_US.UTF-8", 0},  {"", "C", 0},
        {"", "dea", 0},         {"fr_FR", "de_DE", 2},   {"", "", 0},
    };
    CTestEnvVar messages("LC_MESSAGES", nullptr);
    for (const Case& c : cases) {
        CTestEnvVar all("LC_ALL", c.lcAll);
        CTestEnvVar lang("LANG", c.lang);
        EXPECT_EQ(ConstGetDefaultLanguage(), c.language) << c.lcAll << " " << c.lang;
    }
}

TEST(ConstEmbeddedTextTest, TextsByIndexInBothForms) {
    struct Case {
        uint32_t textEmb;
        const char* text;
    };
    const Case cases[] = {
        {0, "Vessari 2 is currently installed at this location:"},
        {7, "Repairing data archive..."},
        {13, "OK"},
        {17, "Downloading %u.%uMB (%uKB/sec)"},
        {35, "C:\\Program Files"},
        {38, ""},
        {52, "Vessari 2"},
        {56, "Do you want to continue?"},
        {58, "Vessari 2 has encountered an unrecoverable graphics driver error and must terminate.\n\n"
             "Clicking on the URL below will open a web page with more information."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(ConstGetEmbeddedTextUtf8(c.textEmb)), c.text) << c.textEmb;
        // Widened char by char below, which equals UTF-16 as long as the cases are plain ASCII.
        const std::string text = c.text;
        EXPECT_EQ(std::u16string(ConstGetEmbeddedText(c.textEmb)), std::u16string(text.begin(), text.end()))
            << c.textEmb;
    }
    // Row 60 shows that the table is filled to its end; with a row too few its pointers would be
    // null.
    const std::u16string last = ConstGetEmbeddedText(TEXTEMBS - 1);
    EXPECT_EQ(last.substr(0, 44), u"Unable to revert to previous video settings.");
}

TEST(ConstEmbeddedTextTest, AnIndexOutOfRangeAssertsAndGivesAnEmptyText) {
    CAssertCatcher asserts;
    EXPECT_EQ(std::u16string(ConstGetEmbeddedText(TEXTEMBS)), u"");
    EXPECT_EQ(std::string(ConstGetEmbeddedTextUtf8(0xFFFFFFFF)), "");
    // One text for each call, the wide and the UTF-8 one.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"textEmb < TEXTEMBS", "textEmb < TEXTEMBS"}));
}

TEST(ConstProductTest, ProductNumberAndShortName) {
    EXPECT_EQ(ConstGetProductId(), 101u);
    EXPECT_EQ(std::u16string(ConstGetProductShortName()), u"Kx2");
}

}  // namespace
