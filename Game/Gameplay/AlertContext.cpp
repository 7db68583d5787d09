/*
 * Handlers for game events build a temporary alert on the stack and pass it to AddAlert, which
 * files a heap copy in one of the groups and tells the listeners. RemoveAlert only announces and
 * queues an alert; the next Advance or Deactivate takes it out of its group and deletes it.
 * m_flags holds the life cycle together with one bit for each source subscribed to, so teardown
 * touches only what was really joined. The order is Initialize, Activate, Deactivate, Shutdown:
 * Deactivate returns early once the initialized bit is gone, which would leave the subscriptions
 * in place.
 */
#include "Game/Gameplay/AlertContext.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Content/ContentContext.h"

namespace Alert {

namespace {

// The last value is no flag: it is the grow size Initialize gives to each group's array.
enum : uint32_t {
    ALERT_FLAG_ACTIVE = 1u << 0,
    ALERT_FLAG_IS_INITIALIZED = 1u << 1,
    ALERT_FLAG_ACHIEVEMENT_MGR = 1u << 2,
    ALERT_FLAG_CHARACTER = 1u << 3,
    ALERT_FLAG_CORE_STATS = 1u << 5,
    ALERT_FLAG_PLAYER = 1u << 7,
    ALERT_FLAG_POINT_OF_INTEREST = 1u << 8,
    ALERT_FLAG_SKILL_MGR = 1u << 12,
    ALERT_FLAG_TASK_MGR = 1u << 13,
    ALERT_FLAG_WVW = 1u << 17,
    ALERT_GROUP_GROWTH = 64,
};

// The banner group also takes other types, such as level alerts, so null here means "not part of
// the voiced run".
const IAlertVoicedBanner* AlertAsBanner(const IAlert* alert) {
    return alert->GetType() == ALERT_TYPE_VOICED_BANNER ? alert->AsVoicedBanner() : nullptr;
}

}  // namespace

// The row number ties a row to its configuration entry: row 0 reads entry 214, row 1 entry 215, up
// to row 5 and 219. Moving a row therefore changes the level it is raised at. A row may have a
// second key only if it has a first; the alert's constructor asserts on the reverse.
const AlertLevelUpUnlockEntry g_alertLevelUpUnlocks[ALERT_LEVEL_UP_UNLOCKS] = {
    {194430, 194431, 157, ALERT_KEY_NONE}, {194432, 194437, 157, 145},
    {194433, 194438, 157, ALERT_KEY_NONE}, {194434, 194439, 157, ALERT_KEY_NONE},
    {194435, 194440, 157, ALERT_KEY_NONE}, {194436, 194441, 157, ALERT_KEY_NONE},
};

// Shutdown empties the groups, and each listener has to leave by itself; both must have happened
// before this runs.
CContext::~CContext() {
    for (const CGroup& group : m_groups)
        ASSERTMSG(group.Count() == 0, "m_groups[group].Count() == 0");
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
    DeleteAll();
}

// Asserts as well as answering, so a call on a context that is not initialized is reported even
// where the caller just returns.
bool CContext::IsInitialized() const {
    const bool initialized = (m_flags & ALERT_FLAG_IS_INITIALIZED) != 0;
    ASSERTMSG(initialized, "m_flags.TestBits(FLAG_IS_INITIALIZED)");
    return initialized;
}

// Searches every group in turn, so the cost grows with all filed alerts. An alert that waits for
// deletion is still found; ask IsRemoved to tell it apart.
const IAlert* CContext::FindAlert(uint32_t id) {
    ASSERTMSG(id, "id");
    if (!IsInitialized())
        return nullptr;
    for (const CGroup& group : m_groups)
        for (IAlert* alert : group)
            if (alert->GetId() == id)
                return alert;
    return nullptr;
}

// Counts alerts that are removed but not yet deleted, so that the indexes GetAlert takes stay
// valid until the next Advance.
uint32_t CContext::GetAlertCount(uint32_t group) {
    ASSERTMSG(group < ALERT_GROUPS, "group < ALERT_GROUPS");
    return group < ALERT_GROUPS ? m_groups[group].Count() : 0;
}

const IAlert* CContext::GetAlert(uint32_t group, uint32_t index) {
    ASSERTMSG(group < ALERT_GROUPS, "group < ALERT_GROUPS");
    if (group >= ALERT_GROUPS)
        return nullptr;
    ASSERTMSG(index < m_groups[group].Count(), "index < alerts.Count()");
    return index < m_groups[group].Count() ? m_groups[group].Ptr()[index] : nullptr;
}

void CContext::RemoveAlert(uint32_t id) {
    if (!IsInitialized())
        return;
    for (CGroup& group : m_groups) {
        for (IAlert* alert : group) {
            if (alert->GetId() != id)
                continue;
            // The alert is still in its group after a first removal, so the queue is what tells a
            // repeat. A second entry would make DeleteRemovedAlerts delete the same alert twice.
            for (IAlert* removed : m_removed)
                if (removed == alert)
                    return;
            m_notifyList.Broadcast(&IAlertNotify::OnAlertRemoved, alert);
            m_removed.Add(alert);
            return;
        }
    }
}

bool CContext::IsRemoved(uint32_t id) {
    for (const IAlert* removed : m_removed)
        if (removed->GetId() == id)
            return true;
    return false;
}

void CContext::Initialize() {
    ASSERTMSG(!(m_flags & ALERT_FLAG_IS_INITIALIZED), "!m_flags.TestBits(FLAG_IS_INITIALIZED)");
    m_flags |= ALERT_FLAG_IS_INITIALIZED;
    for (CGroup& group : m_groups)
        group.SetGrowSize(ALERT_GROUP_GROWTH);
}

// Listeners stay registered and get no OnAlertRemoved for the alerts deleted here, so they must
// not hold on to alert pointers across this call.
void CContext::Shutdown() {
    if (!IsInitialized())
        return;
    m_flags &= ~ALERT_FLAG_IS_INITIALIZED;
    DeleteAll();
}

// The groups own the alerts. m_removed only points at alerts that a group still holds, so it is
// freed without deleting its entries.
void CContext::DeleteAll() {
    for (CGroup& group : m_groups) {
        for (IAlert* alert : group)
            delete alert;
        group.Free();
    }
    m_removed.Free();
}

// Takes the current controlled character and player at once; later changes come through the
// OnControlled handlers. The active bit keeps a second call from adding the listeners twice.
void CContext::Activate() {
    if (!IsInitialized() || (m_flags & ALERT_FLAG_ACTIVE))
        return;
    m_flags |= ALERT_FLAG_ACTIVE;
    CharClient::CContext* characters = CharClientContext();
    // The cast picks one of the class's many listener bases; Deactivate has to remove with the
    // same one.
    characters->AddNotify(static_cast<CharClient::IContextNotify*>(this));
    SubscribeCharacter(characters->GetControlledCharacter());
    SubscribePlayer(characters->GetControlledPlayer());
    // This context and the next may be absent. The bit records that it was joined, and Deactivate
    // goes by the bit.
    if (PointOfInterestClient::IContext* pointsOfInterest = PoiCliContextGet()) {
        pointsOfInterest->AddNotify(this);
        m_flags |= ALERT_FLAG_POINT_OF_INTEREST;
    }
    if (WvwClient::IContext* wvw = WvwCliContextGet()) {
        wvw->AddNotify(this);
        m_flags |= ALERT_FLAG_WVW;
    }
}

// Alerts that were not removed stay filed and can still be read afterwards; only the queued ones
// are deleted.
void CContext::Deactivate() {
    if (!IsInitialized() || !(m_flags & ALERT_FLAG_ACTIVE))
        return;
    UnsubscribeCharacter(m_character);
    UnsubscribePlayer(m_player);
    CharClientContext()->RemoveNotify(static_cast<CharClient::IContextNotify*>(this));
    if (m_flags & ALERT_FLAG_POINT_OF_INTEREST)
        PoiCliContextGet()->RemoveNotify(this);
    if (m_flags & ALERT_FLAG_WVW)
        WvwCliContextGet()->RemoveNotify(this);
    m_flags &= ~(ALERT_FLAG_ACTIVE | ALERT_FLAG_POINT_OF_INTEREST | ALERT_FLAG_WVW);
    DeleteRemovedAlerts();
}

void CContext::Advance(float) {
    if (IsInitialized())
        DeleteRemovedAlerts();
}

// Drops all alerts but keeps the subscriptions: Shutdown clears just the initialized bit, so an
// active context goes on receiving events after Initialize sets it again.
void CContext::Reset() {
    Shutdown();
    Initialize();
}

// Takes each queued alert out of its group before deleting it, so that no group is left with a
// dangling pointer. The queue is emptied last, since its entries are dead by then.
void CContext::DeleteRemovedAlerts() {
    for (unsigned r = m_removed.Count(); r-- > 0;) {
        IAlert* alert = m_removed.Ptr()[r];
        CGroup& group = m_groups[alert->GetGroup()];
        unsigned index = 0;
        while (index < group.Count() && group.Ptr()[index] != alert)
            ++index;
        ASSERTMSG(index < group.Count(), "index < alerts.Count()");
        if (index < group.Count())
            group.Delete(index);
        delete alert;
    }
    m_removed.Free();
}

// The caller keeps its alert, which may be a temporary. Types other than voiced banners go to the
// end of their group, and this keeps the banner run at the front unbroken.
void CContext::AddAlert(const IAlert& alert) {
    const uint32_t group = alert.GetGroup();
    ASSERTMSG(group < ALERT_GROUPS, "No valid case for switch variable 'EAlertGroup'");
    if (group >= ALERT_GROUPS || !IsInitialized())
        return;
    if (group == ALERT_GROUP_BANNER && AlertAsBanner(&alert)) {
        AddVoicedBanner(alert);
        return;
    }
    // A new prompt takes the place of the first filed one it equals by IsSameAs. Two level prompts
    // are alike whatever their levels, so level 6 replaces level 5; unlock prompts are never alike
    // and pile up.
    if (group == ALERT_GROUP_PROMPT) {
        for (IAlert* filed : m_groups[group]) {
            if (alert.IsSameAs(*filed)) {
                RemoveAlert(filed->GetId());
                break;
            }
        }
    }
    FileAlert(m_groups[group], m_groups[group].Count(), alert);
}

// The banners at the group's front stay sorted by rank; a category keeps
// only its strongest (lowest rank) banner, the newest among equals.
void CContext::AddVoicedBanner(const IAlert& alert) {
    const IAlertVoicedBanner* banner = AlertAsBanner(&alert);
    CGroup& group = m_groups[ALERT_GROUP_BANNER];
    unsigned index = 0;
    // All bits set stands for "no weaker banner seen yet"; 0 can't, being a valid position.
    unsigned insertAt = ~0u;
    uint32_t replacedId = 0;
    for (; index < group.Count(); ++index) {
        const IAlertVoicedBanner* filed = AlertAsBanner(group.Ptr()[index]);
        // The first alert of another type ends the run, and index then holds the position just
        // behind the last banner.
        if (!filed)
            break;
        const bool sameCategory = filed->GetCategory() == banner->GetCategory();
        // Lower is stronger. If the stronger one has the same category, the new banner is dropped
        // before any listener hears of it.
        if (filed->GetRank() < banner->GetRank()) {
            if (sameCategory)
                return;
            continue;
        }
        if (sameCategory && !replacedId)
            replacedId = group.Ptr()[index]->GetId();
        // Only a strictly weaker banner marks the place, so equals keep arrival order: a new rank
        // 4 among ranks 3, 4 and 5 goes to index 2. The loop runs on, as the banner to replace may
        // come later.
        if (insertAt == ~0u && filed->GetRank() > banner->GetRank())
            insertAt = index;
    }
    // The new banner is announced before the old one is removed, so listeners see the addition
    // first and the category is never without a banner.
    FileAlert(group, insertAt == ~0u ? index : insertAt, alert);
    if (replacedId)
        RemoveAlert(replacedId);
}

// The clone keeps the id of the alert passed in. It is in the group before the broadcast, so a
// listener can already look it up.
void CContext::FileAlert(CGroup& group, unsigned index, const IAlert& alert) {
    IAlert* copy = alert.Clone();
    group.Insert(index, copy);
    m_notifyList.Broadcast(&IAlertNotify::OnAlertAdded, static_cast<const IAlert*>(copy));
}

void CContext::SubscribeCharacter(CharClient::CCharacter* character) {
    if (!character)
        return;
    m_character = character;
    character->AddNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_flags |= ALERT_FLAG_CHARACTER;
    // Core stats may be missing. They get their own bit because they can be destroyed while the
    // character stays.
    if (CharClient::CCoreStats* coreStats = character->GetCoreStats()) {
        m_coreStats = coreStats;
        coreStats->AddNotify(this);
        m_flags |= ALERT_FLAG_CORE_STATS;
    }
}

void CContext::UnsubscribeCharacter(CharClient::CCharacter* character) {
    // Also filters notices about characters other than the one followed, and makes a repeated call
    // harmless.
    if (!character || character != m_character)
        return;
    if (m_flags & ALERT_FLAG_CORE_STATS)
        m_coreStats->RemoveNotify(this);
    if (m_flags & ALERT_FLAG_CHARACTER)
        character->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_flags &= ~(ALERT_FLAG_CHARACTER | ALERT_FLAG_CORE_STATS);
    m_character = nullptr;
    m_coreStats = nullptr;
}

// Each manager is optional. Its pointer is stored, so that unsubscribing reaches the same object
// without asking the player again.
void CContext::SubscribePlayer(CharClient::CPlayer* player) {
    if (!player)
        return;
    m_player = player;
    player->AddNotify(this);
    m_flags |= ALERT_FLAG_PLAYER;
    if ((m_achievementMgr = player->GetAchievementMgr())) {
        m_achievementMgr->AddNotify(this);
        m_flags |= ALERT_FLAG_ACHIEVEMENT_MGR;
    }
    if ((m_skillMgr = player->GetSkillMgr())) {
        m_skillMgr->AddNotify(this);
        m_flags |= ALERT_FLAG_SKILL_MGR;
    }
    if ((m_taskMgr = player->GetTaskMgr())) {
        m_taskMgr->AddNotify(this);
        m_flags |= ALERT_FLAG_TASK_MGR;
    }
}

void CContext::UnsubscribeManagers() {
    if (m_flags & ALERT_FLAG_ACHIEVEMENT_MGR)
        m_achievementMgr->RemoveNotify(this);
    if (m_flags & ALERT_FLAG_SKILL_MGR)
        m_skillMgr->RemoveNotify(this);
    if (m_flags & ALERT_FLAG_TASK_MGR)
        m_taskMgr->RemoveNotify(this);
    m_flags &= ~(ALERT_FLAG_ACHIEVEMENT_MGR | ALERT_FLAG_SKILL_MGR | ALERT_FLAG_TASK_MGR);
    m_achievementMgr = nullptr;
    m_skillMgr = nullptr;
    m_taskMgr = nullptr;
}

// Compares as IPlayer because the destruction notice passes that base. The managers go first,
// while the player that gave them is still there.
void CContext::UnsubscribePlayer(CharClient::IPlayer* player) {
    if (!player || player != static_cast<CharClient::IPlayer*>(m_player))
        return;
    UnsubscribeManagers();
    if (m_flags & ALERT_FLAG_PLAYER)
        m_player->RemoveNotify(this);
    m_flags &= ~ALERT_FLAG_PLAYER;
    m_player = nullptr;
}

void CContext::OnAchievementDone(uint32_t achievementDataId) {
    const Content::CContext* content = CnContextGet();
    if (content && content->GetAchievement(achievementDataId))
        AddAlert(CAlertAchievementGeneric(achievementDataId));
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    // Leaves the character it had joined itself, not the one passed in, then asks the context for
    // the new one. Null on either side is fine.
    UnsubscribeCharacter(m_character);
    SubscribeCharacter(CharClientContext()->GetControlledCharacter());
}

void CContext::OnControlledPlayerChanged(CharClient::CPlayer* previous) {
    UnsubscribePlayer(m_player);
    SubscribePlayer(CharClientContext()->GetControlledPlayer());
}

void CContext::OnPlayerDestroyed(CharClient::IPlayer* player) {
    UnsubscribePlayer(player);
}

void CContext::OnCharacterDestroyed(CharClient::CCharacter* character) {
    UnsubscribeCharacter(character);
}

void CContext::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    // Clearing the bit and the pointer here makes a later UnsubscribeCharacter skip the core
    // stats, while the character itself stays subscribed.
    if (character != m_character || !(m_flags & ALERT_FLAG_CORE_STATS))
        return;
    m_coreStats->RemoveNotify(this);
    m_flags &= ~ALERT_FLAG_CORE_STATS;
    m_coreStats = nullptr;
}

// A fall or an unchanged level adds nothing. A rise files two level alerts, one in the type's own
// group and one as a prompt, and the unlock prompts follow behind the latter.
void CContext::OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) {
    const CharClient::CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    if (!coreStats || coreStats->GetLevel() <= previousLevel)
        return;
    AddAlert(CAlertLevel(coreStats->GetLevel()));
    AddAlert(CAlertLevel(coreStats->GetLevel(), ALERT_GROUP_PROMPT));
    AddLevelUpUnlocks(previousLevel, coreStats->GetLevel(), coreStats->GetProfession());
}

void CContext::AddLevelUpUnlocks(uint32_t previousLevel, uint32_t level, uint32_t profession) {
    const bool petless = profession == CHAR_PROFESSION_ENGINEER || profession == CHAR_PROFESSION_VIROZUZORIDA;
    for (uint32_t entry = 0; entry < ALERT_LEVEL_UP_UNLOCKS; ++entry) {
        if (entry == ALERT_UNLOCK_SECOND_WEAPON && petless)
            continue;
        const uint32_t unlockLevel = ConstCharCfgInteger(ALERT_UNLOCK_FIRST_CONFIG + entry);
        // The old level is excluded and the new one included: a rise from 3 to 6 raises unlocks
        // set at 4, 5 and 6, but not one set at 3, which an earlier rise covered. A jump of
        // several levels thus misses none.
        if (previousLevel < unlockLevel && unlockLevel <= level) {
            const AlertLevelUpUnlockEntry& unlock = g_alertLevelUpUnlocks[entry];
            AddAlert(CAlertLevelUpUnlock(unlock.titleTextId, unlock.bodyTextId, unlock.key0, unlock.key1));
        }
    }
}

void CContext::OnSkillChallengeCompleted(uint32_t bitIndex, const Content::IMapDef* mapDef) {
    AddAlert(CAlertSkillChallenge(bitIndex, mapDef));
}

void CContext::OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) {
    // The same pattern as for the core stats: a cleared bit keeps UnsubscribeManagers away from
    // the dead manager.
    if (skillMgr != m_skillMgr || !(m_flags & ALERT_FLAG_SKILL_MGR))
        return;
    m_skillMgr->RemoveNotify(this);
    m_flags &= ~ALERT_FLAG_SKILL_MGR;
    m_skillMgr = nullptr;
}

void CContext::OnSubRegionCompleted(CharClient::ITaskMgr*, uint32_t subRegionDataId) {
    const Content::ITaskSubRegionCommonDef* task = CnContextGet()->GetTaskSubRegionCommon(subRegionDataId);
    if (task)
        AddAlert(CAlertTask(task));
}

void CContext::OnTaskMgrDestroyed(CharClient::ITaskMgr* mgr) {
    if (mgr != m_taskMgr || !(m_flags & ALERT_FLAG_TASK_MGR))
        return;
    m_taskMgr->RemoveNotify(this);
    m_flags &= ~ALERT_FLAG_TASK_MGR;
    m_taskMgr = nullptr;
}

void CContext::OnPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest, uint8_t value) {
    if (!value || !pointOfInterest)
        return;
    // Without a controlled player the alert gets a null name.
    AddAlert(CAlertRevealPoi(pointOfInterest, m_player ? m_player->GetName() : nullptr));
}

void CContext::OnWvwAnnouncement(uint32_t category, uint32_t rank, const char16_t* text, uint32_t value) {
    AddAlert(CAlertVoicedBanner(text, category, rank, value));
}

}  // namespace Alert

// Built on the first call and destroyed at process exit, where the destructor's conditions apply:
// shut down and without listeners.
Alert::CContext* AlertContextGet() {
    static Alert::CContext s_alertContext;
    return &s_alertContext;
}
