/*
 * Checks the size and ratio arithmetic on hand-made rectangles, the assertion on inverted ones and
 * the table filled by the static initialisers, and with them the constants of the preview's camera
 * records. The layout table needs no set-up, as it is complete before the first test runs.
 */
#include "Game/Ui/EmdPreview.h"
#include "Game/Ui/UiLayout.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(UiLayoutTest, SizeCornersAndRatioComeFromTheRectangle) {
    struct Case {
        UiRect rect;
        float width;
        float height;
        float ratio;
    };
    // The second row shows that a negative corner adds to the size: 30 - (-10) = 40 wide, 85 - 5 =
    // 80 high, ratio 80 / 40 = 2.
    const Case cases[] = {
        {{0, 0, 200, 100}, 200, 100, 0.5f},
        {{-10, 5, 30, 85}, 40, 80, 2.0f},
        {{4, 4, 4, 20}, 0, 16, 0.0f},  // no width: no ratio
        {{1, 1, 1, 1}, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        CAssertCatcher catcher;
        const UiLayout layout = UiLayoutFromRect(c.rect);
        EXPECT_EQ(catcher.Count(), 0u);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.ratio, c.ratio);
        EXPECT_EQ(layout.rect.x0, c.rect.x0);
        EXPECT_EQ(layout.rect.y1, c.rect.y1);
    }
}

TEST(UiLayoutTest, AnInvertedRectangleIsAnAssertion) {
    // The first is inverted in x only and the second in y only, so each half of the check must
    // fail by itself.
    const UiRect inverted[] = {{10, 0, 0, 10}, {0, 10, 10, 0}};
    for (const UiRect& rect : inverted) {
        CAssertCatcher catcher;
        EXPECT_FALSE(UiRectIsValid(rect));
        UiLayoutFromRect(rect);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"MathRectIsValid(rect)"});
    }
}

TEST(UiLayoutTest, EveryWidgetLayoutIsDerivedBeforeTheTestsRun) {
    for (uint32_t i = 0; i < UI_LAYOUTS; ++i) {
        const UiLayout& layout = UiLayoutGet(EUiLayout(i));
        // Also guards the division two lines down.
        EXPECT_GT(layout.width, 0.0f) << i;
        EXPECT_EQ(layout.width, layout.rect.x1 - layout.rect.x0) << i;
        EXPECT_EQ(layout.ratio, layout.height / layout.width) << i;
    }
}

TEST(EmdPreviewTest, TheCameraRecordsStartFromTheirConstants) {
    const EmdPreviewRecord* records = EmdPreviewGetRecords();
    // The decimal constants are compared with a tolerance; the whole numbers of the last record
    // are exact as floats.
    EXPECT_FLOAT_EQ(records[0].values[1], 3.1416f);
    EXPECT_FLOAT_EQ(records[1].values[3], 62.8141f);
    EXPECT_FLOAT_EQ(records[2].values[1], -0.3631f);
    EXPECT_FLOAT_EQ(records[3].values[2], -22.6131f);
    const float last[EMD_PREVIEW_RECORD_FLOATS] = {150, 0, -100, 0, 0, -100};
    for (uint32_t i = 0; i < EMD_PREVIEW_RECORD_FLOATS; ++i)
        EXPECT_EQ(records[4].values[i], last[i]) << i;
}

}  // namespace
