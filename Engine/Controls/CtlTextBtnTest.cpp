/*
 * Drives a text button through its messages, through mouse and key events and through a decoder
 * that the test answers by hand, then checks what the button shows, measures and tells its parent.
 * The parent logs the button's notifications, and reading that log also empties it, so each check
 * sees just what happened since the last read. A bare read between steps therefore discards notes
 * that the next check must not see. A decode stays pending until the decoder's Finish, unless the
 * decoder is set to answer at once.
 */
#include "Engine/Controls/CtlTextBtn.h"

#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Frame/FrameText.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Notes = std::vector<CtlTextTestNotify>;

constexpr uint32_t BTN_ON_PRESS = CTL_TEXT_BTN_STYLE_ACTIVATE_ON_PRESS;
constexpr uint32_t KEY_ENTER = 20;
constexpr uint32_t KEY_SPACE = 21;
// The key that must not activate the button, with or without the on-press style.
constexpr uint32_t KEY_TAB = 22;
constexpr uint32_t KEY_PAD_ENTER = 105;

class CtlTextBtnTest : public CCtlTextTest {
protected:
    // The button is placed and laid out before this returns. INSIDE (150, 120) lies in its
    // rectangle, which runs from (100, 100) to (300, 140), and OUTSIDE does not.
    uint32_t MakeBtn(uint32_t style = 0, const char16_t* codedText = nullptr) {
        return Make(CtlTextBtnFrameProc, style, codedText);
    }
    // The buffer starts as 63 '#' and a 0, so a call that writes nothing comes back as '#' and can
    // be told from one that writes an empty text. The capacity passed on must stay at or below 64,
    // the size of the buffer.
    static std::u16string Text(uint32_t id, uint32_t capacity = 64) {
        char16_t buffer[64];
        std::fill(std::begin(buffer), std::end(buffer) - 1, u'#');
        buffer[63] = 0;
        CtlTextBtnGetText(id, buffer, capacity);
        return buffer;
    }
    static uint32_t Length(uint32_t id) { return CtlGetMsg76(id); }
    static uint32_t Color(uint32_t id, uint32_t msgId) {
        uint32_t color = 0;
        FrameSendMsg(id, msgId, &color, nullptr);
        return color;
    }
};

TEST_F(CtlTextBtnTest, ACodedTextShowsOnceDecodedAndAgainAfterALanguageChange) {
    const uint32_t id = MakeBtn(0, TextGetCoded(7));
    // Before the decode: no text, no size.
    EXPECT_EQ(Text(id), u"");
    EXPECT_EQ(Length(id), 0u);
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{0, 0}));
    EXPECT_TRUE(Notified().empty());
    m_decoder.Finish();
    EXPECT_EQ(Text(id), u"En 7");
    EXPECT_EQ(Length(id), 4u);
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_BTN_NOTIFY_TEXT_READY, 0}}));
    // A new language decodes again; the old text shows until the new one comes.
    m_decoder.m_prefix = u"Fr ";
    // The refresh alone must not clear the text: "En 7" stays until Finish delivers the answer
    // with the new prefix.
    FrameRefreshLanguage();
    EXPECT_EQ(Text(id), u"En 7");
    m_decoder.Finish();
    EXPECT_EQ(Text(id), u"Fr 7");
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_BTN_NOTIFY_TEXT_READY, 0}}));
    // A new coded text replaces it; a decode that answers at once does so
    // inside the call.
    m_decoder.m_atOnce = true;
    CtlTextBtnSetCodedText(id, TextGetCoded(12));
    EXPECT_EQ(Text(id), u"Fr 12");
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_BTN_NOTIFY_TEXT_READY, 0}}));
}

TEST_F(CtlTextBtnTest, ALiteralTextKeepsAtMostItsLengthAndNeedsNoDecode) {
    const uint32_t id = MakeBtn();
    struct Case {
        const char16_t* text;
        uint32_t maxLength;
        const char16_t* shown;
    } cases[] = {
        {u"Hello", 3, u"Hel"},
        {u"Hi", 10, u"Hi"},  // the text ends first
        {u"", 5, u""},
        {u"abc", 0, u""},
        {u"abc\0def", 7, u"abc"},
    };
    for (const Case& c : cases) {
        CtlTextBtnSetText(id, c.text, c.maxLength);
        EXPECT_EQ(Text(id), c.shown) << c.maxLength;
        EXPECT_EQ(Length(id), std::char_traits<char16_t>::length(c.shown));
    }
    // A snippet of a longer text: nothing past its length is read or kept.
    const char16_t line[] = {u'a', u'b', u'X', u'Y'};
    // The array has no closing 0, so the length of 2 is all that ends the text; a third character
    // would show up as X.
    CtlTextBtnSetText(id, line, 2);
    EXPECT_EQ(Text(id), u"ab");
    FrameRefreshLanguage();
    // A literal text has no coded text behind it, so the language refresh has nothing to decode
    // again.
    EXPECT_EQ(m_decoder.m_started, 0u);
    EXPECT_EQ(Text(id), u"ab");
    EXPECT_TRUE(Notified().empty());
}

// Creation starts a decode that is still pending when the literal text arrives. The late answer
// must neither replace "plain" nor report that a text is ready.
TEST_F(CtlTextBtnTest, ADecodeThatAnswersAfterALiteralTextIsDropped) {
    const uint32_t id = MakeBtn(0, TextGetCoded(7));
    CtlTextBtnSetText(id, u"plain", 100);
    m_decoder.Finish();
    EXPECT_EQ(Text(id), u"plain");
    EXPECT_TRUE(Notified().empty());
}

TEST_F(CtlTextBtnTest, TheTextIsCopiedCutToTheCallersCapacity) {
    const uint32_t id = MakeBtn();
    CtlTextBtnSetText(id, u"Hello", 100);
    // The capacity counts the closing 0: 3 leaves room for "He", and 1 for the 0 alone.
    EXPECT_EQ(Text(id, 3), u"He");
    EXPECT_EQ(Text(id, 1), u"");
    // No room at all: nothing is written.
    EXPECT_EQ(Text(id, 0)[0], u'#');
}

TEST_F(CtlTextBtnTest, ColoursStartAtTheLinkColoursAndAreSetAndRead) {
    const uint32_t id = MakeBtn();
    EXPECT_EQ(Color(id, CTL_TEXT_BTN_MSG_GET_COLOR), 0xFF64BEEBu);
    EXPECT_EQ(Color(id, CTL_TEXT_BTN_MSG_GET_HOVER_COLOR), 0xFF78D2FFu);
    // Four bytes in memory order: blue, green, red, alpha.
    uint8_t bytes[4] = {};
    // The same colour as the read above, seen as bytes: 0xFF64BEEB is EB, BE, 64, FF from the
    // lowest byte up, which is 235, 190, 100, 255.
    FrameSendMsgEx1(id, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{235, 190, 100, 255}));
    FrameSendMsgEx2(id, bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{255, 210, 120, 255}));
    uint32_t normal = 0xFF102030, hover = 0x80405060;
    CtlSendMsg77(id, &normal);
    CtlSendMsg79(id, &hover);
    EXPECT_EQ(Color(id, CTL_TEXT_BTN_MSG_GET_COLOR), 0xFF102030u);
    EXPECT_EQ(Color(id, CTL_TEXT_BTN_MSG_GET_HOVER_COLOR), 0x80405060u);
}

TEST_F(CtlTextBtnTest, CreationTakesTheMouseButtonsHoverAndACursor) {
    const uint32_t id = MakeBtn();
    // The whole mask is compared, so an extra flag fails here just as a missing one does.
    EXPECT_EQ(FrameIdGet(id)->mouseFlags, 0x17u);
    EXPECT_NE(FrameIdGet(id)->cursorArt, nullptr);
}

TEST_F(CtlTextBtnTest, TheMouseActivatesOnReleaseOverItOrWithStyle0x100OnThePress) {
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t button;
        Vec2 moves[2];  // while held; OUTSIDE or INSIDE, {0, 0} for none
        Vec2 release;
        // The pairs are the notification's id, 3 for an activation, and its parameter, which is
        // the mouse button's index here. Keys and message 72 give 5 instead.
        Notes expected;
    } cases[] = {
        {"a click", 0, 0, {}, INSIDE, {{3, 0}}},
        {"the right button", 0, 2, {}, INSIDE, {{3, 2}}},
        {"released elsewhere", 0, 0, {OUTSIDE}, OUTSIDE, {}},
        {"out and back in", 0, 0, {OUTSIDE, INSIDE}, INSIDE, {{3, 0}}},
        {"on the press", BTN_ON_PRESS, 0, {}, INSIDE, {{3, 0}}},
        {"on the press, released elsewhere", BTN_ON_PRESS, 1, {OUTSIDE}, OUTSIDE, {{3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeBtn(c.style);
        Move(INSIDE);
        Notified();
        Down(c.button, INSIDE);
        for (const Vec2 at : c.moves) {
            // An x of 0 marks an unused slot of the moves. The moves that are made carry the held
            // button's bit, so button 1 gives a mask of 2, as its press did.
            if (at.x)
                Move(at, 1u << c.button);
        }
        Up(c.button, c.release);
        Move(OUTSIDE);
        // Entering and leaving also reach the log; without them the expected lists hold
        // activations alone.
        std::erase_if(s_ctlTextTestNotified,
                      [](const CtlTextTestNotify& n) { return n.notifyId == CTL_TEXT_BTN_NOTIFY_MOUSE_OVER; });
        EXPECT_EQ(Notified(), c.expected);
        // The buttons share one rectangle, so this one has to go before the next case makes its
        // own.
        FrameDestroy(id);
    }
}

TEST_F(CtlTextBtnTest, EnterSpaceAndKeypadEnterActivateOnReleaseOrWithStyle0x100OnThePress) {
    struct Case {
        uint32_t style;
        uint32_t key;
        Notes afterDown, afterUp;
    } cases[] = {
        {0, KEY_ENTER, {}, {{3, 5}}},
        {0, KEY_SPACE, {}, {{3, 5}}},
        {0, KEY_PAD_ENTER, {}, {{3, 5}}},
        {0, KEY_TAB, {}, {}},
        {BTN_ON_PRESS, KEY_ENTER, {{3, 5}}, {}},
        {BTN_ON_PRESS, KEY_SPACE, {{3, 5}}, {}},
        {BTN_ON_PRESS, KEY_TAB, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const uint32_t id = MakeBtn(c.style);
        // A key event names no frame, so the focus is what brings it to this button.
        FrameSetFocus(id);
        Key(EVENT_KEY_DOWN, c.key);
        EXPECT_EQ(Notified(), c.afterDown) << c.style;
        Key(EVENT_KEY_UP, c.key);
        // Checked apart from the press, so that a button with the on-press style is shown not to
        // activate a second time on the release.
        EXPECT_EQ(Notified(), c.afterUp) << c.style;
        FrameDestroy(id);
    }
}

// Held means pressed by the mouse while it is still over the button, or by an activating key. The
// message is ignored in that time and otherwise activates at once.
TEST_F(CtlTextBtnTest, Message72ActivatesUnlessTheButtonIsHeldDown) {
    const uint32_t id = MakeBtn();
    CtlSendMsg72(id);
    EXPECT_EQ(Notified(), (Notes{{3, 5}}));
    // Hovering holds nothing down.
    Move(INSIDE);
    Move({160, 125});
    Notified();
    CtlSendMsg72(id);
    EXPECT_EQ(Notified(), (Notes{{3, 5}}));
    Down(0, INSIDE);
    CtlSendMsg72(id);
    EXPECT_TRUE(Notified().empty());
    // Moved off while held: no longer pressed.
    Move(OUTSIDE, 1);
    CtlSendMsg72(id);
    // The exact list also shows that moving off with the button held has logged no mouse-over note
    // up to here.
    EXPECT_EQ(Notified(), (Notes{{3, 5}}));
    Up(0, OUTSIDE);
    Notified();
    FrameSetFocus(id);
    Key(EVENT_KEY_DOWN, KEY_ENTER);
    // Enter is down and not yet released, so the key holds the button just as the mouse did.
    CtlSendMsg72(id);
    EXPECT_TRUE(Notified().empty());
}

TEST_F(CtlTextBtnTest, TheMouseComingAndGoingIsReported) {
    MakeBtn();
    Move(INSIDE);
    Move({170, 110});
    Move(OUTSIDE);
    // The move from one inside point to another adds nothing; only crossing the edge is reported,
    // with 1 for coming and 0 for going.
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_BTN_NOTIFY_MOUSE_OVER, 1}, {CTL_TEXT_BTN_NOTIFY_MOUSE_OVER, 0}}));
}

TEST_F(CtlTextBtnTest, TheNaturalSizeIsTheTextsInItsFlagsAndStyleAndFollowsTheirChanges) {
    const uint32_t id = MakeBtn();
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    // With a line height of 0 the height checks below could pass without measuring anything.
    ASSERT_GT(line, 0);
    CtlTextBtnSetText(id, u"AAAA\nBB", 100);
    const Vec2 twoLines = FrameGetNativeSizeFit(id, {1000, 1000});
    // The 7 counts the line break as a character, and 0x100 stands for the flags of a button that
    // has been given none.
    EXPECT_EQ(twoLines, FrameMeasureText(id, u"AAAA\nBB", 7, {0, 0, 1000, 1000}, 0x100, FRAME_TEXT_STYLE_DEFAULT,
                                         0, nullptr));
    EXPECT_EQ(twoLines.y, 2 * line);
    // The text still holds its line break, but now measures one line high instead of two.
    CtlTextBtnSetTextFlags(id, FRAME_TEXT_SINGLE_LINE);
    EXPECT_EQ(FrameGetNativeSizeFit(id, {1000, 1000}).y, line);
    CtlTextBtnSetText(id, u"A", 100);
    const Vec2 one = FrameGetNativeSizeFit(id, {1000, 1000});
    EXPECT_GT(one.x, 0);
    EXPECT_LT(one.x, twoLines.x);
    // A bold style is wider.
    FrameSetTextStyle(4, 0x1, 0, 0, 0xFFFFFFFF);
    // The style is defined before the button takes it. The measurement it is compared with keeps
    // the single-line flag, so changing the style must leave the flags alone.
    CtlTextBtnSetStyle(id, 4);
    EXPECT_EQ(FrameGetNativeSizeFit(id, {1000, 1000}),
              FrameMeasureText(id, u"A", 1, {0, 0, 1000, 1000}, FRAME_TEXT_SINGLE_LINE, 4, 0, nullptr));
}

TEST_F(CtlTextBtnTest, MissingRecordsAreAssertedAndChangeNothing) {
    const uint32_t id = MakeBtn();
    CtlTextBtnSetText(id, u"kept", 100);
    CAssertCatcher asserts;
    const struct {
        uint32_t msgId;
        const char* assertion;
    } cases[] = {
        {CTL_TEXT_BTN_MSG_GET_COLOR, "param"},        {CTL_TEXT_BTN_MSG_GET_HOVER_COLOR, "param"},
        {CTL_TEXT_BTN_MSG_GET_TEXT, "text"},          {CTL_TEXT_BTN_MSG_GET_TEXT_LENGTH, "textLen"},
        {CTL_TEXT_BTN_MSG_SET_COLOR, "param"},        {CTL_TEXT_BTN_MSG_SET_TEXT_FLAGS, "param"},
        {CTL_TEXT_BTN_MSG_SET_HOVER_COLOR, "param"},  {CTL_TEXT_BTN_MSG_SET_STYLE, "param"},
        {CTL_TEXT_BTN_MSG_SET_CODED_TEXT, "codedText"}, {CTL_TEXT_BTN_MSG_SET_TEXT, "text"},
    };
    for (const auto& c : cases) {
        FrameSendMsg(id, c.msgId, nullptr, nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.msgId;
    }
    // Here the record exists but its pointer is null, which must be caught as well, even with a
    // length of 5.
    CtlTextBtnTextParam noText{nullptr, 5};
    FrameSendMsg(id, CTL_TEXT_BTN_MSG_SET_TEXT, &noText, nullptr);
    CtlTextBtnTextBuffer noBuffer{nullptr, 5};
    FrameSendMsg(id, CTL_TEXT_BTN_MSG_GET_TEXT, &noBuffer, nullptr);
    CtlTextBtnSetText(id, nullptr, 5);
    CtlTextBtnSetCodedText(id, nullptr);
    CtlTextBtnGetText(id, nullptr, 5);
    // The ten messages without a record and the five calls after them make 15, one assertion each.
    // Six cases share the name "param", so the total is what shows that none of them stayed silent
    // or asserted twice.
    EXPECT_EQ(asserts.Count(), std::size(cases) + 5);
    EXPECT_EQ(Text(id), u"kept");
    EXPECT_EQ(Color(id, CTL_TEXT_BTN_MSG_GET_COLOR), 0xFF64BEEBu);
    EXPECT_EQ(m_decoder.m_started, 0u);
}

TEST_F(CtlTextBtnTest, AnActivationThatDestroysTheButtonEndsItsHandling) {
    const uint32_t id = MakeBtn(BTN_ON_PRESS);
    // The parent runs this while the button is still inside its own notification, so the button
    // must not touch its state after notifying.
    s_ctlTextTestActions[CTL_TEXT_BTN_NOTIFY_ACTIVATED] = [id] { FrameDestroy(id); };
    FrameSetFocus(id);
    Key(EVENT_KEY_DOWN, KEY_ENTER);
    EXPECT_FALSE(FrameIsValid(id));
    // The release finds no button any more, and the log below must still hold a single activation.
    Key(EVENT_KEY_UP, KEY_ENTER);
    EXPECT_EQ(Notified(), (Notes{{3, 5}}));
    // So may the news of its decoded text.
    const uint32_t decoded = MakeBtn(0, TextGetCoded(3));
    // The parent stores the sender's id before it runs the action, so this destroys the button
    // whose text has just arrived.
    s_ctlTextTestActions[CTL_TEXT_BTN_NOTIFY_TEXT_READY] = [] { FrameDestroy(s_ctlTextTestChild); };
    m_decoder.Finish();
    EXPECT_FALSE(FrameIsValid(decoded));
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_BTN_NOTIFY_TEXT_READY, 0}}));
}

}  // namespace
