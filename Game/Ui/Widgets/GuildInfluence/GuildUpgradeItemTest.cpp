// One upgrade row: its button or required level, the colours of its texts
// and cost, the button's state and label, and a click queueing the
// upgrade; and the level icon's atlas cell, shader and colour.

#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeItem.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildLevelIcon.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeListTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace Ui::GuildInfluence;

// Fixture for a single row under the base's parent frame. Make creates the row, and the other
// helpers look its children up again on each call, because the row swaps children as the guild's
// state changes and a kept id could be stale.
class GuildUpgradeItemTest : public CGuildUpgradeTestBase {
protected:
    // The upgrade id doubles as the row's child code. The definition is set before the height is
    // asked for, so the fit at width 560 is that of the filled row. The guild's state has to be
    // prepared before this call when a test wants to see the row's first state.
    uint32_t Make(uint32_t upgradeId) {
        m_item = FrameCreate(m_parent, 0, upgradeId, GuildUpgradeListItemProc, nullptr);
        CtlInstanceFromFrame<IGuildUpgradeListItem>(m_item)->SetUpgradeDef(&m_guild, Upgrade(upgradeId));
        FrameSetPosAndSize(m_item, {10, 10}, {560, FrameGetNativeSizeFit(m_item, {560, 0}).y});
        Advance();
        return m_item;
    }
    // Gives 0 when the row has no such child. The tests rely on this to tell the button form of
    // the row from the required-level form.
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_item, code); }
    // The cost is a display frame of its own, so the coloured text is a grandchild of the row:
    // first the cost child, then its amount text.
    uint32_t CostColor() const {
        return TextColor(FrameGetChild(Child(GUILD_UPGRADE_ITEM_CHILD_COST), GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT));
    }
    uint32_t BuildTimeColor() const {
        return TextColor(FrameGetChild(Child(GUILD_UPGRADE_ITEM_CHILD_BUILD_TIME), Ui::SIMPLE_TIME_CHILD_TEXT));
    }

    uint32_t m_item = 0;
};

// What a row shows for the guild's state: the button (enabled or not, and
// its label) while the prerequisites are met, else the required level; the
// texts white or grey; the cost red while the guild cannot pay it.
TEST_F(GuildUpgradeItemTest, TheRowFollowsPrerequisitesPermissionQueueAndInfluence) {
    // One guild state and the row expected from it. A null label selects the required-level form:
    // enabled is read only with a label, requiredLevel only without one.
    struct Case {
        const char* name;
        uint32_t upgrade;
        int64_t influence;
        bool permission;
        std::vector<uint32_t> queue;
        const char* label;  // null: no button
        bool enabled;
        uint32_t requiredLevel;
        bool affordable;
    };
    // The hall costs 300, so 299 and 300 sit on either side of the limit. A queued hall disables
    // its own button and changes the label, while a queued banner leaves its button as it was. The
    // last case is both locked and too dear, which shows that the red cost does not depend on the
    // prerequisites.
    const Case cases[] = {
        {"available", GUILD_UPGRADE_TEST_HALL, 1000, true, {}, "173622", true, 0, true},
        {"no permission", GUILD_UPGRADE_TEST_HALL, 1000, false, {}, "173622", false, 0, true},
        {"unlock queued", GUILD_UPGRADE_TEST_HALL, 1000, true, {GUILD_UPGRADE_TEST_HALL}, "181314", false, 0, true},
        {"consumable queued, room left", GUILD_UPGRADE_TEST_BANNER, 1000, true, {GUILD_UPGRADE_TEST_BANNER}, "173622",
         true, 0, true},
        {"cannot pay", GUILD_UPGRADE_TEST_HALL, 299, true, {}, "173622", false, 0, false},
        {"just pays", GUILD_UPGRADE_TEST_HALL, 300, true, {}, "173622", true, 0, true},
        {"needs level 1", GUILD_UPGRADE_TEST_KEEP, 1000, true, {}, nullptr, false, 1, true},
        {"needs level 2, cannot pay", GUILD_UPGRADE_TEST_TOWER, 10, true, {}, nullptr, false, 2, false},
    };
    // The text style's colour with the alpha bits forced on, so that it compares equal to the full
    // ARGB word read from the text.
    const uint32_t normalCost = FrameGetTextStyleColor(11) | 0xFF000000u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guild is shared by the cases, so each one sets influence, queue and permission
        // afresh; otherwise the queue of one case would leak into the next. All of it happens
        // before Make, so this test covers the state a row starts with, and the tests below cover
        // changes to a living row.
        m_guild.SetInfluence(c.influence);
        m_guild.SetQueue(c.queue);
        if (c.permission)
            m_guild.permissions.insert(GuildConst::PERMISSION_KIND_QUEUE_UPGRADE);
        else
            m_guild.permissions.erase(GuildConst::PERMISSION_KIND_QUEUE_UPGRADE);
        Make(c.upgrade);
        const uint32_t button = Child(GUILD_UPGRADE_ITEM_CHILD_QUEUE);
        const uint32_t level = Child(GUILD_UPGRADE_ITEM_CHILD_LEVEL);
        if (c.label) {
            ASSERT_NE(button, 0u);
            EXPECT_EQ(Label(button), c.label);
            EXPECT_EQ(FrameIsEnabled(button), c.enabled);
            EXPECT_EQ(level, 0u);
        } else {
            EXPECT_EQ(button, 0u);
            ASSERT_NE(level, 0u);
            EXPECT_EQ(CtlInstanceFromFrame<IGuildUpgradeLevelIcon>(level)->GetLevel(), c.requiredLevel);
        }
        // Name, description and build time follow the prerequisites alone. With 299 influence the
        // hall's texts stay white while its cost is red and its button disabled.
        const uint32_t textColor = c.label ? GUILD_UPGRADE_COLOR_AVAILABLE : GUILD_UPGRADE_COLOR_UNAVAILABLE;
        EXPECT_EQ(TextColor(Child(GUILD_UPGRADE_ITEM_CHILD_NAME)), textColor);
        EXPECT_EQ(TextColor(Child(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION)), textColor);
        EXPECT_EQ(BuildTimeColor(), textColor);
        EXPECT_EQ(CostColor(), c.affordable ? normalCost : uint32_t(GUILD_UPGRADE_COLOR_UNAFFORDABLE));
        // The row has to go before the next case: Make overwrites m_item, and several cases create
        // a row with the hall's id as child code under the same parent.
        FrameDestroy(m_item);
        Advance();
    }
}

TEST_F(GuildUpgradeItemTest, ShowsTheUpgradesIconNameCostAndBuildTime) {
    Make(GUILD_UPGRADE_TEST_HALL);
    EXPECT_EQ(Shown(Child(GUILD_UPGRADE_ITEM_CHILD_NAME)), "1011");
    EXPECT_EQ(Shown(Child(GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION)), "2011");
    EXPECT_EQ(CtlInstanceFromFrame<Ui::GuildDialog::IGuildInfluenceDisplay>(Child(GUILD_UPGRADE_ITEM_CHILD_COST))
                  ->GetInfluence(),
              300);
    // The icon is measured from its laid-out rectangle, after the Advance in Make, not from the
    // size it asks for.
    const FrameRect icon = FrameGetRect(Child(GUILD_UPGRADE_ITEM_CHILD_ICON));
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, 48);
    EXPECT_FLOAT_EQ(icon.y1 - icon.y0, 48);
    EXPECT_EQ(Shown(FrameGetChild(Child(GUILD_UPGRADE_ITEM_CHILD_BUILD_TIME), Ui::SIMPLE_TIME_CHILD_TEXT)).empty(),
              false);
    EXPECT_GE(FrameGetNativeSizeFit(m_item, {560, 0}).y, 66.0f) << "10 px of insets around at least 56";
    // The right column lies right of the texts.
    EXPECT_LE(FrameGetRect(Child(GUILD_UPGRADE_ITEM_CHILD_NAME)).x1,
              FrameGetRect(Child(GUILD_UPGRADE_ITEM_CHILD_COST)).x0);
}

// Gaining the influence turns the cost from red to the normal colour and
// enables the button at the influence's event.
TEST_F(GuildUpgradeItemTest, GainingInfluenceMakesTheUpgradeAffordable) {
    // 100 is below the hall's cost of 300, so the row starts out red and disabled.
    m_guild.SetInfluence(100);
    Make(GUILD_UPGRADE_TEST_HALL);
    EXPECT_EQ(CostColor(), uint32_t(GUILD_UPGRADE_COLOR_UNAFFORDABLE));
    EXPECT_FALSE(FrameIsEnabled(Child(GUILD_UPGRADE_ITEM_CHILD_QUEUE)));
    // The amount does not fit in 32 bits, so it exercises the 64-bit influence. The test calls no
    // Advance before the checks: colour and button must already be right when SetInfluence
    // returns.
    m_guild.SetInfluence(5000000000);
    EXPECT_EQ(CostColor(), FrameGetTextStyleColor(11) | 0xFF000000u);
    EXPECT_TRUE(FrameIsEnabled(Child(GUILD_UPGRADE_ITEM_CHILD_QUEUE)));
}

// Reaching the research level swaps the required level for the button at
// the next event the row hears; a click queues the upgrade.
TEST_F(GuildUpgradeItemTest, TheButtonAppearsOnceThePrerequisitesAreMetAndAClickQueues) {
    m_guild.SetInfluence(1000);
    Make(GUILD_UPGRADE_TEST_KEEP);
    EXPECT_EQ(Child(GUILD_UPGRADE_ITEM_CHILD_QUEUE), 0u);
    // The level goes up before the stock changes, so that it is already in place when the row
    // hears of the new tech item and looks at the prerequisites again.
    m_guild.SetResearchLevel(0, 1);
    m_guild.SetStock(GUILD_UPGRADE_TEST_MASONRY_1, 1);
    const uint32_t button = Child(GUILD_UPGRADE_ITEM_CHILD_QUEUE);
    ASSERT_NE(button, 0u);
    EXPECT_EQ(Child(GUILD_UPGRADE_ITEM_CHILD_LEVEL), 0u);
    Advance();
    CtlBtnClick(button);
    EXPECT_EQ(m_guild.queued, std::vector<uint32_t>{GUILD_UPGRADE_TEST_KEEP});

    // Clearing the set directly tells the row nothing. The influence change after it is the event
    // that makes the row look at the permission again.
    m_guild.permissions.clear();
    m_guild.SetInfluence(999);
    CtlBtnClick(button);
    EXPECT_EQ(m_guild.queued.size(), 1u) << "a refused upgrade is not asked for";
}

// The row registers with the guild once and must drop that registration when the guild announces
// its end. The influence change then finds no listener, and destroying the row covers the teardown
// of a row that no longer has a guild.
TEST_F(GuildUpgradeItemTest, TheRowLeavesAGuildThatGoes) {
    Make(GUILD_UPGRADE_TEST_HALL);
    EXPECT_EQ(m_guild.listeners.size(), 1u);
    m_guild.RaiseDestroyed();
    EXPECT_TRUE(m_guild.listeners.empty());
    m_guild.SetInfluence(10);
    FrameDestroy(m_item);
    Advance();
}

class GuildLevelIconTest : public CGuildUpgradeTestBase {
protected:
    // A skip in the base's SetUp returns only from that function, so it is checked here before the
    // base's parent frame is used. The icon is made 40 x 40, larger than a 32 x 32 cell, so a
    // stretched image would show up in the size check.
    void SetUp() override {
        CGuildUpgradeTestBase::SetUp();
        if (IsSkipped())
            return;
        m_icon = FrameCreate(m_parent, 0, 1, GuildLevelIconProc, nullptr);
        FrameSetPosAndSize(m_icon, {10, 10}, {40, 40});
        Advance();
    }
    IGuildUpgradeLevelIcon* Icon() const { return CtlInstanceFromFrame<IGuildUpgradeLevelIcon>(m_icon); }
    // Null when the icon has no image child, which is how the tests see that a level shows
    // nothing.
    Ui::ISimpleImageFrame* Image() const {
        const uint32_t image = FrameGetChild(m_icon, GUILD_LEVEL_ICON_CHILD_IMAGE);
        return image ? CtlInstanceFromFrame<Ui::ISimpleImageFrame>(image) : nullptr;
    }

    uint32_t m_icon = 0;
};

// Level n shows cell n - 1 of the 8 x 2 atlas; 0 and levels past the
// atlas show nothing.
TEST_F(GuildLevelIconTest, ALevelShowsItsAtlasCell) {
    // A cell is 32/256 = 0.125 wide and 32/64 = 0.5 high. Level 8 is cell 7, so u starts at 7 *
    // 0.125 = 0.875; level 9 is cell 8, the first of the second row. The first row has v from 0.5
    // to 1 and the second from 0 to 0.5. Levels 0 and 17 lie just outside the range, and coming
    // after 16 they also check that an existing image goes away.
    const struct {
        uint32_t level;
        bool image;
        std::array<float, 4> uv;
    } cases[] = {{1, true, {0, 0.5f, 0.125f, 1}},  {8, true, {0.875f, 0.5f, 1, 1}}, {9, true, {0, 0, 0.125f, 0.5f}},
                 {16, true, {0.875f, 0, 1, 0.5f}}, {0, false, {}},                   {17, false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Icon()->SetLevel(c.level);
        EXPECT_EQ(Icon()->GetLevel(), c.level);
        ASSERT_EQ(Image() != nullptr, c.image);
        if (!c.image)
            continue;
        std::array<float, 4> uv{};
        Image()->GetUvRect(uv.data());
        // The helper's result is compared as well as the written-out numbers, so a change in the
        // helper itself is noticed too. Level 0 has left the loop body by now, so level - 1 cannot
        // wrap.
        const FrameRect expected = UiAtlasCellUv(c.level - 1, {256, 64}, {32, 32});
        EXPECT_EQ(uv, (std::array<float, 4>{expected.x0, expected.y0, expected.x1, expected.y1}));
        EXPECT_EQ(uv, c.uv);
        Advance();
        EXPECT_EQ(FrameGetSize(FrameGetChild(m_icon, GUILD_LEVEL_ICON_CHILD_IMAGE)).x, 32.0f) << "its natural size";
    }
}

// A required level is tinted with shader 3; the same level again keeps
// the image but takes the shader and colour each time.
TEST_F(GuildLevelIconTest, ShaderAndColourAreSetEachTime) {
    Icon()->SetRequiredLevel(2, 0xFFFF0000);
    Ui::ISimpleImageFrame* image = Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetShader(), uint32_t(GUILD_LEVEL_ICON_SHADER_REQUIRED));
    EXPECT_EQ(image->GetColor(), 0xFFFF0000u);
    Icon()->SetRequiredLevel(2, 0xFF00FF00);
    // The same pointer shows that the image was kept and only recoloured, not created again.
    EXPECT_EQ(Image(), image);
    EXPECT_EQ(image->GetColor(), 0xFF00FF00u);
    // The level is still 2, yet the shader must change back from the required one to the current
    // one, so an early return on an equal level would fail here.
    Icon()->SetLevel(2);
    EXPECT_EQ(image->GetShader(), uint32_t(GUILD_LEVEL_ICON_SHADER_CURRENT));
}

}  // namespace
