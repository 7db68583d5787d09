#pragma once
// A character as the character client keeps it, as far as the interface
// asks for it yet: its inventory, kennel and player, and its listeners.
// Client context thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

namespace CharClient {

class CCharacter;
class CInventory;
class CKennel;
class IPlayer;

// Listeners of one character; every operation has an empty default.
class ICharacterNotify {
public:
    // The server put the character into state 1, or state 2.
    virtual void OnStateEntered1(CCharacter* character) {}
    virtual void OnStateEntered2(CCharacter* character) {}

protected:
    ~ICharacterNotify() = default;
};

class CCharacter {
public:
    // Parts the character does not have are null.
    CCharacter(CInventory* inventory, CKennel* kennel, IPlayer* player)
        : m_inventory(inventory), m_kennel(kennel), m_player(player) {}
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    CInventory* GetInventory() const { return m_inventory; }
    CKennel* GetKennel() const { return m_kennel; }
    IPlayer* GetPlayer() const { return m_player; }

    // The kind is the agent's creation value: its top four bits are 2 for a
    // monster and 3 for a player character.
    void SetKind(uint32_t kind) { m_kind = kind; }
    bool IsMonster() const { return (m_kind >> 28) == 2; }
    bool IsPlayer() const { return (m_kind >> 28) == 3; }
    // The server's creation of the character is complete.
    void SetFinalized() { m_finalized = true; }
    bool IsFinalized() const { return m_finalized; }

    void AddNotify(ICharacterNotify* notify) { m_notify.Add(notify); }
    void RemoveNotify(ICharacterNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const ICharacterNotify* notify) const { return m_notify.Contains(notify); }

private:
    CInventory* m_inventory;
    CKennel* m_kennel;
    IPlayer* m_player;
    uint32_t m_kind = 0;
    bool m_finalized = false;
    TNotifyList<ICharacterNotify> m_notify;
};

}  // namespace CharClient
