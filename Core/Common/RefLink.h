#pragma once
// Weak references: a link in its target's chain that reads null once the
// target clears its references (as it goes). One thread only.

#include "Core/Common/Assert.h"

// A weak reference: a link in its target's chain that reads null once the
// target is gone.
template <class T>
class TRefLink {
public:
    TRefLink() = default;
    explicit TRefLink(T* target) { Set(target); }
    TRefLink(const TRefLink&) = delete;
    TRefLink& operator=(const TRefLink&) = delete;
    ~TRefLink() { Set(nullptr); }

    T* Get() const { return m_target; }
    // Leaves the old target's chain and joins the new one's at its head.
    void Set(T* target) {
        Unlink();
        if (!target)
            return;
        m_target = target;
        m_next = target->GetRefList();
        if (m_next)
            m_next->m_prev = this;
        target->SetRefList(this);
    }

    T* m_target = nullptr;
    TRefLink* m_next = nullptr;
    TRefLink* m_prev = nullptr;

private:
    void Unlink() {
        if (m_prev)
            m_prev->m_next = m_next;
        else if (m_target)
            m_target->SetRefList(m_next);
        if (m_next)
            m_next->m_prev = m_prev;
        m_target = nullptr;
        m_next = nullptr;
        m_prev = nullptr;
    }
};

// Clears every reference of a chain from its first link.
template <class T>
void RefUnlinkAll(TRefLink<T>* first) {
    ASSERT(!first || !first->m_prev);
    while (first) {
        TRefLink<T>* next = first->m_next;
        first->m_target = nullptr;
        first->m_next = nullptr;
        first->m_prev = nullptr;
        first = next;
    }
}

// Base of objects that weak references point to.
template <class T>
class IRefTarget {
public:
    virtual TRefLink<T>* GetRefList() const { return m_refList; }
    virtual void SetRefList(TRefLink<T>* head) { m_refList = head; }
    virtual void ClearRefs() {
        RefUnlinkAll(m_refList);
        m_refList = nullptr;
    }

protected:
    IRefTarget() = default;
    ~IRefTarget() = default;

private:
    TRefLink<T>* m_refList = nullptr;
};
