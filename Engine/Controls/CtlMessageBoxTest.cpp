#include "Engine/Controls/CtlMessageBox.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlBtnTestUtil.h"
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

Vec2 CtlMessageBoxTestSize(const FrameRect& r) {
    return {r.x1 - r.x0, r.y1 - r.y0};
}
Vec2 CtlMessageBoxTestSize(const std::array<float, 4>& r) {
    return {r[2] - r[0], r[3] - r[1]};
}

using CtlMessageBoxTestRect = std::array<float, 4>;

// A child's rectangle in the box's coordinates: x0, y0, x1, y1.
CtlMessageBoxTestRect CtlMessageBoxTestLocal(uint32_t boxId, uint32_t childCode) {
    const FrameRect box = FrameGetRect(boxId);
    const FrameRect r = FrameGetRect(FrameGetChild(boxId, childCode));
    return {r.x0 - box.x0, r.y0 - box.y0, r.x1 - box.x0, r.y1 - box.y0};
}

// Laid-out rectangles are snapped to 1/128 unit.
template <size_t N>
testing::AssertionResult CtlMessageBoxTestNear(const std::array<float, N>& actual, const std::array<float, N>& expected) {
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
    return CtlMessageBoxTestNear(std::array<float, 2>{actual.x, actual.y}, std::array<float, 2>{expected.x, expected.y});
}
testing::AssertionResult CtlMessageBoxTestNear(float actual, float expected) {
    return CtlMessageBoxTestNear(std::array<float, 1>{actual}, std::array<float, 1>{expected});
}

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
            EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_ICON),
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
                  CtlMessageBoxTestRect{left, size.y - CTL_MESSAGE_BOX_TEXT_TOP - textSize.y, left + textSize.x,
                             size.y - CTL_MESSAGE_BOX_TEXT_TOP}));
        float column = CTL_MESSAGE_BOX_TEXT_TOP + textSize.y + CTL_MESSAGE_BOX_TEXT_BOTTOM;
        float columnWidth = textSize.x;
        if (checkBox) {
            const Vec2 checkSize = FrameGetNativeSize(checkBox);
            EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_CHECK),
                      CtlMessageBoxTestRect{left, rowHeight + CTL_MESSAGE_BOX_CHECK_BOTTOM, left + checkSize.x,
                                 rowHeight + CTL_MESSAGE_BOX_CHECK_BOTTOM + checkSize.y}));
            column = CTL_MESSAGE_BOX_TEXT_TOP + textSize.y + CTL_MESSAGE_BOX_CHECK_TOP + checkSize.y +
                     CTL_MESSAGE_BOX_CHECK_BOTTOM;
            columnWidth = std::max(columnWidth, checkSize.x);
        }

        // The natural size: the row under the icon and the column.
        const float bodyWidth = beside + columnWidth;
        EXPECT_TRUE(CtlMessageBoxTestNear(size.x, std::max(rowWidth, bodyWidth)));
        EXPECT_EQ(c.textDecidesWidth, bodyWidth > rowWidth);
        EXPECT_TRUE(CtlMessageBoxTestNear(size.y, rowHeight + std::max(hasIcon ? CTL_MESSAGE_BOX_ICON_SIZE : 0.0f, column)));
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
    EXPECT_TRUE(CtlMessageBoxTestNear(CtlMessageBoxTestLocal(id, CTL_MESSAGE_BOX_CHILD_ICON), CtlMessageBoxTestRect{0, 244, 56, 300}));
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
