#include "Game/Ui/Services/Dye/Dye.h"

#include "Game/Char/CharAppearance.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Services/Dye/DyeTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The seventeen dyeable slots map one to one onto indices 0..16; every
// other slot is not dyeable and the index past them names no slot.
TEST(DyeEquipSlotTest, DyeableSlotsMapOneToOne) {
    const uint32_t slots[DYE_EQUIP_INDEX_COUNT] = {5, 7, 2, 4, 6, 3, 17, 14, 16, 18, 15, 45, 47, 42, 44, 46, 43};
    std::set<uint32_t> dyeable;
    for (uint32_t index = 0; index < DYE_EQUIP_INDEX_COUNT; ++index) {
        EXPECT_EQ(DyeEquipIndexToSlot(index), slots[index]) << index;
        EXPECT_EQ(DyeEquipSlotToIndex(slots[index]), index) << index;
        dyeable.insert(slots[index]);
    }
    for (uint32_t slot = 0; slot <= CHAR_EQUIP_SLOTS; ++slot) {
        EXPECT_EQ(DyeIsEquipSlotDyeable(slot), dyeable.count(slot) == 1) << slot;
        if (!dyeable.count(slot)) {
            EXPECT_EQ(DyeEquipSlotToIndex(slot), uint32_t(DYE_EQUIP_INDEX_NONE)) << slot;
        }
    }
    EXPECT_EQ(DyeEquipIndexToSlot(DYE_EQUIP_INDEX_NONE), uint32_t(CHAR_EQUIP_SLOTS));
}

// A material mode outside 0..2 comes from the composite data file: it is
// logged and dyes as cloth, where it once ended the program.
TEST(DyeMaterialTest, ModesMapToMaterialsAndAnUnknownOneToCloth) {
    const struct {
        uint32_t mode;
        uint32_t material;
        bool logged;
    } cases[] = {
        {0, CHAR_MATERIAL_CLOTH, false},
        {1, CHAR_MATERIAL_LEATHER, false},
        {2, CHAR_MATERIAL_METAL, false},
        {3, CHAR_MATERIAL_CLOTH, true},
        {0xffffffffu, CHAR_MATERIAL_CLOTH, true},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(DyeMaterialToIndex(c.mode), c.material) << c.mode;
        EXPECT_EQ(!log.Texts(LOG_SEVERITY_ERROR).empty(), c.logged) << c.mode;
    }
}

TEST(DyeChannelTest, ChannelsPassAndOthersAssert) {
    for (uint32_t slot = 0; slot < DYE_SLOT_COUNT; ++slot)
        EXPECT_EQ(DyeColorSlotToChannel(slot), slot);
    CAssertCatcher asserts;
    EXPECT_EQ(DyeColorSlotToChannel(DYE_SLOT_COUNT), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'slot'"));
}

TEST(DyeChannelTest, NoItemOrNoInventoryHasNoChannels) {
    EXPECT_EQ(DyeCountChannels(nullptr), 0u);
    CAssertCatcher asserts;
    EXPECT_EQ(DyeCountEquipSlotChannels(nullptr, 5), 0u);
    EXPECT_TRUE(asserts.Saw("inventory"));
}

class DyeFunctionsTest : public CDyeTestBase {};

// Each sort mode orders by its own key; any other mode gives 0.
TEST_F(DyeFunctionsTest, PaletteEntriesAndTheirSortKeys) {
    const Content::IColorPaletteDef* palette = DyePaletteGet();
    ASSERT_NE(palette, nullptr);
    const Content::IColorPaletteEntry* red = DyeFindPaletteEntry(Color(DYE_TEST_RED), palette);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetName(), Color(DYE_TEST_RED));
    EXPECT_EQ(DyeFindPaletteEntry(Color(DYE_TEST_GOLD), palette), nullptr);
    const struct {
        uint32_t mode;
        uint32_t key;
    } cases[] = {{DYE_SORT_HUE, 5}, {DYE_SORT_MATERIAL, 2}, {DYE_SORT_SET, 9}, {3, 0}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DyePaletteEntrySortKey(red, c.mode), c.key) << c.mode;
}

TEST_F(DyeFunctionsTest, DefaultsAndDisplayColours) {
    EXPECT_EQ(DyeGetDefault(), Color(DYE_TEST_DEFAULT));
    EXPECT_EQ(DyeGetArmorDefault(nullptr, 0), Color(DYE_TEST_DEFAULT));
    // The neutral default leaves the palette's grey; red moves it.
    const Content::ContentColorRgba grey = DyeGetColorRgb(Color(DYE_TEST_DEFAULT));
    EXPECT_EQ(grey.alpha, 255);
    const Content::ContentColorRgba red = DyeGetColorRgb(Color(DYE_TEST_RED));
    EXPECT_EQ(red.alpha, 255);
    EXPECT_NE(red.red, grey.red);
    // A colour without parameters for a material is neutral there.
    const CompositeColor none = DyeGetMaterialParams(Color(DYE_TEST_BLUE), CHAR_MATERIAL_METAL);
    EXPECT_EQ(none.m_contrast, 1.0f);
    EXPECT_EQ(none.m_brightness, 0.0f);
    CAssertCatcher asserts;
    DyeGetColorRgb(nullptr);
    EXPECT_TRUE(asserts.Saw("dye != NULL"));
}

}  // namespace
