#pragma once
// The listener list of a character's component (core stats, health,
// endurance): listeners are called in the order they subscribed and may
// subscribe or unsubscribe while they are called. Client context thread
// only.

#include "Core/Collections/TagList.h"
#include "Core/Common/Assert.h"

namespace CharClient {

template <class T>
class TManagerNotifyList {
public:
    TManagerNotifyList() = default;
    TManagerNotifyList(const TManagerNotifyList&) = delete;
    TManagerNotifyList& operator=(const TManagerNotifyList&) = delete;

    // A listener already present is not added again.
    void Add(T* notify) {
        const bool added = m_list.AddUnique(notify);
        ASSERTMSG(added, "!iterator.IsValid()");
    }
    // A listener that is not present is left alone.
    void Remove(T* notify) {
        const bool removed = m_list.RemoveTag(notify);
        ASSERTMSG(removed, "iterator.IsValid()");
    }
    bool Contains(const T* notify) const { return m_list.Contains(notify); }
    bool IsEmpty() const { return m_list.IsEmpty(); }

    template <class M, class... A>
    void Broadcast(M method, A&&... args) {
        m_list.ForEach([&](T* notify) { (notify->*method)(args...); });
    }

    // Forgets every listener (an owner that goes while some are left).
    void Clear() {
        while (!m_list.IsEmpty())
            m_list.Remove(m_list.Head());
    }

    // The owner's destroyed event: every listener must leave during it.
    template <class M, class C>
    void BroadcastDestroyed(M method, C* character) {
        Broadcast(method, character);
        ASSERTMSG(m_list.IsEmpty(), "!m_notifyList.Head().IsValid()");
        Clear();
    }

private:
    TTagList<T> m_list;
};

}  // namespace CharClient
