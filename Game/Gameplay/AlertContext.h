#pragma once
// The alert context: turns game events into alerts, files each in the
// group of its type (arrival order; the voiced banners of the banner group
// in a run at its front, by rank), tells its listeners, and deletes the
// alerts removed since the last frame at the next Advance, so a removed
// alert stays where it was until then. One object for the process
// (AlertContextGet). Client context thread only. See docs/alerts.md.

#include "Core/Collections/Array.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliNotifyList.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Gameplay/Alert.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <cstdint>

class IAlertNotify {
public:
    virtual void OnAlertAdded(const Alert::IAlert* alert) = 0;
    virtual void OnAlertRemoved(const Alert::IAlert* alert) = 0;

protected:
    ~IAlertNotify() = default;
};

class IAlertContext {
public:
    // Id 0 asserts; null when no group holds the id.
    virtual const Alert::IAlert* FindAlert(uint32_t id) = 0;
    virtual uint32_t GetAlertCount(uint32_t group) = 0;
    virtual const Alert::IAlert* GetAlert(uint32_t group, uint32_t index) = 0;
    // Tells the listeners once; nothing for an unknown id.
    virtual void RemoveAlert(uint32_t id) = 0;
    // Whether the alert was removed and waits for the next Advance, where
    // the group still shows it.
    virtual bool IsRemoved(uint32_t id) = 0;
    virtual void AddListener(IAlertNotify* listener) = 0;
    virtual void RemoveListener(IAlertNotify* listener) = 0;
    virtual void Initialize() = 0;
    // Deletes every alert.
    virtual void Shutdown() = 0;
    // Listens to the sources; once.
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // Deletes the alerts removed since the last call.
    virtual void Advance(float elapsed) = 0;
    virtual void Reset() = 0;

protected:
    ~IAlertContext() = default;
};

namespace Alert {

// The level-up unlocks: the level at which each is raised comes from its
// configuration entry (the first at ALERT_UNLOCK_FIRST_CONFIG); entry
// ALERT_UNLOCK_SECOND_WEAPON is not raised for engineers and virozuzoridas.
enum : uint32_t {
    ALERT_LEVEL_UP_UNLOCKS = 6,
    ALERT_UNLOCK_SECOND_WEAPON = 1,
    ALERT_UNLOCK_FIRST_CONFIG = 214,
};

struct AlertLevelUpUnlockEntry {
    uint32_t titleTextId;
    uint32_t bodyTextId;
    uint32_t key0;
    uint32_t key1;
};
extern const AlertLevelUpUnlockEntry g_alertLevelUpUnlocks[ALERT_LEVEL_UP_UNLOCKS];

class CContext final : public IAlertContext,
                       public CharClient::IAchievementMgrNotify,
                       public CharClient::IPlayerNotify,
                       public CharClient::ICharacterNotify,
                       public CharClient::IContextNotify,
                       public CharClient::ICoreStatsNotify,
                       public CharClient::ISkillMgrNotify,
                       public CharClient::ITaskMgrNotify,
                       public PointOfInterestClient::IPointOfInterestNotify,
                       public WvwClient::IWvwContextNotify {
public:
    CContext() = default;
    // The groups and the listener list must be empty by now.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    const IAlert* FindAlert(uint32_t id) override;
    uint32_t GetAlertCount(uint32_t group) override;
    const IAlert* GetAlert(uint32_t group, uint32_t index) override;
    void RemoveAlert(uint32_t id) override;
    bool IsRemoved(uint32_t id) override;
    void AddListener(IAlertNotify* listener) override { m_notifyList.Add(listener); }
    void RemoveListener(IAlertNotify* listener) override { m_notifyList.Remove(listener); }
    void Initialize() override;
    void Shutdown() override;
    void Activate() override;
    void Deactivate() override;
    void Advance(float elapsed) override;
    void Reset() override;

    // Files a copy of the temporary alert and tells the listeners (the
    // step every event handler ends in).
    void AddAlert(const IAlert& alert);

    // The controlled player's achievement completed: an achievement content
    // knows adds an achievement alert.
    void OnAchievementDone(uint32_t achievementDataId) override;
    // The character context's choice of the controlled character and player.
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;
    // A rise adds a level alert and the unlocks the levels crossed.
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    // The controlled player's skill challenges and tasks completed.
    void OnSkillChallengeCompleted(uint32_t bitIndex, const Content::IMapDef* mapDef) override;
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override;
    void OnSubRegionCompleted(CharClient::ITaskMgr* mgr, uint32_t subRegionDataId) override;
    void OnTaskMgrDestroyed(CharClient::ITaskMgr* mgr) override;
    // A discovery with its flag set adds a reveal alert.
    void OnPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest, uint8_t value) override;
    void OnWvwAnnouncement(uint32_t category, uint32_t rank, const char16_t* text, uint32_t value) override;

private:
    using CGroup = TFArray<IAlert*>;

    bool IsInitialized() const;
    void AddVoicedBanner(const IAlert& alert);
    void FileAlert(CGroup& group, unsigned index, const IAlert& alert);
    void DeleteRemovedAlerts();
    void DeleteAll();
    void SubscribeCharacter(CharClient::CCharacter* character);
    void UnsubscribeCharacter(CharClient::CCharacter* character);
    void SubscribePlayer(CharClient::CPlayer* player);
    void UnsubscribePlayer(CharClient::IPlayer* player);
    void UnsubscribeManagers();
    void AddLevelUpUnlocks(uint32_t previousLevel, uint32_t level, uint32_t profession);

    CharClient::TManagerNotifyList<IAlertNotify> m_notifyList;
    uint32_t m_flags = 0;
    CGroup m_groups[ALERT_GROUPS];
    CGroup m_removed;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::IAchievementMgr* m_achievementMgr = nullptr;
    CharClient::ISkillMgr* m_skillMgr = nullptr;
    CharClient::ITaskMgr* m_taskMgr = nullptr;
};

}  // namespace Alert

Alert::CContext* AlertContextGet();
