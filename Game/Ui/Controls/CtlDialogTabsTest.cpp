// A dialog's tab strip and sidebar: adding, selecting, highlighting and
// removing tabs, their content frames and positions, the strip's place in
// the dialog, the sidebar's entries and notifications, and the rule that a
// dialog carries one of the two at most.

#include "Game/Ui/Controls/CtlDialog.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The strip's own sizes: 42 wide, 32 above the first tab, 44 per tab.
constexpr float TABS_TEST_STRIP_WIDTH = 42;
constexpr float TABS_TEST_STRIP_TOP = 32;
constexpr float TABS_TEST_TAB_HEIGHT = 44;

// A plain frame of a natural size: tab contents (20 x 10) and sidebar
// items (60 x 20).
template <int W, int H>
void CtlDialogTabsTestSizedProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = W;
        msg->answer[1] = H;
        return;
    }
    FrameDefProc(hdr, param, out);
}
constexpr FFrameProc CtlDialogTabsTestContentProc = CtlDialogTabsTestSizedProc<20, 10>;
constexpr FFrameProc CtlDialogTabsTestItemProc = CtlDialogTabsTestSizedProc<60, 20>;

class CtlDialogTabsTest : public CCtlDialogTestBase {
protected:
    // The device comes first, so that the frames see its screen, and goes
    // last, after the tabs let go of their icons.
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no device for the tabs' icons";
        CCtlDialogTestBase::SetUp();
        m_icons = {m_device.Colour(0xFFFF0000), m_device.Colour(0xFF00FF00), m_device.Colour(0xFF0000FF),
                   m_device.Colour(0xFF808080)};
    }
    void TearDown() override {
        if (!m_icons.empty())
            CCtlDialogTestBase::TearDown();
        m_device.Close();
    }
    CtlDialogTabData Tab(uint32_t id, const char16_t* tooltip = nullptr) const {
        return {id, m_icons[0], m_icons[1], m_icons[2], m_icons[3], tooltip};
    }
    // A dialog with tabs of those ids, laid out.
    uint32_t WithTabs(uint32_t style, std::initializer_list<uint32_t> ids) {
        const uint32_t id = MakeDialog(style);
        for (const uint32_t tab : ids)
            CtlDialogAddTab(id, Tab(tab, TextGetCoded(3)));
        Advance();
        return id;
    }
    static uint32_t Strip(uint32_t dialogId) { return FrameGetChild(dialogId, CHILD_TABS); }
    static uint32_t TabButton(uint32_t dialogId, uint32_t tabId) { return FrameGetChild(Strip(dialogId), tabId); }
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    // The selections the page heard.
    static std::vector<uint32_t> PageSelections() {
        std::vector<uint32_t> ids;
        for (const CtlDialogTestPageMsg& msg : PageMsgs()) {
            if (msg.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
                ids.push_back(msg.word);
        }
        return ids;
    }

    CCtlDialogTestDevice m_device;
    std::vector<CIGrMaterial*> m_icons;
};

}  // namespace

// ---- Selecting ----

// The first tab is selected without a sound; another plays sound 50 and
// tells the page; the selected one again does nothing.
TEST_F(CtlDialogTabsTest, SelectingTabs) {
    const uint32_t id = MakeDialog(0);
    m_sounds.Take();
    PageMsgs();
    CtlDialogAddTab(id, Tab(0));
    CtlDialogAddTab(id, Tab(1));
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 0u);
    EXPECT_EQ(PageSelections(), std::vector<uint32_t>{0});
    EXPECT_TRUE(m_sounds.Take().empty());
    CtlDialogSelectTab(id, 1);
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 1u);
    EXPECT_EQ(PageSelections(), std::vector<uint32_t>{1});
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{50});
    CtlDialogSelectTab(id, 1);
    EXPECT_TRUE(PageSelections().empty());
    EXPECT_TRUE(m_sounds.Take().empty());
    CAssertCatcher catcher;
    CtlDialogSelectTab(id, 7);
    EXPECT_TRUE(catcher.Saw("frameId"));
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 1u);
}

// A click selects a tab; a highlighted tab refuses with sound 158 and the
// selection stays. Highlighting an absent strip is ignored.
TEST_F(CtlDialogTabsTest, ClickingTabs) {
    const uint32_t id = WithTabs(0, {0, 1, 2});
    m_sounds.Take();
    Click(Centre(TabButton(id, 2)));
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 2u);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{50});
    CtlDialogSetTabHighlight(id, 1, true);
    Click(Centre(TabButton(id, 1)));
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 2u);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{158});
    CtlDialogSetTabHighlight(id, 1, false);
    Click(Centre(TabButton(id, 1)));
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 1u);
    CAssertCatcher catcher;
    const uint32_t plain = MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 3);
    CtlDialogSetTabHighlight(plain, 0, true);
    EXPECT_EQ(catcher.Count(), 0u) << "a highlight without tabs asserted";
    CtlDialogSelectTab(plain, 0);
    EXPECT_TRUE(catcher.Saw("tabGroupId"));
}

// An active tab's label (a coded text) is a titled dialog's second title
// line as it stands; the mouse over a tab with a label opens its tool-tip.
TEST_F(CtlDialogTabsTest, TheActiveTabNamesItselfInTheTitle) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogAddTab(id, Tab(0, TextGetCoded(1)));
    CtlDialogAddTab(id, Tab(1, TextGetCoded(2)));
    CtlDialogAddTab(id, Tab(2));
    Advance();
    const uint32_t second = FrameGetChild(id, CHILD_TITLE_SECOND);
    const auto shown = [second] {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(second, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    };
    EXPECT_TRUE(FrameIsShown(second));
    EXPECT_EQ(shown(), u"En 1");
    CtlDialogSelectTab(id, 2);
    Advance();
    EXPECT_FALSE(FrameIsShown(second)) << "a tab without a text left the last one";
    CtlDialogSelectTab(id, 1);
    Advance();
    EXPECT_TRUE(FrameIsShown(second));
    EXPECT_EQ(shown(), u"En 2");
    Move(Centre(TabButton(id, 0)));
    EXPECT_NE(FrameGetChild(TabButton(id, 0), 0), 0u) << "no tool-tip";
    Move(Centre(TabButton(id, 2)));
    EXPECT_EQ(FrameGetChild(TabButton(id, 2), 0), 0u);
}

// ---- Adding and removing ----

// Each icon but the highlight is required; a tab id is added once.
TEST_F(CtlDialogTabsTest, AddingRefusesMissingIconsAndDuplicates) {
    const uint32_t id = MakeDialog(0);
    struct Case {
        const char* assertion;
        CIGrMaterial* CtlDialogTabData::*icon;
    };
    const Case cases[] = {{"data.iconActive", &CtlDialogTabData::iconActive},
                          {"data.iconHovered", &CtlDialogTabData::iconHovered},
                          {"data.iconInactive", &CtlDialogTabData::iconInactive}};
    for (const Case& c : cases) {
        CtlDialogTabData data = Tab(3);
        data.*c.icon = nullptr;
        CAssertCatcher catcher;
        CtlDialogAddTab(id, data);
        EXPECT_TRUE(catcher.Saw(c.assertion));
        EXPECT_EQ(TabButton(id, 3), 0u) << c.assertion;
    }
    CtlDialogTabData noHighlight = Tab(3);
    noHighlight.iconHighlight = nullptr;
    CtlDialogAddTab(id, noHighlight);
    EXPECT_NE(TabButton(id, 3), 0u);
    CAssertCatcher catcher;
    CtlDialogAddTab(id, Tab(3));
    EXPECT_TRUE(catcher.Saw("!GetChildFrame(data.tabId)"));
}

// The tab keeps a reference of each icon while it lives.
TEST_F(CtlDialogTabsTest, TabsHoldTheirIcons) {
    const uint32_t before = m_icons[0]->GetRefCount();
    const uint32_t id = WithTabs(0, {0, 1});
    EXPECT_EQ(m_icons[0]->GetRefCount(), before + 2);
    CtlDialogRemoveTab(id, 1);
    EXPECT_EQ(m_icons[0]->GetRefCount(), before + 1);
    FrameDestroy(id);
    EXPECT_EQ(m_icons[0]->GetRefCount(), before);
}

// The strip measures and places the tabs from id 0 to the highest; removing
// the highest lowers it by one even over missing ids, and the rest keep
// their places.
TEST_F(CtlDialogTabsTest, RemovingTabs) {
    const uint32_t id = WithTabs(0, {0, 2, 5});
    EXPECT_EQ(FrameGetNativeSize(Strip(id)).x, TABS_TEST_STRIP_WIDTH);
    EXPECT_EQ(FrameGetNativeSize(Strip(id)).y, TABS_TEST_STRIP_TOP + 3 * TABS_TEST_TAB_HEIGHT);
    CtlDialogRemoveTab(id, 5);
    Advance();
    EXPECT_EQ(TabButton(id, 5), 0u);
    EXPECT_EQ(FrameGetNativeSize(Strip(id)).y, TABS_TEST_STRIP_TOP + 2 * TABS_TEST_TAB_HEIGHT);
    const FrameRect strip = FrameGetRect(Strip(id));
    EXPECT_EQ(FrameGetRect(TabButton(id, 0)).y1, strip.y1 - TABS_TEST_STRIP_TOP);
    EXPECT_EQ(FrameGetRect(TabButton(id, 2)).y1, strip.y1 - TABS_TEST_STRIP_TOP - TABS_TEST_TAB_HEIGHT);
    // A tab added again above the lowered highest id is counted again.
    CtlDialogAddTab(id, Tab(4));
    Advance();
    EXPECT_EQ(FrameGetNativeSize(Strip(id)).y, TABS_TEST_STRIP_TOP + 3 * TABS_TEST_TAB_HEIGHT);
    // The selected tab goes with its selection: the next one added is selected.
    CtlDialogRemoveTab(id, 0);
    EXPECT_EQ(CtlDialogGetSelectedTab(id), UINT32_MAX);
    CtlDialogAddTab(id, Tab(0));
    EXPECT_EQ(CtlDialogGetSelectedTab(id), 0u);
    CAssertCatcher catcher;
    CtlDialogRemoveTab(id, 9);
    EXPECT_TRUE(catcher.Saw("frameId"));
}

// ---- Content and position ----

// A tab's content is its child 1 at its natural size, centred on the tab
// moved by the offset; clearing destroys it.
TEST_F(CtlDialogTabsTest, TabContent) {
    const uint32_t id = WithTabs(0, {0});
    const uint32_t content = CtlDialogSetTabContent(id, 0, CtlDialogTabsTestContentProc, {3, -4});
    ASSERT_NE(content, 0u);
    EXPECT_EQ(FrameGetChild(TabButton(id, 0), 1), content);
    Advance();
    const Vec2 tab = Centre(TabButton(id, 0));
    const FrameRect r = FrameGetRect(content);
    EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1}),
              (std::vector<float>{tab.x + 3 - 10, tab.y - 4 - 5, tab.x + 3 + 10, tab.y - 4 + 5}));
    const uint32_t replaced = CtlDialogSetTabContent(id, 0, CtlDialogTabsTestContentProc, {0, 0});
    EXPECT_FALSE(FrameIsValid(content));
    CtlDialogClearTabContent(id, 0);
    EXPECT_FALSE(FrameIsValid(replaced));
    EXPECT_EQ(FrameGetChild(TabButton(id, 0), 1), 0u);
    CAssertCatcher catcher;
    CtlDialogSetTabContent(id, 0, nullptr, {0, 0});
    EXPECT_TRUE(catcher.Saw("frameProc"));
}

// A tab's position is its centre on the screen; the selected tab's
// rectangle is its corner and natural size.
TEST_F(CtlDialogTabsTest, TabPositions) {
    const uint32_t id = WithTabs(0, {0, 1});
    Vec2 position = {};
    CtlDialogGetTabPosition(id, 1, &position);
    EXPECT_EQ(position.x, Centre(TabButton(id, 1)).x);
    EXPECT_EQ(position.y, Centre(TabButton(id, 1)).y);
    const FrameRect dialog = FrameGetRect(id);
    EXPECT_EQ(position.x, dialog.x0 + TABS_TEST_STRIP_WIDTH / 2);
    FrameRect selected = {};
    FrameSendMsg(Strip(id), 73, nullptr, &selected);
    const FrameRect tab = FrameGetRect(TabButton(id, 0));
    EXPECT_EQ((std::vector<float>{selected.x0, selected.y0, selected.x1, selected.y1}),
              (std::vector<float>{tab.x0, tab.y0, tab.x0 + 32, tab.y0 + TABS_TEST_TAB_HEIGHT}));
    CAssertCatcher catcher;
    CtlDialogGetTabPosition(id, 1, nullptr);
    CtlDialogGetTabPosition(id, 8, &position);
    EXPECT_TRUE(catcher.Saw("position"));
    EXPECT_TRUE(catcher.Saw("frameId"));
}

// With a tab the title band is 32 deep, the page gives the strip its width
// and the strip stands at the x0 edge under the title band.
TEST_F(CtlDialogTabsTest, TheStripInTheDialog) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    const FrameRect before = FrameGetRect(id);
    CtlDialogAddTab(id, Tab(0));
    Advance();
    const FrameRect after = FrameGetRect(id);
    EXPECT_EQ(after.x1 - after.x0, before.x1 - before.x0 + TABS_TEST_STRIP_WIDTH);
    EXPECT_EQ(after.y1 - after.y0, before.y1 - before.y0 + 8);
    const FrameRect dialog = FrameGetRect(id), strip = FrameGetRect(Strip(id)), page = FrameGetRect(CtlDialogGetPage(id));
    EXPECT_EQ(strip.x0, dialog.x0);
    EXPECT_EQ(strip.y1, dialog.y1 - 32);
    EXPECT_EQ(page.x0, dialog.x0 + 25 + TABS_TEST_STRIP_WIDTH);
    EXPECT_EQ(page.y1, dialog.y1 - 32 - 10);
}

// ---- One column ----

// Tabs and a sidebar exclude each other; an interior dialog takes no tabs.
TEST_F(CtlDialogTabsTest, ADialogCarriesOneColumn) {
    const uint32_t tabs = WithTabs(0, {0});
    {
        CAssertCatcher catcher;
        EXPECT_EQ(CtlDialogAddSidebarEntry(tabs, 0, 1, CtlDialogTabsTestItemProc, nullptr), 0u);
        EXPECT_TRUE(catcher.Saw("!GetChildFrame(CHILD_TABS)"));
        EXPECT_EQ(FrameGetChild(tabs, CHILD_LIST_SIDEBAR), 0u);
    }
    const uint32_t sidebar = MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 3);
    EXPECT_NE(CtlDialogAddSidebarEntry(sidebar, 0, 1, CtlDialogTabsTestItemProc, nullptr), 0u);
    {
        CAssertCatcher catcher;
        CtlDialogAddTab(sidebar, Tab(0));
        EXPECT_TRUE(catcher.Saw("!GetChildFrame(CHILD_LIST_SIDEBAR)"));
        EXPECT_EQ(Strip(sidebar), 0u);
    }
    const uint32_t interior = MakeDialog(CTL_DIALOG_STYLE_INTERIOR, {0, 0}, CtlDialogTestPageProc, 4);
    CAssertCatcher catcher;
    CtlDialogAddTab(interior, Tab(0));
    EXPECT_TRUE(catcher.Saw("!FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_INTERIOR)"));
    EXPECT_EQ(Strip(interior), 0u);
}

// Sidebar entries: one per code, found by code, removed by the sidebar
// message; their notifications from 3 up reach the page with the list's
// record.
TEST_F(CtlDialogTabsTest, SidebarEntries) {
    const uint32_t id = MakeDialog(0);
    {
        CAssertCatcher catcher;
        CtlDialogGetSidebarEntry(id, 1);
        EXPECT_TRUE(catcher.Saw("sidebarFrameId"));
    }
    const uint32_t first = CtlDialogAddSidebarEntry(id, 0, 1, CtlDialogTabsTestItemProc, nullptr);
    const uint32_t second = CtlDialogAddSidebarEntry(id, 0, 2, CtlDialogTabsTestItemProc, nullptr);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(CtlDialogGetSidebarEntry(id, 1), first);
    EXPECT_EQ(CtlDialogGetSidebarEntry(id, 2), second);
    {
        CAssertCatcher catcher;
        EXPECT_EQ(CtlDialogAddSidebarEntry(id, 0, 2, CtlDialogTabsTestItemProc, nullptr), 0u);
        EXPECT_TRUE(catcher.Saw("!CtlFrameListGetItemFrameId(sidebarFrameId, data.entryCode)"));
    }
    PageMsgs();
    FrameNotify(first, 5, 9, nullptr);
    FrameNotify(first, FRAME_NOTIFY_CLOSE, 0, nullptr);
    const std::vector<CtlDialogTestPageMsg> heard = PageMsgs();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].msgId, CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY);
    CtlDialogRemoveSidebarEntry(id, 1);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(CtlDialogGetSidebarEntry(id, 1), 0u);
    // The sidebar stands at the x0 edge, 20 lower than under the band.
    Advance();
    const FrameRect dialog = FrameGetRect(id), list = FrameGetRect(FrameGetChild(id, CHILD_LIST_SIDEBAR));
    EXPECT_EQ(list.x0, dialog.x0);
    EXPECT_EQ(list.y1, dialog.y1 - 20);
}
