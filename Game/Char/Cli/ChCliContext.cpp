/*
 * Keeps the client's characters by agent id and its players by player id and GUID, and broadcasts
 * arrivals, removals and changes of control to listeners. Character agents enter through the
 * factory, which calls CreateCharacter; players enter through CreatePlayer. Both arrays own their
 * entries, and a removal tells the listeners first, then clears the slot, then deletes. The
 * controlled player's progress and achievement managers feed a small summary, which is loaded from
 * and saved to the account preferences. Teardown removes characters before players, because a
 * departing character still has to be forgotten by its player.
 */
#include "Game/Char/Cli/ChCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"

#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Pref/PrefKeys.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace CharClient {

static_assert(uint32_t(CHAR_CLIENT_AGENT_ID_LIMIT) == uint32_t(Agent::AGENT_WORLD_ID_LIMIT),
              "characters are indexed by the agent world's ids");

namespace {

enum : uint32_t {
    // The arrays are indexed directly by id, so they may hold many null slots; growing in steps of
    // 64 spares a reallocation for each new id.
    CHAR_CONTEXT_ARRAY_GROWTH = 64,
    CHAR_CONTEXT_PLAYER_GUIDS_AT_FIRST = 8,
    // The lifetime of the progress values the summary reads: the
    // account's, kept for good.
    CHAR_CONTEXT_PROGRESS_LIFETIME = PROGRESS_LIFETIME_ACCOUNT_PERMANENT,
    CHAR_CONTEXT_PROGRESS_SAVE_MS = 1000,
};

// The line the client logs when it takes control of a character: who it
// is, as the server described it (a component not there yet reads as 0).
void ChCliContextLogControlled(const CCharacter& character) {
    CPlayer* player = character.GetPlayer();
    // A character without a player object is logged by its override name.
    const char16_t* name = player ? player->GetName() : character.GetNameOverride().c_str();
    const CCoreStats* stats = character.GetCoreStats();
    const CHealth* health = character.GetHealth();
    // Health is kept as a fraction and rounded to the nearest whole number for the line, so 99.5
    // reads as 100.
    LogMsg(LOG_SEVERITY_DEBUG,
           u"Character client: controlled character %s finalized: level %u, profession %u, health %u/%u", name,
           stats ? stats->GetLevel() : 0u, stats ? stats->GetProfession() : 0u,
           health ? unsigned(std::lround(health->GetHealth())) : 0u,
           health ? unsigned(std::lround(health->GetHealthMax())) : 0u);
}

void* ChCliContextCreate() {
    return new CContext;
}

void ChCliContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The constant exists for its initializer, which registers both procs during static
// initialization; its value carries no information.
const bool s_chCliContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_CHAR_CLIENT, ChCliContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_CHAR_CLIENT, ChCliContextDestroy);
    return true;
}();

// The entry at the id, null out of range.
template <class T>
T* ChCliContextEntry(const TFArray<T*>& array, uint32_t id) {
    // Null also means an empty slot within range, so callers cannot tell a missing id from one
    // past the end.
    return id < array.Count() ? array[id] : nullptr;
}

// Grows the array to hold the id and stores the entry there. False
// (reported) for an id past the bound or one that is taken.
template <class T>
bool ChCliContextStore(TFArray<T*>* array, uint32_t id, uint32_t limit, T* entry, const char* what) {
    // The bound is tested before anything grows; otherwise one huge id would make the loop below
    // fill the array up to it. On false the entry was not taken and still belongs to the caller,
    // who has to delete it.
    if (id >= limit) {
        LogMsg(LOG_SEVERITY_ERROR, "Character client: %s id %u past the bound %u, not created", what, id, limit);
        return false;
    }
    if (ChCliContextEntry(*array, id)) {
        LogMsg(LOG_SEVERITY_ERROR, "Character client: a second %s for id %u, not created", what, id);
        return false;
    }
    // Fills the gap with nulls: with 3 slots and id 5, three nulls are added, the count becomes 6
    // and slot 5 takes the entry.
    while (array->Count() <= id)
        array->Add(nullptr);
    (*array)[id] = entry;
    return true;
}

// The index of the stored entry; false (asserted) when it is not stored.
template <class T>
bool ChCliContextIsStored(const TFArray<T*>& array, uint32_t id, const T* entry) {
    // The condition is tested again after the assertion, so that the function still returns false
    // without reading past the end if execution continues.
    ASSERTMSG(id < array.Count(), "index < m_count");
    if (id >= array.Count())
        return false;
    ASSERTMSG(array[id] == entry, "the stored entry");
    return array[id] == entry;
}

// The summary as the account's preferences keep it (15 bytes, packed); the
// map completion is a fraction in 255ths.
#pragma pack(push, 1)
struct ChCliPlayersChunk {
    uint32_t achievementValue;
    uint8_t legendaryFlag;
    uint8_t mapCompletion;
    uint32_t competitiveGlory;
    uint8_t storyFlags;
    uint32_t wvwKills;
};
#pragma pack(pop)
// 4 + 1 + 1 + 4 + 1 + 4 bytes. With the usual alignment, padding would make it 20, and the struct
// would no longer match the packed chunk that is read and written through it.
static_assert(sizeof(ChCliPlayersChunk) == 15);


// The progress's account-wide value; 0 when content or the server has none.
uint32_t ChCliContextProgressValue(CProgressMgr* mgr, const char16_t* fullName) {
    // Looks the definition up by its full name, then the progress by the definition's data id. A
    // misspelt name therefore gives 0 just as an unstarted progress does.
    const Content::IProgressDef* progressDef = ChCliProgressFindDef(fullName);
    const IProgress* progress = progressDef ? mgr->GetProgress(progressDef->GetDataId()) : nullptr;
    return progress ? progress->GetValue(CHAR_CONTEXT_PROGRESS_LIFETIME) : 0;
}

}  // namespace

// Describes ChCliPlayersChunk for both loading and saving. Types and order must follow the struct
// member by member, because the struct's bytes are passed with no other conversion.
const NPackFile::PackTypeDef s_chCliPlayersChunkDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "achievementValue", nullptr, 0},
    {NPackFile::PACK_TYPE_BYTE, "legendaryFlag", nullptr, 0},
    {NPackFile::PACK_TYPE_BYTE, "mapCompletion", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "competitiveGlory", nullptr, 0},
    {NPackFile::PACK_TYPE_BYTE, "storyFlags", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "wvwKills", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "PlayersChunk", nullptr, 0},
};

// The character itself is returned as the agent's notify interface. Null leaves the agent without
// one, which also happens when CreateCharacter refuses the id.
IAgentNotify* CCharacterAgentFactory::Create(IAgent* agent, const AgentBehavior&) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return nullptr;
    // The server names the agent's type: one of the character type that is
    // no character agent gets no character.
    if (agent->GetCategory() != AGENT_CATEGORY_CHAR) {
        LogMsg(LOG_SEVERITY_ERROR, "Character client: agent %u of the character type is of category %u, no character",
               agent->GetAgentId(), agent->GetCategory());
        return nullptr;
    }
    return m_context->CreateCharacter(agent);
}

// The factory and the message handlers keep working on this context, so it hands them its own
// pointer. The factory is registered only if an agent context exists; without one, characters have
// to be made by calling CreateCharacter directly.
CContext::CContext()
    : m_playerByGuid(CHAR_CONTEXT_PLAYER_GUIDS_AT_FIRST, MEM_ARENA_DEFAULT),
      m_notifier(MEM_ARENA_DEFAULT),
      m_factory(this),
      m_msgHandlers(std::make_unique<CMsgHandlers>(this)) {
    m_characterArray.SetGrowSize(CHAR_CONTEXT_ARRAY_GROWTH);
    m_playerArray.SetGrowSize(CHAR_CONTEXT_ARRAY_GROWTH);
    if (AgentContextGet())
        AgentRegisterFactory(AGENT_TYPE_CHAR, &m_factory);
}

CContext::~CContext() {
    // The handlers were built on this context, so they go first, while its characters and players
    // are still there.
    m_msgHandlers.reset();
    // Listeners should have removed themselves by now. Any still present hear the broadcasts of
    // DestroyAll and are unhooked at the end.
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    // The agent world outlives this context: its agents let go of their
    // characters first, and the factory is not asked again.
    if (AgentContext* agents = AgentContextGet()) {
        agents->world.Stop();
        AgentUnregisterFactory(AGENT_TYPE_CHAR, &m_factory);
    }
    DestroyAll();
    // DestroyPlayer takes each player's own entry out of the map, so one left over here would
    // point to a deleted player.
    ASSERTMSG(m_playerByGuid.Count() == 0, "m_count == 0");
    while (TTagList<IContextNotify>::CNode* node = m_notifier.Head())
        m_notifier.Remove(node);
}

// The lookup for general use: a character still waiting to be finalized reads as null here, while
// GetCharacterAny returns it.
CCharacter* CContext::GetCharacter(uint32_t agentId) {
    CCharacter* character = GetCharacterAny(agentId);
    return character && character->IsFinalized() ? character : nullptr;
}

CCharacter* CContext::GetCharacterByAgent(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    return agent ? GetCharacter(agent->GetAgentId()) : nullptr;
}

CCharacter* CContext::GetCharacterAny(uint32_t agentId) {
    return ChCliContextEntry(m_characterArray, agentId);
}

CCharacter* CContext::GetCharacterOfAgent(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    return agent ? GetCharacterAny(agent->GetAgentId()) : nullptr;
}

// Does not test for finalization, unlike GetControlledCharacter; SetControlledCharacter already
// turns away a character that is not finalized.
IAgent* CContext::GetControlledAgent() {
    return m_controlledCharacter ? m_controlledCharacter->GetAgent() : nullptr;
}

CCharacter* CContext::GetControlledCharacter() {
    return m_controlledCharacter && m_controlledCharacter->IsFinalized() ? m_controlledCharacter : nullptr;
}

// The caller starts with *index at 0 and passes it back unchanged. With finalized characters in
// slots 1 and 4, the calls leave it at 2 and then 5, and the next one returns null. The returned
// character may be removed between calls, since removal empties a slot and does not shift the
// others.
CCharacter* CContext::GetNextCharacter(uint32_t* index) {
    while (*index < m_characterArray.Count()) {
        CCharacter* character = m_characterArray[(*index)++];
        if (character && character->IsFinalized())
            return character;
    }
    return nullptr;
}

CPlayer* CContext::GetNextPlayer(uint32_t* index) {
    while (*index < m_playerArray.Count()) {
        if (CPlayer* player = m_playerArray[(*index)++])
            return player;
    }
    return nullptr;
}

CPlayer* CContext::PlayerFind(uint32_t playerId) {
    return ChCliContextEntry(m_playerArray, playerId);
}

// Clears the hook only if it is the current one, so a view that was already replaced cannot clear
// its successor. The return value is the hook set before the call, whether or not it was cleared.
IAgentViewHook* CContext::ClearAgentView(IAgentViewHook* hook) {
    IAgentViewHook* previous = m_agentView;
    if (m_agentView == hook)
        m_agentView = nullptr;
    return previous;
}

// The agent must not be null. Creation is not broadcast here; listeners hear of a character
// through NotifyCharacterAdded. Null means that the id was refused and the new character was
// deleted again.
CCharacter* CContext::CreateCharacter(IAgent* agent) {
    const uint32_t agentId = agent->GetAgentId();
    auto* character = new CCharacter(this, agent);
    if (!ChCliContextStore(&m_characterArray, agentId, CHAR_CLIENT_AGENT_ID_LIMIT, character, "character")) {
        delete character;
        return nullptr;
    }
    return character;
}

void CContext::RemoveCharacter(CCharacter* character) {
    const uint32_t agentId = character->GetAgentId();
    if (!ChCliContextIsStored(m_characterArray, agentId, character))
        return;
    // For the controlled character the player is taken from m_controlledPlayer; for others it is
    // looked up by id and may be missing. It has to drop its pointer before the character is
    // deleted.
    CPlayer* player = character->IsControlled() ? m_controlledPlayer
                      : character->IsPlayer()   ? PlayerFind(character->GetPlayerId())
                                                : nullptr;
    if (player)
        player->ForgetCharacter(character);
    // A character that was not finalized goes without a log line or a removal broadcast. The slot
    // is still filled at this point, so listeners can look the character up by its agent id.
    if (character->IsFinalized()) {
        m_combatLog.LogVisibilityLeft(character);
        Broadcast(&IContextNotify::OnCharacterRemoved, character);
    }
    if (character == m_controlledCharacter) {
        // Cleared before the broadcast, so listeners that ask for the controlled character get
        // null and receive the departing one as the argument. They must not keep it, as it is
        // deleted below.
        m_controlledCharacter = nullptr;
        Broadcast(&IContextNotify::OnControlledCharacterChanged, character);
        character->SetControlled(false);
    }
    m_characterArray[agentId] = nullptr;
    delete character;
}

void CContext::SetControlledCharacter(CCharacter* character) {
    if (character == m_controlledCharacter)
        return;
    ASSERTMSG(!character || character->IsFinalized(), "!m_controlledCharacter || m_controlledCharacter->IsFinalized()");
    if (character && !character->IsFinalized())
        return;
    CCharacter* previous = m_controlledCharacter;
    // Listeners hear of the change once the new pointer is set, but before either character's own
    // SetControlled runs. The argument is the previous character, or null if there was none.
    m_controlledCharacter = character;
    Broadcast(&IContextNotify::OnControlledCharacterChanged, previous);
    if (previous)
        previous->SetControlled(false);
    if (character) {
        character->SetControlled(true);
        ChCliContextLogControlled(*character);
    }
}

// A switch straight from one player to another leaves the first one's
// managers too, so that no player's progress reaches the summary but the
// controlled one's.
void CContext::SetControlledPlayer(CPlayer* player) {
    // Setting the same player again must stop here; going on would sign off and on at the same
    // managers and broadcast a change that did not happen.
    if (player == m_controlledPlayer)
        return;
    if (m_controlledPlayer)
        FollowPlayer(m_controlledPlayer, false);
    if (player)
        FollowPlayer(player, true);
    CPlayer* previous = m_controlledPlayer;
    m_controlledPlayer = player;
    Broadcast(&IContextNotify::OnControlledPlayerChanged, previous);
}

void CContext::DestroyAll() {
    // Characters go first because RemoveCharacter looks up their players. Removal only nulls
    // slots, so the index stays valid, and the arrays are freed after their loops since each
    // removal still reads its slot.
    for (uint32_t agentId = 0; agentId < m_characterArray.Count(); ++agentId) {
        if (CCharacter* character = m_characterArray[agentId])
            RemoveCharacter(character);
    }
    m_characterArray.Free();
    for (uint32_t playerId = 0; playerId < m_playerArray.Count(); ++playerId) {
        if (CPlayer* player = m_playerArray[playerId])
            DestroyPlayer(player);
    }
    m_playerArray.Free();
}

CPlayer* CContext::FindPlayerByGuid(const uint8_t* guid) {
    if (!guid)
        return nullptr;
    // Reads PLAYER_GUID_BYTES bytes from the pointer, so a non-null argument must have at least
    // that many.
    PlayerGuid key;
    std::memcpy(key.bytes, guid, PLAYER_GUID_BYTES);
    CPlayer** player = m_playerByGuid.Find(key);
    return player ? *player : nullptr;
}

void CContext::RefreshHealth(uint32_t) {
    // Goes over all slots, including characters that are not finalized; empty slots and characters
    // without health are passed over. The argument is not used.
    for (CCharacter* character : m_characterArray) {
        if (CHealth* health = character ? character->GetHealth() : nullptr)
            health->Advance();
    }
}

void CContext::SubscribePrefs() {
    PrefContextGet()->Subscribe(this);
}

void CContext::UnsubscribePrefs() {
    PrefContextGet()->Unsubscribe(this);
}

void CContext::OnPrefLoad(uint32_t location, IPackFile* packFile) {
    if (location != PREF_LOCATION_ACCOUNT)
        return;
    // Reset before the chunk is looked for, so an account without one starts from zeros and does
    // not keep the values of an earlier load.
    m_progress = {};
    const auto* chunk = static_cast<const ChCliPlayersChunk*>(
        PackFileLockChunkChecked(packFile, PREF_CHUNK_PLAYERS, 0, s_chCliPlayersChunkDef));
    if (!chunk)
        return;
    // Map completion turns from a byte into a fraction: 255 gives 1.0 and 51 gives 0.2. The values
    // are copied out before the unlock, after which the chunk pointer is not used.
    m_progress = {chunk->achievementValue, chunk->legendaryFlag, float(chunk->mapCompletion) / 255.0f,
                  chunk->competitiveGlory, chunk->storyFlags, chunk->wvwKills};
    packFile->UnlockChunk(PREF_CHUNK_PLAYERS);
}

// Writes the summary as last computed or loaded; nothing is recalculated at save time.
void CContext::OnPrefSave(uint32_t location, IPackFile* packFile) {
    if (location == PREF_LOCATION_ACCOUNT)
        CharClientWriteProgressSummary(packFile, m_progress);
}

void CContext::SendClientReady() {
    ChCliMsgSendClientReady();
}

void CContext::OnPrefCharacterData(const uint8_t* bytes, uint32_t byteCount) {
    ChCliMsgSendCharacterPrefs(bytes, byteCount);
}

// Ownership passes to the array on success. The broadcast comes after both the id and the GUID are
// stored, so a listener can already find the player either way.
CPlayer* CContext::CreatePlayer(uint32_t playerId, const char16_t* name, const uint8_t* guid) {
    auto* player = new CPlayer(playerId, name, guid);
    if (!ChCliContextStore(&m_playerArray, playerId, CHAR_CLIENT_PLAYER_ID_LIMIT, player, "player")) {
        delete player;
        return nullptr;
    }
    m_playerByGuid.Set(player->GetPlayerGuid(), player);
    Broadcast(&IContextNotify::OnPlayerAdded, player);
    return player;
}

void CContext::DestroyPlayer(CPlayer* player) {
    const uint32_t playerId = player->GetPlayerId();
    if (!ChCliContextIsStored(m_playerArray, playerId, player))
        return;
    // Its listeners let go before it is deleted.
    player->NotifyDestroyed();
    // The player is still in the array and the map during this broadcast, so listeners can look it
    // up one last time.
    Broadcast(&IContextNotify::OnPlayerRemoved, player);
    if (player == m_controlledPlayer) {
        // Signing off goes through the player's own managers, so it has to happen while the player
        // still exists.
        FollowPlayer(player, false);
        m_controlledPlayer = nullptr;
        Broadcast(&IContextNotify::OnControlledPlayerChanged, player);
    }
    m_playerArray[playerId] = nullptr;
    // The entry is removed only if it points to this player. If another player was stored under
    // the same GUID since, that one stays findable.
    CPlayer** byGuid = m_playerByGuid.Find(player->GetPlayerGuid());
    if (byGuid && *byGuid == player)
        m_playerByGuid.Remove(player->GetPlayerGuid());
    delete player;
}

// Calls must come in pairs: each follow adds this context to both managers, and the matching call
// takes it off both.
void CContext::FollowPlayer(CPlayer* player, bool follow) {
    if (follow) {
        player->GetProgressMgr()->AddNotify(this);
        player->GetAchievementMgr()->AddNotify(this);
    } else {
        player->GetProgressMgr()->RemoveNotify(this);
        player->GetAchievementMgr()->RemoveNotify(this);
    }
}

void CContext::UpdateProgressSummary(bool progressEvent) {
    // Until there is a controlled player and its character is ready, the summary loaded from the
    // preferences stays as it is and is not overwritten with values that have yet to arrive.
    if (!m_controlledPlayer || !IsControlledCharacterReady())
        return;
    CProgressMgr* mgr = m_controlledPlayer->GetProgressMgr();
    // The old summary is kept so that the end of the method can tell whether the recalculation
    // changed anything.
    const ProgressSummary previous = m_progress;
    m_progress = {};
    m_progress.achievementValue = m_controlledPlayer->GetAchievementMgr()->GetTotalPoints();
    m_progress.legendaryFlag = uint8_t(ChCliContextProgressValue(
        mgr, u"Kx2.Common.Progress.Achievement.Progress Achievement Legendary Items Expansion 0"));
    const float completion =
        float(ChCliContextProgressValue(mgr, u"Kx2.Common.Progress.Player.Map Complete Percent Account")) / 100.0f;
    m_progress.mapCompletion = std::clamp(completion, 0.0f, 100.0f);
    m_progress.competitiveGlory =
        ChCliContextProgressValue(mgr, u"Kx2.Common.Progress.Achievement.Progress Achievement PvP Glory");
    const char16_t* const stories[] = {
        u"Kx2.Common.Progress.Achievement.Quest.Progress Achievement C4 Sagecourt",
        u"Kx2.Common.Progress.Achievement.Quest.Progress Achievement C4 Oathward",
        u"Kx2.Common.Progress.Achievement.Quest.Progress Achievement C4 Hushveil",
    };
    // Each story with a nonzero value sets the bit of its place in the list: the first and the
    // third give 1 | 4 = 5. These bits are saved, so reordering the list would change the meaning
    // of summaries already stored.
    for (uint32_t bit = 0; bit < std::size(stories); ++bit) {
        if (ChCliContextProgressValue(mgr, stories[bit]))
            m_progress.storyFlags |= 1u << bit;
    }
    m_progress.wvwKills =
        ChCliContextProgressValue(mgr, u"Kx2.Common.Progress.Achievement.Progress Achievement PvP Kills WvW");
    // A progress event that changed the summary saves it.
    if (progressEvent && std::memcmp(&previous, &m_progress, sizeof(m_progress)) != 0)
        PrefContextGet()->MarkDirty(PREF_LOCATION_ACCOUNT, CHAR_CONTEXT_PROGRESS_SAVE_MS);
}

// Refreshes the summary in memory without marking the preferences dirty; the arguments are ignored
// because the total is read anew from the achievement manager.
void CContext::OnPointsChanged(uint32_t, uint32_t, uint32_t) {
    UpdateProgressSummary(false);
}

void CContext::OnProgressChanged(IProgress*) {
    UpdateProgressSummary(true);
}

void CContext::NotifyCharacterAdded(CCharacter* character) {
    Broadcast(&IContextNotify::OnCharacterAdded, character);
}

void CContext::NotifyCharacterDied(CCharacter* character) {
    Broadcast(&IContextNotify::OnCharacterDied, character);
}

// The pointer is passed on as it is, with no copy taken here.
void CContext::NotifyCharacterPrefs(const uint8_t* data, uint16_t byteCount) {
    Broadcast(&IContextNotify::OnCharacterPrefs, data, byteCount);
}

void CContext::NotifyPurchaseResult(uint32_t success) {
    Broadcast(&IContextNotify::OnPurchaseResult, success);
}

// The ready flag is set last, so the listeners and the skillbar run before this call has set it. A
// controlled character without a skillbar is fine.
void CContext::SetControlledCharacterReady() {
    Broadcast(&IContextNotify::OnControlledCharacterReady);
    if (CSkillbar* skillbar = m_controlledCharacter ? m_controlledCharacter->GetSkillbar() : nullptr)
        skillbar->OnControlledCharacterReady();
    m_flags |= CHAR_CONTEXT_FLAG_READY;
}

void CContext::NotifySelectionStatus(uint32_t value1, uint32_t value2, uint32_t value3) {
    Broadcast(&IContextNotify::OnSelectionStatus, value1, value2, value3);
}

void CContext::NotifyMapPings(const MapPoint* points, uint32_t count, uint32_t value, uint32_t single) {
    Broadcast(&IContextNotify::OnMapPings, points, count, value, single);
}

void CContext::NotifyMapStroke(uint32_t value1, uint32_t value2, const MapPoint* points, uint32_t count,
                               uint32_t value3) {
    Broadcast(&IContextNotify::OnMapStroke, value1, value2, points, count, value3);
}

void CContext::NotifyServerFloat(float value) {
    Broadcast(&IContextNotify::OnServerFloat, value);
}

void CContext::NotifyDialogRequest() {
    Broadcast(&IContextNotify::OnDialogRequest);
}

}  // namespace CharClient

// Creates the context on first use in the current property context. The slot is filled only after
// the constructor returns, so code run by that constructor must not call this function: it would
// find the slot empty and create a second context.
CharClient::CContext* CharClientContext() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_CHAR_CLIENT])
        PropSetSlot(PROP_SLOT_CHAR_CLIENT, CharClient::ChCliContextCreate());
    return static_cast<CharClient::CContext*>(props->slots[PROP_SLOT_CHAR_CLIENT]);
}

void CharClientWriteProgressSummary(IPackFile* packFile, const CharClient::ProgressSummary& summary) {
    // Clamping to 0..1 keeps the product within a byte. Rounding goes to the nearest step: 0.5 *
    // 255 = 127.5 is stored as 128 and reads back as about 0.502.
    const float completion = std::clamp(summary.mapCompletion, 0.0f, 1.0f);
    const CharClient::ChCliPlayersChunk chunk = {summary.achievementValue, uint8_t(summary.legendaryFlag),
                                                 uint8_t(std::lround(completion * 255.0f)), summary.competitiveGlory,
                                                 uint8_t(summary.storyFlags), summary.wvwKills};
    packFile->WriteChunk(PREF_CHUNK_PLAYERS, 0, CharClient::s_chCliPlayersChunkDef, &chunk);
}
