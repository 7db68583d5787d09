// The dialog requests: each is gated on the open dialogs and passed on to
// the command target; the toggles.

#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"

namespace Ui {

namespace {

// The open bits of the ids.
template <class... I>
constexpr uint64_t DialogGate(I... dialogIds) {
    // Each id becomes one bit and the bits are joined: ids 3 and 5 give 8 | 32 = 40. The closing
    // zero makes an empty list a gate that blocks nothing.
    return ((uint64_t(1) << dialogIds) | ... | uint64_t(0));
}

// Most requests also give way to the world map.
template <class... I>
constexpr uint64_t DialogGateMap(I... dialogIds) {
    // With no ids the result is the world map's bit alone, which OpenContacts uses.
    return DialogGate(dialogIds..., DIALOG_ID_WORLD_MAP);
}

constexpr uint64_t DIALOG_GATE_NONE = 0;

void DialogBroadcast(uint32_t msgId, void* param = nullptr) {
    FrameBroadcastMsg(msgId, param, nullptr);
}

}  // namespace

// The request's parameter types and the argument types are deduced as separate packs, so they need
// not match exactly; the arguments convert at the call.
template <class... P, class... A>
uint32_t CDialogMgr::Forward(uint64_t gate, uint32_t (IDialogMgrCommand::*request)(P...), A... args) {
    // The gate is tested before the target, so a blocked request answers 1 even with no target
    // installed. A missing target answers 0, and otherwise the target's own answer is returned.
    if (m_openMask & gate)
        return 1;
    if (!m_command)
        return 0;
    return (m_command->*request)(args...);
}

template <class F>
void CDialogMgr::Toggle(uint32_t dialogId, F open) {
    // Decided by the mask at the moment of the call. An open dialog can be closed while the world
    // map is up, but opening still has to pass the gate of the request.
    if (IsDialogOpen(dialogId))
        CloseDialog(dialogId);
    else
        open();
}

ICommerceDialogFrame* CDialogMgr::GetCommerceDialog() {
    // Not gated by the mask: whether a frame exists is left to the target, and null is the answer
    // without one.
    return m_command ? m_command->GetCommerceDialog() : nullptr;
}

IMailDialogFrame* CDialogMgr::GetMailDialog() {
    return m_command ? m_command->GetMailDialog() : nullptr;
}

uint32_t CDialogMgr::OpenAccountDialog() {
    // The dialog's own id is in its gate, so asking again while it is open answers 1 and the
    // target is not called. The requests below that name their own id work the same way.
    return Forward(DialogGateMap(DIALOG_ID_ACCOUNT), &IDialogMgrCommand::OpenAccountDialog);
}

uint32_t CDialogMgr::OpenAccountStorage() {
    return Forward(DialogGateMap(DIALOG_ID_ACCOUNT_STORAGE), &IDialogMgrCommand::OpenAccountStorage);
}

// The target makes a new popup on every call.
uint32_t CDialogMgr::OpenPopup() {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenPopup);
}

uint32_t CDialogMgr::OpenCommerce() {
    return Forward(DialogGateMap(DIALOG_ID_COMMERCE), &IDialogMgrCommand::OpenCommerce);
}

uint32_t CDialogMgr::OpenCompanionUnlocked(uint32_t companion) {
    // No open dialog blocks this, not even the world map or an earlier dialog of the same kind, so
    // every call reaches an installed target.
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenCompanionUnlocked, companion);
}

// An open contacts dialog turns to the page.
uint32_t CDialogMgr::OpenContacts(uint32_t page) {
    // The contacts id is left out of the gate on purpose: with it, a request for another page
    // would stop here while the dialog is open.
    return Forward(DialogGateMap(), &IDialogMgrCommand::OpenContacts, page);
}

uint32_t CDialogMgr::OpenCrafting(uint32_t station) {
    return Forward(DialogGateMap(DIALOG_ID_CRAFTING), &IDialogMgrCommand::OpenCrafting, station);
}

// The portal client's current object prepares itself first, and the world
// map gives way to this dialog.
uint32_t CDialogMgr::OpenDialog8() {
    // The checks of Forward are written out because work has to happen between them and the call.
    // Both come first, so a refused request neither prepares the object nor disturbs the world
    // map.
    if (IsDialogOpen(DIALOG_ID_8))
        return 1;
    if (!m_command)
        return 0;
    if (PortalClient::IObject* object = m_contexts->GetPortal()->GetCurrentObject())
        object->Prepare();
    if (IsDialogOpen(DIALOG_ID_WORLD_MAP)) {
        // The message carries the address of a null pointer, not a null parameter, so a receiver
        // can read the pointer through it.
        void* noTarget = nullptr;
        DialogBroadcast(DIALOG_MGR_MSG_WORLD_MAP, &noTarget);
    }
    // Called directly, without testing the world map's bit again after the broadcast.
    return m_command->OpenDialog8();
}

uint32_t CDialogMgr::OpenEmblem() {
    return Forward(DialogGateMap(DIALOG_ID_EMBLEM), &IDialogMgrCommand::OpenEmblem);
}

uint32_t CDialogMgr::InventoryRequest(ItemClient::CItem* item) {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::InventoryRequest, item);
}

uint32_t CDialogMgr::OpenGuildBank(const void* bankSession) {
    return Forward(DialogGateMap(DIALOG_ID_GUILD_BANK), &IDialogMgrCommand::OpenGuildBank, bankSession);
}

uint32_t CDialogMgr::OpenGuildInvite(GuildClient::IGuild* guild) {
    return Forward(DialogGateMap(DIALOG_ID_GUILD_INVITE), &IDialogMgrCommand::OpenGuildInvite, guild);
}

uint32_t CDialogMgr::OpenGuild() {
    return Forward(DialogGateMap(DIALOG_ID_GUILD), &IDialogMgrCommand::OpenGuild);
}

uint32_t CDialogMgr::OpenHero() {
    return Forward(DialogGateMap(DIALOG_ID_HERO), &IDialogMgrCommand::OpenHero);
}

uint32_t CDialogMgr::OpenHints() {
    return Forward(DialogGateMap(DIALOG_ID_HINTS), &IDialogMgrCommand::OpenHints);
}

// The kick notice stands in for the boundary notice while it is open.
uint32_t CDialogMgr::OpenInstanceBoundary() {
    // MarkDialogClosed makes this request once the kick bit is gone. While the kick notice is open
    // the answer is 1 and nothing is shown.
    return Forward(DialogGateMap(DIALOG_ID_INSTANCE_KICK, DIALOG_ID_INSTANCE_BOUNDARY),
                   &IDialogMgrCommand::OpenInstanceBoundary);
}

uint32_t CDialogMgr::OpenInstanceClosing() {
    // The world map is not in the gate, so this notice can be requested while the map is open.
    return Forward(DialogGate(DIALOG_ID_INSTANCE_CLOSING), &IDialogMgrCommand::OpenInstanceClosing);
}

uint32_t CDialogMgr::OpenInstanceJoin(const InstanceClient::CInstanceJoinable* offer) {
    return Forward(DialogGateMap(DIALOG_ID_INSTANCE_JOIN), &IDialogMgrCommand::OpenInstanceJoin, offer);
}

// Shown over the world map; dialog 8 blocks it.
uint32_t CDialogMgr::OpenInstanceKick() {
    return Forward(DialogGate(DIALOG_ID_INSTANCE_KICK, DIALOG_ID_8), &IDialogMgrCommand::OpenInstanceKick);
}

// The button stays wanted (RestorePendingDialogs) even when it cannot show
// now.
uint32_t CDialogMgr::OpenInstanceLeaveButton() {
    // Set before the gate is tested, so the wish is recorded even if the world map blocks the
    // request or no target is installed.
    m_flags |= DIALOG_MGR_LEAVE_BUTTON;
    return Forward(DialogGateMap(DIALOG_ID_INSTANCE_LEAVE_BUTTON), &IDialogMgrCommand::OpenInstanceLeaveButton);
}

uint32_t CDialogMgr::OpenInstancePending() {
    return Forward(DialogGate(DIALOG_ID_INSTANCE_PENDING), &IDialogMgrCommand::OpenInstancePending);
}

uint32_t CDialogMgr::OpenInventory() {
    return Forward(DialogGateMap(DIALOG_ID_INVENTORY), &IDialogMgrCommand::OpenInventory);
}

uint32_t CDialogMgr::OpenItemUpgrade(ItemClient::CItem* target, ItemClient::CItem* upgrade) {
    // The gate looks at the dialog and not at the items: a request with another target or upgrade
    // also answers 1 while the dialog is open.
    return Forward(DialogGateMap(DIALOG_ID_ITEM_UPGRADE), &IDialogMgrCommand::OpenItemUpgrade, target, upgrade);
}

uint32_t CDialogMgr::OpenKennel() {
    return Forward(DialogGateMap(DIALOG_ID_KENNEL), &IDialogMgrCommand::OpenKennel);
}

uint32_t CDialogMgr::OpenLoot(LootClient::ILootable* lootable) {
    return Forward(DialogGateMap(DIALOG_ID_LOOT), &IDialogMgrCommand::OpenLoot, lootable);
}

uint32_t CDialogMgr::OpenMail() {
    return Forward(DialogGateMap(DIALOG_ID_MAIL), &IDialogMgrCommand::OpenMail);
}

// An open megaphone is made again with the new item.
uint32_t CDialogMgr::OpenMegaphone(ItemClient::CItem* item) {
    // Tested before the close, so an open megaphone is not lost when there is no target to make
    // its successor.
    if (!m_command)
        return 0;
    if (IsDialogOpen(DIALOG_ID_MEGAPHONE))
        CloseDialog(DIALOG_ID_MEGAPHONE);
    // The megaphone's bit is not tested again, so the new request goes out whatever the close did.
    return m_command->OpenMegaphone(item);
}

// An open deck is made again with the new item.
uint32_t CDialogMgr::OpenMiniDeck(ItemClient::CItem* item) {
    if (!m_command)
        return 0;
    // Goes straight to the target, since the open bit and the target have both been checked here
    // already.
    if (IsDialogOpen(DIALOG_ID_MINI_DECK))
        m_command->CloseDialog(DIALOG_ID_MINI_DECK);
    return m_command->OpenMiniDeck(item);
}

uint32_t CDialogMgr::OpenVorlaith() {
    return Forward(DialogGateMap(DIALOG_ID_VORLAITH), &IDialogMgrCommand::OpenVorlaith);
}

// The root frame owns the options dialog; no command target is needed.
uint32_t CDialogMgr::OpenOptions() {
    // Same gate as the other requests, but tested by hand because Forward would also need a
    // command target.
    if (m_openMask & DialogGateMap(DIALOG_ID_OPTIONS))
        return 1;
    DialogBroadcast(DIALOG_MGR_MSG_OPEN_OPTIONS);
    // Zero is the answer even after the broadcast went out, so a caller cannot read it as a
    // failure.
    return 0;
}

uint32_t CDialogMgr::OpenOverflow() {
    return Forward(DialogGate(DIALOG_ID_OVERFLOW), &IDialogMgrCommand::OpenOverflow);
}

uint32_t CDialogMgr::OpenNewMapMessage() {
    // Leaves the world map out of the gate, so the announcement is not held back by an open map;
    // only an announcement already showing blocks it.
    return Forward(DialogGate(DIALOG_ID_NEW_MAP_MESSAGE), &IDialogMgrCommand::OpenNewMapMessage);
}

uint32_t CDialogMgr::OpenPetRename(uint32_t equipSlot) {
    return Forward(DialogGateMap(DIALOG_ID_PET_RENAME), &IDialogMgrCommand::OpenPetRename, equipSlot);
}

uint32_t CDialogMgr::OpenDialog38() {
    return Forward(DialogGateMap(DIALOG_ID_38), &IDialogMgrCommand::OpenDialog38);
}

uint32_t CDialogMgr::OpenGameBrowser() {
    return Forward(DialogGateMap(DIALOG_ID_GAME_BROWSER), &IDialogMgrCommand::OpenGameBrowser);
}

uint32_t CDialogMgr::OpenDialog40() {
    return Forward(DialogGateMap(DIALOG_ID_40), &IDialogMgrCommand::OpenDialog40);
}

uint32_t CDialogMgr::OpenLocker() {
    return Forward(DialogGateMap(DIALOG_ID_LOCKER), &IDialogMgrCommand::OpenLocker);
}

uint32_t CDialogMgr::OpenGameBrowserPassword(uint32_t game) {
    // Gated on its own id and the map, not on the game browser, so it can be requested on top of
    // an open browser.
    return Forward(DialogGateMap(DIALOG_ID_GAME_BROWSER_PASSWORD), &IDialogMgrCommand::OpenGameBrowserPassword,
                   game);
}

uint32_t CDialogMgr::OpenDialog43() {
    return Forward(DialogGateMap(DIALOG_ID_43), &IDialogMgrCommand::OpenDialog43);
}

uint32_t CDialogMgr::OpenScoreboard() {
    return Forward(DialogGateMap(DIALOG_ID_SCOREBOARD), &IDialogMgrCommand::OpenScoreboard);
}

// Only for the local player's active quest, once its guest completion is
// available; any other call is refused.
uint32_t CDialogMgr::OpenGuestCompletion() {
    CharClient::IQuest* activeQuest = LocalActiveQuest();
    ASSERTMSG(activeQuest, "activeQuest");
    // Must precede the availability check, which calls through the quest pointer.
    if (!activeQuest)
        return 0;
    const bool available = activeQuest->IsGuestCompletionAvailable();
    ASSERTMSG(available, "activeQuest->IsGuestCompletionAvailable()");
    if (!available)
        return 0;
    // Both conditions hold by now, and no open dialog blocks the request, so repeated calls reach
    // the target each time.
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenGuestCompletion);
}

uint32_t CDialogMgr::OpenRedirectQueue() {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenRedirectQueue);
}

uint32_t CDialogMgr::OpenRedirectQueueReady() {
    // Ungated like the queue dialog above, so the ready notice can be requested while the queue
    // dialog or the world map is open.
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenRedirectQueueReady);
}

uint32_t CDialogMgr::OpenItemSoulbind(ItemClient::CItem* item, uint32_t mode, int32_t slot) {
    // Only an open soulbind dialog blocks this; the world map does not.
    return Forward(DialogGate(DIALOG_ID_ITEM_SOULBIND), &IDialogMgrCommand::OpenItemSoulbind, item, mode, slot);
}

// Answered here: the creator has no default of its own.
uint32_t CDialogMgr::OpenItemSoulbindDefault(ItemClient::CItem* item) {
    // Goes through the manager's own request rather than the target, so the soulbind gate applies
    // here too.
    return OpenItemSoulbind(item, DIALOG_SOULBIND_MODE_EQUIP, DIALOG_SOULBIND_NO_SLOT);
}

uint32_t CDialogMgr::OpenMatchCountdown(uint32_t match) {
    return Forward(DialogGate(DIALOG_ID_MATCH_COUNTDOWN), &IDialogMgrCommand::OpenMatchCountdown, match);
}

uint32_t CDialogMgr::OpenItemTransmutation(ItemClient::CItem* consumable) {
    return Forward(DialogGateMap(DIALOG_ID_ITEM_TRANSMUTATION), &IDialogMgrCommand::OpenItemTransmutation,
                   consumable);
}

// The scene's table closes an open transmutation dialog on a second
// request.
uint32_t CDialogMgr::ToggleTransmutationDialog(ItemClient::CItem* consumable) {
    return OpenItemTransmutation(consumable);
}

uint32_t CDialogMgr::OpenVendor() {
    return Forward(DialogGateMap(DIALOG_ID_VENDOR), &IDialogMgrCommand::OpenVendor);
}

uint32_t CDialogMgr::OpenWaypointConfirmation(const void* pointOfInterest) {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenWaypointConfirmation, pointOfInterest);
}

uint32_t CDialogMgr::OpenWebDialog(const void* browser) {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenWebDialog, browser);
}

uint32_t CDialogMgr::OpenWebDialogDefault() {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenWebDialogDefault);
}

// An open upgrade dialog refreshes itself.
uint32_t CDialogMgr::OpenWvwObjectiveUpgrade() {
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenWvwObjectiveUpgrade);
}

uint32_t CDialogMgr::OpenWvwGameScore() {
    // The gate leaves out the dialog's own id, so a direct call while it is open still reaches the
    // target. ToggleWvwGameScore checks the bit itself.
    return Forward(DIALOG_GATE_NONE, &IDialogMgrCommand::OpenWvwGameScore);
}

// The options dialog is the root frame's: it closes by broadcast and never
// reaches the command target.
uint32_t CDialogMgr::CloseDialog(uint32_t dialogId) {
    // A dialog that is not open answers 0 without reaching the target. An id past the limit ends
    // here as well, after the assert in IsDialogOpen.
    if (!IsDialogOpen(dialogId))
        return 0;
    if (dialogId == DIALOG_ID_OPTIONS) {
        DialogBroadcast(DIALOG_MGR_MSG_CLOSE_OPTIONS);
        return 0;
    }
    // The open bit is not cleared here. It goes when the widget is destroyed and CDialogBase calls
    // MarkDialogClosed, so the dialog may still count as open if the target closes it later.
    return m_command ? m_command->CloseDialog(dialogId) : 0;
}

uint32_t CDialogMgr::DestroyDialog(uint32_t dialogId) {
    // The same early answer as in CloseDialog: 0 when the dialog is not open or there is no
    // target.
    if (!IsDialogOpen(dialogId) || !m_command)
        return 0;
    return m_command->DestroyDialog(dialogId);
}

void CDialogMgr::ToggleAccountDialog() {
    // The lambda drops the request's answer, so a toggle gives its caller no sign that opening was
    // blocked.
    Toggle(DIALOG_ID_ACCOUNT, [this] { OpenAccountDialog(); });
}

void CDialogMgr::ToggleCommerce() {
    Toggle(DIALOG_ID_COMMERCE, [this] { OpenCommerce(); });
}

void CDialogMgr::ToggleContacts() {
    // Opens on page 0. When the dialog is already open it is closed, whichever page it shows.
    Toggle(DIALOG_ID_CONTACTS, [this] { OpenContacts(0); });
}

void CDialogMgr::ToggleEmblem() {
    Toggle(DIALOG_ID_EMBLEM, [this] { OpenEmblem(); });
}

void CDialogMgr::ToggleGuild() {
    Toggle(DIALOG_ID_GUILD, [this] { OpenGuild(); });
}

// The roster is a page of the guild dialog.
void CDialogMgr::ToggleGuildRoster() {
    ToggleGuild();
}

void CDialogMgr::ToggleHero() {
    Toggle(DIALOG_ID_HERO, [this] { OpenHero(); });
}

void CDialogMgr::ToggleHints() {
    Toggle(DIALOG_ID_HINTS, [this] { OpenHints(); });
}

void CDialogMgr::ToggleInventory() {
    Toggle(DIALOG_ID_INVENTORY, [this] { OpenInventory(); });
}

void CDialogMgr::ToggleKennel() {
    Toggle(DIALOG_ID_KENNEL, [this] { OpenKennel(); });
}

void CDialogMgr::ToggleMail() {
    Toggle(DIALOG_ID_MAIL, [this] { OpenMail(); });
}

void CDialogMgr::ToggleOptions() {
    // Sent without looking at the mask or the command target; whoever receives the message has to
    // tell open from closed.
    DialogBroadcast(DIALOG_MGR_MSG_TOGGLE_OPTIONS);
}

void CDialogMgr::ToggleScoreboard() {
    Toggle(DIALOG_ID_SCOREBOARD, [this] { OpenScoreboard(); });
}

void CDialogMgr::ToggleWvwGameScore() {
    // The request has no gate, so this toggle can open the score over the world map, unlike the
    // scoreboard's.
    Toggle(DIALOG_ID_WVW_GAME_SCORE, [this] { OpenWvwGameScore(); });
}

}  // namespace Ui
