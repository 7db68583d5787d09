// The appearance slider: its range and first position from the option and
// the record (a byte past the range shown at the end), its children, the
// value changes of a drag and of the keys reaching the row, the
// notifications it ignores, the height look and its silhouette, and the
// second configuration it refuses.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSlider.h"

#include "Engine/Controls/CtlSlider.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Controls/CtlColorSwatchTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// JawWidth (appearance byte 18) and Scale (byte 28).
constexpr uint32_t kAppearanceSliderTestJaw = 9;
constexpr uint32_t kAppearanceSliderTestJawByte = 18;
constexpr uint32_t kAppearanceSliderTestScale = 24;
constexpr uint32_t kAppearanceSliderTestText = 1234;
constexpr Vec2 kAppearanceSliderTestRowSize = {400, 120};

// Only the increments and the two end texts matter to the slider, so the tokens and the range
// answer with empty values.
class CAppearanceSliderTestControl final : public Content::ICharCreateConfigControlSlider {
public:
    uint64_t GetTokenBoneScale() const override { return 0; }
    int32_t GetIncrements() const override { return m_increments; }
    uint32_t GetTextMax() const override { return m_textMax; }
    uint32_t GetTextMin() const override { return m_textMin; }
    uint64_t GetTokenMorph() const override { return 0; }
    uint64_t GetTokenMorphSecondary() const override { return 0; }
    Content::ContentFloat2 GetRange() const override { return {}; }

    // ThumbAt divides by 10, so a test that uses it has to keep this default.
    int32_t m_increments = 10;
    uint32_t m_textMax = 0;
    uint32_t m_textMin = 0;
};

class CAppearanceSliderTestOption final : public Content::ICharCreateConfigOption {
public:
    uint32_t GetAdjustmentType() const override { return m_adjustment; }
    uint32_t GetTextOptionName() const override { return kAppearanceSliderTestText; }
    // The slider kind. The slider does not check it and goes straight to the control data.
    uint32_t GetType() const override { return 2; }
    const Content::ICharCreateConfigControlColor* GetCharCreateConfigControlColor() const override { return nullptr; }
    const Content::ICharCreateConfigControlDollButton* GetCharCreateConfigControlDollButton() const override {
        return nullptr;
    }
    const Content::ICharCreateConfigControlSlider* GetCharCreateConfigControlSlider() const override {
        // The slider keeps the option's pointer, so the option has to live as long as the frame;
        // the fixture holds it as a member for that reason.
        return &m_control;
    }

    uint32_t m_adjustment = kAppearanceSliderTestJaw;
    CAppearanceSliderTestControl m_control;
};

class CAppearanceSliderTestOwner final : public Ui::CharAppearance::ICharAppearanceSliderNotify {
public:
    // The index is not checked here because CurrentValue asks only for indices below
    // CHAR_APPEARANCES.
    uint8_t GetAppearanceValue(uint32_t index) override { return m_record.m_bytes[index]; }
    void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) override {
        m_values.push_back(value);
        // Stores the byte as a real owner would, so later reads by the slider see the change. The
        // adjustment must be one that has a byte, as the jaw and the scale do.
        m_record.m_bytes[ConstCharAdjustmentTypeGetAppearance(option->GetAdjustmentType())] = uint8_t(value);
    }

    ::CharAppearance m_record = {};
    // Every value in the order of arrival, repeats included.
    std::vector<uint32_t> m_values;
};

class CharAppearanceSliderTest : public CCtlColorSwatchTestBase {
protected:
    Ui::CharAppearance::CCharAppearanceSlider* MakeSlider(const Content::ICharCreateConfigOption* option) {
        // The owner is cast to the notify interface before it is passed on untyped, since the
        // slider takes its notify target back as that interface.
        m_slider = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 1, CharAppearanceSliderProc,
                               static_cast<Ui::CharAppearance::ICharAppearanceSliderNotify*>(&m_owner));
        FrameSetPosAndSize(m_slider, {100, 100}, kAppearanceSliderTestRowSize);
        // The frame yields the interface; the cast down to the class holds because
        // CharAppearanceSliderProc serves exactly this class.
        auto* slider = static_cast<Ui::CharAppearance::CCharAppearanceSlider*>(
            CtlInstanceFromFrame<Ui::CharAppearance::ICharAppearanceSlider>(m_slider));
        slider->SetOption(option);
        Advance();
        return slider;
    }
    // Gives 0 for a child that does not exist, which the tests use to check for missing end texts.
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_slider, code); }
    uint32_t Control() const { return Child(CHAR_APPEARANCE_SLIDER_CHILD_CONTROL); }
    // The thumb's centre at the value of {0, 10}, on the control's axis.
    Vec2 ThumbAt(float value) const {
        // The thumb's centre can travel the control's width less one thumb. For a control 400
        // wide, the value 3 lies at 16 + 368 * 3 / 10 = 126.4 from the left edge. A value of 14
        // gives 531.2, beyond the right end, which the drag test uses on purpose.
        const FrameRect r = FrameGetRect(Control());
        const float travel = (r.x1 - r.x0) - CTL_SLIDER_SKIN_TEST_THUMB;
        return {r.x0 + CTL_SLIDER_SKIN_TEST_THUMB / 2 + travel * value / 10, (r.y0 + r.y1) / 2};
    }
    static void Tap(uint32_t key) {
        Key(EVENT_KEY_DOWN, key);
        Key(EVENT_KEY_UP, key);
    }
    static void PadTap(uint32_t button) {
        // A press carries the value 1 and the release 0, each with its own stop flag.
        for (const auto& [id, value] : {std::pair{uint32_t(EVENT_OS_PAD_DOWN), 1.0f}, {EVENT_OS_PAD_UP, 0.0f}}) {
            const EvtOsPadPayload payload{0, button, value};
            uint32_t stop = 0;
            const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
            FrameOnPadEvent(&record, &payload);
        }
    }

    // Has to equal the width of the skin's thumb, or the points from ThumbAt would miss the
    // positions they name.
    static constexpr float CTL_SLIDER_SKIN_TEST_THUMB = 32;
    CAppearanceSliderTestOwner m_owner;
    CAppearanceSliderTestOption m_option;
    uint32_t m_slider = 0;
};

}  // namespace

// Positions run 0 to Increments; the stored byte is the first position, a
// byte past the range shows at its end (the record keeps it), and
// increments below 0 count as none. The end texts exist only when set.
TEST_F(CharAppearanceSliderTest, RangeAndFirstPosition) {
    struct Case {
        int32_t increments;
        uint8_t stored;
        uint32_t textMin, textMax;
        int32_t max, value;
    };
    // The second case stores a byte past the end, the fourth sits exactly on the end and sets only
    // the lower text, and the last has negative increments, which leave 0 as the only position.
    const Case cases[] = {
        {10, 3, 0, 0, 10, 3}, {10, 12, 0, 0, 10, 10}, {10, 0, 77, 78, 10, 0}, {4, 4, 77, 0, 4, 4}, {-2, 5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_option.m_control.m_increments = c.increments;
        m_option.m_control.m_textMin = c.textMin;
        m_option.m_control.m_textMax = c.textMax;
        m_owner.m_record.m_bytes[kAppearanceSliderTestJawByte] = c.stored;
        EXPECT_EQ(CharAppearanceSliderPosition(c.stored, c.increments), c.value) << int(c.stored);
        // The slider is never handed a value outside its range.
        CAssertCatcher asserts;
        // The catcher is already in place here, so an assert raised while the slider is created
        // and configured is counted too.
        Ui::CharAppearance::CCharAppearanceSlider* slider = MakeSlider(&m_option);
        EXPECT_EQ(asserts.Count(), 0u) << int(c.stored);
        EXPECT_FALSE(slider->IsScaleSlider());
        ASSERT_NE(Control(), 0u);
        EXPECT_EQ(CtlSliderGetRange(Control()).min, 0);
        EXPECT_EQ(CtlSliderGetRange(Control()).max, c.max) << c.increments;
        EXPECT_EQ(CtlSliderGetValue(Control()), c.value) << int(c.stored);
        EXPECT_NE(Child(CHAR_APPEARANCE_SLIDER_CHILD_LABEL), 0u);
        EXPECT_EQ(Child(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MIN) != 0, c.textMin != 0);
        EXPECT_EQ(Child(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MAX) != 0, c.textMax != 0);
        // Clamping changes only what is shown: a stored 12 stays 12 while the slider stands at 10.
        EXPECT_EQ(m_owner.m_record.m_bytes[kAppearanceSliderTestJawByte], c.stored);
        // Setting the first position must not reach the owner as a change by the user.
        EXPECT_TRUE(m_owner.m_values.empty());
        // A slider takes its option only once, so each case needs a new one under the same child
        // code.
        FrameDestroy(m_slider);
    }
}

// Dragging sends each new position and the release's, never past the
// ends; the arrow keys and, while the slider has the focus, the game pad's
// hat step by one, also held at an end.
TEST_F(CharAppearanceSliderTest, DragAndKeysSendPositions) {
    m_owner.m_record.m_bytes[kAppearanceSliderTestJawByte] = 3;
    MakeSlider(&m_option);
    Move(ThumbAt(3));
    // The press lands on the thumb's centre and so changes nothing itself; the first value
    // expected below is the 5 of the move that follows.
    Down(0, ThumbAt(3), 1);
    Move(ThumbAt(5), 1);
    Move(ThumbAt(14), 1);
    Up(0, ThumbAt(14), 0);
    ASSERT_FALSE(m_owner.m_values.empty());
    EXPECT_EQ(m_owner.m_values.front(), 5u);
    EXPECT_EQ(m_owner.m_values.back(), 10u);
    // Only the first and last values are fixed above, as the moves and the release may repeat a
    // position; this loop bounds the rest.
    for (const uint32_t value : m_owner.m_values)
        EXPECT_LE(value, 10u);
    EXPECT_EQ(m_owner.m_record.m_bytes[kAppearanceSliderTestJawByte], 10);

    // The drag left the slider at 10, so the keys below count down from there.
    m_owner.m_values.clear();
    FrameSetFocus(Control());
    Tap(29);  // left
    Tap(29);
    Tap(30);  // right
    EXPECT_EQ(m_owner.m_values, (std::vector<uint32_t>{9, 8, 9}));
    // From 9 the first tap reaches 10 and the second is held there.
    Tap(30);
    Tap(30);
    EXPECT_EQ(m_owner.m_values.back(), 10u);
    EXPECT_EQ(CtlSliderGetValue(Control()), 10);

    m_owner.m_values.clear();
    PadTap(CTL_SLIDER_SKIN_PAD_LEFT);
    // Up on the hat lowers the value just as left does: 10 goes to 9, then 8, and the two steps
    // right bring back 9 and 10.
    PadTap(CTL_SLIDER_SKIN_PAD_UP);
    PadTap(CTL_SLIDER_SKIN_PAD_RIGHT);
    PadTap(CTL_SLIDER_SKIN_PAD_RIGHT);
    EXPECT_EQ(m_owner.m_values, (std::vector<uint32_t>{9, 8, 9, 10}));
    // With the focus on the parent, the same tap must add no fifth value.
    FrameSetFocus(m_parent);
    PadTap(CTL_SLIDER_SKIN_PAD_LEFT);
    EXPECT_EQ(m_owner.m_values.size(), 4u);
}

// Only the control's value notifications count.
TEST_F(CharAppearanceSliderTest, OtherNotificationsAreIgnored) {
    MakeSlider(&m_option);
    // The right notification from the wrong child, followed by the wrong notification from the
    // right child.
    FrameNotify(Child(CHAR_APPEARANCE_SLIDER_CHILD_LABEL), CTL_SLIDER_NOTIFY_VALUE, 7, nullptr);
    FrameNotify(Control(), CTL_SLIDER_NOTIFY_PRESSED, 7, nullptr);
    EXPECT_TRUE(m_owner.m_values.empty());
    // A valid notification comes last to prove that the path works, so the empty list above is not
    // just a dead connection.
    FrameNotify(Control(), CTL_SLIDER_NOTIFY_VALUE, 7, nullptr);
    EXPECT_EQ(m_owner.m_values, (std::vector<uint32_t>{7}));
}

// The height: 300 square, an upright slider at its place, a label without
// text, and a silhouette whose size follows the value's factor.
TEST_F(CharAppearanceSliderTest, TheHeightLook) {
    // Set before MakeSlider, because SetOption chooses the look from the adjustment type.
    m_option.m_adjustment = kAppearanceSliderTestScale;
    m_option.m_control.m_increments = 15;
    Ui::CharAppearance::CCharAppearanceSlider* slider = MakeSlider(&m_option);
    EXPECT_TRUE(slider->IsScaleSlider());
    EXPECT_EQ(FrameGetNativeSize(m_slider).x, CHAR_APPEARANCE_SCALE_WIDGET_SIZE);
    EXPECT_EQ(FrameGetNativeSize(m_slider).y, CHAR_APPEARANCE_SCALE_WIDGET_SIZE);
    // The row is 400 x 120 here, so these sizes also show that the upright slider ignores the
    // row's size.
    const Vec2 size = FrameGetSize(Control());
    EXPECT_NEAR(size.x, 30, 1e-3);
    EXPECT_NEAR(size.y, 94.7739, 1e-3);
    struct Case {
        uint32_t value;
        float factor;
    };
    // Over the range up to 15 the factor rises evenly from 0.9 to 1.1, so 8 gives 0.9 + 0.2 * 8 /
    // 15 = 1.00667. The value 200 lies outside and gives the plain factor 1.
    const Case cases[] = {{0, 0.9f}, {15, 1.1f}, {8, 1.00667f}, {200, 1.0f}};
    const FrameRect row = {0, 0, 300, 300};
    for (const Case& c : cases) {
        const FrameRect s = CharAppearanceSliderSilhouette(row, c.value);
        EXPECT_NEAR(s.x1 - s.x0, 128 * c.factor, 1e-3) << c.value;
        EXPECT_NEAR(s.y1 - s.y0, 256 * c.factor, 1e-3) << c.value;
        // The left and top edges are the same for every factor; only the right and bottom edges
        // move.
        EXPECT_NEAR(s.x0, 226.131, 1e-3) << c.value;
        EXPECT_NEAR(s.y1, 300 - 10.0503, 1e-3) << c.value;
    }
    // The value has to arrive in the record's scale byte, which checks the way from the adjustment
    // type to its index.
    FrameNotify(Control(), CTL_SLIDER_NOTIFY_VALUE, 12, nullptr);
    EXPECT_EQ(m_owner.m_record.m_bytes[CHAR_APPEARANCE_SCALE], 12);
}

TEST_F(CharAppearanceSliderTest, ConfiguredOnce) {
    Ui::CharAppearance::CCharAppearanceSlider* slider = MakeSlider(&m_option);
    // Created after the first configuration, so the assert it sees can only come from the second.
    CAssertCatcher asserts;
    CAppearanceSliderTestOption other;
    // The second option is of the other kind, so IsScaleSlider would turn true if it had replaced
    // the first.
    other.m_adjustment = kAppearanceSliderTestScale;
    slider->SetOption(&other);
    EXPECT_TRUE(asserts.Saw("!m_content"));
    EXPECT_FALSE(slider->IsScaleSlider());
}
