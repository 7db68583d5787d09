#pragma once
// A player: the person behind an account, as opposed to a character. The
// character client's context creates one per player the server announces;
// it keeps the player's name, guild, title, looking-for-group state, the
// party's called target, the map waypoints, the account-wide managers, and
// the characters it owns and controls. The player also writes and applies
// build templates. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/TagList.h"
#include "Core/Common/RefLink.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Char/Cli/ChCliGuildRecord.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Char/Cli/ChCliSidekickMgr.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSurvey.h"
#include "Game/Pref/Pref.h"

#include <cstdint>
#include <string>

class IAgent;
namespace GuildClient {
class IGuild;
}

namespace CharClient {

class CCharacter;
class IPlayer;
struct BuildTemplate;

enum : uint32_t {
    // A longer name from the server is cut to this many characters.
    PLAYER_NAME_MAX_CHARS = 32,
    PLAYER_WAYPOINT_TYPES = 4,
    // Looking for group counts only below this category.
    PLAYER_LFG_CATEGORY_LIMIT = 5,
};

enum : uint32_t {
    PLAYER_FLAG_2 = 0x2,
    PLAYER_FLAG_LOOKING_FOR_GROUP = 0x4,
    PLAYER_FLAG_8 = 0x8,
    PLAYER_FLAG_CONTROLLED_CHARACTER = 0x10,
    PLAYER_FLAG_20 = 0x20,
};

// Listeners of one player; every operation has an empty default. The
// service-session events name no player: only the controlled player has
// sessions.
class IPlayerNotify {
public:
    // The bank's tab count.
    virtual void OnAccountStorageChanged(IPlayer* player) {}
    virtual void OnAccountWalletChanged(IPlayer* player) {}
    virtual void OnAccountValueChanged(IPlayer* player) {}
    // Glory and the second currency.
    virtual void OnAccountValuesChanged(IPlayer* player) {}
    // The player is about to be deleted.
    virtual void OnPlayerDestroyed(IPlayer* player) {}
    virtual void OnGuildChanged(IPlayer* player, const PlayerGuid* oldGuid) {}
    virtual void OnLfgChanged(IPlayer* player, uint32_t category, uint32_t lookingForGroup) {}
    // The player's quest manager reported for the first time.
    virtual void OnQuestMgrReported(IPlayer* player) {}
    virtual void OnServiceSessionAdded(uint32_t value, IAgent* agent) {}
    virtual void OnServiceSessionRemoved(uint32_t value) {}
    virtual void OnCalledTargetChanged(IPlayer* player, uint32_t callerId, uint32_t targetAgentId) {}
    virtual void OnTitleChanged(IPlayer* player, uint32_t titleId) {}
    virtual void OnPlayerFlag20Changed(IPlayer* player, uint32_t value) {}

protected:
    ~IPlayerNotify() = default;
};

class IPlayer {
public:
    virtual bool HasPlayerFlag2() = 0;
    // Only a finalized character; null otherwise.
    virtual CCharacter* GetControlledCharacter() = 0;
    virtual CCharacter* GetOwnedCharacter() = 0;
    // Coded text of the name, or of a stand-in label when it has none.
    virtual const char16_t* GetDisplayName() = 0;
    // The guild context's guild of the guild GUID, or null.
    virtual GuildClient::IGuild* GetGuild() = 0;
    // All zero without a guild.
    virtual const PlayerGuid& GetGuildGuid() = 0;
    virtual IAgent* GetCalledTarget() = 0;
    // May be empty, never null.
    virtual const char16_t* GetName() = 0;
    virtual uint32_t GetLfgCategory() = 0;
    virtual uint32_t GetPlayerId() = 0;
    virtual const PlayerGuid& GetPlayerGuid() = 0;
    // Appends the build template of the owned character.
    virtual void WriteBuildTemplate(TFArray<uint8_t>* bytes) = 0;
    // 0 when no title is selected.
    virtual uint32_t GetTitle() = 0;
    virtual bool HasControlledCharacter() = 0;
    virtual bool IsLookingForGroup() = 0;
    virtual bool HasPlayerFlag8() = 0;
    virtual bool IsQuestMgrReported() = 0;
    virtual bool HasPlayerFlag20() = 0;
    virtual const CAccountMgr* GetAccountMgr() const = 0;
    virtual CAccountMgr* GetAccountMgr() = 0;
    virtual const CAchievementMgr* GetAchievementMgr() const = 0;
    virtual CAchievementMgr* GetAchievementMgr() = 0;
    virtual const CCollectionMgr* GetCollectionMgr() const = 0;
    virtual CCollectionMgr* GetCollectionMgr() = 0;
    virtual const CCraftingMgr* GetCraftingMgr() const = 0;
    virtual CCraftingMgr* GetCraftingMgr() = 0;
    virtual const CDyeMgr* GetDyeMgr() const = 0;
    virtual CDyeMgr* GetDyeMgr() = 0;
    virtual const CMadLibMgr* GetMadLibMgr() const = 0;
    virtual CMadLibMgr* GetMadLibMgr() = 0;
    virtual const CProgressMgr* GetProgressMgr() const = 0;
    virtual CProgressMgr* GetProgressMgr() = 0;
    // Only once the quest manager reported.
    virtual const CQuestMgr* GetQuestMgr() const = 0;
    virtual CQuestMgr* GetQuestMgr() = 0;
    virtual const CRewardMgr* GetRewardMgr() const = 0;
    virtual CRewardMgr* GetRewardMgr() = 0;
    virtual const CServiceSessionMgr* GetServiceSessionMgr() const = 0;
    virtual CServiceSessionMgr* GetServiceSessionMgr() = 0;
    virtual const CSidekickMgr* GetSidekickMgr() const = 0;
    virtual CSidekickMgr* GetSidekickMgr() = 0;
    virtual const CSkillMgr* GetSkillMgr() const = 0;
    virtual CSkillMgr* GetSkillMgr() = 0;
    virtual const CSurveyMgr* GetSurveyMgr() const = 0;
    virtual CSurveyMgr* GetSurveyMgr() = 0;
    virtual const CTaskMgr* GetTaskMgr() const = 0;
    virtual CTaskMgr* GetTaskMgr() = 0;
    virtual const CTraitMgr* GetTraitMgr() const = 0;
    virtual CTraitMgr* GetTraitMgr() = 0;
    // Calls the agent as the party's target; only in a group of two or more.
    virtual void CallTarget(uint32_t agentId) = 0;
    // Every waypoint but type 0's; nothing is sent.
    virtual void ClearWaypoints() = 0;
    virtual void ClearWaypoint(uint32_t type) = 0;
    // Listeners are told in the order they came; each is listed once.
    virtual void AddNotify(IPlayerNotify* notify) = 0;
    virtual void RemoveNotify(IPlayerNotify* notify) = 0;
    virtual void RequestClearTitle() = 0;
    virtual void RequestSelectTitle(uint32_t titleId) = 0;
    virtual void SetGuildGuid(const PlayerGuid& guid) = 0;
    virtual void SetWaypoint(const Vec2& position, uint32_t type) = 0;
    virtual void SendPointRequest(uint32_t id, const Vec3& point, uint32_t pointValue, float value) = 0;
    // Asks the server to move the character to the point of interest (a
    // waypoint) by its data id; 0 is refused (asserted).
    virtual void TravelToPointOfInterest(uint32_t pointOfInterestId) = 0;
    // Only in the competitive lobby; a shorter template applies up to where
    // it ends.
    virtual void ApplyBuildTemplate(const uint8_t* bytes, uint32_t byteCount) = 0;
    virtual void RequestCurrencyAction(uint32_t targetId, uint8_t currency, uint32_t amount) = 0;

protected:
    ~IPlayer() = default;
};

// The requests a player sends to the game server. Each answers whether it
// was queued.
class IPlayerRequests {
public:
    virtual bool SendSelectTitle(uint32_t titleId) = 0;
    virtual bool SendCallTarget(uint32_t agentId) = 0;
    virtual bool SendPointRequest(uint32_t id, const Vec3& point, uint32_t pointValue, float value) = 0;
    virtual bool SendClearWaypoint(uint8_t type) = 0;
    virtual bool SendSetWaypoint(const Vec2& position, uint8_t type) = 0;
    virtual bool SendCurrencyAction(uint32_t targetId, uint8_t currency, uint32_t amount) = 0;
    virtual bool SendTravel(uint32_t pointOfInterestId) = 0;

protected:
    ~IPlayerRequests() = default;
};

// The marker flag of a quest destination that no route across the map's
// floors reaches.
inline constexpr uint32_t POINT_MARKER_FLAG_NO_FLOOR_ROUTE = 0x20;

// The marker context's point markers, as the waypoints and the quest
// destinations use them, held by handle.
class IPointMarkers {
public:
    // Answers the marker's handle, 0 for none.
    virtual uint32_t AddPointMarker(const Vec3& point, uint32_t markerType) = 0;
    // A quest marker of the marker definition of that full name at a world
    // position; 0 for none.
    virtual uint32_t AddQuestMarker(const Vec3& point, const char16_t* markerDefName,
                                    const Content::IQuestDef* questDef) = 0;
    // A handle of no marker (0, or one dropped with the game connection)
    // is ignored.
    virtual void RemovePointMarker(uint32_t handle) = 0;
    // Sets (or clears) the marker flags of a handle; a handle of no marker
    // is ignored.
    virtual void SetPointMarkerFlags(uint32_t handle, uint32_t flags, bool set) = 0;

protected:
    ~IPointMarkers() = default;
};

class CPlayer : public IPlayer, public IPrefNotify {
public:
    // guid: PLAYER_GUID_BYTES bytes. A name longer than
    // PLAYER_NAME_MAX_CHARS is cut (with an error line).
    CPlayer(uint32_t playerId, const char16_t* name, const uint8_t* guid);
    virtual ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // The server's links to characters; each answers false (with an error
    // line) when the link is set already or the agent has no character.
    bool SetOwnedCharacter(uint32_t agentId);
    bool SetControlledCharacter(uint32_t agentId);
    // A character goes away: the links to it are cleared.
    void ForgetCharacter(CCharacter* character);
    // Cut like the constructor's name.
    void SetName(const char16_t* name);

    // What the server's player messages store; each tells the listeners as
    // the interface's events say.
    void ReceiveTitle(uint32_t titleId);
    void ReceivePlayerFlag20(uint8_t value);
    void ReceiveLfg(uint8_t category, uint32_t flags);
    void ReceiveCalledTarget(uint32_t callerId, uint32_t agentId);
    void ReceiveServiceSessionAdded(uint32_t agentId, uint8_t value);
    void ReceiveServiceSessionRemoved(uint8_t value);
    void ReceivePlayerFlags(uint8_t flags);
    void ReceiveBankTabCount(uint8_t count);
    void ReceiveWalletCoins(uint32_t coins);
    void ReceiveAccountValue(uint32_t value);
    void ReceiveCurrencies(uint64_t glory, uint64_t currency2);
    // The dye manager's listeners get the controlled character.
    void ReceiveUnlockedDyes(const uint32_t* words, uint32_t count);
    // The server's two bit arrays of the player: a bit cleared beyond the
    // first changes nothing; the second grows to the bit set (a word's, so
    // it holds at most 65,536 bits).
    void ReceiveFirstBitCleared(uint16_t bit) { m_firstBits.Clear(bit); }
    void ReceiveSecondBitSet(uint16_t bit) { m_secondBits.Set(bit); }
    bool IsFirstBitSet(uint32_t bit) const { return m_firstBits.Test(bit); }
    bool IsSecondBitSet(uint32_t bit) const { return m_secondBits.Test(bit); }
    // The quest manager reported: tells the listeners (it reports once
    // until it is reset).
    void NotifyQuestMgrReported();
    // Tells the listeners the player is about to be deleted.
    void NotifyDestroyed();
    // A character's creation was finalized: the own character's core stats
    // gain the trait manager as a listener.
    void OnCharacterFinalized(CCharacter* character);
    // The player that embeds the trait manager.
    static CPlayer& FromTraitMgr(const CTraitMgr& traitMgr) { return *traitMgr.GetPlayer(); }

    // IPlayer
    bool HasPlayerFlag2() override { return HasFlag(PLAYER_FLAG_2); }
    CCharacter* GetControlledCharacter() override;
    CCharacter* GetOwnedCharacter() override;
    const char16_t* GetDisplayName() override;
    GuildClient::IGuild* GetGuild() override;
    const PlayerGuid& GetGuildGuid() override { return m_guildGuid; }
    IAgent* GetCalledTarget() override { return m_calledTarget.Get(); }
    const char16_t* GetName() override { return m_name.c_str(); }
    uint32_t GetLfgCategory() override { return m_lfgCategory; }
    uint32_t GetPlayerId() override { return m_playerId; }
    const PlayerGuid& GetPlayerGuid() override { return m_playerGuid; }
    void WriteBuildTemplate(TFArray<uint8_t>* bytes) override;
    uint32_t GetTitle() override { return m_title; }
    bool HasControlledCharacter() override { return HasFlag(PLAYER_FLAG_CONTROLLED_CHARACTER); }
    bool IsLookingForGroup() override;
    bool HasPlayerFlag8() override { return HasFlag(PLAYER_FLAG_8); }
    bool IsQuestMgrReported() override { return m_questMgr.IsInitialized(); }
    bool HasPlayerFlag20() override { return HasFlag(PLAYER_FLAG_20); }
    const CAccountMgr* GetAccountMgr() const override { return &m_accountMgr; }
    CAccountMgr* GetAccountMgr() override { return &m_accountMgr; }
    const CAchievementMgr* GetAchievementMgr() const override { return &m_achievementMgr; }
    CAchievementMgr* GetAchievementMgr() override { return &m_achievementMgr; }
    const CCollectionMgr* GetCollectionMgr() const override { return &m_collectionMgr; }
    CCollectionMgr* GetCollectionMgr() override { return &m_collectionMgr; }
    const CCraftingMgr* GetCraftingMgr() const override { return &m_craftingMgr; }
    CCraftingMgr* GetCraftingMgr() override { return &m_craftingMgr; }
    const CDyeMgr* GetDyeMgr() const override { return &m_dyeMgr; }
    CDyeMgr* GetDyeMgr() override { return &m_dyeMgr; }
    const CMadLibMgr* GetMadLibMgr() const override { return &m_madLibMgr; }
    CMadLibMgr* GetMadLibMgr() override { return &m_madLibMgr; }
    const CProgressMgr* GetProgressMgr() const override { return &m_progressMgr; }
    CProgressMgr* GetProgressMgr() override { return &m_progressMgr; }
    const CQuestMgr* GetQuestMgr() const override;
    CQuestMgr* GetQuestMgr() override;
    // Reported or not: the quest messages drive it from the start.
    CQuestMgr* GetQuestMgrAny() { return &m_questMgr; }
    const CRewardMgr* GetRewardMgr() const override { return &m_rewardMgr; }
    CRewardMgr* GetRewardMgr() override { return &m_rewardMgr; }
    const CServiceSessionMgr* GetServiceSessionMgr() const override { return &m_serviceSessionMgr; }
    CServiceSessionMgr* GetServiceSessionMgr() override { return &m_serviceSessionMgr; }
    const CSidekickMgr* GetSidekickMgr() const override { return &m_sidekickMgr; }
    CSidekickMgr* GetSidekickMgr() override { return &m_sidekickMgr; }
    const CSkillMgr* GetSkillMgr() const override { return &m_skillMgr; }
    CSkillMgr* GetSkillMgr() override { return &m_skillMgr; }
    const CSurveyMgr* GetSurveyMgr() const override { return &m_surveyMgr; }
    CSurveyMgr* GetSurveyMgr() override { return &m_surveyMgr; }
    const CTaskMgr* GetTaskMgr() const override { return &m_taskMgr; }
    CTaskMgr* GetTaskMgr() override { return &m_taskMgr; }
    const CTraitMgr* GetTraitMgr() const override { return &m_traitMgr; }
    CTraitMgr* GetTraitMgr() override { return &m_traitMgr; }
    void CallTarget(uint32_t agentId) override;
    void ClearWaypoints() override;
    void ClearWaypoint(uint32_t type) override;
    void AddNotify(IPlayerNotify* notify) override;
    void RemoveNotify(IPlayerNotify* notify) override;
    void RequestClearTitle() override;
    void RequestSelectTitle(uint32_t titleId) override;
    void SetGuildGuid(const PlayerGuid& guid) override;
    void SetWaypoint(const Vec2& position, uint32_t type) override;
    void SendPointRequest(uint32_t id, const Vec3& point, uint32_t pointValue, float value) override;
    void TravelToPointOfInterest(uint32_t pointOfInterestId) override;
    void ApplyBuildTemplate(const uint8_t* bytes, uint32_t byteCount) override;
    void RequestCurrencyAction(uint32_t targetId, uint8_t currency, uint32_t amount) override;

private:
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on);
    void RemoveWaypointMarker(uint32_t type);
    // The owned character's template; false (reported) when it has none.
    bool GatherBuildTemplate(BuildTemplate* buildTemplate);

    CCharacter* m_charControlled = nullptr;
    CCharacter* m_charOwned = nullptr;
    PlayerGuid m_guildGuid{};
    TRefLink<IAgent> m_calledTarget;
    std::u16string m_name;
    uint32_t m_lfgCategory = 0;
    uint32_t m_playerId;
    PlayerGuid m_playerGuid;
    uint32_t m_title = 0;
    uint32_t m_flags = 0;
    TTagList<IPlayerNotify> m_notifyList;
    uint32_t m_waypointMarkers[PLAYER_WAYPOINT_TYPES] = {};
    TBitArray<> m_firstBits;
    TBitArray<> m_secondBits;
    CAchievementMgr m_achievementMgr{&m_progressMgr};
    CAccountMgr m_accountMgr{this};
    CCollectionMgr m_collectionMgr{this};
    CCraftingMgr m_craftingMgr;
    CDyeMgr m_dyeMgr;
    CMadLibMgr m_madLibMgr;
    CProgressMgr m_progressMgr;
    CQuestMgr m_questMgr{this};
    CRewardMgr m_rewardMgr;
    CServiceSessionMgr m_serviceSessionMgr;
    CSidekickMgr m_sidekickMgr;
    CSkillMgr m_skillMgr{this};
    CSurveyMgr m_surveyMgr;
    CTaskMgr m_taskMgr;
    CTraitMgr m_traitMgr{this};
};

}  // namespace CharClient

// Where the players send their requests: null (the start) is the character
// protocol on the game connection.
void ChCliPlayerSetRequests(CharClient::IPlayerRequests* requests);
// Where the players put their waypoint markers; null (the start) is the
// marker client.
void ChCliPlayerSetPointMarkers(CharClient::IPointMarkers* markers);
CharClient::IPointMarkers* ChCliPlayerPointMarkers();
