/*
 * Tests the preference store through its calls: when listeners are told, when saves fall due, how
 * values are limited, what the resets restore and how the login session stays out of the blobs.
 * Before each test the fixture installs assets and secrets in memory, a clock that the test moves
 * and a listener that records. Step advances the clock and runs due timers, and Heard gives what
 * the listener has recorded since it was last emptied. A test that prepares state with notifying
 * calls therefore empties Heard before the call it examines.
 */
#include "Game/Pref/PrefStoreTestUtil.h"

#include "Engine/Frame/FrameKey.h"
#include "Game/Pref/PrefBlob.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using PrefStoreTest = CPrefStoreTestFixture;

// Whether the UTF-16 text occurs anywhere in the bytes.
bool PrefStoreTestHolds(const TFArray<uint8_t>& bytes, const std::u16string& text) {
    // The search goes byte by byte, so the text is found at odd offsets too; the blob's layout
    // need not be known.
    const auto* begin = reinterpret_cast<const char*>(bytes.Ptr());
    const std::string haystack(begin, begin + bytes.Count());
    const std::string needle(reinterpret_cast<const char*>(text.data()),
                             text.size() * sizeof(char16_t));
    return haystack.find(needle) != std::string::npos;
}

TEST_F(PrefStoreTest, AFlagChangesOnlyBetweenZeroAndNonZero) {
    struct Case {
        int32_t before;
        int32_t set;
        int32_t stored;
        size_t notified;
        size_t saves;
    };
    // In the first case 1 and 5 are both non-zero, so the flag stays 1 and nobody is told. From 0
    // the same 5 is stored as it is, not reduced to 1.
    const Case cases[] = {
        {1, 5, 1, 0, 0},
        {0, 5, 5, 1, 1},
        {5, 0, 0, 1, 1},
        {0, 0, 0, 0, 0},
    };
    const uint32_t pref = PREF_FLAG_SHOW_FPS;  // local
    for (const Case& c : cases) {
        PrefSetFlagInternal(pref, c.before);
        // Lets a save left due by the preparation or the case before run out, so that the counts
        // below belong to PrefSetFlag alone.
        Step(5000);
        Heard() = {};
        PrefSetFlag(pref, c.set);
        EXPECT_EQ(PrefGetFlag(pref), c.stored) << c.before << " -> " << c.set;
        EXPECT_EQ(Heard().flags.size(), c.notified) << c.before << " -> " << c.set;
        if (c.notified) {
            EXPECT_EQ(Heard().flags[0], std::make_pair(pref, c.set));
        }
        Step(3000);
        EXPECT_EQ(Heard().saves.size(), c.saves) << c.before << " -> " << c.set;
    }
}

TEST_F(PrefStoreTest, AnUnchangedValueNotifiesButIsNotSaved) {
    const uint32_t pref = PREF_VALUE_VOL_MUSIC;
    const int32_t current = PrefGetValue(pref);
    // Setting the current value again still reaches the listener, but no save falls due in the ten
    // seconds that follow.
    PrefSetValue(pref, current);
    EXPECT_EQ(Heard().values, (std::vector<std::pair<uint32_t, int32_t>>{{pref, current}}));
    Step(10000);
    EXPECT_TRUE(Heard().saves.empty());
}

TEST_F(PrefStoreTest, TwoChangesASecondApartSaveOnceThreeSecondsAfterTheFirst) {
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 10);
    Step(1000);
    PrefSetValue(PREF_VALUE_VOL_MUSIC, 20);
    // The first change is at 0 ms and the second at 1000, so this step ends at 2999. The save
    // comes at 3000, which shows that the second change neither restarts the delay nor adds a save
    // of its own.
    Step(1999);
    EXPECT_TRUE(Heard().saves.empty());
    Step(1);
    EXPECT_EQ(Heard().saves, std::vector<uint32_t>{PREF_LOCATION_LOCAL});
    Step(200000);
    EXPECT_EQ(Heard().saves.size(), 1u);
}

TEST_F(PrefStoreTest, AFlagChangeBringsAPendingWindowSaveForward) {
    // A window change alone waits longer than a flag change. The flag is set at 1000 ms, nothing
    // is saved by 3999, and the one save at 4000 is three seconds after the flag. The long step
    // afterwards shows that the window's own later save is gone.
    const PrefWindow window = {0x02, 1.0f, 2.0f, 30.0f, 40.0f};
    PrefSetWindow(PREF_WINDOW_LOCAL_2, &window);
    EXPECT_EQ(Heard().windows, std::vector<uint32_t>{PREF_WINDOW_LOCAL_2});
    Step(1000);
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    Step(2999);
    EXPECT_TRUE(Heard().saves.empty());
    Step(1);
    EXPECT_EQ(Heard().saves, std::vector<uint32_t>{PREF_LOCATION_LOCAL});
    Step(200000);
    EXPECT_EQ(Heard().saves.size(), 1u);
}

TEST_F(PrefStoreTest, WindowsThatRoundAlikeAreEqual) {
    const PrefWindow first = {0x02, 1.2f, 2.0f, 30.0f, 40.0f};
    PrefSetWindow(PREF_WINDOW_LOCAL_2, &first);
    Heard() = {};
    // Each coordinate rounds to the same whole number as in first: 1.2 and 0.8 to 1, 2.4 to 2,
    // 29.6 to 30 and 40.4 to 40. The call counts as no change, so the unrounded 1.2 of the first
    // window is still what is read back.
    const PrefWindow nearly = {0x02, 0.8f, 2.4f, 29.6f, 40.4f};
    PrefSetWindow(PREF_WINDOW_LOCAL_2, &nearly);
    EXPECT_TRUE(Heard().windows.empty());
    PrefWindow got = {};
    PrefGetWindow(PREF_WINDOW_LOCAL_2, &got);
    EXPECT_FLOAT_EQ(got.x0, 1.2f);
    // The coordinates are those already stored; a different first field is enough to make the
    // windows unequal.
    const PrefWindow flagsDiffer = {0x04, 1.2f, 2.0f, 30.0f, 40.0f};
    PrefSetWindow(PREF_WINDOW_LOCAL_2, &flagsDiffer);
    EXPECT_EQ(Heard().windows, std::vector<uint32_t>{PREF_WINDOW_LOCAL_2});
}

TEST_F(PrefStoreTest, ACheckedValueOutOfRangeIsReportedAndClamped) {
    struct Case {
        uint32_t pref;
        int32_t value;
        int32_t stored;
        bool reported;
    };
    // A volume of 150 ends at 0, not at the nearer limit of 100, while 100 itself is accepted
    // without a report.
    const Case cases[] = {
        {PREF_VALUE_VOL_MUSIC, 150, 0, true},
        {PREF_VALUE_VOL_MUSIC, 100, 100, false},
        {PREF_VALUE_TERRITORY, 9, 1, false},  // clamped without the check
        {PREF_VALUE_SOUND_QUALITY, -1, 0, true},
    };
    for (const Case& c : cases) {
        // Fresh catchers for each case, so that a report from one case cannot satisfy the next.
        CAssertCatcher asserts;
        CLogCatcher log;
        PrefSetValue(c.pref, c.value);
        EXPECT_EQ(PrefGetValue(c.pref), c.stored) << c.pref;
        EXPECT_EQ(asserts.Saw("clampedValue == clientValue"), c.reported) << c.pref;
        if (c.reported) {
            // The line prints the preference as its index, 48 or 39, and the value as unsigned, so
            // -1 appears as 4294967295.
            const std::u16string line = u"Pref: Client value out of range (pref: " +
                                        std::u16string(c.pref == PREF_VALUE_VOL_MUSIC ? u"48" : u"39") +
                                        u", value: " +
                                        (c.value < 0 ? u"4294967295" : u"150") +
                                        u", clamped: 0)";
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, line)) << c.pref;
        }
    }
}

TEST_F(PrefStoreTest, EnumerationsKeepThePositionOfTheirValue) {
    PrefSetEnum(PREF_ENUM_UI_SCALE, 2);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 2);
    // The position is an index into the allowed values, not the value: 2 is at position 3 because
    // the list starts with -1 at position 0.
    EXPECT_EQ(PrefGetEnumPosition(PREF_ENUM_UI_SCALE), 3u);
    PrefSetEnum(PREF_ENUM_UI_SCALE, 7);  // not allowed: the first entry
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), -1);
    EXPECT_EQ(PrefGetEnumPosition(PREF_ENUM_UI_SCALE), 0u);
    // Changes of an enumeration are not announced as value changes, yet they are saved, both in
    // one save.
    EXPECT_TRUE(Heard().values.empty());
    Step(3000);
    EXPECT_EQ(Heard().saves, std::vector<uint32_t>{PREF_LOCATION_LOCAL});
}

TEST_F(PrefStoreTest, StringsCompareWithoutCaseAndKeep255Units) {
    PrefSetString(PREF_STRING_EMAIL, u"Player@Example.com");
    Step(3000);
    EXPECT_EQ(Heard().saves.size(), 1u);
    // Differs from the stored address only in case, so it counts as unchanged: no second save, and
    // the first spelling stays.
    PrefSetString(PREF_STRING_EMAIL, u"PLAYER@example.COM");
    Step(3000);
    EXPECT_EQ(Heard().saves.size(), 1u);
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), u"Player@Example.com");

    // 300 units are cut to the first 255; the text is shortened, not refused.
    const std::u16string longText(300, u'x');
    PrefSetString(PREF_STRING_EMAIL, longText.c_str());
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_EMAIL)), std::u16string(255, u'x'));
}

TEST_F(PrefStoreTest, NewKeyBindingsGoToTheFrameLayer) {
    // Starts from the bindings in force and alters one entry, so the comparison with the frame
    // layer covers the whole table and a real change.
    std::vector<uint32_t> bindings(PrefGetKeys(), PrefGetKeys() + PREF_KEY_BINDINGS);
    bindings[10] = 0x41;
    PrefSetKeys(PREF_KEY_BINDINGS, bindings.data());
    std::vector<uint32_t> applied(PREF_KEY_BINDINGS);
    FrameGetKeyRemap(FRAME_KEYS, applied.data());
    EXPECT_EQ(applied, bindings);
    EXPECT_TRUE(std::equal(bindings.begin(), bindings.end(), PrefGetKeys()));

    CAssertCatcher asserts;
    // A count other than the full number of bindings must raise the assertion.
    PrefSetKeys(3, bindings.data());
    EXPECT_TRUE(asserts.Saw("count == KEYS"));
}

TEST_F(PrefStoreTest, AMappedValueKeepsItsStoredFormWhileItDiffers) {
    const uint32_t pref = PREF_VALUE_GAMEPAD_CONFIG;  // only 0 has a stored form
    {
        CAssertCatcher asserts;
        // 5 has no stored form, so the assertion is raised. The live value still becomes 5, while
        // the stored form stays at the last one that could be mapped, 0.
        PrefSetValueInternal(pref, 5);
        EXPECT_TRUE(asserts.Saw("mappingPtr != mappingTerm"));
    }
    EXPECT_EQ(PrefGetValue(pref), 5);
    EXPECT_EQ(PrefGetStoredValue(pref), 0);
    PrefSetValueInternal(pref, 0);
    EXPECT_EQ(PrefGetStoredValue(pref), 0);
    // A value without a mapping is stored as it is.
    EXPECT_EQ(PrefGetStoredValue(PREF_VALUE_VOL_UI), PrefGetValue(PREF_VALUE_VOL_UI));
}

TEST_F(PrefStoreTest, AnIndexOutOfRangeIsReportedAndIgnored) {
    struct Case {
        const char* text;
        void (*call)();
    };
    // Each count, such as PREF_FLAGS, is the first index past the end. The text is the asserted
    // expression itself, and the internal setters check against their arrays, hence the different
    // wording in the last two cases.
    const Case cases[] = {
        {"pref < PREF_FLAGS", [] { EXPECT_EQ(PrefGetFlag(PREF_FLAGS), 0); }},
        {"pref < PREF_VALUES", [] { EXPECT_EQ(PrefGetValue(PREF_VALUES), 0); }},
        {"pref < PREF_STRINGS", [] { EXPECT_EQ(PrefGetString(PREF_STRINGS), nullptr); }},
        {"pref < PREF_ENUMS", [] { EXPECT_EQ(PrefGetEnum(PREF_ENUMS), 0); }},
        {"pref < PREF_FLAGS", [] { PrefSetFlag(PREF_FLAGS, 1); }},
        {"pref < PREF_VALUES", [] { PrefSetValue(PREF_VALUES, 1); }},
        {"pref < PREF_WINDOWS", [] {
             const PrefWindow window = {1, 0, 0, 0, 0};
             PrefSetWindow(PREF_WINDOWS, &window);
         }},
        {"pref < arrsize(s_flags)", [] { PrefSetFlagInternal(PREF_FLAGS, 1); }},
        {"pref < arrsize(s_windows)", [] {
             const PrefWindow window = {1, 0, 0, 0, 0};
             PrefSetWindowInternal(PREF_WINDOWS, &window);
         }},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        c.call();
        // Comparing the whole list also fails when a call raises a second assertion.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text});
    }
    EXPECT_TRUE(Heard().flags.empty());
    EXPECT_TRUE(Heard().windows.empty());
}

TEST_F(PrefStoreTest, InitialisationSetsTheBagsAndHidesTheCollisionOverlay) {
    // Moves the preferences away from their defaults, so that the values read after PrefReinit
    // show that it set them.
    PrefSetFlagInternal(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN, 1);
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 3);
    PrefSetValueInternal(PREF_VALUE_VOL_UI, 7);
    Heard() = {};
    PrefReinit();
    EXPECT_EQ(PrefGetValue(PREF_VALUE_BAG_STATE), -1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VENDOR_BAG_STATE), -1);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_UI), 100);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN), 0);
    const auto& flags = Heard().flags;
    // Other flags may be announced too, so the pair is searched for rather than expected at a
    // fixed place.
    EXPECT_NE(std::find(flags.begin(), flags.end(),
                        std::make_pair(uint32_t(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN), 0)),
              flags.end());
    Step(200000);
    EXPECT_TRUE(Heard().saves.empty());  // defaults are not written back
}

// A new user's graphics are those of the default preset (2): baked and near
// shadows (shadow quality 2), middle reflections and terrain.
TEST_F(PrefStoreTest, ANewUserStartsWithTheDefaultPresetsGraphics) {
    // The rig has already run PrefReinit once. Zeroing these three first makes sure that the
    // values checked below come from the call here.
    for (uint32_t pref : {PREF_ENUM_SHADOW_QUALITY, PREF_ENUM_REFLECTIONS, PREF_ENUM_TERRAIN_QUALITY})
        PrefSetEnumInternal(pref, 0);
    PrefReinit();
    const struct {
        uint32_t pref;
        int32_t value;
    } cases[] = {
        {PREF_ENUM_SHADOW_QUALITY, 2},
        {PREF_ENUM_REFLECTIONS, 1},
        {PREF_ENUM_TERRAIN_QUALITY, 1},
        {PREF_ENUM_SHADER_QUALITY, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrefGetEnum(c.pref), c.value) << c.pref;
}

TEST_F(PrefStoreTest, TheAccountResetLeavesLocalPreferences) {
    // One local preference and two of the account are moved off their defaults. After the account
    // reset the volume is still 7, while the flag is back at 0 and the bag state at -1.
    PrefSetValueInternal(PREF_VALUE_VOL_UI, 7);
    PrefSetFlagInternal(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 3);
    PrefResetAccount();
    EXPECT_EQ(PrefGetValue(PREF_VALUE_VOL_UI), 7);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS), 0);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_BAG_STATE), -1);
}

// A listener that leaves while it is being told.
class CPrefStoreTestLeaver : public IPrefNotify {
public:
    void OnPrefFlagChanged(uint32_t, int32_t) override {
        ++calls;
        // Removes itself from inside the callback, while the store is still going through its
        // listeners.
        PrefContextGet()->Unsubscribe(this);
    }
    int calls = 0;
};

TEST_F(PrefStoreTest, AListenerMayLeaveDuringABroadcast) {
    CPrefStoreTestLeaver leaver;
    CPrefStoreTestListener after;
    PrefContextGet()->Subscribe(&leaver);
    // Subscribed behind the leaver, so it is the listener that would be skipped if a removal upset
    // the broadcast.
    PrefContextGet()->Subscribe(&after);
    PrefSetFlagInternal(PREF_FLAG_SHOW_FPS, 1);
    PrefSetFlagInternal(PREF_FLAG_SHOW_FPS, 0);
    // A local listener must be taken out before it goes out of scope; the leaver has already
    // removed itself.
    PrefContextGet()->Unsubscribe(&after);
    // Two changes make two broadcasts. The leaver hears the first only, while the listener behind
    // it and the rig's own hear both.
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(after.heard.flags.size(), 2u);
    EXPECT_EQ(Heard().flags.size(), 2u);
}

// --- The login session --------------------------------------------------------------

TEST_F(PrefStoreTest, TheLoginSessionIsKeptInTheSecretStoreOnly) {
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"token-1234");
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"token-1234");
    ASSERT_EQ(Secrets().secrets.size(), 1u);
    // A copy, because the entry is erased further down and the reference is needed after that.
    const std::u16string reference = Secrets().secrets.begin()->first;
    // With position 0, rfind can match only at the start, so this tests the prefix.
    EXPECT_EQ(reference.rfind(u"secret-service:", 0), 0u);
    EXPECT_EQ(Secrets().secrets.begin()->second, u"token-1234");
    EXPECT_EQ(std::u16string(PrefGetStoredString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), reference);

    TFArray<uint8_t> blob;
    PrefBlobWrite(PREF_LOCATION_LOCAL, &blob);
    EXPECT_FALSE(PrefStoreTestHolds(blob, u"token-1234"));
    EXPECT_TRUE(PrefStoreTestHolds(blob, reference));

    // An empty token makes PrefSessionTokenChanged clear the secret under its reference.
    PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
    EXPECT_TRUE(Secrets().secrets.empty());  // an ended session is forgotten
    // Puts the secret back by hand, since the blob holds only the reference and reading it must
    // look the token up.
    Secrets().secrets[reference] = u"token-1234";
    ASSERT_TRUE(PrefBlobRead(PREF_LOCATION_LOCAL, blob.Ptr(), blob.Count()));
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"token-1234");
}

TEST_F(PrefStoreTest, AClearTokenOfAnOlderFileMovesToTheSecretStore) {
    // The text lacks the reference prefix, so PrefSessionResolve declines it and it is taken as
    // the token itself. It must then be found in the secret store, with a new reference as the
    // stored text.
    PrefSetStoredStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"old-clear-token");
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)),
              u"old-clear-token");
    ASSERT_EQ(Secrets().secrets.size(), 1u);
    EXPECT_EQ(Secrets().secrets.begin()->second, u"old-clear-token");
    EXPECT_EQ(std::u16string(PrefGetStoredString(PREF_STRING_LONG_TERM_LOGIN_SESSION)),
              Secrets().secrets.begin()->first);
}

TEST_F(PrefStoreTest, WithoutASecretServiceTheSessionIsNotWritten) {
    Secrets().answers = false;
    CLogCatcher log;
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"token-a");
    // The second token fails to be stored as well, which would log a second error if the message
    // were not limited to one.
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"token-b");
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"token-b");
    // The token stays usable in memory, but its reference was dropped when Store failed, so the
    // blob gets an empty text.
    EXPECT_EQ(std::u16string(PrefGetStoredString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"");
    TFArray<uint8_t> blob;
    PrefBlobWrite(PREF_LOCATION_LOCAL, &blob);
    EXPECT_FALSE(PrefStoreTestHolds(blob, u"token-b"));
    // Logged once per run: an earlier test of the program may have logged it.
    EXPECT_LE(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(PrefStoreTest, AReferenceTheSecretStoreLostReadsAsNoSession) {
    // Has the form of a reference, but the rig's secret store is empty, so the lookup fails. The
    // token then reads as empty, not as the reference text, and the reference itself is kept.
    PrefSetStoredStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION,
                                u"secret-service:00112233445566ff");
    EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)), u"");
    EXPECT_EQ(std::u16string(PrefGetStoredString(PREF_STRING_LONG_TERM_LOGIN_SESSION)),
              u"secret-service:00112233445566ff");
}

}  // namespace
