#pragma once
// A character's kennel (its pets and companions) as the character client
// keeps it, as far as the interface asks for it yet: its owner and its
// listeners. Client context thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

namespace CharClient {

class CCharacter;
class CKennel;

// Listeners of one kennel; every operation has an empty default.
class IKennelNotify {
public:
    // The kennel asks for its interface (a companion was unlocked).
    virtual void OnKennelRequest(CKennel* kennel, uint32_t companion) {}
    // The kennel goes away.
    virtual void OnKennelRemoved(CKennel* kennel) {}

protected:
    ~IKennelNotify() = default;
};

class CKennel {
public:
    explicit CKennel(CCharacter* owner) : m_owner(owner) {}
    CKennel(const CKennel&) = delete;
    CKennel& operator=(const CKennel&) = delete;

    CCharacter* GetOwner() const { return m_owner; }

    void AddNotify(IKennelNotify* notify) { m_notify.Add(notify); }
    void RemoveNotify(IKennelNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const IKennelNotify* notify) const { return m_notify.Contains(notify); }

private:
    CCharacter* m_owner;
    TNotifyList<IKennelNotify> m_notify;
};

}  // namespace CharClient
