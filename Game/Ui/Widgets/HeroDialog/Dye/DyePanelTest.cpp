// The dye panel: the dye list grouped by each sort order and rebuilt when
// the order changes, the swatches' clicks and marks, the favourites header
// with its hint, the sort menu, and every listener gone when the service
// ends.

#include "Game/Ui/Widgets/HeroDialog/Dye/DyePanel.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeHeaderParts.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeWidgetsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using DyePanelTestGroups = std::map<uint32_t, std::vector<uint32_t>>;

class DyePanelTest : public CDyeWidgetsTestBase {
protected:
    void SetUp() override {
        CDyeWidgetsTestBase::SetUp();
        if (IsSkipped())
            return;
        for (uint32_t dataId = 101; dataId <= 106; ++dataId)
            m_service.m_unlocked.push_back(DyeWidgetsTestDye(dataId));
    }
    uint32_t Make(FFrameProc proc, Vec2 size) {
        const uint32_t id = FrameCreate(m_parent, 0, 7, proc, nullptr);
        FrameSetPosAndSize(id, {20, 20}, size);
        Settle();
        return id;
    }
    // The entries' frames of a group, in the grid's order.
    static std::vector<uint32_t> Entries(uint32_t group) {
        std::vector<uint32_t> entries;
        const uint32_t grid = FrameGetChild(group, DYE_ENTRY_GROUP_CHILD_GRID);
        uint32_t item = 0;
        CtlFrameListGetRelatedItem(grid, CTL_FRAME_LIST_FIRST, 0, &item, nullptr);
        while (item) {
            entries.push_back(item);
            CtlFrameListGetRelatedItem(grid, CTL_FRAME_LIST_AFTER, FrameGetChildCode(item), &item, nullptr);
        }
        return entries;
    }
    static std::vector<uint32_t> DataIds(uint32_t group) {
        std::vector<uint32_t> ids;
        for (const uint32_t entry : Entries(group))
            ids.push_back(CtlInstanceFromFrame<Ui::Dye::IEntry>(entry)->GetDye()->GetDataId());
        return ids;
    }
    // The list's groups by child code, each with its dyes' data ids.
    static DyePanelTestGroups Groups(uint32_t list) {
        DyePanelTestGroups groups;
        for (uint32_t code = 0; code < 32; ++code)
            if (const uint32_t group = FrameGetChild(list, code))
                groups[code] = DataIds(group);
        return groups;
    }
    static uint32_t EntryOf(uint32_t group, uint32_t dataId) {
        for (const uint32_t entry : Entries(group))
            if (CtlInstanceFromFrame<Ui::Dye::IEntry>(entry)->GetDye()->GetDataId() == dataId)
                return entry;
        return 0;
    }
    static uint32_t FavoritesGroup(uint32_t header) {
        return FrameGetChild(FrameGetChild(header, DYE_HEADER_CHILD_FAVORITES), DYE_FAVORITES_CHILD_GROUP);
    }
    static std::u16string CodedText(uint32_t text) {
        TFArray<char16_t> words;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&words);
        return std::u16string(words.Ptr());
    }
};

}  // namespace

// Each sort order groups the dyes by their key's thousands (a key beyond
// the last category in the last), orders each group by ascending key, makes
// no group for an empty category, and the list rebuilds when the order
// changes.
TEST_F(DyePanelTest, ListGroupsByEachSortOrder) {
    const uint32_t list = Make(DyeEntryTrayProc, {240, 400});
    struct Case {
        uint32_t order;
        uint32_t categories;
        DyePanelTestGroups groups;
    };
    const Case cases[] = {
        {2, 16, {{0, {103}}, {3, {105, 102, 101}}, {15, {104, 106}}}},
        {0, 8, {{0, {105}}, {1, {102, 101, 104}}, {4, {103}}, {7, {106}}}},
        {1, 3, {{0, {102, 104}}, {1, {105}}, {2, {103, 101, 106}}}},
    };
    for (const Case& c : cases) {
        m_service.SetSortMode(c.order);
        Settle();
        EXPECT_EQ(CtlInstanceFromFrame<Ui::Dye::IEntryTray>(list)->GetCategoryCount(), c.categories) << c.order;
        EXPECT_EQ(Groups(list), c.groups) << c.order;
    }
    // The groups stack from the top in category order.
    const FrameRect first = FrameGetRect(FrameGetChild(list, 0));
    const FrameRect second = FrameGetRect(FrameGetChild(list, 1));
    EXPECT_GT(first.y0, second.y0);
    EXPECT_FLOAT_EQ(first.y1, FrameGetRect(list).y1);
}

// Only the first 254 unlocked dyes are listed.
TEST_F(DyePanelTest, ListShowsAtMost254Dyes) {
    m_service.m_unlocked.assign(300, DyeWidgetsTestDye(103));
    const uint32_t list = Make(DyeEntryTrayProc, {240, 400});
    EXPECT_EQ(Groups(list)[0].size(), DYE_LIST_MAX_DYES);
}

// A left click selects the swatch's dye; a right click makes it a
// favourite, which the main list marks and the favourites' group does not.
TEST_F(DyePanelTest, SwatchClicksSelectAndMarkFavourites) {
    const uint32_t header = Make(DyeHeaderProc, {240, 120});
    const uint32_t list = FrameCreate(m_parent, 0, 8, DyeEntryTrayProc, nullptr);
    FrameSetPosAndSize(list, {20, 150}, {240, 300});
    Settle();
    const uint32_t red = EntryOf(FrameGetChild(list, 3), 101);
    ASSERT_NE(red, 0u);
    ClickWith(0, red);
    EXPECT_EQ(m_service.m_selected, DyeWidgetsTestDye(101));
    ClickWith(2, red);
    EXPECT_EQ(m_service.m_favorites, (std::vector<const Content::IColorDef*>{DyeWidgetsTestDye(101)}));
    Move({600, 600});
    Settle();
    EXPECT_EQ(Drawn(red, 1), 1u);
    EXPECT_EQ(Drawn(red, 2), 1u);
    const uint32_t favorite = EntryOf(FavoritesGroup(header), 101);
    ASSERT_NE(favorite, 0u);
    EXPECT_EQ(Drawn(favorite, 1), 1u);
    EXPECT_EQ(Drawn(favorite, 2), 0u);
}

// A swatch whose dye stops being a favourite keeps following the
// selection: its selection frame comes and goes with it.
TEST_F(DyePanelTest, UnfavouredSwatchStillFollowsTheSelection) {
    const uint32_t list = Make(DyeEntryTrayProc, {240, 400});
    const uint32_t red = EntryOf(FrameGetChild(list, 3), 101);
    ASSERT_NE(red, 0u);
    ClickWith(2, red);
    ClickWith(2, red);
    EXPECT_TRUE(m_service.m_favorites.empty());
    Move({600, 600});
    Settle();
    EXPECT_EQ(Drawn(red, 2), 0u);
    m_service.SetSelectedDye(DyeWidgetsTestDye(101));
    Settle();
    EXPECT_EQ(Drawn(red, 1), 1u);
    m_service.SetSelectedDye(DyeWidgetsTestDye(102));
    Settle();
    EXPECT_EQ(Drawn(red, 1), 0u);
}

// The favourites show newest first; the hint shows exactly while there is
// none.
TEST_F(DyePanelTest, FavouritesInTheirOrderWithAHintWhileEmpty) {
    const uint32_t header = Make(DyeHeaderProc, {240, 120});
    const uint32_t panel = FrameGetChild(header, DYE_HEADER_CHILD_FAVORITES);
    EXPECT_NE(FrameGetChild(panel, DYE_FAVORITES_CHILD_HINT), 0u);
    struct Step {
        bool add;
        uint32_t dataId;
        std::vector<uint32_t> shown;
    };
    const Step steps[] = {{true, 101, {101}},      {true, 102, {102, 101}}, {true, 103, {103, 102, 101}},
                          {false, 102, {103, 101}}, {false, 103, {101}},     {false, 101, {}}};
    for (const Step& s : steps) {
        if (s.add)
            m_service.AddFavorite(DyeWidgetsTestDye(s.dataId));
        else
            m_service.RemoveFavorite(DyeWidgetsTestDye(s.dataId));
        Settle();
        EXPECT_EQ(DataIds(FavoritesGroup(header)), s.shown) << s.dataId;
        EXPECT_EQ(FrameGetChild(panel, DYE_FAVORITES_CHILD_HINT) != 0, s.shown.empty()) << s.dataId;
    }
}

// The sort button opens the menu; a chosen order goes to the service and
// names itself in the header, and the list follows it.
TEST_F(DyePanelTest, SortMenuChoosesTheOrder) {
    const uint32_t header = Make(DyeHeaderProc, {240, 120});
    const uint32_t list = FrameCreate(m_parent, 0, 8, DyeEntryTrayProc, nullptr);
    FrameSetPosAndSize(list, {20, 150}, {240, 300});
    Settle();
    const uint32_t name = FrameGetChild(header, DYE_HEADER_CHILD_SORT_NAME);
    EXPECT_EQ(CodedText(name), std::u16string(TextGetCoded(49190)));
    ClickWith(0, FrameGetChild(header, DYE_HEADER_CHILD_SORT_BUTTON));
    Settle();
    const uint32_t menu = FrameGetChild(header, DYE_HEADER_CHILD_MENU);
    ASSERT_NE(menu, 0u);
    ClickWith(0, FrameGetChild(menu, 1));
    Settle();
    EXPECT_EQ(m_service.m_sortMode, 1u);
    EXPECT_EQ(CodedText(name), std::u16string(TextGetCoded(47273)));
    EXPECT_EQ(FrameGetChild(header, DYE_HEADER_CHILD_MENU), 0u);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Dye::IEntryTray>(list)->GetCategoryCount(), 3u);
}

// A sort order past the table is reported; the header names none and the
// list shows no group.
TEST_F(DyePanelTest, UnknownSortOrderIsReportedAndShowsNothing) {
    m_service.m_sortMode = 7;
    CAssertCatcher asserts;
    const uint32_t header = Make(DyeHeaderProc, {240, 120});
    const uint32_t list = FrameCreate(m_parent, 0, 8, DyeEntryTrayProc, nullptr);
    FrameSetPosAndSize(list, {20, 150}, {240, 300});
    Settle();
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"No valid case for switch variable 'sortType'",
                                                         "No valid case for switch variable 'sortType'"}));
    EXPECT_EQ(CodedText(FrameGetChild(header, DYE_HEADER_CHILD_SORT_NAME)), u"");
    EXPECT_TRUE(Groups(list).empty());
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Dye::IEntryTray>(list)->GetCategoryCount(), 0u);
}

// When the service ends, every widget of the panel lets go of it.
TEST_F(DyePanelTest, EveryListenerLeavesWhenTheServiceEnds) {
    m_service.m_favorites = {DyeWidgetsTestDye(101)};
    const uint32_t panel = Make(DyePanelProc, {250, 500});
    EXPECT_FALSE(m_service.m_managerListeners.empty());
    EXPECT_FALSE(m_service.m_favoriteListeners.empty());
    m_service.Shutdown();
    EXPECT_TRUE(m_service.m_managerListeners.empty());
    EXPECT_TRUE(m_service.m_favoriteListeners.empty());
    FrameDestroy(panel);
}

// Hosted as the content of a view that fills only its width, the panel
// takes the view's whole height, so that its header and its own list view
// show and the list scrolls inside it; offered no height, it answers its
// parts' natural height.
TEST_F(DyePanelTest, PanelFillsTheHeightOfItsHostView) {
    const uint32_t host = FrameCreate(m_parent, uint32_t(FRAME_STYLE_SIZE_TO_PARENT) | CTL_VIEW_STYLE_FILL_WIDTH, 9,
                                      CtlScrollViewProc, nullptr);
    FrameSetPosAndSize(host, {20, 20}, {250, 500});
    CtlViewSetContent(host, 0, DyePanelProc, nullptr);
    Settle();
    const uint32_t panel = CtlViewGetContentFrameId(host);
    ASSERT_NE(panel, 0u);
    EXPECT_FLOAT_EQ(FrameGetSize(panel).y, 500);
    const Vec2 header = FrameGetSize(FrameGetChild(panel, DYE_PANEL_CHILD_HEADER));
    const Vec2 list = FrameGetSize(FrameGetChild(panel, DYE_PANEL_CHILD_VIEW));
    EXPECT_GT(header.y, 0);
    EXPECT_GT(list.y, 0);
    EXPECT_FLOAT_EQ(header.y + list.y + 7, 500);
    const Vec2 natural = FrameGetNativeSizeFit(panel, {250, 0});
    EXPECT_GT(natural.y, header.y);
    EXPECT_LT(natural.y, 500);
}
