// The objective list's progress text and bar: the formatted line and its
// marker colour, the text's change sound, the bar's quarter sounds, its
// range (a fraction outside 0..1 or a NaN is clamped), icons, colours,
// layout and attention animation.

#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Ui::ObjectiveList;

namespace {

// Each non-empty expectation below starts with this id, because the shown text spells out the
// format followed by its parameters in brackets.
constexpr uint32_t TEST_FORMAT = 46922;

// Sends records straight to the two widgets and reads back what their children show, so the tests
// see the results and not the widgets' stored state.
class OblProgressTest : public COblTest {
protected:
    // The cast just fits the message's untyped parameter; the message itself is declared to take a
    // const record.
    static void SetText(uint32_t frame, const OblProgressTextData& data) {
        FrameSendMsg(frame, OBL_PROGRESS_TEXT_MSG_SET, const_cast<OblProgressTextData*>(&data), nullptr);
    }
    static void SetBar(uint32_t frame, const OblProgressBarParams& params) {
        FrameSendMsg(frame, OBL_PROGRESS_BAR_MSG_SET, const_cast<OblProgressBarParams*>(&params), nullptr);
    }
    // White fill, no icon file and a null text, so a bar that already has a label keeps it when it
    // is sent one of these.
    static OblProgressBarParams Bar(float progress, uint32_t iconKind = OBL_ICON_NONE, uint32_t flags = 0) {
        return {progress, iconKind, 0, {255, 255, 255}, flags, nullptr};
    }
    // Read from the progress control inside the bar, so it gives the fraction after the widget has
    // clamped it.
    static float Ratio(uint32_t bar) { return CtlProgressGetRatio(FrameGetChild(bar, OBL_PROGRESS_CHILD_BAR)); }
};

}  // namespace

// Values that arrive before a format must leave the line empty, and so must a whole record whose
// format is null.
TEST_F(OblProgressTest, TheTextShowsNothingUntilAFormatComes) {
    const uint32_t text = Make(OblProgressTextFrameProc);
    FrameSendMsg(text, OBL_PROGRESS_TEXT_MSG_SET_CURRENT, reinterpret_cast<void*>(uintptr_t(3)), nullptr);
    FrameSendMsg(text, OBL_PROGRESS_TEXT_MSG_SET_MAX, reinterpret_cast<void*>(uintptr_t(7)), nullptr);
    EXPECT_EQ(ShownChild(text, OBL_PROGRESS_CHILD_TEXT), "");
    SetText(text, {1, 5, 0, nullptr, nullptr, nullptr});
    EXPECT_EQ(ShownChild(text, OBL_PROGRESS_CHILD_TEXT), "");
    // With a format the values, texts and marker colour become parameters.
    SetText(text, {1, 5, 0, TextGetCoded(TEST_FORMAT), TextGetCoded(1001), TextGetCoded(1002)});
    EXPECT_EQ(ShownChild(text, OBL_PROGRESS_CHILD_TEXT),
              "46922(n1=1,n2=5,l3='#BFD47A',s1=[1001],s2=[1002])");
    // The values alone refresh the line.
    FrameSendMsg(text, OBL_PROGRESS_TEXT_MSG_SET_CURRENT, reinterpret_cast<void*>(uintptr_t(5)), nullptr);
    // Raising the current value from 1 to 5 meets the maximum of 5, so the marker colour changes
    // as well, while both texts survive from the earlier record.
    EXPECT_EQ(ShownChild(text, OBL_PROGRESS_CHILD_TEXT), "46922(n1=5,n2=5,l3='#FFFFFF',s1=[1001],s2=[1002])");
    // A null format after one empties the line.
    SetText(text, {1, 5, 0, nullptr, nullptr, nullptr});
    EXPECT_EQ(ShownChild(text, OBL_PROGRESS_CHILD_TEXT), "");
}

// Being met outranks failing: 5 of 5 with the failing flag is still white, while 2 of 5 with that
// flag is red. 0 of 0 counts as met.
TEST_F(OblProgressTest, TheMarkerColourSaysMetFailingOrGoing) {
    struct Case {
        uint32_t current, max, flags;
        const char* marker;
    };
    const Case cases[] = {
        {2, 5, 0, "#BFD47A"},
        {2, 5, OBL_PROGRESS_TEXT_FLAG_FAILING, "#C5331B"},
        {5, 5, OBL_PROGRESS_TEXT_FLAG_FAILING, "#FFFFFF"},
        {0, 0, 0, "#FFFFFF"},
    };
    const uint32_t text = Make(OblProgressTextFrameProc);
    for (const Case& c : cases) {
        SetText(text, {c.current, c.max, c.flags, TextGetCoded(TEST_FORMAT), nullptr, nullptr});
        // With both extra texts null, the s1 and s2 parameters drop out of the line altogether.
        EXPECT_EQ(ShownChild(text, OBL_PROGRESS_CHILD_TEXT), "46922(n1=" + std::to_string(c.current) +
                                                                 ",n2=" + std::to_string(c.max) + ",l3='" + c.marker +
                                                                 "')")
            << c.current << "/" << c.max;
    }
}

// The steps run in order on one widget, each compared with the one before. Leaving 0/0 is silent,
// a change of the maximum alone (2/5 to 2/6) sounds, a repeat is silent, and falling back to 0/0
// sounds.
TEST_F(OblProgressTest, TheTextSoundsWhenItsValuesChangeFromSomething) {
    struct Step {
        uint32_t current, max;
        bool sound;
    };
    const Step steps[] = {
        {1, 5, false},  // from 0/0
        {2, 5, true},   {2, 6, true}, {2, 6, false}, {0, 0, true}, {0, 0, false},
    };
    const uint32_t text = Make(OblProgressTextFrameProc);
    for (const Step& s : steps) {
        SetText(text, {s.current, s.max, 0, TextGetCoded(TEST_FORMAT), nullptr, nullptr});
        // Steps that expect an empty list follow steps that sounded, so this relies on Sounds()
        // returning just what was played since its last call.
        EXPECT_EQ(Sounds(), s.sound ? std::vector<uint32_t>{143} : std::vector<uint32_t>{})
            << s.current << "/" << s.max;
    }
}

TEST_F(OblProgressTest, ANullRecordIsReportedAndIgnored) {
    const uint32_t text = Make(OblProgressTextFrameProc);
    const uint32_t bar = Make(OblProgressBarFrameProc);
    // Gives the bar a known fill first, so the last check can show that the null record left it
    // alone.
    SetBar(bar, Bar(0.5f));
    CAssertCatcher catcher;
    FrameSendMsg(text, OBL_PROGRESS_TEXT_MSG_SET, nullptr, nullptr);
    FrameSendMsg(bar, OBL_PROGRESS_BAR_MSG_SET, nullptr, nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"data", "data"}));
    EXPECT_FLOAT_EQ(Ratio(bar), 0.5f);
}

TEST_F(OblProgressTest, TheBarSoundsTheFirstQuarterItCrosses) {
    struct Case {
        float from, to;
        uint32_t sound;
    };
    const Case cases[] = {
        {0.2f, 0.9f, 139}, {0.2f, 0.25f, 139}, {0.3f, 0.5f, 140},  {0.6f, 0.8f, 141},  {0.8f, 1.0f, 142},
        {0.8f, 0.95f, 0},  {0.1f, 0.2f, 0},    {0.1f, 0.0f, 142},  {0.6f, 0.1f, 140},  {0.9f, 0.0f, 139},
        {0.3f, 0.2f, 141}, {0.5f, 0.5f, 0},    {0.75f, 0.74f, 139}, {0.2f, 0.1f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjBarQuarterSound(c.from, c.to), c.sound) << c.from << " -> " << c.to;
        // The same through the widget: the first record plays nothing.
        const uint32_t bar = Make(OblProgressBarFrameProc);
        SetBar(bar, Bar(c.from));
        EXPECT_EQ(Sounds(), std::vector<uint32_t>{}) << c.from;
        SetBar(bar, Bar(c.to));
        EXPECT_EQ(Sounds(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{}) << c.from << " -> " << c.to;
        FrameDestroy(bar);
    }
}

// A fraction outside 0..1 (or a NaN) is reported and shown at the nearest
// end (a NaN as empty), never passed on.
TEST_F(OblProgressTest, TheBarClampsItsFraction) {
    struct Case {
        float progress;
        float shown;
        bool reported;
    };
    // The two ends themselves are valid and go unreported. Infinity ends up full like 1.5, but a
    // NaN has no nearest end and is shown as empty.
    const Case cases[] = {
        {0.0f, 0.0f, false},
        {1.0f, 1.0f, false},
        {0.25f, 0.25f, false},
        {1.5f, 1.0f, true},
        {-0.5f, 0.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
        {std::numeric_limits<float>::infinity(), 1.0f, true},
    };
    for (const Case& c : cases) {
        const uint32_t bar = Make(OblProgressBarFrameProc);
        // Made after the bar, so it counts reports from the record alone and none from creation.
        CAssertCatcher catcher;
        SetBar(bar, Bar(c.progress));
        EXPECT_FLOAT_EQ(Ratio(bar), c.shown) << c.progress;
        EXPECT_EQ(catcher.Count() != 0, c.reported) << c.progress;
        FrameDestroy(bar);
    }
}

TEST_F(OblProgressTest, TheBarTakesItsCreateParameterAndKeepsItsLabelWithoutText) {
    // The create parameter acts as the first record: filling to 0.4 passes 0.25, yet no 139 turns
    // up in the sound list at the end.
    OblProgressBarParams params = Bar(0.4f);
    params.text = TextGetCoded(1003);
    const uint32_t bar = Make(OblProgressBarFrameProc, &params);
    EXPECT_FLOAT_EQ(Ratio(bar), 0.4f);
    EXPECT_EQ(ShownChild(bar, OBL_PROGRESS_CHILD_TEXT), "1003");
    EXPECT_EQ(OblTestTextStyle(FrameGetChild(bar, OBL_PROGRESS_CHILD_TEXT)), 6);
    SetBar(bar, Bar(0.6f));
    EXPECT_EQ(ShownChild(bar, OBL_PROGRESS_CHILD_TEXT), "1003");
    // The ratio message moves the fill alone, without a sound.
    const float ratio = 0.9f;
    // Going from 0.6 to 0.9 crosses 0.75 and would give 141 through a full record, so its absence
    // below shows that this message is silent.
    FrameSendMsg(bar, OBL_PROGRESS_BAR_MSG_SET_RATIO, const_cast<float*>(&ratio), nullptr);
    EXPECT_FLOAT_EQ(Ratio(bar), 0.9f);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{140});  // 0.4 -> 0.6 only
}

// Kinds 0 and 1 and those from 11 up, including the largest value, give 0, so a caller can pass an
// unchecked kind. Kinds 3 and 9 share one picture.
TEST_F(OblProgressTest, IconKindsAndTheirArt) {
    struct Case {
        uint32_t kind;
        uint32_t art;
    };
    const Case cases[] = {
        {0, 0},       {1, 0},       {2, 156955},  {3, 102393}, {4, 156954}, {5, 156951},
        {6, 102391},  {7, 156952},  {8, 102392},  {9, 102393}, {10, 156953}, {11, 0}, {0xffffffff, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjBarIconArt(c.kind), c.art) << c.kind;
    EXPECT_EQ(ObjBarIconArt(3), ObjBarIconArt(9));
}

TEST_F(OblProgressTest, TheBarPaintsItsIconAndTheFramedFileIcon) {
    struct Case {
        uint32_t kind, fileId;
        size_t icons, frames;
    };
    // A file icon needs a file id: with id 0 neither the icon nor its frame is drawn. With an id
    // it draws one icon and nine frame pieces, whereas a fixed kind draws its icon without a
    // frame.
    const Case cases[] = {
        {OBL_ICON_NONE, 0, 0, 0}, {OBL_ICON_DEFEND, 0, 1, 0}, {OBL_ICON_FILE, 0, 0, 0},
        {OBL_ICON_FILE, 156955, 1, 9}, {12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const uint32_t bar = Make(OblProgressBarFrameProc);
        OblProgressBarParams params = Bar(0.5f, c.kind, OBL_PROGRESS_BAR_FLAG_ICON_RIGHT);
        params.iconFileId = c.fileId;
        SetBar(bar, params);
        Paint();
        EXPECT_EQ(Drawn(bar, 0), c.icons) << c.kind;
        EXPECT_EQ(Drawn(bar, 1), c.frames) << c.kind;
        FrameDestroy(bar);
    }
}

TEST_F(OblProgressTest, TheBarLaysOutBesideItsIcon) {
    for (const uint32_t flags : {0u, uint32_t(OBL_PROGRESS_BAR_FLAG_ICON_RIGHT)}) {
        // Wider than the 205 the bar asks for, so the checks also show that the progress control
        // stays 180 wide and does not stretch.
        const uint32_t bar = Make(OblProgressBarFrameProc, nullptr, 0, {240, 40});
        OblProgressBarParams params = Bar(0.5f, OBL_ICON_ATTACK, flags);
        params.text = TextGetCoded(1003);
        SetBar(bar, params);
        const Vec2 native = FrameGetNativeSizeFit(bar, {500, 500});
        EXPECT_EQ(native.x, 205.0f);
        // The label is measured at 155, which is 180 less 25. The bar's height is then the label's
        // plus 10, but at least 24: a label 12 high gives 24 and one 20 high gives 30.
        const Vec2 label = FrameGetNativeSizeFit(FrameGetChild(bar, OBL_PROGRESS_CHILD_TEXT), {155, 500});
        EXPECT_EQ(native.y, std::max(24.0f, label.y + 10));
        // Positions are read after a frame step, once the layout has run.
        Advance();
        const Vec2 barPos = FrameGetPosition(FrameGetChild(bar, OBL_PROGRESS_CHILD_BAR));
        // The width of 205 splits into 180 for the bar and 25 for the icon's side. With the icon
        // at the left the bar starts at 25, with it at the right at 0.
        EXPECT_EQ(barPos.x, flags ? 0.0f : 25.0f);
        EXPECT_EQ(barPos.y, 15.0f);
        EXPECT_EQ(FrameGetSize(FrameGetChild(bar, OBL_PROGRESS_CHILD_BAR)).x, 180.0f);
        FrameDestroy(bar);
    }
}

TEST_F(OblProgressTest, TheAttentionMessageMakesTheAnimation) {
    const uint32_t bar = Make(OblProgressBarFrameProc);
    EXPECT_EQ(FrameGetChild(bar, OBL_PROGRESS_CHILD_ATTENTION), 0u);
    FrameSendMsg(bar, OBL_PROGRESS_BAR_MSG_ATTENTION, nullptr, nullptr);
    const uint32_t first = FrameGetChild(bar, OBL_PROGRESS_CHILD_ATTENTION);
    EXPECT_NE(first, 0u);
    // The largest signed 32-bit value, so no sibling can have a higher layer.
    EXPECT_EQ(FrameGetLayer(first), 0x7fffffff);
    // A second message while the first animation exists must still leave an animation in place.
    FrameSendMsg(bar, OBL_PROGRESS_BAR_MSG_ATTENTION, nullptr, nullptr);
    EXPECT_NE(FrameGetChild(bar, OBL_PROGRESS_CHILD_ATTENTION), 0u);
}

TEST_F(OblProgressTest, BarStylesAlertColourAndBlending) {
    struct Case {
        uint32_t style;
        uint8_t blue, green, red;
    };
    // Styles 0 and 4 return the starting bytes 1, 2, 3, which shows that they leave the colour
    // untouched. The bytes are in blue, green, red order.
    const Case cases[] = {
        {0, 1, 2, 3}, {1, 122, 212, 191}, {2, 36, 121, 238}, {3, 75, 203, 238}, {4, 1, 2, 3},
    };
    for (const Case& c : cases) {
        OblProgressBarParams params = {0, 0, 0, {1, 2, 3}, 0, nullptr};
        ObjBarApplyStyle(&params, c.style);
        EXPECT_EQ(params.color[0], c.blue) << c.style;
        EXPECT_EQ(params.color[1], c.green) << c.style;
        EXPECT_EQ(params.color[2], c.red) << c.style;
    }
    OblProgressBarParams alert = Bar(0);
    ObjBarApplyAlertColor(&alert);
    EXPECT_EQ(alert.color[0], 17);
    EXPECT_EQ(alert.color[1], 17);
    EXPECT_EQ(alert.color[2], 170);
    EXPECT_EQ(ObjColorLerp(0xffffffff, 0xffff0000, 0), 0xffffffffu);
    EXPECT_EQ(ObjColorLerp(0xffffffff, 0xffff0000, 1), 0xffff0000u);
    // Halfway from 255 to 0 is 127.5, which rounds up to 128 (0x80) in green and blue; alpha and
    // red are equal in both colours and stay 0xff.
    EXPECT_EQ(ObjColorLerp(0xffffffff, 0xffff0000, 0.5f), 0xffff8080u);
}
