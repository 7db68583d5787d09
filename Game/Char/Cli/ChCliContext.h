#pragma once
// The character client's context (slot 13 of the property context): every
// character the client knows, one per character agent of the agent world,
// every player, the controlled player and the character it controls, and a
// summary of the account's progress for the character-select screen. It is
// the agent world's factory for character agents.
//
// The character array is indexed by agent id and bounded by the agent
// world's id bound; the player array is indexed by player id and bounded by
// CHAR_CLIENT_PLAYER_ID_LIMIT. Ids past a bound come from a faulty server:
// they are reported and nothing is stored.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Collections/TagList.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliBounds.h"
#include "Game/Char/Cli/ChCliCombatLog.h"
#include "Game/Char/Cli/ChCliGuildRecord.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Pref/Pref.h"
#include "Services/Packfile/PackDef.h"

#include <cstdint>
#include <memory>

// X11's X.h names a constant DestroyAll; the context's operation wins.
#ifdef DestroyAll
#undef DestroyAll
#endif

namespace Content {
class IContentDef;
}

namespace CharClient {

class CCharacter;
class CMsgHandlers;
class CPlayer;

enum : uint32_t {
    // The controlled character is ready (message 152; never cleared).
    CHAR_CONTEXT_FLAG_READY = 0x1,
};

// The account's progress as the character-select screen shows it.
struct ProgressSummary {
    uint32_t achievementValue;
    uint32_t legendaryFlag;  // 0 or 1
    float mapCompletion;     // 0..1
    uint32_t competitiveGlory;
    uint32_t storyFlags;     // bits 0, 1, 2: three story achievements
    uint32_t wvwKills;
};

// The record of the summary's account preference chunk 'plrs', whose data
// the preference files keep when they are stored.
extern const NPackFile::PackTypeDef s_chCliPlayersChunkDef[];

// A point of a map ping or stroke.
struct MapPoint {
    float x;
    float y;
};

// Listeners of the context; every operation has an empty default.
class IContextNotify {
public:
    virtual void OnCharacterAdded(CCharacter* character) {}
    // Before the character's own death event.
    virtual void OnCharacterDied(CCharacter* character) {}
    // Only for a finalized character.
    virtual void OnCharacterRemoved(CCharacter* character) {}
    // The server's copy of the character's preference data.
    virtual void OnCharacterPrefs(const uint8_t* data, uint16_t byteCount) {}
    // The new one is stored already; previous may be null.
    virtual void OnControlledCharacterChanged(CCharacter* previous) {}
    virtual void OnControlledPlayerChanged(CPlayer* previous) {}
    virtual void OnPurchaseResult(uint32_t success) {}
    virtual void OnPlayerAdded(CPlayer* player) {}
    // Before the player leaves the context.
    virtual void OnPlayerRemoved(CPlayer* player) {}
    virtual void OnControlledCharacterReady() {}
    // Never raised by the context.
    virtual void OnSelectionStatus(uint32_t value1, uint32_t value2, uint32_t value3) {}
    virtual void OnMapPings(const MapPoint* points, uint32_t count, uint32_t value, uint32_t single) {}
    virtual void OnMapStroke(uint32_t value1, uint32_t value2, const MapPoint* points, uint32_t count,
                             uint32_t value3) {}
    virtual void OnServerFloat(float value) {}
    virtual void OnDialogRequest() {}

protected:
    ~IContextNotify() = default;
};

// What the agent view offers characters; set while it is connected.
class IAgentViewHook {
public:
    // Whether the view plays this hit of the source character's skill
    // itself; an accepted hit waits in the source's pending hits.
    virtual bool AcceptsHit(CCharacter* source, const Content::IContentDef* skill, int32_t index) = 0;

protected:
    ~IAgentViewHook() = default;
};

class IContext {
public:
    virtual ~IContext() = default;

    // Finalized characters only; null out of range.
    virtual CCharacter* GetCharacter(uint32_t agentId) = 0;
    virtual CCharacter* GetCharacterByAgent(const IAgent* agent) = 0;
    // Finalized or not.
    virtual CCharacter* GetCharacterAny(uint32_t agentId) = 0;
    virtual IAgent* GetControlledAgent() = 0;
    // Only once finalized.
    virtual CCharacter* GetControlledCharacter() = 0;
    virtual CPlayer* GetControlledPlayer() = 0;
    virtual const ProgressSummary* GetProgressSummary() = 0;
    virtual bool IsControlledCharacterReady() = 0;
    // From *index on; *index ends past every entry examined. Null at the
    // end.
    virtual CCharacter* GetNextCharacter(uint32_t* index) = 0;
    virtual CPlayer* GetNextPlayer(uint32_t* index) = 0;
    virtual CPlayer* FindPlayerByGuid(const uint8_t* guid) = 0;
    virtual CPlayer* PlayerFind(uint32_t playerId) = 0;
    virtual void RefreshHealth(uint32_t unused) = 0;
    virtual void SubscribePrefs() = 0;
    virtual void UnsubscribePrefs() = 0;
    virtual void DestroyAll() = 0;
    virtual void SendClientReady() = 0;
    // A listener already subscribed is not added again; one not subscribed
    // is ignored on removal.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    virtual void SetAgentView(IAgentViewHook* hook) = 0;
    // Clears the hook when it is this one; the hook as it was.
    virtual IAgentViewHook* ClearAgentView(IAgentViewHook* hook) = 0;
};

class CContext;

// Makes the character of every character agent the agent world creates.
class CCharacterAgentFactory final : public IAgentFactoryNotify {
public:
    explicit CCharacterAgentFactory(CContext* context) : m_context(context) {}
    IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) override;

private:
    CContext* m_context;
};

class CContext final : public IContext, public IAchievementMgrNotify, public IPrefNotify, public IProgressNotify {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext.
    CCharacter* GetCharacter(uint32_t agentId) override;
    CCharacter* GetCharacterByAgent(const IAgent* agent) override;
    CCharacter* GetCharacterAny(uint32_t agentId) override;
    IAgent* GetControlledAgent() override;
    CCharacter* GetControlledCharacter() override;
    CPlayer* GetControlledPlayer() override { return m_controlledPlayer; }
    const ProgressSummary* GetProgressSummary() override { return &m_progress; }
    bool IsControlledCharacterReady() override { return (m_flags & CHAR_CONTEXT_FLAG_READY) != 0; }
    CCharacter* GetNextCharacter(uint32_t* index) override;
    CPlayer* GetNextPlayer(uint32_t* index) override;
    CPlayer* FindPlayerByGuid(const uint8_t* guid) override;
    CPlayer* PlayerFind(uint32_t playerId) override;
    void RefreshHealth(uint32_t unused) override;
    void SubscribePrefs() override;
    void UnsubscribePrefs() override;
    void DestroyAll() override;
    void SendClientReady() override;
    void AddNotify(IContextNotify* notify) override { m_notifier.AddUnique(notify); }
    void RemoveNotify(IContextNotify* notify) override { m_notifier.RemoveTag(notify); }
    void SetAgentView(IAgentViewHook* hook) override { m_agentView = hook; }
    IAgentViewHook* ClearAgentView(IAgentViewHook* hook) override;

    // The character of a new character agent, stored under its id; null
    // (reported) for an id past the bound or one that has a character.
    CCharacter* CreateCharacter(IAgent* agent);
    // Drops the character from the context and deletes it.
    void RemoveCharacter(CCharacter* character);
    // Finalized or not; null out of range.
    CCharacter* GetCharacterOfAgent(const IAgent* agent);
    // Null (reported) for an id past the bound or one that has a player.
    CPlayer* CreatePlayer(uint32_t playerId, const char16_t* name, const uint8_t* guid);
    void DestroyPlayer(CPlayer* player);
    // The character must be finalized (or null).
    void SetControlledCharacter(CCharacter* character);
    void SetControlledPlayer(CPlayer* player);

    // The broadcasts the server's messages and the characters raise.
    void NotifyCharacterAdded(CCharacter* character);
    void NotifyCharacterDied(CCharacter* character);
    void NotifyCharacterPrefs(const uint8_t* data, uint16_t byteCount);
    void NotifyPurchaseResult(uint32_t success);
    void SetControlledCharacterReady();
    void NotifySelectionStatus(uint32_t value1, uint32_t value2, uint32_t value3);
    void NotifyMapPings(const MapPoint* points, uint32_t count, uint32_t value, uint32_t single);
    void NotifyMapStroke(uint32_t value1, uint32_t value2, const MapPoint* points, uint32_t count, uint32_t value3);
    void NotifyServerFloat(float value);
    void NotifyDialogRequest();

    // IAchievementMgrNotify, IProgressNotify: the summary follows.
    void OnPointsChanged(uint32_t a, uint32_t b, uint32_t c) override;
    void OnProgressChanged(IProgress* progress) override;

    // IPrefNotify: the summary is kept in the account's preferences (chunk
    // 'plrs'); without the chunk it is zero.
    void OnPrefLoad(uint32_t location, IPackFile* packFile) override;
    void OnPrefSave(uint32_t location, IPackFile* packFile) override;
    // The character's preference data goes to the game server, which sends
    // it back as the character's preferences (OnCharacterPrefs).
    void OnPrefCharacterData(const uint8_t* bytes, uint32_t byteCount) override;

    IAgentViewHook* GetAgentView() const { return m_agentView; }
    CCombatLog* GetCombatLog() { return &m_combatLog; }
    bool HasNotify(const IContextNotify* notify) const { return m_notifier.Contains(notify); }
    void SetProgressSummary(const ProgressSummary& summary) { m_progress = summary; }

private:
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifier.NotifyAll(method, args...);
    }
    // Subscribes to the player's managers, or leaves them.
    void FollowPlayer(CPlayer* player, bool follow);
    // Nothing before the controlled character is ready.
    void UpdateProgressSummary(bool progressEvent);

    TFArray<CCharacter*> m_characterArray;
    TFArray<CPlayer*> m_playerArray;
    // Every stored player by its GUID (capacity 8 at first); a GUID two
    // players share names the later one, and none once that one goes.
    TDictionary<PlayerGuid, CPlayer*> m_playerByGuid;
    CCharacter* m_controlledCharacter = nullptr;
    CPlayer* m_controlledPlayer = nullptr;
    CCombatLog m_combatLog;
    uint32_t m_flags = 0;
    TTagList<IContextNotify> m_notifier;
    ProgressSummary m_progress = {};
    IAgentViewHook* m_agentView = nullptr;
    CCharacterAgentFactory m_factory;
    // The thread's receiver of the character protocol while the context lives.
    std::unique_ptr<CMsgHandlers> m_msgHandlers;
};

}  // namespace CharClient

// The calling thread's character client context (slot 13); made on first
// use in a thread context whose slots were not created.
CharClient::CContext* CharClientContext();

// Writes the summary into an account preference file as its chunk 'plrs',
// the form in which the account's configuration keeps it.
void CharClientWriteProgressSummary(IPackFile* packFile, const CharClient::ProgressSummary& summary);
