// The influence page: empty without a guild; its children; the category
// list with its selection, hover highlight and tool tips; the content pane
// of the selected category; the influence shown; the guild window's tab.

#include "Game/Ui/Widgets/GuildInfluence/GuildInfluence.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceTestUtil.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildLevelIcon.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeQueue.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildInfluence;

class GuildInfluenceTest : public CGuildInfluenceTestBase {
protected:
    uint32_t Open() {
        m_page = FrameCreate(m_parent, 0, 3, GuildInfluenceProc, nullptr);
        FrameSetPosAndSize(m_page, {20, 20}, {900, 640});
        Advance();
        return m_page;
    }
    IGuildInfluence* Page() const { return CtlInstanceFromFrame<IGuildInfluence>(m_page); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_page, code); }
    uint32_t Entry(uint32_t type) const {
        const uint32_t list =
            CtlInstanceFromFrame<Ui::IInsetView>(Child(GUILD_INFLUENCE_CHILD_CATEGORIES))->GetContentFrame();
        return CtlFrameListGetItemFrameId(list, type);
    }
    const ICategoryItem* Category(uint32_t type) const { return CtlInstanceFromFrame<ICategoryItem>(Entry(type)); }
    int64_t ShownInfluence() const {
        return CtlInstanceFromFrame<Ui::GuildDialog::IGuildInfluenceDisplay>(Child(GUILD_INFLUENCE_CHILD_DISPLAY))
            ->GetInfluence();
    }
    void Press(uint32_t type, uint32_t button) {
        const Vec2 at = Centre(Entry(type));
        Down(button, at, 1u << button);
        Up(button, at, 0);
        Advance();
    }

    uint32_t m_page = 0;
};

}  // namespace

// The research category and tool tip of each category type; types past
// the last have none.
TEST_F(GuildInfluenceTest, EachCategoryTypeHasItsResearchCategoryAndToolTip) {
    struct Case {
        uint32_t type;
        uint32_t research;
        uint32_t toolTip;
    };
    const Case cases[] = {
        {0, GUILD_RESEARCH_CATEGORY_NONE, 90632}, {1, 3, 90631}, {2, 1, 90629}, {3, 2, 90630}, {4, 0, 90628},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuildCategoryResearchCategory(c.type), c.research) << c.type;
        EXPECT_EQ(GuildCategoryToolTip(c.type), c.toolTip) << c.type;
    }
    EXPECT_EQ(GuildCategoryTitle(0), uint32_t(GUILD_INFLUENCE_TEXT_TECH_INVENTORY));
    CAssertCatcher asserts;
    EXPECT_EQ(GuildCategoryResearchCategory(GUILD_CATEGORY_TYPES), uint32_t(GUILD_RESEARCH_CATEGORY_NONE));
    EXPECT_EQ(GuildCategoryTitle(GUILD_CATEGORY_TYPES), uint32_t(GUILD_INFLUENCE_TEXT_TECH_INVENTORY));
    EXPECT_EQ(GuildCategoryToolTip(GUILD_CATEGORY_TYPES), 0u);
    EXPECT_EQ(asserts.Count(), 2u);
}

// Without a guild the page holds nothing; with one it holds the caption,
// the influence, the full queue, the five categories and category 0
// selected with the tech inventory beside them.
TEST_F(GuildInfluenceTest, OpeningSelectsTheTechInventory) {
    Represent(nullptr);
    m_guilds.controlledGuild = nullptr;
    Open();
    EXPECT_EQ(Child(GUILD_INFLUENCE_CHILD_CAPTION), 0u);
    EXPECT_EQ(Page()->GetSelectedCategory(), uint32_t(GUILD_CATEGORY_TYPE_NONE));
    FrameDestroy(m_page);

    Represent(&m_economy);
    Open();
    for (uint32_t code = GUILD_INFLUENCE_CHILD_CATEGORIES; code <= GUILD_INFLUENCE_CHILD_CONTENT; ++code)
        EXPECT_NE(Child(code), 0u) << code;
    EXPECT_EQ(Decoded(Child(GUILD_INFLUENCE_CHILD_CAPTION)), "173623");
    EXPECT_FALSE(FrameTestStyles(Child(GUILD_INFLUENCE_CHILD_QUEUE), GUILD_UPGRADE_QUEUE_STYLE_COMPACT));
    EXPECT_EQ(Page()->GetSelectedCategory(), 0u);
    for (uint32_t type = 0; type < GUILD_CATEGORY_TYPES; ++type) {
        EXPECT_EQ(Category(type)->IsSelected(), type == 0) << type;
        EXPECT_EQ(Category(type)->IsHighlighted(), type == 0) << type;
        EXPECT_EQ(FrameGetChild(Entry(type), GUILD_CATEGORY_CHILD_LEVEL) != 0, type != 0) << type;
    }
}

// A left click selects another category and replaces the pane with that
// research category's upgrade list; the selected one again rebuilds
// nothing; another mouse button does not select.
TEST_F(GuildInfluenceTest, ClickingACategorySwapsTheContentPane) {
    struct Case {
        uint32_t type;
        uint32_t button;
        uint32_t selected;
        bool newPane;
    };
    const Case cases[] = {
        {3, 0, 3, true}, {3, 0, 3, false}, {1, 1, 3, false}, {4, 0, 4, true}, {0, 0, 0, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const uint32_t before = Child(GUILD_INFLUENCE_CHILD_CONTENT);
        Press(c.type, c.button);
        EXPECT_EQ(Page()->GetSelectedCategory(), c.selected);
        const uint32_t pane = Child(GUILD_INFLUENCE_CHILD_CONTENT);
        EXPECT_EQ(pane != before, c.newPane);
        EXPECT_TRUE(Category(c.selected)->IsSelected());
        if (c.selected) {
            EXPECT_EQ(CtlInstanceFromFrame<IGuildUpgradeList>(pane)->GetCategory(),
                      GuildCategoryResearchCategory(c.selected));
        }
    }
    CAssertCatcher asserts;
    Page()->SelectCategory(GUILD_CATEGORY_TYPES);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(Page()->GetSelectedCategory(), 0u);
}

// The hover highlights an entry while the mouse is over it; the selected
// entry keeps its highlight when the mouse leaves; entering opens the
// category's tool tip.
TEST_F(GuildInfluenceTest, TheSelectedEntryKeepsItsHighlight) {
    Open();
    Move(Centre(Entry(2)));
    Advance();
    EXPECT_TRUE(Category(2)->IsHighlighted());
    EXPECT_NE(FrameGetChild(Entry(2), GUILD_CATEGORY_CHILD_TOOL_TIP), 0u);
    Move(Centre(Entry(0)));
    Advance();
    EXPECT_FALSE(Category(2)->IsHighlighted());
    EXPECT_TRUE(Category(0)->IsHighlighted());
    Move({5, 5});
    Advance();
    EXPECT_TRUE(Category(0)->IsHighlighted());
}

// Each research category's entry shows the guild's level in it and follows
// a change of that level alone.
TEST_F(GuildInfluenceTest, TheCategoriesShowTheResearchLevels) {
    GuildClient::CInfluence* influence = m_economy.influenceObject;
    influence->OnIndexedAppData(GuildCommon::GUILD_APP_DATA_KEY_UPGRADE_LEVEL, 2, "3");
    Open();
    const auto level = [this](uint32_t type) {
        return CtlInstanceFromFrame<IGuildUpgradeLevelIcon>(FrameGetChild(Entry(type), GUILD_CATEGORY_CHILD_LEVEL))
            ->GetLevel();
    };
    EXPECT_EQ(level(3), 3u) << "Economy";
    EXPECT_EQ(level(1), 0u) << "Politics";
    influence->OnIndexedAppData(GuildCommon::GUILD_APP_DATA_KEY_UPGRADE_LEVEL, 3, "1");
    EXPECT_EQ(level(1), 1u);
    EXPECT_EQ(level(3), 3u);
}

// The amount follows the guild's influence at once; once the guild is gone
// the page keeps what it shows and hears nothing more.
TEST_F(GuildInfluenceTest, TheInfluenceFollowsTheGuild) {
    m_economy.SetInfluence(5000000000);
    Open();
    EXPECT_EQ(ShownInfluence(), 5000000000);
    m_economy.SetInfluence(20);
    EXPECT_EQ(ShownInfluence(), 20);
    m_economy.RaiseDestroyed();
    m_economy.SetInfluence(7);
    EXPECT_EQ(ShownInfluence(), 20);
}

// The guild window's influence tab shows this page.
TEST_F(GuildInfluenceTest, TheGuildWindowsInfluenceTabIsThisPage) {
    const GuildDialogTabInfo* row = GuildDialogGetTabInfo(GUILD_DIALOG_TAB_INFLUENCE);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->pageProc, &GuildInfluenceProc);
    EXPECT_TRUE(row->needsGuild);
}
