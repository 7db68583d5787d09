#pragma once
// The game-wide dialog manager: the single front door through which the
// interface asks for a game dialog, and the single record of which dialogs
// are open (a 64-bit mask, one bit per dialog id, kept by the dialogs' own
// base class CDialogBase). It gates each request on the open dialogs and
// passes it on to the scene's dialog creator, tells its listeners of every
// opening and closing, and opens and closes dialogs by itself on game
// events (loot, instances, the redirect queue, quests, guild invitations,
// the kennel, world versus world). One object for the process, reached
// through UiDialogMgr; the UI context drives its life: AttachView and
// DetachView with the interface, Attach and Detach with the game, and the
// gameplay scene's dialog creator installs itself with SetCommand. Client
// context thread only.

#include "Core/Collections/NotifyList.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Comm/CommCli.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"
#include "Game/Vendor/Cli/VendCliContext.h"
#include "Game/View/ViewContext.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <cstdint>

namespace Ui {

// What the manager asks of the chat command processor and of the mission
// client, which offer it as functions of their own.
class IDialogMgrComm {
public:
    virtual void AddNotify(ICommNotify* notify) = 0;
    virtual void RemoveNotify(ICommNotify* notify) = 0;

protected:
    ~IDialogMgrComm() = default;
};

class IDialogMgrMission {
public:
    virtual const Content::IMapDef* GetMapDef() = 0;
    virtual uint16_t GetRedirectQueuePosition() = 0;
    virtual uint32_t GetRedirectReadyTime() = 0;
    virtual bool GetAnnounceFlag() = 0;
    virtual void AddNotify(IMissionClientNotify* notify) = 0;
    virtual void RemoveNotify(IMissionClientNotify* notify) = 0;

protected:
    ~IDialogMgrMission() = default;
};

// The game contexts the manager listens to and asks, fetched when needed
// (the process's come from their getters; tests give their own).
class IDialogMgrContexts {
public:
    // Null while there is no view context.
    virtual View::IContext* GetView() = 0;
    virtual CharClient::IContext* GetCharClient() = 0;
    virtual IDialogMgrComm* GetComm() = 0;
    virtual EventClient::IContext* GetEvent() = 0;
    virtual GuildClient::IContext* GetGuild() = 0;
    virtual InstanceClient::IContext* GetInstance() = 0;
    virtual LootClient::IContext* GetLoot() = 0;
    virtual IDialogMgrMission* GetMission() = 0;
    virtual PortalClient::IContext* GetPortal() = 0;
    virtual VendorClient::IContext* GetVendor() = 0;
    virtual WvwClient::IContext* GetWvw() = 0;

protected:
    ~IDialogMgrContexts() = default;
};

// State flags.
enum : uint32_t {
    DIALOG_MGR_INVENTORY = 1u << 0,     // listens to the controlled character's inventory
    DIALOG_MGR_KENNEL = 1u << 1,        // listens to its kennel
    DIALOG_MGR_GUILD_CHECKED = 1u << 2, // the guild invitation check ran since the view's reset
    DIALOG_MGR_LEAVE_BUTTON = 1u << 3,  // the instance-leave button is wanted
    DIALOG_MGR_EVENTS = 1u << 4,        // listens to the event context
};

// Delay of the new-map announcement after entering gameplay, world ms.
inline constexpr uint32_t DIALOG_MGR_MAP_DELAY_MS = 5000;

class CDialogMgr final : public IDialogMgr,
                              public IDialogMgrToggle,
                              public Agent::CAgentTimer,
                              public CharClient::ICharacterNotify,
                              public CharClient::IContextNotify,
                              public CharClient::IInventoryNotify,
                              public CharClient::IKennelNotify,
                              public CharClient::IPlayerNotify,
                              public CharClient::IQuestMgrNotify,
                              public CharClient::IQuestNotify,
                              public EventClient::IEventBroadcastNotify,
                              public GuildClient::IContextNotify,
                              public InstanceClient::IContextNotify,
                              public LootClient::IContextNotify,
                              public ICommNotify,
                              public IMissionClientNotify,
                              public PortalClient::IGroupNotify,
                              public VendorClient::IVendorContextNotify,
                              public View::IViewContextNotify,
                              public WvwClient::IWvwContextNotify {
public:
    explicit CDialogMgr(IDialogMgrContexts* contexts) : m_contexts(contexts) {}
    CDialogMgr(const CDialogMgr&) = delete;
    CDialogMgr& operator=(const CDialogMgr&) = delete;

    uint32_t GetFlags() const { return m_flags; }
    uint64_t GetOpenMask() const { return m_openMask; }
    // The map last announced; -1 for none.
    int32_t GetAnnouncedMap() const { return m_announcedMap; }

    // CDialogBase's: the bit of the id, then the listeners, then what the
    // instance notices ask of each other.
    void MarkDialogOpen(uint32_t dialogId);
    void MarkDialogClosed(uint32_t dialogId);

    // IDialogMgrCommand
    ICommerceDialogFrame* GetCommerceDialog() override;
    IMailDialogFrame* GetMailDialog() override;
    uint32_t OpenAccountDialog() override;
    uint32_t OpenAccountStorage() override;
    uint32_t OpenPopup() override;
    uint32_t OpenCommerce() override;
    uint32_t OpenCompanionUnlocked(uint32_t companion) override;
    uint32_t OpenContacts(uint32_t page) override;
    uint32_t OpenCrafting(uint32_t station) override;
    uint32_t OpenDialog8() override;
    uint32_t OpenEmblem() override;
    uint32_t InventoryRequest(ItemClient::CItem* item) override;
    uint32_t OpenGuildBank(const void* bankSession) override;
    uint32_t OpenGuildInvite(GuildClient::IGuild* guild) override;
    uint32_t OpenGuild() override;
    uint32_t OpenHero() override;
    uint32_t OpenHints() override;
    uint32_t OpenInstanceBoundary() override;
    uint32_t OpenInstanceClosing() override;
    uint32_t OpenInstanceJoin(const InstanceClient::CInstanceJoinable* offer) override;
    uint32_t OpenInstanceKick() override;
    uint32_t OpenInstanceLeaveButton() override;
    uint32_t OpenInstancePending() override;
    uint32_t OpenInventory() override;
    uint32_t OpenItemUpgrade(ItemClient::CItem* target, ItemClient::CItem* upgrade) override;
    uint32_t OpenKennel() override;
    uint32_t OpenLoot(LootClient::ILootable* lootable) override;
    uint32_t OpenMail() override;
    uint32_t OpenMegaphone(ItemClient::CItem* item) override;
    uint32_t OpenMiniDeck(ItemClient::CItem* item) override;
    uint32_t OpenVorlaith() override;
    uint32_t OpenOptions() override;
    uint32_t OpenOverflow() override;
    uint32_t OpenNewMapMessage() override;
    uint32_t OpenPetRename(uint32_t equipSlot) override;
    uint32_t OpenDialog38() override;
    uint32_t OpenGameBrowser() override;
    uint32_t OpenDialog40() override;
    uint32_t OpenLocker() override;
    uint32_t OpenGameBrowserPassword(uint32_t game) override;
    uint32_t OpenDialog43() override;
    uint32_t OpenScoreboard() override;
    uint32_t OpenGuestCompletion() override;
    uint32_t OpenRedirectQueue() override;
    uint32_t OpenRedirectQueueReady() override;
    uint32_t OpenItemSoulbind(ItemClient::CItem* item, uint32_t mode, int32_t slot) override;
    uint32_t OpenItemSoulbindDefault(ItemClient::CItem* item) override;
    uint32_t OpenMatchCountdown(uint32_t match) override;
    uint32_t OpenItemTransmutation(ItemClient::CItem* consumable) override;
    // Opens the transmutation dialog with the consumable, or closes it when
    // it is open.
    uint32_t ToggleTransmutationDialog(ItemClient::CItem* consumable);
    uint32_t OpenVendor() override;
    uint32_t OpenWaypointConfirmation(const void* pointOfInterest) override;
    uint32_t OpenWebDialog(const void* browser) override;
    uint32_t OpenWebDialogDefault() override;
    uint32_t OpenWvwObjectiveUpgrade() override;
    uint32_t OpenWvwGameScore() override;
    uint32_t CloseDialog(uint32_t dialogId) override;
    uint32_t DestroyDialog(uint32_t dialogId) override;

    // IDialogMgr
    IDialogMgrCommand* SetCommand(IDialogMgrCommand* command) override;
    void Attach() override;
    void Detach() override;
    void AttachView() override;
    void DetachView() override;
    void RestorePendingDialogs() override;
    bool IsLeaveButtonWanted() override;
    bool IsDialogOpen(uint32_t dialogId) override;
    bool IsAnyDialogOpen(uint32_t mask) override;
    void AddNotify(IDialogMgrNotify* notify) override;
    void RemoveNotify(IDialogMgrNotify* notify) override;

    // IDialogMgrToggle
    void ToggleAccountDialog() override;
    void ToggleCommerce() override;
    void ToggleContacts() override;
    void ToggleEmblem() override;
    void ToggleGuild() override;
    void ToggleGuildRoster() override;
    void ToggleHero() override;
    void ToggleHints() override;
    void ToggleInventory() override;
    void ToggleKennel() override;
    void ToggleMail() override;
    void ToggleOptions() override;
    void ToggleScoreboard() override;
    void ToggleWvwGameScore() override;

    // CAgentTimer: the new-map announcement is due.
    void OnTimer() override;
    // CharClient::ICharacterNotify
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    // CharClient::IContextNotify
    void OnPlayerAdded(CharClient::CPlayer* player) override;
    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* source, ItemClient::CItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnInventoryDestroyed(CharClient::CCharacter* character) override;
    // CharClient::IKennelNotify
    void OnKennelRequest(CharClient::CKennel* kennel, uint32_t companion) override;
    void OnKennelRemoved(CharClient::CKennel* kennel) override;
    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnQuestMgrReported(CharClient::IPlayer* player) override;
    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;
    // CharClient::IQuestNotify
    void OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* step) override;
    void OnGuestCompletionChanged(CharClient::IQuest* quest, bool previousIsAvailable,
                                  const Content::IQuestDef* previousSuccessorQuestDef) override;
    void OnQuestCompleted(CharClient::IQuest* quest) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;
    // EventClient::IEventBroadcastNotify: the manager lets go of a
    // cleared context.
    void OnEventContextCleared() override;
    void OnEventBroadcastHackBroadcast() override;
    // GuildClient::IContextNotify: a vault the server has filled opens
    // the guild bank.
    void OnBankSessionReady(GuildClient::CBankSession* session) override;
    // InstanceClient::IContextNotify
    void OnInstanceFlag3Set() override;
    void OnInstanceFlag3Cleared() override;
    void OnInstanceFlag2Set() override;
    void OnInstanceFlag1Set() override;
    void OnInstanceJoinOffered(const InstanceClient::CInstanceJoinable* offer) override;
    void OnInstanceNotice() override;
    void OnInstanceRequestStarted(uint32_t requestId, uint32_t mapId) override;
    // LootClient::IContextNotify
    void OnLootingStarted(LootClient::ILootable* lootable) override;
    // ICommNotify
    void OnCommStateChanged() override;
    // IMissionClientNotify
    void OnRedirectQueuePosition() override;
    void OnRedirectReady() override;
    // PortalClient::IGroupNotify
    void OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* member) override;
    // VendorClient::IVendorContextNotify
    void OnVendorOpened(VendorClient::IVendorInstance* instance) override;
    // View::IViewContextNotify
    void OnViewChanged(uint32_t oldView, uint32_t newView) override;
    void OnViewReset() override;
    // WvwClient::IWvwContextNotify
    void OnObjectiveUpgradeStart() override;
    void OnObjectiveUpgradeEnd() override;

private:
    // A request that an open dialog of the gate's mask blocks.
    template <class... P, class... A>
    uint32_t Forward(uint64_t gate, uint32_t (IDialogMgrCommand::*request)(P...), A... args);
    // Closes the open dialog, else opens it with the gated request.
    template <class F>
    void Toggle(uint32_t dialogId, F open);

    // The player whose character is controlled; null when there is none.
    CharClient::IPlayer* LocalPlayer();
    // The local player's active quest; null when there is none.
    CharClient::IQuest* LocalActiveQuest();
    bool IsLocalQuest(CharClient::IQuest* quest);
    // The current map when its type has the instance-leave button.
    const Content::IMapDef* InstanceMap();

    void ListenToPlayer(CharClient::IPlayer* player);
    void ListenToQuestMgr(CharClient::IQuestMgr* questMgr);
    // Stops listening to the player's quest manager and its active quest.
    void LeaveQuestMgr(CharClient::IPlayer* player);
    void ListenToQuest(CharClient::IQuest* quest);
    void ListenToCharacter();
    void LeaveCharacter();
    void ListenToContexts();
    void LeaveContexts();
    // Stops listening to the event context unless it let the manager go.
    void LeaveEvents();

    // Game-event checks.
    void CheckGuestCompletion(CharClient::IQuest* quest);
    void CheckLeaveButtonOnStep(CharClient::IQuest* quest, const Content::IQuestStep* step);
    void CheckLeaveButtonOnCompletion(CharClient::IQuest* quest);
    // Offers the guild of a group that the local user has not joined; false
    // when the guild client does not know it.
    bool InviteToGuildOf(PortalClient::IGroup* group);
    void CheckGuildInvitations();
    void CheckMapAnnouncement();
    // The controlled character is the one given; asserts otherwise.
    bool IsControlled(CharClient::CCharacter* character);

    IDialogMgrContexts* m_contexts;
    TNotifyList<IDialogMgrNotify> m_notify;
    uint64_t m_openMask = 0;
    uint32_t m_flags = 0;
    IDialogMgrCommand* m_command = nullptr;
    int32_t m_announcedMap = -1;
};

// The base of every widget that fills a game dialog: the dialog counts as
// open exactly as long as the widget object lives, in the process's dialog
// manager. It holds no virtual operation. An id of DIALOG_ID_LIMIT or
// more, or of a dialog already open, is refused (asserted) and marks
// nothing: the mask holds one bit per id, so a second live widget of an id
// must neither mark it again nor clear it when it goes.
class CDialogBase {
public:
    explicit CDialogBase(uint32_t dialogId);
    ~CDialogBase();
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    uint32_t GetDialogId() const { return m_dialogId; }

private:
    uint32_t m_dialogId;
    bool m_marked = false;
};

}  // namespace Ui

// The process's dialog manager.
Ui::CDialogMgr* UiDialogMgr();
