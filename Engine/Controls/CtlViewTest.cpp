/*
 * Runs the scroll view inside a real frame tree and checks its bars, layout, scrolling,
 * notifications and message forwarding. Contents and headers are test frames that answer size
 * queries from s_viewTestBoxes and log control messages in s_viewTestMsgs; the owner frame logs
 * what the view tells it in s_viewTestNotes and can run a callback on it. These globals are shared
 * by the tests, so the fixture empties them after each one, and a test clears a log itself before
 * the step it wants to observe. Layout happens on Advance, and gliding offsets arrive at their
 * targets after Settle.
 */
#include "Engine/Controls/CtlView.h"

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// What a test content answers as its natural size: its size, the same area
// at the width it is allowed when it wraps, or a bit more than it is
// allowed when it grows (it never settles).
struct ViewTestBox {
    Vec2 size;
    bool wraps = false;
    bool grows = false;
};
// Keyed by frame id. Resize changes an entry in place, and the content answers with the new size
// when it is next asked.
std::map<uint32_t, ViewTestBox> s_viewTestBoxes;
// The control messages the test frames saw, {frame, message, param word}.
struct ViewTestMsg {
    uint32_t frameId, msgId, word;
    bool operator==(const ViewTestMsg&) const = default;
};
std::vector<ViewTestMsg> s_viewTestMsgs;

// A wrapping box keeps its area: 300 x 100 allowed a width of 200 answers 200 x 150. A growing box
// allowed 100 x 100 answers 101 x 101, so allowing it what it asked for makes it ask for more
// again.
Vec2 ViewTestNatural(const ViewTestBox& box, Vec2 max) {
    if (box.grows)
        return {max.x + 1, max.y + 1};
    if (!box.wraps)
        return box.size;
    const float width = std::min(box.size.x, max.x);
    return {width, box.size.x * box.size.y / width};
}

// Content and header: its box comes with the create parameter or later in
// s_viewTestBoxes; control messages are logged and answered with 0x5A.
void ViewTestBoxProc(const FrameMsgHdr* hdr, void* param, void* out) {
    switch (hdr->msgId) {
    // The create message's param points at the creator's pointer, hence the double indirection.
    // The box is copied here, so later changes go through the map; a frame created with null gets
    // a 0 x 0 box when its size is first asked.
    case FRAME_MSG_CREATE:
        if (const void* box = *static_cast<void* const*>(param))
            s_viewTestBoxes[hdr->frameId] = *static_cast<const ViewTestBox*>(box);
        break;
    case FRAME_MSG_GET_NATIVE_SIZE: {
        const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
        const Vec2 size = ViewTestNatural(s_viewTestBoxes[hdr->frameId], {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
        break;
    }
    default:
        // A param that is not null is read as one 32-bit word, so a test that sends a message
        // through to this frame must pass a uint32_t or null.
        if (hdr->msgId >= FRAME_MSG_EX) {
            s_viewTestMsgs.push_back({hdr->frameId, hdr->msgId, param ? *static_cast<uint32_t*>(param) : 0});
            if (out)
                *static_cast<uint32_t*>(out) = 0x5A;
        }
        break;
    }
}

// What the owner heard from the view, with copies of the records.
struct ViewTestNote {
    uint32_t childCode, notifyId, param;
    void* data;
    CtlViewContentSizeChange size;
    CtlViewBarChange bar;
};
std::vector<ViewTestNote> s_viewTestNotes;
std::function<void(const FrameNotifyMsg&)> s_viewTestOnNotify;

void ViewTestOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        // Both records start empty and are filled for the one notification that carries each.
        ViewTestNote note{msg.childCode, msg.notifyId, msg.param, msg.data, {}, {}};
        if (msg.notifyId == CTL_VIEW_NOTIFY_CONTENT_SIZE)
            note.size = *static_cast<const CtlViewContentSizeChange*>(msg.data);
        if (msg.notifyId == CTL_VIEW_NOTIFY_BAR)
            note.bar = *static_cast<const CtlViewBarChange*>(msg.data);
        // Logged before the callback runs, so a notification is on record even when the callback
        // destroys the view that sent it.
        s_viewTestNotes.push_back(note);
        if (s_viewTestOnNotify) {
            // Calling a copy keeps the function alive while it runs, even if it replaces or clears
            // s_viewTestOnNotify.
            const auto on = s_viewTestOnNotify;
            on(msg);
        }
    }
    FrameDefProc(hdr, param, out);
}

// A widget's own bars: a class on the scroll bar that changes nothing.
void ViewTestBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlScrollProc;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// A widget class on the view that makes its bars of that class.
void ViewTestOwnBarsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlViewBaseProc;
        return;
    }
    // The bar class is the answer to a question the view sends to itself, which lets a class above
    // it decide. The message still goes on to FrameDefProc afterwards.
    if (hdr->msgId == CTL_VIEW_MSG_GET_BAR_CLASS)
        *static_cast<FFrameProc*>(out) = ViewTestBarProc;
    FrameDefProc(hdr, param, out);
}

// The child code given to the views here. Notifications must reach the owner under this code,
// including those that began in the content.
constexpr uint32_t VIEW_TEST_CODE = 7;
constexpr Vec2 VIEW_TEST_ORIGIN = {100, 100};
constexpr uint32_t R = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr uint32_t L = CTL_VIEW_STYLE_SCROLL_ON_LEFT;
constexpr uint32_t B = CTL_VIEW_STYLE_SCROLL_ON_BOTTOM;
constexpr uint32_t T = CTL_VIEW_STYLE_SCROLL_ON_TOP;
constexpr uint32_t A = CTL_VIEW_STYLE_SCROLL_ALWAYS;

// Rectangles are compared as text so that a failure prints readable numbers. std::to_string keeps
// six decimals, so smaller differences go unseen, and a negative zero would print differently from
// zero.
std::string ViewTestRect(const FrameRect& r) {
    return "{" + std::to_string(r.x0) + ", " + std::to_string(r.y0) + ", " + std::to_string(r.x1) + ", " +
           std::to_string(r.y1) + "}";
}

std::string ViewTestInfo(const CtlViewScrollInfo& i) {
    return "{" + std::to_string(i.present) + ", " + std::to_string(i.page) + ", " + std::to_string(i.min) + ", " +
           std::to_string(i.max) + ", " + std::to_string(i.position) + "}";
}

// Gives each test an owner frame as large as the screen, with helpers to build a view in it and
// measure the parts. Rectangles have y growing upwards: a header docked above the content has the
// larger y values, and a bar on the bottom starts at y 0.
class CtlViewTest : public FrameMouseTestBase {
protected:
    // The base is set up first, and the owner then goes under s_frameMouseTestTop as the parent of
    // the views.
    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_owner = FrameCreate(s_frameMouseTestTop, 0, 0, ViewTestOwnerProc, nullptr);
        FrameSetPosAndSize(m_owner, {0, 0}, m_screen);
    }
    // The globals are emptied after the base has torn down, so that anything logged meanwhile does
    // not leak into the next test. The callback goes too, since it may hold the id of a view from
    // this test.
    void TearDown() override {
        FrameMouseTestBase::TearDown();
        s_viewTestBoxes.clear();
        s_viewTestMsgs.clear();
        s_viewTestNotes.clear();
        s_viewTestOnNotify = nullptr;
    }

    // A view at VIEW_TEST_ORIGIN with a content of the given size, laid out.
    uint32_t MakeView(uint32_t style, Vec2 size, Vec2 content, FFrameProc proc = CtlViewBaseProc) {
        m_box = {content};
        CtlViewFrameRecord record{0, ViewTestBoxProc, &m_box};
        const uint32_t view = FrameCreate(m_owner, style, VIEW_TEST_CODE, proc, &record);
        FrameSetPosAndSize(view, VIEW_TEST_ORIGIN, size);
        Advance();
        return view;
    }
    // Gives 0 when the view has no such bar, which BarRect turns into an empty rectangle.
    static uint32_t Bar(uint32_t view, uint32_t code) { return FrameGetChild(view, code); }
    // A frame's rectangle in the view's coordinates.
    static FrameRect Local(uint32_t view, uint32_t id) {
        const FrameRect v = FrameGetRect(view), r = FrameGetRect(id);
        return {r.x0 - v.x0, r.y0 - v.y0, r.x1 - v.x0, r.y1 - v.y0};
    }
    // A bar's rectangle in the view's coordinates; all 0 without the bar.
    static FrameRect BarRect(uint32_t view, uint32_t code) {
        const uint32_t bar = Bar(view, code);
        return bar ? Local(view, bar) : FrameRect{0, 0, 0, 0};
    }
    // The clipping frame's scroll offset.
    static Vec2 Scroll(uint32_t view) {
        const uint32_t clip = FrameGetChild(view, CTL_VIEW_CHILD_CLIP);
        const FrameRect r = FrameGetRect(clip);
        const Vec2 origin = FrameLocalToScreen(clip, {0, 0});
        return {origin.x - r.x0, origin.y - r.y0};
    }
    // Changing the map alone tells the frame system nothing; the native size has to be invalidated
    // for the content to be asked again, and Advance then lays the view out.
    static void Resize(uint32_t content, Vec2 size) {
        s_viewTestBoxes[content].size = size;
        FrameInvalidateNativeSize(content);
        Advance();
    }
    // Long enough for every glide to end.
    static void Settle() {
        // Sixty steps of 0.05 add up to 3.
        for (int i = 0; i < 60; ++i)
            FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    }
    // Returns copies in the order of arrival, so the result survives a later clearing of the log.
    static std::vector<ViewTestNote> Notes(uint32_t notifyId) {
        std::vector<ViewTestNote> notes;
        for (const ViewTestNote& note : s_viewTestNotes) {
            if (note.notifyId == notifyId)
                notes.push_back(note);
        }
        return notes;
    }
    // The signed delta travels in an unsigned word, -120 as 4294967176, and the view casts it back
    // to read the sign.
    void Wheel(Vec2 at, int32_t delta) const { Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(delta), at, 0); }

    uint32_t m_owner = 0;
    ViewTestBox m_box;
};

// Each row gives a view and a content and expects both scroll infos and the rectangles of the clip
// and the bars. A bar is 20 thick and takes its room from the clip, so one bar can force the
// other: a content 190 wide fits 200, but the vertical bar leaves 180 and brings the horizontal
// bar in.
TEST_F(CtlViewTest, BarsExistWhereTheContentDoesNotFitAndTheStyleAllowsThem) {
    const FrameRect none{0, 0, 0, 0};
    struct Case {
        const char* name;
        uint32_t style;
        Vec2 view, content;
        // The slack is how much of the content stays in view at the far end. With a page of 100, a
        // content of 500 and a slack of 30 the range ends at 500 + 100 - 30 = 570, so the last
        // position is 470 and the content's last 30 units still show. A slack of 0 adds nothing to
        // the range, nor does one as long as the page.
        uint32_t slack;
        // An empty info expects that there is no bar on that axis.
        CtlViewScrollInfo horizontal, vertical;
        FrameRect clip, horizontalBar, verticalBar;
    } cases[] = {
        {"fits", R, {200, 120}, {100, 100}, 0, {}, {}, {0, 0, 200, 120}, none, none},
        {"fits, always", R | A, {200, 120}, {100, 100}, 0, {}, {1, 120, 0, 100, 0}, {0, 0, 180, 120}, none,
         {180, 0, 200, 120}},
        {"taller, slack", R, {200, 100}, {150, 500}, 30, {}, {1, 100, 0, 570, 0}, {0, 0, 180, 100}, none,
         {180, 0, 200, 100}},
        {"slack of a page", R, {200, 100}, {150, 500}, 100, {}, {1, 100, 0, 500, 0}, {0, 0, 180, 100}, none,
         {180, 0, 200, 100}},
        {"wider", B, {200, 100}, {500, 50}, 0, {1, 200, 0, 500, 0}, {}, {0, 20, 200, 100}, {0, 0, 200, 20}, none},
        {"top and left", T | L, {200, 100}, {500, 500}, 0, {1, 180, 0, 500, 0}, {1, 80, 0, 500, 0},
         {20, 0, 200, 80}, {20, 80, 200, 100}, {0, 0, 20, 100}},
        {"the vertical bar makes it too wide", R | B, {200, 100}, {190, 150}, 0, {1, 180, 0, 190, 0},
         {1, 80, 0, 150, 0}, {0, 20, 180, 100}, {0, 0, 180, 20}, {180, 0, 200, 100}},
        {"the horizontal bar makes it too tall", R | B, {200, 100}, {300, 90}, 0, {1, 180, 0, 300, 0},
         {1, 80, 0, 90, 0}, {0, 20, 180, 100}, {0, 0, 180, 20}, {180, 0, 200, 100}},
        {"too wide without a horizontal side", R, {200, 100}, {300, 50}, 0, {}, {}, {0, 0, 200, 100}, none, none},
        {"both always, fits", R | B | A, {200, 100}, {50, 50}, 0, {1, 180, 0, 50, 0}, {1, 80, 0, 50, 0},
         {0, 20, 180, 100}, {0, 0, 180, 20}, {180, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_box = {c.content};
        CtlViewFrameRecord record{0, ViewTestBoxProc, &m_box};
        // Built by hand, because the slack is set before the first layout.
        const uint32_t view = FrameCreate(m_owner, c.style, VIEW_TEST_CODE, CtlViewBaseProc, &record);
        CtlViewSetVerticalSlack(view, c.slack);
        FrameSetPosAndSize(view, VIEW_TEST_ORIGIN, c.view);
        Advance();
        EXPECT_EQ(ViewTestInfo(c.horizontal), ViewTestInfo(CtlViewGetHorizontalScrollInfo(view)));
        EXPECT_EQ(ViewTestInfo(c.vertical), ViewTestInfo(CtlViewGetScrollInfo(view)));
        EXPECT_EQ(ViewTestRect(c.clip), ViewTestRect(Local(view, FrameGetChild(view, CTL_VIEW_CHILD_CLIP))));
        const uint32_t horizontal = Bar(view, CTL_VIEW_CHILD_HORIZONTAL_BAR);
        const uint32_t vertical = Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR);
        EXPECT_EQ(ViewTestRect(c.horizontalBar), ViewTestRect(BarRect(view, CTL_VIEW_CHILD_HORIZONTAL_BAR)));
        EXPECT_EQ(ViewTestRect(c.verticalBar), ViewTestRect(BarRect(view, CTL_VIEW_CHILD_VERTICAL_BAR)));
        if (horizontal) {
            EXPECT_TRUE(FrameHasClass(horizontal, CtlScrollProc));
            EXPECT_TRUE(FrameTestStyles(horizontal, CTL_SCROLL_STYLE_HORIZONTAL));
        }
        if (vertical) {
            EXPECT_TRUE(FrameHasClass(vertical, CtlScrollProc));
            EXPECT_FALSE(FrameTestStyles(vertical, CTL_SCROLL_STYLE_HORIZONTAL));
        }
        // The next row puts its view at the same place, under the same owner and code.
        FrameDestroy(view);
    }
}

// The rows run on one view, so each starts from the bars the previous row left, and their order
// matters.
TEST_F(CtlViewTest, BarsComeAndGoAsTheContentChanges) {
    const uint32_t view = MakeView(R | B, {200, 100}, {50, 50});
    const uint32_t content = CtlViewGetContentFrameId(view);
    struct Case {
        Vec2 content;
        bool horizontal, vertical;
        // The order inside a row is expected too. For 190 x 150 the height calls for the vertical
        // bar and the lost width then for the horizontal one; for 300 x 90 it is the other way
        // round, since the horizontal bar leaves a height of 80.
        std::vector<std::pair<uint32_t, uint32_t>> changes;  // {created, vertical}
    } cases[] = {
        {{190, 150}, true, true, {{1, 1}, {1, 0}}},  // the vertical bar first, which narrows the content
        {{190, 90}, false, false, {{0, 1}, {0, 0}}},
        {{300, 90}, true, true, {{1, 0}, {1, 1}}},
        {{300, 50}, true, false, {{0, 1}}},
        {{50, 50}, false, false, {{0, 0}}},
    };
    // Drops what the first layout told, so that the first row sees its own changes alone.
    s_viewTestNotes.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.x);
        SCOPED_TRACE(c.content.y);
        Resize(content, c.content);
        EXPECT_EQ(c.horizontal, Bar(view, CTL_VIEW_CHILD_HORIZONTAL_BAR) != 0);
        EXPECT_EQ(c.vertical, Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR) != 0);
        std::vector<std::pair<uint32_t, uint32_t>> changes;
        for (const ViewTestNote& note : Notes(CTL_VIEW_NOTIFY_BAR)) {
            EXPECT_EQ(VIEW_TEST_CODE, note.childCode);
            // One notification speaks of one bar, so exactly one of the two flags is set.
            EXPECT_NE(note.bar.horizontal, note.bar.vertical);
            changes.emplace_back(note.bar.created, note.bar.vertical);
        }
        EXPECT_EQ(c.changes, changes);
        // Laid out again, the bars stay as they are.
        s_viewTestNotes.clear();
        // The ids are compared across the second layout, which shows that the bars were kept and
        // not destroyed and made again.
        const uint32_t horizontal = Bar(view, CTL_VIEW_CHILD_HORIZONTAL_BAR);
        const uint32_t vertical = Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR);
        FrameInvalidateLayout(view);
        Advance();
        EXPECT_TRUE(Notes(CTL_VIEW_NOTIFY_BAR).empty());
        EXPECT_EQ(horizontal, Bar(view, CTL_VIEW_CHILD_HORIZONTAL_BAR));
        EXPECT_EQ(vertical, Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR));
    }
}

// The bar keeps the full height of 100 while the header takes 24 of the clip's, which leaves 76;
// the page of the vertical bar follows the clip, so it shrinks from 100 to 76 as well.
TEST_F(CtlViewTest, TheHeaderDocksAboveTheContentBesideTheVerticalBar) {
    const uint32_t view = MakeView(R, {200, 100}, {150, 300});
    ViewTestBox header{{120, 24}};
    CtlViewSetHeader(view, 0, ViewTestBoxProc, &header);
    Advance();
    const uint32_t first = CtlViewGetHeaderFrameId(view);
    ASSERT_TRUE(first);
    EXPECT_EQ(0x30u, FrameTestStyles(first, 0x30));
    const uint32_t clip = FrameGetChild(view, CTL_VIEW_CHILD_CLIP);
    EXPECT_EQ(ViewTestRect({0, 76, 180, 100}), ViewTestRect(Local(view, first)));
    EXPECT_EQ(ViewTestRect({0, 0, 180, 76}), ViewTestRect(Local(view, clip)));
    EXPECT_EQ(ViewTestRect({180, 0, 200, 100}), ViewTestRect(BarRect(view, CTL_VIEW_CHILD_VERTICAL_BAR)));
    EXPECT_EQ(76u, CtlViewGetScrollInfo(view).page);

    // Hiding gives the room back to the clip without destroying the header frame, so showing it
    // again needs no new record.
    CtlViewShowHeader(view, false);
    Advance();
    EXPECT_FALSE(FrameIsShown(first));
    EXPECT_EQ(ViewTestRect({0, 0, 180, 100}), ViewTestRect(Local(view, clip)));
    EXPECT_EQ(100u, CtlViewGetScrollInfo(view).page);
    CtlViewShowHeader(view, true);
    Advance();
    EXPECT_EQ(ViewTestRect({0, 0, 180, 76}), ViewTestRect(Local(view, clip)));

    // A new header replaces the old one.
    ViewTestBox taller{{120, 30}};
    CtlViewSetHeader(view, 0, ViewTestBoxProc, &taller);
    Advance();
    const uint32_t second = CtlViewGetHeaderFrameId(view);
    // The old header frame must be gone, not just hidden, and the clip now loses 30 instead of 24.
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(0u, second);
    EXPECT_EQ(ViewTestRect({0, 0, 180, 70}), ViewTestRect(Local(view, clip)));

    // A content that fits leaves the header the whole width; none leaves
    // the content the whole height.
    Resize(CtlViewGetContentFrameId(view), {100, 50});
    EXPECT_EQ(ViewTestRect({0, 70, 200, 100}), ViewTestRect(Local(view, second)));
    // A null procedure takes the header away.
    CtlViewSetHeader(view, 0, nullptr, nullptr);
    Advance();
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_EQ(0u, CtlViewGetHeaderFrameId(view));
    EXPECT_EQ(ViewTestRect({0, 0, 200, 100}), ViewTestRect(Local(view, clip)));
}

// Positions are the content's lower left corner inside the clip, before any scrolling. In a clip
// 100 high a content of 50 sits at y 50 and one of 300 at -200, its top at the clip's top either
// way. Aligned to the right, a content 100 wide in a view of 200 starts at x 100.
TEST_F(CtlViewTest, TheContentIsPlacedByTheAlignAndFillStyles) {
    constexpr uint32_t AB = CTL_VIEW_STYLE_ALIGN_BOTTOM, AR = CTL_VIEW_STYLE_ALIGN_RIGHT;
    constexpr uint32_t FW = CTL_VIEW_STYLE_FILL_WIDTH, FH = CTL_VIEW_STYLE_FILL_HEIGHT;
    struct Case {
        const char* name;
        uint32_t style;
        Vec2 content;
        Vec2 position, size;
        // A filled axis takes the clip's size and gets no bar: 500 x 500 with both fills becomes
        // 200 x 100. Filling the width alone still leaves room for the vertical bar, hence 180.
        bool bars;
    } cases[] = {
        {"at the top", R, {100, 50}, {0, 50}, {100, 50}, false},
        {"taller: its top at the top", R, {100, 300}, {0, -200}, {100, 300}, true},
        {"bottom, lower", R | AB, {100, 50}, {0, 0}, {100, 50}, false},
        {"bottom, taller with a bar", R | AB, {100, 300}, {0, -200}, {100, 300}, true},
        {"bottom, taller without a vertical side", AB, {100, 300}, {0, 0}, {100, 300}, false},
        {"right, narrower", AR, {100, 50}, {100, 50}, {100, 50}, false},
        {"right, wider", AR | B, {300, 50}, {0, 30}, {300, 50}, true},
        {"fill width", R | FW, {100, 300}, {0, -200}, {180, 300}, true},
        {"fill height", FH, {100, 50}, {0, 0}, {100, 100}, false},
        {"fill both never scrolls", R | B | FW | FH, {500, 500}, {0, 0}, {200, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t view = MakeView(c.style, {200, 100}, c.content);
        const uint32_t content = CtlViewGetContentFrameId(view);
        EXPECT_EQ(c.position, FrameGetPosition(content));
        EXPECT_EQ(c.size, FrameGetSize(content));
        EXPECT_EQ(c.bars, Bar(view, CTL_VIEW_CHILD_HORIZONTAL_BAR) || Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR));
        FrameDestroy(view);
    }
}

// The end of the range is 500 for a page of 100, so the vertical position stops at 400. The
// largest step goes straight to that end and back to 0 without wrapping around.
TEST_F(CtlViewTest, TheWheelScrollsTheVerticalBarOrElseTheHorizontalOne) {
    struct Case {
        const char* name;
        uint32_t style;
        Vec2 content;
        uint32_t step;
        // The deltas follow each other on one view, so each position builds on the one before. A
        // delta of -1 moves as far as -120, and 0 counts as forward.
        std::vector<std::pair<int32_t, uint32_t>> wheel;  // {delta, position after}
        uint32_t code;
    } cases[] = {
        {"vertical", R, {150, 500}, 32, {{-120, 32}, {-1, 64}, {120, 32}, {0, 64}}, CTL_VIEW_CHILD_VERTICAL_BAR},
        {"stops at the top", R, {150, 500}, 32, {{-120, 32}, {120, 0}, {120, 0}}, CTL_VIEW_CHILD_VERTICAL_BAR},
        {"stops at the end", R, {150, 500}, 300, {{-120, 300}, {-120, 400}}, CTL_VIEW_CHILD_VERTICAL_BAR},
        {"a step of its own", R, {150, 500}, 10, {{-120, 10}}, CTL_VIEW_CHILD_VERTICAL_BAR},
        {"the largest step", R, {150, 500}, UINT32_MAX, {{-120, 400}, {120, 0}}, CTL_VIEW_CHILD_VERTICAL_BAR},
        {"horizontal", B, {500, 50}, 32, {{-120, 32}, {120, 0}}, CTL_VIEW_CHILD_HORIZONTAL_BAR},
        {"both: vertical", R | B, {500, 500}, 32, {{-120, 32}}, CTL_VIEW_CHILD_VERTICAL_BAR},
    };
    const Vec2 inside = VIEW_TEST_ORIGIN + Vec2{50, 50};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t view = MakeView(c.style, {200, 100}, c.content);
        CtlViewSetWheelStep(view, c.step);
        for (const auto& [delta, position] : c.wheel) {
            Wheel(inside, delta);
            // Read without settling, since the bar reports its target as soon as the wheel has
            // turned.
            EXPECT_EQ(position, CtlScrollGetPosition(Bar(view, c.code))) << delta;
        }
        FrameDestroy(view);
    }
    // Without a bar nothing scrolls.
    const uint32_t fits = MakeView(R, {200, 100}, {150, 50});
    Wheel(inside, -120);
    Settle();
    EXPECT_EQ((Vec2{0, 0}), Scroll(fits));
}

// With the step of 32 a page of 100 moves by 68, so 100 becomes 168 or 32. A page of 20 is shorter
// than the step and moves by its whole 20. Results are held between 0 and 1000 - 100 = 900.
TEST_F(CtlViewTest, TheBarsRequestsBecomePositions) {
    struct Case {
        const char* name;
        float height;  // of the view; the page
        uint32_t start, notifyId, param, expected;
    } cases[] = {
        {"step forward", 100, 100, CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, 132},
        {"step back", 100, 100, CTL_SCROLL_NOTIFY_STEP_BACK, 0, 68},
        {"page forward keeps a step", 100, 100, CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, 168},
        {"page back keeps a step", 100, 100, CTL_SCROLL_NOTIFY_PAGE_BACK, 0, 32},
        {"position", 100, 100, CTL_SCROLL_NOTIFY_POSITION, 450, 450},
        {"position past the end", 100, 100, CTL_SCROLL_NOTIFY_POSITION, 5000, 900},
        {"step back near the top stops at it", 100, 10, CTL_SCROLL_NOTIFY_STEP_BACK, 0, 0},
        {"page back near the top stops at it", 100, 10, CTL_SCROLL_NOTIFY_PAGE_BACK, 0, 0},
        {"step forward near the end stops at it", 100, 880, CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, 900},
        {"a page shorter than a step moves a page", 20, 100, CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, 120},
        {"and back", 20, 100, CTL_SCROLL_NOTIFY_PAGE_BACK, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t view = MakeView(R, {200, c.height}, {150, 1000});
        // The start is set at once, so that no glide is still running when the request arrives.
        CtlViewScrollVerticalTo(view, c.start, true);
        // Sends the notification in the bar's name, which tests the view's answer without
        // involving the mouse.
        FrameNotify(Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR), c.notifyId, c.param, nullptr);
        EXPECT_EQ(c.expected, CtlViewGetScrollInfo(view).position);
        // The target is checked before the glide and the clip's offset after it; both have to end
        // on the same number.
        Settle();
        EXPECT_EQ((Vec2{0, float(c.expected)}), Scroll(view));
        FrameDestroy(view);
    }
}

// Drives the same path as the notification tests, but from real clicks. The points lie 5 units in
// from the ends of the bars and halfway across their thickness of 20.
TEST_F(CtlViewTest, PressingTheBarsArrowsScrollsByAStep) {
    const uint32_t view = MakeView(R | B, {200, 100}, {500, 500});
    // The vertical bar's low arrow is at its bottom, the horizontal bar's at
    // its right end.
    const FrameRect vertical = FrameGetRect(Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR));
    const FrameRect horizontal = FrameGetRect(Bar(view, CTL_VIEW_CHILD_HORIZONTAL_BAR));
    Click({vertical.x0 + 10, vertical.y0 + 5});
    EXPECT_EQ(32u, CtlViewGetScrollInfo(view).position);
    Click({horizontal.x1 - 5, horizontal.y0 + 10});
    EXPECT_EQ(32u, CtlViewGetHorizontalScrollInfo(view).position);
    Settle();
    // Both axes have moved by one step, with opposite signs in the clip's offset.
    EXPECT_EQ((Vec2{-32, 32}), Scroll(view));
}

// Bars move as little as they can. For x 400 to 450 the far edge decides, 450 - 180 = 270; for x
// 20 to 60 the near edge does, 20.
TEST_F(CtlViewTest, ARectangleIsScrolledIntoView) {
    // Pages of 180 each way over a content of 1000 x 1000, at 100 and 100:
    // x 100 to 280 and y 720 to 900 show.
    struct Case {
        const char* name;
        // Given in the content's coordinates with y upwards, so y 500 to 550 lies 450 to 500 below
        // the top and needs the vertical position 500 - 180 = 320.
        FrameRect rect;
        // A rectangle longer than the page moves the bar just until it fills the page: x 20 to 250
        // stops at 250 - 180 = 70, x 200 to 500 stops at 200, and one that already surrounds the
        // page moves nothing.
        uint32_t horizontal, vertical;
    } cases[] = {
        {"inside", {150, 800, 200, 850}, 100, 100},
        {"right and below", {400, 500, 450, 550}, 270, 320},
        {"left and above", {20, 940, 60, 980}, 20, 20},
        {"larger than the view, around it", {0, 0, 1000, 1000}, 100, 100},
        {"larger, from left and above", {20, 750, 250, 980}, 70, 70},
        {"larger, to the right and below", {200, 500, 500, 800}, 200, 200},
        {"fractions widen", {10.5f, 979.8f, 20.2f, 989.5f}, 10, 10},
        {"beyond the content's edges", {-50, 990, 30, 1100}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t view = MakeView(R | B, {200, 200}, {1000, 1000});
        CtlViewScrollHorizontalTo(view, 100, true);
        CtlViewScrollVerticalTo(view, 100, true);
        CtlViewScrollToRect(view, c.rect);
        EXPECT_EQ(c.horizontal, CtlViewGetHorizontalScrollInfo(view).position);
        EXPECT_EQ(c.vertical, CtlViewGetScrollInfo(view).position);
        FrameDestroy(view);
    }
}

// Covers a NaN in either corner and edges in the wrong order on either axis. The positions start
// at 100 and not at 0, so that a bar sent back to the start would be noticed.
TEST_F(CtlViewTest, ARectangleThatIsNoRectangleIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint32_t view = MakeView(R | B, {200, 200}, {1000, 1000});
    CtlViewScrollHorizontalTo(view, 100, true);
    CtlViewScrollVerticalTo(view, 100, true);
    for (const FrameRect& rect : {FrameRect{nan, 0, 10, 10}, FrameRect{0, 0, 10, nan}, FrameRect{500, 0, 400, 10},
                                  FrameRect{0, 500, 10, 400}}) {
        SCOPED_TRACE(ViewTestRect(rect));
        CAssertCatcher asserts;
        CtlViewScrollToRect(view, rect);
        // The catcher looks for the text of the asserted expression, so rewording that expression
        // in the view means changing it here too.
        EXPECT_TRUE(asserts.Saw("MathRectIsValid(data)"));
        EXPECT_EQ(100u, CtlViewGetHorizontalScrollInfo(view).position);
        EXPECT_EQ(100u, CtlViewGetScrollInfo(view).position);
    }
    CAssertCatcher asserts;
    // A missing rectangle fails the same check as a malformed one.
    FrameSendMsg(view, CTL_VIEW_MSG_SCROLL_TO_RECT, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("MathRectIsValid(data)"));
}

// The first layout goes from nothing to the full size in one notification, with the bars already
// made by then: the before part is empty and the after part holds the vertical bar's range.
TEST_F(CtlViewTest, TheOwnerHearsOfTheContentSize) {
    s_viewTestNotes.clear();
    const uint32_t view = MakeView(R, {200, 100}, {150, 500});
    const uint32_t content = CtlViewGetContentFrameId(view);
    std::vector<ViewTestNote> notes = Notes(CTL_VIEW_NOTIFY_CONTENT_SIZE);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(VIEW_TEST_CODE, notes[0].childCode);
    const CtlViewContentSizeChange& first = notes[0].size;
    EXPECT_EQ((Vec2{0, 0}), (Vec2{first.before.width, first.before.height}));
    EXPECT_EQ(ViewTestInfo(CtlViewScrollInfo{}), ViewTestInfo(first.before.vertical));
    EXPECT_EQ((Vec2{150, 500}), (Vec2{first.after.width, first.after.height}));
    EXPECT_EQ(ViewTestInfo({1, 100, 0, 500, 0}), ViewTestInfo(first.after.vertical));
    EXPECT_EQ(ViewTestInfo(CtlViewScrollInfo{}), ViewTestInfo(first.after.horizontal));

    s_viewTestNotes.clear();
    // Scrolling to 50 first shows that both halves of the next notification carry the position,
    // and that growing the content leaves it alone.
    CtlViewScrollVerticalTo(view, 50, true);
    Resize(content, {150, 700});
    notes = Notes(CTL_VIEW_NOTIFY_CONTENT_SIZE);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ((Vec2{150, 500}), (Vec2{notes[0].size.before.width, notes[0].size.before.height}));
    EXPECT_EQ(ViewTestInfo({1, 100, 0, 500, 50}), ViewTestInfo(notes[0].size.before.vertical));
    EXPECT_EQ((Vec2{150, 700}), (Vec2{notes[0].size.after.width, notes[0].size.after.height}));
    EXPECT_EQ(ViewTestInfo({1, 100, 0, 700, 50}), ViewTestInfo(notes[0].size.after.vertical));

    // A layout that changes nothing tells nothing.
    s_viewTestNotes.clear();
    FrameInvalidateLayout(view);
    Advance();
    EXPECT_TRUE(Notes(CTL_VIEW_NOTIFY_CONTENT_SIZE).empty());
}

// The fraction is how far down the end of the page reaches in the range. At the top it is (0 +
// 100) / 500 = 0.2 and not 0; with a horizontal bar alone at 300 it is (300 + 200) / 1000 = 0.5.
// An empty range counts as fully shown.
TEST_F(CtlViewTest, TheOwnerHearsTheScrolledFraction) {
    struct Case {
        const char* name;
        uint32_t style;
        Vec2 content;
        uint32_t position;
        float fraction;
    } cases[] = {
        {"at the top", R, {150, 500}, 0, 0.2f},
        {"at the end", R, {150, 500}, 400, 1.0f},
        {"half way", R | B, {500, 1000}, 460, 0.54f},  // (460 + 80) / 1000: the vertical bar counts
        {"horizontal only", B, {1000, 50}, 300, 0.5f},
        {"an empty range", R | A, {150, 0}, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_viewTestNotes.clear();
        const uint32_t view = MakeView(c.style, {200, 100}, c.content);
        // Rows at position 0 make no request and rely on what the first layout told. The others
        // clear the log again, so that just the notifications caused by the scroll remain.
        if (c.position) {
            s_viewTestNotes.clear();
            // The row with both bars is scrolled vertically, because that is the axis the fraction
            // is taken from.
            if (c.style & R)
                CtlViewScrollVerticalTo(view, c.position, true);
            else
                CtlViewScrollHorizontalTo(view, c.position, true);
        }
        const std::vector<ViewTestNote> notes = Notes(CTL_VIEW_NOTIFY_SCROLLED);
        ASSERT_FALSE(notes.empty());
        EXPECT_FLOAT_EQ(c.fraction, CtlViewScrolledFraction(notes.back().param));
        EXPECT_EQ(VIEW_TEST_CODE, notes.back().childCode);
        FrameDestroy(view);
    }
    // Without a bar there is no fraction.
    s_viewTestNotes.clear();
    MakeView(R, {200, 100}, {150, 50});
    EXPECT_TRUE(Notes(CTL_VIEW_NOTIFY_SCROLLED).empty());
}

// The notification arrives with its id, parameter and data pointer unchanged, but under the view's
// code, since the owner knows the view and not the content.
TEST_F(CtlViewTest, TheContentsNotificationsReachTheOwner) {
    const uint32_t view = MakeView(R, {200, 100}, {150, 500});
    const uint32_t content = CtlViewGetContentFrameId(view);
    s_viewTestNotes.clear();
    int data = 0;
    FrameNotify(content, 77, 5, &data);
    ASSERT_EQ(1u, s_viewTestNotes.size());
    EXPECT_EQ(VIEW_TEST_CODE, s_viewTestNotes[0].childCode);
    EXPECT_EQ(77u, s_viewTestNotes[0].notifyId);
    EXPECT_EQ(5u, s_viewTestNotes[0].param);
    EXPECT_EQ(&data, s_viewTestNotes[0].data);
    // The content's own destruction is not passed on.
    s_viewTestNotes.clear();
    // Destroying a frame produces a notification of its own to the parent; the owner must not take
    // that for the end of the view.
    FrameDestroy(content);
    Advance();
    EXPECT_TRUE(s_viewTestNotes.empty());
}

TEST_F(CtlViewTest, ScrollRequestsWaitForARangeThatHoldsThem) {
    // Made before the first layout, it takes effect right after it.
    m_box = {{150, 500}};
    CtlViewFrameRecord record{0, ViewTestBoxProc, &m_box};
    const uint32_t view = FrameCreate(m_owner, R, VIEW_TEST_CODE, CtlViewBaseProc, &record);
    FrameSetPosAndSize(view, VIEW_TEST_ORIGIN, {200, 100});
    // There is no bar yet to hold the position, so the request is kept and carried out during the
    // Advance.
    CtlViewScrollVerticalTo(view, 200, true);
    Advance();
    EXPECT_EQ(200u, CtlViewGetScrollInfo(view).position);
    EXPECT_EQ((Vec2{0, 200}), Scroll(view));

    // Past the range it waits for the content to grow.
    const uint32_t content = CtlViewGetContentFrameId(view);
    // 550 is past the range of 0 to 500, so the bar stays at 200 until the content is 700 high.
    CtlViewScrollVerticalTo(view, 550, true);
    EXPECT_EQ(200u, CtlViewGetScrollInfo(view).position);
    Resize(content, {150, 700});
    EXPECT_EQ(550u, CtlViewGetScrollInfo(view).position);

    // A request that succeeds drops the one waiting.
    CtlViewScrollVerticalTo(view, 900, true);
    CtlViewScrollVerticalTo(view, 50, true);
    Resize(content, {150, 1000});
    EXPECT_EQ(50u, CtlViewGetScrollInfo(view).position);

    // Gliding: the offset follows the target over the advances.
    CtlViewScrollVerticalTo(view, 300, false);
    // The reported position jumps to the target while the offset has not moved yet. One short
    // advance then has to land strictly between 50 and 300, which tells a glide from a jump.
    EXPECT_EQ(300u, CtlViewGetScrollInfo(view).position);
    EXPECT_EQ((Vec2{0, 50}), Scroll(view));
    FrameSystemAdvance(0.02f, 0.02f, 0.02f);
    EXPECT_GT(Scroll(view).y, 50);
    EXPECT_LT(Scroll(view).y, 300);
    Settle();
    EXPECT_EQ((Vec2{0, 300}), Scroll(view));

    // At once, horizontally.
    const uint32_t wide = MakeView(B, {200, 100}, {1000, 50});
    CtlViewScrollHorizontalTo(wide, 600, true);
    EXPECT_EQ((Vec2{-600, 0}), Scroll(wide));
}

TEST_F(CtlViewTest, TheContentCanBeReplacedAndSurvivesBeingDestroyed) {
    const uint32_t view = MakeView(R, {200, 100}, {150, 500});
    const uint32_t clip = FrameGetChild(view, CTL_VIEW_CHILD_CLIP);
    const uint32_t first = CtlViewGetContentFrameId(view);
    EXPECT_EQ(clip, FrameGetParent(first));
    EXPECT_EQ(0x30u, FrameTestStyles(first, 0x30));
    // A second frame in the clip, which the view did not make as its content. Setting a new
    // content has to clear this one away too.
    const uint32_t sibling = FrameCreate(clip, 0, 5, ViewTestBoxProc, nullptr);

    ViewTestBox box{{150, 800}};
    CtlViewSetContent(view, 0, ViewTestBoxProc, &box);
    Advance();
    const uint32_t second = CtlViewGetContentFrameId(view);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_FALSE(FrameIsValid(sibling));
    EXPECT_EQ(clip, FrameGetParent(second));
    EXPECT_EQ(800u, CtlViewGetScrollInfo(view).max);

    // Without content the view keeps its bars and forwards nothing.
    FrameDestroy(second);
    Advance();
    EXPECT_EQ(0u, CtlViewGetContentFrameId(view));
    s_viewTestMsgs.clear();
    // A control message, the wheel and a rectangle each have to get through without a content to
    // act on.
    FrameSendMsg(view, 90, nullptr, nullptr);
    Wheel(VIEW_TEST_ORIGIN + Vec2{50, 50}, -120);
    CtlViewScrollToRect(view, {0, 0, 10, 10});
    EXPECT_TRUE(s_viewTestMsgs.empty());
    EXPECT_EQ(800u, CtlViewGetScrollInfo(view).max);

    // A new content brings the layout back.
    ViewTestBox small{{150, 50}};
    // 50 fits the height of 100, so the bar left over from the old content goes.
    CtlViewSetContent(view, 0, ViewTestBoxProc, &small);
    Advance();
    EXPECT_EQ(0u, Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR));
    // A null procedure leaves the view without content, and the layout after it has to cope.
    CtlViewSetContent(view, 0, nullptr, nullptr);
    Advance();
    EXPECT_EQ(0u, CtlViewGetContentFrameId(view));
}

// The log must end up with exactly the two foreign messages, each with its word and the content's
// id. The first also shows that the content's answer gets back to the sender.
TEST_F(CtlViewTest, ControlMessagesPassThroughToTheContent) {
    const uint32_t view = MakeView(R, {200, 100}, {150, 500});
    const uint32_t content = CtlViewGetContentFrameId(view);
    s_viewTestMsgs.clear();
    uint32_t word = 9, out = 0;
    FrameSendMsg(view, FRAME_MSG_EX, &word, &out);
    EXPECT_EQ(0x5Au, out);
    FrameSendMsg(view, 0x1234, &word, nullptr);
    // The view's own messages stay with it.
    CtlViewSetWheelStep(view, 5);
    CtlViewGetScrollInfo(view);
    EXPECT_EQ((std::vector<ViewTestMsg>{{content, FRAME_MSG_EX, 9}, {content, 0x1234, 9}}), s_viewTestMsgs);

    FrameEnable(view, false);
    EXPECT_FALSE(FrameIsEnabled(content));
    FrameEnable(view, true);
    EXPECT_TRUE(FrameIsEnabled(content));

    EXPECT_EQ(view, CtlViewFromContent(content));
    CAssertCatcher asserts;
    // The clip is a child of the view and not its content, so asking from there asserts and gives
    // 0 instead of some other frame's id.
    EXPECT_EQ(0u, CtlViewFromContent(FrameGetChild(view, CTL_VIEW_CHILD_CLIP)));
    EXPECT_TRUE(asserts.Saw("FrameHasClass(viewFrameId, CtlViewBaseProc)"));
}

// Each message is sent with a null param and has to assert under the expected name, then do
// nothing: afterwards the content is still there and the scroll info is the one from the first
// layout.
TEST_F(CtlViewTest, MissingRecordsAreAssertedAndIgnored) {
    const uint32_t view = MakeView(R, {200, 100}, {150, 500});
    struct Case {
        uint32_t msgId;
        const char* text;
    } cases[] = {
        {CTL_VIEW_MSG_GET_HEADER, "headerId"},
        {CTL_VIEW_MSG_GET_CONTENT, "pageId"},
        {CTL_VIEW_MSG_GET_HORIZONTAL_SCROLL_INFO, "scrollData"},
        {CTL_VIEW_MSG_GET_VERTICAL_SCROLL_INFO, "scrollData"},
        {CTL_VIEW_MSG_SET_HEADER, "headerData"},
        {CTL_VIEW_MSG_SET_CONTENT, "pageData"},
        {CTL_VIEW_MSG_SHOW_HEADER, "show"},
        {CTL_VIEW_MSG_SET_WHEEL_STEP, "step"},
        {CTL_VIEW_MSG_SET_VERTICAL_SLACK, "slack"},
        {CTL_VIEW_MSG_SCROLL_VERTICAL_TO, "scrollTo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CAssertCatcher asserts;
        FrameSendMsg(view, c.msgId, nullptr, nullptr);
        EXPECT_TRUE(asserts.Saw(c.text));
    }
    EXPECT_NE(0u, CtlViewGetContentFrameId(view));
    EXPECT_EQ(ViewTestInfo({1, 100, 0, 500, 0}), ViewTestInfo(CtlViewGetScrollInfo(view)));
}

// Both bars have to be of the class the derived view answered with. Looking the view up from its
// content must work as well, although its own procedure is not CtlViewBaseProc itself but a class
// above it.
TEST_F(CtlViewTest, AClassAboveChoosesTheBarsClass) {
    const uint32_t view = MakeView(R | B, {200, 100}, {500, 500}, ViewTestOwnBarsProc);
    for (const uint32_t code : {CTL_VIEW_CHILD_HORIZONTAL_BAR, CTL_VIEW_CHILD_VERTICAL_BAR}) {
        const uint32_t bar = Bar(view, code);
        ASSERT_TRUE(bar);
        EXPECT_TRUE(FrameHasClass(bar, ViewTestBarProc));
    }
    EXPECT_EQ(view, CtlViewFromContent(CtlViewGetContentFrameId(view)));
}

// Bars and header add to the content: 150 + 20 by 300 + 24 gives 170 x 324. A header wider than
// the content sets the width, 400 + 20 = 420. A bar that is neither present nor forced by the
// style adds nothing.
TEST_F(CtlViewTest, TheNaturalSizeHoldsTheContentTheHeaderAndTheBars) {
    struct Case {
        const char* name;
        uint32_t style;
        ViewTestBox content;
        Vec2 header;  // 0 for none
        // For the wrapping content a maximum width of 220 leaves 200 beside the bar, so 300 x 100
        // turns into 200 x 150 and the result is 220 x 150.
        Vec2 max, expected;
    } cases[] = {
        {"vertical bar and header", R | A, {{150, 300}}, {120, 24}, {1000, 1000}, {170, 324}},
        {"a header wider than the content", R | A, {{150, 300}}, {400, 24}, {1000, 1000}, {420, 324}},
        {"both bars", R | B | A, {{50, 10}}, {}, {1000, 1000}, {70, 30}},
        {"bars not shown yet count not", R | B, {{50, 10}}, {}, {1000, 1000}, {50, 10}},
        {"a wrapping content settles", R | A, {{300, 100}, true}, {}, {220, 1000}, {220, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_box = c.content;
        CtlViewFrameRecord record{0, ViewTestBoxProc, &m_box};
        const uint32_t view = FrameCreate(m_owner, c.style, VIEW_TEST_CODE, CtlViewBaseProc, &record);
        ViewTestBox header{c.header};
        if (c.header.x)
            CtlViewSetHeader(view, 0, ViewTestBoxProc, &header);
        // Asked without a layout having run, so the bars do not exist yet and just the style can
        // count them in.
        EXPECT_EQ(c.expected, FrameGetNativeSizeFit(view, c.max));
        FrameDestroy(view);
    }
}

// Each round allows the content what it last asked for and gets one unit more, so five rounds take
// 100 to 105. The limit is what ends the exchange, with an assertion.
TEST_F(CtlViewTest, AContentThatNeverSettlesIsAskedFiveTimes) {
    m_box = {{0, 0}, false, true};
    CtlViewFrameRecord record{0, ViewTestBoxProc, &m_box};
    const uint32_t view = FrameCreate(m_owner, 0, VIEW_TEST_CODE, CtlViewBaseProc, &record);
    CAssertCatcher asserts;
    EXPECT_EQ((Vec2{105, 105}), FrameGetNativeSizeFit(view, {100, 100}));
    EXPECT_TRUE(asserts.Saw("testCount < 5"));
}

// NaN and negative sizes become 0, infinite and oversized ones SIZE_LIMIT. The range ends at the
// same limit, so positions stay within what the clip's offset can take.
TEST_F(CtlViewTest, BadNaturalSizesOfTheContentAreKeptInBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vec2 content;
        Vec2 size;
        uint32_t range;  // 0 without a bar
    } cases[] = {
        {"not a number", {nan, nan}, {0, 0}, 0},
        {"negative", {-5, -500}, {0, 0}, 0},
        {"infinite", {150, inf}, {150, SIZE_LIMIT}, uint32_t(SIZE_LIMIT)},
        {"beyond the limit", {150, 1e9f}, {150, SIZE_LIMIT}, uint32_t(SIZE_LIMIT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes up assertions the bad sizes may raise; the row checks the resulting sizes and not
        // the messages.
        CAssertCatcher asserts;
        const uint32_t view = MakeView(R, {200, 100}, c.content);
        const uint32_t content = CtlViewGetContentFrameId(view);
        EXPECT_EQ(c.size, FrameGetSize(content));
        EXPECT_EQ(c.range, CtlViewGetScrollInfo(view).max);
        // The extreme position and the infinite rectangle have no expected result; the calls have
        // to return and leave a view that can be destroyed.
        CtlViewScrollVerticalTo(view, UINT32_MAX, true);
        CtlViewScrollToRect(view, {0, -inf, 10, inf});
        FrameDestroy(view);
    }
}

// The content of 50 x 50 would fit, so it is the style for permanent bars that makes one appear
// and shows the side that was chosen: x 180 to 200 for right, y 0 to 20 for bottom.
TEST_F(CtlViewTest, BothSidesOfAnAxisAreAssertedAndTheRightAndBottomWin) {
    struct Case {
        uint32_t style;
        const char* text;
        uint32_t code;
        FrameRect bar;
    } cases[] = {
        {L | R | A, "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_LEFT) && "
                    "FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_RIGHT))",
         CTL_VIEW_CHILD_VERTICAL_BAR, {180, 0, 200, 100}},
        {T | B | A, "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) && "
                    "FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_TOP))",
         CTL_VIEW_CHILD_HORIZONTAL_BAR, {0, 0, 200, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CAssertCatcher asserts;
        const uint32_t view = MakeView(c.style, {200, 100}, {50, 50});
        EXPECT_TRUE(asserts.Saw(c.text));
        EXPECT_EQ(ViewTestRect(c.bar), ViewTestRect(BarRect(view, c.code)));
        FrameDestroy(view);
    }
}

// The value has to follow the mouse over the view as a whole. Moving from the content onto the bar
// must not reset it, since the bar is a part of the view.
TEST_F(CtlViewTest, TheBarsKnowWhetherTheMouseIsInsideTheView) {
    const uint32_t view = MakeView(R, {200, 100}, {150, 500});
    const uint32_t bar = Bar(view, CTL_VIEW_CHILD_VERTICAL_BAR);
    EXPECT_EQ(0u, CtlScrollGetUserValue(bar));
    Move(VIEW_TEST_ORIGIN + Vec2{50, 50});
    EXPECT_EQ(1u, CtlScrollGetUserValue(bar));
    Move(VIEW_TEST_ORIGIN + Vec2{190, 50});  // onto the bar: still inside
    EXPECT_EQ(bar, FrameGetMouseOver());
    EXPECT_EQ(1u, CtlScrollGetUserValue(bar));
    Move({700, 700});
    EXPECT_EQ(0u, CtlScrollGetUserValue(bar));

    // A bar made while the mouse is inside knows it at once.
    FrameDestroy(view);
    const uint32_t other = MakeView(B, {200, 100}, {150, 50});
    Move(VIEW_TEST_ORIGIN + Vec2{50, 50});
    // Without another mouse move, the new bar can get the value just from the view at the time it
    // is made.
    Resize(CtlViewGetContentFrameId(other), {500, 50});
    EXPECT_EQ(1u, CtlScrollGetUserValue(Bar(other, CTL_VIEW_CHILD_HORIZONTAL_BAR)));
}

// Built by hand, because the callback needs the view's id and must be in place before the first
// layout, which already sends notifications. The content is too large both ways, so that bars are
// made, and the waiting glide adds scroll notifications after that.
TEST_F(CtlViewTest, AnOwnerMayDestroyTheViewFromAnyNotification) {
    for (const uint32_t notifyId : {CTL_VIEW_NOTIFY_BAR, CTL_VIEW_NOTIFY_SCROLLED, CTL_VIEW_NOTIFY_CONTENT_SIZE}) {
        SCOPED_TRACE(notifyId);
        m_box = {{500, 500}};
        CtlViewFrameRecord record{0, ViewTestBoxProc, &m_box};
        const uint32_t view = FrameCreate(m_owner, R | B, VIEW_TEST_CODE, CtlViewBaseProc, &record);
        FrameSetPosAndSize(view, VIEW_TEST_ORIGIN, {200, 100});
        CtlViewScrollVerticalTo(view, 100, false);
        s_viewTestOnNotify = [view, notifyId](const FrameNotifyMsg& msg) {
            // More notifications may follow the one that destroyed the view; checking validity
            // keeps the callback from destroying it twice.
            if (msg.notifyId == notifyId && FrameIsValid(view))
                FrameDestroy(view);
        };
        Advance();
        Settle();
        EXPECT_FALSE(FrameIsValid(view));
        // Removed before the next round, because the callback holds this round's view id and
        // notification.
        s_viewTestOnNotify = nullptr;
    }
}

}  // namespace
