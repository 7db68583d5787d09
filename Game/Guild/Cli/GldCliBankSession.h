#pragma once
// The client's copy of a guild vault while the player has it open: bags
// with coins, items and notes, and the vault's log, as the UI reads and
// changes it. Client context thread only.

#include <cstdint>

namespace Content {
class IGuildPermissionDef;
class IGuildUpgradeBankBag;
class IGuildUpgradeDef;
class IItemDef;
}

namespace GuildClient {

class IBankSession;

// One entry of the vault's log.
class IBankEvent {
public:
    virtual uint32_t GetTime() const = 0;
    virtual uint32_t GetEventType() const = 0;
    virtual const uint8_t* GetUserId() const = 0;  // 16 bytes
    virtual uint32_t GetBagSlotIndex() const = 0;
    virtual uint32_t GetSecondBagSlotIndex() const = 0;
    // The item definition (null for none or one the content lacks) and
    // quantity.
    virtual void GetItem(const Content::IItemDef** itemDef, uint32_t* quantity) const = 0;
    virtual uint32_t GetCoins() const = 0;

protected:
    ~IBankEvent() = default;
};

// Session listeners; every event passes the session first. Only
// OnBankSessionClosed comes before the session is finalized; a listener
// must remove itself in that call.
class IBankSessionNotify {
public:
    virtual void OnBagAdded(IBankSession* session, uint32_t bagSlotIndex) {}
    virtual void OnBagCoinsChanged(IBankSession* session, uint32_t bagSlotIndex) {}
    virtual void OnBagItemChanged(IBankSession* session, uint32_t bagSlotIndex, uint32_t itemSlotIndex) {}
    virtual void OnBagNoteChanged(IBankSession* session, uint32_t bagSlotIndex) {}
    virtual void OnBankEventAdded(IBankSession* session, IBankEvent* event) {}
    virtual void OnBankEventsCleared(IBankSession* session) {}
    virtual void OnBankSessionClosed(IBankSession* session) {}

protected:
    ~IBankSessionNotify() = default;
};

// The vault as the UI reads and changes it. Bag slots are 0..19; a slot
// without bag answers 0, null or false.
class IBankSession {
public:
    // The next bag slot holding a bag from *enumIndex on; false, with
    // *bagSlotIndex = BANK_BAG_SLOTS, at the end.
    virtual bool EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const = 0;
    virtual bool EnumItems(uint32_t* enumIndex, uint32_t bagSlotIndex, uint32_t* itemSlotIndex) const = 0;
    virtual IBankEvent* EnumEvents(uint32_t* enumIndex) const = 0;
    virtual uint64_t GetBagCoins(uint32_t bagSlotIndex) const = 0;
    virtual const Content::IGuildUpgradeBankBag* GetBagUpgradeDef(uint32_t bagSlotIndex) const = 0;
    virtual const Content::IItemDef* GetItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const = 0;
    virtual uint32_t GetItemQuantity(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const = 0;
    // "..." for a bag without note.
    virtual const char16_t* GetBagNote(uint32_t bagSlotIndex) const = 0;

    virtual bool CanDepositToBag(uint32_t bagSlotIndex) const = 0;
    virtual bool CanDepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins,
                                 uint32_t destinationBagSlotIndex) const = 0;
    virtual bool CanDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex,
                                uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const = 0;
    virtual bool CanWithdrawFromBag(uint32_t bagSlotIndex) const = 0;
    virtual bool CanWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins,
                                  uint32_t destinationCurrencyType) const = 0;
    virtual bool CanWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                 uint32_t destinationLocationType, uint32_t destinationSlotIndex) const = 0;
    virtual bool CanSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                              uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const = 0;

    // Each request is sent only when its check allows it (an assertion
    // otherwise, and nothing is sent).
    virtual void DepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins, uint32_t destinationBagSlotIndex) = 0;
    virtual void DepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                             uint32_t destinationItemSlotIndex) = 0;
    virtual void WithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins, uint32_t destinationCurrencyType) = 0;
    virtual void WithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                              uint32_t destinationLocationType, uint32_t destinationSlotIndex) = 0;
    // Sent for a note of 1 to BANK_BAG_NOTE_MAX_LENGTH characters; an
    // empty or longer note sends nothing.
    virtual void SetBagNote(uint32_t bagSlotIndex, const char16_t* note) = 0;
    virtual void SwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                           uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) = 0;
    // Asks the server to end the session; it ends with the server's answer.
    virtual void CloseSession() = 0;
    // Only once finalized; a listener already listed is not listed again.
    virtual void AddNotify(IBankSessionNotify* notify) = 0;
    virtual void RemoveNotify(IBankSessionNotify* notify) = 0;

protected:
    ~IBankSession() = default;
};

}  // namespace GuildClient
