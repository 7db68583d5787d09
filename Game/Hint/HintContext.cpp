#include "Game/Hint/HintContext.h"

#include <algorithm>
#include <vector>

namespace {

uint32_t s_hintStoryMarkerHovered = 0;
std::vector<uint32_t> s_hintShown;

}  // namespace

void HintSetStoryMarkerHovered(uint32_t hovered) {
    s_hintStoryMarkerHovered = hovered;
}

uint32_t HintGetStoryMarkerHovered() {
    return s_hintStoryMarkerHovered;
}

void HintTrigger(uint32_t hintId) {
    if (!HintIsShown(hintId))
        s_hintShown.push_back(hintId);
}

bool HintIsShown(uint32_t hintId) {
    return std::find(s_hintShown.begin(), s_hintShown.end(), hintId) != s_hintShown.end();
}

void HintForgetShown() {
    s_hintShown.clear();
}
