// The influence display: the amount text below and above 2^32, the icon of
// the amount's sign, the exact amount in the tool tip, and the text style
// and colour it passes on.

#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

class GuildInfluenceDisplayTest : public CGuildDialogTestBase {
protected:
    uint32_t Open() {
        m_display = FrameCreate(m_parent, 0, 4, GuildInfluenceDisplayProc, nullptr);
        FrameSetPosAndSize(m_display, {20, 20}, {200, 30});
        Advance();
        return m_display;
    }
    Ui::GuildDialog::IGuildInfluenceDisplay* Display() const {
        return CtlInstanceFromFrame<Ui::GuildDialog::IGuildInfluenceDisplay>(m_display);
    }
    std::string Amount() const {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(FrameGetChild(m_display, GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT))
            ->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    std::u16string Icon() const {
        const char16_t* name =
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(m_display, GUILD_INFLUENCE_DISPLAY_CHILD_ICON))
                ->GetImageName();
        return name ? name : u"";
    }
    static std::u16string Art(uint32_t fileId) { return CUiArtName(fileId).Get(); }

    uint32_t m_display = 0;
};

}  // namespace

// Numbers up to 31 bits as they are; from 2^31 to 2^32 no text (the tool
// tip says why); from 2^32 on thousands, truncated toward zero; past what
// thousands can show, the literal.
TEST_F(GuildInfluenceDisplayTest, TheAmountTextBelowAndAbove2To32) {
    struct Case {
        int64_t amount;
        const char* text;
        const char* toolTip;
        bool negative;
    };
    const Case cases[] = {
        {0, "49780(n1=0)", "46205(s1=[49780(n1=0)])", false},
        {-250, "49784(n1=250)", "46205(s1=[49784(n1=250)])", true},
        {2147483647, "49780(n1=2147483647)", "46205(s1=[49780(n1=2147483647)])", false},
        {3000000000, "", "46205(s1=[49787(l1='A whole bunch (mkstr)')])", false},
        {-3000000000, "", "46205(s1=[49787(l1='A whole bunch (mkstr)')])", true},
        {4294967296, "173620(s1=[49780(n1=4294967)])", "46205(s1=[49787(l1='A whole bunch (mkstr)')])", false},
        {5000000000, "173620(s1=[49780(n1=5000000)])", "46205(s1=[49787(l1='A whole bunch (mkstr)')])", false},
        {-5000000999, "173620(s1=[49784(n1=5000000)])", "46205(s1=[49787(l1='A whole bunch (mkstr)')])", true},
        {std::numeric_limits<int64_t>::max(), "49787(l1='A whole bunch (mkstr)')",
         "46205(s1=[49787(l1='A whole bunch (mkstr)')])", false},
        {std::numeric_limits<int64_t>::min(), "49787(l1='A whole bunch (mkstr)')",
         "46205(s1=[49787(l1='A whole bunch (mkstr)')])", true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Display()->SetInfluence(c.amount);
        EXPECT_EQ(Display()->GetInfluence(), c.amount);
        EXPECT_EQ(Amount(), c.text);
        EXPECT_EQ(ErrorTestRender(GuildInfluenceToolTipText(c.amount)), c.toolTip);
        EXPECT_EQ(Icon(), Art(c.negative ? GUILD_INFLUENCE_DISPLAY_ART_ICON_NEGATIVE : GUILD_INFLUENCE_DISPLAY_ART_ICON));
    }
}

// A new display shows 0 with the non-negative icon; the icon is a line
// high at the top right corner, the text against its left side.
TEST_F(GuildInfluenceDisplayTest, ANewDisplayShowsZeroBesideItsIcon) {
    Open();
    EXPECT_EQ(Amount(), "49780(n1=0)");
    EXPECT_EQ(Icon(), Art(GUILD_INFLUENCE_DISPLAY_ART_ICON));
    Display()->SetInfluence(1250);
    Advance();
    const FrameRect whole = FrameGetRect(m_display);
    const FrameRect icon = FrameGetRect(FrameGetChild(m_display, GUILD_INFLUENCE_DISPLAY_CHILD_ICON));
    const FrameRect text = FrameGetRect(FrameGetChild(m_display, GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT));
    EXPECT_FLOAT_EQ(icon.x1, whole.x1);
    EXPECT_FLOAT_EQ(icon.y1, whole.y1);
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, icon.y1 - icon.y0);
    EXPECT_FLOAT_EQ(text.x1, icon.x0);
    EXPECT_GT(text.x1 - text.x0, 0);
}

// The style reaches the amount text; the mouse brings up the tool tip of
// the exact amount.
TEST_F(GuildInfluenceDisplayTest, TheStyleAndTheToolTipReachTheirChildren) {
    Open();
    Display()->SetTextStyle(7);
    const uint32_t text = FrameGetChild(m_display, GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT);
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(text)->GetStyle(), 7);
    Display()->SetInfluence(42);
    Move(Centre(m_display));
    Advance();
    EXPECT_NE(FrameGetChild(m_display, GUILD_INFLUENCE_DISPLAY_CHILD_TOOL_TIP), 0u);
}
