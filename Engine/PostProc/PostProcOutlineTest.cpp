#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using PostProcOutlineTest = CPostProcTest;

struct PostProcOutlineCase {
    const char* name;
    void (*set)(const float outline[4], const float interior[4]);
    uint32_t outlineToken;
    uint32_t interiorToken;
    unsigned pairRow;  // first row of the pair in PostProcGetSelectionColors
};

// Style 1 (selection) is the first pair, style 2 (hover) the second: the
// device's constants and the kept colours of that pair change, the other
// pair's stay.
TEST_F(PostProcOutlineTest, EachStyleSetsItsOwnPair) {
    if (!m_device)
        GTEST_SKIP() << "no device";
    const PostProcOutlineCase cases[] = {
        {"selection", PostProcSetOutlineStyle1, 0x34BEB2D6, 0x3045367A, 0},
        {"hover", PostProcSetOutlineStyle2, 0x3D918C07, 0x30A76C71, 2},
    };
    const float outline[4] = {0.914f, 0.314f, 0.314f, 0.559f};
    const float interior[4] = {1.55f, 1.55f, 1.55f, 1.0f};
    // The colours outlive the test: the others find them as they were.
    float saved[4][4];
    PostProcGetSelectionColors(saved);
    for (const PostProcOutlineCase& c : cases) {
        float before[4][4];
        PostProcGetSelectionColors(before);
        c.set(outline, interior);
        EXPECT_EQ(PostProcTestConstant(c.outlineToken), std::vector<float>(outline, outline + 4)) << c.name;
        EXPECT_EQ(PostProcTestConstant(c.interiorToken), std::vector<float>(interior, interior + 4)) << c.name;
        float after[4][4];
        PostProcGetSelectionColors(after);
        for (unsigned row = 0; row < 4; ++row) {
            const float* expected = row == c.pairRow ? outline : row == c.pairRow + 1 ? interior : before[row];
            EXPECT_EQ(std::vector<float>(after[row], after[row] + 4), std::vector<float>(expected, expected + 4))
                << c.name << " row " << row;
        }
    }
    PostProcSetSelectionColors(1, saved[0], saved[1]);
    PostProcSetSelectionColors(2, saved[2], saved[3]);
}

}  // namespace
