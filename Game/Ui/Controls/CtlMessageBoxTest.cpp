// The game's message box: the styles it refuses before anything is made,
// the toolkit's body with the game's buttons as a dialog's page, the
// buttons' notifications through the dialog, the popup look and the texts
// given to a titled dialog of the same page.

#include "Game/Ui/Controls/CtlMessageBox.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlDialogButtonInt.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t MESSAGE_BOX_TEST_CODE = 9;

// The helpers reach the controls in two steps: the dialog's page is the message-box body, and the
// text and buttons are children of that body, not of the dialog. The parent frame, the clock and
// the recorded notices come from the base class.
class CtlMessageBoxDialogTest : public CCtlDialogTestBase {
protected:
    static uint32_t Body(uint32_t dialogId) { return CtlDialogGetPage(dialogId); }
    static uint32_t Button(uint32_t dialogId, uint32_t code) { return FrameGetChild(Body(dialogId), code); }
    // The body's text and the two button labels, decoded.
    static std::vector<std::u16string> Texts(uint32_t dialogId) {
        // An array without elements becomes an empty string without its pointer being read, so a
        // control with no text can be compared like the others.
        const auto shown = [](const TFArray<char16_t>& text) {
            return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        };
        TFArray<char16_t> body, accept, cancel;
        CtlTextGetDecodedText(FrameGetChild(Body(dialogId), CTL_MESSAGE_BOX_CHILD_TEXT), &body);
        CtlBtnGetLabel(Button(dialogId, CTL_MESSAGE_BOX_CHILD_ACCEPT), &accept);
        CtlBtnGetLabel(Button(dialogId, CTL_MESSAGE_BOX_CHILD_CANCEL), &cancel);
        // The order is body, accept, cancel, and the expected vectors in the tests rely on it.
        return {shown(body), shown(accept), shown(cancel)};
    }
};

}  // namespace

// Styles outside the message-box bits, or with a button bit, are refused
// before anything is made.
TEST_F(CtlMessageBoxDialogTest, RefusedStylesMakeNothing) {
    struct Case {
        uint32_t styles;
        const char* assertion;
    };
    // The two button styles lie inside the permitted bit range, so they pass the first assertion
    // and fail the second. The other two lie outside that range and hold no button bit, so they
    // fail just the first.
    const Case cases[] = {
        {CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT, "!(messageBoxStyles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS)"},
        {CTL_MESSAGE_BOX_STYLE_BTN_THIRD, "!(messageBoxStyles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS)"},
        {CTL_MESSAGE_BOX_STYLE_EX,
         "messageBoxStyles == (messageBoxStyles & ((CTL_MESSAGE_BOX_STYLE_EX - 1) - (FRAME_STYLE_EX - 1)))"},
        {FRAME_STYLE_MODAL,
         "messageBoxStyles == (messageBoxStyles & ((CTL_MESSAGE_BOX_STYLE_EX - 1) - (FRAME_STYLE_EX - 1)))"},
    };
    for (const Case& c : cases) {
        CAssertCatcher catcher;
        EXPECT_EQ(CtlMessageBoxCreate(m_parent, c.styles, MESSAGE_BOX_TEST_CODE, TextGetCoded(1), TextGetCoded(2)), 0u);
        EXPECT_EQ(CtlMessageBoxCreateDecline(m_parent, c.styles, MESSAGE_BOX_TEST_CODE, TextGetCoded(1),
                                             TextGetCoded(2)),
                  0u);
        EXPECT_EQ(CtlMessageBoxCreate2Btn(m_parent, c.styles, MESSAGE_BOX_TEST_CODE, TextGetCoded(1),
                                          TextGetCoded(2), TextGetCoded(3)),
                  0u);
        // Three functions are called and each trips one assertion, which makes 3. A higher count
        // would mean that a style had failed both conditions or that work went on after the
        // refusal.
        EXPECT_EQ(catcher.Count(), 3u) << std::hex << c.styles;
        EXPECT_TRUE(catcher.Saw(c.assertion)) << std::hex << c.styles;
        EXPECT_EQ(FrameGetChild(m_parent, MESSAGE_BOX_TEST_CODE), 0u);
    }
}

// Each function gives its buttons, of the game's class, in a modal dialog
// frame of the popup look under the child code.
TEST_F(CtlMessageBoxDialogTest, TheBoxIsADialogWithGameButtons) {
    // The lambdas capture nothing and so convert to plain function pointers; the parent has to be
    // handed in as an argument because of that.
    struct Case {
        uint32_t (*make)(uint32_t parent);
        std::vector<uint32_t> buttons;
    };
    const Case cases[] = {
        {[](uint32_t p) { return CtlMessageBoxCreate(p, 0, MESSAGE_BOX_TEST_CODE, TextGetCoded(1), TextGetCoded(2)); },
         {CTL_MESSAGE_BOX_CHILD_ACCEPT}},
        {[](uint32_t p) {
             return CtlMessageBoxCreateDecline(p, 0, MESSAGE_BOX_TEST_CODE, TextGetCoded(1), TextGetCoded(3));
         },
         {CTL_MESSAGE_BOX_CHILD_CANCEL}},
        {[](uint32_t p) {
             return CtlMessageBoxCreate2Btn(p, 0, MESSAGE_BOX_TEST_CODE, TextGetCoded(1), TextGetCoded(2),
                                            TextGetCoded(3));
         },
         {CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_MESSAGE_BOX_CHILD_CANCEL}},
    };
    for (const Case& c : cases) {
        const uint32_t id = c.make(m_parent);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(FrameGetChild(m_parent, MESSAGE_BOX_TEST_CODE), id);
        EXPECT_TRUE(FrameTestStyles(id, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP));
        std::vector<uint32_t> buttons;
        // The codes are tried in the order used by the expected lists, since the vectors are
        // compared element by element. A button the box lacks gives id 0 and is skipped, so an
        // extra button fails the test just as a missing one does.
        for (const uint32_t code : {CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_MESSAGE_BOX_CHILD_CANCEL}) {
            if (const uint32_t button = Button(id, code)) {
                buttons.push_back(code);
                // An instance found under the game's button procedure shows that the page's answer
                // about procedures reached the body.
                EXPECT_NE(CtlDialogTestInstance<Ui::CDialogButton>(button, CtlDialogButtonProc), nullptr) << code;
            }
        }
        EXPECT_EQ(buttons, c.buttons);
        const Ui::CDialogFrame* dialog = CtlDialogTestObject(id);
        // The margins, the border type and the two background images together pin down the popup
        // look, which is applied after the dialog is created.
        float margins[4] = {};
        CtlDialogGetMargins(id, margins);
        EXPECT_EQ(std::vector<float>(margins, margins + 4), (std::vector<float>{5, 5, 5, 5}));
        EXPECT_EQ(dialog->GetBorderType(), 2u);
        EXPECT_EQ(std::u16string(dialog->GetBackgroundBase()),
                  std::u16string(CtlDialogArtFile(CTL_DIALOG_ART_BACKGROUND_BASE + 29)));
        EXPECT_EQ(std::u16string(dialog->GetBackgroundWipe()),
                  std::u16string(CtlDialogArtFile(CTL_DIALOG_ART_BACKGROUND_WIPE + 1)));
        // The next case uses the same parent and child code, so this box has to be gone before it
        // starts.
        FrameDestroy(id);
    }
}

// A two-button box that stays open reports 3 for the first button and 5
// for the second and stays; without the style a button closes the box.
TEST_F(CtlMessageBoxDialogTest, ButtonsNotifyThroughTheDialog) {
    // The stay-open style is a message-box bit outside the button mask, so the style check lets it
    // through to the page.
    const uint32_t stays = CtlMessageBoxCreate2Btn(m_parent, CTL_MESSAGE_BOX_STYLE_STAY_OPEN, MESSAGE_BOX_TEST_CODE,
                                                   TextGetCoded(1), TextGetCoded(2), TextGetCoded(3));
    Advance();
    // The result is dropped on purpose: whatever was recorded while the box opened is taken out,
    // and the later comparison sees the clicks alone.
    Notices();
    CtlBtnClick(Button(stays, CTL_MESSAGE_BOX_CHILD_ACCEPT));
    CtlBtnClick(Button(stays, CTL_MESSAGE_BOX_CHILD_CANCEL));
    EXPECT_EQ(Notices(), (CtlDialogTestNotices{{CTL_MESSAGE_BOX_NOTIFY_ACCEPT, 0}, {CTL_MESSAGE_BOX_NOTIFY_CANCEL, 0}}));
    // The notice is expected to come from the dialog itself, not from the button or the body
    // inside it.
    EXPECT_EQ(s_ctlTextTestChild, stays);
    // One step of this length is enough for the closing box below to disappear, so a box that is
    // still shown after it was really not closing.
    AdvanceBy(1);
    EXPECT_TRUE(FrameIsValid(stays));
    EXPECT_EQ(CtlDialogTestObject(stays)->GetWipe().m_state, WIPE_STATE_SHOWN);
    FrameDestroy(stays);

    const uint32_t closes = CtlMessageBoxCreate2Btn(m_parent, 0, MESSAGE_BOX_TEST_CODE, TextGetCoded(1),
                                                    TextGetCoded(2), TextGetCoded(3));
    Advance();
    Notices();
    CtlBtnClick(Button(closes, CTL_MESSAGE_BOX_CHILD_CANCEL));
    EXPECT_EQ(Notices(), (CtlDialogTestNotices{{CTL_MESSAGE_BOX_NOTIFY_CANCEL, 0}}));
    // The notice arrives at once, but the frame outlives the click while it wipes out; its id
    // becomes invalid only after time has passed.
    ASSERT_TRUE(FrameIsValid(closes));
    EXPECT_EQ(CtlDialogTestObject(closes)->GetWipe().m_state, WIPE_STATE_WIPING_OUT);
    AdvanceBy(1);
    EXPECT_FALSE(FrameIsValid(closes));
}

// A titled dialog of the message-box page takes the body and the labels; a
// null text leaves the one shown before.
TEST_F(CtlMessageBoxDialogTest, ATitledDialogOfTheBodyTakesItsTexts) {
    // The dialog is made directly, without the message-box functions, to show that setting the
    // texts needs only a dialog with this page. The button bits have to be given by hand here.
    const uint32_t id = CtlDialogCreate(m_parent, CTL_DIALOG_STYLE_TITLE, MESSAGE_BOX_TEST_CODE,
                                        CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL,
                                        CtlMessageBoxPageProc, nullptr);
    ASSERT_TRUE(FrameIsValid(id));
    CtlDialogSetTitle(id, TextGetCoded(4), CTL_DIALOG_KEY_NONE);
    CtlMessageBoxSetTexts(id, TextGetCoded(1), TextGetCoded(2), TextGetCoded(3));
    Advance();
    EXPECT_EQ(Texts(id), (std::vector<std::u16string>{u"En 1", u"En 2", u"En 3"}));
    // Only the accept label is given, so text 2 turns into text 5 while texts 1 and 3 must remain.
    CtlMessageBoxSetTexts(id, nullptr, TextGetCoded(5), nullptr);
    Advance();
    EXPECT_EQ(Texts(id), (std::vector<std::u16string>{u"En 1", u"En 5", u"En 3"}));
    TFArray<char16_t> title;
    // The title is a child of the dialog and not of the page, so it is read apart from the other
    // texts.
    CtlTextGetDecodedText(FrameGetChild(id, CHILD_TITLE), &title);
    ASSERT_TRUE(title.Count());
    EXPECT_EQ(std::u16string(title.Ptr()), u"En 4");
    FrameDestroy(id);
}
