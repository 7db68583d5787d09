#include "Game/Ui/Controls/CtlProgress.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class CtlProgressTest : public CCtlSkinTestBase {};

}  // namespace

// The track always; the fill only for a ratio above 0 (NaN and negative
// ratios are none).
TEST_F(CtlProgressTest, TheFillShowsForARatioAboveZero) {
    const struct {
        float ratio;
        size_t fills;
    } cases[] = {
        {0, 0}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.25f, 1}, {1, 1}, {7, 1},
    };
    for (const auto& c : cases) {
        const uint32_t bar = FrameCreate(m_parent, 0, 1, CtlProgressProc, nullptr);
        FrameSetPosAndSize(bar, {10, 10}, {100, CTL_PROGRESS_HEIGHT});
        CtlProgressSetRatio(bar, c.ratio);
        Paint();
        EXPECT_EQ(Drawn(bar, 0), 1u) << c.ratio;
        EXPECT_EQ(Drawn(bar, 1), c.fills) << c.ratio;
        EXPECT_FLOAT_EQ(FrameGetNativeSize(bar).y, CTL_PROGRESS_HEIGHT) << c.ratio;
        FrameDestroy(bar);
    }
}
