#pragma once
// A list of listeners of one interface, walked in the order they were
// added. Listeners may add and remove themselves or others while a walk
// runs: a removed listener is cleared in place (and not called again in
// that walk), the list is compacted after the last walk ends, and a
// listener added during a walk is called by it. Not locked.

#include "Core/Collections/Array.h"

template <class I>
class TNotifyList {
public:
    void Add(I* notify) { m_items.Add(notify); }
    // Removes the first entry of the listener; nothing when it is absent.
    void Remove(I* notify) {
        for (unsigned i = 0; i < m_items.Count(); ++i) {
            if (m_items[i] != notify)
                continue;
            if (m_walks) {
                m_items[i] = nullptr;
                m_holes = true;
            } else {
                m_items.Delete(i);
            }
            return;
        }
    }
    bool Contains(const I* notify) const {
        for (const I* item : m_items) {
            if (item && item == notify)
                return true;
        }
        return false;
    }
    bool IsEmpty() const {
        for (const I* item : m_items) {
            if (item)
                return false;
        }
        return true;
    }
    template <class F>
    void Walk(F call) {
        ++m_walks;
        for (unsigned i = 0; i < m_items.Count(); ++i) {
            if (I* notify = m_items[i])
                call(notify);
        }
        if (--m_walks == 0 && m_holes)
            Compact();
    }

private:
    void Compact() {
        unsigned kept = 0;
        for (I* notify : m_items) {
            if (notify)
                m_items[kept++] = notify;
        }
        m_items.SetCount(kept);
        m_holes = false;
    }

    TFArray<I*> m_items;
    unsigned m_walks = 0;
    bool m_holes = false;
};
