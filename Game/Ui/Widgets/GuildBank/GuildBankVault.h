#pragma once
// The vault page of the guild bank window: beside the player's inventory
// panel, one collapsible section per bag of the open bank session, each
// with its name and fill count in the header, an editable note, a coin
// purse and a grid of item slots. Every widget follows the session's
// notifications and sends the player's requests through the session's
// checked requests; once the session ends every widget forgets it. Item
// slots drag their item (MOUSE_OP_CODE_GUILD_BANK_ITEM with an
// InvDragGuildBankItem) and take vault items (a swap) and inventory items
// (a deposit); an inventory slot takes a vault item as a withdrawal
// (InvDrop.h). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Guild/Cli/GldCliBankSession.h"

#include <cstdint>

namespace Ui::GuildBank {

// Bag and item slot indexes not yet given.
inline constexpr uint32_t VAULT_UNSET = UINT32_MAX;

// The texts (Apps/TextPack): a bag's fill count ("%num1%/%num2%").
enum : uint32_t {
    VAULT_TEXT_FILL = 46678,
};

// The page's children.
enum : uint32_t {
    VAULT_CHILD_INVENTORY = 0,
    VAULT_CHILD_INSET = 1,
};
inline constexpr float VAULT_INVENTORY_RIGHT = 261;
inline constexpr float VAULT_INSET_LEFT = 276;

// A bag's children: the note, the coin purse, then item slot i as
// VAULT_BAG_CHILD_FIRST_SLOT + i.
enum : uint32_t {
    VAULT_BAG_CHILD_NOTE = 0,
    VAULT_BAG_CHILD_COINS = 1,
    VAULT_BAG_CHILD_FIRST_SLOT = 2,
};
inline constexpr float VAULT_BAG_SPACING = 5;
inline constexpr float VAULT_BAG_COINS_GAP = 4;
// The width a frame is offered when nothing bounds it.
inline constexpr float VAULT_BAG_UNBOUNDED_WIDTH = 100000;

// A bag header's children.
enum : uint32_t {
    VAULT_HEADER_CHILD_NAME = 0,
    VAULT_HEADER_CHILD_COUNT = 1,
};
inline constexpr int32_t VAULT_HEADER_NAME_STYLE = 4;
inline constexpr int32_t VAULT_HEADER_COUNT_STYLE = 3;

// A note's children: the edit box only while the note is edited.
enum : uint32_t {
    VAULT_NOTE_CHILD_EDIT = 0,
    VAULT_NOTE_CHILD_TEXT = 1,
};
inline constexpr int32_t VAULT_NOTE_TEXT_STYLE = 4;
inline constexpr float VAULT_NOTE_MIN_WIDTH = 200;
inline constexpr float VAULT_NOTE_HEIGHT = 25;

// An item slot's children.
enum : uint32_t {
    VAULT_SLOT_CHILD_OVERLAY = 0,
    VAULT_SLOT_CHILD_IMAGE = 1,
    VAULT_SLOT_CHILD_TOOL_TIP = 2,
};
// A drag starts once the cursor is farther than the root of this from the
// press (squared UI units).
inline constexpr float VAULT_SLOT_DRAG_THRESHOLD = 20;

class IVault {
protected:
    ~IVault() = default;
};

class IVaultView {
protected:
    ~IVaultView() = default;
};

// A bag, its header and its note are each bound once to a bag of the open
// session.
class IVaultBagPart {
public:
    virtual void SetBag(uint32_t bagSlotIndex) = 0;

protected:
    ~IVaultBagPart() = default;
};
using IVaultBag = IVaultBagPart;
using IVaultBagHeader = IVaultBagPart;
using IVaultBagNote = IVaultBagPart;

class IVaultItemSlot {
public:
    virtual void SetSlot(uint32_t bagSlotIndex, uint32_t itemSlotIndex) = 0;

protected:
    ~IVaultItemSlot() = default;
};

// The coins a bag's purse shows: at most what its meter holds.
uint32_t GuildBankPurseAmount(uint64_t coins);

// The bank session of the guild context, null when none is open.
GuildClient::IBankSession* GuildBankOpenSession();

// A widget's hold on the open bank session: taken and subscribed by Attach,
// given up when the session ends (Release, from OnBankSessionClosed) or
// with the holder.
class CGuildBankSessionLink {
public:
    explicit CGuildBankSessionLink(GuildClient::IBankSessionNotify* owner) : m_owner(owner) {}
    ~CGuildBankSessionLink();
    CGuildBankSessionLink(const CGuildBankSessionLink&) = delete;
    CGuildBankSessionLink& operator=(const CGuildBankSessionLink&) = delete;

    // Takes the open session; false without one.
    bool Attach();
    GuildClient::IBankSession* Get() const { return m_session; }
    // Whether the notification's session is the one held (asserts it).
    bool IsHeld(const GuildClient::IBankSession* session) const;
    void Release(GuildClient::IBankSession* session);

private:
    GuildClient::IBankSessionNotify* m_owner;
    GuildClient::IBankSession* m_session = nullptr;
};

}  // namespace Ui::GuildBank

void GuildBankVaultViewProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildBankVaultBagProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildBankVaultBagHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildBankVaultBagNoteProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildBankVaultItemSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
