/*
 * Pins down the preference tables, the value rules and the graphics settings. The table tests walk
 * every index of a kind and check keys, locations, names and flags, so adding or moving a
 * preference means updating the expected numbers here. The rule tests feed single values through
 * the clamp, the stored-value mapping and the enumeration positions. The graphics tests compare
 * whole PrefGraphics structs through two helpers. Tests that provoke an assertion hold a
 * CAssertCatcher and then look at the text it collected.
 */
#include "Game/Pref/PrefKeys.h"

#include "Game/Language/LanguageRule.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The table tests loop over this list, so a kind that is missing here has its keys left unchecked
// for duplicates.
const EPrefKind kPrefKeysKinds[] = {PREF_KIND_FLAG, PREF_KIND_VALUE, PREF_KIND_STRING,
                                    PREF_KIND_ENUM, PREF_KIND_WINDOW};

// PrefKeysFind identifies a preference by its key, so a key used twice would be ambiguous. The
// check is stricter than a lookup needs, as it also forbids the same key in two locations of one
// kind.
TEST(PrefKeysTableTest, StoredKeysAreUniqueWithinEachKind) {
    for (EPrefKind kind : kPrefKeysKinds) {
        std::set<uint32_t> keys;
        // The second member of the insert result is false when the key is already in the set, and
        // the message then names the later index of the two.
        for (uint32_t pref = 0; pref < PrefKeysGetCount(kind); ++pref)
            EXPECT_TRUE(keys.insert(PrefKeysGetKey(kind, pref)).second)
                << "kind " << kind << " index " << pref;
    }
}

// The three numbers of a row add up to the size of the kind: 19 + 1 + 30 makes 50 flags, and 1 + 6
// + 47 makes 54 values. Moving a preference to another location changes two numbers of its row and
// keeps the sum.
TEST(PrefKeysTableTest, CountsOfEachKindPerLocation) {
    struct Case {
        EPrefKind kind;
        uint32_t account;
        uint32_t character;
        uint32_t local;
    };
    const Case cases[] = {
        {PREF_KIND_FLAG, 19, 1, 30},  {PREF_KIND_VALUE, 1, 6, 47}, {PREF_KIND_STRING, 0, 0, 3},
        {PREF_KIND_ENUM, 0, 0, 7},    {PREF_KIND_WINDOW, 3, 0, 1},
    };
    for (const Case& c : cases) {
        // Indexed by location and zeroed for each kind, so counts do not carry over from the row
        // before.
        uint32_t counts[PREF_LOCATIONS] = {};
        for (uint32_t pref = 0; pref < PrefKeysGetCount(c.kind); ++pref)
            ++counts[PrefKeysGetLocation(c.kind, pref)];
        EXPECT_EQ(counts[PREF_LOCATION_ACCOUNT], c.account) << "kind " << c.kind;
        EXPECT_EQ(counts[PREF_LOCATION_CHARACTER], c.character) << "kind " << c.kind;
        EXPECT_EQ(counts[PREF_LOCATION_LOCAL], c.local) << "kind " << c.kind;
    }
}

// A lookup has to match both location and key. Flag key 51 is found under the character location
// and not under the local one, even though the key exists.
TEST(PrefKeysTableTest, PreferencesAreFoundByLocationAndKey) {
    struct Case {
        EPrefKind kind;
        uint32_t location;
        uint32_t key;
        bool found;
        // Only compared when found is true; the 0 in the other rows is a filler.
        uint32_t index;
    };
    const Case cases[] = {
        {PREF_KIND_FLAG, PREF_LOCATION_CHARACTER, 51, true, PREF_FLAG_ALERT_TRAIT_TAB},
        {PREF_KIND_FLAG, PREF_LOCATION_ACCOUNT, 47, true, PREF_FLAG_ACCOUNT_48},
        {PREF_KIND_FLAG, PREF_LOCATION_LOCAL, 48, true, PREF_FLAG_SCREEN_INIT},
        {PREF_KIND_FLAG, PREF_LOCATION_LOCAL, 51, false, 0},  // a character flag's key
        {PREF_KIND_FLAG, PREF_LOCATION_LOCAL, 53, false, 0},  // no flag's key
        {PREF_KIND_VALUE, PREF_LOCATION_LOCAL, 52, true, PREF_VALUE_CINEMA_QUALITY},
        {PREF_KIND_VALUE, PREF_LOCATION_LOCAL, 54, true, PREF_VALUE_PVP_SERVER_FILTER},
        {PREF_KIND_VALUE, PREF_LOCATION_ACCOUNT, 16, true, PREF_VALUE_GAMEPAD_CONFIG},
        {PREF_KIND_VALUE, PREF_LOCATION_CHARACTER, 40, true, PREF_VALUE_VENDOR_BAG_STATE},
        {PREF_KIND_VALUE, PREF_LOCATION_LOCAL, 44, true, PREF_VALUE_VOL_MASTER},
        {PREF_KIND_ENUM, PREF_LOCATION_LOCAL, 0, true, PREF_ENUM_DECAL_QUALITY},
        {PREF_KIND_ENUM, PREF_LOCATION_LOCAL, 7, false, 0},
        {PREF_KIND_WINDOW, PREF_LOCATION_LOCAL, 2, true, PREF_WINDOW_LOCAL_2},
        {PREF_KIND_WINDOW, PREF_LOCATION_ACCOUNT, 2, false, 0},
        {PREF_KIND_STRING, PREF_LOCATION_LOCAL, 1, true, PREF_STRING_LONG_TERM_LOGIN_SESSION},
    };
    for (const Case& c : cases) {
        uint32_t index = 0;
        EXPECT_EQ(PrefKeysFind(c.kind, c.location, c.key, &index), c.found)
            << "kind " << c.kind << " key " << c.key;
        if (c.found) {
            EXPECT_EQ(index, c.index) << "kind " << c.kind << " key " << c.key;
        }
    }
}

// The highest key is not the count minus one. The 50 flags have distinct keys that reach 52, which
// leaves three of the 53 numbers from 0 to 52 unused.
TEST(PrefKeysTableTest, HighestKeyOfEachLocation) {
    uint32_t key = 0;
    // ASSERT_TRUE ends the test on failure, so the key left by an earlier call is never compared
    // by mistake.
    ASSERT_TRUE(PrefKeysGetHighestKey(PREF_KIND_FLAG, PREF_LOCATION_LOCAL, &key));
    EXPECT_EQ(key, 52u);
    ASSERT_TRUE(PrefKeysGetHighestKey(PREF_KIND_FLAG, PREF_LOCATION_ACCOUNT, &key));
    EXPECT_EQ(key, 49u);
    ASSERT_TRUE(PrefKeysGetHighestKey(PREF_KIND_VALUE, PREF_LOCATION_CHARACTER, &key));
    EXPECT_EQ(key, 40u);
    // No window lives in the character location, so there is no highest key to report.
    EXPECT_FALSE(PrefKeysGetHighestKey(PREF_KIND_WINDOW, PREF_LOCATION_CHARACTER, &key));
}

TEST(PrefKeysTableTest, NamesAndVerifiedValues) {
    // Building a string compares the characters and not the pointers. Unnamed entries are compared
    // with nullptr directly, because a string must not be built from a null pointer.
    EXPECT_EQ(std::u16string(s_flagInfo[PREF_FLAG_SOUND_HARDWARE_3D].name), u"SoundHardware3d");
    EXPECT_EQ(s_flagInfo[PREF_FLAG_ACCOUNT_19].name, nullptr);
    EXPECT_EQ(std::u16string(s_valueInfo[PREF_VALUE_WINDOW_SIZE_Y].name), u"WindowSizeY");
    EXPECT_EQ(s_valueInfo[PREF_VALUE_CHARACTER_14].name, nullptr);
    EXPECT_EQ(std::u16string(s_enumInfo[PREF_ENUM_DECAL_QUALITY].name), u"DecalQuality");
    // The values whose rule is enforced loudly: PrefStoreCheckedValue logs and asserts when one of
    // them is set out of range, while other values are clamped without a word.
    const std::set<uint32_t> verified = {
        PREF_VALUE_FLOATER_SCALE, PREF_VALUE_LANGUAGE,        PREF_VALUE_LANGUAGE_AUDIO,
        PREF_VALUE_LAST_DEVICE,   PREF_VALUE_SOUND_QUALITY,   PREF_VALUE_SOUND_VOIP_DUCK,
        PREF_VALUE_VOL_ENVIRONMENT, PREF_VALUE_VOL_DIALOG,    PREF_VALUE_VOL_EFFECT,
        PREF_VALUE_VOL_MASTER,    PREF_VALUE_VOL_MUSIC,       PREF_VALUE_VOL_UI,
    };
    // Compares in both directions, so a flag missing from a listed value fails just like a flag on
    // an unlisted one.
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref)
        EXPECT_EQ((s_valueInfo[pref].flags & PREF_VALUE_INFO_FLAG_VERIFY) != 0,
                  verified.count(pref) != 0)
            << "value " << pref;
    // Without this flag PrefStoreString compares with StrCmpI, so a text that differs only in case
    // counts as unchanged.
    for (const PrefStringInfo& info : s_stringInfo)
        EXPECT_FALSE(info.flags & PREF_STRING_INFO_FLAG_CASE_SENSITIVE);
}

// A value outside its range becomes the minimum and not the nearest limit: music volume 101 turns
// into 0, not 100, and territory 9 turns into 1. Limits differ between similar values, as master
// volume keeps 101.
TEST(PrefKeysRuleTest, ClampKeepsValuesInRangeAndTurnsOthersIntoTheMinimum) {
    struct Case {
        uint32_t pref;
        int32_t value;
        int32_t clamped;
    };
    const Case cases[] = {
        {PREF_VALUE_VOL_MUSIC, 101, 0},
        {PREF_VALUE_VOL_MUSIC, 100, 100},
        {PREF_VALUE_VOL_MASTER, 101, 101},
        {PREF_VALUE_SCREEN_SIZE_X, 600, 640},
        {PREF_VALUE_SCREEN_SIZE_Y, 479, 480},
        {PREF_VALUE_WINDOW_SIZE_X, 10, 20},
        {PREF_VALUE_WINDOW_POS_X, -5, 0},
        {PREF_VALUE_WINDOW_POS_Y, 2147483647, 2147483647},
        {PREF_VALUE_TERRITORY, 9, 1},
        {PREF_VALUE_TERRITORY, 0, 1},
        {PREF_VALUE_TERRITORY, 7, 7},
        {PREF_VALUE_ARROW_TIME_TIMESCALE_PER_MILLE, 100001, 1},
        {PREF_VALUE_ARROW_TIME_FADE_MILLISECONDS, -1, -1},
        {PREF_VALUE_FULLSCREEN_GAMMA, 229376, 229376},
        {PREF_VALUE_FULLSCREEN_GAMMA, 229377, 0},
        {PREF_VALUE_LAST_DEVICE, 65536, 0},
        {PREF_VALUE_CINEMA_QUALITY, 2, 0},
        {PREF_VALUE_SOUND_QUALITY, -1, 0},
        {PREF_VALUE_GUILD_ROSTER_FILTER, -1, -1},
        {PREF_VALUE_GAMEPAD_CONFIG, 5, 5},  // no clamp rule: the mapping decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefKeysClampValue(c.pref, c.value), c.clamped)
            << "value " << c.pref << " set to " << c.value;
}

// The ids 0, 2 and 3 are valid and win over the locale. The numbers 1, 4 and -1 are not, so under
// de_DE they become German.
TEST(PrefKeysRuleTest, LanguageKeepsValidIdsElseTakesTheLocaleLanguage) {
    // LC_ALL takes precedence over these two by the POSIX rules; unsetting them leaves it as the
    // only source of the locale.
    CTestEnvVar messages("LC_MESSAGES", nullptr);
    CTestEnvVar lang("LANG", nullptr);
    struct Case {
        const char* locale;
        int32_t value;
        int32_t clamped;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 1, LANGUAGE_GERMAN},  {"fr_FR.UTF-8", 1, LANGUAGE_FRENCH},
        {"en_GB.UTF-8", 1, LANGUAGE_ENGLISH}, {"de_DE.UTF-8", 4, LANGUAGE_GERMAN},
        {"de_DE.UTF-8", -1, LANGUAGE_GERMAN}, {"de_DE.UTF-8", 0, LANGUAGE_ENGLISH},
        {"de_DE.UTF-8", 2, LANGUAGE_FRENCH},  {"fr_FR.UTF-8", 3, LANGUAGE_GERMAN},
    };
    for (const Case& c : cases) {
        // Built inside the loop so that each row runs under its own locale.
        CTestEnvVar all("LC_ALL", c.locale);
        EXPECT_EQ(PrefKeysClampValue(PREF_VALUE_LANGUAGE, c.value), c.clamped)
            << c.locale << " " << c.value;
        // The audio language follows the same rule as the text language.
        EXPECT_EQ(PrefKeysClampValue(PREF_VALUE_LANGUAGE_AUDIO, c.value), c.clamped)
            << c.locale << " " << c.value;
    }
}

// The mapping table holds one pair, client 0 and stored 0. An unknown stored number such as 7
// falls back to the client value of that pair, and values without a mapping, such as master
// volume, pass through unchanged both ways.
TEST(PrefKeysRuleTest, GamepadConfigMapsThroughItsSinglePair) {
    EXPECT_TRUE(PrefKeysHasMapping(PREF_VALUE_GAMEPAD_CONFIG));
    EXPECT_FALSE(PrefKeysHasMapping(PREF_VALUE_VOL_MASTER));
    EXPECT_EQ(PrefKeysToStoredValue(PREF_VALUE_GAMEPAD_CONFIG, 0), 0);
    EXPECT_EQ(PrefKeysFromStoredValue(PREF_VALUE_GAMEPAD_CONFIG, 0), 0);
    EXPECT_EQ(PrefKeysFromStoredValue(PREF_VALUE_GAMEPAD_CONFIG, 7), 0);  // first pair's value
    EXPECT_EQ(PrefKeysToStoredValue(PREF_VALUE_VOL_MASTER, 7), 7);
    EXPECT_EQ(PrefKeysFromStoredValue(PREF_VALUE_VOL_MASTER, -7), -7);
    // Created just before the one call that is expected to assert, because the comparison below
    // wants exactly one text.
    CAssertCatcher asserts;
    EXPECT_EQ(PrefKeysToStoredValue(PREF_VALUE_GAMEPAD_CONFIG, 3), 0);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"mappingPtr != mappingTerm"});
}

// The UI scale table begins at -1, so value 2 sits at position 3. A value that is not in the
// table, such as 3, gets position 0 and therefore reads back as -1.
TEST(PrefKeysRuleTest, EnumerationsAreKeptAsPositions) {
    struct Case {
        uint32_t pref;
        int32_t value;
        uint32_t position;
    };
    const Case cases[] = {
        {PREF_ENUM_UI_SCALE, 2, 3},        {PREF_ENUM_UI_SCALE, -1, 0},
        {PREF_ENUM_UI_SCALE, 3, 0},        {PREF_ENUM_SHADOW_QUALITY, 4, 4},
        {PREF_ENUM_DECAL_QUALITY, 2, 0},   {PREF_ENUM_REFLECTIONS, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefKeysEnumPosition(c.pref, c.value), c.position)
            << "enumeration " << c.pref << " value " << c.value;
    EXPECT_EQ(PrefKeysEnumValue(PREF_ENUM_UI_SCALE, 0), -1);
    EXPECT_EQ(PrefKeysEnumValue(PREF_ENUM_UI_SCALE, 3), 2);
    EXPECT_EQ(PrefKeysEnumValue(PREF_ENUM_UI_SCALE, 4), -1);  // beyond the table: the first
    EXPECT_EQ(PrefKeysEnumValue(PREF_ENUM_SHADOW_QUALITY, 4), 4);
}

// Flattens the struct so that a failed comparison prints all the numbers side by side. A field
// added to PrefGraphics must be added here too, or no graphics test will compare it.
std::vector<int32_t> PrefKeysGraphicsFields(const PrefGraphics& graphics) {
    return {graphics.antiAlias,     graphics.compositeHighRes, graphics.cinemaQuality,
            graphics.decalQuality,  graphics.propQuality,      graphics.depthEffect,
            graphics.reflections,   graphics.shaderQuality,    graphics.shadowQuality,
            graphics.terrainQuality, graphics.textureLod};
}

void PrefKeysExpectGraphics(const PrefGraphics& actual, const PrefGraphics& expected) {
    EXPECT_EQ(PrefKeysGraphicsFields(actual), PrefKeysGraphicsFields(expected));
}

// The rows for preset 3 sit on both sides of the threshold: 4096 MiB gives texture 0 and 4095
// gives 1. Preset 4 with 2048 MiB does not fit, yet its fields are expected to be filled in.
TEST(PrefKeysGraphicsTest, Presets) {
    struct Case {
        int32_t preset;
        uint32_t addressSpaceMib;
        PrefGraphics graphics;
        bool fits;
    };
    const Case cases[] = {
        {0, 8192, {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2}, true},
        {1, 2048, {0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1}, true},
        {2, 2048, {0, 0, 0, 0, 0, 2, 1, 2, 2, 1, 1}, true},
        {3, 4096, {1, 0, 0, 1, 1, 2, 1, 3, 3, 2, 0}, true},
        {3, 4095, {1, 0, 0, 1, 1, 2, 1, 3, 3, 2, 1}, true},
        {4, 4096, {1, 1, 0, 1, 1, 2, 2, 3, 4, 2, 0}, true},
        {4, 2048, {1, 0, 0, 1, 1, 2, 2, 3, 4, 2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << " " << c.addressSpaceMib);
        PrefGraphics graphics = {};
        EXPECT_EQ(PrefKeysGetGraphicsPreset(c.preset, c.addressSpaceMib, &graphics), c.fits);
        PrefKeysExpectGraphics(graphics, c.graphics);
    }
    CAssertCatcher asserts;
    PrefGraphics graphics = {};
    // A number beyond the last preset must assert as well as return false.
    EXPECT_FALSE(PrefKeysGetGraphicsPreset(5, 8192, &graphics));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'graphicsPreset'"));
}

// For adapter 1, shader 1 and 300 MiB, the shader class sets reflections 1 and shadow 2, the
// adapter class takes 1 from each, and the memory step raises texture from 0 to 1. The row with
// 1023 MiB loses only the high-resolution composite.
TEST(PrefKeysGraphicsTest, FromTheDevice) {
    struct Case {
        uint32_t adapterClass;
        uint32_t shaderClass;
        uint32_t videoMemoryMib;
        PrefGraphics graphics;
    };
    // Decal (7) and prop (8) quality are the caller's and stay.
    const Case cases[] = {
        {2, 2, 2048, {1, 1, 0, 7, 8, 2, 2, 3, 4, 2, 0}},
        {2, 2, 1023, {1, 0, 0, 7, 8, 2, 2, 3, 4, 2, 0}},
        {1, 1, 300, {0, 0, 0, 7, 8, 2, 0, 2, 1, 1, 1}},
        {0, 0, 128, {0, 0, 1, 7, 8, 0, 0, 1, 0, 0, 2}},
        {0, 2, 1024, {0, 0, 1, 7, 8, 0, 0, 1, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "adapter " << c.adapterClass << " shader "
                                        << c.shaderClass << " memory " << c.videoMemoryMib);
        // Apart from decal and prop, 5 is above every expected number, so a field that the
        // function forgets to write shows up as a failure.
        PrefGraphics graphics = {5, 5, 5, 7, 8, 5, 5, 5, 5, 5, 5};
        PrefKeysGetGraphicsForDevice(c.adapterClass, c.shaderClass, c.videoMemoryMib, &graphics);
        PrefKeysExpectGraphics(graphics, c.graphics);
    }
}

}  // namespace
