// The dialogs that game events open and close, and the subscriptions to
// the game contexts that bring those events.

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentQuest.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace Ui {

namespace {

// The inventory's name for this listener.
constexpr const char* DIALOG_MGR_INVENTORY_TAG = "CDialogMgr";
// An item added to the bags, of this definition type and with its constant
// flag, is bound and equipped into the first free bag slot.
constexpr uint32_t DIALOG_MGR_BAG_LOCATION = ConstItem::LOCATION_INVENTORY;
constexpr uint32_t DIALOG_MGR_BAG_ITEM_TYPE = Content::ITEM_TYPE_BAG;
constexpr uint32_t DIALOG_SOULBIND_MODE_BAG = 5;
// The contacts page the communication state opens.
constexpr uint32_t DIALOG_MGR_CONTACTS_PAGE = 1;

}  // namespace

CharClient::IPlayer* CDialogMgr::LocalPlayer() {
    return m_contexts->GetCharClient()->GetControlledPlayer();
}

CharClient::IQuest* CDialogMgr::LocalActiveQuest() {
    CharClient::IPlayer* player = LocalPlayer();
    if (!player || !player->IsQuestMgrReported())
        return nullptr;
    CharClient::IQuestMgr* questMgr = player->GetQuestMgr();
    return questMgr ? questMgr->GetActiveQuest() : nullptr;
}

bool CDialogMgr::IsLocalQuest(CharClient::IQuest* quest) {
    CharClient::IQuestMgr* questMgr = quest->GetQuestMgr();
    CharClient::IPlayer* owner = questMgr ? questMgr->GetPlayer() : nullptr;
    CharClient::IPlayer* local = LocalPlayer();
    return owner && local && owner->GetPlayerId() == local->GetPlayerId();
}

const Content::IMapDef* CDialogMgr::InstanceMap() {
    const Content::IMapDef* map = m_contexts->GetMission()->GetMapDef();
    return map && map->GetMapType() == Content::MAP_TYPE_INSTANCE ? map : nullptr;
}

bool CDialogMgr::IsControlled(CharClient::CCharacter* character) {
    return m_contexts->GetCharClient()->GetControlledCharacter() == character;
}

void CDialogMgr::ListenToPlayer(CharClient::IPlayer* player) {
    if (!player)
        return;
    player->AddNotify(this);
    if (player->IsQuestMgrReported())
        ListenToQuestMgr(player->GetQuestMgr());
}

void CDialogMgr::ListenToQuestMgr(CharClient::IQuestMgr* questMgr) {
    if (!questMgr)
        return;
    questMgr->AddNotify(this);
    if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
        ListenToQuest(quest);
}

// The active quest is the only quest listened to: leaving it with its
// manager keeps a later Attach from listing the manager twice on it.
void CDialogMgr::LeaveQuestMgr(CharClient::IPlayer* player) {
    if (!player->IsQuestMgrReported())
        return;
    CharClient::IQuestMgr* questMgr = player->GetQuestMgr();
    if (!questMgr)
        return;
    questMgr->RemoveNotify(this);
    if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
        quest->RemoveNotify(this);
}

void CDialogMgr::ListenToQuest(CharClient::IQuest* quest) {
    quest->AddNotify(this);
    if (IsLocalQuest(quest) && quest->IsGuestCompletionAvailable())
        OpenGuestCompletion();
}

namespace {

// The parts of a character come with the server's messages: one it never
// sent is reported and left out, never an assertion that stops the client.
void DialogMgrReportMissingPart(const char* part) {
    LogMsg(LOG_SEVERITY_ERROR, "Dialog manager: the controlled character has no %s (\"%s\"), not listened to", part,
           part);
}

}  // namespace

void CDialogMgr::ListenToCharacter() {
    CharClient::CCharacter* character = m_contexts->GetCharClient()->GetControlledCharacter();
    ASSERTMSG(character, "character");
    if (!character)
        return;
    character->AddNotify(this);
    if (!(m_flags & DIALOG_MGR_INVENTORY)) {
        CharClient::CInventory* inventory = character->GetInventory();
        if (inventory) {
            inventory->AddNotify(this, DIALOG_MGR_INVENTORY_TAG);
            m_flags |= DIALOG_MGR_INVENTORY;
        } else {
            DialogMgrReportMissingPart("inventory");
        }
    }
    if (!(m_flags & DIALOG_MGR_KENNEL)) {
        CharClient::CKennel* kennel = character->GetKennel();
        if (kennel) {
            kennel->AddNotify(this);
            m_flags |= DIALOG_MGR_KENNEL;
        } else {
            DialogMgrReportMissingPart("kennel");
        }
    }
}

void CDialogMgr::LeaveCharacter() {
    CharClient::CCharacter* character = m_contexts->GetCharClient()->GetControlledCharacter();
    ASSERTMSG(character, "character");
    if (character)
        character->RemoveNotify(this);
    if (m_flags & DIALOG_MGR_INVENTORY) {
        CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        ASSERTMSG(inventory, "inventory");
        if (inventory)
            inventory->RemoveNotify(this, DIALOG_MGR_INVENTORY_TAG);
        m_flags &= ~DIALOG_MGR_INVENTORY;
    }
    if (m_flags & DIALOG_MGR_KENNEL) {
        CharClient::CKennel* kennel = character ? character->GetKennel() : nullptr;
        ASSERTMSG(kennel, "kennel");
        if (kennel)
            kennel->RemoveNotify(this);
        m_flags &= ~DIALOG_MGR_KENNEL;
    }
}

void CDialogMgr::ListenToContexts() {
    m_contexts->GetComm()->AddNotify(this);
    m_contexts->GetPortal()->AddGroupNotify(this);
    m_contexts->GetMission()->AddNotify(this);
    m_contexts->GetLoot()->AddNotify(this);
    m_contexts->GetGuild()->AddNotify(this);
    m_contexts->GetVendor()->AddNotify(this);
    m_contexts->GetInstance()->AddNotify(this);
    m_contexts->GetEvent()->AddNotify(this);
    m_flags |= DIALOG_MGR_EVENTS;
    m_contexts->GetWvw()->AddNotify(this);
}

void CDialogMgr::LeaveContexts() {
    m_contexts->GetWvw()->RemoveNotify(this);
    LeaveEvents();
    m_contexts->GetInstance()->RemoveNotify(this);
    m_contexts->GetVendor()->RemoveNotify(this);
    m_contexts->GetGuild()->RemoveNotify(this);
    m_contexts->GetLoot()->RemoveNotify(this);
    m_contexts->GetMission()->RemoveNotify(this);
    m_contexts->GetPortal()->RemoveGroupNotify(this);
    m_contexts->GetComm()->RemoveNotify(this);
}

void CDialogMgr::Attach() {
    CharClient::IContext* charClient = m_contexts->GetCharClient();
    charClient->AddNotify(this);
    uint32_t index = 0;
    while (CharClient::CPlayer* player = charClient->GetNextPlayer(&index))
        ListenToPlayer(player);
    ListenToCharacter();
    ListenToContexts();
}

void CDialogMgr::Detach() {
    CharClient::IContext* charClient = m_contexts->GetCharClient();
    charClient->RemoveNotify(this);
    uint32_t index = 0;
    while (CharClient::CPlayer* player = charClient->GetNextPlayer(&index)) {
        player->RemoveNotify(this);
        LeaveQuestMgr(player);
    }
    LeaveCharacter();
    LeaveContexts();
    m_announcedMap = -1;
}

void CDialogMgr::AttachView() {
    if (View::IContext* view = m_contexts->GetView())
        view->AddNotify(this);
}

void CDialogMgr::DetachView() {
    if (View::IContext* view = m_contexts->GetView())
        view->RemoveNotify(this);
}

void CDialogMgr::RestorePendingDialogs() {
    InstanceClient::IContext* instance = m_contexts->GetInstance();
    if (instance->HasInstanceFlag1() || instance->HasInstanceFlag2())
        OpenInstanceKick();
    if (m_flags & DIALOG_MGR_LEAVE_BUTTON)
        OpenInstanceLeaveButton();
    CharClient::IQuest* activeQuest = LocalActiveQuest();
    if (activeQuest && activeQuest->IsGuestCompletionAvailable())
        OpenGuestCompletion();
    CharClient::CCharacter* character = m_contexts->GetCharClient()->GetControlledCharacter();
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (inventory && inventory->HasOverflowItems())
        OpenOverflow();
    IDialogMgrMission* mission = m_contexts->GetMission();
    if (mission->GetRedirectReadyTime())
        OpenRedirectQueueReady();
    else if (mission->GetRedirectQueuePosition())
        OpenRedirectQueue();
}

void CDialogMgr::CheckGuestCompletion(CharClient::IQuest* quest) {
    if (IsLocalQuest(quest) && quest->IsGuestCompletionAvailable())
        OpenGuestCompletion();
}

// A step completed on this instance map while the quest's active goal
// lies elsewhere (or there is none): the quest leads out of the instance.
// A step is done on the map of the quest goal that holds it.
void CDialogMgr::CheckLeaveButtonOnStep(CharClient::IQuest* quest, const Content::IQuestStep* step) {
    const Content::IMapDef* map = InstanceMap();
    const Content::IQuestGoal* goal = ContentQuestStepGoal(quest->GetQuestDef(), step);
    if (!goal || !map || ContentQuestGoalMapId(goal) != map->GetDataId())
        return;
    const Content::IQuestGoal* current = quest->GetActiveGoal();
    if (!current || ContentQuestGoalMapId(current) != map->GetDataId())
        OpenInstanceLeaveButton();
}

// A quest completed on the instance map of its last step. A quest without
// steps has no last step and shows nothing.
void CDialogMgr::CheckLeaveButtonOnCompletion(CharClient::IQuest* quest) {
    const Content::IMapDef* map = InstanceMap();
    if (!quest->IsComplete() || !map)
        return;
    const Content::IQuestGoal* last = ContentQuestLastStepGoal(quest->GetQuestDef());
    if (last && ContentQuestGoalMapId(last) == map->GetDataId())
        OpenInstanceLeaveButton();
}

bool CDialogMgr::InviteToGuildOf(PortalClient::IGroup* group) {
    GuildClient::IGuild* guild = m_contexts->GetGuild()->FindGuild(group->GetId());
    if (!guild)
        return false;
    OpenGuildInvite(guild);
    return true;
}

// At the first gameplay view of a player without a guild: the first group
// the guild client knows that the player has not joined.
void CDialogMgr::CheckGuildInvitations() {
    CharClient::IPlayer* player = LocalPlayer();
    if (!player || !player->GetGuildGuid().IsZero())
        return;
    PortalClient::IContext* portal = m_contexts->GetPortal();
    for (PortalClient::IGroup* group = portal->EnumGroups(nullptr); group; group = portal->EnumGroups(group)) {
        if (!group->IsJoined() && InviteToGuildOf(group))
            return;
    }
}

// Entering gameplay on a map not yet announced: the message comes after a
// delay, unless the player leaves gameplay first.
void CDialogMgr::CheckMapAnnouncement() {
    IDialogMgrMission* mission = m_contexts->GetMission();
    if (!mission->GetAnnounceFlag())
        return;
    const Content::IMapDef* map = mission->GetMapDef();
    if (map && static_cast<int32_t>(map->GetDataId()) != m_announcedMap)
        ScheduleIn(DIALOG_MGR_MAP_DELAY_MS);
}

void CDialogMgr::OnTimer() {
    OpenNewMapMessage();
    if (const Content::IMapDef* map = m_contexts->GetMission()->GetMapDef())
        m_announcedMap = static_cast<int32_t>(map->GetDataId());
}

void CDialogMgr::OnDeath(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) {
    CloseDialog(DIALOG_ID_LOOT);
}

void CDialogMgr::OnDowned(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) {
    CloseDialog(DIALOG_ID_LOOT);
}

void CDialogMgr::OnPlayerAdded(CharClient::CPlayer* player) {
    ListenToPlayer(player);
}

// A bag that arrives bound to be worn goes into the first free bag slot;
// with no free slot nothing opens.
void CDialogMgr::OnItemAdded(CharClient::CCharacter* source, ItemClient::CItem* item, uint32_t locationType,
                              uint32_t, uint32_t) {
    if (locationType != DIALOG_MGR_BAG_LOCATION || !item)
        return;
    const Content::IItemDef* def = item->GetDef();
    if (!def || def->GetItemType() != DIALOG_MGR_BAG_ITEM_TYPE || !item->WillSoulbind())
        return;
    CharClient::CInventory* inventory = source ? source->GetInventory() : nullptr;
    ASSERTMSG(inventory, "inventory");
    if (!inventory)
        return;
    for (uint32_t slot = 0; slot < inventory->GetBagSlotCount(); ++slot) {
        if (!inventory->GetBagItem(slot)) {
            OpenItemSoulbind(item, DIALOG_SOULBIND_MODE_BAG, static_cast<int32_t>(slot));
            return;
        }
    }
}

// Only the controlled character's inventory is listened to; another
// character's is refused.
void CDialogMgr::OnInventoryDestroyed(CharClient::CCharacter* character) {
    const bool controlled = IsControlled(character);
    ASSERTMSG(controlled, "CharClientContext()->GetControlledCharacter() == character");
    if (!controlled || !(m_flags & DIALOG_MGR_INVENTORY))
        return;
    if (CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr)
        inventory->RemoveNotify(this, DIALOG_MGR_INVENTORY_TAG);
    m_flags &= ~DIALOG_MGR_INVENTORY;
}

// Only the controlled character's kennel is listened to; another one's
// requests are refused.
void CDialogMgr::OnKennelRequest(CharClient::CKennel* kennel, uint32_t companion) {
    const bool controlled = kennel && IsControlled(kennel->GetOwner());
    ASSERTMSG(controlled, "kennel->GetOwner() == CharClientContext()->GetControlledCharacter()");
    if (controlled)
        OpenCompanionUnlocked(companion);
}

void CDialogMgr::OnKennelRemoved(CharClient::CKennel* kennel) {
    const bool controlled = kennel && IsControlled(kennel->GetOwner());
    ASSERTMSG(controlled, "kennel->GetOwner() == CharClientContext()->GetControlledCharacter()");
    if (!controlled || !(m_flags & DIALOG_MGR_KENNEL))
        return;
    kennel->RemoveNotify(this);
    m_flags &= ~DIALOG_MGR_KENNEL;
}

void CDialogMgr::OnPlayerDestroyed(CharClient::IPlayer* player) {
    player->RemoveNotify(this);
    if (player->IsQuestMgrReported()) {
        if (CharClient::IQuestMgr* questMgr = player->GetQuestMgr())
            questMgr->RemoveNotify(this);
    }
}

void CDialogMgr::OnQuestMgrReported(CharClient::IPlayer* player) {
    ListenToQuestMgr(player->GetQuestMgr());
}

void CDialogMgr::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) {
    if (previous)
        previous->RemoveNotify(this);
    if (CharClient::IQuest* quest = questMgr->GetActiveQuest())
        ListenToQuest(quest);
}

void CDialogMgr::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    questMgr->RemoveNotify(this);
}

void CDialogMgr::OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* step) {
    CheckLeaveButtonOnStep(quest, step);
}

// An offer that changed while it stays available asks again: the prompt
// is shown anew for the quest's new state.
void CDialogMgr::OnGuestCompletionChanged(CharClient::IQuest* quest, bool, const Content::IQuestDef*) {
    CheckGuestCompletion(quest);
}

void CDialogMgr::OnQuestCompleted(CharClient::IQuest* quest) {
    CheckLeaveButtonOnCompletion(quest);
}

void CDialogMgr::OnQuestDestroyed(CharClient::IQuest* quest) {
    quest->RemoveNotify(this);
}

void CDialogMgr::LeaveEvents() {
    if (!(m_flags & DIALOG_MGR_EVENTS))
        return;
    m_contexts->GetEvent()->RemoveNotify(this);
    m_flags &= ~DIALOG_MGR_EVENTS;
}

void CDialogMgr::OnEventContextCleared() {
    LeaveEvents();
}

void CDialogMgr::OnEventBroadcastHackBroadcast() {
    ASSERT_ALWAYS("OnEventBroadcastHackBroadcast is no longer implemented.");
}

void CDialogMgr::OnInstanceFlag3Set() {
    OpenInstanceBoundary();
}

void CDialogMgr::OnInstanceFlag3Cleared() {
    CloseDialog(DIALOG_ID_INSTANCE_BOUNDARY);
}

void CDialogMgr::OnInstanceFlag2Set() {
    OpenInstanceKick();
}

void CDialogMgr::OnInstanceFlag1Set() {
    OpenInstanceKick();
}

void CDialogMgr::OnInstanceJoinOffered(const InstanceClient::CInstanceJoinable* offer) {
    OpenInstanceJoin(offer);
}

void CDialogMgr::OnInstanceNotice() {
    OpenInstanceClosing();
}

void CDialogMgr::OnInstanceRequestStarted(uint32_t, uint32_t) {
    OpenInstancePending();
}

void CDialogMgr::OnLootingStarted(LootClient::ILootable* lootable) {
    OpenLoot(lootable);
}

// The bank dialog reads the session as the interface its pages follow.
void CDialogMgr::OnBankSessionReady(GuildClient::CBankSession* session) {
    ASSERTMSG(session, "bankSession");
    if (session)
        OpenGuildBank(static_cast<GuildClient::IBankSession*>(session));
}

void CDialogMgr::OnCommStateChanged() {
    OpenContacts(DIALOG_MGR_CONTACTS_PAGE);
}

void CDialogMgr::OnRedirectQueuePosition() {
    OpenRedirectQueue();
}

void CDialogMgr::OnRedirectReady() {
    OpenRedirectQueueReady();
}

// The local user invited into a group it has not joined: an invitation
// into the group's guild.
void CDialogMgr::OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* member) {
    if (!group->IsJoined() && member && member->IsClient())
        InviteToGuildOf(group);
}

void CDialogMgr::OnVendorOpened(VendorClient::IVendorInstance*) {
    OpenVendor();
}

void CDialogMgr::OnViewChanged(uint32_t oldView, uint32_t newView) {
    if (oldView == VIEW_GAMEPLAY)
        Unschedule();
    if (newView == VIEW_BLANK || newView == VIEW_GAME_LOAD)
        m_flags &= ~DIALOG_MGR_LEAVE_BUTTON;
    if (newView != VIEW_GAMEPLAY)
        return;
    CheckMapAnnouncement();
    if (!(m_flags & DIALOG_MGR_GUILD_CHECKED)) {
        CheckGuildInvitations();
        m_flags |= DIALOG_MGR_GUILD_CHECKED;
    }
}

void CDialogMgr::OnViewReset() {
    m_flags &= ~DIALOG_MGR_GUILD_CHECKED;
}

void CDialogMgr::OnObjectiveUpgradeStart() {
    OpenWvwObjectiveUpgrade();
}

void CDialogMgr::OnObjectiveUpgradeEnd() {
    CloseDialog(DIALOG_ID_WVW_OBJECTIVE_UPGRADE);
}

}  // namespace Ui
