#include "Core/Basics/MathRect.h"

#include <gtest/gtest.h>

TEST(MathRectTest, IntersectTakesTheLargerMinimaAndTheSmallerMaxima) {
    const struct {
        MathRect a, b, expected;
        bool empty;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}, false},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, false},
        {{0, 0, 4, 4}, {6, 6, 9, 9}, {6, 6, 4, 4}, true},      // disjoint
        {{0, 0, 4, 4}, {4, 0, 9, 4}, {4, 0, 4, 4}, true},      // touching edges
        {{0, 0, 0xFFFFFFFFu, 3}, {7, 1, 8, 0xFFFFFFFFu}, {7, 1, 8, 3}, false},  // unsigned compare
    };
    for (const auto& c : cases) {
        const MathRect result = MathRectIntersect(c.a, c.b);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(MathRectIsEmpty(result), c.empty);
    }
}
