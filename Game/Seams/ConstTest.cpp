/*
 * Checks the default language against pairs of LC_ALL and LANG values.
 */
#include "Game/Seams/Const.h"

#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

namespace {

TEST(ConstDefaultLanguageTest, GermanAndFrenchLocalesElseEnglish) {
    struct Case {
        const char* lcAll;
        const char* lang;
        uint32_t language;
    };
    // An empty LC_ALL falls through to LANG, while fr_FR there wins over de_DE and gives 2. The
    // language code must end after its two letters: de@euro gives 3, dea gives 0.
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

}  // namespace
