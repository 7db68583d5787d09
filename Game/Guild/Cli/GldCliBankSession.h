#pragma once
// The client's copy of a guild vault while the player has it open: bags
// with coins, items and notes, and the vault's log. The game server opens
// the session, fills it, finalizes it, keeps it current and ends it; the
// player's requests (deposit, withdraw, move, note, close) are checked here
// and sent to the game server. Listeners hear of changes once the session
// is finalized. Client context thread only.

#include "Game/Guild/GldBank.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // The server's count that orders events of the same second.
    virtual uint32_t GetSequence() const = 0;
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

// The player's inventory as the vault's checks read it.
class IBankInventory {
public:
    virtual uint32_t GetCoins() const = 0;
    // Whether the inventory slot holds an item; *transferable tells
    // whether that item may go into a vault.
    virtual bool GetSlotItem(uint32_t slotIndex, bool* transferable) const = 0;

protected:
    ~IBankInventory() = default;
};

// What a session asks of the guild context that owns it.
class IBankSessionOwner {
public:
    // The client's role in the controlled character's guild has the
    // permission kind.
    virtual bool HasPermission(uint32_t permissionKind) const = 0;
    // The controlled character's inventory once the character is ready,
    // else null. The default reads the character context.
    virtual const IBankInventory* GetPlayerInventory() const;

protected:
    ~IBankSessionOwner() = default;
};

class CBankEvent final : public IBankEvent {
public:
    explicit CBankEvent(const GuildCommon::CBankEvent& event) : m_event(event) {}
    uint32_t GetTime() const override { return m_event.time; }
    uint32_t GetSequence() const override { return m_event.serverValue; }
    uint32_t GetEventType() const override { return m_event.eventType; }
    const uint8_t* GetUserId() const override { return m_event.userId; }
    uint32_t GetBagSlotIndex() const override { return m_event.bagSlotIndex; }
    uint32_t GetSecondBagSlotIndex() const override { return m_event.secondBagSlotIndex; }
    void GetItem(const Content::IItemDef** itemDef, uint32_t* quantity) const override;
    uint32_t GetCoins() const override { return m_event.coins; }

private:
    GuildCommon::CBankEvent m_event;
};

class CBankSession final : public IBankSession {
public:
    explicit CBankSession(const IBankSessionOwner* owner) : m_owner(owner) {}
    // Tells every listener OnBankSessionClosed first.
    ~CBankSession();
    CBankSession(const CBankSession&) = delete;
    CBankSession& operator=(const CBankSession&) = delete;

    bool EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const override;
    bool EnumItems(uint32_t* enumIndex, uint32_t bagSlotIndex, uint32_t* itemSlotIndex) const override;
    IBankEvent* EnumEvents(uint32_t* enumIndex) const override;
    uint64_t GetBagCoins(uint32_t bagSlotIndex) const override;
    const Content::IGuildUpgradeBankBag* GetBagUpgradeDef(uint32_t bagSlotIndex) const override;
    const Content::IItemDef* GetItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const override;
    uint32_t GetItemQuantity(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const override;
    const char16_t* GetBagNote(uint32_t bagSlotIndex) const override;
    bool CanDepositToBag(uint32_t bagSlotIndex) const override;
    bool CanDepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins,
                         uint32_t destinationBagSlotIndex) const override;
    bool CanDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                        uint32_t destinationItemSlotIndex) const override;
    bool CanWithdrawFromBag(uint32_t bagSlotIndex) const override;
    bool CanWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins,
                          uint32_t destinationCurrencyType) const override;
    bool CanWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationLocationType,
                         uint32_t destinationSlotIndex) const override;
    bool CanSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationBagSlotIndex,
                      uint32_t destinationItemSlotIndex) const override;
    void DepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins, uint32_t destinationBagSlotIndex) override;
    void DepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                     uint32_t destinationItemSlotIndex) override;
    void WithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins, uint32_t destinationCurrencyType) override;
    void WithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationLocationType,
                      uint32_t destinationSlotIndex) override;
    void SetBagNote(uint32_t bagSlotIndex, const char16_t* note) override;
    void SwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationBagSlotIndex,
                   uint32_t destinationItemSlotIndex) override;
    void CloseSession() override;
    void AddNotify(IBankSessionNotify* notify) override;
    void RemoveNotify(IBankSessionNotify* notify) override;

    bool IsFinalized() const { return m_isFinalized; }

    // The game server's updates; each reports bad values with an Error
    // line and changes nothing. Events are raised once finalized.
    void AddBag(uint32_t bagSlotIndex, const Content::IGuildUpgradeDef* upgradeDef);
    void SetBagCoins(uint32_t bagSlotIndex, uint64_t coins);
    // A null definition (with quantity 0) empties the slot.
    void SetBagItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex, const Content::IItemDef* itemDef,
                    uint32_t quantity);
    void SetBagNoteText(uint32_t bagSlotIndex, const char16_t* note);
    void AddEvent(const GuildCommon::CBankEvent& event);
    void ClearEvents();
    void Finalize() { m_isFinalized = true; }

private:
    struct Item {
        const Content::IItemDef* itemDef = nullptr;
        uint32_t quantity = 0;
    };
    struct Bag {
        const Content::IGuildUpgradeBankBag* bagDef = nullptr;
        uint64_t coins = 0;
        std::map<uint32_t, Item> items;
        std::u16string note;
    };

    const Bag* FindBag(uint32_t bagSlotIndex) const;
    Bag* FindBag(uint32_t bagSlotIndex);
    const Item* FindItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const;
    bool HasBagPermission(const Content::IGuildPermissionDef* permission) const;
    template <class TEvent>
    void Raise(TEvent event);

    const IBankSessionOwner* m_owner;
    std::map<uint32_t, Bag> m_bags;
    bool m_isFinalized = false;
    std::vector<IBankSessionNotify*> m_notifier;
    std::vector<std::unique_ptr<CBankEvent>> m_events;
};

}  // namespace GuildClient

// The item definition of a data id in the thread's content, or null.
const Content::IItemDef* GldCliFindItemDef(uint32_t dataId);
