// The collapsible section: it opens expanded; a click on the header, or
// the state message, collapses and expands it (turning the arrow and
// sliding the body, or at once); asking for its state again flashes the
// header; the header on top and the body below it, scaled by its fraction;
// the natural size; the body's messages and notifications; the end of the
// body ends the section; a title with header content is refused.

#include "Game/Ui/Controls/CtlCollapsible.h"

#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlCollapsibleInt.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CCollapsible;
using Ui::CCollapsibleHeader;

constexpr uint32_t COLLAPSIBLE_TEST_CODE = 6;
constexpr FrameRect COLLAPSIBLE_TEST_RECT = {100, 100, 400, 300};
constexpr Vec2 COLLAPSIBLE_TEST_CONTENT = {200, 100};

// The body's content: a fixed natural size (none once emptied), and the
// control messages it was sent.
Vec2 s_collapsibleTestContent = COLLAPSIBLE_TEST_CONTENT;
std::vector<uint32_t> s_collapsibleTestContentMsgs;

void CollapsibleTestContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = s_collapsibleTestContent.x;
        answer[1] = s_collapsibleTestContent.y;
        return;
    }
    if (hdr->msgId >= FRAME_MSG_EX)
        s_collapsibleTestContentMsgs.push_back(hdr->msgId);
    FrameDefProc(hdr, param, out);
}

void CollapsibleTestHeaderContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

class CtlCollapsibleTest : public CCtlDialogTestBase {
protected:
    void TearDown() override {
        CCtlDialogTestBase::TearDown();
        s_collapsibleTestContent = COLLAPSIBLE_TEST_CONTENT;
        s_collapsibleTestContentMsgs.clear();
    }
    uint32_t Make(uint32_t style = 0, const char16_t* title = nullptr) {
        const uint32_t id = CtlCollapsibleCreate(m_parent, style, COLLAPSIBLE_TEST_CODE, 0,
                                                 CollapsibleTestContentProc, nullptr, title);
        FrameSetRect(id, COLLAPSIBLE_TEST_RECT);
        Advance();
        return id;
    }
    static CCollapsible* Section(uint32_t id) { return CtlDialogTestInstance<CCollapsible>(id, CtlCollapsibleProc); }
    static uint32_t Header(uint32_t id) { return FrameGetChild(id, CTL_COLLAPSIBLE_CHILD_HEADER); }
    static uint32_t Body(uint32_t id) { return FrameGetChild(id, CTL_COLLAPSIBLE_CHILD_BODY); }
    static CCollapsibleHeader* HeaderObject(uint32_t id) {
        return CtlDialogTestInstance<CCollapsibleHeader>(Header(id), CtlCollapsibleHeaderProc);
    }
    void ClickHeader(uint32_t id) {
        const FrameRect rect = FrameGetRect(Header(id));
        Click({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
    }
    static void AdvanceBy(float seconds) {
        for (int step = 0; step < int(seconds * 100 + 0.5f); ++step)
            Advance();
    }
    static size_t StateNotices() {
        size_t count = 0;
        for (const uint32_t id : Heard())
            count += id == CTL_COLLAPSIBLE_NOTIFY_STATE;
        return count;
    }
};

}  // namespace

// A new section is open with its arrow at rest. A click or an animated
// request turns the arrow a quarter and slides the body over about 0.1 s;
// a request without animation gets there at once. Each change tells the
// parent once; the same state asked for again tells nobody.
TEST_F(CtlCollapsibleTest, ClicksAndRequestsCollapseAndExpand) {
    enum Way { CLICK, ANIMATED, AT_ONCE };
    struct Case {
        const char* what;
        Way way;
        bool expanded;  // asked for (a click toggles)
        size_t notices;
        bool glides;
    };
    const Case cases[] = {
        {"a click", CLICK, false, 1, true},
        {"animated", ANIMATED, false, 1, true},
        {"at once", AT_ONCE, false, 1, false},
        {"open already, animated", ANIMATED, true, 0, false},
        {"open already, at once", AT_ONCE, true, 0, false},
    };
    for (const Case& c : cases) {
        const uint32_t id = Make();
        EXPECT_EQ(CtlCollapsibleGetState(id), 1u) << c.what;
        EXPECT_EQ(HeaderObject(id)->GetArrow().value, 0) << c.what;
        EXPECT_EQ(Section(id)->GetBody().value, 1) << c.what;
        Heard();
        if (c.way == CLICK)
            ClickHeader(id);
        else
            CtlCollapsibleSetState(id, c.expanded, c.way == ANIMATED);
        const float target = c.expanded ? 0.0f : 1.0f;
        EXPECT_EQ(CtlCollapsibleGetState(id), c.expanded ? 1u : 0u) << c.what;
        EXPECT_EQ(StateNotices(), c.notices) << c.what;
        EXPECT_EQ(HeaderObject(id)->GetArrow().target, target) << c.what;
        EXPECT_EQ(Section(id)->GetBody().target, 1 - target) << c.what;
        Advance();
        Advance();
        const float arrow = HeaderObject(id)->GetArrow().value;
        const float body = Section(id)->GetBody().value;
        if (c.glides) {
            EXPECT_GT(arrow, 0) << c.what;
            EXPECT_LT(arrow, 1) << c.what;
            EXPECT_GT(body, 0) << c.what;
            EXPECT_LT(body, 1) << c.what;
        } else {
            EXPECT_EQ(arrow, target) << c.what;
            EXPECT_EQ(body, 1 - target) << c.what;
        }
        AdvanceBy(0.5f);
        EXPECT_EQ(HeaderObject(id)->GetArrow().value, target) << c.what;
        EXPECT_EQ(Section(id)->GetBody().value, 1 - target) << c.what;
        EXPECT_EQ(FrameIsShown(Body(id)), c.expanded) << c.what;
        FrameDestroy(id);
        Advance();
    }
}

// Asking for the state it has, animated, flashes the header: the flash
// starts full and fades over about half a second. Without animation, or
// for the other state, nothing flashes.
TEST_F(CtlCollapsibleTest, TheSameStateAgainFlashesTheHeader) {
    struct Case {
        bool expanded, animate;
        float flash;
    };
    const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        const uint32_t id = Make();
        CtlCollapsibleSetState(id, c.expanded, c.animate);
        EXPECT_EQ(HeaderObject(id)->GetFlash().value, c.flash) << c.expanded << c.animate;
        if (c.flash != 0) {
            AdvanceBy(0.2f);
            EXPECT_GT(HeaderObject(id)->GetFlash().value, 0);
            EXPECT_LT(HeaderObject(id)->GetFlash().value, 1);
            AdvanceBy(2);
            EXPECT_EQ(HeaderObject(id)->GetFlash().value, 0);
        }
        FrameDestroy(id);
    }
}

// The header takes its natural height at the top; the body lies right
// under it, its natural height times the fraction, within the section's
// margins; a closed body is hidden. The natural size is the wider part and
// the header's height plus the body's scaled one.
TEST_F(CtlCollapsibleTest, TheBodyLiesUnderTheHeaderScaledByItsFraction) {
    struct Case {
        const char* what;
        float fraction;
        CtlCollapsibleMargin margin;
        FrameRect header, body;
        Vec2 natural;
    };
    const Case cases[] = {
        {"open", 1, {0, 0}, {100, 268, 400, 300}, {100, 168, 400, 268}, {200, 132}},
        {"half", 0.5f, {0, 0}, {100, 268, 400, 300}, {100, 218, 400, 268}, {200, 82}},
        {"margins left and top", 1, {10, CTL_COLLAPSIBLE_EDGE_LEFT | CTL_COLLAPSIBLE_EDGE_TOP}, {110, 258, 400, 290},
         {110, 158, 400, 258}, {210, 142}},
    };
    for (const Case& c : cases) {
        const uint32_t id = Make();
        FrameSendMsg(id, CTL_COLLAPSIBLE_MSG_SET_MARGIN, const_cast<CtlCollapsibleMargin*>(&c.margin), nullptr);
        // Held there: the fraction's target too.
        auto& body = const_cast<MathSmoothDampState&>(Section(id)->GetBody());
        body.value = body.target = c.fraction;
        FrameInvalidateNativeSize(id);
        FrameInvalidateLayout(id);
        Advance();
        const FrameRect header = FrameGetRect(Header(id)), placed = FrameGetRect(Body(id));
        EXPECT_EQ(header.x0, c.header.x0) << c.what;
        EXPECT_EQ(header.y0, c.header.y0) << c.what;
        EXPECT_EQ(header.x1, c.header.x1) << c.what;
        EXPECT_EQ(header.y1, c.header.y1) << c.what;
        EXPECT_EQ(placed.x0, c.body.x0) << c.what;
        EXPECT_EQ(placed.y0, c.body.y0) << c.what;
        EXPECT_EQ(placed.y1, c.body.y1) << c.what;
        EXPECT_EQ(FrameGetNativeSize(id), c.natural) << c.what;
        FrameDestroy(id);
    }
    const uint32_t id = Make();
    CtlCollapsibleSetState(id, false, false);
    Advance();
    EXPECT_FALSE(FrameIsShown(Body(id)));
    EXPECT_EQ(FrameGetNativeSize(id), (Vec2{200, 32}));
}

// With style 0x100 an empty body hides the whole section, which then has
// no size.
TEST_F(CtlCollapsibleTest, AnEmptyBodyHidesASectionThatAsksSo) {
    s_collapsibleTestContent = {0, 0};
    const uint32_t hiding = Make(CTL_COLLAPSIBLE_STYLE_HIDE_EMPTY);
    const uint32_t plain = Make();
    EXPECT_EQ(FrameGetNativeSize(hiding), (Vec2{0, 0}));
    EXPECT_FALSE(FrameIsShown(hiding));
    EXPECT_EQ(FrameGetNativeSize(plain), (Vec2{32, 32}));
    EXPECT_TRUE(FrameIsShown(plain));
}

// The section's other control messages reach the body's content; the
// content's notifications reach the section's parent; the title's text and
// its replacement are the section's to tell.
TEST_F(CtlCollapsibleTest, MessagesAndNotificationsPassThrough) {
    const uint32_t id = Make(0, TextGetCoded(12));
    const uint32_t content = CtlCollapsibleGetContentFrame(id);
    ASSERT_NE(content, 0u);
    EXPECT_EQ(content, CtlViewGetContentFrameId(Body(id)));
    FrameSendMsg(id, 0x1234, nullptr, nullptr);
    EXPECT_EQ(s_collapsibleTestContentMsgs, std::vector<uint32_t>{0x1234});
    Heard();
    FrameNotify(content, 7, 0, nullptr);
    EXPECT_EQ(Heard(), std::vector<uint32_t>{7});
    TFArray<char16_t> title;
    FrameSendMsg(id, CTL_COLLAPSIBLE_MSG_GET_TITLE, nullptr, &title);
    EXPECT_EQ(std::u16string(title.Ptr()), u"En 12");
    FrameNotify(FrameGetChild(Header(id), CTL_COLLAPSIBLE_HEADER_CHILD_TITLE), 6, 0, nullptr);
    EXPECT_EQ(Heard(), std::vector<uint32_t>{CTL_COLLAPSIBLE_NOTIFY_TITLE});
}

// The end of the body's view ends the section.
TEST_F(CtlCollapsibleTest, DestroyingTheBodyDestroysTheSection) {
    const uint32_t id = Make();
    FrameDestroy(Body(id));
    EXPECT_FALSE(FrameIsValid(id));
}

// A header asked for both a title and header content is refused: the
// section makes neither header nor body.
TEST_F(CtlCollapsibleTest, ATitleWithHeaderContentIsRefused) {
    CAssertCatcher catcher;
    CtlCollapsibleParam param{0,       CollapsibleTestContentProc, nullptr, TextGetCoded(12), 0, 0,
                              nullptr, CollapsibleTestHeaderContentProc};
    const uint32_t id = FrameCreate(m_parent, 0, COLLAPSIBLE_TEST_CODE, CtlCollapsibleProc, &param);
    EXPECT_TRUE(catcher.Saw("!createParam.codedText"));
    EXPECT_EQ(Header(id), 0u);
    EXPECT_EQ(Body(id), 0u);
    param.codedText = nullptr;
    const uint32_t withContent = FrameCreate(m_parent, 0, COLLAPSIBLE_TEST_CODE + 1, CtlCollapsibleProc, &param);
    uint32_t headerContent = 0;
    FrameSendMsg(withContent, CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT, nullptr, &headerContent);
    EXPECT_NE(headerContent, 0u);
    EXPECT_EQ(catcher.Count(), 1u);
}

namespace {

class CtlCollapsiblePaintTest : public CCtlSkinTestBase {};

}  // namespace

// The header draws its bar on layer 0, the flash over it on layer 1 only
// while it shows, and the arrow on layer 2, with the icon beside it when
// there is one.
TEST_F(CtlCollapsiblePaintTest, TheHeaderDrawsItsLayers) {
    struct Case {
        const char* what;
        const char16_t* icon;
        bool flash;
        size_t layers[3];
    };
    const Case cases[] = {
        {"plain", nullptr, false, {1, 0, 1}},
        {"flashing", nullptr, true, {1, 1, 1}},
        {"with an icon", u"collapsible-icon", false, {1, 0, 2}},
    };
    uint32_t code = COLLAPSIBLE_TEST_CODE;
    for (const Case& c : cases) {
        CtlCollapsibleParam param{0, CollapsibleTestContentProc, nullptr, nullptr, 20, 20, c.icon, nullptr};
        const uint32_t id = FrameCreate(m_parent, 0, code++, CtlCollapsibleProc, &param);
        FrameSetRect(id, COLLAPSIBLE_TEST_RECT);
        Advance();
        if (c.flash)
            CtlCollapsibleSetState(id, true, true);
        Paint();
        const uint32_t header = FrameGetChild(id, CTL_COLLAPSIBLE_CHILD_HEADER);
        for (uint32_t layer = 0; layer < 3; ++layer)
            EXPECT_EQ(Drawn(header, layer), c.layers[layer]) << c.what << " layer " << layer;
        FrameDestroy(id);
    }
}
