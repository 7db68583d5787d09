/*
 * Checks how the pairs of KX_KEY_BINDINGS are laid over a table of key bindings. The first two
 * tests call PrefKeySettingApply directly on an identity table and look at the changed entries,
 * the count of skipped pairs and the logged errors. The last test goes through the preference
 * store: it sets the environment variable, stores a table with PrefSetKeys, then compares what the
 * frame toolkit received with what the store kept.
 */
#include "Game/Pref/PrefKeySetting.h"

#include "Engine/Frame/FrameKey.h"
#include "Game/Const/ConstKey.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <numeric>
#include <string>

namespace {

using Bindings = std::array<uint32_t, FRAME_KEYS>;

// Each entry holds its own index, so an entry that was rebound to another code stands out.
Bindings PrefKeySettingTestIdentity() {
    Bindings bindings;
    std::iota(bindings.begin(), bindings.end(), 0u);
    return bindings;
}

TEST(PrefKeySetting, PairsOfAKeyAndACodeAreLaidOverAndTheOthersSkipped) {
    struct Case {
        const char16_t* text;
        std::map<uint32_t, uint32_t> bound;  // the entries that change
        uint32_t skipped;
    };
    // A space splits pairs, so "39 =140" counts as the two bad pieces "39" and "=140", which
    // brings its row to 5. A bad pair does not end the parse: in the "oops" row 39 and 40 are both
    // bound and the count is 1.
    const Case cases[] = {
        {u"", {}, 0},
        {u"39=140", {{39, 140}}, 0},
        {u" 39=140,,40=3\t116=201 ", {{39, 140}, {40, 3}, {116, 201}}, 0},
        {u"0=116", {{0, 116}}, 0},
        {u"39=140,39=141", {{39, 141}}, 0},           // the later pair wins
        {u"117=140", {}, 1},                          // no key
        {u"39=117 39=127 39=202", {}, 3},              // codes of neither keys nor controls
        {u"39=140x 39 =140 39= 39=140=1", {}, 5},      // not two numbers ("39 =140" is two)
        {u"0039=140 39=0140", {}, 2},                  // more than three digits
        {u"-1=140 39=+140", {}, 2},
        {u"39=140,oops,40=150", {{39, 140}, {40, 150}}, 1},
    };
    for (const Case& c : cases) {
        const std::u16string text(c.text);
        SCOPED_TRACE(std::string(text.begin(), text.end()));  // ASCII
        CLogCatcher log;
        const CLogUnthrottled unthrottled;
        // A fresh table for each row keeps the pairs of one row out of the next.
        Bindings bindings = PrefKeySettingTestIdentity();
        EXPECT_EQ(PrefKeySettingApply(c.text, bindings.data()), c.skipped);
        Bindings expected = PrefKeySettingTestIdentity();
        for (const auto& [key, code] : c.bound)
            expected[key] = code;
        // Comparing the whole table also catches a write to an entry that no pair names.
        EXPECT_EQ(bindings, expected);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.skipped);
    }
}

TEST(PrefKeySetting, ASkippedPairIsNamedInTheLog) {
    CLogCatcher log;
    const CLogUnthrottled unthrottled;
    Bindings bindings = PrefKeySettingTestIdentity();
    PrefKeySettingApply(u"39=140 F8=140", bindings.data());
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"KX_KEY_BINDINGS: \"F8=140\" is no pair of a key and a code"));
}

using PrefKeySettingStoreTest = CPrefStoreTestFixture;

// The frame toolkit gets the account's bindings with the machine's pairs
// over them; the store keeps (and saves) the account's own.
TEST_F(PrefKeySettingStoreTest, TheSettingIsLaidOverTheStoredBindingsButNeverStored) {
    // The variable has to be in place before PrefSetKeys, the call whose effect on the toolkit is
    // read back below.
    CTestEnvVar setting("KX_KEY_BINDINGS", "39=140");
    Bindings bindings;
    std::copy(ConstKeyGetDefaultBindings(), ConstKeyGetDefaultBindings() + FRAME_KEYS, bindings.begin());
    // Entry 10 is named by no pair, so this value has to reach the toolkit unchanged.
    bindings[10] = 0x41;
    PrefSetKeys(PREF_KEY_BINDINGS, bindings.data());

    Bindings applied;
    FrameGetKeyRemap(FRAME_KEYS, applied.data());
    Bindings expected = bindings;
    expected[39] = 140;
    EXPECT_EQ(applied, expected);
    // The store must still answer with the table it was given, without the pair for 39.
    EXPECT_TRUE(std::equal(bindings.begin(), bindings.end(), PrefGetKeys()));
}

}  // namespace
