#include "Game/Ui/Controls/CtlDialog.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

class CtlDialogTest : public CCtlDialogTestBase {
protected:
    static Ui::CDialogFrame* Object(uint32_t id) { return CtlDialogTestObject(id); }
    // Advances until the dialog's wipe in has ended.
    static void Shown(uint32_t id) {
        AdvanceBy(0.4f);
        ASSERT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_SHOWN);
    }
};

// The art of a look table's entry.
std::u16string CtlDialogTestArt(uint32_t art) {
    const char16_t* file = CtlDialogArtFile(art);
    return file ? file : u"<none>";
}

std::u16string CtlDialogTestName(const char16_t* file) {
    return file ? file : u"<none>";
}

}  // namespace

// ---- Messages ----

// The page and the margins come back as set; a missing out record is
// refused.
TEST_F(CtlDialogTest, PageAndMarginsMessages) {
    const uint32_t id = MakeDialog(0);
    const uint32_t page = CtlDialogGetPage(id);
    EXPECT_NE(page, 0u);
    EXPECT_EQ(page, FrameGetChild(id, CHILD_PAGE));
    float margins[4] = {};
    CtlDialogGetMargins(id, margins);
    EXPECT_EQ(std::vector<float>(margins, margins + 4), (std::vector<float>{25, 17, 20, 10}));
    const float set[4] = {1, 2, 3, 4};
    CtlDialogSetMargins(id, set);
    CtlDialogGetMargins(id, margins);
    EXPECT_EQ(std::vector<float>(margins, margins + 4), (std::vector<float>{1, 2, 3, 4}));
    CAssertCatcher catcher;
    FrameSendMsg(id, CTL_DIALOG_MSG_GET_PAGE, nullptr, nullptr);
    FrameSendMsg(id, CTL_DIALOG_MSG_GET_MARGINS, nullptr, nullptr);
    EXPECT_TRUE(catcher.Saw("pageFrameId"));
    EXPECT_TRUE(catcher.Saw("rect"));
}

// Each look message takes a type of its table and refuses the table's size,
// keeping the look it had.
TEST_F(CtlDialogTest, LookMessagesCheckTheirTables) {
    struct Case {
        void (*set)(uint32_t, uint32_t);
        uint32_t count;
        uint32_t first;
        const char* assertion;
        const char16_t* (Ui::CDialogFrame::*get)() const;
    };
    const Case cases[] = {
        {CtlDialogSetBackground, DIALOG_BACKGROUND_BASE_TYPES, CTL_DIALOG_ART_BACKGROUND_BASE,
         "type < DIALOG_BACKGROUND_BASE_TYPES", &Ui::CDialogFrame::GetBackgroundBase},
        {CtlDialogSetBackgroundMask, DIALOG_BACKGROUND_MASK_TYPES, CTL_DIALOG_ART_BACKGROUND_MASK,
         "type < DIALOG_BACKGROUND_MASK_TYPES", &Ui::CDialogFrame::GetBackgroundMask},
        {CtlDialogSetBackgroundMask2, DIALOG_BACKGROUND_MASK_TYPES, CTL_DIALOG_ART_BACKGROUND_MASK,
         "type < DIALOG_BACKGROUND_MASK_TYPES", &Ui::CDialogFrame::GetBackgroundMask2},
        {CtlDialogSetBackgroundWipe, DIALOG_BACKGROUND_WIPE_TYPES, CTL_DIALOG_ART_BACKGROUND_WIPE,
         "type < DIALOG_BACKGROUND_WIPE_TYPES", &Ui::CDialogFrame::GetBackgroundWipe},
    };
    const uint32_t id = MakeDialog(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        c.set(id, c.count - 1);
        EXPECT_EQ(CtlDialogTestName((Object(id)->*c.get)()), CtlDialogTestArt(c.first + c.count - 1));
        CAssertCatcher catcher;
        c.set(id, c.count);
        EXPECT_TRUE(catcher.Saw(c.assertion));
        EXPECT_EQ(CtlDialogTestName((Object(id)->*c.get)()), CtlDialogTestArt(c.first + c.count - 1));
    }
    CtlDialogSetBorder(id, 0);
    EXPECT_EQ(Object(id)->GetBorderType(), 0u);
    {
        CAssertCatcher catcher;
        CtlDialogSetBorder(id, DIALOG_BORDER_TYPES);
        CtlDialogSetCornerIcon(id, DIALOG_CORNER_ICON_TYPES);
        CtlDialogSetBackgroundFile(id, nullptr);
        EXPECT_TRUE(catcher.Saw("type < DIALOG_BORDER_TYPES"));
        EXPECT_TRUE(catcher.Saw("type < DIALOG_CORNER_ICON_TYPES"));
        EXPECT_TRUE(catcher.Saw("backgroundFile"));
    }
    EXPECT_EQ(Object(id)->GetBorderType(), 0u);
    CtlDialogSetBackgroundFile(id, u"Art/Parchment.qtex");
    EXPECT_EQ(CtlDialogTestName(Object(id)->GetBackgroundBase()), u"Art/Parchment.qtex");
}

// Two dialogs of one page class look alike; the two masks always differ.
// Looks are drawn from a class's own seed (its procedure's address), so two
// classes may happen to look alike (1 in 120): of three classes, not all do.
TEST_F(CtlDialogTest, TheRandomLookFollowsThePageClass) {
    const uint32_t a = MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 1);
    const uint32_t b = MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 2);
    const uint32_t c = MakeDialog(0, {0, 0}, CtlDialogTestOtherPageProc, 3);
    const uint32_t d = MakeDialog(0, {0, 0}, CtlDialogTestThirdPageProc, 4);
    const auto look = [](uint32_t id) {
        const Ui::CDialogFrame* dialog = CtlDialogTestObject(id);
        return CtlDialogTestName(dialog->GetBackgroundBase()) + CtlDialogTestName(dialog->GetBackgroundMask()) +
               CtlDialogTestName(dialog->GetBackgroundMask2()) + CtlDialogTestName(dialog->GetBackgroundWipe());
    };
    EXPECT_EQ(look(a), look(b));
    EXPECT_FALSE(look(a) == look(c) && look(a) == look(d));
    EXPECT_EQ(Object(a)->GetBorderType(), 1u);
    for (const auto proc : {CtlDialogTestPageProc, CtlDialogTestOtherPageProc, CtlDialogProc, CtlTextFrameProc}) {
        const Ui::DialogLook random = Ui::DialogRandomLook(proc);
        EXPECT_GE(random.background, 1u);
        EXPECT_LE(random.background, 5u);
        EXPECT_NE(random.mask, random.mask2);
        EXPECT_LE(random.mask2, 4u);
        EXPECT_GE(random.mask2, 1u);
        EXPECT_LE(random.wipe, 1u);
    }
}

// A control message the dialog does not know reaches the page unchanged.
TEST_F(CtlDialogTest, UnknownMessagesGoToThePage) {
    const uint32_t id = MakeDialog(0);
    PageMsgs();
    uint32_t word = 0x1234;
    FrameSendMsg(id, 0x40000000, &word, nullptr);
    FrameSendMsg(id, FRAME_MSG_EX, &word, nullptr);
    EXPECT_EQ(PageMsgs(), (std::vector<CtlDialogTestPageMsg>{{0x40000000, 0x1234}, {FRAME_MSG_EX, 0x1234}}));
}

// ---- Wipe, opacity and closing ----

// The dialog wipes in over 0.35 s; a close is vetoed and wipes it out, and
// the advance after the wipe destroys it. Titled dialogs sound both ends.
TEST_F(CtlDialogTest, ClosingWipesOutThenDestroys) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{49});
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_IN);
    Shown(id);
    EXPECT_FALSE(FrameClose(id));
    ASSERT_TRUE(FrameIsValid(id));
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{47});
    AdvanceBy(0.3f);
    EXPECT_TRUE(FrameIsValid(id));
    AdvanceBy(0.1f);
    EXPECT_FALSE(FrameIsValid(id));
    const uint32_t plain = MakeDialog(0);
    FrameClose(plain);
    EXPECT_TRUE(m_sounds.Take().empty()) << "a dialog without a title sounded";
}

// A second toggle while the dialog wipes out wipes it in again instead of
// destroying it; the wipe-in message does the same.
TEST_F(CtlDialogTest, ToggleWhileWipingOutWipesInAgain) {
    const uint32_t id = MakeDialog(0);
    Shown(id);
    CtlDialogToggle(id);
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
    AdvanceBy(0.1f);
    CtlDialogToggle(id);
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_IN);
    AdvanceBy(1);
    ASSERT_TRUE(FrameIsValid(id));
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_SHOWN);
    FrameClose(id);
    CtlDialogWipeIn(id);
    AdvanceBy(1);
    EXPECT_TRUE(FrameIsValid(id));
    // Toggling through the parent: a second request for the same child.
    EXPECT_EQ(CtlDialogCreateOrToggle(m_parent, 0, 7, 0, CtlDialogTestPageProc, nullptr), id);
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
    AdvanceBy(1);
    EXPECT_FALSE(FrameIsValid(id));
    const uint32_t made = CtlDialogCreateOrToggle(m_parent, 0, 7, 0, CtlDialogTestPageProc, nullptr);
    EXPECT_NE(made, 0u);
    EXPECT_EQ(Object(made)->GetWipe().m_state, WIPE_STATE_WIPING_IN);
}

// The open delay holds the wipe; while wiping out the dialog takes no mouse.
TEST_F(CtlDialogTest, TheOpenDelayHoldsTheWipe) {
    const uint32_t id = MakeDialog(0);
    CtlDialogSetWipeTiming(id, 0.5f, 0.25f, 0.2f, 0, 0);
    const float before = Object(id)->GetWipe().m_wipeInTween;
    AdvanceBy(0.15f);
    EXPECT_EQ(Object(id)->GetWipe().m_wipeInTween, before) << "the wipe moved during the delay";
    AdvanceBy(0.3f);
    EXPECT_NEAR(Object(id)->GetWipe().m_wipeInTween - before, 0.5f, 0.06f);
    AdvanceBy(0.3f);
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_SHOWN);
    EXPECT_EQ(FrameIdGet(id)->mouseFlags, Ui::DIALOG_MOUSE_BUTTONS);
    FrameClose(id);
    EXPECT_EQ(FrameIdGet(id)->mouseFlags, 0u);
}

// The fade of the children: with a fade portion it follows both tweens over
// the dialog's width; without one it is on only while shown; the minimum
// opacity lifts it.
TEST_F(CtlDialogTest, TheWipeOpacity) {
    struct Case {
        float tweenIn, tweenOut, width, fade, minOpacity, opacity;
    };
    const Case cases[] = {
        {1, 0, 500, 0, 0, 1},    {0.5f, 0, 500, 0, 0, 0},  {1, 0.1f, 500, 0, 0, 0},
        {0.5f, 0, 500, 0, 0.25f, 0.25f},
        // g = 0.5: wipe in over 0.175 s, all of which fades in.
        {0.25f, 0, 512, 0.2f, 0, 0.5f}, {1, 0, 512, 0.2f, 0, 1},
        // Wide: h = 0.15, so the fade starts at tween 0.43.
        {0.4f, 0, 2000, 0.2f, 0, 0}, {1, 0, 2000, 0.2f, 0, 1}, {0.7142857f, 0, 2000, 0.2f, 0, 0.5f},
        // Out: m = min(0.2, 0.35) = 0.2; u = tweenOut x 0.35 / 0.2.
        {1, 0.2f, 2000, 0.2f, 0, 0.65f}, {1, 1, 2000, 0.2f, 0, 0}, {1, 0.2f, 2000, 0.2f, 0.5f, 0.825f},
        // A dialog of no width: on as soon as the wipe moved.
        {0.01f, 0, 0, 0.2f, 0, 1}, {0, 0, 0, 0.2f, 0, 0},
    };
    for (const Case& c : cases) {
        WipeTransition wipe;
        WipeTransitionInit(&wipe);
        WipeTransitionSetup(&wipe, 0.35f, 0.35f, nullptr);
        wipe.m_wipeInTween = c.tweenIn;
        wipe.m_wipeOutTween = c.tweenOut;
        EXPECT_NEAR(Ui::DialogWipeOpacity(wipe, c.width, c.fade, c.minOpacity), c.opacity, 1e-4)
            << c.tweenIn << " " << c.tweenOut << " " << c.width << " " << c.fade;
    }
}

// The children take the opacity at once; the dialog's own stays.
TEST_F(CtlDialogTest, TheChildrenFollowTheWipe) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWipeTiming(id, 0.35f, 0.35f, 0, 0, 0.25f);
    const uint32_t page = CtlDialogGetPage(id), title = FrameGetChild(id, CHILD_TITLE);
    EXPECT_EQ(FrameGetOpacity(page), 0.25f);
    EXPECT_EQ(FrameGetOpacity(title), 0.25f);
    Shown(id);
    EXPECT_EQ(FrameGetOpacity(page), 1);
    EXPECT_EQ(FrameGetOpacity(title), 1);
    EXPECT_EQ(FrameGetOpacity(id), 1);
}

// The page asks to close: the dialog wipes out. The page dies: the dialog
// goes with it. The page's own notifications reach the dialog's parent.
TEST_F(CtlDialogTest, ThePagesNotifications) {
    const uint32_t id = MakeDialog(0);
    Shown(id);
    const uint32_t page = CtlDialogGetPage(id);
    EXPECT_FALSE(FrameClose(page));
    EXPECT_TRUE(FrameIsValid(page));
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
    Notices();
    FrameNotify(page, 9, 4, nullptr);
    EXPECT_EQ(Notices(), (CtlDialogTestNotices{{9, 4}}));
    EXPECT_EQ(s_ctlTextTestChild, id);
    FrameDestroy(page);
    EXPECT_FALSE(FrameIsValid(id));
}

// The close key closes a dialog of the close style unless preference 48
// turns it off.
TEST_F(CtlDialogTest, TheCloseKey) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_CLOSE | CTL_DIALOG_STYLE_TITLE);
    Shown(id);
    PrefSetFlag(Ui::DIALOG_PREF_FLAG_NO_CLOSE_KEY, 1);
    Press(Ui::DIALOG_CLOSE_KEY);
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_SHOWN);
    PrefSetFlag(Ui::DIALOG_PREF_FLAG_NO_CLOSE_KEY, 0);
    Press(Ui::DIALOG_CLOSE_KEY);
    EXPECT_EQ(Object(id)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
}

// A titled dialog takes the keyboard focus away when it opens.
TEST_F(CtlDialogTest, ATitledDialogTakesTheFocus) {
    const uint32_t edit = FrameCreate(m_parent, 0, 40, CtlTextTestParentProc, nullptr);
    FrameSetFocus(edit);
    MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 1);
    EXPECT_EQ(FrameGetFocus(), edit);
    MakeDialog(CTL_DIALOG_STYLE_TITLE, {0, 0}, CtlDialogTestPageProc, 2);
    EXPECT_EQ(FrameGetFocus(), 0u);
}

// ---- Title ----

// The title needs the title style; the key shown is the first key the key
// map gives the game key, or none.
TEST_F(CtlDialogTest, TheTitleShowsTheKeysBinding) {
    const uint32_t plain = MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 1);
    {
        CAssertCatcher catcher;
        CtlDialogSetTitle(plain, TextGetCoded(1000), CTL_DIALOG_KEY_NONE);
        EXPECT_TRUE(catcher.Saw("FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE)"));
    }
    uint32_t remap[FRAME_KEYS];
    for (uint32_t key = 0; key < FRAME_KEYS; ++key)
        remap[key] = key;
    remap[40] = 160;  // key 40 gives the game key 160, which no other key gives
    remap[41] = 160;
    FrameSetKeyRemap(FRAME_KEYS, remap);
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE, {0, 0}, CtlDialogTestPageProc, 2);
    CtlDialogSetTitle(id, TextGetCoded(1000), 160);
    EXPECT_EQ(Object(id)->GetTitleKey(), 40u);
    Advance();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(id, CHILD_TITLE_KEY)));
    CtlDialogSetTitle(id, TextGetCoded(1000), 170);
    EXPECT_EQ(Object(id)->GetTitleKey(), CTL_DIALOG_KEY_NONE);
    Advance();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, CHILD_TITLE_KEY)));
    for (uint32_t key = 0; key < FRAME_KEYS; ++key)
        remap[key] = key;
    FrameSetKeyRemap(FRAME_KEYS, remap);
}

// ---- Geometry ----

// The hit test, element by element, of a titled, closable, sizeable
// dialog of 400 x 300 with no column (title band 24).
TEST_F(CtlDialogTest, TheHitTest) {
    const uint32_t id =
        MakeDialog(CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE | CTL_DIALOG_STYLE_SIZE, {100, 100});
    FrameSetPosAndSize(id, {100, 100}, {400, 300});
    Advance();
    struct Case {
        Vec2 local;
        uint32_t element;
    };
    const Case cases[] = {
        {{200, 150}, FRAME_ELEMENT_INSIDE},
        {{360, 288}, FRAME_ELEMENT_CLOSE},    // 32 x 32 at x 358..390, centred at y 288
        {{391, 288}, FRAME_ELEMENT_CAPTION},  // beside the close button
        {{50, 270}, FRAME_ELEMENT_CAPTION},   // the 32 along the y1 edge
        {{50, 305}, FRAME_ELEMENT_CAPTION},   // the title tab above the edge
        {{150, 305}, FRAME_ELEMENT_NONE},     // beside the title tab
        {{390, 10}, FRAME_ELEMENT_CORNER_X1_Y0},
        {{360, 40}, FRAME_ELEMENT_INSIDE},
        {{-5, 150}, FRAME_ELEMENT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameLayoutHitTest(FrameIdGet(id), 100 + c.local.x, 100 + c.local.y), c.element)
            << c.local.x << ", " << c.local.y;
    const uint32_t closeOnly = MakeDialog(CTL_DIALOG_STYLE_CLOSE, {0, 0}, CtlDialogTestPageProc, 3);
    CAssertCatcher catcher;
    FrameLayoutHitTest(FrameIdGet(closeOnly), 10, 10);
    EXPECT_TRUE(catcher.Saw("FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE)"));
}

// The page fills the inner rectangle less the margins; a dialog too small
// for them puts it at the midpoint.
TEST_F(CtlDialogTest, ThePageLayout) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    FrameSetPosAndSize(id, {100, 100}, {400, 300});
    Advance();
    const FrameRect page = FrameGetRect(CtlDialogGetPage(id));
    EXPECT_EQ(page.x0, 125);
    EXPECT_EQ(page.y0, 117);
    EXPECT_EQ(page.x1, 480);
    EXPECT_EQ(page.y1, 400 - 24 - 10);
    const uint32_t small = MakeDialog(0, {0, 0}, CtlDialogTestPageProc, 3);
    const float margins[4] = {30, 30, 30, 30};
    CtlDialogSetMargins(small, margins);
    FrameSetPosAndSize(small, {0, 0}, {40, 40});
    Advance();
    const FrameRect crossed = FrameGetRect(CtlDialogGetPage(small));
    EXPECT_NEAR(crossed.x0, 20, 0.01f);
    EXPECT_NEAR(crossed.y0, 20, 0.01f);
    EXPECT_GE(crossed.x1, crossed.x0);
}

// The natural size: the page's within the limits plus the decorations.
TEST_F(CtlDialogTest, TheNaturalSizeAndItsLimits) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    const uint32_t page = CtlDialogGetPage(id);
    s_ctlDialogTestPageNative = {100, 60};
    FrameInvalidateNativeSize(page);
    EXPECT_EQ(FrameGetNativeSize(id).x, 100 + 45);
    EXPECT_EQ(FrameGetNativeSize(id).y, 60 + 27 + 24);
    s_ctlDialogTestPageNative = {5000, 5000};
    FrameInvalidateNativeSize(page);
    EXPECT_EQ(FrameGetNativeSize(id).x, 920);
    EXPECT_EQ(FrameGetNativeSize(id).y, 1000);
    s_ctlDialogTestPageNative = {0, 0};
    FrameInvalidateNativeSize(page);
    EXPECT_GE(FrameGetNativeSize(id).x, 45);
    EXPECT_EQ(FrameGetNativeSize(id).y, 27 + 24);
}

// A sizing drag is clamped to the limits and the page has the last word
// on the size it gets.
TEST_F(CtlDialogTest, SizingAsksThePage) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_SIZE);
    s_ctlDialogTestPageSizing = [](Vec2* size) { size->x = std::floor(size->x / 50) * 50; };
    float replacement[2] = {};
    FrameSizingMsg msg{1000, 330, replacement};
    FrameDeliver(FrameIdGet(id), FRAME_MSG_SIZING, &msg, nullptr);
    EXPECT_EQ(replacement[0], 850 + 45);  // 920 less 45 is 875, the page takes 850
    EXPECT_EQ(replacement[1], 330);
    EXPECT_EQ(PageMsgs().back().msgId, CTL_DIALOG_PAGE_MSG_SIZING);
}

// A titled dialog keeps 200 units of its width and its title band on the
// screen; a dialog larger than the screen is fitted.
TEST_F(CtlDialogTest, KeepingOnTheScreen) {
    struct Case {
        FrameRect requested, kept;
    };
    const Vec2 screen = {1024, 768};
    const Case cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}},
        {{-300, 100, 100, 400}, {-200, 100, 200, 400}},     // 100 showing: back until 200 show
        {{924, 100, 1324, 400}, {824, 100, 1224, 400}},
        {{100, 600, 500, 900}, {100, 468, 500, 768}},       // the y1 edge stays on the screen
        {{100, -400, 500, 20}, {100, -388, 500, 32}},       // the title band stays above y0
        {{-50, 10, 1100, 100}, {0, 10, 1024, 100}},         // wider than the screen
        {{10, -100, 100, 900}, {10, 0, 100, 768}},          // higher than the screen
        {{-150, 100, -50, 150}, {0, 100, 100, 150}},        // narrower than 200: all of it
    };
    for (const Case& c : cases) {
        const FrameRect kept = Ui::DialogKeepOnScreen(c.requested, screen);
        EXPECT_EQ((std::vector<float>{kept.x0, kept.y0, kept.x1, kept.y1}),
                  (std::vector<float>{c.kept.x0, c.kept.y0, c.kept.x1, c.kept.y1}))
            << c.requested.x0 << ", " << c.requested.y0;
    }
    // Through the layout of a titled popup dialog.
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE | uint32_t(FRAME_STYLE_POPUP));
    FrameSetPosAndSize(id, {-300, 100}, {400, 300});
    Advance();
    EXPECT_EQ(FrameGetRect(id).x0, -200);
}

// ---- Window preference ----

// A placement is saved as {18, x0, y1, x1, y0} when a move ends and when
// the dialog dies, and the next dialog bound to it takes it again; the
// record keeps its stored layout of five 32-bit words.
TEST_F(CtlDialogTest, ThePlacementRoundTrip) {
    static_assert(sizeof(PrefWindow) == 20);
    static_assert(offsetof(PrefWindow, flags) == 0 && offsetof(PrefWindow, x0) == 4 &&
                  offsetof(PrefWindow, y0) == 8 && offsetof(PrefWindow, x1) == 12 && offsetof(PrefWindow, y1) == 16);
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWindowPref(id, 2);
    FrameSetPosAndSize(id, {120, 140}, {400, 300});
    Advance();
    FrameDeliver(FrameIdGet(id), FRAME_MSG_MOVE_END, nullptr, nullptr);
    PrefWindow window = {};
    PrefGetWindow(2, &window);
    EXPECT_EQ(window.flags, 18u);
    EXPECT_EQ((std::vector<float>{window.x0, window.y0, window.x1, window.y1}),
              (std::vector<float>{120, 440, 520, 140}));
    FrameSetPosAndSize(id, {60, 80}, {400, 300});
    Advance();
    FrameDestroy(id);
    PrefGetWindow(2, &window);
    EXPECT_EQ((std::vector<float>{window.x0, window.y0, window.x1, window.y1}),
              (std::vector<float>{60, 380, 460, 80}));
    const uint32_t again = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWindowPref(again, 2);
    Advance();
    const FrameRect rect = FrameGetRect(again);
    EXPECT_EQ((std::vector<float>{rect.x0, rect.y0, rect.x1, rect.y1}), (std::vector<float>{60, 80, 460, 380}));
}

// Binding another preference saves under the old one first; a preference
// that holds no placement yet leaves the dialog where it is, and a dialog
// that was never laid out saves nothing.
TEST_F(CtlDialogTest, APlacementIsNeverLostToAnEmptyOne) {
    const PrefWindow stored = {18, 10, 210, 310, 10};
    PrefSetWindow(1, &stored);
    const uint32_t unplaced = CtlDialogCreate(m_parent, CTL_DIALOG_STYLE_TITLE, 3, 0, CtlDialogTestPageProc, nullptr);
    FrameSendMsg(unplaced, CTL_DIALOG_MSG_SET_WINDOW_PREF, nullptr, nullptr);
    const uint32_t pref = 1;
    FrameSendMsg(unplaced, CTL_DIALOG_MSG_SET_WINDOW_PREF, const_cast<uint32_t*>(&pref), nullptr);
    FrameDestroy(unplaced);
    PrefWindow window = {};
    PrefGetWindow(1, &window);
    EXPECT_EQ((std::vector<float>{window.x0, window.y0, window.x1, window.y1}), (std::vector<float>{10, 210, 310, 10}));

    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE, {200, 200});
    const FrameRect before = FrameGetRect(id);
    CtlDialogSetWindowPref(id, PREF_WINDOW_LOCAL_2);  // no default and never saved: no size
    Advance();
    const FrameRect after = FrameGetRect(id);
    EXPECT_EQ(after.x0, before.x0);
    EXPECT_EQ(after.y1, before.y1);
    CtlDialogSetWindowPref(id, 3);
    PrefGetWindow(PREF_WINDOW_LOCAL_2, &window);
    EXPECT_EQ(window.x0, before.x0) << "binding another preference did not save under the old one";
    CAssertCatcher catcher;
    CtlDialogSetWindowPref(id, 5);
    EXPECT_TRUE(catcher.Saw("pref <= PREF_WINDOWS"));
}

// A saved placement larger than the dialog may be is constrained as a
// sizing drag, keeping its top-left corner.
TEST_F(CtlDialogTest, ASavedPlacementIsConstrained) {
    const PrefWindow stored = {18, 0, 1500, 2000, 0};
    PrefSetWindow(3, &stored);
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWindowPref(id, 3);
    Advance();
    EXPECT_EQ(FrameGetSize(id).x, 920);
    EXPECT_EQ(FrameGetSize(id).y, 1000);
    EXPECT_EQ(FrameGetPosition(id).y + FrameGetSize(id).y, 1500);
}

// A saved placement travels in the local preferences' blob and places the
// next dialog where the last one was.
TEST_F(CtlDialogTest, ThePlacementSurvivesTheStoredBlob) {
    const uint32_t id = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWindowPref(id, PREF_WINDOW_LOCAL_2);
    FrameSetPosAndSize(id, {60, 80}, {400, 300});
    Advance();
    FrameDestroy(id);
    TFArray<uint8_t> blob;
    PrefBlobWrite(PREF_LOCATION_LOCAL, &blob);
    PrefReinit();
    PrefWindow window = {};
    PrefGetWindow(PREF_WINDOW_LOCAL_2, &window);
    ASSERT_EQ(window.x1, 0) << "the reset kept the placement";
    ASSERT_TRUE(PrefBlobRead(PREF_LOCATION_LOCAL, blob.Ptr(), blob.Count()));
    PrefGetWindow(PREF_WINDOW_LOCAL_2, &window);
    EXPECT_EQ(window.flags, 18u);
    const uint32_t again = MakeDialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWindowPref(again, PREF_WINDOW_LOCAL_2);
    Advance();
    const FrameRect rect = FrameGetRect(again);
    EXPECT_EQ((std::vector<float>{rect.x0, rect.y0, rect.x1, rect.y1}), (std::vector<float>{60, 80, 460, 380}));
}
