// The render order: the frame tree walked into one list sorted by paint
// level. Siblings of one layer value share levels, so their layers draw
// interleaved; a higher layer value draws after everything below it.

#include "Engine/Frame/FrameInt.h"

#include <algorithm>

namespace {

std::vector<CFrame*> s_order;
std::vector<CFrame*> s_popupScratch;

bool IsPopupStyled(const CFrame* frame) {
    return frame->style & (FRAME_STYLE_POPUP | FRAME_STYLE_TOOLTIP);
}

bool IsListed(const CFrame* frame) {
    return FrameIsCacheEnabled() || !(frame->state & FRAME_STATE_CACHEABLE);
}

// Lists the frame and its children; answers the highest level reached.
uint32_t Walk(CFrame* frame, uint32_t level) {
    if (IsListed(frame)) {
        frame->paintLevel = level;
        s_order.push_back(frame);
    }
    uint32_t highest = level;
    uint32_t childLevel = level + 1;
    const CFrame* previous = nullptr;
    for (CFrame* child : frame->depth) {
        if (IsPopupStyled(child))
            continue;
        if (previous && child->layer != previous->layer)
            childLevel = highest + 1;
        previous = child;
        highest = std::max(highest, Walk(child, childLevel));
    }
    return highest;
}

// In-place quicksort by level around the middle element; equal levels keep
// no particular order.
void SortByLevel(std::vector<CFrame*>& list, ptrdiff_t low, ptrdiff_t high) {
    while (low < high) {
        const uint32_t pivot = list[size_t(low + (high - low) / 2)]->paintLevel;
        ptrdiff_t i = low;
        ptrdiff_t j = high;
        while (i <= j) {
            while (list[size_t(i)]->paintLevel < pivot)
                ++i;
            while (list[size_t(j)]->paintLevel > pivot)
                --j;
            if (i <= j)
                std::swap(list[size_t(i++)], list[size_t(j--)]);
        }
        // The smaller side recurses, the larger one loops.
        if (j - low < high - i) {
            SortByLevel(list, low, j);
            low = i;
        } else {
            SortByLevel(list, i, high);
            high = j;
        }
    }
}

void Rebuild() {
    s_order.clear();
    CFrame* root = FrameTreeRoot();
    if (!root)
        return;
    s_popupScratch = FramePopupList();
    uint32_t highest = Walk(root, 0);
    CFrame* tooltip = FrameTooltipGet();
    // A popup-styled tool tip also stands in the popup table: it is walked
    // once, last.
    for (CFrame* popup : s_popupScratch)
        if (popup != tooltip && FrameIsVisible(popup->id))
            highest = std::max(highest, Walk(popup, highest + 1));
    if (tooltip)
        Walk(tooltip, highest + 1);
    SortByLevel(s_order, 0, ptrdiff_t(s_order.size()) - 1);
}

}  // namespace

const std::vector<CFrame*>& FrameCacheGetOrder() {
    if (s_order.empty())
        Rebuild();
    return s_order;
}

void FrameCacheInvalidateOrder() {
    s_order.clear();
    FrameCacheInvalidateCommands();
}
