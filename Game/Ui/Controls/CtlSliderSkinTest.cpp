// The game's slider: the track and thumb quads of both directions, the
// metrics it answers, the three fractions following the frame at their
// smooth times, the notifications going on to the owner, and what a
// disabled slider still draws.

#include "Game/Ui/Controls/CtlSliderSkin.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr Vec2 SLIDER_SKIN_TEST_POS = {100, 100};
constexpr Vec2 SLIDER_SKIN_TEST_SIZE = {232, 32};

void SliderSkinExpectRect(const FrameRect& got, const FrameRect& expected, const char* what) {
    EXPECT_NEAR(got.x0, expected.x0, 1e-4) << what;
    EXPECT_NEAR(got.y0, expected.y0, 1e-4) << what;
    EXPECT_NEAR(got.x1, expected.x1, 1e-4) << what;
    EXPECT_NEAR(got.y1, expected.y1, 1e-4) << what;
}

class CtlSliderSkinTest : public CCtlSkinTestBase {
public:
    // The mouse over, pressed and released on the thumb.
    void MoveTo(Vec2 at) const { Move(at); }
    void PressThumb() const {
        Move(Thumb());
        Down(0, Thumb(), 1);
    }
    void ReleaseThumb() const { Up(0, Thumb(), 0); }

protected:
    // A horizontal slider {0, 10} at 0, laid out; the thumb's centre then
    // stands 16 from its left end.
    uint32_t MakeSlider() const {
        const CtlSliderRange range = {0, 10};
        const uint32_t id = FrameCreate(m_parent, 0, 5, CtlSliderSkinProc, const_cast<CtlSliderRange*>(&range));
        FrameSetPosAndSize(id, SLIDER_SKIN_TEST_POS, SLIDER_SKIN_TEST_SIZE);
        Advance();
        return id;
    }
    static CtlSliderSkin* Skin(uint32_t id) { return CtlDialogTestInstance<CtlSliderSkin>(id, CtlSliderSkinProc); }
    static Vec2 Thumb() { return SLIDER_SKIN_TEST_POS + Vec2{16, 16}; }
    static Vec2 Outside() { return {10, 10}; }
    static void AdvanceBy(float seconds) {
        for (int step = 0; step < int(seconds * 100 + 0.5f); ++step)
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    }
};

}  // namespace

// The horizontal body stops 4 inside the part's ends, its 512-wide strip
// centred on the part; the ends are 16-square caps outside it, the low one
// mirrored. The upright body keeps 16 for each end and repeats its art's
// middle column every 512; a part shorter than its insets keeps an empty
// body at its centre.
TEST(CtlSliderSkinQuads, TrackPieces) {
    struct Case {
        const char* what;
        FrameRect part;
        bool vertical;
        FrameRect body, bodyUv, low, high;
    };
    const float column0 = 248.0f / 512, column1 = 264.0f / 512;
    const Case cases[] = {
        {"horizontal", {0, 0, 200, 20}, false, {4, 2, 196, 18}, {160.0f / 512, 0, 352.0f / 512, 1},
         {-12, 2, 4, 18}, {196, 2, 212, 18}},
        {"horizontal, off the origin", {100, 40, 300, 60}, false, {104, 42, 296, 58},
         {160.0f / 512, 0, 352.0f / 512, 1}, {88, 42, 104, 58}, {296, 42, 312, 58}},
        {"horizontal, too short", {0, 0, 6, 16}, false, {3, 0, 3, 16}, {256.0f / 512, 0, 256.0f / 512, 1},
         {-13, 0, 3, 16}, {3, 0, 19, 16}},
        {"upright", {0, 0, 20, 300}, true, {2, 16, 18, 284}, {column0, 0, column1, 268.0f / 512},
         {2, 0, 18, 16}, {2, 284, 18, 300}},
        {"upright, longer than its art", {0, 0, 20, 1100}, true, {2, 16, 18, 1084},
         {column0, 0, column1, 1068.0f / 512}, {2, 0, 18, 16}, {2, 1084, 18, 1100}},
    };
    for (const Case& c : cases) {
        const CtlSliderSkinTrack track = CtlSliderSkinTrackQuads(c.part, c.vertical);
        SliderSkinExpectRect(track.body.rect, c.body, c.what);
        SliderSkinExpectRect(track.body.uv, c.bodyUv, c.what);
        SliderSkinExpectRect(track.lowEnd.rect, c.low, c.what);
        SliderSkinExpectRect(track.highEnd.rect, c.high, c.what);
        EXPECT_EQ(track.body.art, c.vertical ? CTL_SLIDER_SKIN_ART_VERTICAL_BODY : CTL_SLIDER_SKIN_ART_BODY) << c.what;
        EXPECT_EQ(track.lowEnd.art, CTL_SLIDER_SKIN_ART_END) << c.what;
        EXPECT_EQ(track.highEnd.art, CTL_SLIDER_SKIN_ART_END) << c.what;
        // The horizontal low cap is the mirrored art; the upright caps turn.
        SliderSkinExpectRect(track.lowEnd.uv, c.vertical ? FrameRect{0, 0, 1, 1} : FrameRect{1, 0, 0, 1}, c.what);
        SliderSkinExpectRect(track.highEnd.uv, {0, 0, 1, 1}, c.what);
        EXPECT_EQ(track.lowEnd.rotation != 0, c.vertical) << c.what;
    }
    const CtlSliderSkinQuad thumb = CtlSliderSkinThumbQuad({40, 0, 60, 20});
    SliderSkinExpectRect(thumb.rect, {34, -6, 66, 26}, "thumb");
    EXPECT_EQ(thumb.art, CTL_SLIDER_SKIN_ART_THUMB);
}

TEST_F(CtlSliderSkinTest, AnswersItsMetricsAndDrawsBothParts) {
    const uint32_t id = MakeSlider();
    CtlSliderMetrics metrics = CTL_SLIDER_DEFAULT_METRICS;
    FrameSendMsg(id, CTL_SLIDER_MSG_GET_METRICS, nullptr, &metrics);
    EXPECT_EQ(metrics.trackThickness, 20.0f);
    EXPECT_EQ(metrics.thumbHeight, 32.0f);
    EXPECT_EQ(metrics.thumbWidth, 32.0f);
    // Drawn greyed, but drawn, while disabled.
    for (const bool enabled : {true, false}) {
        FrameEnable(id, enabled);
        AdvanceBy(0.5f);
        Paint();
        EXPECT_EQ(Drawn(id, CTL_SLIDER_TRACK_LAYER), 3u) << enabled;
        EXPECT_EQ(Drawn(id, CTL_SLIDER_THUMB_LAYER), 1u) << enabled;
    }
}

// Each fraction starts at 0, takes its target from the frame at every
// advance and moves towards it at its own smooth time, exactly as a
// smooth-damp state of that time does.
TEST_F(CtlSliderSkinTest, FractionsFollowTheFrameAtTheirSmoothTimes) {
    struct Case {
        const char* what;
        std::function<void(CtlSliderSkinTest&, uint32_t)> on, off;
        const MathSmoothDampState& (CtlSliderSkin::*fraction)() const;
        float smoothTime;
    };
    const Case cases[] = {
        {"disabled", [](CtlSliderSkinTest&, uint32_t id) { FrameEnable(id, false); },
         [](CtlSliderSkinTest&, uint32_t id) { FrameEnable(id, true); }, &CtlSliderSkin::GetDisabled,
         CTL_SLIDER_SKIN_DISABLE_SECONDS},
        {"hover", [](CtlSliderSkinTest& t, uint32_t) { t.MoveTo(Thumb()); },
         [](CtlSliderSkinTest& t, uint32_t) { t.MoveTo(Outside()); }, &CtlSliderSkin::GetHover,
         CTL_SLIDER_SKIN_HOVER_SECONDS},
        // The engine's drag start and end.
        {"pressed", [](CtlSliderSkinTest& t, uint32_t) { t.PressThumb(); },
         [](CtlSliderSkinTest& t, uint32_t) { t.ReleaseThumb(); }, &CtlSliderSkin::GetPressed,
         CTL_SLIDER_SKIN_PRESS_SECONDS},
    };
    for (const Case& c : cases) {
        const uint32_t id = MakeSlider();
        Move(Outside());
        AdvanceBy(0.5f);
        const CtlSliderSkin* skin = Skin(id);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(((*skin).*c.fraction)().value, 0.0f) << c.what;
        MathSmoothDampState expected = {c.smoothTime, 0, 1, 0};
        c.on(*this, id);
        for (int step = 0; step < 3; ++step) {
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
            MathSmoothDamp(&expected, 0.01f);
            EXPECT_FLOAT_EQ(((*skin).*c.fraction)().target, 1.0f) << c.what;
            EXPECT_FLOAT_EQ(((*skin).*c.fraction)().value, expected.value) << c.what << " step " << step;
        }
        EXPECT_GT(expected.value, 0.05f) << c.what;
        c.off(*this, id);
        AdvanceBy(1.0f);
        EXPECT_FLOAT_EQ(((*skin).*c.fraction)().target, 0.0f) << c.what;
        EXPECT_LT(((*skin).*c.fraction)().value, 0.01f) << c.what;
        FrameDestroy(id);
    }
}

// The drag's start and end still reach the owner, and a slider made
// disabled shows disabled at its first paint, before any advance.
TEST_F(CtlSliderSkinTest, NotificationsGoOnAndTheFirstPaintTakesTheState) {
    const uint32_t id = MakeSlider();
    Notices();
    PressThumb();
    EXPECT_EQ(Skin(id)->GetPressed().target, 1.0f);
    ReleaseThumb();
    std::vector<uint32_t> heard;
    for (const CtlTextTestNotify& notice : Notices())
        heard.push_back(notice.notifyId);
    EXPECT_EQ(heard, (std::vector<uint32_t>{CTL_SLIDER_NOTIFY_PRESSED, CTL_SLIDER_NOTIFY_RELEASED}));

    const CtlSliderRange range = {0, 4};
    const uint32_t grey = FrameCreate(m_parent, 0, 6, CtlSliderSkinProc, const_cast<CtlSliderRange*>(&range));
    FrameEnable(grey, false);
    FrameSetPosAndSize(grey, {100, 300}, SLIDER_SKIN_TEST_SIZE);
    const Vec2 size = FrameGetSize(grey);
    FramePaintPartMsg part = {CTL_SLIDER_PART_THUMB, 0, 0, 0, size.x, size.y, CTL_SLIDER_THUMB_LAYER};
    FrameDeliver(FrameIdGet(grey), FRAME_MSG_PAINT_PART, &part, nullptr);
    EXPECT_EQ(Skin(grey)->GetDisabled().value, 1.0f);
}
