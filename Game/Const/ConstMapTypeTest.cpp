/*
 * Checks the name lookup for the values 0 to 12 against a list in value order, then checks that
 * values beyond it give null.
 */
#include "Game/Const/ConstMapType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConstMapTypeTest, NamesByValueAndNullForNone) {
    const char16_t* const names[] = {
        u"AutoRedirect", u"CharCreate", u"CompetitivePvp", u"GuildBattle", u"Instance",
        u"Public",       u"Tournament", u"Tutorial",       u"UserTourn",   u"WorldPvp",
        u"WvwBlueHome",  u"WvwGreenHome", u"WvwRedHome",
    };
    for (uint32_t mapType = 0; mapType < std::size(names); ++mapType) {
        const char16_t* name = ConstMapTypeGetName(mapType);
        // Stops the test on null, since building a u16string from a null pointer is undefined.
        ASSERT_NE(name, nullptr) << mapType;
        EXPECT_EQ(std::u16string(name), names[mapType]) << mapType;
    }
    for (uint32_t mapType : {13u, 14u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(ConstMapTypeGetName(mapType), nullptr) << mapType;
}

}  // namespace
