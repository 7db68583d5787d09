/*
 * Checks the record's byte layout and where each field is filled from. Every test runs with a fake
 * key test that reads a bit mask, so the real keyboard has no influence. Parameters come from a
 * scoped object in each test that fills a record, while preferences are process-wide and have to
 * be put back after a change.
 */
#include "Game/Main/LoginRecord.h"

#include "Engine/Window/WindowInput.h"
#include "Game/Main/MainTestParams.h"
#include "Game/Pref/Pref.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// Global because the key test is a plain function pointer and can't carry state.
uint32_t s_heldKeys;  // bit per engine key

// The key number is used as a shift count, so it must stay below 32.
bool HeldKeys(uint32_t key) {
    return (s_heldKeys >> key) & 1;
}

class LoginRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrefInit();
        PrefSetStringInternal(PREF_STRING_EMAIL, u"");
        s_heldKeys = 0;
        LoginRecordSetKeyTest(HeldKeys);
    }
    void TearDown() override {
        // Null brings the real key test back for tests outside this class.
        LoginRecordSetKeyTest(nullptr);
        PrefSetStringInternal(PREF_STRING_EMAIL, u"");
    }
};

// The offsets add up from the array sizes: 4 + 64 * 2 = 132, + 16 * 2 = 164, + 4 = 168, + 4 * 4 =
// 184, + 11 * 4 = 228. Changing a count or the order of fields breaks the layout.
TEST_F(LoginRecordTest, LayoutIsTheStoredOne) {
    EXPECT_EQ(offsetof(LoginRecord, email), 4u);
    EXPECT_EQ(offsetof(LoginRecord, password), 132u);
    EXPECT_EQ(offsetof(LoginRecord, soundFlags), 164u);
    EXPECT_EQ(offsetof(LoginRecord, enums), 168u);
    EXPECT_EQ(offsetof(LoginRecord, values), 184u);
    EXPECT_EQ(offsetof(LoginRecord, safeMode), 228u);
}

// The preference is set in both blocks, so the first shows that the parameter wins and the second
// that it is used when no parameter is given.
TEST_F(LoginRecordTest, EmailComesFromTheParameterElseThePreference) {
    PrefSetStringInternal(PREF_STRING_EMAIL, u"saved@example.com");
    LoginRecord record;
    {
        CMainTestParams params({"-email", "given@example.com"});
        LoginRecordFill(&record);
        EXPECT_EQ(std::u16string(record.email), u"given@example.com");
    }
    {
        CMainTestParams params({});
        LoginRecordFill(&record);
        EXPECT_EQ(std::u16string(record.email), u"saved@example.com");
    }
    EXPECT_EQ(record.reserved, 0u);
}

TEST_F(LoginRecordTest, PasswordIsCopiedAndStaysProtected) {
    CMainTestParams params({"-password", "hunter2"});
    // Checked before the fill as well, otherwise the later check could not tell that protection
    // was restored.
    ASSERT_TRUE(ParamIsPasswordProtected());
    LoginRecord record;
    LoginRecordFill(&record);
    EXPECT_EQ(std::u16string(record.password), u"hunter2");
    EXPECT_TRUE(ParamIsPasswordProtected());
    LoginRecordWipePassword(&record);
    // Looks at all 16 units, since clearing just the first would already make the text empty.
    for (char16_t unit : record.password)
        EXPECT_EQ(unit, 0);
}

// The terminator takes one unit of each array: 100 characters are cut to 63, and the 19 of the
// password to 15.
TEST_F(LoginRecordTest, LongTextsAreCutAndTerminated) {
    const std::string email(100, 'e');
    CMainTestParams params({"-email", email.c_str(), "-password", "0123456789abcdefXYZ"});
    LoginRecord record;
    LoginRecordFill(&record);
    EXPECT_EQ(std::u16string(record.email), std::u16string(LOGIN_EMAIL_CHARS - 1, u'e'));
    EXPECT_EQ(std::u16string(record.password), u"0123456789abcde");
}

TEST_F(LoginRecordTest, PreferencesInFieldOrder) {
    CMainTestParams params({});
    PrefSetFlagInternal(PREF_FLAG_SOUND_EAX, 1);
    // A flag of 7 must still give just its own bit, as any non-zero value counts as set.
    PrefSetFlagInternal(PREF_FLAG_SOUND_GLOBAL_FOCUS, 7);
    PrefSetEnumInternal(PREF_ENUM_SHADOW_QUALITY, 4);
    PrefSetEnumInternal(PREF_ENUM_DECAL_QUALITY, 1);
    PrefSetValueInternal(PREF_VALUE_PROP_QUALITY, 3);
    PrefSetValueInternal(PREF_VALUE_VOL_MUSIC, 55);
    PrefSetValueInternal(PREF_VALUE_SOUND_VOIP_DUCK, 12);
    LoginRecord record;
    LoginRecordFill(&record);
    EXPECT_EQ(record.soundFlags, LOGIN_SOUND_EAX | LOGIN_SOUND_GLOBAL_FOCUS);
    EXPECT_EQ(record.enums[1], 4);
    EXPECT_EQ(record.enums[3], 1);
    EXPECT_EQ(record.values[0], 3u);
    EXPECT_EQ(record.values[4], 55u);
    EXPECT_EQ(record.values[3], 100u);  // VolMaster's default
    EXPECT_EQ(record.values[10], 12u);
    // Undone by hand because the next test in this process would otherwise see these values.
    PrefSetFlagInternal(PREF_FLAG_SOUND_EAX, 0);
    PrefSetFlagInternal(PREF_FLAG_SOUND_GLOBAL_FOCUS, 0);
    PrefReinit();
}

TEST_F(LoginRecordTest, SafeModeOnlyWithAltCtrlAndShiftHeld) {
    struct Case {
        uint32_t held;
        uint32_t safeMode;
    };
    const uint32_t alt = 1u << KEY_ALT, ctrl = 1u << KEY_CTRL, shift = 1u << KEY_SHIFT;
    // No key, one key and each pair give 0; just all three together give 1.
    const Case cases[] = {
        {0, 0},          {alt, 0},          {alt | ctrl, 0}, {alt | shift, 0},
        {ctrl | shift, 0}, {alt | ctrl | shift, 1},
    };
    CMainTestParams params({});
    for (const Case& c : cases) {
        s_heldKeys = c.held;
        LoginRecord record;
        LoginRecordFill(&record);
        EXPECT_EQ(record.safeMode, c.safeMode) << "keys " << c.held;
    }
}

}  // namespace
