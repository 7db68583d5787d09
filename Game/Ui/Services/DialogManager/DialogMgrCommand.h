#pragma once
// The dialog ids and the requests that open and close the game's dialogs.
// Every part of the interface asks the dialog manager (UiDialogMgr) for a
// dialog; the manager passes a request on to its command target, the
// scene's dialog creator, unless the dialog or one that blocks it is open.
// Both implement IDialogMgrCommand: the manager's operation of a name gates
// the request, the creator's operation of the same name does the work.
// Client context thread only.

#include <cstdint>

namespace GuildClient {
class IGuild;
}
namespace InstanceClient {
struct CInstanceJoinable;
}
namespace ItemClient {
class CItem;
}
namespace LootClient {
class ILootable;
}

namespace Ui {

class ICommerceDialogFrame;
class IMailDialogFrame;

// Dialog ids lie below this (the open mask's width); the program's ids
// lie below 56.
inline constexpr uint32_t DIALOG_ID_LIMIT = 64;

// Dialog ids; the id is also the offset of the dialog's child code in the
// scene. No dialog has the ids 3, 11, 21, 30 or 45.
enum : uint32_t {
    DIALOG_ID_ACCOUNT = 0,
    DIALOG_ID_ACCOUNT_STORAGE = 1,
    DIALOG_ID_WEB = 2,
    DIALOG_ID_COMMERCE = 4,
    DIALOG_ID_COMPANION_UNLOCKED = 5,
    DIALOG_ID_CONTACTS = 6,
    DIALOG_ID_CRAFTING = 7,
    DIALOG_ID_8 = 8,
    DIALOG_ID_EMBLEM = 10,
    DIALOG_ID_GUILD_BANK = 12,
    DIALOG_ID_GUILD_INVITE = 13,
    DIALOG_ID_GUILD = 14,
    DIALOG_ID_HERO = 15,
    DIALOG_ID_HINTS = 16,
    DIALOG_ID_INSTANCE_BOUNDARY = 17,
    DIALOG_ID_INSTANCE_CLOSING = 18,
    DIALOG_ID_INSTANCE_JOIN = 19,
    DIALOG_ID_INSTANCE_KICK = 20,
    DIALOG_ID_INSTANCE_LEAVE_BUTTON = 22,
    DIALOG_ID_INSTANCE_PENDING = 23,
    DIALOG_ID_INVENTORY = 24,
    DIALOG_ID_ITEM_SOULBIND = 25,
    DIALOG_ID_ITEM_UPGRADE = 26,
    DIALOG_ID_KENNEL = 27,
    DIALOG_ID_LOOT = 28,
    DIALOG_ID_MAIL = 29,
    DIALOG_ID_MEGAPHONE = 31,
    DIALOG_ID_MINI_DECK = 32,
    DIALOG_ID_VORLAITH = 33,
    DIALOG_ID_OPTIONS = 34,  // the root frame's
    DIALOG_ID_OVERFLOW = 35,
    DIALOG_ID_NEW_MAP_MESSAGE = 36,
    DIALOG_ID_PET_RENAME = 37,
    DIALOG_ID_38 = 38,
    DIALOG_ID_GAME_BROWSER = 39,
    DIALOG_ID_40 = 40,
    DIALOG_ID_LOCKER = 41,
    DIALOG_ID_GAME_BROWSER_PASSWORD = 42,
    DIALOG_ID_43 = 43,
    DIALOG_ID_SCOREBOARD = 44,
    DIALOG_ID_GUEST_COMPLETION = 46,
    DIALOG_ID_REDIRECT_QUEUE = 47,
    DIALOG_ID_REDIRECT_QUEUE_READY = 48,
    DIALOG_ID_MATCH_COUNTDOWN = 49,
    DIALOG_ID_ITEM_TRANSMUTATION = 50,
    DIALOG_ID_VENDOR = 51,
    DIALOG_ID_WAYPOINT_CONFIRMATION = 52,
    DIALOG_ID_WORLD_MAP = 53,  // blocks most other dialogs
    DIALOG_ID_WVW_OBJECTIVE_UPGRADE = 54,
    DIALOG_ID_WVW_GAME_SCORE = 55,
};

// Broadcasts to the root frame: close the options dialog; open it; close
// it when it exists and open it otherwise.
inline constexpr uint32_t DIALOG_MGR_MSG_CLOSE_OPTIONS = 0x10000028;
inline constexpr uint32_t DIALOG_MGR_MSG_OPEN_OPTIONS = 0x10000029;
inline constexpr uint32_t DIALOG_MGR_MSG_TOGGLE_OPTIONS = 0x1000002A;
// Broadcast to the gameplay scene with a pointer to a world-map target; a
// null target makes the world map give way.
inline constexpr uint32_t DIALOG_MGR_MSG_WORLD_MAP = 0x10000030;

// The soul-binding follow-up that OpenItemSoulbindDefault asks for: bind
// and equip, in no particular slot.
inline constexpr uint32_t DIALOG_SOULBIND_MODE_EQUIP = 9;
inline constexpr int32_t DIALOG_SOULBIND_NO_SLOT = -1;

// Listeners of the dialogs' opening and closing.
class IDialogMgrNotify {
public:
    virtual void OnDialogOpened(uint32_t dialogId) = 0;
    virtual void OnDialogClosed(uint32_t dialogId) = 0;

protected:
    ~IDialogMgrNotify() = default;
};

// The 57 dialog requests, in this order. Each answers a value: the manager
// answers 1 when an open dialog blocked the request, the target's answer
// when it passed the request on, and 0 when it passed nothing on (no
// command target, a dialog that is not open, the root frame's options
// dialog). Pointer arguments without a type of their own are handed
// through to the dialog untouched.
class IDialogMgrCommand {
public:
    virtual ICommerceDialogFrame* GetCommerceDialog() = 0;
    virtual IMailDialogFrame* GetMailDialog() = 0;
    virtual uint32_t OpenAccountDialog() = 0;
    virtual uint32_t OpenAccountStorage() = 0;
    virtual uint32_t OpenPopup() = 0;
    virtual uint32_t OpenCommerce() = 0;
    virtual uint32_t OpenCompanionUnlocked(uint32_t companion) = 0;
    virtual uint32_t OpenContacts(uint32_t page) = 0;
    virtual uint32_t OpenCrafting(uint32_t station) = 0;
    virtual uint32_t OpenDialog8() = 0;
    virtual uint32_t OpenEmblem() = 0;
    // Passes the item on to the controlled character's inventory.
    virtual uint32_t InventoryRequest(ItemClient::CItem* item) = 0;
    virtual uint32_t OpenGuildBank(const void* bankSession) = 0;
    virtual uint32_t OpenGuildInvite(GuildClient::IGuild* guild) = 0;
    virtual uint32_t OpenGuild() = 0;
    virtual uint32_t OpenHero() = 0;
    virtual uint32_t OpenHints() = 0;
    virtual uint32_t OpenInstanceBoundary() = 0;
    virtual uint32_t OpenInstanceClosing() = 0;
    virtual uint32_t OpenInstanceJoin(const InstanceClient::CInstanceJoinable* offer) = 0;
    virtual uint32_t OpenInstanceKick() = 0;
    virtual uint32_t OpenInstanceLeaveButton() = 0;
    virtual uint32_t OpenInstancePending() = 0;
    virtual uint32_t OpenInventory() = 0;
    virtual uint32_t OpenItemUpgrade(ItemClient::CItem* target, ItemClient::CItem* upgrade) = 0;
    virtual uint32_t OpenKennel() = 0;
    virtual uint32_t OpenLoot(LootClient::ILootable* lootable) = 0;
    virtual uint32_t OpenMail() = 0;
    virtual uint32_t OpenMegaphone(ItemClient::CItem* item) = 0;
    virtual uint32_t OpenMiniDeck(ItemClient::CItem* item) = 0;
    virtual uint32_t OpenVorlaith() = 0;
    virtual uint32_t OpenOptions() = 0;
    virtual uint32_t OpenOverflow() = 0;
    virtual uint32_t OpenNewMapMessage() = 0;
    virtual uint32_t OpenPetRename(uint32_t equipSlot) = 0;
    virtual uint32_t OpenDialog38() = 0;
    virtual uint32_t OpenGameBrowser() = 0;
    virtual uint32_t OpenDialog40() = 0;
    virtual uint32_t OpenLocker() = 0;
    virtual uint32_t OpenGameBrowserPassword(uint32_t game) = 0;
    virtual uint32_t OpenDialog43() = 0;
    virtual uint32_t OpenScoreboard() = 0;
    virtual uint32_t OpenGuestCompletion() = 0;
    virtual uint32_t OpenRedirectQueue() = 0;
    virtual uint32_t OpenRedirectQueueReady() = 0;
    virtual uint32_t OpenItemSoulbind(ItemClient::CItem* item, uint32_t mode, int32_t slot) = 0;
    virtual uint32_t OpenItemSoulbindDefault(ItemClient::CItem* item) = 0;
    virtual uint32_t OpenMatchCountdown(uint32_t match) = 0;
    virtual uint32_t OpenItemTransmutation(ItemClient::CItem* consumable) = 0;
    virtual uint32_t OpenVendor() = 0;
    virtual uint32_t OpenWaypointConfirmation(const void* pointOfInterest) = 0;
    virtual uint32_t OpenWebDialog(const void* browser) = 0;
    virtual uint32_t OpenWebDialogDefault() = 0;
    virtual uint32_t OpenWvwObjectiveUpgrade() = 0;
    virtual uint32_t OpenWvwGameScore() = 0;
    // Asks the dialog's frame to close (it may refuse).
    virtual uint32_t CloseDialog(uint32_t dialogId) = 0;
    // Destroys the dialog's frame at once.
    virtual uint32_t DestroyDialog(uint32_t dialogId) = 0;

protected:
    ~IDialogMgrCommand() = default;
};

// The manager's own operations, after the requests.
class IDialogMgr : public IDialogMgrCommand {
public:
    // Installs (non-null) or removes (null) the command target and answers
    // the previous one; exactly one of the two is null.
    virtual IDialogMgrCommand* SetCommand(IDialogMgrCommand* command) = 0;
    // Listens to the game contexts while the game runs.
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    // Listens to the view context while the interface exists.
    virtual void AttachView() = 0;
    virtual void DetachView() = 0;
    // Opens the dialogs that pending game states call for.
    virtual void RestorePendingDialogs() = 0;
    virtual bool IsLeaveButtonWanted() = 0;
    virtual bool IsDialogOpen(uint32_t dialogId) = 0;
    // Whether a dialog of ids 0..31 in the mask is open.
    virtual bool IsAnyDialogOpen(uint32_t mask) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IDialogMgrNotify* notify) = 0;
    virtual void RemoveNotify(IDialogMgrNotify* notify) = 0;

protected:
    ~IDialogMgr() = default;
};

// Open-or-close requests of the keys and buttons: each closes its dialog
// when it is open and opens it otherwise, through the gated operations.
class IDialogMgrToggle {
public:
    virtual void ToggleAccountDialog() = 0;
    virtual void ToggleCommerce() = 0;
    virtual void ToggleContacts() = 0;
    virtual void ToggleEmblem() = 0;
    virtual void ToggleGuild() = 0;
    virtual void ToggleGuildRoster() = 0;
    virtual void ToggleHero() = 0;
    virtual void ToggleHints() = 0;
    virtual void ToggleInventory() = 0;
    virtual void ToggleKennel() = 0;
    virtual void ToggleMail() = 0;
    // The root frame decides: it knows whether its options dialog exists.
    virtual void ToggleOptions() = 0;
    virtual void ToggleScoreboard() = 0;
    virtual void ToggleWvwGameScore() = 0;

protected:
    ~IDialogMgrToggle() = default;
};

}  // namespace Ui
