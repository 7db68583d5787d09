// The event frame: its children for an event and a group event, collapsing
// and expanding by calls, clicks and its timer, hidden rows, a status text
// that arrives later, objectives without a row, destroyed objectives and
// objectives added later, the icon a marker lends, the hint anchors, the
// marker highlight and the end of the event context.

#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/ObjectiveList/OblFramesTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ObjectiveList;
using EventClient::IEventBroadcastNotify;

constexpr uint32_t EVENT_TEST_KEY = 61;
constexpr uint32_t EVENT_TEST_GROUP = 62;
constexpr float EVENT_TEST_WIDTH = 280;

class OblEventFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        COblTestEvent& event = m_events.Add(EVENT_TEST_KEY);
        event.objectives = {501, 502};
        m_objectives.Add(501);
        m_objectives.Add(502);
        COblTestEvent& group = m_events.Add(EVENT_TEST_GROUP);
        group.group = true;
        group.name = u"The siege";
        AnchorPointSetFlags(EVENT_FRAME_ANCHOR_CENTER, 0);
        AnchorPointSetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW, 0);
    }
    void TearDown() override {
        for (const uint32_t frame : m_frames) {
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        }
        COblFramesTestObjectives::Clear();
        AnchorPointSetFlags(EVENT_FRAME_ANCHOR_CENTER, 0);
        AnchorPointSetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW, 0);
        CCtlSkinTestBase::TearDown();
    }
    uint32_t Make(uint32_t key, Vec2 pos = {400, 300}) {
        const uint32_t frame = FrameCreate(m_parent, 0xB0, 3 + uint32_t(m_frames.size()), OblEventFrameProc,
                                           static_cast<IEventFrameNotify*>(&m_owner));
        Frame(frame)->SetEvent(key);
        const Vec2 size = FrameGetNativeSizeFit(frame, {EVENT_TEST_WIDTH, 0});
        FrameSetPosAndSize(frame, pos, {EVENT_TEST_WIDTH, size.y});
        m_frames.push_back(frame);
        Advance();
        return frame;
    }
    static IEventFrame* Frame(uint32_t frame) { return CtlInstanceFromFrame<IEventFrame>(frame); }
    static uint32_t Row(uint32_t frame, uint32_t index) {
        return FrameGetChild(frame, EVENT_FRAME_CHILD_FIRST_ROW + index);
    }
    static bool Shown(uint32_t frame, uint32_t code) {
        const uint32_t child = FrameGetChild(frame, code);
        return child && FrameIsShown(child);
    }
    static float Height(uint32_t frame) { return FrameGetNativeSizeFit(frame, {EVENT_TEST_WIDTH, 0}).y; }
    // The title's click, as the title row reports it.
    static void ClickTitle(uint32_t frame) {
        FrameNotify(FrameGetChild(frame, EVENT_FRAME_CHILD_TITLE), OBL_TITLE_NOTIFY_CLICKED, 0, nullptr);
    }

    class COwner final : public IEventFrameNotify {};
    COwner m_owner;
    COblTestEvents m_events;
    COblFramesTestObjectives m_objectives;
    std::vector<uint32_t> m_frames;
};

}  // namespace

// An event has a title, a level, an attention animation and a row per
// objective; a group event has no level row; both draw the event's
// picture on layer 0: an icon and a background, or the banner alone.
TEST_F(OblEventFrameTest, ChildrenAndPaintFollowTheKindOfEvent) {
    struct Case {
        uint32_t key;
        bool level;
        size_t layer0;  // icon + background, or the banner
    };
    const Case cases[] = {{EVENT_TEST_KEY, true, 2}, {EVENT_TEST_GROUP, false, 1}};
    for (const Case& c : cases) {
        const uint32_t frame = Make(c.key);
        EXPECT_NE(FrameGetChild(frame, EVENT_FRAME_CHILD_TITLE), 0u) << c.key;
        EXPECT_EQ(FrameGetChild(frame, EVENT_FRAME_CHILD_LEVEL) != 0, c.level) << c.key;
        EXPECT_NE(FrameGetChild(frame, EVENT_FRAME_CHILD_ATTENTION), 0u) << c.key;
        EXPECT_EQ(Frame(frame)->GetEventKey(), c.key);
        EXPECT_TRUE(Frame(frame)->GetFlags() & EVENT_FRAME_FLAG_EVENT_REGD);
        Paint();
        EXPECT_EQ(Drawn(frame, 0), c.layer0) << c.key;
    }
    EXPECT_NE(Row(m_frames[0], 0), 0u);
    EXPECT_NE(Row(m_frames[0], 1), 0u);
    EXPECT_EQ(Row(m_frames[0], 2), 0u);
    // An event of a group draws its icon only.
    m_events.Add(63).inGroup = true;
    const uint32_t member = Make(63);
    Paint();
    EXPECT_EQ(Drawn(member, 0), 1u);
}

// Collapsing hides the rows and the status text and takes the mouse from
// the title; a click anywhere on a collapsed frame, its title's click or
// SetCollapsed (0) expand it; the title's click and timer 0 collapse it.
TEST_F(OblEventFrameTest, CollapseAndExpand) {
    COblTestEvent& event = *static_cast<COblTestEvent*>(m_events.GetEvent(EVENT_TEST_KEY));
    event.hasStatus = true;
    event.status = u"The wolves circle the mill.";
    const uint32_t frame = Make(EVENT_TEST_KEY);
    ASSERT_NE(FrameGetChild(frame, EVENT_FRAME_CHILD_STATUS), 0u);
    const float expanded = Height(frame);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool collapsed;
    };
    const Step steps[] = {
        {"SetCollapsed (1)", [&] { Frame(frame)->SetCollapsed(true); }, true},
        {"SetCollapsed (1) again", [&] { Frame(frame)->SetCollapsed(true); }, true},
        {"a click on the frame", [&] {
             const FrameRect rect = FrameGetRect(frame);
             Click({(rect.x0 + rect.x1) / 2, rect.y0 + 3});
         },
         false},
        {"a click on the title", [&] { ClickTitle(frame); }, true},
        {"a click on the title again", [&] { ClickTitle(frame); }, false},
        {"timer 0", [&] {
             FrameSetTimer(frame, 0, 0.01f);
             FrameSystemAdvance(0.05f, 0.05f, 0.05f);
         },
         true},
        {"SetCollapsed (0)", [&] { Frame(frame)->SetCollapsed(false); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        Advance();
        EXPECT_EQ(Frame(frame)->IsCollapsed(), step.collapsed) << step.what;
        EXPECT_EQ(Shown(frame, EVENT_FRAME_CHILD_STATUS), !step.collapsed) << step.what;
        EXPECT_EQ(Shown(frame, EVENT_FRAME_CHILD_FIRST_ROW), !step.collapsed) << step.what;
        EXPECT_EQ(Shown(frame, EVENT_FRAME_CHILD_FIRST_ROW + 1), !step.collapsed) << step.what;
        if (step.collapsed) {
            EXPECT_LT(Height(frame), expanded) << step.what;
        } else {
            EXPECT_EQ(Height(frame), expanded) << step.what;
        }
    }
}

// A row whose objective's state is not zero stays hidden in both states
// and takes no height; it shows once the state is zero again.
TEST_F(OblEventFrameTest, AHiddenRowTakesNoSpace) {
    const uint32_t frame = Make(EVENT_TEST_KEY);
    const float both = Height(frame);
    auto* second = static_cast<COblFramesTestObjective*>(ObCliContextGet()->FindObjective(502));
    second->SetState(1);
    Advance();
    EXPECT_FALSE(Shown(frame, EVENT_FRAME_CHILD_FIRST_ROW + 1));
    EXPECT_TRUE(Shown(frame, EVENT_FRAME_CHILD_FIRST_ROW));
    EXPECT_LE(Height(frame), both);
    Frame(frame)->SetCollapsed(true);
    Frame(frame)->SetCollapsed(false);
    EXPECT_FALSE(Shown(frame, EVENT_FRAME_CHILD_FIRST_ROW + 1));
    second->SetState(0);
    Advance();
    EXPECT_TRUE(Shown(frame, EVENT_FRAME_CHILD_FIRST_ROW + 1));
    EXPECT_EQ(Height(frame), both);
}

// The status text comes with message 614 after the frame was built: the
// next refresh makes child 4 and a collapsed frame keeps it hidden.
TEST_F(OblEventFrameTest, AStatusTextArrivingLaterGetsItsChild) {
    const uint32_t frame = Make(EVENT_TEST_KEY);
    EXPECT_EQ(FrameGetChild(frame, EVENT_FRAME_CHILD_STATUS), 0u);
    Frame(frame)->SetCollapsed(true);
    auto* event = static_cast<COblTestEvent*>(m_events.GetEvent(EVENT_TEST_KEY));
    event->hasStatus = true;
    event->status = u"The mill burns.";
    m_events.Tell(&IEventBroadcastNotify::OnEventTextChanged, EVENT_TEST_KEY + 1);
    EXPECT_EQ(FrameGetChild(frame, EVENT_FRAME_CHILD_STATUS), 0u) << "another event's text";
    m_events.Tell(&IEventBroadcastNotify::OnEventTextChanged, EVENT_TEST_KEY);
    const uint32_t status = FrameGetChild(frame, EVENT_FRAME_CHILD_STATUS);
    ASSERT_NE(status, 0u);
    EXPECT_FALSE(FrameIsShown(status));
    TFArray<char16_t> text;
    CtlInstanceFromFrame<ICtlText>(status)->GetCodedText(&text);
    EXPECT_EQ(std::u16string(text.Ptr()), u"The mill burns.");
    Frame(frame)->SetCollapsed(false);
    EXPECT_TRUE(FrameIsShown(status));
}

// Objectives of the kinds without a row (15, 16) and ids the objective
// context does not know get no child, and the row codes stay dense; an
// objective that joins the event later gets its row.
TEST_F(OblEventFrameTest, ObjectivesWithoutARowAndObjectivesAddedLater) {
    auto* event = static_cast<COblTestEvent*>(m_events.GetEvent(EVENT_TEST_KEY));
    event->objectives = {515, 516, 999, 501};
    m_objectives.Add(515, 15);
    m_objectives.Add(516, 16);
    CAssertCatcher asserts;
    const uint32_t frame = Make(EVENT_TEST_KEY);
    EXPECT_TRUE(asserts.Saw("objective")) << "the unknown id";
    EXPECT_NE(Row(frame, 0), 0u);
    EXPECT_EQ(Row(frame, 1), 0u);
    for (uint32_t code = EVENT_FRAME_CHILD_FIRST_ROW; code < EVENT_FRAME_CHILD_FIRST_ROW + 4; ++code) {
        if (const uint32_t child = FrameGetChild(frame, code)) {
            EXPECT_EQ(child, Row(frame, 0));
        }
    }
    event->objectives.push_back(502);
    m_events.Tell(&IEventBroadcastNotify::OnEventObjectiveAdded, EVENT_TEST_KEY, 502u);
    EXPECT_NE(Row(frame, 1), 0u);
    m_events.Tell(&IEventBroadcastNotify::OnEventObjectiveAdded, EVENT_TEST_KEY, 502u);
    EXPECT_EQ(Row(frame, 2), 0u) << "one row per objective";
}

// A destroyed objective's row stops listening; the frame goes without
// touching it. A destruction of an objective without a row is reported.
TEST_F(OblEventFrameTest, DestroyedObjectivesAreLetGo) {
    const uint32_t frame = Make(EVENT_TEST_KEY);
    m_objectives.Remove(501);
    FrameDestroy(frame);
    CAssertCatcher asserts;
    const uint32_t second = Make(EVENT_TEST_KEY);
    COblFramesTestObjective stray(777, 4);
    auto* notify = dynamic_cast<ObjectiveClient::IObjectiveNotify*>(
        static_cast<IEventFrame*>(CtlInstanceFromFrame<IEventFrame>(second)));
    ASSERT_NE(notify, nullptr);
    notify->OnObjectiveDestroyed(&stray);
    EXPECT_TRUE(asserts.Saw("CEventFrame::OnObjectiveDestroyed"));
}

// Without an icon of its own the event takes the first qualifying marker's
// icon, at creation or when such a marker is added later, then stops
// listening to the markers; excluded markers and other events' do not
// qualify.
TEST_F(OblEventFrameTest, AMarkerLendsTheIcon) {
    CMkrTestContext markers;
    CMkrTestMarkerDef withIcon, withoutIcon;
    withIcon.icon = u"ui/markers/wolf";
    CMkrTestMarker other, excluded, plain, good;
    other.def = &withIcon;
    other.eventId = EVENT_TEST_KEY + 5;
    excluded.def = &withIcon;
    excluded.eventId = EVENT_TEST_KEY;
    excluded.hidden = true;
    plain.def = &withoutIcon;
    plain.eventId = EVENT_TEST_KEY;
    good.def = &withIcon;
    good.eventId = EVENT_TEST_KEY;
    for (CMkrTestMarker* marker : {&other, &excluded, &plain})
        markers.Add(marker);
    const uint32_t frame = Make(EVENT_TEST_KEY);
    EXPECT_TRUE(Frame(frame)->GetFlags() & EVENT_FRAME_FLAG_MARKER_REGD);
    EXPECT_EQ(markers.Listeners(), 1u);
    markers.AddAndTell(&good);
    EXPECT_FALSE(Frame(frame)->GetFlags() & EVENT_FRAME_FLAG_MARKER_REGD);
    EXPECT_EQ(markers.Listeners(), 0u);
    // A frame made now finds it at once.
    const uint32_t second = Make(EVENT_TEST_KEY);
    EXPECT_FALSE(Frame(second)->GetFlags() & EVENT_FRAME_FLAG_MARKER_REGD);
    // An event with an icon of its own asks no marker.
    static_cast<COblTestEvent*>(m_events.GetEvent(EVENT_TEST_GROUP))->iconFileId = 102388;
    for (CMkrTestMarker* marker : {&other, &excluded, &plain, &good})
        markers.RemoveMarker(marker);
    const uint32_t group = Make(EVENT_TEST_GROUP);
    EXPECT_FALSE(Frame(group)->GetFlags() & EVENT_FRAME_FLAG_MARKER_REGD);
}

// The first frame that found anchor 7 unflagged publishes 7 and 8; when it
// is hidden they are cleared, and another visible frame takes them over on
// its next change of visibility.
TEST_F(OblEventFrameTest, OneFramePublishesTheHintAnchors) {
    const uint32_t first = Make(EVENT_TEST_KEY, {400, 500});
    const uint32_t second = Make(EVENT_TEST_KEY, {400, 200});
    EXPECT_TRUE(AnchorPointGetFlags(EVENT_FRAME_ANCHOR_CENTER) & ANCHOR_POINT_FLAG_USABLE);
    const Vec2 centre = AnchorPointGet(EVENT_FRAME_ANCHOR_CENTER);
    const FrameRect rect = FrameGetRect(first);
    EXPECT_NEAR(centre.x, (rect.x0 + rect.x1) / 2, 1);
    EXPECT_NEAR(centre.y, (rect.y0 + rect.y1) / 2, 1);
    FrameShow(first, false);
    Advance();
    EXPECT_FALSE(AnchorPointGetFlags(EVENT_FRAME_ANCHOR_CENTER) & ANCHOR_POINT_FLAG_USABLE);
    FrameShow(second, false);
    FrameShow(second, true);
    Advance();
    EXPECT_TRUE(AnchorPointGetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW) & ANCHOR_POINT_FLAG_USABLE);
    const FrameRect row = FrameGetRect(Row(second, 0));
    EXPECT_NEAR(AnchorPointGet(EVENT_FRAME_ANCHOR_FIRST_ROW).y, (row.y0 + row.y1) / 2, 1);
    FrameDestroy(second);
    EXPECT_FALSE(AnchorPointGetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW) & ANCHOR_POINT_FLAG_USABLE);
}

// The cursor over the frame or its title lights the event's markers on the
// world map that are not excluded, and leaving puts them out.
TEST_F(OblEventFrameTest, TheCursorLightsTheEventsMarkers) {
    CMkrTestMarker mine, excluded, other;
    mine.eventId = excluded.eventId = EVENT_TEST_KEY;
    excluded.hidden = true;
    other.eventId = EVENT_TEST_GROUP;
    COblTestMapObject a(&mine), b(&excluded), c(&other), d(nullptr);
    const uint32_t frame = Make(EVENT_TEST_KEY);
    const uint32_t title = FrameGetChild(frame, EVENT_FRAME_CHILD_TITLE);
    struct Step {
        uint32_t now, before;
        uint32_t lit;
    };
    const Step steps[] = {
        {frame, m_parent, 1},  // onto the frame
        {title, frame, 1},     // within it
        {m_parent, title, 0},  // off it
        {title, 0, 1},         // straight onto the title
    };
    for (const Step& step : steps) {
        FramePairMsg change = {step.now, step.before};
        FrameBroadcast(FRAME_MSG_MOUSE_OVER_CHANGED, &change, nullptr);
        EXPECT_EQ(a.Highlight(), step.lit);
        EXPECT_EQ(b.Highlight(), 0u);
        EXPECT_EQ(c.Highlight(), 0u);
    }
}

// The event context's clear makes the frame leave it; it then draws and
// refreshes without its event.
TEST_F(OblEventFrameTest, TheFrameLeavesAClearedEventContext) {
    const uint32_t frame = Make(EVENT_TEST_KEY);
    const size_t listeners = m_events.listeners.size();
    m_events.Clear();
    EXPECT_EQ(m_events.listeners.size(), listeners - 1);
    EXPECT_FALSE(Frame(frame)->GetFlags() & EVENT_FRAME_FLAG_EVENT_REGD);
    Frame(frame)->Refresh();
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 0u);
}

// A key of no event is reported and builds nothing.
TEST_F(OblEventFrameTest, AnUnknownEventIsReported) {
    CAssertCatcher asserts;
    const uint32_t frame = FrameCreate(m_parent, 0x30, 3, OblEventFrameProc, nullptr);
    m_frames.push_back(frame);
    Frame(frame)->SetEvent(0);
    EXPECT_TRUE(asserts.Saw("eventId"));
    Frame(frame)->SetEvent(12345);
    EXPECT_TRUE(asserts.Saw("m_event"));
    EXPECT_EQ(FrameGetChild(frame, EVENT_FRAME_CHILD_TITLE), 0u);
}

// The group banner's glow keeps the lower share of the art in proportion
// to the frame's height, never more than all of it.
TEST(OblEventBannerTest, TheGlowShowsASliceInProportionToTheHeight) {
    const struct {
        float height, share;
    } cases[] = {{472, 1}, {236, 0.5f}, {118, 0.25f}, {0, 0}, {2000, 1}};
    for (const auto& c : cases) {
        FrameRect field, glow;
        OblEventBannerUv(c.height, &field, &glow);
        EXPECT_FLOAT_EQ(field.x0, 214.0f / 512);
        EXPECT_FLOAT_EQ(field.y0, 28.0f / 512) << "the part's lower edge, pixel row 484";
        EXPECT_FLOAT_EQ(field.y1, 500.0f / 512) << "its upper edge, pixel row 12";
        EXPECT_FLOAT_EQ(glow.x0, field.x0);
        EXPECT_FLOAT_EQ(glow.y0, field.y0);
        EXPECT_NEAR(glow.y1, field.y0 + c.share * (field.y1 - field.y0), 1e-6) << c.height;
    }
}

// An event's frame measures 15 below its header when collapsed; an
// unfolded group event has no bottom inset and no icon column, so its
// title has the wider header.
TEST_F(OblEventFrameTest, TheMeasureFollowsTheKindAndState) {
    const uint32_t event = Make(EVENT_TEST_KEY);
    Frame(event)->SetCollapsed(true);
    // The header is the frame's width less the icon column and the inset;
    // the title has what the level leaves of it.
    const Vec2 level = FrameGetNativeSizeFit(FrameGetChild(event, EVENT_FRAME_CHILD_LEVEL), {246, 0});
    const float header =
        std::max(level.y, FrameGetNativeSizeFit(FrameGetChild(event, EVENT_FRAME_CHILD_TITLE), {246 - level.x, 0}).y);
    EXPECT_FLOAT_EQ(Height(event), 15 + header);
    const uint32_t group = Make(EVENT_TEST_GROUP);
    const float groupTitle = FrameGetNativeSizeFit(FrameGetChild(group, EVENT_FRAME_CHILD_TITLE), {270, 0}).y;
    EXPECT_FLOAT_EQ(Height(group), groupTitle + 10) << "no rows, no status, no inset";
    Frame(group)->SetCollapsed(true);
    EXPECT_FLOAT_EQ(Height(group), 15 + groupTitle);
}
