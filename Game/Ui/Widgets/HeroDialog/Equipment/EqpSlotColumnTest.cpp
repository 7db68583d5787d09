// The slot column: how many slots a row holds, its native size, the rows
// it lays out (centred, from the top), one layout only, and its end with
// its inventory.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlotColumn.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>

TEST(EqpSlotColumnGeometryTest, ColumnsAndNativeSizes) {
    const struct {
        float width, side;
        uint32_t count;
        uint32_t columns;
        Vec2 native;
    } cases[] = {
        // 100 units hold two 44-unit slots (2 x 44 + 5 = 93).
        {100, 44, 5, 2, {93, 142}},
        {54, 54, 3, 1, {54, 172}},
        {113, 54, 2, 2, {113, 54}},
        // Room for more than the slots: as wide as the slots.
        {400, 54, 3, 6, {172, 54}},
        {112, 54, 4, 1, {54, 231}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqpSlotColumnColumns(c.width, c.side), c.columns) << c.width << " " << c.side;
        const Vec2 native = EqpSlotColumnNativeSize(c.width, c.side, c.count);
        EXPECT_EQ(native.x, c.native.x) << c.width << " " << c.side;
        EXPECT_EQ(native.y, c.native.y) << c.width << " " << c.side;
    }
    CAssertCatcher asserts;
    EXPECT_EQ(EqpSlotColumnColumns(40, 44), 0u);
    const Vec2 none = EqpSlotColumnNativeSize(40, 44, 3);
    EXPECT_TRUE(asserts.Saw("Not enough room for equip slots"));
    EXPECT_EQ(none.x, 0);
}

namespace {

class EqpSlotColumnTest : public CCtlSkinTestBase {
public:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (!IsSkipped())
            m_world.emplace(m_defs);
    }
    void TearDown() override {
        m_world.reset();
        CCtlSkinTestBase::TearDown();
    }

    InvSlotTestDefs m_defs;
    std::optional<CInvSlotTestWorld> m_world;
};

}  // namespace

TEST_F(EqpSlotColumnTest, LaysOutCentredRowsFromTheTopOnce) {
    const EqpSlotColumnEntry entries[] = {{CHAR_EQUIP_SLOT_ARMOR_HEAD, 0, 0},
                                          {CHAR_EQUIP_SLOT_ARMOR_SHOULDERS, 0, 0},
                                          {CHAR_EQUIP_SLOT_ARMOR_CHEST, 0, 0}};
    const uint32_t column = EqpSlotColumnCreate(m_parent, EQP_SLOT_COLUMN_STYLE_SMALL, 3);
    EqpSlotColumnSetLayout(column, &m_world->Inventory(), entries, 3);
    FrameSetRect(column, {0, 0, 100, 200});
    Advance();
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Equipment::IBankFrame>(column)->GetSlotCount(), 3u);
    const struct {
        uint32_t child;
        FrameRect rect;
    } cases[] = {
        // Two in the first row (93 wide, centred), one centred below.
        {0, {3.5f, 156, 47.5f, 200}},
        {1, {52.5f, 156, 96.5f, 200}},
        {2, {28, 107, 72, 151}},
    };
    for (const auto& c : cases) {
        const uint32_t slot = FrameGetChild(column, c.child);
        ASSERT_TRUE(slot) << c.child;
        const FrameRect rect = FrameGetRect(slot);
        EXPECT_EQ(rect.x0, c.rect.x0) << c.child;
        EXPECT_EQ(rect.y0, c.rect.y0) << c.child;
        EXPECT_EQ(rect.x1, c.rect.x1) << c.child;
        EXPECT_EQ(rect.y1, c.rect.y1) << c.child;
        EXPECT_EQ(CtlInstanceFromFrame<Ui::Equipment::ISlotFrame>(slot)->GetEquipSlot(), entries[c.child].equipSlot);
    }
    // The column is laid out once.
    CAssertCatcher asserts;
    EqpSlotColumnSetLayout(column, &m_world->Inventory(), entries, 1);
    EXPECT_TRUE(asserts.Saw("m_layoutData == NULL"));
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Equipment::IBankFrame>(column)->GetSlotCount(), 3u);
    // It goes with its inventory.
    m_world.reset();
    EXPECT_FALSE(FrameGetChild(m_parent, 3));
}
