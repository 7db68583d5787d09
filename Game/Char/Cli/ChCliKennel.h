#pragma once
// A character's kennel (its pets and companions) as the character client
// keeps it, as far as the interface asks for it yet: its owner, its
// listeners and the ranger pet's operations the pet bar uses. Those are
// declared with the answers of a kennel without a pet (the pets module
// fills them): no active pet, state 0, mode 0, the swap ready and refused,
// commands that send nothing. Client context thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

class IAgent;

namespace CharClient {

class CCharacter;
class CKennel;

enum : uint32_t {
    CHAR_KENNEL_RANGER_PET_MODES = 2,
};

// Listeners of one kennel; every operation has an empty default.
class IKennelNotify {
public:
    // The kennel asks for its interface (a companion was unlocked).
    virtual void OnKennelRequest(CKennel* kennel, uint32_t companion) {}
    // The kennel goes away.
    virtual void OnKennelRemoved(CKennel* kennel) {}
    // The ranger pet: a pet came or went, its slot or its behaviour mode
    // changed.
    virtual void OnPetActivated(CKennel* kennel) {}
    virtual void OnPetSlotChanged(CKennel* kennel) {}
    virtual void OnPetDeactivated(CKennel* kennel) {}
    virtual void OnPetModeChanged(CKennel* kennel) {}

protected:
    ~IKennelNotify() = default;
};

class CKennel {
public:
    explicit CKennel(CCharacter* owner) : m_owner(owner) {}
    // Its listeners hear that it goes away (and leave while they hear it).
    virtual ~CKennel() {
        m_notify.Walk([this](IKennelNotify* notify) { notify->OnKennelRemoved(this); });
    }
    CKennel(const CKennel&) = delete;
    CKennel& operator=(const CKennel&) = delete;

    CCharacter* GetOwner() const { return m_owner; }

    void AddNotify(IKennelNotify* notify) { m_notify.Add(notify); }
    void RemoveNotify(IKennelNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const IKennelNotify* notify) const { return m_notify.Contains(notify); }

    // --- The ranger pet (declared; a kennel without a pet) ---
    // The active pet's character, null for none.
    virtual CCharacter* GetActivePet() const { return nullptr; }
    virtual uint32_t GetPetState() const { return 0; }
    // The behaviour mode, below CHAR_KENNEL_RANGER_PET_MODES.
    virtual uint32_t GetModeIndex() const { return 0; }
    virtual bool CanSwapPet() const { return false; }
    // The pet swap's cooldown, 1 when none runs.
    virtual float GetSwapProgress() { return 1.0f; }
    // Commands the pet (a kennel command) at the target (null: none).
    virtual void CommandPet(uint32_t command, IAgent* target) {}
    virtual void SwapPet() {}
    virtual void ToggleMode() {}
    // --- end of the ranger pet ---

private:
    CCharacter* m_owner;
    TNotifyList<IKennelNotify> m_notify;
};

}  // namespace CharClient
