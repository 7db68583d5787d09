#include "Engine/Controls/CtlBtn.h"

#include "Engine/Controls/CtlBtnTestUtil.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The messages the button sent to itself, seen by a class stacked on it.
std::vector<uint32_t> s_ctlBtnTestSelfMsgs;

void CtlBtnTestLogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlBtnBaseProc;
        return;
    }
    if (hdr->msgId >= CTL_BTN_MSG_CHECKED_CHANGED && hdr->msgId <= CTL_BTN_MSG_LABEL_CHANGED)
        s_ctlBtnTestSelfMsgs.push_back(hdr->msgId);
    FrameDefProc(hdr, param, out);
}

constexpr Vec2 CTL_BTN_TEST_INSIDE = {150, 120};
constexpr Vec2 CTL_BTN_TEST_OUTSIDE = {600, 500};
constexpr CtlTextTestNotify CTL_BTN_TEST_CLICKED = {CTL_BTN_NOTIFY_CLICKED, 0};
constexpr CtlTextTestNotify CTL_BTN_TEST_CHECKED = {CTL_BTN_NOTIFY_CHECKED, 0};
constexpr CtlTextTestNotify CTL_BTN_TEST_UNCHECKED = {CTL_BTN_NOTIFY_UNCHECKED, 0};

class CtlBtnTest : public CCtlBtnTestBase {
protected:
    void TearDown() override {
        CCtlBtnTestBase::TearDown();
        s_ctlBtnTestSelfMsgs.clear();
    }
    // A button of child code 1 at (100, 100), 200 x 40, laid out.
    uint32_t Make(uint32_t style = 0, const char16_t* codedLabel = nullptr, uint32_t childCode = 1) const {
        const uint32_t id = CtlBtnCreate(m_parent, style, childCode, CtlBtnTestLogProc, codedLabel);
        FrameSetPosAndSize(id, {100, 100}, {200, 40});
        Advance();
        return id;
    }
    static std::vector<uint32_t> SelfMsgs() { return std::exchange(s_ctlBtnTestSelfMsgs, {}); }
    static std::u16string Label(uint32_t id) {
        TFArray<char16_t> label;
        CtlBtnGetLabel(id, &label);
        EXPECT_GE(label.Count(), 1u);
        return label.Count() ? std::u16string(label.Ptr(), label.Count() - 1) : u"<none>";
    }
    void MouseClick() const {
        Move(CTL_BTN_TEST_INSIDE);
        Down(0, CTL_BTN_TEST_INSIDE, 1);
        Up(0, CTL_BTN_TEST_INSIDE, 0);
    }
    // The engine keys among digits and A to Z that click the button.
    std::vector<uint32_t> ClickingKeys(uint32_t id) const {
        std::vector<uint32_t> keys;
        for (uint32_t key = '0'; key <= 'Z'; ++key) {
            Press(key);
            if (!Notices().empty())
                keys.push_back(key);
        }
        EXPECT_TRUE(FrameIsValid(id));
        return keys;
    }
};

}  // namespace

// ---- Styles ----

// A click by message, by the mouse or by a registered key does what the
// style says: a push button only notifies, a check box toggles, a radio
// button checks itself; the checked or unchecked notice comes first.
TEST_F(CtlBtnTest, AClickActsByTheStyle) {
    struct Case {
        const char* what;
        uint32_t style;
        bool checkedBefore;
        CtlBtnTestNotices notices;
        bool checkedAfter;
    };
    const Case cases[] = {
        {"push", 0, false, {CTL_BTN_TEST_CLICKED}, false},
        {"push, checked by message", 0, true, {CTL_BTN_TEST_CLICKED}, true},
        {"check box", CTL_BTN_STYLE_CHECK_BOX, false, {CTL_BTN_TEST_CHECKED, CTL_BTN_TEST_CLICKED}, true},
        {"checked box", CTL_BTN_STYLE_CHECK_BOX, true, {CTL_BTN_TEST_UNCHECKED, CTL_BTN_TEST_CLICKED}, false},
        {"radio", CTL_BTN_STYLE_RADIO, false, {CTL_BTN_TEST_CHECKED, CTL_BTN_TEST_CLICKED}, true},
        {"checked radio", CTL_BTN_STYLE_RADIO, true, {CTL_BTN_TEST_CLICKED}, true},
    };
    struct Way {
        const char* what;
        std::function<void(uint32_t)> click;
    };
    const Way ways[] = {
        {"message", [](uint32_t id) { CtlBtnClick(id); }},
        {"mouse", [this](uint32_t) { MouseClick(); }},
        {"Enter", [](uint32_t) { Press(CTL_BTN_KEY_ENTER); }},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            const uint32_t id = Make(c.style | CTL_BTN_STYLE_ENTER_KEY);
            CtlBtnSetChecked(id, c.checkedBefore);
            EXPECT_EQ(CtlBtnIsChecked(id), c.checkedBefore);
            SelfMsgs();
            way.click(id);
            EXPECT_EQ(Notices(), c.notices);
            EXPECT_EQ(CtlBtnIsChecked(id), c.checkedAfter);
            // The button told its stacked classes of each change.
            const std::vector<uint32_t> msgs = SelfMsgs();
            EXPECT_EQ(std::count(msgs.begin(), msgs.end(), CTL_BTN_MSG_CHECKED_CHANGED),
                      c.checkedBefore != c.checkedAfter);
            FrameDestroy(id);
        }
    }
}

// Setting the checked state notifies nobody; only a change reaches the
// stacked classes. Any non-null parameter checks.
TEST_F(CtlBtnTest, SettingTheCheckedStateTellsOnlyTheStackedClasses) {
    const uint32_t id = Make(CTL_BTN_STYLE_CHECK_BOX);
    FrameSendMsgEx1(id, reinterpret_cast<void*>(uintptr_t(7)));
    EXPECT_TRUE(CtlBtnIsChecked(id));
    CtlBtnSetChecked(id, true);
    CtlBtnSetChecked(id, false);
    EXPECT_FALSE(CtlBtnIsChecked(id));
    EXPECT_EQ(SelfMsgs(), (std::vector<uint32_t>{CTL_BTN_MSG_CHECKED_CHANGED, CTL_BTN_MSG_CHECKED_CHANGED}));
    EXPECT_TRUE(Notices().empty());
}

// ---- Mouse ----

// The press pushes the button; the release over it clicks, or with
// CTL_BTN_STYLE_CLICK_ON_PRESS the press does. Leaving while held lets the
// button up, coming back pushes it again; a release outside clicks not.
TEST_F(CtlBtnTest, PressAndReleaseClickAsTheStyleSays) {
    enum Step { PRESS, MOVE_OUT, MOVE_IN, RELEASE_IN, RELEASE_OUT };
    struct Case {
        const char* what;
        uint32_t style;
        std::vector<Step> steps;
        std::vector<bool> pushed;  // after each step
        std::vector<size_t> clicks;
    };
    const Case cases[] = {
        {"release", 0, {PRESS, RELEASE_IN}, {true, false}, {0, 1}},
        {"on press", CTL_BTN_STYLE_CLICK_ON_PRESS, {PRESS, RELEASE_IN}, {true, false}, {1, 0}},
        {"out and release", 0, {PRESS, MOVE_OUT, RELEASE_OUT}, {true, false, false}, {0, 0, 0}},
        {"out, in and release", 0, {PRESS, MOVE_OUT, MOVE_IN, RELEASE_IN}, {true, false, true, false},
         {0, 0, 0, 1}},
        {"on press, out", CTL_BTN_STYLE_CLICK_ON_PRESS, {PRESS, MOVE_OUT, RELEASE_OUT}, {true, false, false},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = Make(c.style);
        Move(CTL_BTN_TEST_INSIDE);
        SelfMsgs();
        bool pushed = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
            case PRESS: Down(0, CTL_BTN_TEST_INSIDE, 1); break;
            case MOVE_OUT: Move(CTL_BTN_TEST_OUTSIDE, 1); break;
            case MOVE_IN: Move(CTL_BTN_TEST_INSIDE, 1); break;
            case RELEASE_IN: Up(0, CTL_BTN_TEST_INSIDE, 0); break;
            case RELEASE_OUT: Up(0, CTL_BTN_TEST_OUTSIDE, 0); break;
            }
            EXPECT_EQ(CtlBtnIsPushed(id), c.pushed[i]) << i;
            EXPECT_EQ(Notices().size(), c.clicks[i]) << i;
            // One pushed-changed message per change.
            const std::vector<uint32_t> msgs = SelfMsgs();
            EXPECT_EQ(std::count(msgs.begin(), msgs.end(), CTL_BTN_MSG_PUSHED_CHANGED), pushed != c.pushed[i]) << i;
            pushed = c.pushed[i];
        }
        FrameDestroy(id);
    }
}

// Only the first mouse button pushes; a click message while pushed does
// nothing.
TEST_F(CtlBtnTest, OtherMouseButtonsDoNothingAndAClickWhilePushedIsIgnored) {
    const uint32_t id = Make();
    Move(CTL_BTN_TEST_INSIDE);
    for (const uint32_t button : {1u, 2u}) {
        Down(button, CTL_BTN_TEST_INSIDE, 1u << button);
        EXPECT_FALSE(CtlBtnIsPushed(id));
        Up(button, CTL_BTN_TEST_INSIDE, 0);
    }
    EXPECT_TRUE(Notices().empty());
    Down(0, CTL_BTN_TEST_INSIDE, 1);
    CtlBtnClick(id);
    EXPECT_TRUE(Notices().empty());
    Up(0, CTL_BTN_TEST_INSIDE, 0);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_BTN_TEST_CLICKED}));
}

// ---- Disabled ----

// A disabled button ignores the click message, its keys and the mouse, and
// tells nobody; enabled again it works.
TEST_F(CtlBtnTest, ADisabledButtonDoesNothing) {
    const uint32_t id = Make(CTL_BTN_STYLE_CHECK_BOX | CTL_BTN_STYLE_ENTER_KEY, nullptr);
    CtlBtnSetLabel(id, u"_Go");
    FrameEnable(id, false);
    CtlBtnClick(id);
    Press(CTL_BTN_KEY_ENTER);
    Press('G');
    MouseClick();
    EXPECT_FALSE(CtlBtnIsPushed(id));
    EXPECT_FALSE(CtlBtnIsChecked(id));
    EXPECT_TRUE(Notices().empty());
    FrameEnable(id, true);
    CtlBtnClick(id);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_BTN_TEST_CHECKED, CTL_BTN_TEST_CLICKED}));
}

// Disabled while pushed, the button is let up and not clicked.
TEST_F(CtlBtnTest, DisablingAPushedButtonLetsItUpWithoutAClick) {
    const uint32_t id = Make();
    Move(CTL_BTN_TEST_INSIDE);
    Down(0, CTL_BTN_TEST_INSIDE, 1);
    ASSERT_TRUE(CtlBtnIsPushed(id));
    FrameEnable(id, false);
    EXPECT_FALSE(CtlBtnIsPushed(id));
    Up(0, CTL_BTN_TEST_INSIDE, 0);
    FrameEnable(id, true);
    EXPECT_TRUE(Notices().empty());
}

// ---- Keys ----

// CTL_BTN_STYLE_ESCAPE_KEY claims Escape, CTL_BTN_STYLE_ENTER_KEY Enter,
// Space and keypad Enter, while no frame has the focus.
TEST_F(CtlBtnTest, TheKeyStylesClaimTheirKeys) {
    struct Case {
        uint32_t style;
        std::vector<uint32_t> keys;
    };
    const uint32_t all[] = {CTL_BTN_KEY_ESCAPE, CTL_BTN_KEY_ENTER, CTL_BTN_KEY_SPACE, CTL_BTN_KEY_PAD_ENTER};
    const Case cases[] = {
        {0, {}},
        {CTL_BTN_STYLE_ESCAPE_KEY, {CTL_BTN_KEY_ESCAPE}},
        {CTL_BTN_STYLE_ENTER_KEY, {CTL_BTN_KEY_ENTER, CTL_BTN_KEY_SPACE, CTL_BTN_KEY_PAD_ENTER}},
        {CTL_BTN_STYLE_ESCAPE_KEY | CTL_BTN_STYLE_ENTER_KEY, {all, all + 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const uint32_t id = Make(c.style);
        std::vector<uint32_t> clicking;
        for (const uint32_t key : all) {
            Press(key);
            if (Notices() == CtlBtnTestNotices{CTL_BTN_TEST_CLICKED})
                clicking.push_back(key);
        }
        EXPECT_EQ(clicking, c.keys);
        FrameDestroy(id);
    }
}

// The hot key is the character after the first "_" when it is a digit or
// a letter, a to z raised; a letter that no engine key types (Greek here)
// has none, and is not handed to the key registrations, which would refuse
// it.
TEST_F(CtlBtnTest, TheHotKeyIsTheCharacterAfterTheFirstUnderscore) {
    struct Case {
        const char16_t* label;
        std::vector<uint32_t> keys;
    };
    const Case cases[] = {
        {u"_Save", {'S'}},  {u"Sa_ve", {'V'}},        {u"_save", {'S'}},        {u"_1st", {'1'}},
        {u"a_b_c", {'B'}},  {u"No hot key", {}},       {u"Trailing_", {}},       {u"_ Space", {}},
        {u"_-dash", {}},    {u"_\u03A9mega", {}},      {u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label, c.label + std::char_traits<char16_t>::length(c.label)));
        CAssertCatcher asserts;
        const uint32_t id = Make();
        CtlBtnSetLabel(id, c.label);
        EXPECT_EQ(ClickingKeys(id), c.keys);
        EXPECT_EQ(asserts.Count(), 0u);
        FrameDestroy(id);
    }
}

// The plain hot key gives way to the focus frame; with Alt it wins over it.
TEST_F(CtlBtnTest, TheHotKeyWithAltWinsOverTheFocus) {
    const uint32_t id = Make();
    CtlBtnSetLabel(id, u"_Open");
    const uint32_t focus = FrameCreate(m_parent, 0, 9, FrameMouseTestProc, nullptr);
    FrameSetFocus(focus);
    Press('O');
    EXPECT_TRUE(Notices().empty());
    Press('O', EVT_OS_MOD_ALT);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_BTN_TEST_CLICKED}));
    FrameSetFocus(0);
    Press('O');
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_BTN_TEST_CLICKED}));
}

// A new label takes the old hot key away before it registers its own.
TEST_F(CtlBtnTest, ANewLabelReplacesTheHotKey) {
    m_decoder.m_prefix = u"_Coded ";
    const uint32_t id = Make();
    CtlBtnSetLabel(id, u"_Save");
    CtlBtnSetLabel(id, u"_Open");
    EXPECT_EQ(ClickingKeys(id), (std::vector<uint32_t>{'O'}));
    CtlBtnSetCodedLabel(id, TextGetCoded(5));
    EXPECT_EQ(ClickingKeys(id), (std::vector<uint32_t>{'C'}));
    CtlBtnSetLabel(id, u"plain");
    EXPECT_TRUE(ClickingKeys(id).empty());
}

// ---- Labels ----

// A coded label shows nothing and has no hot key until it is decoded; a
// language change decodes it again, and the hot key follows.
TEST_F(CtlBtnTest, ACodedLabelIsDecodedAndDecodedAgainForANewLanguage) {
    m_decoder.m_prefix = u"_Yes ";
    m_decoder.m_atOnce = false;
    const uint32_t id = Make(0, TextGetCoded(7));
    EXPECT_EQ(Label(id), u"");
    EXPECT_TRUE(ClickingKeys(id).empty());
    SelfMsgs();
    m_decoder.Finish();
    EXPECT_EQ(Label(id), u"_Yes 7");
    EXPECT_EQ(SelfMsgs(), (std::vector<uint32_t>{CTL_BTN_MSG_LABEL_CHANGED}));
    EXPECT_EQ(ClickingKeys(id), (std::vector<uint32_t>{'Y'}));

    m_decoder.m_prefix = u"_Ja ";
    FrameRefreshLanguage();
    EXPECT_EQ(Label(id), u"");
    m_decoder.Finish();
    EXPECT_EQ(Label(id), u"_Ja 7");
    EXPECT_EQ(ClickingKeys(id), (std::vector<uint32_t>{'J'}));
}

// A raw label set while a coded one waits for its decode stays: the late
// result is dropped. A raw label is not decoded again for a new language.
TEST_F(CtlBtnTest, ARawLabelOutlivesALateDecodeAndALanguageChange) {
    m_decoder.m_prefix = u"_Yes ";
    m_decoder.m_atOnce = false;
    const uint32_t id = Make(0, TextGetCoded(7));
    CtlBtnSetLabel(id, u"_Raw");
    m_decoder.Finish();
    EXPECT_EQ(Label(id), u"_Raw");
    FrameRefreshLanguage();
    EXPECT_TRUE(m_decoder.m_pending.empty());
    EXPECT_EQ(Label(id), u"_Raw");
    EXPECT_EQ(ClickingKeys(id), (std::vector<uint32_t>{'R'}));
}

// Records that are missing are refused and change nothing.
TEST_F(CtlBtnTest, MissingRecordsAreRefused) {
    const uint32_t id = Make();
    CtlBtnSetLabel(id, u"Kept");
    struct Case {
        uint32_t msgId;
        const char* assertion;
    };
    const Case cases[] = {
        {CTL_BTN_MSG_GET_LABEL, "decodedText"},      {CTL_BTN_MSG_GET_CHECKED, "checked"},
        {CTL_BTN_MSG_GET_PUSHED, "pushed"},          {CTL_BTN_MSG_SET_CODED_LABEL, "codedText"},
        {CTL_BTN_MSG_SET_LABEL, "decodedText"},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        FrameSendMsg(id, c.msgId, nullptr, nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.msgId;
    }
    EXPECT_EQ(Label(id), u"Kept");
}

// ---- Radio groups ----

// Children of one parent: R0 starts a group, R1, a push button P, a frame
// of another class X, R2; R3 starts the next group, R4. A click checks the
// radio button and unchecks the others of its group only.
TEST_F(CtlBtnTest, ARadioGroupKeepsOneChecked) {
    enum : uint32_t { R0, R1, P, X, R2, R3, R4, COUNT };
    const uint32_t radio = CTL_BTN_STYLE_RADIO;
    const uint32_t styles[COUNT] = {radio | CTL_BTN_STYLE_GROUP, radio, 0, CTL_BTN_STYLE_GROUP, radio,
                                    radio | CTL_BTN_STYLE_GROUP, radio};
    struct Case {
        uint32_t click;
        std::vector<uint32_t> checkedBefore;
        std::vector<uint32_t> checkedAfter;
    };
    const Case cases[] = {
        {R1, {R0, R3}, {R1, R3}},
        {R0, {R2, R4}, {R0, R4}},
        {R2, {R0, R1, R4}, {R2, R4}},
        {R4, {R2, R3}, {R2, R4}},
        {R3, {R1, R4}, {R1, R3}},
        {R1, {R1}, {R1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        uint32_t ids[COUNT];
        for (uint32_t i = 0; i < COUNT; ++i)
            ids[i] = i == X ? FrameCreate(m_parent, styles[i], 10 + i, FrameMouseTestProc, nullptr)
                            : Make(styles[i], nullptr, 10 + i);
        for (const uint32_t i : c.checkedBefore)
            CtlBtnSetChecked(ids[i], true);
        CtlBtnClick(ids[c.click]);
        std::vector<uint32_t> checked;
        for (uint32_t i = 0; i < COUNT; ++i)
            if (i != X && CtlBtnIsChecked(ids[i]))
                checked.push_back(i);
        EXPECT_EQ(checked, c.checkedAfter);
        // Only the clicked button told the parent.
        const bool wasChecked = std::count(c.checkedBefore.begin(), c.checkedBefore.end(), c.click);
        const CtlBtnTestNotices notices = wasChecked ? CtlBtnTestNotices{CTL_BTN_TEST_CLICKED}
                                                     : CtlBtnTestNotices{CTL_BTN_TEST_CHECKED, CTL_BTN_TEST_CLICKED};
        EXPECT_EQ(Notices(), notices);
        EXPECT_EQ(s_ctlTextTestChild, ids[c.click]);
        for (const uint32_t id : ids)
            FrameDestroy(id);
    }
}

// ---- Destruction by the owner ----

// The owner may destroy the button on any notice: nothing is sent after.
TEST_F(CtlBtnTest, AButtonDestroyedByItsOwnerSendsNoMore) {
    struct Case {
        uint32_t style;
        uint32_t destroyOn;
        CtlBtnTestNotices notices;
    };
    const Case cases[] = {
        {CTL_BTN_STYLE_CHECK_BOX, CTL_BTN_NOTIFY_CHECKED, {CTL_BTN_TEST_CHECKED}},
        {CTL_BTN_STYLE_RADIO, CTL_BTN_NOTIFY_CHECKED, {CTL_BTN_TEST_CHECKED}},
        {CTL_BTN_STYLE_CLICK_ON_PRESS, CTL_BTN_NOTIFY_CLICKED, {CTL_BTN_TEST_CLICKED}},
        {0, CTL_BTN_NOTIFY_CLICKED, {CTL_BTN_TEST_CLICKED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        uint32_t id = Make(c.style);
        // A radio sibling after it: the group walk must not start.
        const uint32_t sibling = Make(CTL_BTN_STYLE_RADIO, nullptr, 2);
        CtlBtnSetChecked(sibling, true);
        s_ctlTextTestActions[c.destroyOn] = [&id]() { FrameDestroy(id); };
        MouseClick();
        EXPECT_FALSE(FrameIsValid(id));
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_TRUE(CtlBtnIsChecked(sibling));
        s_ctlTextTestActions.clear();
        FrameDestroy(sibling);
    }
}
