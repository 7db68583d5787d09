#include "Game/Seams/Const.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ConstDefaultLanguageTest, GermanAndFrenchLocalesElseEnglish) {
    struct Case {
        const char* lcAll;
        const char* lang;
        uint32_t language;
    };
    const Case cases[] = {
        {"", "de_DE.UTF-8", 3}, {"", "de", 3},           {"", "de@euro", 3},
        {"", "fr_CA.UTF-8", 2}, {"", "en_US.UTF-8", 0},  {"", "C", 0},
        {"", "dea", 0},         {"fr_FR", "de_DE", 2},   {"", "", 0},
    };
    const char* savedAll = getenv("LC_ALL");
    const char* savedMessages = getenv("LC_MESSAGES");
    const char* savedLang = getenv("LANG");
    const std::string all = savedAll ? savedAll : "", messages = savedMessages ? savedMessages : "",
                      lang = savedLang ? savedLang : "";
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(ConstGetDefaultLanguage(), c.language) << c.lcAll << " " << c.lang;
    }
    setenv("LC_ALL", all.c_str(), 1);
    setenv("LC_MESSAGES", messages.c_str(), 1);
    setenv("LANG", lang.c_str(), 1);
}

}  // namespace
