// The text control through its messages and notifications: coded and raw
// texts over the text controls' test decoder (its display text is its
// prefix and the text id), language changes, the edit hook, the markup's
// effects on the natural size and the children, links reporting presses
// and hovering, and refused arguments.

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using CtlTextLog = std::vector<std::string>;

// What the owner and the parent heard, oldest first.
CtlTextLog s_ctlTextLog;

// Keeps the low byte of each unit, which is enough for the ASCII texts here; a coded word such as
// 0x0102 comes out as \x02. Null gives an empty string.
std::string CtlTextNarrow(const char16_t* text) {
    std::string narrow;
    for (; text && *text; ++text)
        narrow += char(*text);
    return narrow;
}

// Owner and parent entries differ only in the leading word, so one expectation can serve both.
// "owner mouse 7 0" is link 7 pressed with button 0.
std::string CtlTextMouseEntry(const char* who, const CtlTextMouseMsg& msg) {
    return std::string(who) + " mouse " + std::to_string(msg.linkId) + " " + std::to_string(msg.button);
}

// "owner hover 7 1 2 0" reads as link 7, entered, child code 2, second 0.
std::string CtlTextHoverEntry(const char* who, const CtlTextHoverMsg& msg) {
    // The child by its code: the link button's is 2.
    return std::string(who) + " hover " + std::to_string(msg.linkId) + " " + std::to_string(msg.entered) + " " +
           std::to_string(FrameGetChildCode(msg.childId)) + " " + std::to_string(msg.second);
}

// A notify target that writes what it hears to s_ctlTextLog. Through m_edit a test can also act
// inside the edit hook, where it may rewrite the text, free its array or destroy the control.
class CCtlTextTestOwner final : public ICtlTextNotify {
public:
    void OnTextMouse(uint32_t childCode, const CtlTextMouseMsg& msg) override {
        Code(childCode);
        s_ctlTextLog.push_back(CtlTextMouseEntry("owner", msg));
    }
    void OnTextHover(uint32_t childCode, const CtlTextHoverMsg& msg) override {
        Code(childCode);
        s_ctlTextLog.push_back(CtlTextHoverEntry("owner", msg));
    }
    void OnTextEdited(uint32_t childCode, TFArray<char16_t>* text) override {
        Code(childCode);
        // Logged before m_edit runs, since the edit may empty or free the array that is read here.
        s_ctlTextLog.push_back("owner edited " + CtlTextNarrow(text->Ptr()));
        if (m_edit)
            m_edit(text);
    }
    void OnTextReplaced(uint32_t childCode, uint32_t key) override {
        Code(childCode);
        s_ctlTextLog.push_back("owner replaced " + std::to_string(key));
    }

    // Gets the array that the control goes on to show, so changes made here are displayed. Left
    // empty, it changes nothing.
    std::function<void(TFArray<char16_t>*)> m_edit;

private:
    // Make creates its controls with child code 9. A different code here would mean that a link's
    // or an image's own code had been passed on.
    static void Code(uint32_t childCode) { EXPECT_EQ(childCode, 9u); }
};

// y grows upward: inside the control the first line of text hangs from y = 200 and later lines lie
// below it.
constexpr Vec2 CTL_TEXT_TEST_POS = {10, 20};
constexpr Vec2 CTL_TEXT_TEST_SIZE = {300, 200};

// The parent's notifications in the owner's terms, read while they last.
class CtlTextTest : public CCtlTextTest {
protected:
    void SetUp() override {
        CCtlTextTest::SetUp();
        // By default a decode is answered within the call that asks for it. Tests of a pending
        // text switch this off and call Finish themselves.
        m_decoder.m_atOnce = true;
        m_decoder.m_prefix = u"Hello ";
        m_lineHeight = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
        s_ctlTextTestActions[CTL_TEXT_NOTIFY_MOUSE] = [] {
            const auto* msg = static_cast<const CtlTextMouseMsg*>(s_ctlTextTestData);
            s_ctlTextLog.push_back(CtlTextMouseEntry("parent", *msg));
        };
        s_ctlTextTestActions[CTL_TEXT_NOTIFY_HOVER] = [] {
            const auto* msg = static_cast<const CtlTextHoverMsg*>(s_ctlTextTestData);
            s_ctlTextLog.push_back(CtlTextHoverEntry("parent", *msg));
        };
        s_ctlTextTestActions[CTL_TEXT_NOTIFY_EDITED] = [] {
            const auto* text = static_cast<const TFArray<char16_t>*>(s_ctlTextTestData);
            s_ctlTextLog.push_back("parent edited " + CtlTextNarrow(text->Ptr()));
        };
        s_ctlTextTestActions[CTL_TEXT_NOTIFY_REPLACED] = [] {
            // This notification is read by its param word, the decode's key. It has already been
            // logged when the action runs, so it is the last entry.
            s_ctlTextLog.push_back("parent replaced " + std::to_string(s_ctlTextTestNotified.back().param));
        };
    }
    void TearDown() override {
        // The base goes first, so that entries logged during its teardown are dropped too.
        CCtlTextTest::TearDown();
        s_ctlTextLog.clear();
    }

    // A control under the parent at its place and size; with an owner the
    // owner is its notify target from its creation.
    uint32_t Make(uint32_t style = 0, const char16_t* coded = nullptr, CCtlTextTestOwner* owner = nullptr) {
        // The create param is either this record or the owner, never both, so with an owner the
        // coded text given to Make does not reach the control.
        CtlTextRecord record{coded};
        // The owner is cast to ICtlTextNotify before it becomes a void pointer. That pointer no
        // longer knows its type, so it must hold the address of exactly the interface that is read
        // back from it.
        void* param = owner ? static_cast<void*>(static_cast<ICtlTextNotify*>(owner))
                            : static_cast<void*>(&record);
        const uint32_t id =
            FrameCreate(m_parent, style | (owner ? FRAME_STYLE_NOTIFY : 0u), 9, CtlTextFrameProc, param);
        FrameSetPosAndSize(id, CTL_TEXT_TEST_POS, CTL_TEXT_TEST_SIZE);
        // The tests look at a control's children after an Advance, which gives the control its
        // turn to lay them out.
        Advance();
        return id;
    }
    static ICtlText* Text(uint32_t id) { return CtlInstanceFromFrame<ICtlText>(id); }
    // Reads the array as a terminated string. A control without a text must therefore still return
    // an array with its terminator, as a null pointer cannot make a string.
    static std::u16string Decoded(uint32_t id) {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(id, &text);
        return text.Ptr();
    }
    static std::u16string Coded(uint32_t id) {
        TFArray<char16_t> text;
        TCtlGetRecord<CTL_TEXT_MSG_GET_CODED_TEXT>(id, &text);
        return text.Ptr();
    }
    // Swapping empties the log, so each call returns what was heard since the one before.
    static CtlTextLog Take() {
        CtlTextLog log;
        log.swap(s_ctlTextLog);
        return log;
    }
    // Measured in an area 10000 units wide, so the test texts do not wrap and the result is their
    // width on one line.
    static float Width(const char16_t* text) {
        return FrameMeasureText(1, text, uint32_t(std::char_traits<char16_t>::length(text)), {0, 0, 10000, 1000},
                                0, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr)
            .x;
    }
    // The natural size within the control's own width.
    static Vec2 Native(uint32_t id) { return FrameGetNativeSizeFit(id, {CTL_TEXT_TEST_SIZE.x, 0}); }
    // The children of the control: child code, user data and placement.
    struct Child {
        uint32_t code;
        // The link's id for a button or an image inside a link, 0 for an image on its own.
        uint32_t user;
        std::array<float, 4> rect;
        // Widths summed in another order round apart.
        bool operator==(const Child& other) const {
            for (size_t i = 0; i < rect.size(); ++i) {
                if (std::fabs(rect[i] - other.rect[i]) > 0.01f)
                    return false;
            }
            return code == other.code && user == other.user;
        }
        // GoogleTest finds this by argument-dependent lookup, so that a failed comparison prints
        // the rectangles and not raw bytes.
        friend void PrintTo(const Child& c, std::ostream* out) {
            *out << c.code << " " << c.user << " {" << c.rect[0] << ", " << c.rect[1] << ", " << c.rect[2] << ", "
                 << c.rect[3] << "}";
        }
    };
    static std::vector<Child> Children(uint32_t id) {
        std::vector<Child> children;
        // Siblings are collected in their frame order and the tests compare whole vectors, so the
        // order in which the control makes its children is checked too.
        for (uint32_t c = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelated(id, FRAME_REL_NEXT_CHILD, c)) {
            uint32_t placement[5];
            FrameGetPlacement(c, placement);
            std::array<float, 4> rect;
            // The four words after the first hold floats. Copying the bytes reads them without
            // breaking the aliasing rules, which a cast of the pointer would do.
            std::memcpy(rect.data(), placement + 1, sizeof(rect));
            children.push_back({FrameGetChildCode(c), uint32_t(uintptr_t(FrameGetUserData(c))), rect});
        }
        return children;
    }
    // The rectangle of a line of text from the control's top.
    std::array<float, 4> Line(float x0, float x1, uint32_t line) const {
        const float top = CTL_TEXT_TEST_SIZE.y - float(line) * m_lineHeight;
        return {x0, top - m_lineHeight, x1, top};
    }

    float m_lineHeight = 0;
};

}  // namespace

TEST_F(CtlTextTest, CodedTextShowsOnceDecodedAndTellsTheOwnerOrTheParent) {
    for (const bool atOnce : {true, false}) {
        for (const bool withOwner : {true, false}) {
            SCOPED_TRACE(std::string(atOnce ? "at once" : "later") + (withOwner ? ", owner" : ", parent"));
            m_decoder.m_atOnce = atOnce;
            CCtlTextTestOwner owner;
            const uint32_t id = Make(0, nullptr, withOwner ? &owner : nullptr);
            // The coded word 0x0101 is text id 1 for the test decoder, which therefore answers
            // with the prefix and 1, "Hello 1".
            CtlTextSetCodedText(id, u"\x0101");
            EXPECT_EQ(Coded(id), u"\x0101");
            // While the decode is pending the control already returns its coded string, but it
            // shows and measures nothing and tells nobody. The replaced notification waits for the
            // answer.
            if (!atOnce) {
                EXPECT_EQ(Decoded(id), u"");
                EXPECT_EQ(Native(id), (Vec2{0, 0}));
                EXPECT_TRUE(Take().empty());
                m_decoder.Finish();
            }
            EXPECT_EQ(Decoded(id), u"Hello 1");
            EXPECT_EQ(Coded(id), u"\x0101");
            // The number is the key that the decode was asked with, 0 for a text that was simply
            // set.
            EXPECT_EQ(Take(), (CtlTextLog{withOwner ? "owner replaced 0" : "parent replaced 0"}));
            EXPECT_EQ(Native(id), (Vec2{Width(u"Hello 1"), m_lineHeight}));
            FrameDestroy(id);
        }
    }
}

TEST_F(CtlTextTest, TheCreateRecordStartsWithItsCodedTextUnlessAnOwnerIsGiven) {
    const uint32_t plain = Make(0, u"\x0101");
    EXPECT_EQ(Decoded(plain), u"Hello 1");
    CCtlTextTestOwner owner;
    const uint32_t owned = Make(0, u"\x0101", &owner);
    EXPECT_EQ(Decoded(owned), u"");
    EXPECT_EQ(Coded(owned), u"");
}

TEST_F(CtlTextTest, RawTextShowsAtOnceWithoutNotificationAndHasNoCodedText) {
    const uint32_t id = Make();
    CtlTextSetRawText(id, u"Plain words");
    EXPECT_EQ(Decoded(id), u"Plain words");
    EXPECT_EQ(Coded(id), u"");
    EXPECT_EQ(m_decoder.m_started, 0u);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Native(id), (Vec2{Width(u"Plain words"), m_lineHeight}));
}

TEST_F(CtlTextTest, TheSameTextTwiceChangesNothing) {
    CCtlTextTestOwner owner;
    const uint32_t id = Make(0, nullptr, &owner);
    Text(id)->SetEditHook(1);
    CtlTextSetCodedText(id, u"\x0101");
    CtlTextSetCodedText(id, u"\x0101");
    EXPECT_EQ(m_decoder.m_started, 1u);
    // Two sets give one edit and one replacement: the second set finds the same coded string and
    // stops before the decoder and the hook.
    EXPECT_EQ(Take(), (CtlTextLog{"owner edited Hello 1", "owner replaced 0"}));
    CtlTextSetCodedText(id, u"\x0102");
    EXPECT_EQ(m_decoder.m_started, 2u);
    Take();
    // Raw text equal to the coded string's words is new, and the other
    // way round.
    CtlTextSetRawText(id, u"\x0102");
    CtlTextSetRawText(id, u"\x0102");
    // Raw text passes through the edit hook but sends no replaced notification. CtlTextNarrow
    // turns 0x0102 into \x02.
    EXPECT_EQ(Take(), (CtlTextLog{"owner edited \x02"}));
    CtlTextSetCodedText(id, u"\x0102");
    // The third decode shows that the control compares the kind of text as well as its words: the
    // same \x0102 was decoded before, but raw text has taken its place since.
    EXPECT_EQ(m_decoder.m_started, 3u);
}

TEST_F(CtlTextTest, ALanguageChangeDecodesCodedTextAgainAndLeavesRawTextAlone) {
    const uint32_t coded = Make(0, u"\x0101");
    const uint32_t raw = Make();
    CtlTextSetRawText(raw, u"Raw");
    Take();
    m_decoder.m_atOnce = false;
    m_decoder.m_prefix = u"Bonjour ";
    FrameSetLanguage(2, FRAME_LANG_KEEP_LAYOUT | FRAME_LANG_FORWARD);
    // One decode came from the creation and one from the language change; the raw control adds
    // none.
    EXPECT_EQ(m_decoder.m_started, 2u);
    // The old words go as soon as the new decode starts, so the control is blank until the answer
    // comes.
    EXPECT_EQ(Decoded(coded), u"");
    EXPECT_EQ(Decoded(raw), u"Raw");
    m_decoder.Finish();
    EXPECT_EQ(Decoded(coded), u"Bonjour 1");
    EXPECT_EQ(Coded(coded), u"\x0101");
    EXPECT_EQ(Native(coded), (Vec2{Width(u"Bonjour 1"), m_lineHeight}));
    // The decode's key is the change's flag.
    EXPECT_EQ(Take(), (CtlTextLog{"parent replaced 1"}));
    // Without FRAME_LANG_FORWARD the key is 0, so a listener can tell the two kinds of change
    // apart by the number.
    FrameSetLanguage(0, FRAME_LANG_KEEP_LAYOUT);
    m_decoder.Finish();
    EXPECT_EQ(Take(), (CtlTextLog{"parent replaced 0"}));
}

// A language change while the first decode still runs: the first answer,
// in the old language, comes after the new one and is dropped.
TEST_F(CtlTextTest, AnAnswerOfAnOlderRequestIsDropped) {
    m_decoder.m_atOnce = false;
    const uint32_t id = Make(0, u"\x0101");
    // The first request stays queued while the one for the language change is answered at once.
    // Finish then delivers the older answer last, which puts the answers in the wrong order.
    m_decoder.m_atOnce = true;
    m_decoder.m_prefix = u"Bonjour ";
    FrameSetLanguage(3, FRAME_LANG_KEEP_LAYOUT | FRAME_LANG_FORWARD);
    m_decoder.Finish();
    EXPECT_EQ(Decoded(id), u"Bonjour 1");
    // A single entry, with key 1: the late answer neither replaces the text nor notifies anyone.
    EXPECT_EQ(Take(), (CtlTextLog{"parent replaced 1"}));
}

TEST_F(CtlTextTest, TheEditHookSeesEveryNewTextAndShowsWhatTheOwnerWrites) {
    CCtlTextTestOwner owner;
    const uint32_t id = Make(0, nullptr, &owner);
    Text(id)->SetEditHook(1);
    owner.m_edit = [](TFArray<char16_t>* text) {
        // Exactly 14 units are written, the words alone. The control has to add the terminator
        // itself, or Decoded would read past the end of the array.
        text->SetCount(0);
        text->Add(u"Edited, longer", 14);  // without its 0
    };
    CtlTextSetCodedText(id, u"\x0101");
    EXPECT_EQ(Take(), (CtlTextLog{"owner edited Hello 1", "owner replaced 0"}));
    EXPECT_EQ(Decoded(id), u"Edited, longer");
    // The edit changes what is shown and not the coded string, so a later language change or
    // refresh still has something to decode.
    EXPECT_EQ(Coded(id), u"\x0101");
    EXPECT_EQ(Native(id), (Vec2{Width(u"Edited, longer"), m_lineHeight}));
    CtlTextSetRawText(id, u"Raw");
    EXPECT_EQ(Take(), (CtlTextLog{"owner edited Raw"}));
    EXPECT_EQ(Decoded(id), u"Edited, longer");
    // An array the owner frees shows as no text.
    owner.m_edit = [](TFArray<char16_t>* text) { text->Free(); };
    CtlTextSetRawText(id, u"Freed");
    EXPECT_EQ(Take(), (CtlTextLog{"owner edited Freed"}));
    EXPECT_EQ(Decoded(id), u"");
    EXPECT_EQ(Native(id), (Vec2{0, 0}));
    // Off: nothing is offered.
    Text(id)->SetEditHook(0);
    CtlTextSetRawText(id, u"Raw again");
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Decoded(id), u"Raw again");
}

TEST_F(CtlTextTest, TheParentHearsOfEditsWhenThereIsNoOwner) {
    const uint32_t id = Make();
    CtlSendMsg72(id);  // no such message: nothing
    // The switch travels as the value of the param, not as a pointer to it.
    TCtlSend<CTL_TEXT_MSG_SET_EDIT_HOOK>(id, reinterpret_cast<void*>(1));
    CtlTextSetCodedText(id, u"\x0101");
    EXPECT_EQ(Take(), (CtlTextLog{"parent edited Hello 1", "parent replaced 0"}));
}

TEST_F(CtlTextTest, AnOwnerThatDestroysTheControlInTheEditHookEndsTheStep) {
    for (const bool coded : {true, false}) {
        SCOPED_TRACE(coded ? "coded" : "raw");
        CCtlTextTestOwner owner;
        const uint32_t id = Make(0, nullptr, &owner);
        Text(id)->SetEditHook(1);
        // The control is destroyed while it is still offering the text. The logs below hold no
        // replacement after the edit, so after the hook the control has to check that it still
        // exists before it notifies or lays anything out.
        owner.m_edit = [id](TFArray<char16_t>*) { FrameDestroy(id); };
        if (coded)
            CtlTextSetCodedText(id, u"\x0101");
        else
            CtlTextSetRawText(id, u"Raw");
        EXPECT_FALSE(FrameIsValid(id));
        EXPECT_EQ(Take(), (CtlTextLog{coded ? "owner edited Hello 1" : "owner edited Raw"}));
    }
}

TEST_F(CtlTextTest, RefreshDecodesAgainOnlyWithTheEditHookOnCodedText) {
    const uint32_t id = Make(0, u"\x0101");
    CtlTextRefresh(id);
    // Still the one decode from the creation: without the edit hook a refresh does nothing.
    EXPECT_EQ(m_decoder.m_started, 1u);
    Text(id)->SetEditHook(1);
    m_decoder.m_prefix = u"Hello again ";
    // The coded string is the same as before, so setting it again would be dropped as no change. A
    // refresh goes past that check.
    CtlTextRefresh(id);
    EXPECT_EQ(m_decoder.m_started, 2u);
    EXPECT_EQ(Decoded(id), u"Hello again 1");
    EXPECT_EQ(Coded(id), u"\x0101");
    // Raw text is not a coded string: nothing to decode.
    CtlTextSetRawText(id, u"Raw");
    CtlTextRefresh(id);
    EXPECT_EQ(m_decoder.m_started, 2u);
    EXPECT_EQ(Decoded(id), u"Raw");
}

TEST_F(CtlTextTest, PlainTextDropsEveryRunFromLessThanToGreaterThan) {
    const uint32_t id = Make();
    const struct {
        const char16_t* text;
        const char16_t* plain;
    } cases[] = {
        {u"<a=7>link</a> text", u"link text"},
        {u"a<br>b<c=#FF0000>c</c>", u"abc"},
        {u"x > y", u"x > y"},
        {u"open <tag", u"open "},
        {u"", u""},
    };
    // A '>' with no '<' before it is ordinary text, and a '<' that is never closed drops
    // everything after it, so "open <tag" leaves "open ".
    for (const auto& c : cases) {
        CtlTextSetRawText(id, c.text);
        TFArray<char16_t> plain;
        CtlTextGetPlainText(id, &plain);
        EXPECT_EQ(std::u16string(plain.Ptr()), c.plain) << CtlTextNarrow(c.text);
    }
    // While a decode is pending there is nothing to strip, and the answer is an empty text that
    // still has its terminator.
    m_decoder.m_atOnce = false;
    CtlTextSetCodedText(id, u"\x0101");
    TFArray<char16_t> plain;
    CtlTextGetPlainText(id, &plain);
    EXPECT_EQ(std::u16string(plain.Ptr()), u"");
}

TEST_F(CtlTextTest, MarkupShapesTheNaturalSize) {
    const float lh = m_lineHeight;
    // Runs are measured one by one, so a text with a colour or a literal part adds up the widths
    // of its pieces. <p> leaves an empty line, which makes two words three lines high. The image
    // starts below the line: the height is lh + 30 and the width is the larger of "a" and 20.
    // <quote=5> takes the next five characters literally, and "<a=1>" is just five.
    const struct {
        const char* name;
        uint32_t style;
        const char16_t* text;
        Vec2 size;
    } cases[] = {
        {"one line", 0, u"ab", {Width(u"ab"), lh}},
        {"a break", 0, u"a<br>bb", {Width(u"bb"), 2 * lh}},
        {"a paragraph", 0, u"a<p>bb", {Width(u"bb"), 3 * lh}},
        {"a page end ends the text", 0, u"ab<pg>cdef", {Width(u"ab"), lh}},
        {"a page end at the start is ignored", 0, u"<pg>ab", {Width(u"ab"), lh}},
        {"the pen goes on after a colour", 0, u"ab<c=#FF0000>cd</c>", {Width(u"ab") + Width(u"cd"), lh}},
        {"a literal run", 0, u"<quote=5><a=1>x", {Width(u"<a=1>") + Width(u"x"), lh}},
        {"markup disabled", CTL_TEXT_STYLE_NO_MARKUP, u"<br>x", {Width(u"<br>x"), lh}},
        {"an image below the text", 0, u"a<img=0 size=(20,30)>", {std::max(Width(u"a"), 20.0f), lh + 30}},
        {"a faulty tag is skipped", 0, u"<zz>ab", {Width(u"ab"), lh}},
        {"no text", 0, u"", {0, 0}},
    };
    // The missing image's error is throttled: an earlier test may have
    // logged it within the last seconds.
    const CLogUnthrottled unthrottled;
    CLogCatcher log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = Make(c.style);
        CtlTextSetRawText(id, c.text);
        EXPECT_EQ(Native(id), c.size);
        FrameDestroy(id);
    }
    // One error for the whole table, from the image tag in a text that has no file names. The
    // faulty <zz> tag is skipped without an error of this severity.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(CtlTextTest, StyleBitsReachTheLayout) {
    const std::u16string words = u"one two three four five six seven eight nine ten eleven twelve";
    const uint32_t wrapped = Make();
    const uint32_t single = Make(CTL_TEXT_STYLE_SINGLE_LINE);
    for (const uint32_t id : {wrapped, single})
        CtlTextSetRawText(id, words.c_str());
    // There is room for three of the twelve words, so the text needs several lines unless the
    // style holds it on one.
    const Vec2 max = {Width(u"one two three"), 0};
    EXPECT_GT(FrameGetNativeSizeFit(wrapped, max).y, m_lineHeight);
    EXPECT_EQ(FrameGetNativeSizeFit(single, max).y, m_lineHeight);
}

TEST_F(CtlTextTest, NoTextAndAPendingDecodeMeasureNothing) {
    const uint32_t empty = Make();
    EXPECT_EQ(Native(empty), (Vec2{0, 0}));
    EXPECT_EQ(Decoded(empty), u"");
    m_decoder.m_atOnce = false;
    const uint32_t pending = Make(0, u"\x0101");
    EXPECT_EQ(Native(pending), (Vec2{0, 0}));
}

TEST_F(CtlTextTest, SettersAnswerThroughMessagesAndTheInterface) {
    const uint32_t id = Make();
    uint32_t color = 0;
    // The colour of links before anyone sets one, with the alpha in the top byte.
    EXPECT_EQ(*CtlTextGetLinkColor(id, &color), 0xFF64BEEBu);
    const uint32_t red = 0xFFFF0000;
    TCtlSend<CTL_TEXT_MSG_SET_LINK_COLOR>(id, const_cast<uint32_t*>(&red));
    EXPECT_EQ(*CtlTextGetLinkColor(id, &color), red);
    EXPECT_EQ(Text(id)->GetLinkColor(), red);
    // -1 is the answer until a style has been set. The getter returns an unsigned word, hence the
    // cast.
    EXPECT_EQ(TCtlGetVoid<CTL_TEXT_MSG_GET_STYLE>(id), uint32_t(-1));
    CtlTextSetStyle(id, 2);
    EXPECT_EQ(TCtlGetVoid<CTL_TEXT_MSG_GET_STYLE>(id), 2u);
    EXPECT_EQ(Text(id)->GetStyle(), 2);
}

// The children's notifications as the owner, or else the parent, hears
// them: a link button's click and hovering, a press on an image inside a
// link; nothing else.
TEST_F(CtlTextTest, LinkPressesAndHoveringReachTheOwnerOrTheParent) {
    // Gives three children with different codes: a link's button, an image inside a link and an
    // image on its own, which has no link id to report.
    const char16_t* text = u"<a=7>link</a> <a=8><img=0 size=(8,8)></a><img=0 size=(8,8)>";
    const struct {
        uint32_t childCode;
        uint32_t notifyId;
        uint32_t param;
        const char* heard;  // after "owner " or "parent "; null for nothing
    } cases[] = {
        {CTL_TEXT_CHILD_LINK, 3, 0, "mouse 7 0"},
        {CTL_TEXT_CHILD_LINK, 3, CTL_TEXT_BUTTON_KEY, "mouse 7 5"},
        {CTL_TEXT_CHILD_LINK, 4, 1, "hover 7 1 2 0"},
        {CTL_TEXT_CHILD_LINK, 4, 0, "hover 7 0 2 0"},
        {CTL_TEXT_CHILD_LINK, 5, 0, nullptr},
        {CTL_TEXT_CHILD_LINK_IMAGE, 4, 1, "mouse 8 1"},
        {CTL_TEXT_CHILD_LINK_IMAGE, 3, 1, nullptr},
        {CTL_TEXT_CHILD_IMAGE, 4, 0, nullptr},
    };
    for (const bool withOwner : {true, false}) {
        CCtlTextTestOwner owner;
        const uint32_t id = Make(0, nullptr, withOwner ? &owner : nullptr);
        CtlTextSetRawText(id, text);
        Advance();
        // The notifications are sent by hand, so no mouse position matters. From a link button, 3
        // is a click with the mouse button in the param and 4 is hovering, with 1 for entering.
        // From an image inside a link, 4 is the press and 3 means nothing to the control.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.childCode) + " " + std::to_string(c.notifyId));
            const uint32_t child = FrameGetChild(id, c.childCode);
            ASSERT_TRUE(child);
            FrameNotify(child, c.notifyId, c.param, nullptr);
            const std::string who = withOwner ? "owner " : "parent ";
            EXPECT_EQ(Take(), c.heard ? CtlTextLog{who + c.heard} : CtlTextLog{});
        }
        FrameDestroy(id);
    }
}

TEST_F(CtlTextTest, TheNotifyTargetCanBeSetAndClearedLater) {
    const uint32_t id = Make();
    CtlTextSetRawText(id, u"<a=3>x</a>");
    Advance();
    const uint32_t link = FrameGetChild(id, CTL_TEXT_CHILD_LINK);
    CCtlTextTestOwner owner;
    FrameSetNotifyTarget(id, static_cast<ICtlTextNotify*>(&owner));
    FrameNotify(link, 3, 1, nullptr);
    // Without a target, the next press of the same link goes to the parent. The button numbers 1
    // and 2 tell the two presses apart in the log.
    FrameSetNotifyTarget(id, nullptr);
    FrameNotify(link, 3, 2, nullptr);
    EXPECT_EQ(Take(), (CtlTextLog{"owner mouse 3 1", "parent mouse 3 2"}));
}

TEST_F(CtlTextTest, MissingArgumentsAreAssertedAndChangeNothing) {
    const uint32_t id = Make();
    CtlTextSetRawText(id, u"kept");
    const uint32_t decodes = m_decoder.m_started;
    CAssertCatcher asserts;
    // These go to the control directly and test its own checks; the typed senders further down
    // have theirs.
    const struct {
        uint32_t msgId;
        void* param;
        const char* assertion;
    } cases[] = {
        {CTL_TEXT_MSG_SET_CODED_TEXT, nullptr, "codedText"},
        {CTL_TEXT_MSG_SET_RAW_TEXT, nullptr, "rawText"},
        {CTL_TEXT_MSG_GET_DECODED_TEXT, nullptr, "decodedText"},
        {CTL_TEXT_MSG_GET_PLAIN_TEXT, nullptr, "decodedText"},
    };
    for (const auto& c : cases) {
        asserts.Clear();
        FrameSendMsg(id, c.msgId, c.param, nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.msgId;
    }
    asserts.Clear();
    // The record itself is complete. What is missing is the buffer for the answer, the last
    // argument of the send.
    CtlTextLinkTextMsg linkText = {3, 10};
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_TEXT, &linkText, nullptr);
    EXPECT_TRUE(asserts.Saw("decodedText"));
    asserts.Clear();
    CtlTextSetCodedText(id, nullptr);
    CtlTextSetRawText(id, nullptr);
    CtlTextGetDecodedText(id, nullptr);
    CtlTextGetPlainText(id, nullptr);
    // Exactly four, one for each call: had a sender passed its null on, the control would have
    // asserted a second time.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"codedText", "rawText", "decodedText", "decodedText"}));
    asserts.Clear();
    const float constant[4] = {1, 2, 3, 4};
    // The material has an address but a byte count of 0, and the control asserts on the count.
    CtlTextSetMaterial(id, u"pack", 0, constant);
    EXPECT_TRUE(asserts.Saw("materialByteCount"));
    EXPECT_EQ(Decoded(id), u"kept");
    EXPECT_EQ(m_decoder.m_started, decodes);
    // Null records are ignored.
    for (const uint32_t msgId : {CTL_TEXT_MSG_SET_LINK_COLOR, CTL_TEXT_MSG_SET_LINK_HOVER_COLOR,
                                 CTL_TEXT_MSG_SET_TEXT_COLOR, CTL_TEXT_MSG_SET_MATERIAL, CTL_TEXT_MSG_SET_SCALAR,
                                 CTL_TEXT_MSG_SET_STYLE, CTL_TEXT_MSG_SET_CODED_TEXT_IMAGES,
                                 CTL_TEXT_MSG_GET_LINK_RECT, CTL_TEXT_MSG_GET_STYLE, CTL_TEXT_MSG_GET_LINK_COLOR})
        FrameSendMsg(id, msgId, nullptr, nullptr);
    EXPECT_EQ(Decoded(id), u"kept");
    EXPECT_EQ(Text(id)->GetLinkColor(), 0xFF64BEEBu);
}

TEST_F(CtlTextTest, ImagesWithoutTheirNamesAreAssertedAndTheTextStillDecodes) {
    const uint32_t id = Make();
    CAssertCatcher asserts;
    // Announces two images but gives no array of names.
    CtlTextImagesMsg msg = {u"\x0101", 2, nullptr};
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT_IMAGES, &msg, nullptr);
    EXPECT_TRUE(asserts.Saw("!(imageCount && !imageFilenames)"));
    EXPECT_EQ(Decoded(id), u"Hello 1");
    asserts.Clear();
    // Without a coded text the whole record is refused, and the text from the first message stays.
    msg.codedText = nullptr;
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT_IMAGES, &msg, nullptr);
    EXPECT_TRUE(asserts.Saw("codedText"));
    EXPECT_EQ(Decoded(id), u"Hello 1");
}

TEST_F(CtlTextTest, ImageTagsBecomeImageChildrenWhereTheMarkupPlacesThem) {
    // The decoder puts the text id after its prefix, so the control gets this markup followed by
    // "4".
    m_decoder.m_prefix = u"a<img=0 size=(20,30)><a=5><img=1 size=(10,10) halign=right></a><img=2 size=(8,8)>";
    const uint32_t id = Make();
    const char16_t* names[] = {u"zero.tex", u"one.tex"};
    CtlTextImagesMsg msg = {u"\x0104", 2, names};
    CLogCatcher log;
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT_IMAGES, &msg, nullptr);
    Advance();
    const float top = CTL_TEXT_TEST_SIZE.y - m_lineHeight;
    // "a" fills the first line and top is its lower edge. Image 0 takes the 30 units below it.
    // Image 1 is 10 wide and right-aligned in the 300 units, so it spans 290 to 300 and reaches
    // down to top - 40. Image 2 follows with 8 more units, down to top - 48.
    EXPECT_EQ(Children(id), (std::vector<Child>{
                                {CTL_TEXT_CHILD_IMAGE, 0, {0, top - 30, 20, top}},
                                {CTL_TEXT_CHILD_LINK_IMAGE, 5, {290, top - 40, 300, top - 30}},
                                {CTL_TEXT_CHILD_IMAGE, 0, {0, top - 48, 8, top - 40}},
                            }));
    // Each image has its file's material and its size; the third has no
    // file.
    const Vec2 sizes[] = {{20, 30}, {10, 10}, {0, 0}};
    // Only the image inside a link takes clicks and hovering.
    const uint32_t mouse[] = {0, FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER, 0};
    uint32_t i = 0;
    for (uint32_t c = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0); c;
         c = FrameGetRelated(id, FRAME_REL_NEXT_CHILD, c), ++i) {
        EXPECT_EQ(FrameGetNativeSize(c), sizes[i]) << i;
        EXPECT_EQ(FrameIdGet(c)->mouseFlags, mouse[i]) << i;
    }
    // There are names for indices 0 and 1 only. The child for index 2 is still made and placed by
    // its tag, but its native size is 0 by 0.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"CtlText is attempting to process a tag that uses image index 2, but only 2 image "
                        u"filenames have been specified (max image index = 1)."));
}


TEST_F(CtlTextTest, EachLineOfALinkBecomesATextButtonOverItsText) {
    // The first 48 units are the words up to "ten", without the space after it. That space, where
    // the line breaks, belongs to neither button's text.
    const std::u16string words = u"one two three four five six seven eight nine ten eleven";
    const float wrap = Width((u"ab " + words).c_str()) - 1;  // the control's width: the last word wraps
    const struct {
        const char* name;
        uint32_t style;
        std::u16string text;
        std::vector<Child> children;
        std::vector<std::u16string> texts;
    } cases[] = {
        {"a link", 0, u"<a=7>link</a>", {{2, 7, Line(0, Width(u"link"), 0)}}, {u"link"}},
        {"after text", 0, u"ab <a=7>cd</a>", {{2, 7, Line(Width(u"ab "), Width(u"ab cd"), 0)}}, {u"cd"}},
        {"on the next line", 0, u"ab<br><a=8>cd</a>", {{2, 8, Line(0, Width(u"cd"), 1)}}, {u"cd"}},
        {"over two lines", 0, u"ab <a=9>" + words + u"</a>",
         {{2, 9, Line(Width(u"ab "), Width((u"ab " + words.substr(0, 48)).c_str()), 0)},
          {2, 9, Line(0, Width(u"eleven"), 1)}},
         {words.substr(0, 48), u"eleven"}},
        {"two links", 0, u"<a=1>x</a> <a=2>y</a>",
         {{2, 1, Line(0, Width(u"x"), 0)}, {2, 2, Line(Width(u"x "), Width(u"x y"), 0)}}, {u"x", u"y"}},
        {"centred", CTL_TEXT_STYLE_CENTER, u"<a=3>mid</a>",
         {{2, 3, Line((wrap - Width(u"mid")) / 2, (wrap + Width(u"mid")) / 2, 0)}}, {u"mid"}},
        {"a faulty tag before it", 0, u"<zz><a=4>x</a>", {{2, 4, Line(0, Width(u"x"), 0)}}, {u"x"}},
        {"a literal run", 0, u"<quote=5><a=5>x</a>", {}, {}},
        {"markup disabled", CTL_TEXT_STYLE_NO_MARKUP, u"<a=6>x</a>", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = Make(c.style);
        // The width is set before the text, so that the links are laid out against wrap.
        FrameSetPosAndSize(id, CTL_TEXT_TEST_POS, {wrap, CTL_TEXT_TEST_SIZE.y});
        CtlTextSetRawText(id, c.text.c_str());
        Advance();
        // One button per line and link, with the link's id as user data: the link that wraps gives
        // two buttons, both with id 9. Where <quote=5> covers "<a=5>", or the style disables
        // markup, no link opens and there are no children.
        EXPECT_EQ(Children(id), c.children);
        std::vector<std::u16string> texts;
        for (uint32_t b = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0); b;
             b = FrameGetRelated(id, FRAME_REL_NEXT_CHILD, b)) {
            // The longest button text has 48 units, so 64 hold it together with its terminator.
            char16_t buffer[64] = {};
            CtlTextBtnGetText(b, buffer, 64);
            texts.emplace_back(buffer);
        }
        EXPECT_EQ(texts, c.texts);
        FrameDestroy(id);
    }
}

TEST_F(CtlTextTest, LinkButtonsTakeTheLinksColoursAndTheControlsSettings) {
    const uint32_t id = Make();
    CtlTextSetRawText(id, u"<a=7>x</a> <a=8 color=#FF0000>y</a> <a=9 color=#FF0000 hoverColor=#00FF00>z</a>");
    Advance();
    const auto colours = [id] {
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (uint32_t b = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0); b;
             b = FrameGetRelated(id, FRAME_REL_NEXT_CHILD, b)) {
            uint32_t normal = 0, hover = 0;
            FrameSendMsg(b, CTL_TEXT_BTN_MSG_GET_COLOR, &normal, nullptr);
            FrameSendMsg(b, CTL_TEXT_BTN_MSG_GET_HOVER_COLOR, &hover, nullptr);
            seen.emplace_back(normal, hover);
        }
        return seen;
    };
    using Colours = std::vector<std::pair<uint32_t, uint32_t>>;
    // Link 7 has no colours and takes the control's. Link 8 gives a colour only, and its hover
    // colour is worked out from that: 0xFFFF0000 becomes 0xFFFF1E1E, green and blue rising by 0x1E
    // while the red is already full. Link 9 names both.
    EXPECT_EQ(colours(), (Colours{{0xFF64BEEB, 0xFF78D2FF}, {0xFFFF0000, 0xFFFF1E1E}, {0xFFFF0000, 0xFF00FF00}}));
    // The same value again leaves the buttons as they are; a new one makes
    // them anew.
    const uint32_t first = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0);
    const uint32_t same = 0xFF64BEEB;
    TCtlSend<CTL_TEXT_MSG_SET_LINK_COLOR>(id, const_cast<uint32_t*>(&same));
    CtlTextSetLinkTextFlags(id, 0x100);
    Advance();
    // The same frame id shows that the first button was kept; buttons made anew get new ids, as
    // the later check expects.
    EXPECT_EQ(FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0), first);
    const uint32_t blue = 0xFF0000FF, white = 0xFFFFFFFF;
    TCtlSend<CTL_TEXT_MSG_SET_LINK_COLOR>(id, const_cast<uint32_t*>(&blue));
    CtlSendMsg82(id, const_cast<uint32_t*>(&white));
    Advance();
    EXPECT_NE(FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0), first);
    // Only link 7 follows the control's new colours. Link 8 keeps the hover colour worked out from
    // its own red and does not turn white.
    EXPECT_EQ(colours(), (Colours{{blue, white}, {0xFFFF0000, 0xFFFF1E1E}, {0xFFFF0000, 0xFF00FF00}}));
}

// A style or flags that move the text make the buttons anew.
TEST_F(CtlTextTest, AChangeOfStyleOrFlagsLaysTheLinksOutAgain) {
    const uint32_t id = Make();
    CtlTextSetRawText(id, u"<a=7>x</a>");
    Advance();
    const std::vector<Child> left = Children(id);
    // The flags are the param's value itself, so the null sent further down means no flags and
    // moves the text back to the left.
    CtlSendMsg85(id, reinterpret_cast<void*>(uintptr_t(FRAME_TEXT_RIGHT)));
    Advance();
    const float width = CTL_TEXT_TEST_SIZE.x;
    EXPECT_EQ(Children(id), (std::vector<Child>{{2, 7, Line(width - Width(u"x"), width, 0)}}));
    CtlSendMsg85(id, nullptr);
    Advance();
    EXPECT_EQ(Children(id), left);
    const uint32_t first = FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0);
    // This style leaves the link where it was, so the rectangles alone would not show that the
    // buttons were rebuilt. The changed frame id does.
    CtlTextSetStyle(id, 5);
    Advance();
    EXPECT_NE(FrameGetRelated(id, FRAME_REL_FIRST_CHILD, 0), first);
    EXPECT_EQ(Children(id), left);
}

TEST_F(CtlTextTest, TheLinksRectangleAndTextAreItsFirstButtons) {
    const uint32_t id = Make();
    const std::u16string words = u"one two three four five six seven eight nine ten eleven twelve thirteen";
    CtlTextSetRawText(id, (u"<a=7>x</a> <a=9>" + words + u"</a>").c_str());
    Advance();
    const std::vector<Child> children = Children(id);
    // Link 9 wraps onto a second line and has two buttons, which makes three with link 7's. The
    // queries below must answer from children[1], the first of the two.
    ASSERT_EQ(children.size(), 3u);
    float rect[4] = {};
    // The link id is the param's value, and the rectangle comes back through the last argument.
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_RECT, reinterpret_cast<void*>(9), rect);
    EXPECT_EQ((Child{2, 9, {rect[0], rect[1], rect[2], rect[3]}}), children[1]);
    char16_t buffer[8];
    // Link 9 and a buffer of eight units. Seven characters and the terminator fit, so the text is
    // cut after "one two".
    CtlTextLinkTextMsg msg = {9, 8};
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_TEXT, &msg, buffer);
    EXPECT_EQ(std::u16string(buffer), u"one two");
    // No such link.
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_RECT, reinterpret_cast<void*>(99), rect);
    // rect still held link 9's numbers, so the zeros show that an unknown link overwrites the
    // answer and does not leave it alone.
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{0, 0, 0, 0}));
    Text(id)->GetLinkText(99, buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"");
    Text(id)->GetLinkText(7, buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"x");
}

// Real presses and moves on the buttons and on an image inside a link.
TEST_F(CtlTextTest, ClicksAndHoveringOnALinkReachTheOwner) {
    CCtlTextTestOwner owner;
    const uint32_t id = Make(0, nullptr, &owner);
    CtlTextSetRawText(id, u"<a=7>link</a><a=8><img=0 size=(16,16)></a>");
    Advance();
    const uint32_t button = FrameGetChild(id, CTL_TEXT_CHILD_LINK);
    // Mouse positions are in the parent's coordinates, so the control's top edge is its position
    // plus its height. The link is aimed at in the middle of the first line, and the 16-unit image
    // below that line at its centre, 8 further down.
    const float top = CTL_TEXT_TEST_POS.y + CTL_TEXT_TEST_SIZE.y;
    const Vec2 onLink = {CTL_TEXT_TEST_POS.x + 2, top - m_lineHeight / 2};
    const Vec2 onImage = {CTL_TEXT_TEST_POS.x + 8, top - m_lineHeight - 8};
    Move(onLink);
    Down(0, onLink);
    Up(0, onLink);
    Down(1, onLink);
    Up(1, onLink);
    Move(OUTSIDE);
    Move(onImage);
    Down(0, onImage);
    Up(0, onImage);
    // Message 72 makes the button click without the mouse. The control reports it as button 5,
    // CTL_TEXT_BUTTON_KEY.
    CtlSendMsg72(button);
    // Each press and release pair gives one entry. The mouse also enters the image, but an image
    // inside a link reports no hovering, so its press stands alone.
    EXPECT_EQ(Take(), (CtlTextLog{
                          "owner hover 7 1 2 0",
                          "owner mouse 7 0",
                          "owner mouse 7 1",
                          "owner hover 7 0 2 0",
                          "owner mouse 8 0",
                          "owner mouse 7 5",
                      }));
}
