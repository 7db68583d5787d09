#include "Game/Hint/HintContext.h"

namespace {

uint32_t s_hintStoryMarkerHovered = 0;

}  // namespace

void HintSetStoryMarkerHovered(uint32_t hovered) {
    s_hintStoryMarkerHovered = hovered;
}

uint32_t HintGetStoryMarkerHovered() {
    return s_hintStoryMarkerHovered;
}
