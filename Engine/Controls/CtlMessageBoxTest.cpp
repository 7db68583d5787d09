#include "Engine/Controls/CtlMessageBox.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlBtnTestUtil.h"
#include "Engine/Controls/CtlClipboardTestUtil.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlMessageBoxInt.h"
#include "Engine/Controls/CtlMessageBoxTestUtil.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrameKey.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Services/Clipboard/Clipboard.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char16_t* CTL_MESSAGE_BOX_TEST_SHORT = u"Quit? ";
constexpr const char16_t* CTL_MESSAGE_BOX_TEST_LONG =
    u"The character you are about to delete has items in its bags and money in its purse. "
    u"Everything it carries will be lost for good, and no one will be able to bring it back. ";

constexpr uint32_t CTL_MESSAGE_BOX_TEST_TWO = CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL;
constexpr uint32_t CTL_MESSAGE_BOX_TEST_THREE = CTL_MESSAGE_BOX_TEST_TWO | CTL_MESSAGE_BOX_STYLE_BTN_THIRD;

constexpr CtlTextTestNotify CTL_MESSAGE_BOX_TEST_ACCEPTED = {CTL_MESSAGE_BOX_NOTIFY_ACCEPT, 0};
constexpr CtlTextTestNotify CTL_MESSAGE_BOX_TEST_CANCELLED = {CTL_MESSAGE_BOX_NOTIFY_CANCEL, 0};
constexpr CtlTextTestNotify CTL_MESSAGE_BOX_TEST_THIRD = {CTL_MESSAGE_BOX_NOTIFY_THIRD, 0};

// x0, y0, x1, y1.
using CtlMessageBoxTestRect = std::array<float, 4>;

Vec2 CtlMessageBoxTestSize(const FrameRect& r) {
    return {r.x1 - r.x0, r.y1 - r.y0};
}
Vec2 CtlMessageBoxTestSize(const CtlMessageBoxTestRect& r) {
    return {r[2] - r[0], r[3] - r[1]};
}

// A child's rectangle in the box's coordinates.
CtlMessageBoxTestRect CtlMessageBoxTestLocal(uint32_t boxId, uint32_t childCode) {
    const FrameRect box = FrameGetRect(boxId);
    const FrameRect r = FrameGetRect(FrameGetChild(boxId, childCode));
    return {r.x0 - box.x0, r.y0 - box.y0, r.x1 - box.x0, r.y1 - box.y0};
}

// Laid-out rectangles are snapped to 1/128 unit.
template <size_t N>
testing::AssertionResult CtlMessageBoxTestNear(const std::array<float, N>& actual,
                                               const std::array<float, N>& expected) {
    for (size_t i = 0; i < N; ++i) {
        if (!(std::abs(actual[i] - expected[i]) <= 1.0f / 128)) {
            testing::AssertionResult failure = testing::AssertionFailure() << "value " << i << ":";
            for (size_t j = 0; j < N; ++j)
                failure << " " << actual[j] << " (" << expected[j] << ")";
            return failure;
        }
    }
    return testing::AssertionSuccess();
}
testing::AssertionResult CtlMessageBoxTestNear(Vec2 actual, Vec2 expected) {
    return CtlMessageBoxTestNear(std::array<float, 2>{actual.x, actual.y},
                                 std::array<float, 2>{expected.x, expected.y});
}
testing::AssertionResult CtlMessageBoxTestNear(float actual, float expected) {
    return CtlMessageBoxTestNear(std::array<float, 1>{actual}, std::array<float, 1>{expected});
}

// The box's answer; 7 when it wrote none.
uint32_t CtlMessageBoxTestChecked(uint32_t boxId) {
    uint32_t checked = 7;
    FrameSendMsg(boxId, CTL_MESSAGE_BOX_MSG_GET_CHECKED, nullptr, &checked);
    return checked;
}

class CtlMessageBoxTest : public CCtlBtnTestBase {
protected:
    // A box at (100, 100) of its natural size with its texts, laid out.
    uint32_t Make(uint32_t style, const char16_t* message = CTL_MESSAGE_BOX_TEST_SHORT) {
        const uint32_t id = FrameCreate(m_parent, style, 7, CtlMessageBoxFrameProc, nullptr);
        FrameSetPosAndSize(id, {100, 100}, {0, 0});
        CtlMessageBoxTestFill(id, &m_decoder, message);
        Advance();
        return id;
    }
    static uint32_t Child(uint32_t boxId, uint32_t childCode) { return FrameGetChild(boxId, childCode); }
    // The children the box has, by code.
    static std::vector<uint32_t> Children(uint32_t boxId) {
        std::vector<uint32_t> codes;
        for (uint32_t code = CTL_MESSAGE_BOX_CHILD_ICON; code <= CTL_MESSAGE_BOX_CHILD_THIRD; ++code)
            if (Child(boxId, code))
                codes.push_back(code);
        return codes;
    }
};

}  // namespace

// ---- Layout ----

// The buttons stand at the bottom right, cancel rightmost, each at least
// 120 wide; the icon (56 x 56) at the top left; the text 10 below the top
// and 10 right of the icon's column (or the left edge), measured for 360
// units (560 wide, 40 more with an icon) less what stands beside it (the
// icon and 20 on its right); the check box 10 above the buttons and 16
// under the text, else the text 14 above the buttons. The natural size
// holds exactly that.
TEST_F(CtlMessageBoxTest, TheBoxLaysOutItsChildrenAtTheirSizes) {
    struct Case {
        const char* what;
        uint32_t style;
        const char16_t* message;
        float measureWidth;  // the text's room is this less what stands beside it
        bool textDecidesWidth;
    };
    const uint32_t accept = CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT;
    const uint32_t check = CTL_MESSAGE_BOX_STYLE_BTN_CHECK;
    const uint32_t wide = CTL_MESSAGE_BOX_STYLE_WIDE;
    const Case cases[] = {
        {"one button, short", accept, CTL_MESSAGE_BOX_TEST_SHORT, 360, false},
        {"cancel alone, short", CTL_MESSAGE_BOX_STYLE_BTN_CANCEL, CTL_MESSAGE_BOX_TEST_SHORT, 360, false},
        {"two buttons, long", CTL_MESSAGE_BOX_TEST_TWO, CTL_MESSAGE_BOX_TEST_LONG, 360, true},
        {"three buttons, short", CTL_MESSAGE_BOX_TEST_THREE, CTL_MESSAGE_BOX_TEST_SHORT, 360, false},
        {"three buttons, long", CTL_MESSAGE_BOX_TEST_THREE, CTL_MESSAGE_BOX_TEST_LONG, 360, false},
        {"icon, short", CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1 | accept, CTL_MESSAGE_BOX_TEST_SHORT, 400, true},
        {"icon, long", CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0 | CTL_MESSAGE_BOX_TEST_TWO, CTL_MESSAGE_BOX_TEST_LONG, 400,
         true},
        {"check box, short", accept | check, CTL_MESSAGE_BOX_TEST_SHORT, 360, false},
        {"wide, long", wide | accept, CTL_MESSAGE_BOX_TEST_LONG, 560, true},
        {"wide, icon, check box, three buttons, long",
         wide | CTL_MESSAGE_BOX_STYLE_ICON_IMAGE2 | check | CTL_MESSAGE_BOX_TEST_THREE, CTL_MESSAGE_BOX_TEST_LONG, 600,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = Make(c.style, c.message);
        const bool hasIcon = Child(id, CTL_MESSAGE_BOX_CHILD_ICON) != 0;
        const uint32_t checkBox = Child(id, CTL_MESSAGE_BOX_CHILD_CHECK);
        EXPECT_EQ(hasIcon, (c.style & CTL_MESSAGE_BOX_STYLE_ICONS) != 0);
        EXPECT_EQ(checkBox != 0, (c.style & check) != 0);
        const Vec2 size = CtlMessageBoxTestSize(FrameGetRect(id));
        EXPECT_TRUE(CtlMessageBoxTestNear(size, FrameGetNativeSize(id)));

        // The buttons' row, right to left.
        float right = size.x, rowWidth = 0, rowHeight = 0;
        for (const uint32_t code :
             {CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_MESSAGE_BOX_CHILD_THIRD, CTL_MESSAGE_BOX_CHILD_ACCEPT}) {
            if (!Child(id, code))
                continue;
            const Vec2 native = FrameGetNativeSize(Child(id, code));
            const float width = std::max(CTL_MESSAGE_BOX_BUTTON_MIN_WIDTH, native.x);
            EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, code),
                                              CtlMessageBoxTestRect{right - width, 0, right, native.y}))
                << code;
            right -= width;
            rowWidth += width;
            rowHeight = std::max(rowHeight, native.y);
        }

        // The icon, then the text's column beside it.
        if (hasIcon) {
            EXPECT_TRUE(CtlMessageBoxTestNear(
                CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_ICON),
                CtlMessageBoxTestRect{0, size.y - CTL_MESSAGE_BOX_ICON_SIZE, CTL_MESSAGE_BOX_ICON_SIZE, size.y}));
        }
        const float left = (hasIcon ? CTL_MESSAGE_BOX_ICON_SIZE : 0) + CTL_MESSAGE_BOX_TEXT_LEFT;
        const float beside = left + (hasIcon ? CTL_MESSAGE_BOX_TEXT_RIGHT : 0);
        const uint32_t text = Child(id, CTL_MESSAGE_BOX_CHILD_TEXT);
        const Vec2 textSize = FrameGetNativeSizeFit(text, {c.measureWidth - beside, 0});
        EXPECT_LE(textSize.x, c.measureWidth - beside);
        if (c.message == CTL_MESSAGE_BOX_TEST_LONG) {
            EXPECT_GT(textSize.x, c.measureWidth - beside - 60);  // the lines fill the room
        }
        EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_TEXT),
                                          CtlMessageBoxTestRect{left, size.y - CTL_MESSAGE_BOX_TEXT_TOP - textSize.y,
                                                                left + textSize.x, size.y - CTL_MESSAGE_BOX_TEXT_TOP}));
        float column = CTL_MESSAGE_BOX_TEXT_TOP + textSize.y + CTL_MESSAGE_BOX_TEXT_BOTTOM;
        float columnWidth = textSize.x;
        if (checkBox) {
            const Vec2 checkSize = FrameGetNativeSize(checkBox);
            EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_CHECK),
                                              CtlMessageBoxTestRect{left, rowHeight + CTL_MESSAGE_BOX_CHECK_BOTTOM,
                                                                    left + checkSize.x,
                                                                    rowHeight + CTL_MESSAGE_BOX_CHECK_BOTTOM +
                                                                        checkSize.y}));
            column = CTL_MESSAGE_BOX_TEXT_TOP + textSize.y + CTL_MESSAGE_BOX_CHECK_TOP + checkSize.y +
                     CTL_MESSAGE_BOX_CHECK_BOTTOM;
            columnWidth = std::max(columnWidth, checkSize.x);
        }

        // The natural size: the row under the icon and the column.
        const float bodyWidth = beside + columnWidth;
        EXPECT_TRUE(CtlMessageBoxTestNear(size.x, std::max(rowWidth, bodyWidth)));
        EXPECT_EQ(c.textDecidesWidth, bodyWidth > rowWidth);
        const float bodyHeight = std::max(hasIcon ? CTL_MESSAGE_BOX_ICON_SIZE : 0.0f, column);
        EXPECT_TRUE(CtlMessageBoxTestNear(size.y, rowHeight + bodyHeight));
        FrameDestroy(id);
    }
}

// A box given a size of its own keeps the buttons at its bottom right and
// the text at its top left, however large.
TEST_F(CtlMessageBoxTest, ABoxOfAGivenSizeKeepsItsEdges) {
    const uint32_t id = Make(CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0 | CTL_MESSAGE_BOX_TEST_TWO);
    FrameSetPosAndSize(id, {100, 100}, {700, 300});
    Advance();
    const CtlMessageBoxTestRect cancel = CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_CANCEL);
    EXPECT_EQ(cancel[2], 700);
    EXPECT_EQ(cancel[1], 0);
    EXPECT_EQ(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_ACCEPT)[2], cancel[0]);
    EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_ICON),
                                      CtlMessageBoxTestRect{0, 244, 56, 300}));
    const CtlMessageBoxTestRect text = CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_TEXT);
    EXPECT_EQ(text[0], 66);
    EXPECT_EQ(text[3], 290);
}

// A new text or label lays the box out again at its new natural size.
TEST_F(CtlMessageBoxTest, ANewTextResizesTheBox) {
    const uint32_t id = Make(CTL_MESSAGE_BOX_TEST_TWO);
    const Vec2 before = CtlMessageBoxTestSize(FrameGetRect(id));
    m_decoder.m_prefix = CTL_MESSAGE_BOX_TEST_LONG;
    CtlMessageBoxTestSend(id, CTL_MESSAGE_BOX_MSG_SET_TEXT, TextGetCoded(CTL_MESSAGE_BOX_TEST_TEXT_ID + 1));
    Advance();
    const Vec2 after = CtlMessageBoxTestSize(FrameGetRect(id));
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
    EXPECT_TRUE(CtlMessageBoxTestNear(after, FrameGetNativeSize(id)));
    m_decoder.m_prefix = u"A label far longer than the room of its button ";
    CtlMessageBoxTestSend(id, CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL, TextGetCoded(1));
    Advance();
    EXPECT_GT(CtlMessageBoxTestSize(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_ACCEPT)).x,
              CTL_MESSAGE_BOX_BUTTON_MIN_WIDTH);
    EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestSize(FrameGetRect(id)), FrameGetNativeSize(id)));
}

// ---- Buttons and keys ----

// Each supported combination makes its buttons. A lone button takes
// Enter, Space, keypad Enter and Escape; else accept takes the first three
// and cancel Escape, and the third button none. A key's notification
// reaches the owner and the box closes.
TEST_F(CtlMessageBoxTest, TheStylesMakeTheButtonsAndTheirKeys) {
    using Styles = std::vector<std::pair<uint32_t, uint32_t>>;
    const uint32_t child = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
    const uint32_t enter = CTL_BTN_STYLE_ENTER_KEY | child, escape = CTL_BTN_STYLE_ESCAPE_KEY | child;
    const uint32_t both = enter | escape;
    struct Case {
        const char* what;
        uint32_t style;
        Styles children;  // child code, style
        CtlBtnTestNotices enter;
        CtlBtnTestNotices escape;
    };
    const Case cases[] = {
        {"accept", CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT,
         {{CTL_MESSAGE_BOX_CHILD_TEXT, child}, {CTL_MESSAGE_BOX_CHILD_ACCEPT, both}},
         {CTL_MESSAGE_BOX_TEST_ACCEPTED},
         {CTL_MESSAGE_BOX_TEST_ACCEPTED}},
        {"cancel", CTL_MESSAGE_BOX_STYLE_BTN_CANCEL,
         {{CTL_MESSAGE_BOX_CHILD_TEXT, child}, {CTL_MESSAGE_BOX_CHILD_CANCEL, both}},
         {CTL_MESSAGE_BOX_TEST_CANCELLED},
         {CTL_MESSAGE_BOX_TEST_CANCELLED}},
        {"two", CTL_MESSAGE_BOX_TEST_TWO,
         {{CTL_MESSAGE_BOX_CHILD_TEXT, child}, {CTL_MESSAGE_BOX_CHILD_ACCEPT, enter},
          {CTL_MESSAGE_BOX_CHILD_CANCEL, escape}},
         {CTL_MESSAGE_BOX_TEST_ACCEPTED},
         {CTL_MESSAGE_BOX_TEST_CANCELLED}},
        {"three", CTL_MESSAGE_BOX_TEST_THREE,
         {{CTL_MESSAGE_BOX_CHILD_TEXT, child}, {CTL_MESSAGE_BOX_CHILD_ACCEPT, enter},
          {CTL_MESSAGE_BOX_CHILD_CANCEL, escape}, {CTL_MESSAGE_BOX_CHILD_THIRD, child}},
         {CTL_MESSAGE_BOX_TEST_ACCEPTED},
         {CTL_MESSAGE_BOX_TEST_CANCELLED}},
        {"icon and check box",
         CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0 | CTL_MESSAGE_BOX_STYLE_BTN_CHECK | CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT,
         {{CTL_MESSAGE_BOX_CHILD_ICON, 0},
          {CTL_MESSAGE_BOX_CHILD_TEXT, child},
          {CTL_MESSAGE_BOX_CHILD_ACCEPT, both},
          {CTL_MESSAGE_BOX_CHILD_CHECK, CTL_BTN_STYLE_CHECK_BOX | child}},
         {CTL_MESSAGE_BOX_TEST_ACCEPTED},
         {CTL_MESSAGE_BOX_TEST_ACCEPTED}},
    };
    for (const Case& c : cases) {
        for (const uint32_t key : {CTL_BTN_KEY_ENTER, CTL_BTN_KEY_SPACE, CTL_BTN_KEY_PAD_ENTER, CTL_BTN_KEY_ESCAPE}) {
            SCOPED_TRACE(std::string(c.what) + ", key " + std::to_string(key));
            const uint32_t id = Make(c.style);
            Styles styles;
            for (const uint32_t code : Children(id))
                styles.push_back({code, FrameTestStyles(Child(id, code), ~0u)});
            EXPECT_EQ(styles, c.children);
            Notices();
            Press(key);
            EXPECT_EQ(Notices(), key == CTL_BTN_KEY_ESCAPE ? c.escape : c.enter);
            EXPECT_FALSE(FrameIsValid(id));
        }
    }
}

// The labels' hot keys press their buttons; the check box's toggles it and
// the box stays open.
TEST_F(CtlMessageBoxTest, HotKeysPressTheButtons) {
    struct Case {
        uint32_t key;
        CtlBtnTestNotices notices;
        bool closes;
    };
    const Case cases[] = {
        {'1', {CTL_MESSAGE_BOX_TEST_ACCEPTED}, true},
        {'2', {CTL_MESSAGE_BOX_TEST_CANCELLED}, true},
        {'3', {CTL_MESSAGE_BOX_TEST_THIRD}, true},
        {'4', {{CTL_MESSAGE_BOX_NOTIFY_CHECKED, 1}}, false},
        {'5', {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const uint32_t id = Make(CTL_MESSAGE_BOX_TEST_THREE | CTL_MESSAGE_BOX_STYLE_BTN_CHECK);
        Notices();
        Press(c.key);
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_EQ(FrameIsValid(id), !c.closes);
        if (FrameIsValid(id))
            FrameDestroy(id);
    }
}

// ---- Closing ----

// A click on a button, by the mouse or by its message, tells the owner
// which one and closes the box, unless it stays open; the check box
// reports its state and never closes it.
TEST_F(CtlMessageBoxTest, AButtonTellsTheOwnerAndClosesTheBox) {
    const uint32_t stay = CTL_MESSAGE_BOX_STYLE_STAY_OPEN;
    const uint32_t check = CTL_MESSAGE_BOX_STYLE_BTN_CHECK;
    struct Case {
        const char* what;
        uint32_t style;
        uint32_t button;
        CtlBtnTestNotices notices;  // after one click, then after a second while it is open
        bool closes;
    };
    const Case cases[] = {
        {"accept", CTL_MESSAGE_BOX_TEST_TWO, CTL_MESSAGE_BOX_CHILD_ACCEPT, {CTL_MESSAGE_BOX_TEST_ACCEPTED}, true},
        {"cancel", CTL_MESSAGE_BOX_TEST_TWO, CTL_MESSAGE_BOX_CHILD_CANCEL, {CTL_MESSAGE_BOX_TEST_CANCELLED}, true},
        {"third", CTL_MESSAGE_BOX_TEST_THREE, CTL_MESSAGE_BOX_CHILD_THIRD, {CTL_MESSAGE_BOX_TEST_THIRD}, true},
        {"lone cancel", CTL_MESSAGE_BOX_STYLE_BTN_CANCEL, CTL_MESSAGE_BOX_CHILD_CANCEL,
         {CTL_MESSAGE_BOX_TEST_CANCELLED}, true},
        {"accept, staying open", CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | stay, CTL_MESSAGE_BOX_CHILD_ACCEPT,
         {CTL_MESSAGE_BOX_TEST_ACCEPTED, CTL_MESSAGE_BOX_TEST_ACCEPTED}, false},
        {"third, staying open", CTL_MESSAGE_BOX_TEST_THREE | stay, CTL_MESSAGE_BOX_CHILD_THIRD,
         {CTL_MESSAGE_BOX_TEST_THIRD, CTL_MESSAGE_BOX_TEST_THIRD}, false},
        {"check box", CTL_MESSAGE_BOX_TEST_TWO | check, CTL_MESSAGE_BOX_CHILD_CHECK,
         {{CTL_MESSAGE_BOX_NOTIFY_CHECKED, 1}, {CTL_MESSAGE_BOX_NOTIFY_CHECKED, 0}}, false},
    };
    for (const bool mouse : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mouse ? ", mouse" : ", message"));
            const uint32_t id = Make(c.style);
            Notices();
            for (int click = 0; click < 2 && FrameIsValid(id); ++click) {
                const uint32_t button = Child(id, c.button);
                const FrameRect r = FrameGetRect(button);
                const Vec2 centre = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
                if (mouse) {
                    Move(centre);
                    Down(0, centre, 1);
                    Up(0, centre, 0);
                } else {
                    CtlBtnClick(button);
                }
            }
            EXPECT_EQ(Notices(), c.notices);
            EXPECT_EQ(FrameIsValid(id), !c.closes);
            if (FrameIsValid(id)) {
                if (c.button == CTL_MESSAGE_BOX_CHILD_CHECK) {
                    EXPECT_EQ(CtlMessageBoxTestChecked(id), 0u);
                }
                FrameDestroy(id);
            }
        }
    }
}

// An activated link of the text is reported with the text's record, link
// id and button, and closes the box as a button does.
TEST_F(CtlMessageBoxTest, ALinkOfTheTextTellsTheOwnerAndClosesTheBox) {
    for (const uint32_t stay : {0u, uint32_t(CTL_MESSAGE_BOX_STYLE_STAY_OPEN)}) {
        SCOPED_TRACE(stay);
        const uint32_t id = Make(CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | stay, u"Read the <a=5>rules</a> first ");
        const uint32_t link = FrameGetChild(Child(id, CTL_MESSAGE_BOX_CHILD_TEXT), CTL_TEXT_CHILD_LINK);
        ASSERT_NE(link, 0u);
        CtlTextMouseMsg heard = {};
        s_ctlTextTestActions[CTL_MESSAGE_BOX_NOTIFY_LINK] = [&heard] {
            if (s_ctlTextTestData)
                heard = *static_cast<const CtlTextMouseMsg*>(s_ctlTextTestData);
        };
        Notices();
        CtlSendMsg72(link);
        EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_MESSAGE_BOX_NOTIFY_LINK, 0}}));
        EXPECT_EQ(heard.linkId, 5u);
        EXPECT_EQ(heard.button, CTL_TEXT_BUTTON_KEY);
        EXPECT_EQ(FrameIsValid(id), stay != 0);
        if (FrameIsValid(id))
            FrameDestroy(id);
        s_ctlTextTestActions.clear();
    }
}

// An owner that destroys the box on its notification leaves nothing to
// close: the box is not closed a second time.
TEST_F(CtlMessageBoxTest, ABoxTheOwnerDestroyedIsNotClosedAgain) {
    struct Case {
        const char* what;
        uint32_t notify;
        std::function<void(uint32_t box)> press;
    };
    const Case cases[] = {
        {"accept", CTL_MESSAGE_BOX_NOTIFY_ACCEPT,
         [](uint32_t box) { CtlBtnClick(FrameGetChild(box, CTL_MESSAGE_BOX_CHILD_ACCEPT)); }},
        {"Escape", CTL_MESSAGE_BOX_NOTIFY_CANCEL, [](uint32_t) { Press(CTL_BTN_KEY_ESCAPE); }},
        {"link", CTL_MESSAGE_BOX_NOTIFY_LINK,
         [](uint32_t box) {
             CtlSendMsg72(FrameGetChild(FrameGetChild(box, CTL_MESSAGE_BOX_CHILD_TEXT), CTL_TEXT_CHILD_LINK));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t id = Make(CTL_MESSAGE_BOX_TEST_TWO, u"<a=1>Help</a> ");
        s_ctlTextTestActions[c.notify] = [&id] { FrameDestroy(id); };
        Notices();
        CAssertCatcher asserts;
        c.press(id);
        EXPECT_EQ(Notices(), (CtlBtnTestNotices{{c.notify, 0}}));
        EXPECT_FALSE(FrameIsValid(id));
        EXPECT_EQ(asserts.Count(), 0u);
        s_ctlTextTestActions.clear();
    }
}

// ---- Check box ----

// Set by message, the check box changes quietly; the box answers its state.
TEST_F(CtlMessageBoxTest, TheCheckBoxIsSetAndReadByMessage) {
    const uint32_t id = Make(CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CHECK);
    EXPECT_EQ(CtlMessageBoxTestChecked(id), 0u);
    FrameSendMsg(id, CTL_MESSAGE_BOX_MSG_SET_CHECKED, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
    EXPECT_EQ(CtlMessageBoxTestChecked(id), 1u);
    EXPECT_TRUE(CtlBtnIsChecked(Child(id, CTL_MESSAGE_BOX_CHILD_CHECK)));
    FrameSendMsg(id, CTL_MESSAGE_BOX_MSG_SET_CHECKED, nullptr, nullptr);
    EXPECT_EQ(CtlMessageBoxTestChecked(id), 0u);
    EXPECT_TRUE(Notices().empty());
}

// ---- The children's classes ----

// The box asks itself for its children's classes: a class stacked on it
// may name them; what it leaves are the defaults.
TEST_F(CtlMessageBoxTest, AStackedClassNamesTheChildrensClasses) {
    const uint32_t style = CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0 | CTL_MESSAGE_BOX_TEST_TWO;
    const FFrameProc plainButtons = CtlMessageBoxTestNamingProc<&CtlMessageBoxProcs::button, CtlBtnBaseProc>;
    for (const FFrameProc proc : {CtlMessageBoxFrameProc, plainButtons}) {
        const bool plain = proc != CtlMessageBoxFrameProc;
        SCOPED_TRACE(plain);
        const uint32_t id = FrameCreate(m_parent, style, 7, proc, nullptr);
        for (const uint32_t code : {CTL_MESSAGE_BOX_CHILD_ACCEPT, CTL_MESSAGE_BOX_CHILD_CANCEL}) {
            EXPECT_TRUE(FrameHasClass(Child(id, code), CtlBtnBaseProc));
            EXPECT_EQ(FrameHasClass(Child(id, code), CtlBtnDefaultLookProc), !plain);
        }
        EXPECT_TRUE(FrameHasClass(Child(id, CTL_MESSAGE_BOX_CHILD_ICON), CtlImgFrameProc));
        EXPECT_TRUE(FrameHasClass(Child(id, CTL_MESSAGE_BOX_CHILD_TEXT), CtlTextFrameProc));
        FrameDestroy(id);
    }
}

// ---- Copying ----

// Ctrl+C copies the text without its markup to the clipboard of a virtual
// X server, whether another frame or the box has the focus; other keys
// and modifiers copy nothing.
class CtlMessageBoxCopyTest : public TCtlClipboardTest<CtlMessageBoxTest> {};

TEST_F(CtlMessageBoxCopyTest, CtrlCCopiesThePlainText) {
    const uint32_t id = Make(CTL_MESSAGE_BOX_TEST_TWO, u"<c=#FF0000>Red</c> alert: read the <a=2>rules</a> ");
    const uint32_t other = FrameCreate(m_parent, 0, 9, FrameMouseTestProc, nullptr);
    struct Case {
        uint32_t key;
        uint32_t modifiers;
        bool copies;
    };
    const Case cases[] = {
        {'C', 0, false},
        {'C', EVT_OS_MOD_CTRL | EVT_OS_MOD_SHIFT, false},
        {'C', EVT_OS_MOD_ALT | EVT_OS_MOD_CTRL, false},
        {'V', EVT_OS_MOD_CTRL, false},
        {'C', EVT_OS_MOD_CTRL, true},
    };
    for (const uint32_t focus : {other, id}) {
        FrameSetFocus(focus);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(focus) + ": " + std::to_string(c.key) + ", " + std::to_string(c.modifiers));
            ASSERT_EQ(ClipboardSetText(u"before"), 1);
            Press(c.key, c.modifiers);
            EXPECT_EQ(Clipboard(), c.copies ? u"Red alert: read the rules 9" : u"before");
        }
    }
    FrameSetFocus(0);
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(FrameIsValid(id));
    // A closed box copies nothing more.
    CtlBtnClick(Child(id, CTL_MESSAGE_BOX_CHILD_ACCEPT));
    ASSERT_EQ(ClipboardSetText(u"before"), 1);
    Press('C', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Clipboard(), u"before");
}

// ---- Bad input ----

// A combination of buttons the box does not have is asserted and makes
// none; the rest of the box is built and laid out, and no key closes it.
TEST_F(CtlMessageBoxTest, AnUnsupportedButtonCombinationMakesNoButtons) {
    const uint32_t third = CTL_MESSAGE_BOX_STYLE_BTN_THIRD;
    struct Case {
        uint32_t style;
        std::vector<uint32_t> children;
    };
    const Case cases[] = {
        {0, {CTL_MESSAGE_BOX_CHILD_TEXT}},
        {third, {CTL_MESSAGE_BOX_CHILD_TEXT}},
        {third | CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT, {CTL_MESSAGE_BOX_CHILD_TEXT}},
        {third | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL, {CTL_MESSAGE_BOX_CHILD_TEXT}},
        {CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1 | CTL_MESSAGE_BOX_STYLE_BTN_CHECK,
         {CTL_MESSAGE_BOX_CHILD_ICON, CTL_MESSAGE_BOX_CHILD_TEXT, CTL_MESSAGE_BOX_CHILD_CHECK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CAssertCatcher asserts;
        const uint32_t id = Make(c.style);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Button configuration not supported."});
        EXPECT_EQ(Children(id), c.children);
        const Vec2 size = CtlMessageBoxTestSize(FrameGetRect(id));
        EXPECT_GT(size.x, 0);
        EXPECT_GT(size.y, 0);
        for (const uint32_t key : {CTL_BTN_KEY_ENTER, CTL_BTN_KEY_ESCAPE})
            Press(key);
        EXPECT_TRUE(Notices().empty());
        EXPECT_TRUE(FrameIsValid(id));
        FrameDestroy(id);
    }
}

// Missing texts, labels and records are asserted by the children and
// change nothing; a label for a button the box lacks is dropped quietly.
TEST_F(CtlMessageBoxTest, MissingTextsAndRecordsChangeNothing) {
    const uint32_t id = Make(CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0);
    struct Case {
        uint32_t msgId;
        const void* param;
        const char* assertion;  // null: none
    };
    const Case cases[] = {
        {CTL_MESSAGE_BOX_MSG_SET_TEXT, nullptr, "codedText"},
        {CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL, nullptr, "codedText"},
        {CTL_MESSAGE_BOX_MSG_SET_ICON, nullptr, "image"},
        {CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL, nullptr, nullptr},
        {CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL, TextGetCoded(3), nullptr},
        {CTL_MESSAGE_BOX_MSG_SET_THIRD_LABEL, TextGetCoded(3), nullptr},
        {CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL, TextGetCoded(3), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        CAssertCatcher asserts;
        CtlMessageBoxTestSend(id, c.msgId, c.param);
        EXPECT_EQ(asserts.Texts(), c.assertion ? std::vector<std::string>{c.assertion} : std::vector<std::string>{});
    }
    Advance();
    TFArray<char16_t> text;
    CtlTextGetPlainText(Child(id, CTL_MESSAGE_BOX_CHILD_TEXT), &text);
    EXPECT_EQ(std::u16string(text.Ptr()), u"Quit? 9");
    CtlBtnGetLabel(Child(id, CTL_MESSAGE_BOX_CHILD_ACCEPT), &text);
    EXPECT_EQ(std::u16string(text.Ptr()), u"_1");
    EXPECT_EQ(Children(id), (std::vector<uint32_t>{CTL_MESSAGE_BOX_CHILD_ICON, CTL_MESSAGE_BOX_CHILD_TEXT,
                                                   CTL_MESSAGE_BOX_CHILD_ACCEPT}));
}

// The check box's messages need the check box: without the style they are
// asserted and leave the out word as it was.
TEST_F(CtlMessageBoxTest, TheCheckBoxMessagesNeedTheCheckBox) {
    const uint32_t withCheck = Make(CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CHECK);
    const uint32_t without = Make(CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT);
    {
        CAssertCatcher asserts;
        FrameSendMsg(withCheck, CTL_MESSAGE_BOX_MSG_GET_CHECKED, nullptr, nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"isChecked"});
    }
    const char* style = "FrameTestStyles(frameId, CTL_MESSAGE_BOX_STYLE_BTN_CHECK)";
    CAssertCatcher asserts;
    EXPECT_EQ(CtlMessageBoxTestChecked(without), 7u);
    FrameSendMsg(without, CTL_MESSAGE_BOX_MSG_SET_CHECKED, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{style, style}));
    EXPECT_TRUE(Notices().empty());
}

// Installing no icon list is asserted and keeps the one installed.
TEST_F(CtlMessageBoxTest, InstallingNoIconListIsRefused) {
    CAssertCatcher asserts;
    CtlMessageBoxSetImageList(nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"imageList"});
}
