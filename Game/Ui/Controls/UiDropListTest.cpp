// The game's drop list: where the popup goes by room, its height cap and
// margin, the answers to the engine's questions, the entries' numeric
// comparison, picking by mouse, keys that leave the selection alone,
// opening and closing, the looks of hover and selection, the fading box's
// highlight, and calls that break the contract.

#include "Game/Ui/Controls/UiDropList.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlDropListTestSkin.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr CtlTextTestNotify UI_DROP_LIST_TEST_PICKED = {CTL_DROP_LIST_NOTIFY_SELECTION, 1};

// An entry whose text is asked for compares two other entries meanwhile.
uint32_t s_uiDropListTestNestedA;
uint32_t s_uiDropListTestNestedB;
bool s_uiDropListTestNestedAfter;

void UiDropListTestNestingEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == UI_DROP_LIST_ENTRY_MSG_GET_TEXT) {
        s_uiDropListTestNestedAfter = CtlDropListCompareEntries(s_uiDropListTestNestedA, s_uiDropListTestNestedB);
        return;
    }
    FrameDefProc(hdr, param, out);
}

std::string RectText(const FrameRect& r) {
    return std::to_string(r.x0) + "," + std::to_string(r.y0) + " " + std::to_string(r.x1) + "," +
           std::to_string(r.y1);
}

class UiDropListTest : public CCtlSkinTestBase {
protected:
    // A drop list of the procedure with entries 1 to 3 of the coded texts
    // of text ids 1 to 3 (the test decoder shows them as "En 1", ...),
    // 200 x 30 with its bottom-left corner at the point.
    uint32_t Make(Vec2 at = {100, 400}, FFrameProc proc = UiDropListProc) {
        const uint32_t id = FrameCreate(m_parent, 0, m_nextCode++, proc, nullptr);
        CtlDropListAddEntry(id, 1, u"\x0101");
        CtlDropListAddEntry(id, 2, u"\x0102");
        CtlDropListAddEntry(id, 3, u"\x0103");
        FrameSetPosAndSize(id, at, {200, 30});
        Advance();
        return id;
    }
    uint32_t Entry(const char16_t* text, FFrameProc proc = UiDropListBasicEntryProc) {
        const uint32_t id = FrameCreate(m_parent, 0, m_nextCode++, proc, const_cast<char16_t*>(text));
        FrameSetPosAndSize(id, {0, 0}, {100, 20});
        Advance();
        return id;
    }
    void Open(uint32_t id) const {
        Click(Centre(FrameGetRect(id)));
        Advance();
        ASSERT_TRUE(CtlDropListIsOpen(id));
    }
    static uint32_t Popup(uint32_t id) { return FrameGetChild(id, CTL_DROP_LIST_CHILD_POPUP); }
    static uint32_t Item(uint32_t id, uint32_t code) { return CtlFrameListGetItemFrameId(Popup(id), code); }
    static Vec2 Centre(const FrameRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
    static std::u16string TextOf(uint32_t entry) {
        TFArray<char16_t> text;
        FrameSendMsg(entry, UI_DROP_LIST_ENTRY_MSG_GET_TEXT, nullptr, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string(u"<none>");
    }
    static std::u16string LabelText(uint32_t id) {
        const uint32_t label = FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL);
        return label ? TextOf(label) : std::u16string(u"<none>");
    }
    static uint32_t Selection(uint32_t id) {
        uint32_t code = 0;
        CtlDropListGetSelection(id, &code);
        return code;
    }
    static uint8_t AlphaOf(uint32_t frameId, uint32_t layer) {
        const CFrame* frame = FrameIdGet(frameId);
        if (!frame || layer >= frame->content.layers.size() || frame->content.layers[layer].empty())
            return 0;
        return frame->content.layers[layer][0].alpha;
    }
    static bool Advancing(uint32_t frameId) {
        const CFrame* frame = FrameIdGet(frameId);
        return frame && std::any_of(frame->subs.begin(), frame->subs.end(),
                                    [](const FrameSubNode* node) { return node->msgId == FRAME_MSG_ADVANCE; });
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

// ---- The popup's place and size ----

TEST(UiDropListPlaceTest, ThePopupHangsBelowWithRoomElseAboveAndIsNeverNarrowerThanTheBox) {
    struct Case {
        FrameRect box;
        float screenBottom;
        Vec2 popup;
        FrameRect placed;
    };
    const Case cases[] = {
        {{0, 0, 200, 30}, 500, {150, 100}, {0, -100, 200, 0}},   // below, as wide as the box
        {{0, 0, 200, 30}, 100, {150, 100}, {0, -100, 200, 0}},   // just room below
        {{0, 0, 200, 30}, 99, {150, 100}, {0, 30, 200, 130}},    // no room: above
        {{0, 0, 200, 30}, 500, {320, 60}, {0, -60, 320, 0}},     // wider than the box
        {{10, 5, 110, 25}, 20, {50, 40}, {10, 25, 110, 65}},     // above, in the box's coordinates
        {{10, 5, 110, 25}, 45, {130, 40}, {10, -35, 140, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectText(UiDropListPopupRect(c.box, c.screenBottom, c.popup)), RectText(c.placed))
            << RectText(c.box) << " bottom " << c.screenBottom;
}

// A drop list near the bottom of the screen opens upwards, one higher up
// downwards; many entries make a popup 300 high plus its top margin, over
// a scroll view of the game's that scrolls them.
TEST_F(UiDropListTest, ThePopupGoesWhereThereIsRoomAndIsCappedInHeight) {
    struct Case {
        Vec2 at;
        uint32_t entries;
        bool below;
        float height;
    };
    const Case cases[] = {
        {{100, 500}, 3, true, 3 * CTL_DROP_LIST_TEST_ENTRY_HEIGHT + UI_DROP_LIST_POPUP_TOP_MARGIN},
        {{100, 61}, 3, false, 3 * CTL_DROP_LIST_TEST_ENTRY_HEIGHT + UI_DROP_LIST_POPUP_TOP_MARGIN},
        {{100, 62}, 3, true, 3 * CTL_DROP_LIST_TEST_ENTRY_HEIGHT + UI_DROP_LIST_POPUP_TOP_MARGIN},
        {{100, 700}, 40, true, UI_DROP_LIST_POPUP_MAX_HEIGHT + UI_DROP_LIST_POPUP_TOP_MARGIN},
        {{100, 20}, 40, false, UI_DROP_LIST_POPUP_MAX_HEIGHT + UI_DROP_LIST_POPUP_TOP_MARGIN},
    };
    for (const Case& c : cases) {
        // Entries of the engine's tests: 20 high, 8 wide a character.
        const uint32_t id = FrameCreate(m_parent, 0, m_nextCode++, UiDropListProc, nullptr);
        FrameSetPosAndSize(id, c.at, {200, 30});
        for (uint32_t n = 1; n <= c.entries; ++n)
            CtlDropListAddEntryEx(id, {0, n, CtlDropListTestEntryProc, u"Entry", 0});
        Advance();
        Open(id);
        const FrameRect box = FrameGetRect(id);
        const FrameRect popup = FrameGetRect(Popup(id));
        const std::string what = std::to_string(c.at.y) + " with " + std::to_string(c.entries);
        EXPECT_EQ(popup.y1 == box.y0, c.below) << what;
        EXPECT_EQ(popup.y0 == box.y1, !c.below) << what;
        EXPECT_EQ(popup.x0, box.x0) << what;
        EXPECT_GE(popup.x1, box.x1) << what;
        EXPECT_EQ(popup.y1 - popup.y0, c.height) << what;
        // The view: the popup less its top margin, the game's scroll view,
        // with a bar when the entries do not fit.
        const uint32_t view = FrameGetChild(Popup(id), 0);
        ASSERT_TRUE(FrameHasClass(view, CtlScrollViewProc)) << what;
        const FrameRect viewRect = FrameGetRect(view);
        EXPECT_EQ(viewRect.y1, popup.y1 - UI_DROP_LIST_POPUP_TOP_MARGIN) << what;
        EXPECT_EQ(viewRect.y0, popup.y0) << what;
        CtlViewScrollInfo bar{};
        FrameSendMsg(view, CTL_VIEW_MSG_GET_VERTICAL_SCROLL_INFO, nullptr, &bar);
        EXPECT_EQ(bar.present != 0, c.entries > 3) << what;
        FrameDestroy(id);
    }
}

// ---- The answers to the engine ----

TEST_F(UiDropListTest, TheBoxesAnswerTheEnginesQuestions) {
    struct Case {
        FFrameProc box;
        FFrameProc entry;
    };
    for (const Case c : {Case{UiDropListProc, UiDropListBasicEntryProc},
                         Case{UiDropListFadingProc, UiDropListFilterEntryProc}}) {
        const uint32_t id = Make({100, 400}, c.box);
        const auto ask = [id](uint32_t msgId) {
            FFrameProc proc = nullptr;
            FrameSendMsg(id, msgId, nullptr, &proc);
            return proc;
        };
        EXPECT_EQ(ask(CTL_DROP_LIST_MSG_GET_ENTRY_PROC), c.entry);
        EXPECT_EQ(ask(CTL_DROP_LIST_MSG_GET_CONTENT_PROC), CtlFrameListProc);
        EXPECT_EQ(ask(CTL_DROP_LIST_MSG_GET_VIEW_PROC), UiDropListPopupProc);
        CtlDropListMargins border{};
        FrameSendMsg(id, CTL_DROP_LIST_MSG_GET_LABEL_MARGINS, nullptr, &border);
        EXPECT_EQ(border.left, 2);
        EXPECT_EQ(border.bottom, 2);
        EXPECT_EQ(border.right, 20);
        EXPECT_EQ(border.top, 2);
        // The label lies within that border.
        CtlDropListSelect(id, 2);
        Advance();
        const FrameRect box = FrameGetRect(id);
        const FrameRect label = FrameGetRect(FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL));
        EXPECT_EQ(label.x0 - box.x0, 2);
        EXPECT_EQ(box.x1 - label.x1, 20);
        EXPECT_EQ(box.y1 - label.y1, 2);
        EXPECT_EQ(label.y0 - box.y0, 2);
        FrameDestroy(id);
    }
}

// ---- Entries ----

TEST_F(UiDropListTest, EntriesCompareTheirTextsWithNumbersInNumericOrder) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool after;
    };
    const Case cases[] = {
        {u"Level 10", u"Level 9", true},
        {u"Level 9", u"Level 10", false},
        {u"Level 9", u"Level 9", false},
        {u"Banana", u"Apple", true},
        {u"Apple", u"Banana", false},
        {u"Row 2 of 100", u"Row 2 of 20", true},
        {u"Row 12", u"Rows", false},
    };
    for (const FFrameProc proc : {UiDropListBasicEntryProc, UiDropListFilterEntryProc}) {
        for (const Case& c : cases) {
            const uint32_t a = Entry(u"\x0101", proc);
            const uint32_t b = Entry(u"\x0101", proc);
            CtlTextSetRawText(FrameGetChild(a, 0), c.a);
            CtlTextSetRawText(FrameGetChild(b, 0), c.b);
            EXPECT_EQ(CtlDropListCompareEntries(a, b), c.after)
                << std::string(c.a, c.a + std::char_traits<char16_t>::length(c.a)) << " / "
                << std::string(c.b, c.b + std::char_traits<char16_t>::length(c.b));
            FrameDestroy(a);
            FrameDestroy(b);
        }
    }
}

// An entry sizes its text 4 in from the sides and 1 from top and bottom,
// its natural size the text's plus 8 by 2; the label entry takes no mouse.
TEST_F(UiDropListTest, AnEntryLaysOutItsTextAndTellsItsParent) {
    const uint32_t entry = Entry(u"\x0111");
    const uint32_t text = FrameGetChild(entry, 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(TextOf(entry), u"En 17");
    FrameSetPosAndSize(entry, {10, 10}, {120, 24});
    Advance();
    const FrameRect inner = FrameGetRect(text);
    EXPECT_EQ(inner.x0, 14);
    EXPECT_EQ(inner.x1, 126);
    EXPECT_EQ(inner.y0, 11);
    EXPECT_EQ(inner.y1, 33);
    const Vec2 textSize = FrameGetNativeSize(text);
    const Vec2 entrySize = FrameGetNativeSize(entry);
    EXPECT_EQ(entrySize.x, textSize.x + 8);
    EXPECT_EQ(entrySize.y, textSize.y + 2);
    // Too small for the insets: a unit square at the centre.
    FrameSetPosAndSize(entry, {10, 10}, {6, 1});
    Advance();
    const FrameRect squeezed = FrameGetRect(text);
    EXPECT_EQ(squeezed.x1 - squeezed.x0, 1);
    EXPECT_EQ(squeezed.y1 - squeezed.y0, 1);
    EXPECT_EQ(squeezed.x0, 12.5f);
}

// The decoration is the popup list's sort handler: with the entries'
// comparison the popup lists "En 2", "En 9", "En 10"; without one, the
// order they came in, and no assertion on the way (a list without a
// handler asserts when asked to place an entry again).
TEST_F(UiDropListTest, TheDecorationSortsThePopupInNumericOrder) {
    static const FCtlFrameListSortHandler s_byText = CtlDropListCompareEntries;
    struct Case {
        const void* decoration;
        std::vector<uint32_t> codes;
        std::vector<uint32_t> resorted;  // after entry 3's text becomes "En 11"
    };
    for (const Case& c : {Case{nullptr, {1, 2, 3}, {1, 2, 3}}, Case{&s_byText, {3, 2, 1}, {2, 1, 3}}}) {
        CAssertCatcher asserts;
        const uint32_t id = FrameCreate(m_parent, 0, m_nextCode++, UiDropListProc, nullptr);
        CtlDropListAddEntry(id, 1, u"\x010A");
        CtlDropListAddEntry(id, 2, u"\x0109");
        CtlDropListAddEntry(id, 3, u"\x0102");
        FrameSetPosAndSize(id, {100, 400}, {200, 30});
        CtlDropListSetDecoration(id, const_cast<void*>(c.decoration));
        Advance();
        Open(id);
        EXPECT_EQ(CtlDropListTestPopupCodes(id), c.codes);
        // A text decoded anew places its entry again in a sorted popup and
        // leaves an unsorted one as it is.
        CtlTextSetCodedText(FrameGetChild(Item(id, 3), 0), u"\x010B");
        Advance();
        EXPECT_EQ(CtlDropListTestPopupCodes(id), c.resorted);
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
        FrameDestroy(id);
    }
}

// ---- Picking by mouse, keys, opening and closing ----

TEST_F(UiDropListTest, APressOnAnEntryPicksItAndClosesThePopup) {
    struct Case {
        uint32_t picked;
        const char16_t* label;
    };
    for (const Case c : {Case{1, u"En 1"}, Case{2, u"En 2"}, Case{3, u"En 3"}}) {
        const uint32_t id = Make();
        CtlDropListSelect(id, c.picked == 1 ? 2 : 1);
        Notices();
        Open(id);
        Paint();
        // The selected entry shows its bar; the others none.
        for (const uint32_t code : {1u, 2u, 3u})
            EXPECT_EQ(Drawn(Item(id, code), 0), code == Selection(id) ? 1u : 0u) << code;
        Click(Centre(FrameGetRect(Item(id, c.picked))));
        Advance();
        EXPECT_EQ(Notices(), (CtlBtnTestNotices{UI_DROP_LIST_TEST_PICKED})) << c.picked;
        EXPECT_EQ(Selection(id), c.picked);
        EXPECT_EQ(LabelText(id), c.label);
        EXPECT_FALSE(CtlDropListIsOpen(id)) << c.picked;
        FrameDestroy(id);
    }
}

// Neither the drop list nor its look takes keys: Escape closes the popup
// (as any popup), the others change nothing.
TEST_F(UiDropListTest, KeysLeaveTheSelectionAsItIs) {
    struct Case {
        uint32_t key;
        bool open;
    };
    for (const Case c : {Case{CTL_BTN_KEY_ESCAPE, false}, Case{CTL_BTN_KEY_ENTER, true},
                         Case{CTL_BTN_KEY_SPACE, true}}) {
        const uint32_t id = Make();
        CtlDropListSelect(id, 2);
        Open(id);
        Notices();
        Press(c.key);
        Advance();
        EXPECT_EQ(CtlDropListIsOpen(id), c.open) << c.key;
        EXPECT_EQ(Selection(id), 2u) << c.key;
        EXPECT_TRUE(Notices().empty()) << c.key;
        FrameDestroy(id);
    }
}

// A press opens and a second closes; the box lights its backdrop while
// hovered; the popup paints its backdrop and edges.
TEST_F(UiDropListTest, PressesOpenAndCloseAndHoverLightsTheBox) {
    const uint32_t id = Make();
    Move({10, 10});
    Paint();
    EXPECT_EQ(Drawn(id, 0), 1u);
    EXPECT_EQ(Drawn(id, 1), 2u);  // the top and bottom edges
    EXPECT_EQ(Drawn(id, 2), 1u);  // the arrow
    Open(id);
    Paint();
    EXPECT_EQ(Drawn(id, 0), 2u);
    EXPECT_EQ(Drawn(Popup(id), 0), 1u);
    EXPECT_EQ(Drawn(Popup(id), 1), 2u);
    Click(Centre(FrameGetRect(id)));
    Advance();
    EXPECT_FALSE(CtlDropListIsOpen(id));
    Open(id);
    Click({10, 10});
    Advance();
    EXPECT_FALSE(CtlDropListIsOpen(id));
}

// The fading box's highlight rises while hovered or open and falls when
// neither; it advances only until it settles.
TEST_F(UiDropListTest, TheFadingHighlightSettlesAndStopsAdvancing) {
    const uint32_t id = Make({100, 400}, UiDropListFadingProc);
    EXPECT_FALSE(Advancing(id));
    Paint();
    EXPECT_EQ(AlphaOf(id, 0), 63);  // 255 x 0.25
    EXPECT_EQ(AlphaOf(id, 2), 0);
    struct Step {
        const char* what;
        bool hovered;
        bool open;
        uint8_t settled;  // layer 0's alpha once settled
    };
    const Step steps[] = {
        {"hovered", true, false, 255},
        {"hovered and open", true, true, 255},
        {"open", false, true, 255},
        {"neither", false, false, 63},
    };
    for (const Step& step : steps) {
        Move(step.hovered ? Centre(FrameGetRect(id)) : Vec2{10, 10});
        FrameSendMsg(id, CTL_DROP_LIST_MSG_POPUP_CHANGED, step.open ? reinterpret_cast<void*>(uintptr_t(1)) : nullptr,
                     nullptr);
        for (int frame = 0; frame < 200 && Advancing(id); ++frame)
            FrameSystemAdvance(0.02f, 0.02f, 0.02f);
        EXPECT_FALSE(Advancing(id)) << step.what;
        Paint();
        EXPECT_EQ(AlphaOf(id, 0), step.settled) << step.what;
        EXPECT_EQ(AlphaOf(id, 2), step.settled == 255 ? 50 : 0) << step.what;
        EXPECT_EQ(Drawn(id, 1), step.hovered ? 1u : 0u) << step.what;
    }
    // Part way: the highlight moves, so the box advances.
    Move(Centre(FrameGetRect(id)));
    EXPECT_TRUE(Advancing(id));
    FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    Paint();
    EXPECT_GT(AlphaOf(id, 0), 63);
    EXPECT_LT(AlphaOf(id, 0), 255);
}

// ---- Contract breaks ----

// An entry without text, an unknown entry message, a code the list lacks
// and a comparison inside a comparison assert and change nothing.
TEST_F(UiDropListTest, BrokenCallsAssertAndReturnWithoutEffect) {
    CAssertCatcher asserts;
    const uint32_t bare = FrameCreate(m_parent, 0, 90, UiDropListBasicEntryProc, nullptr);
    EXPECT_TRUE(asserts.Saw("createParam"));
    EXPECT_EQ(FrameGetChild(bare, 0), 0u);
    EXPECT_EQ(TextOf(bare), u"<none>");
    asserts.Clear();
    const uint32_t entry = Entry(u"\x0105");
    FrameSendMsg(entry, 90, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    EXPECT_EQ(TextOf(entry), u"En 5");
    asserts.Clear();
    const uint32_t id = Make();
    CtlDropListSelect(id, 2);
    Notices();
    CtlDropListSelect(id, 7);
    EXPECT_TRUE(asserts.Saw("entry"));
    EXPECT_EQ(Selection(id), 2u);
    EXPECT_EQ(LabelText(id), u"En 2");
    EXPECT_TRUE(Notices().empty());
    // A comparison inside a comparison: the scratch arrays are in use.
    asserts.Clear();
    s_uiDropListTestNestedA = Entry(u"\x010A");  // "En 10", after "En 9"
    s_uiDropListTestNestedB = Entry(u"\x0109");
    s_uiDropListTestNestedAfter = true;
    const uint32_t nesting = FrameCreate(m_parent, 0, 91, UiDropListTestNestingEntryProc, nullptr);
    CtlDropListCompareEntries(nesting, s_uiDropListTestNestedB);
    EXPECT_TRUE(asserts.Saw("!s_scratchInUse"));
    EXPECT_FALSE(s_uiDropListTestNestedAfter);
    asserts.Clear();
    EXPECT_TRUE(CtlDropListCompareEntries(s_uiDropListTestNestedA, s_uiDropListTestNestedB));
    EXPECT_EQ(asserts.Count(), 0u);
}
