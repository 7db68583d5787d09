#pragma once
// What the frame list's files share: the item walk and the ordering by the
// owner's sort handler. Orders change only through FrameSetChildOrder; the
// functions answer whether the order changed. The handler may destroy the
// list: they stop then and touch nothing of it.

#include "Engine/Controls/CtlFrameList.h"

// The child code a message's parameter points to; null asserted.
const uint32_t* CtlFrameListCodeParam(const void* param);

// The list's children in sibling order, the hidden ones too unless
// shownOnly.
void CtlFrameListCollect(uint32_t listId, bool shownOnly, CtlFrameListItems* items);

// Bottom-up merge sort of every item; equal items keep their order.
bool CtlFrameListSortAll(uint32_t listId, FCtlFrameListSortHandler sort);
// Moves one item forward past the items it belongs after, or else back
// past the items that belong after it.
bool CtlFrameListPlaceItem(uint32_t itemId, FCtlFrameListSortHandler sort);
// Places the item just added at the end of a sorted list.
bool CtlFrameListPlaceNewItem(uint32_t itemId, FCtlFrameListSortHandler sort);
