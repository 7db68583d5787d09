#include "Engine/Controls/CtlDropList.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlBtnTestUtil.h"
#include "Engine/Controls/CtlDropListTestSkin.h"
#include "Engine/Frame/FrameMouse.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr CtlTextTestNotify CTL_DROP_LIST_TEST_PICKED = {CTL_DROP_LIST_NOTIFY_SELECTION, 1};
constexpr CtlTextTestNotify CTL_DROP_LIST_TEST_SET = {CTL_DROP_LIST_NOTIFY_SELECTION, 0};

// The rank the sort handler orders the popup's entries by, largest first.
std::map<uint32_t, int> s_ctlDropListTestRanks;

bool CtlDropListTestAfter(uint32_t itemA, uint32_t itemB) {
    return s_ctlDropListTestRanks[FrameGetChildCode(itemA)] < s_ctlDropListTestRanks[FrameGetChildCode(itemB)];
}

class CtlDropListTest : public CCtlBtnTestBase {
protected:
    void TearDown() override {
        CCtlBtnTestBase::TearDown();
        s_ctlDropListTest = {};
        s_ctlDropListTestRanks.clear();
    }
    // A drop list of the test skin with entries 1 "One", 2 "Three", 3
    // "Seventeen", 200 x 30 with its bottom-left corner at the point.
    uint32_t Make(Vec2 at = {100, 600}, uint32_t style = 0) const {
        const uint32_t id = FrameCreate(m_parent, style, 0, CtlDropListTestSkinProc, nullptr);
        CtlDropListAddEntry(id, 1, u"One");
        CtlDropListAddEntry(id, 2, u"Three");
        CtlDropListAddEntry(id, 3, u"Seventeen");
        FrameSetPosAndSize(id, at, {200, 30});
        Advance();
        return id;
    }
    // Opens by a press and release on the drop list, and lays the popup out.
    void Open(uint32_t id) const {
        const Vec2 at = Centre(FrameGetRect(id));
        Move(at);
        Down(0, at, 1);
        Up(0, at, 0);
        Advance();
        ASSERT_TRUE(CtlDropListIsOpen(id));
    }
    static uint32_t Popup(uint32_t id) { return FrameGetChild(id, CTL_DROP_LIST_CHILD_POPUP); }
    static Vec2 Centre(const FrameRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
    // The popup's entry item of a code on the screen.
    static FrameRect ItemRect(uint32_t id, uint32_t code) {
        FrameRect rect{};
        CtlFrameListGetItemRect(Popup(id), code, &rect);
        return rect;
    }
    // The popup's entry codes from the top.
    static std::u16string LabelText(uint32_t id) {
        const uint32_t label = FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL);
        std::u16string text = u"<none>";
        if (label)
            FrameSendMsg(label, CTL_DROP_LIST_TEST_ENTRY_MSG_TEXT, nullptr, &text);
        return text;
    }
    static uint32_t Selection(uint32_t id) {
        uint32_t code = 0;
        const bool have = CtlDropListGetSelection(id, &code);
        EXPECT_EQ(have, code != CTL_DROP_LIST_NO_ENTRY);
        return code;
    }
    static std::vector<CtlDropListTestHighlight> Highlights() {
        return std::exchange(s_ctlDropListTest.highlights, {});
    }
    static std::vector<uintptr_t> PopupChanged() { return std::exchange(s_ctlDropListTest.popupChanged, {}); }
};

}  // namespace

// ---- Entries and the selection ----

// Entries are found by code; selecting one makes its label from the
// entry's procedure and data and tells the parent; removing the selection
// and every entry tells it too.
TEST_F(CtlDropListTest, EntriesAndTheSelection) {
    const uint32_t id = Make();
    EXPECT_TRUE(CtlDropListHasEntry(id, 2));
    EXPECT_FALSE(CtlDropListHasEntry(id, 5));
    EXPECT_EQ(Selection(id), CTL_DROP_LIST_NO_ENTRY);
    EXPECT_EQ(LabelText(id), u"<none>");
    CtlDropListSelect(id, 2);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_DROP_LIST_TEST_SET}));
    EXPECT_EQ(Selection(id), 2u);
    EXPECT_EQ(CtlDropListGetSelectionValue(id), 2u);
    EXPECT_EQ(LabelText(id), u"Three");
    CtlDropListSelect(id, 3);
    EXPECT_EQ(LabelText(id), u"Seventeen");
    CtlDropListClearSelection(id);
    EXPECT_EQ(Selection(id), CTL_DROP_LIST_NO_ENTRY);
    EXPECT_EQ(LabelText(id), u"<none>");
    CtlDropListSelect(id, 1);
    Notices();
    CtlDropListClear(id);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_DROP_LIST_TEST_SET}));
    EXPECT_EQ(Selection(id), CTL_DROP_LIST_NO_ENTRY);
    EXPECT_FALSE(CtlDropListHasEntry(id, 1));
    CtlDropListAddEntry(id, 1, u"Again");
    CtlDropListSelect(id, 1);
    EXPECT_EQ(LabelText(id), u"Again");
}

// The drop list keeps its own copy of an entry's data; data of no bytes
// is passed as it is.
TEST_F(CtlDropListTest, EntriesKeepACopyOfTheirData) {
    const uint32_t id = Make();
    std::u16string text = u"Copied";
    CtlDropListAddEntryEx(id, {0, 7, CtlDropListTestEntryProc, text.c_str(), uint32_t((text.size() + 1) * 2)});
    static const char16_t kept[] = u"Kept";
    CtlDropListAddEntryEx(id, {0, 8, CtlDropListTestEntryProc, kept, 0});
    text = u"Changed";
    CtlDropListSelect(id, 7);
    EXPECT_EQ(LabelText(id), u"Copied");
    CtlDropListSelect(id, 8);
    EXPECT_EQ(LabelText(id), u"Kept");
    Open(id);
    EXPECT_EQ(CtlDropListTestPopupCodes(id), (std::vector<uint32_t>{1, 2, 3, 7, 8}));
}

// Refused: a second entry of a code, data missing for its bytes, a
// basic entry without text, selecting a code without entry; missing outs;
// messages the drop list does not know.
TEST_F(CtlDropListTest, BadInputsAreRefused) {
    const uint32_t id = Make();
    struct Case {
        const char* assertion;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"!FindEntryWithEntryCode(entry.entryCode)", [id]() { CtlDropListAddEntry(id, 2, u"Two again"); }},
        {"entry.createParamData", [id]() { CtlDropListAddEntryEx(id, {0, 9, CtlDropListTestEntryProc, nullptr, 4}); }},
        {"codedText", [id]() { CtlDropListAddEntry(id, 9, nullptr); }},
        {"entry", [id]() { CtlDropListSelect(id, 9); }},
        {"popupListIsOpen", [id]() { FrameSendMsg(id, CTL_DROP_LIST_MSG_IS_OPEN, nullptr, nullptr); }},
        {"entryExists", [id]() { FrameSendMsg(id, CTL_DROP_LIST_MSG_HAS_ENTRY, nullptr, nullptr); }},
        {"selection", [id]() { FrameSendMsg(id, CTL_DROP_LIST_MSG_GET_SELECTION, nullptr, nullptr); }},
        {"No valid case for switch variable 'hdr.msgId'", [id]() { FrameSendMsg(id, 95, nullptr, nullptr); }},
        {"selection.haveSelection", [id]() { EXPECT_EQ(CtlDropListGetSelectionValue(id), CTL_DROP_LIST_NO_ENTRY); }},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        c.send();
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
    }
    EXPECT_FALSE(CtlDropListHasEntry(id, 9));
    EXPECT_EQ(Selection(id), CTL_DROP_LIST_NO_ENTRY);
    EXPECT_TRUE(Notices().empty());
    Open(id);
    EXPECT_EQ(CtlDropListTestPopupCodes(id), (std::vector<uint32_t>{1, 2, 3}));
}

// Without classes that answer its questions the drop list can add no
// basic entry and open no popup.
TEST_F(CtlDropListTest, WithoutASkinNothingOpens) {
    const uint32_t id = Make();
    s_ctlDropListTest.answers = false;
    {
        CAssertCatcher asserts;
        CtlDropListAddEntry(id, 5, u"Five");
        EXPECT_TRUE(asserts.Saw("basicEntryFrameProc"));
    }
    EXPECT_FALSE(CtlDropListHasEntry(id, 5));
    CAssertCatcher asserts;
    const Vec2 at = Centre(FrameGetRect(id));
    Move(at);
    Down(0, at, 1);
    EXPECT_TRUE(asserts.Saw("viewFrameProc"));
    EXPECT_FALSE(CtlDropListIsOpen(id));
}

// ---- Opening and closing ----

// A press opens the popup with every entry and the selected one
// highlighted, and tells the stacked classes; a second press closes it,
// taking the highlight away first.
TEST_F(CtlDropListTest, APressOpensAndASecondPressCloses) {
    const uint32_t id = Make();
    CtlDropListSelect(id, 2);
    Notices();
    Open(id);
    EXPECT_EQ(CtlDropListTestPopupCodes(id), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Highlights(), (std::vector<CtlDropListTestHighlight>{{2, true}}));
    EXPECT_EQ(PopupChanged(), (std::vector<uintptr_t>{1}));
    const Vec2 at = Centre(FrameGetRect(id));
    Down(0, at, 1);
    EXPECT_FALSE(CtlDropListIsOpen(id));
    EXPECT_EQ(Popup(id), 0u);
    EXPECT_EQ(Highlights(), (std::vector<CtlDropListTestHighlight>{{2, false}}));
    EXPECT_EQ(PopupChanged(), (std::vector<uintptr_t>{0}));
    Up(0, at, 0);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Selection(id), 2u);
}

// The popup closes with a press outside it, Escape, and when the drop list
// is disabled or hidden; each time the stacked classes hear of it.
TEST_F(CtlDropListTest, ThePopupClosesOnAPressOutsideEscapeDisablingAndHiding) {
    struct Case {
        const char* what;
        std::function<void(uint32_t)> close;
    };
    const Case cases[] = {
        {"press outside",
         [this](uint32_t) {
             Move({900, 100});
             Down(0, {900, 100}, 1);
             Up(0, {900, 100}, 0);
         }},
        {"Escape", [](uint32_t) { Press(CTL_BTN_KEY_ESCAPE); }},
        {"disabled", [](uint32_t id) { FrameEnable(id, false); }},
        {"hidden", [](uint32_t id) { FrameShow(id, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = Make();
        Open(id);
        PopupChanged();
        c.close(id);
        Advance();
        EXPECT_FALSE(CtlDropListIsOpen(id));
        EXPECT_EQ(PopupChanged(), (std::vector<uintptr_t>{0}));
        EXPECT_TRUE(Notices().empty());
        FrameDestroy(id);
    }
}

// The popup gets the decoration when it opens and when it changes.
TEST_F(CtlDropListTest, ThePopupGetsTheDecoration) {
    const uint32_t id = Make();
    int decoration = 0;
    CtlDropListSetDecoration(id, &decoration);
    EXPECT_TRUE(s_ctlDropListTest.decorations.empty());
    Open(id);
    CtlDropListSetDecoration(id, nullptr);
    EXPECT_EQ(s_ctlDropListTest.decorations, (std::vector<uintptr_t>{uintptr_t(&decoration), 0}));
}

// ---- Placement ----

// The popup goes where the stacked class places it for the drop list's
// rectangle and the popup's natural size: below, above when the screen
// has no room below, and the frame system keeps it on the screen.
TEST_F(CtlDropListTest, ThePopupHangsBelowOrAboveAndStaysOnTheScreen) {
    struct Case {
        const char* what;
        Vec2 at;
        FrameRect popup;  // on the screen
    };
    // Three entries of 20 by the widest, "Seventeen", 72.
    const Case cases[] = {
        {"below", {100, 600}, {100, 540, 300, 600}},
        {"above", {100, 40}, {100, 70, 300, 130}},
        {"pushed in from the right", {900, 600}, {824, 540, 1024, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = Make(c.at);
        Open(id);
        const CtlDropListPopupRectMsg& asked = s_ctlDropListTest.popupRect;
        EXPECT_EQ(asked.controlRect.x1, 200);
        EXPECT_EQ(asked.controlRect.y1, 30);
        EXPECT_EQ(asked.popupNativeSize, (Vec2{72, 60}));
        const FrameRect r = FrameGetRect(Popup(id));
        EXPECT_EQ((std::vector<float>{r.x0, r.y0, r.x1, r.y1}),
                  (std::vector<float>{c.popup.x0, c.popup.y0, c.popup.x1, c.popup.y1}));
        FrameDestroy(id);
    }
}

// A popup wider than the drop list keeps its natural width.
TEST_F(CtlDropListTest, APopupIsNeverNarrowerThanItsEntries) {
    const uint32_t id = Make();
    CtlDropListAddEntry(id, 4, u"A very long entry of thirty-two");
    Open(id);
    const FrameRect r = FrameGetRect(Popup(id));
    EXPECT_EQ(r.x1 - r.x0, 8 * 31);
    EXPECT_EQ(r.y1 - r.y0, 80);
}

// ---- Selection by the mouse ----

// Pressing on the drop list, dragging over the entries and releasing on
// one picks it; the highlight follows the cursor.
TEST_F(CtlDropListTest, DraggingFromThePressAndReleasingPicksAnEntry) {
    const uint32_t id = Make();
    CtlDropListSelect(id, 1);
    Notices();
    const Vec2 at = Centre(FrameGetRect(id));
    Move(at);
    Down(0, at, 1);
    Advance();
    ASSERT_TRUE(CtlDropListIsOpen(id));
    Highlights();
    Move(Centre(ItemRect(id, 2)), 1);
    Move(Centre(ItemRect(id, 3)), 1);
    EXPECT_EQ(Highlights(), (std::vector<CtlDropListTestHighlight>{{1, false}, {2, true}, {2, false}, {3, true}}));
    // Between the entries and the popup nothing changes.
    Move({Centre(ItemRect(id, 3)).x, 300}, 1);
    EXPECT_TRUE(Highlights().empty());
    Up(0, Centre(ItemRect(id, 3)), 0);
    EXPECT_FALSE(CtlDropListIsOpen(id));
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_DROP_LIST_TEST_PICKED}));
    EXPECT_EQ(Selection(id), 3u);
    EXPECT_EQ(LabelText(id), u"Seventeen");
}

// A release outside every entry leaves the popup open; hovering an entry
// highlights it and a press on it picks it.
TEST_F(CtlDropListTest, HoveringHighlightsAndAPressOnAnEntryPicksIt) {
    const uint32_t id = Make();
    Open(id);
    EXPECT_TRUE(Highlights().empty());
    Move(Centre(ItemRect(id, 2)));
    EXPECT_EQ(Highlights(), (std::vector<CtlDropListTestHighlight>{{2, true}}));
    Move(Centre(ItemRect(id, 1)));
    EXPECT_EQ(Highlights(), (std::vector<CtlDropListTestHighlight>{{2, false}, {1, true}}));
    const Vec2 at = Centre(ItemRect(id, 1));
    Down(0, at, 1);
    Up(0, at, 0);
    EXPECT_FALSE(CtlDropListIsOpen(id));
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_DROP_LIST_TEST_PICKED}));
    EXPECT_EQ(Selection(id), 1u);
}

// ---- Entries while open ----

// An entry added while the popup is open shows at once; an entry that asks
// is placed again by the popup's sort handler.
TEST_F(CtlDropListTest, EntriesAddedOrReorderedWhileOpenShowAtOnce) {
    const uint32_t id = Make();
    Open(id);
    CtlDropListAddEntry(id, 9, u"Nine");
    EXPECT_EQ(CtlDropListTestPopupCodes(id), (std::vector<uint32_t>{1, 2, 3, 9}));
    Advance();
    EXPECT_EQ(FrameGetRect(Popup(id)).y1 - FrameGetRect(Popup(id)).y0, 80);

    s_ctlDropListTestRanks = {{1, 4}, {2, 3}, {3, 2}, {9, 1}};
    // Straight to the content: the popup's class takes its message 86.
    FCtlFrameListSortHandler sort = CtlDropListTestAfter;
    FrameSendMsg(CtlViewGetContentFrameId(Popup(id)), CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
    EXPECT_EQ(CtlDropListTestPopupCodes(id), (std::vector<uint32_t>{1, 2, 3, 9}));
    s_ctlDropListTestRanks[9] = 5;
    const uint32_t item = CtlFrameListGetItemFrameId(Popup(id), 9);
    FrameSendMsg(item, CTL_DROP_LIST_TEST_ENTRY_MSG_RESORT, nullptr, nullptr);
    EXPECT_EQ(CtlDropListTestPopupCodes(id), (std::vector<uint32_t>{9, 1, 2, 3}));
}

// ---- Layout and natural size ----

// The label fills the drop list less the margins, or a unit square at
// its centre when the margins leave nothing.
TEST_F(CtlDropListTest, TheLabelFillsTheDropListLessTheMargins) {
    const uint32_t id = Make();
    CtlDropListSelect(id, 1);
    Advance();
    const FrameRect label = FrameGetRect(FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL));
    EXPECT_EQ((std::vector<float>{label.x0, label.y0, label.x1, label.y1}),
              (std::vector<float>{102, 602, 280, 628}));
    s_ctlDropListTest.margins = {150, 2, 150, 2};
    FrameInvalidateLayout(id);
    Advance();
    const FrameRect centre = FrameGetRect(FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL));
    EXPECT_EQ((std::vector<float>{centre.x0, centre.y0, centre.x1, centre.y1}),
              (std::vector<float>{199.5f, 614.5f, 200.5f, 615.5f}));
}

// The natural size: the widest entry by the first entry's height (0 by 1
// without entries), or the label's with CTL_DROP_LIST_STYLE_LABEL_SIZE
// (1 by 1 without a selection); the margins around it. Entries that come
// and go change it.
TEST_F(CtlDropListTest, TheNaturalSizeIsTheWidestEntryOrTheLabel) {
    const uint32_t id = Make();
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{72 + 22, 20 + 4}));
    CtlDropListAddEntry(id, 4, u"Twenty-two letters....");
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{8 * 22 + 22, 20 + 4}));
    CtlDropListClear(id);
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{0 + 22, 1 + 4}));

    const uint32_t labelSized = Make({100, 300}, CTL_DROP_LIST_STYLE_LABEL_SIZE);
    EXPECT_EQ(FrameGetNativeSize(labelSized), (Vec2{1 + 22, 1 + 4}));
    CtlDropListSelect(labelSized, 2);
    EXPECT_EQ(FrameGetNativeSize(labelSized), (Vec2{40 + 22, 20 + 4}));
}

// ---- Destruction ----

// The owner may destroy the drop list on its notice; a drop list dying
// while open frees everything.
TEST_F(CtlDropListTest, ADropListDestroyedByItsOwnerOrWhileOpenLeavesNothing) {
    uint32_t id = Make();
    Open(id);
    s_ctlTextTestActions[CTL_DROP_LIST_NOTIFY_SELECTION] = [&id]() { FrameDestroy(id); };
    const Vec2 at = Centre(ItemRect(id, 2));
    Move(at);
    Down(0, at, 1);
    Up(0, at, 0);
    EXPECT_FALSE(FrameIsValid(id));
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_DROP_LIST_TEST_PICKED}));
    s_ctlTextTestActions.clear();

    id = Make();
    Open(id);
    FrameDestroy(id);
    EXPECT_FALSE(FrameIsValid(id));
}
