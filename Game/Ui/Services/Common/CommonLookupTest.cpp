/*
 * Checks the small lookups and conversions the UI shares: coins, mouse buttons, character slots,
 * icons, territory names, item sounds, window anchors and quarter texts. Most tests walk a table
 * of inputs with expected results and stream the input or a case name, so a failure tells which
 * row broke. Where bad input is tested, a CAssertCatcher collects the assertion texts, and the
 * test checks both the report and the fallback result. The sound tests swap in a recording audio
 * context through their fixture, and the quarter texts need the context that CTestPropContext sets
 * up.
 */
#include "Game/Ui/Services/Common/CommonLookup.h"

#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Kits/Win32/Win32.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(UiCommonCoins, SplitAndPackAreInverse) {
    struct Case {
        uint32_t amount;
        UiCoins coins;
    };
    // A silver is 100 copper and a gold 100 silver: 1234567 is 123 * 10000 + 45 * 100 + 67. Gold
    // takes all that is left, so the largest amount gives 429496 gold and not a two-digit number.
    const std::vector<Case> cases = {
        {1234567, {67, 45, 123}},
        {0, {0, 0, 0}},
        {99, {99, 0, 0}},
        {10000, {0, 0, 1}},
        {4294967295u, {95, 72, 429496}},
    };
    for (const Case& c : cases) {
        const UiCoins coins = UiCoinsSplit(c.amount);
        EXPECT_EQ(coins.copper, c.coins.copper) << c.amount;
        EXPECT_EQ(coins.silver, c.coins.silver) << c.amount;
        EXPECT_EQ(coins.gold, c.coins.gold) << c.amount;
        // The outputs start at 1, so one left unwritten shows up: for amount 0 three untouched
        // ones would pack to 10101.
        uint32_t copper = 1, silver = 1, gold = 1;
        UiCoinsSplit(c.amount, &copper, &silver, &gold);
        EXPECT_EQ(UiCoinsPack(copper, silver, gold), c.amount);
    }
}

TEST(UiCommonMouse, TheSwapIsTheSystemsSetting) {
    UiSwapMouseButtons(true);
    // Reading through the Win32 wrapper as well shows that the UI call changed the system's
    // setting and not just a copy of its own.
    EXPECT_TRUE(WinGetMouseButtonsSwapped());
    EXPECT_TRUE(UiMouseButtonsSwapped());
    UiSwapMouseButtons(false);
    EXPECT_FALSE(UiMouseButtonsSwapped());
}

// Five slots, plus what the account's feature grants.
TEST(UiCommonCharacterSlots, FiveAndTheAccountsExtraSlots) {
    // Needs an account without records, so it relies on earlier tests leaving none behind.
    EXPECT_EQ(UiCharacterSlotCount(), 5u);
    // Only the record of the character slot feature counts: 5 + 3 gives 8, and the 9 of the other
    // record must not be added.
    const GcAccountRecord records[2] = {{2, 9, {}}, {UI_ACCOUNT_FEATURE_CHARACTER_SLOTS, 3, {}}};
    GcAccountSetRecords(records, 2);
    EXPECT_EQ(UiCharacterSlotCount(), 8u);
    // A count of 1 leaves the slot record out, so the extra slots go away again.
    GcAccountSetRecords(records, 1);
    EXPECT_EQ(UiCharacterSlotCount(), 5u);
    // The records outlast the test body, so they are dropped here for the tests that follow.
    GcAccountSetRecords(nullptr, 0);
}

TEST(UiCommonIcons, DisciplinesAndProfessions) {
    // The ids of disciplines 1 and 2 are not in rising order, so an icon cannot be had by adding
    // the index to a base id.
    const uint32_t disciplines[] = {156615, 156617, 156616, 156618, 156619, 156620, 156621, 156622};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(UiDisciplineIcon(i), disciplines[i]) << i;
    {
        // The block limits the catcher to the one bad call, the first index past the last
        // discipline.
        CAssertCatcher catcher;
        EXPECT_EQ(UiDisciplineIcon(8), 0u);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"No valid case for switch variable 'discipline'"});
    }
    struct Case {
        uint32_t profession;
        uint32_t large;
        uint32_t small;
    };
    // Professions 1 to 8 have icons; the values on either side give 0 in both sizes. The small
    // icon is mostly the large id less one, but profession 5 breaks that pattern, so both ids are
    // listed.
    const std::vector<Case> cases = {
        {0, 0, 0},           {1, 156634, 156633}, {2, 156643, 156642}, {3, 156632, 156631},
        {4, 156640, 156639}, {5, 156641, 103581}, {6, 156630, 156629}, {7, 156636, 156635},
        {8, 156638, 156637}, {9, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiProfessionIcon(c.profession, true), c.large) << c.profession;
        EXPECT_EQ(UiProfessionIcon(c.profession, false), c.small) << c.profession;
    }
}

TEST(UiCommonTerritory, NamesOfTheSevenAndTheUnknownOnes) {
    // Territories count from 1, so the text of territory 1 is at index 0.
    const uint32_t texts[] = {46251, 47590, 49070, 46671, 48684, 74283, 74285};
    for (uint32_t territory = 1; territory <= 7; ++territory)
        EXPECT_EQ(UiTerritoryName(territory), texts[territory - 1]) << territory;
    // The values just outside the range at both ends. Each is reported twice, first by the range
    // check and then by the switch that finds no case, and still yields a fallback text id.
    for (const uint32_t territory : {0u, 8u}) {
        CAssertCatcher catcher;
        EXPECT_EQ(UiTerritoryName(territory), 48859u);
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"TERRITORY_FIRST <= territory && territory < TERRITORIES",
                                                             "Unsupported territory type."}))
            << territory;
    }
}

namespace {

// An audio context that records sound ids in the order played instead of making a sound.
class CUiCommonTestSounds final : public IAuContext {
public:
    void PlayUiSound(uint32_t sound) override { played.push_back(sound); }
    std::vector<uint32_t> played;
};

// An item definition of one type, with its armour or weapon record.
struct UiCommonTestItem {
    // The subtype goes into both records, as weight class and as weapon type, but only the record
    // that fits the item type is linked. For other types it has no effect.
    UiCommonTestItem(uint32_t type, uint32_t subType, uint32_t rarity = Content::ITEM_RARITY_BASIC) {
        def.m_Type = type;
        def.m_Rarity = rarity;
        armor.m_WeightClass = subType;
        weapon.m_Type = subType;
        // The variant points into this same object, so a copied item would still refer to the
        // record of the one it was copied from.
        if (type == Content::ITEM_TYPE_ARMOR)
            def.m_Variant = &armor;
        if (type == Content::ITEM_TYPE_WEAPON)
            def.m_Variant = &weapon;
    }
    Content::CItemDef def{};
    Content::CItemArmor armor{};
    Content::CItemWeapon weapon{};
};

// Puts the recorder in place before each test and the previous context back after it, so the audio
// code is not left with a pointer to a fixture that is gone.
class UiCommonItemSoundTest : public testing::Test {
protected:
    void SetUp() override { m_previous = AuContextSet(&m_sounds); }
    void TearDown() override { AuContextSet(m_previous); }

    CUiCommonTestSounds m_sounds;
    IAuContext* m_previous = nullptr;
};

}  // namespace

TEST_F(UiCommonItemSoundTest, EachCategoryHasItsTripleOfSounds) {
    using namespace Content;
    struct Triple {
        const char* name;
        uint32_t type;
        uint32_t subType;
        std::vector<uint32_t> sounds;
    };
    // The three sounds are those of sound types 0, 1 and 2. In each row the second id is 15 below
    // the first and the third 15 above it, as in 100, 85, 115. Subtypes matter for armour and
    // weapons only; armour of an unlisted weight class has a triple of its own, starting at 106.
    const std::vector<Triple> cases = {
        {"light armour", ITEM_TYPE_ARMOR, 1, {100, 85, 115}},
        {"lightest armour", ITEM_TYPE_ARMOR, 0, {100, 85, 115}},
        {"bag", ITEM_TYPE_BAG, 0, {100, 85, 115}},
        {"medium armour", ITEM_TYPE_ARMOR, 2, {103, 88, 118}},
        {"container", ITEM_TYPE_CONTAINER, 0, {103, 88, 118}},
        {"heavy armour", ITEM_TYPE_ARMOR, 3, {107, 92, 122}},
        {"armour of another class", ITEM_TYPE_ARMOR, 4, {106, 91, 121}},
        {"consumable", ITEM_TYPE_CONSUMABLE, 0, {101, 86, 116}},
        {"gizmo", ITEM_TYPE_GIZMO, 0, {105, 90, 120}},
        {"key", ITEM_TYPE_KEY, 0, {98, 83, 113}},
        {"trinket", ITEM_TYPE_TRINKET, 0, {98, 83, 113}},
        {"page", ITEM_TYPE_PAGE, 0, {109, 94, 124}},
        {"trait guide", ITEM_TYPE_TRAIT_GUIDE, 0, {109, 94, 124}},
        {"tool", ITEM_TYPE_TOOL, 0, {107, 92, 122}},
        {"long bow", ITEM_TYPE_WEAPON, 2, {112, 97, 127}},
        {"weapon 11", ITEM_TYPE_WEAPON, 11, {112, 97, 127}},
        {"weapon 16", ITEM_TYPE_WEAPON, 16, {112, 97, 127}},
        {"pistol", ITEM_TYPE_WEAPON, 8, {105, 90, 120}},
        {"weapon 20", ITEM_TYPE_WEAPON, 20, {105, 90, 120}},
        {"weapon 17", ITEM_TYPE_WEAPON, 17, {107, 92, 122}},
        {"weapon 22", ITEM_TYPE_WEAPON, 22, {107, 92, 122}},
        {"sword", ITEM_TYPE_WEAPON, 0, {108, 93, 123}},
        {"weapon 21", ITEM_TYPE_WEAPON, 21, {108, 93, 123}},
        {"back item", ITEM_TYPE_BACK, 0, {102, 87, 117}},
        {"crafting material", ITEM_TYPE_CRAFTING_MATERIAL, 0, {102, 87, 117}},
    };
    for (const Triple& c : cases) {
        const UiCommonTestItem item(c.type, c.subType);
        // Playing the types in rising order makes the recorded list line up with the triple.
        for (uint32_t soundType = 0; soundType < UI_ITEM_SOUND_TYPES; ++soundType)
            UiPlayItemSound(&item.def, soundType);
        // The exchange also empties the recorder, so the next case starts from nothing.
        EXPECT_EQ(std::exchange(m_sounds.played, {}), c.sounds) << c.name;
    }
}

TEST_F(UiCommonItemSoundTest, ALegendaryItemAddsItsOwnSound) {
    const UiCommonTestItem sword(Content::ITEM_TYPE_WEAPON, 0, Content::ITEM_RARITY_LEGENDARY);
    // The legendary sound follows the item's normal one, and it too depends on the sound type:
    // 110, 95, 125.
    const std::vector<std::vector<uint32_t>> expected = {{108, 110}, {93, 95}, {123, 125}};
    for (uint32_t soundType = 0; soundType < UI_ITEM_SOUND_TYPES; ++soundType) {
        UiPlayItemSound(&sword.def, soundType);
        EXPECT_EQ(std::exchange(m_sounds.played, {}), expected[soundType]) << soundType;
    }
}

// A missing item, a bad sound type or an item without its type's record
// plays nothing wrong and reads nothing that is not there.
TEST_F(UiCommonItemSoundTest, BadArgumentsAreReportedAndPlayNothing) {
    const UiCommonTestItem sword(Content::ITEM_TYPE_WEAPON, 0);
    {
        CAssertCatcher catcher;
        UiPlayItemSound(nullptr, 0);
        // The count itself is the first sound type out of range.
        UiPlayItemSound(&sword.def, UI_ITEM_SOUND_TYPES);
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"itemDef", "soundType < UI_ITEM_SOUND_TYPES"}));
    }
    EXPECT_TRUE(m_sounds.played.empty());
    UiCommonTestItem bare(Content::ITEM_TYPE_ARMOR, 0);
    // The type still says armour but there is no record to read the weight class from, so the
    // sound is 106, the same as for an unlisted class.
    bare.def.m_Variant = nullptr;
    UiPlayItemSound(&bare.def, 0);
    EXPECT_EQ(m_sounds.played, std::vector<uint32_t>{106});
}

namespace {

struct UiCommonWindowCase {
    const char* name;
    Vec2 position;
    Vec2 size;
    // The flags expected in the anchor; prefFlags are those expected in the stored record, before
    // the remember flag is added.
    uint32_t anchorFlags;
    uint32_t prefFlags;
    Vec2 movedTo;  // the position on the 1600 x 1200 screen
};

}  // namespace

// A window keeps its distance from the edge it is nearest, or its offset
// from the centre, when the screen grows from 800 x 600 to 1600 x 1200.
TEST(UiCommonWindowAnchor, WindowsKeepTheirPlaceWhenTheScreenChanges) {
    const Vec2 small = {800, 600};
    const Vec2 large = {1600, 1200};
    // High corner: the right side is at 790, 10 from the edge, so on the large screen x is 1600 -
    // 10 - 100 = 1490. Off centre: the window starts 100 left of the centre at 400, so it moves to
    // 800 - 100 = 700. The last case mixes both, with an edge in x and the centre in y. Low y goes
    // with the bottom edge, so y grows upwards.
    const std::vector<UiCommonWindowCase> cases = {
        {"low corner", {10, 20}, {100, 50}, UI_WINDOW_ANCHOR_X0 | UI_WINDOW_ANCHOR_Y0,
         UI_WINDOW_PREF_LEFT | UI_WINDOW_PREF_BOTTOM_EDGE, {10, 20}},
        {"high corner", {690, 530}, {100, 50}, UI_WINDOW_ANCHOR_X1 | UI_WINDOW_ANCHOR_Y1,
         UI_WINDOW_PREF_RIGHT | UI_WINDOW_PREF_TOP_EDGE, {1490, 1130}},
        {"centre", {380, 290}, {40, 20}, 0, 0, {780, 590}},
        {"off centre", {300, 250}, {100, 100}, 0, 0, {700, 550}},
        {"right edge, middle height", {700, 280}, {90, 40}, UI_WINDOW_ANCHOR_X1, UI_WINDOW_PREF_RIGHT, {1500, 580}},
    };
    for (const UiCommonWindowCase& c : cases) {
        const UiWindowAnchor anchor = UiWindowAnchorFromRect(c.position, c.size, small);
        EXPECT_EQ(anchor.flags, c.anchorFlags) << c.name;
        // Remembering adds its flag to the record and must not change where the window lands.
        for (const bool remember : {false, true}) {
            const PrefWindow record = UiWindowPrefFromAnchor(anchor, remember);
            EXPECT_EQ(record.flags, c.prefFlags | (remember ? UI_WINDOW_PREF_REMEMBER : 0u)) << c.name;
            // On the screen the anchor was taken from, the record must give back the very same
            // rect.
            const UiWindowRect same = UiWindowRectFromPref(record, small);
            EXPECT_FLOAT_EQ(same.position.x, c.position.x) << c.name;
            EXPECT_FLOAT_EQ(same.position.y, c.position.y) << c.name;
            EXPECT_FLOAT_EQ(same.size.x, c.size.x) << c.name;
            EXPECT_FLOAT_EQ(same.size.y, c.size.y) << c.name;
            const UiWindowRect moved = UiWindowRectFromPref(record, large);
            EXPECT_FLOAT_EQ(moved.position.x, c.movedTo.x) << c.name;
            EXPECT_FLOAT_EQ(moved.position.y, c.movedTo.y) << c.name;
            EXPECT_FLOAT_EQ(moved.size.x, c.size.x) << c.name;
            EXPECT_FLOAT_EQ(moved.size.y, c.size.y) << c.name;
        }
    }
}

// The offsets of each anchor kind, as stored.
TEST(UiCommonWindowAnchor, OffsetsFromTheEdgesOrTheCentre) {
    const UiWindowAnchor low = UiWindowAnchorFromRect({10, 20}, {100, 50}, {800, 600});
    // Both sides are measured from the low edges, so the second pair is position plus size: 10 +
    // 100 = 110.
    EXPECT_EQ((std::vector<float>{low.x0, low.y0, low.x1, low.y1}), (std::vector<float>{10, 20, 110, 70}));
    const UiWindowAnchor high = UiWindowAnchorFromRect({690, 530}, {100, 50}, {800, 600});
    // Here the distances run from the high edges: 800 - 690 = 110 for x0 and 800 - 790 = 10 for
    // x1.
    EXPECT_EQ((std::vector<float>{high.x0, high.y0, high.x1, high.y1}), (std::vector<float>{110, 70, 10, 20}));
    const UiWindowAnchor centre = UiWindowAnchorFromRect({300, 250}, {100, 100}, {800, 600});
    // Offsets from the centre (400, 300) carry a sign: x0 is 300 - 400 = -100, and x1 lies right
    // on the centre.
    EXPECT_EQ((std::vector<float>{centre.x0, centre.y0, centre.x1, centre.y1}),
              (std::vector<float>{-100, -50, 0, 50}));
}

namespace {

// The texts are made in the client context's text pool.
class UiCommonQuarterFraction : public CTestPropContext {};

}  // namespace

TEST_F(UiCommonQuarterFraction, WholeNumberAndQuarterSign) {
    struct Case {
        float value;
        // The rendered form shows each fraction sign as '?', so it cannot tell them apart; the
        // sign is checked on its own.
        std::string structure;
        char16_t sign;  // 0: none
    };
    // 0.1 is 0.4 quarters, which would round to none, yet it shows a quarter. 7.76 is 31.04
    // quarters, so 31: 7 whole and 3 quarters.
    const std::vector<Case> cases = {
        {0, "", 0},
        {0.1f, "49787(l1='?')", u'\u00BC'},
        {0.25f, "49787(l1='?')", u'\u00BC'},
        {0.5f, "49787(l1='?')", u'\u00BD'},
        {0.8f, "49787(l1='?')", u'\u00BE'},
        {1, "49780(n1=1)", 0},
        {2.5f, "49780(n1=2)+49787(l1='?')", u'\u00BD'},
        {7.76f, "49780(n1=7)+49787(l1='?')", u'\u00BE'},
    };
    for (const Case& c : cases) {
        const char16_t* text = UiQuarterFractionText(c.value);
        ASSERT_NE(text, nullptr) << c.value;
        EXPECT_EQ(ErrorTestRender(text), c.structure) << c.value;
        // Looks for all three signs, so a wrong or additional one fails too. A sign of 0 matches
        // none of them.
        const std::u16string coded(text);
        for (const char16_t sign : {u'\u00BC', u'\u00BD', u'\u00BE'})
            EXPECT_EQ(coded.find(sign) != std::u16string::npos, sign == c.sign) << c.value;
    }
}

TEST_F(UiCommonQuarterFraction, ANegativeValueIsReportedAndShowsNothing) {
    CAssertCatcher catcher;
    EXPECT_EQ(std::u16string(UiQuarterFractionText(-2)), u"");
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"value >= 0"});
}
