#pragma once
// What the dye service's objects share inside the module.

#include "Core/Collections/TagList.h"

// At UI end every listener must have gone; the ones still listed are
// dropped after the assertion, so the next start calls none of them.
template <class T>
void DyeDropListeners(TTagList<T>& list) {
    ASSERTMSG(list.IsEmpty(), "m_notifyList.IsEmpty()");
    while (typename TTagList<T>::CNode* node = list.Head())
        list.Remove(node);
}
