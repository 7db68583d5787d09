/*
 * Checks the panel's lookups on their own and then its live frames. The lookup tests compare
 * tables of inputs with expected ids, including values out of range. The frame tests create a
 * panel or a single row on a controlled test character, change the character's stats through their
 * setters and read the child frames back. Where an assert catcher is held, it either expects
 * particular asserts or proves that none fired, also after the frame is gone.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeEffect.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeList.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeModify.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPersonality.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Tests/AssertCatcher.h"

#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace Ui::Equipment;

// A controlled character with an inventory and core stats at the level.
class EqpAttributeListTest : public CCtlDialogTestBase {
protected:
    // The base environment comes up first and goes down last, so the character exists only within
    // it.
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
    }
    void TearDown() override {
        m_controlled.reset();
        CCtlDialogTestBase::TearDown();
    }
    // Creates the inventory and stats on the first call and reuses them afterwards. SetBasics runs
    // either way, so a test can call this in a loop to move the same character to new levels.
    CharClient::CCoreStats* MakeStats(uint32_t level, uint32_t effectiveLevel) {
        CharClient::CCharacter* character = m_controlled->Get();
        if (!character->GetInventory())
            ChCliTest::ChCliTestAdoptInventory(character);
        CharClient::CCoreStats* stats = character->GetCoreStats();
        if (!stats) {
            stats = character->CreateCoreStats();
            // Announces the stats only when they were just created; later calls change the
            // existing object.
            character->NotifyCoreStatsCreated();
        }
        stats->SetBasics(CharClient::CoreStatsBasics{{}, level, effectiveLevel, 1});
        return stats;
    }
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
};

// The aspects as the server sends them, with the thresholds' neighbours.
TEST_F(EqpAttributeListTest, TheAspectsChooseTheIconAtTheBoundaries) {
    // Built from bits so that each pair is exactly one float step apart, which decimal literals
    // would not make plain. 0x3E99999A is the same float as 0.3f, and 0x3E999999 is the next one
    // below it.
    const float third = std::bit_cast<float>(0x3EAAAAABu);
    const float twoThirds = std::bit_cast<float>(0x3F2AAAABu);
    const float balanced = std::bit_cast<float>(0x3E999999u);
    const float aboveBalanced = std::bit_cast<float>(0x3E99999Au);
    const float aboveTwoThirds = std::bit_cast<float>(0x3F2AAAACu);
    const float aboveThird = std::bit_cast<float>(0x3EAAAAACu);
    // The limits are strict: two thirds in the first aspect gives 2, and one float step more gives
    // 4. In the same way a pair at one third gives 1, while a pair one step above gives 3.
    const struct {
        float c, d, f;
        uint32_t personality;
    } cases[] = {
        {0.3f, 0.3f, 0.3f, 9},
        {balanced, 0.9f, 0.9f, 7},
        {aboveBalanced, aboveBalanced, aboveBalanced, 9},
        {0.2f, 0.9f, 0.9f, 7},
        {0.5f, 0.2f, 0.4f, 8},
        {0.5f, 0.2f, 0.2f, 2},
        {0.2f, 0.5f, 0.2f, 5},
        {0.1f, 0.1f, 0.1f, 1},
        {twoThirds, 0, 0, 2},
        {aboveTwoThirds, 0, 0, 4},
        {0, twoThirds, 0, 5},
        {0, aboveTwoThirds, 0, 7},
        {0, 0, twoThirds, 1},
        {0, 0, aboveTwoThirds, 0},
        {third, third, 0, 1},
        {aboveThird, aboveThird, 0, 3},
        {0, aboveThird, aboveThird, 6},
        {1, 1, 0, 4},
        {0, 0, 0, 1},
    };
    CharClient::CCoreStats* stats = MakeStats(10, 10);
    // All cases share one stats object, and each call overwrites all three aspects, so nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        stats->SetPersonality(c.c, c.d, c.f);
        EXPECT_EQ(EqpPersonalityOf(*stats), c.personality) << c.c << " " << c.d << " " << c.f;
    }
}

TEST(EqpPersonalityTest, EachPersonalityHasItsIconAndName) {
    // The listed icons run in step with the personality, 157030 plus its number, so 4 gives
    // 157034. The values 10 and 0xFFFFFFFF are out of range and must give no icon and the fallback
    // name 49789.
    const struct {
        uint32_t personality, icon, name;
    } cases[] = {{0, 157030, 47308}, {4, 157034, 47953}, {9, 157039, 49498}, {10, 0, 49789}, {0xFFFFFFFF, 0, 49789}};
    for (const auto& c : cases) {
        EXPECT_EQ(EqpPersonalityIcon(c.personality), c.icon) << c.personality;
        EXPECT_EQ(EqpPersonalityNameText(c.personality), c.name) << c.personality;
    }
    EXPECT_EQ(EqpPersonalityAspectLook(1).barColor, 0xFF6B84B8u);
    EXPECT_EQ(EqpPersonalityAspectLook(2).icon, 156128u);
    // Set up before the bad lookup so that its assert is recorded and the test can go on to check
    // the returned 0.
    CAssertCatcher asserts;
    EXPECT_EQ(EqpPersonalityAspectLook(3).nameText, 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'aspect'"));
}

TEST(EqpAttributeTest, RowsHaveTheirArtNamesAndValueTexts) {
    // Attribute 2 alone uses a different value text, 48610; the other three share 49780.
    const struct {
        uint32_t attribute, icon, effectName, valueText;
    } cases[] = {{1, 66722, 49132, 49780}, {2, 156609, 47843, 48610}, {3, 156612, 46379, 49780},
                 {4, 156613, 47309, 49780}};
    for (const auto& c : cases) {
        EXPECT_EQ(EqpAttributeIcon(c.attribute), c.icon) << c.attribute;
        EXPECT_EQ(EqpAttributeEffectNameText(c.attribute), c.effectName) << c.attribute;
        EXPECT_EQ(EqpAttributeEffectValueTextId(c.attribute), c.valueText) << c.attribute;
    }
    // Effect names reach beyond the four rows of the panel: 7 still has one, while 8 below does
    // not.
    EXPECT_EQ(EqpAttributeEffectNameText(7), 49695u);
    CAssertCatcher asserts;
    EXPECT_EQ(EqpAttributeIcon(5), 0u);
    EXPECT_EQ(EqpAttributeEffectNameText(8), 0u);
    // One assert for each of the two bad lookups, which also shows that neither fails silently.
    EXPECT_EQ(asserts.Count(), 2u);
}

// The green figure shows only when the level is scaled or the figures differ.
TEST_F(EqpAttributeListTest, TheAdjustedFigureShowsOnlyWhereItDiffers) {
    // The third case has equal figures and is shown only because level 80 is scaled to 40.
    const struct {
        uint32_t level, effectiveLevel, adjusted, unadjusted;
        bool shown;
    } cases[] = {{80, 80, 100, 100, false}, {80, 80, 101, 100, true}, {80, 40, 100, 100, true}};
    for (const auto& c : cases) {
        const CharClient::CCoreStats* stats = MakeStats(c.level, c.effectiveLevel);
        EXPECT_EQ(EqpAttributeShowsAdjusted(*stats, c.adjusted, c.unadjusted), c.shown) << c.effectiveLevel;
    }
}

// Gives null when the frame is not a simple image, so callers check the result before they build a
// string from it.
const char16_t* EqpAttributeTestImage(uint32_t frame) {
    const Ui::ISimpleImageFrame* image = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(frame);
    return image ? image->GetImageName() : nullptr;
}

// The panel of the controlled character: rows for the four attributes, the
// effective level only while it differs, the personality icon following
// the aspects, and every subscription gone with the frame.
TEST_F(EqpAttributeListTest, ThePanelFollowsTheCharacter) {
    // Held for the whole test, including the stat changes made after the panel is destroyed.
    CAssertCatcher asserts;
    CharClient::CCoreStats* stats = MakeStats(10, 10);
    const uint32_t panel = EqpAttributeListCreate(m_parent, 0, 0);
    // Gives the panel the size it asks for itself, so the native size and size handlers both take
    // part.
    FrameSetPosAndSize(panel, {0, 0}, FrameGetNativeSize(panel));
    Advance();
    const uint32_t effective = FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_EFFECTIVE_LEVEL);
    ASSERT_TRUE(effective);
    EXPECT_FALSE(FrameIsShown(effective));
    stats->SetEffectiveLevel(5);
    // No Advance is needed here: the setter's event updates the visibility directly.
    EXPECT_TRUE(FrameIsShown(effective));
    const uint32_t rows = FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_ROWS);
    for (uint32_t row = 0; row < ATTRIBUTE_LIST_ROWS; ++row) {
        // Attribute rows belong to the list and are found through its message by row code, whereas
        // effect rows are direct children of the panel, at codes 7 to 10.
        uint32_t code = row;
        uint32_t frame = 0;
        FrameSendMsg(rows, CTL_FRAME_LIST_MSG_GET_ITEM_FRAME_ID, &code, &frame);
        EXPECT_TRUE(frame) << row;
        EXPECT_TRUE(FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_FIRST_EFFECT + row)) << row;
    }
    const uint32_t personality = FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_PERSONALITY);
    // A first aspect of 0.9 is above two thirds with the others at zero, which is personality 4,
    // the icon expected below.
    stats->SetPersonality(0.9f, 0, 0);
    const char16_t* shown = EqpAttributeTestImage(FrameGetChild(personality, PERSONALITY_CHILD_ICON));
    ASSERT_TRUE(shown);
    // Wrapped in strings so that the characters are compared and not the two addresses.
    EXPECT_EQ(std::u16string(shown), std::u16string(CUiArtName(EqpPersonalityIcon(4)).Get()));
    FrameDestroy(panel);
    // With the panel gone, these setters still send their events. A subscription left behind would
    // be called for a destroyed frame.
    stats->SetPersonality(0.1f, 0.1f, 0.1f);
    stats->SetEffectiveLevel(10);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The panel is headed by the name the player chose; the level line follows
// below it (frame positions grow upwards).
TEST_F(EqpAttributeListTest, ThePanelIsHeadedByThePlayersName) {
    // Releases the fixture's character first, so that the one with a player is the controlled
    // character when the panel looks it up. TearDown's own reset then has nothing to do.
    m_controlled.reset();
    ChCliTest::CChCliTestControlledPlayer alda(5);
    ASSERT_TRUE(alda.Ready());
    const uint32_t panel = EqpAttributeListCreate(m_parent, 0, 0);
    FrameSetPosAndSize(panel, {0, 0}, FrameGetNativeSize(panel));
    Advance();
    TFArray<char16_t> shown;
    CtlTextGetDecodedText(FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_NAME), &shown);
    // Going through c_str cuts the text at the first null, so a terminator stored in the array
    // does not count as a character.
    EXPECT_EQ(std::u16string(std::u16string(shown.begin(), shown.end()).c_str()), u"Alda");
    const uint32_t name = FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_NAME);
    const uint32_t level = FrameGetChild(panel, ATTRIBUTE_LIST_CHILD_PROFESSION);
    // A name frame without height would have been created but given no room in the stack.
    EXPECT_GT(FrameGetSize(name).y, 0);
    EXPECT_GT(FrameGetPosition(name).y, FrameGetPosition(level).y);
    FrameDestroy(panel);
}

// The attribute row: base plus earned against the effective value.
TEST_F(EqpAttributeListTest, TheAttributeRowShowsBothValues) {
    CAssertCatcher asserts;
    CharClient::CCoreStats* stats = MakeStats(10, 10);
    AttributeRowData data{CharClient::CHAR_ATTRIBUTE_TOUGHNESS, stats};
    // The row is created directly under the test's parent, which shows that it works without the
    // panel or its list.
    const uint32_t row = FrameCreate(m_parent, 0, 1, EqpAttributeModifyProc, &data);
    const uint32_t adjusted = FrameGetChild(row, ATTRIBUTE_ROW_CHILD_ADJUSTED);
    // At equal levels the effective value matches the sum at the start, so only one figure shows.
    EXPECT_FALSE(FrameIsShown(adjusted));
    stats->SetEffectiveAttribute(CharClient::CHAR_ATTRIBUTE_TOUGHNESS, 50);
    EXPECT_TRUE(FrameIsShown(adjusted));
    stats->SetReportedAttribute(CharClient::CHAR_ATTRIBUTE_TOUGHNESS, 30);
    // After the reported 30 the sum still differs from 50; the earned 20 closes the gap, and the
    // green figure must go.
    stats->SetEarnedAttribute(CharClient::CHAR_ATTRIBUTE_TOUGHNESS, 20);
    EXPECT_FALSE(FrameIsShown(adjusted));
    FrameDestroy(row);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

}  // namespace
