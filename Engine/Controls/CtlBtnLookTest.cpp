// The button's default look: its natural size over the frame system's
// default text style, and what it paints on the recording device.

#include "Engine/Controls/CtlBtn.h"

#include "Engine/Controls/CtlBtnTestUtil.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Frame/FrameDeviceTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t CTL_BTN_LOOK_TEST_TEXT_FLAGS = FRAME_TEXT_CENTER_X | FRAME_TEXT_CENTER_Y;

class CtlBtnLookTest : public CCtlBtnTestBase {
protected:
    uint32_t Make(const char16_t* label) const {
        const uint32_t id = CtlBtnCreate(m_parent, 0, 1, CtlBtnDefaultLookProc, nullptr);
        CtlBtnSetLabel(id, label);
        return id;
    }
    static float Width(uint32_t id) { return FrameGetRect(id).x1 - FrameGetRect(id).x0; }
    static Vec2 Text(const char16_t* text, Vec2 max) {
        return FrameMeasureText(1, text, uint32_t(std::char_traits<char16_t>::length(text)), {0, 0, max.x, max.y},
                                CTL_BTN_LOOK_TEST_TEXT_FLAGS, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    }
};

}  // namespace

// The look is a button: every button message reaches the class below.
TEST_F(CtlBtnLookTest, TheLookIsStackedOnTheButton) {
    const uint32_t id = Make(u"Label");
    EXPECT_TRUE(FrameHasClass(id, CtlBtnBaseProc));
    EXPECT_TRUE(FrameHasClass(id, CtlBtnDefaultLookProc));
    CtlBtnClick(id);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_BTN_NOTIFY_CLICKED, 0}}));
}

// The natural size: the label's extent for the offered size, a line height
// square without a label, at least 4.5 times as wide as high, and 6 more
// each way.
TEST_F(CtlBtnLookTest, TheNaturalSizeIsTheLabelWidenedAndPadded) {
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    ASSERT_GT(line, 0);
    const Vec2 wide = {1000, 1000};
    const char16_t* const longLabel = u"A label of many words that is wider than it is high";
    const Vec2 longText = Text(longLabel, wide);
    ASSERT_GT(longText.x, 4.5f * longText.y);
    const Vec2 shortText = Text(u"Ok", wide);
    ASSERT_LT(shortText.x, 4.5f * shortText.y);
    const Vec2 narrow = {longText.x / 2, 1000};
    const Vec2 wrapped = Text(longLabel, narrow);
    ASSERT_GT(wrapped.y, longText.y);
    struct Case {
        const char16_t* label;
        Vec2 max;
        Vec2 size;
    };
    const Case cases[] = {
        {u"", wide, {4.5f * line + 6, line + 6}},
        {u"Ok", wide, {4.5f * shortText.y + 6, shortText.y + 6}},
        {longLabel, wide, {longText.x + 6, longText.y + 6}},
        {longLabel, narrow, {std::max(wrapped.x, 4.5f * wrapped.y) + 6, wrapped.y + 6}},
    };
    for (const Case& c : cases) {
        const uint32_t id = Make(c.label);
        EXPECT_EQ(FrameGetNativeSizeFit(id, c.max), c.size) << std::string(c.label, c.label + 3);
        FrameDestroy(id);
    }
}

// A button placed at its natural size grows with a longer label.
TEST_F(CtlBtnLookTest, ANewLabelResizesAButtonOfNaturalSize) {
    const uint32_t id = Make(u"Ok");
    FrameSetPosAndSize(id, {100, 100}, {0, 0});
    Advance();
    const float before = Width(id);
    EXPECT_GT(before, 0);
    const char16_t* const longer = u"A label of many words that is wider than it is high";
    CtlBtnSetLabel(id, longer);
    Advance();
    const Vec2 text = Text(longer, {FrameGetScreenSize().x, FrameGetScreenSize().y});
    EXPECT_GT(Width(id), before);
    EXPECT_NEAR(Width(id), text.x + 6, 1.0f / 128);  // the layout snaps to 1/128
}

// ---- Painting ----

namespace {

// The frame system on the recording device, a parent under the root.
class CtlBtnLookPaintTest : public CFrameDeviceTest {
protected:
    // The model counts of the layers 0 to 2 after a paint of the size.
    static std::vector<size_t> Paint(uint32_t frameId, Vec2 size) {
        FrameLayerClearAll(FrameIdGet(frameId));
        FramePaintMsg msg = {size.x, size.y, 0, 0, size.x, size.y, 0, 0};
        FrameDeliver(FrameIdGet(frameId), FRAME_MSG_PAINT, &msg, nullptr);
        const auto& layers = FrameIdGet(frameId)->content.layers;
        std::vector<size_t> counts;
        for (uint32_t layer = 0; layer < 3; ++layer)
            counts.push_back(layer < layers.size() ? layers[layer].size() : 0);
        return counts;
    }
};

}  // namespace

// The face on layer 0, the mark of check boxes and radio buttons on layer
// 1, the label's line on layer 2; a rectangle too small for an inset
// draws no quad.
TEST_F(CtlBtnLookPaintTest, TheFaceTheMarkAndTheLabelHaveTheirLayers) {
    if (!m_device)
        return;
    struct Case {
        uint32_t style;
        const char16_t* label;
        Vec2 size;
        std::vector<size_t> models;
    };
    const Case cases[] = {
        {0, u"Push", {200, 40}, {1, 0, 1}},
        {CTL_BTN_STYLE_CHECK_BOX, u"Check", {200, 40}, {1, 1, 1}},
        {CTL_BTN_STYLE_RADIO, u"Radio", {200, 40}, {1, 1, 1}},
        {0, u"", {200, 40}, {1, 0, 0}},
        {CTL_BTN_STYLE_CHECK_BOX, u"", {5, 5}, {1, 0, 0}},
        {CTL_BTN_STYLE_CHECK_BOX, u"", {2, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t id = CtlBtnCreate(0, c.style, 0, CtlBtnDefaultLookProc, nullptr);
        CtlBtnSetLabel(id, c.label);
        EXPECT_EQ(Paint(id, c.size), c.models) << c.style << " " << c.size.x;
        FrameDestroy(id);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}
