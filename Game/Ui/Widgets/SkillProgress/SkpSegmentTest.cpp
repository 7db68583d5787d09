// The progress segment: its modes and clocks through the control messages
// and the frame system's advance, and its picture in every mode as a table
// of layers, art and opacities, with the texture coordinates of one bar's
// segments continuing one picture.

#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SkpSegmentTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        FrameSystemStart(3);
        m_segment = FrameCreate(0, 0x10, 1, SkillProgressSegmentProc, nullptr);
        FrameSetRect(m_segment, {0, 0, 200, 50});
    }
    void TearDown() override {
        FrameSystemStop();
        CTestPropContext::TearDown();
    }
    SkillProgressSegmentState State() const {
        SkillProgressSegmentState state = {};
        EXPECT_TRUE(SkillProgressSegmentGetState(m_segment, &state));
        return state;
    }
    void Send(uint32_t msgId) const { FrameSendMsg(m_segment, msgId, nullptr, nullptr); }
    static void Advance(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }

    uint32_t m_segment = 0;
};

// The frame content repeats coordinates past 1: a head reaching past its
// art's unit is drawn as the unit and the art's last column stretched to the
// quad's end, its other stages continuing along x; a head within its unit
// is one part.
TEST(SkpSegmentPictureTest, AHeadPastItsUnitStretchesItsLastColumn) {
    const SkillProgressSegmentState state = {SEGMENT_MODE_RUNNING, 1, {1, 3, 4}, 0.5f, 0, 0, 1};
    const SkillProgressSegmentPicture picture = SkillProgressSegmentBuildPicture(state, {100, 0, 300, 40});
    const SkillProgressSegmentQuad& head = picture.quads[2];
    SkillProgressSegmentQuad parts[2];
    ASSERT_EQ(SkillProgressSegmentClampHead(head, 64, parts), 2u);
    EXPECT_FLOAT_EQ(parts[0].x0, 130);
    EXPECT_FLOAT_EQ(parts[0].x1, 170) << "one height: the art's unit";
    EXPECT_FLOAT_EQ(parts[0].u0[0], 0);
    EXPECT_FLOAT_EQ(parts[0].u1[0], 1);
    EXPECT_FLOAT_EQ(parts[1].x0, 170);
    EXPECT_FLOAT_EQ(parts[1].x1, 320);
    EXPECT_FLOAT_EQ(parts[1].u0[0], 1 - 0.5f / 64);
    EXPECT_FLOAT_EQ(parts[1].u1[0], 1 - 0.5f / 64);
    EXPECT_FLOAT_EQ(parts[0].u1[2], parts[1].u0[2]);
    EXPECT_FLOAT_EQ(parts[1].u1[2], head.u1[2]);
    EXPECT_FLOAT_EQ(parts[1].u0[2], (170.0f - 280) / 40);

    const SkillProgressSegmentState full = {SEGMENT_MODE_RUNNING, 1, {0, 1, 1}, 1, 0, 0, 1};
    const SkillProgressSegmentPicture end = SkillProgressSegmentBuildPicture(full, {100, 0, 300, 40});
    EXPECT_EQ(SkillProgressSegmentClampHead(end.quads[2], 64, parts), 1u) << "at the end the head is its unit";
}

}  // namespace

// Waiting at first; only the running clock runs while running, and an
// interruption counts only from running; a finish also ends a waiting
// segment; the clock of a mode starts at 0.
TEST_F(SkpSegmentTest, EachModeRunsItsOwnClock) {
    SkillProgressSegmentState s = State();
    EXPECT_EQ(s.mode, uint32_t{SEGMENT_MODE_WAITING});
    EXPECT_EQ(s.style, 5u);
    EXPECT_EQ(s.range.end, 1.0f);
    EXPECT_EQ(s.opacity, 1.0f);

    Send(SEGMENT_MSG_INTERRUPT);
    Advance(0.5f);
    s = State();
    EXPECT_EQ(s.mode, uint32_t{SEGMENT_MODE_WAITING}) << "an interrupted waiting segment waits";
    EXPECT_EQ(s.interruptedTime, 0.0f);

    Send(SEGMENT_MSG_START);
    Advance(0.25f);
    Advance(0.25f);
    s = State();
    EXPECT_EQ(s.mode, uint32_t{SEGMENT_MODE_RUNNING});
    EXPECT_FLOAT_EQ(s.runningTime, 0.5f);

    Send(SEGMENT_MSG_INTERRUPT);
    Advance(0.3f);
    s = State();
    EXPECT_EQ(s.mode, uint32_t{SEGMENT_MODE_INTERRUPTED});
    EXPECT_FLOAT_EQ(s.interruptedTime, 0.3f);
    EXPECT_FLOAT_EQ(s.runningTime, 0.5f) << "the fill stays where it was";

    Send(SEGMENT_MSG_INTERRUPT);
    EXPECT_FLOAT_EQ(State().interruptedTime, 0.3f) << "only a running segment is interrupted";

    const uint32_t waiting = FrameCreate(0, 0x10, 2, SkillProgressSegmentProc, nullptr);
    FrameSendMsg(waiting, SEGMENT_MSG_FINISH, nullptr, nullptr);
    Advance(0.1f);
    SkillProgressSegmentGetState(waiting, &s);
    EXPECT_EQ(s.mode, uint32_t{SEGMENT_MODE_FINISHED});
    EXPECT_FLOAT_EQ(s.finishedTime, 0.1f);
}

// The range and style messages store their values; a style past 5 is
// refused with an Error line, an unknown message asserts.
TEST_F(SkpSegmentTest, RangeAndStyleAreStored) {
    const SkillProgressSegmentRange range = {0.5f, 1.5f, 2.0f};
    FrameSendMsg(m_segment, SEGMENT_MSG_SET_RANGE, const_cast<SkillProgressSegmentRange*>(&range), nullptr);
    uint32_t style = 3;
    FrameSendMsg(m_segment, SEGMENT_MSG_SET_STYLE, &style, nullptr);
    EXPECT_EQ(State().range.start, 0.5f);
    EXPECT_EQ(State().range.total, 2.0f);
    EXPECT_EQ(State().style, 3u);

    CLogCatcher log;
    style = 6;
    FrameSendMsg(m_segment, SEGMENT_MSG_SET_STYLE, &style, nullptr);
    EXPECT_EQ(State().style, 3u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    CAssertCatcher asserts;
    Send(77);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
}

// Each mode's quads: layer order, art, blend and opacity (o = 0.8). A
// style-0 segment keeps its interrupted fill; the others fade it in 0.7 s
// while the head fades in 0.4 s; the finish flashes for 0.15 s, glows out
// over 1.5 s and then stays full.
TEST(SkpSegmentPictureTest, EveryModeDrawsItsLayers) {
    struct Quad {
        uint32_t art, blend;
        float alpha;
    };
    const float o = 0.8f;
    constexpr uint32_t BG = SEGMENT_ART_BACKGROUND, FA = SEGMENT_ART_FILL_A, FB = SEGMENT_ART_FILL_B,
                       GL = SEGMENT_ART_GLOW, HN = SEGMENT_ART_HEAD, HA = SEGMENT_ART_HEAD_ADDITIVE;
    constexpr uint32_t N = SEGMENT_BLEND_NORMAL, A = SEGMENT_BLEND_ADDITIVE;
    const struct Case {
        const char* what;
        uint32_t mode, style;
        float running, finished, interrupted;
        std::vector<Quad> quads;
    } cases[] = {
        {"waiting", SEGMENT_MODE_WAITING, 5, 0, 0, 0, {{BG, N, o * o}}},
        {"running, style 0", SEGMENT_MODE_RUNNING, 0, 0.4f, 0, 0, {{BG, N, o * o}, {FA, N, o}, {HN, N, o}, {HA, A, o}}},
        {"running", SEGMENT_MODE_RUNNING, 1, 0.4f, 0, 0, {{BG, N, o * o}, {FB, N, o}, {HN, N, o}, {HA, A, o}}},
        {"interrupted 0.2 s", SEGMENT_MODE_INTERRUPTED, 5, 0.4f, 0, 0.2f,
         {{BG, N, o * o}, {FB, N, o * (1 - 0.2f / 0.7f)}, {HN, N, o * (1 - 0.2f / 0.7f)}, {HA, A, o * 0.5f}}},
        {"interrupted 0.2 s, style 0", SEGMENT_MODE_INTERRUPTED, 0, 0.4f, 0, 0.2f,
         {{BG, N, o * o}, {FA, N, o}, {HN, N, o}, {HA, A, o * 0.5f}}},
        {"interrupted 1 s", SEGMENT_MODE_INTERRUPTED, 2, 0.4f, 0, 1.0f, {{BG, N, o * o}, {FB, N, 0}, {HN, N, 0}, {HA, A, 0}}},
        {"finished 0.075 s", SEGMENT_MODE_FINISHED, 5, 0, 0.075f, 0,
         {{BG, N, o * o}, {FB, N, o}, {FA, N, o * 0.5f}, {GL, N, o * 0.5f}, {GL, A, o * 0.5f}, {HN, N, o * 0.5f},
          {HA, A, o * 0.5f}}},
        {"finished 0.9 s", SEGMENT_MODE_FINISHED, 5, 0, 0.9f, 0,
         {{BG, N, o * o}, {FB, N, o * 0.25f}, {FA, N, o}, {GL, N, o * 0.25f}, {GL, A, o * 0.25f}}},
        {"finished 2 s", SEGMENT_MODE_FINISHED, 5, 0, 2.0f, 0, {{BG, N, o * o}, {FA, N, o}}},
    };
    for (const Case& c : cases) {
        const SkillProgressSegmentState state = {c.mode, c.style, {0, 1, 1}, c.running, c.finished, c.interrupted, o};
        const SkillProgressSegmentPicture picture = SkillProgressSegmentBuildPicture(state, {0, 0, 200, 40});
        ASSERT_EQ(picture.count, c.quads.size()) << c.what;
        for (uint32_t i = 0; i < picture.count; ++i) {
            EXPECT_EQ(picture.quads[i].layer, i) << c.what;
            EXPECT_EQ(picture.quads[i].art, c.quads[i].art) << c.what << " " << i;
            EXPECT_EQ(picture.quads[i].blend, c.quads[i].blend) << c.what << " " << i;
            EXPECT_NEAR(picture.quads[i].alpha, c.quads[i].alpha, 1e-5f) << c.what << " " << i;
        }
    }
    CAssertCatcher asserts;
    const SkillProgressSegmentState bad = {4, 5, {0, 1, 1}, 0, 0, 0, 1};
    EXPECT_EQ(SkillProgressSegmentBuildPicture(bad, {0, 0, 200, 40}).count, 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_mode'"));
}

// The fill ends half a height past its fill point and the head stands on
// it; the art continues from one segment into the next (u offset by the
// segment's start over the bar's total, four heights per art width); the
// colour is white with the rounded alpha.
TEST(SkpSegmentPictureTest, QuadsFollowTheFillPoint) {
    const SkillProgressSegmentState state = {SEGMENT_MODE_RUNNING, 1, {1, 3, 4}, 0.5f, 0, 0, 1};
    EXPECT_FLOAT_EQ(SkillProgressSegmentFill(state), 0.25f);
    const SkillProgressSegmentPicture picture = SkillProgressSegmentBuildPicture(state, {100, 0, 300, 40});
    ASSERT_EQ(picture.count, 4u);
    const SkillProgressSegmentQuad& fill = picture.quads[1];
    EXPECT_FLOAT_EQ(fill.x0, 100);
    EXPECT_FLOAT_EQ(fill.x1, 170);  // p = 150, plus h / 2
    EXPECT_FLOAT_EQ(fill.u0[0], 0.25f);
    EXPECT_FLOAT_EQ(fill.u1[0], 70.0f / 160 + 0.25f);
    EXPECT_FLOAT_EQ(fill.u0[2], (100.0f - 130) / 40);
    const SkillProgressSegmentQuad& head = picture.quads[2];
    EXPECT_FLOAT_EQ(head.x0, 130);
    EXPECT_FLOAT_EQ(head.x1, 320);
    EXPECT_FLOAT_EQ(head.u0[0], 0);
    EXPECT_FLOAT_EQ(head.u0[2], (130.0f - 280) / 40);

    const SkillProgressSegmentState empty = {SEGMENT_MODE_RUNNING, 1, {2, 2, 4}, 5, 0, 0, 1};
    EXPECT_EQ(SkillProgressSegmentFill(empty), 1.0f) << "a range without length is full";
    EXPECT_EQ(SkillProgressSegmentQuadColor(0.5f), 0x80FFFFFFu);
    EXPECT_EQ(SkillProgressSegmentQuadColor(-1), 0x00FFFFFFu);
    EXPECT_EQ(SkillProgressSegmentQuadColor(2), 0xFFFFFFFFu);

    uint32_t a = 0, b = 0;
    SkillProgressSegmentColorMaps(3, &a, &b);
    EXPECT_EQ(a, 157193u);
    EXPECT_EQ(b, 157194u);
    CLogCatcher log;
    SkillProgressSegmentColorMaps(9, &a, &b);
    EXPECT_EQ(a, 157189u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}
