// The frame list's order: the owner's sort handler applied to the sibling
// order, one FrameSetChildOrder per move.

#include "Engine/Controls/CtlFrameListInt.h"

#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

uint32_t CtlFrameListSibling(uint32_t itemId, uint32_t relation) {
    return FrameGetRelated(FrameGetParent(itemId), relation, itemId);
}

// Merges the neighbouring sorted runs [lo, mid) and [mid, hi): a right
// element that the left one belongs after moves in front of it. False when
// the handler destroyed the list.
bool CtlFrameListMergeRuns(uint32_t listId, FCtlFrameListSortHandler sort, CtlFrameListItems* items,
                           unsigned lo, unsigned mid, unsigned hi, bool* changed) {
    uint32_t* order = items->Ptr();
    for (unsigned left = lo; left < mid && mid < hi; ++left) {
        const bool after = sort(order[left], order[mid]);
        if (!FrameIsValid(listId))
            return false;
        if (!after)
            continue;
        const uint32_t right = order[mid];
        FrameSetChildOrder(right, FRAME_ORDER_BEFORE, order[left]);
        MemMove(order + left + 1, order + left, (mid - left) * sizeof(uint32_t));
        order[left] = right;
        ++mid;
        *changed = true;
    }
    return true;
}

// From itemId in the relation's direction, the last item that the handler
// puts beyond itemId; 0 when the first one is not, or the item died.
uint32_t CtlFrameListFarthest(uint32_t itemId, uint32_t relation, FCtlFrameListSortHandler sort) {
    const bool forward = relation == FRAME_REL_NEXT_CHILD;
    uint32_t farthest = 0;
    for (uint32_t other = CtlFrameListSibling(itemId, relation); other;) {
        const bool beyond = forward ? sort(itemId, other) : sort(other, itemId);
        if (!FrameIsValid(itemId) || !FrameIsValid(other))
            return 0;
        if (!beyond)
            break;
        farthest = other;
        other = CtlFrameListSibling(other, relation);
    }
    return farthest;
}

}  // namespace

bool CtlFrameListSortAll(uint32_t listId, FCtlFrameListSortHandler sort) {
    CtlFrameListItems items(MEM_ARENA_DEFAULT);
    CtlFrameListCollect(listId, false, &items);
    const unsigned count = items.Count();
    bool changed = false;
    for (unsigned width = 1; width < count; width *= 2) {
        for (unsigned lo = 0; lo + width < count; lo += 2 * width) {
            const unsigned hi = std::min(count, lo + 2 * width);
            if (!CtlFrameListMergeRuns(listId, sort, &items, lo, lo + width, hi, &changed))
                return changed;
        }
    }
    return changed;
}

bool CtlFrameListPlaceItem(uint32_t itemId, FCtlFrameListSortHandler sort) {
    if (const uint32_t next = CtlFrameListFarthest(itemId, FRAME_REL_NEXT_CHILD, sort)) {
        FrameSetChildOrder(itemId, FRAME_ORDER_AFTER, next);
        return true;
    }
    if (!FrameIsValid(itemId))
        return false;
    if (const uint32_t previous = CtlFrameListFarthest(itemId, FRAME_REL_PREV_CHILD, sort)) {
        FrameSetChildOrder(itemId, FRAME_ORDER_BEFORE, previous);
        return true;
    }
    return false;
}

bool CtlFrameListPlaceNewItem(uint32_t itemId, FCtlFrameListSortHandler sort) {
    const uint32_t listId = FrameGetParent(itemId);
    const uint32_t previous = CtlFrameListSibling(itemId, FRAME_REL_PREV_CHILD);
    if (!previous || CtlFrameListSibling(itemId, FRAME_REL_NEXT_CHILD))
        return CtlFrameListPlaceItem(itemId, sort);
    // Before the first item only when it belongs after the new one, so
    // that equal items keep the order they were added in.
    if (!sort(previous, itemId) || !FrameIsValid(itemId))
        return false;
    const uint32_t first = FrameGetRelated(listId, FRAME_REL_FIRST_CHILD, 0);
    if (first != previous) {
        const bool beforeAll = sort(first, itemId);
        if (!FrameIsValid(itemId))
            return false;
        if (!beforeAll)
            return CtlFrameListPlaceItem(itemId, sort);
    }
    FrameSetChildOrder(itemId, FRAME_ORDER_AFTER, 0);
    return true;
}
