// The points display: the number, the icon of each size and colour (none
// at the largest size, whose place is kept), and the tool tips of the
// earned and possible colours.

#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Tests/AssertCatcher.h"

namespace {

using Ui::Achievements::IPointsFrame;

class AchPointsTest : public AchTest::CAchTestBase {
protected:
    uint32_t Make(uint32_t size, uint32_t colour) {
        // Codes count up from 10, so several displays can stand under the one parent, and the
        // lookup by code finds the one just made.
        const uint32_t code = m_nextCode++;
        EXPECT_NE(AchPointsCreate(m_parent, code, 0, size, colour), nullptr);
        return FrameGetChild(m_parent, code);
    }
    // A null image name becomes the empty string, which is also what Art gives for file 0; a case
    // without an icon can therefore be compared like the others.
    static std::u16string IconName(uint32_t display) {
        const char16_t* name =
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(display, ACH_POINTS_CHILD_ICON))->GetImageName();
        return name ? name : u"";
    }
    static std::u16string Art(uint32_t fileId) { return fileId ? CUiArtName(fileId).Get() : u""; }

    uint32_t m_nextCode = 10;
};

TEST_F(AchPointsTest, EachSizeAndColourHasItsStyleIconAndToolTip) {
    // The text style follows the size alone and the tool tip the colour alone. The icon depends on
    // both: colours 0 and 1 share one, colour 2 has its own, and size 2 has none.
    const struct {
        uint32_t size, colour;
        int32_t textStyle;
        uint32_t icon;
        uint32_t toolTip;  // 0: none
    } cases[] = {
        {0, 0, 6, 155061, 0},      {0, 1, 6, 155061, 171616}, {0, 2, 6, 155062, 171617},
        {1, 0, 5, 155059, 0},      {1, 1, 5, 155059, 171616}, {1, 2, 5, 155060, 171617},
        {2, 0, 9, 0, 0},           {2, 1, 9, 0, 171616},      {2, 2, 9, 0, 171617},
    };
    for (const auto& c : cases) {
        // Names the failing case by size and colour, for example "1/2", since the nine cases share
        // the same checks.
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.colour));
        const uint32_t display = Make(c.size, c.colour);
        const uint32_t number = FrameGetChild(display, ACH_POINTS_CHILD_NUMBER);
        EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(number)->GetStyle(), c.textStyle);
        EXPECT_EQ(IconName(display), Art(c.icon));
        Hover(display);
        EXPECT_EQ(ToolTip(display, ACH_POINTS_CHILD_TOOL_TIP),
                  c.toolTip ? std::u16string(TextGetCoded(c.toolTip)) : std::u16string());
    }
}

TEST_F(AchPointsTest, TheNumberShowsThePointsAndTheLargestSizeKeepsTheIconsPlace) {
    const uint32_t display = Make(2, 1);
    CtlInstanceFromFrame<IPointsFrame>(display)->SetPoints(1234);
    EXPECT_EQ(Coded(FrameGetChild(display, ACH_POINTS_CHILD_NUMBER)),
              std::u16string(TextFormat(ACH_POINTS_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, 1234, TEXT_PARAM_END)));
    const Vec2 number = FrameGetNativeSize(FrameGetChild(display, ACH_POINTS_CHILD_NUMBER));
    const Vec2 natural = FrameGetNativeSize(display);
    // The width is the number, a gap of 4 and the icon's 50, though size 2 shows no picture there.
    // The height is never under 57, which is more than the icon's side.
    EXPECT_FLOAT_EQ(natural.x, number.x + 4 + 50);
    EXPECT_FLOAT_EQ(natural.y, std::max(number.y, 57.0f));
    // The display is laid out at its own natural size from 0, 0, so the icon's left edge can be
    // checked directly as the number's width plus 4.
    FrameSetPosAndSize(display, {0, 0}, natural);
    Advance();
    const FrameRect icon = FrameGetRect(FrameGetChild(display, ACH_POINTS_CHILD_ICON));
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, 50);
    EXPECT_FLOAT_EQ(icon.y1 - icon.y0, 50);
    EXPECT_FLOAT_EQ(icon.x0, number.x + 4);
}

TEST_F(AchPointsTest, ASizeOrColourPastTheTablesIsRefused) {
    const uint32_t display = Make(0, 2);
    IPointsFrame* points = CtlInstanceFromFrame<IPointsFrame>(display);
    CAssertCatcher asserts;
    // 3 is the first size past the table, as the valid ones are 0 to 2; 7 lies well past the
    // colours.
    points->SetSize(3);
    points->SetColour(7);
    EXPECT_TRUE(asserts.Saw("size < ACH_POINTS_SIZES"));
    EXPECT_TRUE(asserts.Saw("colour < ACH_POINTS_COLOURS"));
    // The display was made with colour 2 rather than 0, so a refused call that reset the colour
    // would show up here and in the icon.
    EXPECT_EQ(points->GetSize(), 0u);
    EXPECT_EQ(points->GetColour(), 2u);
    EXPECT_EQ(IconName(display), Art(155062));
}

}  // namespace
