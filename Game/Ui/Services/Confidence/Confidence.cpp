/*
 * Turns the difference of two levels into a category, and a category into an opaque colour.
 */
#include "Game/Ui/Services/Confidence/Confidence.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"

#include <algorithm>

namespace {

struct ConfidenceRgb {
    uint8_t red, green, blue;
};

constexpr ConfidenceRgb kConfidenceColors[CONFIDENCE_LEVELS] = {
    {144, 144, 144}, {144, 144, 144}, {144, 144, 144}, {80, 224, 80},   {150, 229, 150},
    {202, 234, 202}, {240, 240, 240}, {236, 184, 184}, {236, 165, 165}, {235, 136, 136},
    {233, 104, 104}, {233, 64, 64},   {217, 0, 217},
};

// The category of each level difference from -10 to +10.
constexpr int32_t kConfidenceMaxDifference = 10;
// The index is the difference plus 10. Differences of -1, 0 and 1 share category 6; +3 is index
// 13, category 7.
constexpr uint8_t kConfidenceOfDifference[2 * kConfidenceMaxDifference + 1] = {
    0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 9, 10, 11, 12,
};

}  // namespace

uint32_t ConfidenceGetColor(uint32_t currentConfidence) {
    if (currentConfidence >= CONFIDENCE_LEVELS) {
        // After the report the even category is used, which keeps the table index in range.
        ASSERT_SWITCH_DEFAULT(currentConfidence);
        currentConfidence = CONFIDENCE_EVEN;
    }
    const ConfidenceRgb& rgb = kConfidenceColors[currentConfidence];
    // Category 3 gives 0xFF50E050.
    return 0xFF000000u | uint32_t(rgb.red) << 16 | uint32_t(rgb.green) << 8 | rgb.blue;
}

uint32_t ConfidenceFromLevels(int32_t ownLevel, int32_t otherLevel) {
    // Subtracting in 64 bits keeps extreme levels from overflowing before the clamp.
    const int64_t difference = std::clamp<int64_t>(int64_t(otherLevel) - ownLevel, -kConfidenceMaxDifference,
                                                   kConfidenceMaxDifference);
    return kConfidenceOfDifference[difference + kConfidenceMaxDifference];
}
