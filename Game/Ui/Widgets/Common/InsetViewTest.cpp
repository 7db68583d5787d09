// The inset view: the title bar's children shown and hidden together (a
// header made while it is hidden starts hidden), the title, the content
// replaced with its view, the layout with and without the title bar and
// with a vertical scroll bar, the natural size, the painted background and
// the view's notifications passed on.

#include "Game/Ui/Widgets/Common/InsetView.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Ui::IInsetView;

// A content or header of a fixed natural size.
Vec2 s_insetViewTestSize = {100, 50};
// Answers the native size query from the shared static, so a test sizes its content by writing
// s_insetViewTestSize before the layout asks. Content and header share that size, since both are
// made with this procedure.
void InsetViewTestBoxProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = s_insetViewTestSize.x;
        msg->answer[1] = s_insetViewTestSize.y;
        return;
    }
    FrameDefProc(hdr, param, out);
}

class InsetViewTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_frame = FrameCreate(m_parent, 0, 1, InsetViewProc, nullptr);
        // The layout numbers below come from this 300 x 200 size: with the title bar shown, the
        // view is left 200 - 32 = 168 units of height.
        FrameSetPosAndSize(m_frame, {20, 20}, {300, 200});
        m_inset = CtlInstanceFromFrame<IInsetView>(m_frame);
    }
    void TearDown() override {
        // The static outlives the fixture. Without this reset, the 1000-unit-tall content of the
        // layout test would carry over into the next test.
        s_insetViewTestSize = {100, 50};
        CCtlSkinTestBase::TearDown();
    }
    // Gives a frame's rectangle relative to the inset's own corner, so that checks don't depend on
    // the (20, 20) position. y grows upward: the title bar's lower edge is at y 168 and the view
    // starts at 0.
    FrameRect Local(uint32_t frame) const {
        const FrameRect rect = FrameGetRect(frame), origin = FrameGetRect(m_frame);
        return {rect.x0 - origin.x0, rect.y0 - origin.y0, rect.x1 - origin.x0, rect.y1 - origin.y0};
    }

    uint32_t m_frame = 0;
    IInsetView* m_inset = nullptr;
};

}  // namespace

// The title bar and title frames exist from creation, while header, view and content ids stay 0
// until SetHeader or SetContent makes them.
TEST_F(InsetViewTest, TheTitleBarShowsAndHidesItsChildrenTogether) {
    EXPECT_EQ(m_inset->GetHeaderFrame(), 0u);
    EXPECT_EQ(m_inset->GetViewFrame(), 0u);
    EXPECT_EQ(m_inset->GetContentFrame(), 0u);
    const uint32_t bar = FrameGetChild(m_frame, Ui::INSET_VIEW_CHILD_TITLE_BAR);
    const uint32_t title = FrameGetChild(m_frame, Ui::INSET_VIEW_CHILD_TITLE);
    m_inset->SetTitle(TextGetCoded(49780));
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(title)->GetCodedText(&coded);
    EXPECT_EQ(ErrorTestRender(coded.Ptr()), "49780");
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(title)->GetStyle(), Ui::INSET_VIEW_TITLE_TEXT_STYLE);

    struct Step {
        bool barShown;
        bool makeHeader;
    };
    // The order matters, as one inset runs through all the steps: a header made while shown, the
    // same one hidden, one replaced while hidden, that one shown again, and one replaced while
    // shown. The third step checks that a new header takes on the bar's hidden state.
    const Step steps[] = {{true, true}, {false, false}, {false, true}, {true, false}, {true, true}};
    for (const Step& step : steps) {
        m_inset->SetTitleBarShown(step.barShown);
        // Read before SetHeader, after which the inset answers the new header's id.
        const uint32_t old = m_inset->GetHeaderFrame();
        if (step.makeHeader) {
            const uint32_t header = m_inset->SetHeader(InsetViewTestBoxProc, nullptr);
            EXPECT_EQ(m_inset->GetHeaderFrame(), header);
            EXPECT_NE(header, 0u);
            if (old) {
                // A destroyed frame can still count as valid while its destruction is under way,
                // so either state is accepted as gone.
                EXPECT_FALSE(FrameIsValid(old) && !FrameIsDestroying(old)) << "the old header is gone";
            }
        }
        EXPECT_EQ(FrameIsShown(bar), step.barShown);
        EXPECT_EQ(FrameIsShown(title), step.barShown);
        EXPECT_EQ(FrameIsShown(m_inset->GetHeaderFrame()), step.barShown);
    }
}

TEST_F(InsetViewTest, ReplacingTheContentDestroysTheOldViewAndItsContent) {
    const uint32_t first = m_inset->SetContent(0, 0, InsetViewTestBoxProc, nullptr);
    const uint32_t firstView = m_inset->GetViewFrame();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(m_inset->GetContentFrame(), first);
    EXPECT_EQ(CtlViewFromContent(first), firstView);
    EXPECT_TRUE(FrameTestStyles(firstView, Ui::INSET_VIEW_VIEW_STYLE) == Ui::INSET_VIEW_VIEW_STYLE);
    // The first view was made with no style of its own and had the fixed bits; this one checks
    // that the owner's bits get through as well.
    const uint32_t second = m_inset->SetContent(0, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, InsetViewTestBoxProc, nullptr);
    EXPECT_EQ(m_inset->GetContentFrame(), second);
    EXPECT_TRUE(FrameTestStyles(m_inset->GetViewFrame(), CTL_VIEW_STYLE_SCROLL_ON_RIGHT));
    for (const uint32_t gone : {first, firstView})
        EXPECT_FALSE(FrameIsValid(gone) && !FrameIsDestroying(gone));
}

TEST_F(InsetViewTest, TheViewFillsWhatTheTitleBarLeaves) {
    struct Case {
        bool barShown;
        Vec2 content;
        bool scrolls;  // the content is taller than the view
    };
    const Case cases[] = {
        {true, {100, 50}, false},
        {false, {100, 50}, false},
        {true, {100, 1000}, true},
        {false, {100, 1000}, true},
    };
    for (const Case& c : cases) {
        // Set before SetContent, so that the new content already answers with this case's size.
        s_insetViewTestSize = c.content;
        m_inset->SetContent(0, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, InsetViewTestBoxProc, nullptr);
        m_inset->SetHeader(InsetViewTestBoxProc, nullptr);
        m_inset->SetTitleBarShown(c.barShown);
        Advance();
        Advance();
        // 168 with the title bar and 200 without it.
        const float top = c.barShown ? 200 - Ui::INSET_VIEW_TITLE_BAR_HEIGHT : 200;
        const uint32_t view = m_inset->GetViewFrame();
        EXPECT_EQ(CtlViewGetScrollInfo(view).present != 0, c.scrolls);
        const FrameRect viewRect = Local(view);
        EXPECT_FLOAT_EQ(viewRect.x0, 0);
        EXPECT_FLOAT_EQ(viewRect.y0, 0);
        EXPECT_FLOAT_EQ(viewRect.y1, top) << c.barShown;
        // With a scroll bar the view ends INSET_VIEW_BAR_OVERHANG past the inset: 300 + 10 = 310.
        EXPECT_FLOAT_EQ(viewRect.x1, c.scrolls ? 310 : 300) << "a scroll bar reaches past the right edge";
        if (c.barShown) {
            const FrameRect bar = Local(FrameGetChild(m_frame, Ui::INSET_VIEW_CHILD_TITLE_BAR));
            EXPECT_FLOAT_EQ(bar.y0, top);
            EXPECT_FLOAT_EQ(bar.x1 - bar.x0, 300);
            const FrameRect header = Local(m_inset->GetHeaderFrame());
            EXPECT_FLOAT_EQ(header.x1, 300) << "right-aligned";
            const FrameRect title = Local(FrameGetChild(m_frame, Ui::INSET_VIEW_CHILD_TITLE));
            EXPECT_FLOAT_EQ(title.x0, Ui::INSET_VIEW_TITLE_LEFT);
            EXPECT_FLOAT_EQ(title.y1, 200 - Ui::INSET_VIEW_TITLE_TOP);
        }
        const Vec2 natural = FrameGetNativeSizeFit(m_frame, {600, 200});
        // The inset measures its view with the space it would give it. For a width of 600 and a
        // height of 200 that is 168 high with the bar and 610 wide with a scroll bar.
        const Vec2 viewNatural = FrameGetNativeSizeFit(view, {c.scrolls ? 610.0f : 600.0f, top});
        EXPECT_FLOAT_EQ(natural.y, (c.barShown ? Ui::INSET_VIEW_TITLE_BAR_HEIGHT : 0) + viewNatural.y);
        // The title bar's art sets a minimum width: while the bar is shown, the inset asks for at
        // least 512.
        EXPECT_FLOAT_EQ(natural.x, std::max(c.barShown ? Ui::INSET_VIEW_TITLE_BAR_ART_WIDTH : 0, viewNatural.x));
        Paint();
        EXPECT_EQ(Drawn(m_frame, 0), 1u) << "the background";
        EXPECT_EQ(Drawn(m_frame, 1), 9u) << "the border's nine pieces";
    }
}

TEST_F(InsetViewTest, TheViewsNotificationsReachTheParent) {
    const uint32_t content = m_inset->SetContent(0, 0, InsetViewTestBoxProc, nullptr);
    Advance();
    // Taking the notices empties the list, so that what creation and layout sent doesn't count
    // toward the two expected below.
    Notices();
    // The content's parent is the view, so this notice has to pass through both the view and the
    // inset with its code and value unchanged.
    FrameNotify(content, 7, 42, nullptr);
    FrameNotify(m_inset->GetViewFrame(), CTL_VIEW_NOTIFY_SCROLLED, 5, nullptr);
    const CtlBtnTestNotices notices = Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], (CtlTextTestNotify{7, 42}));
    EXPECT_EQ(notices[1], (CtlTextTestNotify{CTL_VIEW_NOTIFY_SCROLLED, 5}));
    FrameNotify(m_inset->GetViewFrame(), CTL_VIEW_NOTIFY_BAR, 0, nullptr);
    EXPECT_TRUE(Notices().empty()) << "a bar change stays with the inset";
}
