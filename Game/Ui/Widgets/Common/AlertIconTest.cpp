// The alert icon: its count and symbol texts and when the disc shows, the
// refused colour, its natural size and its place at a rectangle's corner;
// the error response: its children by flag, its natural size, its button,
// and the dialog that a second show replaces.

#include "Game/Ui/Widgets/Common/AlertIcon.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared fixture: the tests drive a real icon frame under m_parent and read the result back from
// its text child, code 0, and from the quads its paint drew.
class AlertIconTest : public CCtlSkinTestBase {
protected:
    uint32_t MakeIcon() {
        // The icon takes child code 1, so a test that makes several destroys one before making the
        // next.
        const uint32_t icon = FrameCreate(m_parent, 0, 1, AlertIconProc, nullptr);
        FrameSetPosAndSize(icon, {10, 10}, {24, 24});
        return icon;
    }
    static Ui::IAlertIcon* Icon(uint32_t icon) { return CtlInstanceFromFrame<Ui::IAlertIcon>(icon); }
    // Reads back what a text control holds, in a form a test can compare. Coded text is rendered
    // to a string such as 49780(n1=3); a coded text of one unit or less counts as none, and the
    // plain text is read instead, which is how the symbol comes back as "!".
    static std::string Shown(uint32_t text) {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        if (coded.Count() > 1)
            return ErrorTestRender(coded.Ptr());
        TFArray<char16_t> plain;
        CtlTextGetPlainText(text, &plain);
        std::string raw;
        // Stops at the terminator or at the end of the array, whichever comes first; the narrowing
        // to char keeps ASCII only.
        for (unsigned i = 0; i < plain.Count() && plain.Ptr()[i]; ++i)
            raw += char(plain.Ptr()[i]);
        return raw;
    }
    // Whether the disc is drawn and the text shows.
    static bool Showing(uint32_t icon) {
        // Paints first, so the quads counted reflect the latest setter call and not an earlier
        // paint.
        Paint();
        return Drawn(icon, 0) > 0 && FrameIsShown(FrameGetChild(icon, 0));
    }
};

TEST_F(AlertIconTest, TheCountOrTheSymbolShowsAndACountOfNoneHidesTheBadge) {
    // A count of 0 still sets a text, 49789, so text and visibility are checked apart. 4294967295
    // is the largest uint32_t and would show up as -1 if the count were treated as signed on its
    // way to the text.
    struct Case {
        const char* name;
        void (*set)(Ui::IAlertIcon*);
        const char* text;
        bool shown;
    } cases[] = {
        {"count 3", [](Ui::IAlertIcon* icon) { icon->SetCount(3); }, "49780(n1=3)", true},
        {"count 0", [](Ui::IAlertIcon* icon) { icon->SetCount(0); }, "49789", false},
        {"largest count", [](Ui::IAlertIcon* icon) { icon->SetCount(4294967295u); }, "49780(n1=4294967295)", true},
        {"symbol", [](Ui::IAlertIcon* icon) { icon->SetSymbol(Ui::IAlertIcon::SYMBOL_EXCLAMATION); }, "!", true},
    };
    for (const Case& c : cases) {
        const uint32_t icon = MakeIcon();
        EXPECT_FALSE(Showing(icon)) << c.name << ": hidden at first";
        c.set(Icon(icon));
        EXPECT_EQ(Shown(FrameGetChild(icon, 0)), c.text) << c.name;
        EXPECT_EQ(Showing(icon), c.shown) << c.name;
        FrameDestroy(icon);
    }
}

// A colour past the two is refused with one Error line: the badge keeps
// its colour, so its paint never reads past the table.
TEST_F(AlertIconTest, ColourTwoIsRefusedWithOneErrorLineAndChangesNothing) {
    const uint32_t icon = MakeIcon();
    // A count above zero makes the badge visible, so the paint further down really draws the disc.
    Icon(icon)->SetCount(2);
    Icon(icon)->SetColor(1);
    CAssertCatcher asserts;
    CLogCatcher logs;
    Icon(icon)->SetColor(2);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"color < IAlertIcon::COLORS"});
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Alert icon: colour 2 refused (color < IAlertIcon::COLORS)."});
    // Showing paints the icon. Had index 2 been stored, the colour lookup would be reached with it
    // here; the assert count staying at 1 shows it was not.
    EXPECT_TRUE(Showing(icon));
    EXPECT_EQ(asserts.Count(), 1u) << "the paint found a colour of the table";
    EXPECT_EQ(Ui::AlertIconColor(0), 0xFFFF0000u);
    EXPECT_EQ(Ui::AlertIconColor(1), 0xFFFFFFFFu);
}

TEST_F(AlertIconTest, AnotherSymbolAssertsAndKeepsTheBadgeAsItWas) {
    const uint32_t icon = MakeIcon();
    CAssertCatcher asserts;
    // The badge was never given a count or symbol, so keeping it as it was means it is still
    // hidden.
    Icon(icon)->SetSymbol(1);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'ESymbol'"));
    EXPECT_FALSE(Showing(icon));
}

TEST_F(AlertIconTest, TheIconIs24UnitsAndSitsAtTheTopRightCornerReachingFivePast) {
    const uint32_t icon = MakeIcon();
    const Vec2 size = FrameGetNativeSize(icon);
    EXPECT_EQ(size.x, 24);
    EXPECT_EQ(size.y, 24);
    // The rectangle's right edge is 180 and its top 230, with y growing upwards. Five past each
    // puts the icon's top right corner at (185, 235), and taking off its 24 units gives the
    // position (161, 211).
    AlertIconPlace(icon, {100, 200, 180, 230});
    const Vec2 at = FrameGetPosition(icon);
    EXPECT_FLOAT_EQ(at.x, 185 - 24);
    EXPECT_FLOAT_EQ(at.y, 235 - 24);
}

// Builds on the icon fixture for its Shown helper; the error response itself is the page inside
// the dialog, not the dialog frame.
class ErrorResponseTest : public AlertIconTest {
protected:
    static uint32_t Response(uint32_t dialog) { return CtlDialogGetPage(dialog); }
};

TEST_F(ErrorResponseTest, TheFlagPicksTheIconAndTheButtonAndASecondShowChangesNothing) {
    struct Case {
        bool flag;
        uint32_t art;
        uint32_t buttonStyle;
    } cases[] = {{true, ERROR_RESPONSE_ART_ERROR, 560}, {false, ERROR_RESPONSE_ART_WARNING, 304}};
    for (const Case& c : cases) {
        const uint32_t dialog = ErrorResponseShow(m_parent, 40, c.flag, TextGetCoded(1001));
        const uint32_t response = Response(dialog);
        ASSERT_NE(response, 0u);
        CtlInstanceFromFrame<Ui::IErrorResponseFrame>(response)->Show(!c.flag, TextGetCoded(1002));
        EXPECT_EQ(Shown(FrameGetChild(response, 2)), "1001");
        // The mask drops the low eight style bits: 560 is 0x230 and leaves 0x200, 304 is 0x130 and
        // leaves 0x100.
        EXPECT_EQ(FrameTestStyles(FrameGetChild(response, 0), 0xFFFF00), c.buttonStyle & 0xFFFF00);
        const CUiArtName art(c.art);
        const char16_t* image =
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(response, 1))->GetImageName();
        // Both sides become strings so that the characters are compared, not the pointers.
        EXPECT_EQ(std::u16string(image), std::u16string(art.Get()));
        FrameDestroy(dialog);
    }
}

TEST_F(ErrorResponseTest, ItIs250WideAndAsTallAsTheButtonAndTheTallerOfIconAndText) {
    const uint32_t response = Response(ErrorResponseShow(m_parent, 40, true, TextGetCoded(1001)));
    const Vec2 size = FrameGetNativeSize(response);
    const float button = FrameGetNativeSize(FrameGetChild(response, 0)).y;
    // The text is measured in the 218 units left beside the 32-unit icon, with a height large
    // enough not to limit it. A text 20 high gives the button plus 32, one 50 high the button plus
    // 50.
    const float text = FrameGetNativeSizeFit(FrameGetChild(response, 2), {250 - 32, 100000}).y;
    EXPECT_EQ(size.x, 250);
    EXPECT_FLOAT_EQ(size.y, button + std::max(32.0f, text));
}

TEST_F(ErrorResponseTest, ASecondShowUnderTheCodeReplacesTheDialogAndTheButtonClosesIt) {
    const uint32_t first = ErrorResponseShow(m_parent, 40, true, TextGetCoded(1001));
    const uint32_t second = ErrorResponseShow(m_parent, 40, false, TextGetCoded(1002));
    EXPECT_EQ(FrameIdGet(first), nullptr);
    EXPECT_EQ(FrameGetChild(m_parent, 40), second);
    EXPECT_EQ(Shown(FrameGetChild(Response(second), 2)), "1002");
    const uint32_t response = Response(second);
    // Sends the click notification directly from the button, child 0. The response must be gone at
    // once, while the dialog under code 40 is looked for only after an advance.
    FrameNotify(FrameGetChild(response, 0), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(FrameIdGet(response), nullptr);
    Advance();
    EXPECT_EQ(FrameGetChild(m_parent, 40), 0u);
}

}  // namespace
