#pragma once
// The mission client's state: the player's stay on the game servers (the
// chosen character, the current map, the game connection) and the travel
// between maps (redirect, join, enter, load, leave). One record per client
// thread in context slot 38; every operation reads the calling thread's
// record. The mission messages' handlers change the record through the
// operations here and through MsCliContextGet. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Core/Platform/Common/Address.h"
#include "Engine/Event/Evt.h"
#include "Engine/Text/Text.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnMsg.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

enum : uint32_t {
    MSN_CHARACTER_NAME_CHARS = 20,
    MSN_HELLO_TEXT_CHARS = 64,
    MSN_LAST_MAP_RECORD_BYTES = 153,
    MSN_LAST_MAP_RECORD_VERSION = 7,
    MSN_LAST_MAP_RECORD_NONE = 0xFF,  // first byte of an absent record
    MSN_GAME_TYPE_CHARCREATE = 1,
    MSN_GAME_TYPES = 15,              // no game type
    MSN_MAP_TYPE_INSTANCE = 4,
    MSN_PVP_GAME_TYPE_LOBBY = 7,
    MSN_PVP_GAME_TYPE_NONE = 12,
    MSN_PUBLIC_MAP_DEFAULT = 15,      // readers' map when no public map is known
    MSN_UNLISTED_MAP_FILE_ID = 184799,
};

// m_stateFlags.
enum : uint32_t {
    MSN_STATE_READY_WITHOUT_LANGUAGE = 0x1,  // message 378: ready request 107 instead of 116
    MSN_STATE_LEAVING = 0x2,
    MSN_STATE_REDIRECT_EXTRA = 0x4,          // cleared with MSN_STATE_REDIRECTING
    MSN_STATE_IN_GAME = 0x8,                 // message 382
    MSN_STATE_JOIN_PENDING = 0x10,           // m_pendingJoin holds a join to run next
    MSN_STATE_JOINING = 0x20,
    MSN_STATE_CLIENT_READY = 0x40,
    MSN_STATE_SERVER_READY = 0x80,
    MSN_STATE_REDIRECTING = 0x100,
    MSN_STATE_MAP_ID_FLAGGED = 0x200,        // message 390's map id had its top bit set
};

// playerFlags.
enum : uint32_t {
    MSN_PLAYER_FLAG_1 = 0x1,
    PLAYER_FLAG_CONNECTED = 0x2,  // game-channel requests go out only while set
    MSN_PLAYER_FLAG_4 = 0x4,      // bit 0 of message 371's byte
    MSN_PLAYER_FLAG_8 = 0x8,      // bit 1 of message 371's byte
    MSN_PLAYER_FLAG_10 = 0x10,    // second flag byte of message 390
    MSN_PLAYER_FLAG_20 = 0x20,    // first flag byte of message 390
};

// Records of the game connection layer's event-30 results the mission
// client takes.
enum : uint32_t {
    MSN_RESULT_OK = 0,
    MSN_RESULT_CANCELLED = 1,
    MSN_DISCONNECT_CONNECTION_LOST = 7,  // the join record is kept for a rejoin
};

namespace MissionClient {

class CCollideSceneCallback;

// The parameters of a join.
struct CJoin {
    uint32_t mapRequested;  // non-zero: a map was named (its load begins at once)
    uint32_t joinKey;
    uint32_t mapId;
    NetAddress address;
    uint32_t joinValue;
    uint32_t joinExtra;
};

// The redirect under way.
struct CRedirect {
    uint32_t mapRequested;
    uint32_t gameType;
    uint32_t zero;
    uint32_t mapId;
    uint32_t param;
    uint32_t extra;
};

// One observable game of message 393; the names are kept in the entry.
struct CObserveSide {
    const char16_t* name;  // into the entry's names; null beyond sideCount
    uint32_t value;
    uint32_t flag;
};
struct CObserveGame {
    uint32_t key;
    uint32_t gameId;
    uint32_t mapId;
    uint32_t minutesAgo;
    uint32_t valueA;
    uint32_t valueB;
    uint32_t sideCount;
    CObserveSide sides[MSN_MSG_OBSERVE_SIDES_MAX];
    char16_t names[MSN_MSG_OBSERVE_SIDES_MAX * (MSN_MSG_OBSERVE_NAME_CHARS + 1)];
};

// The observable games: those listed by the last message 394 and those of
// messages 393 waiting for the next. Entries are allocated with new and
// owned by the list (MsnObserveClear frees them).
struct CObserveList {
    TFArray<CObserveGame*> games;
    TFArray<CObserveGame*> pending;
};

// A server text line of message 398.
struct CLine {
    uint32_t chars;
    char16_t text[MSN_MSG_LINE_CHARS + 1];
};

struct CContext {
    int32_t m_gameValues[4];
    uint8_t m_characterId[16];
    char16_t m_characterName[MSN_CHARACTER_NAME_CHARS + 1];
    uint8_t m_lastMapRecord[MSN_LAST_MAP_RECORD_BYTES];
    CCollideSceneCallback* collideSceneCallback;
    uint32_t m_stateFlags;
    CJoin m_join;
    CJoin m_pendingJoin;
    CRedirect m_redirect;
    int32_t m_mapValue;
    uint32_t m_textLanguage;
    float m_mapRect[4];
    const Content::IMapDef* m_mapDef;
    uint32_t m_mapId;
    uint16_t m_lastPublicMapId;
    CObserveList m_observe;
    TFArray<CLine> m_lineList;
    uint32_t playerFlags;
    uint32_t m_mapFirstValue;
    uint32_t m_queueMapId;
    uint32_t m_readyMapId;
    uint32_t m_readyDeadline;
    uint32_t m_readyDuration;
    uint32_t m_queueFlags;
    uint32_t m_mapInstanceKey;
    uint32_t m_vector[3];
    float m_scale;
    char16_t m_helloText[MSN_HELLO_TEXT_CHARS + 1];
    TTagList<IMissionClientNotify> m_notifiers;
};

// Where the mission client finds maps: the content's definitions and map
// types (tests install maps of their own).
class IMapSource {
public:
    // Null for a map without definition.
    virtual const Content::IMapDef* GetMapDef(uint32_t mapId) = 0;
    // CONTENT_MAP_TYPE_NONE (13) for a map without type.
    virtual uint32_t GetMapType(uint32_t mapId) = 0;

protected:
    ~IMapSource() = default;
};

// The game connection layer's requests that the join road makes (tests
// install one of their own and post the results themselves).
class IGameConnection {
public:
    virtual void Redirect(uint32_t gameType, uint32_t mapId, uint32_t param, const char16_t* characterName,
                          const uint8_t characterId[16]) = 0;
    virtual void RedirectDefault() = 0;
    virtual void Join(uint32_t joinKey, uint32_t mapId, const NetAddress& address, uint32_t joinValue,
                      uint32_t joinExtra) = 0;
    // Cancels the queued join transaction.
    virtual void CancelJoin() = 0;
    // Leaves the game server.
    virtual void Leave() = 0;

protected:
    ~IGameConnection() = default;
};

}  // namespace MissionClient

// Null restores the game connection layer.
void MsnSetGameConnection(MissionClient::IGameConnection* connection);

// Null restores the content's maps.
void MsnSetMapSource(MissionClient::IMapSource* source);
MissionClient::IMapSource* MsnGetMapSource();

// ---- Lifecycle (MsnState.cpp) ----

// Slot procedures, registered by the module's static initialiser.
void* MsCliCreateContext();
void MsCliDestroyContext(void* context);
// The calling thread's record; null on a thread without one. The mission
// module's own files use it; other modules use the operations.
MissionClient::CContext* MsCliContextGet();
// Adds the event-30 handler (the view calls it when it initialises);
// MsCliShutdown removes it, resets a connected record, deletes the join
// record and drops the collision-scene listener.
void MsCliStartup();
void MsCliShutdown();
void MsCliReset();
void MsCliResetContext(MissionClient::CContext* context);
// The calling thread's record, made when the thread has none (listeners
// and tests may come before the client context's slots).
MissionClient::CContext* MsCliContextEnsure();
// Frees every observable game, listed and pending.
void MsnObserveClear(MissionClient::CObserveList* list);

// ---- The join road (MsnState.cpp) ----

// The start map's redirect: the game type from the map's type. A map
// without a type or of character creation's type redirects nowhere.
void MsCliRequestMap(uint32_t mapId, uint32_t param);
void MsCliRedirectToMap(uint32_t gameType, uint32_t mapId, uint32_t param);
// Marks a redirect without a map under way (the view starts its request).
void MsCliSetRedirecting();
void MsCliRedirectDefault();
void MsCliJoinGame(uint32_t mapRequested, uint32_t joinKey, uint32_t mapId, const NetAddress& address,
                   uint32_t joinValue, uint32_t joinExtra);
// A join the server orders (message 396): run now, or after the join under
// way has its result.
void MsCliOrderJoin(uint32_t joinKey, uint32_t mapId, const NetAddress& address, uint32_t joinValue);
void MsCliLeaveGame();
// Ready bits of the server's side (messages 378 and 390).
void MsCliSetServerReady(bool withoutLanguage);
// Sends the languages (116) or the ready request (107) once both sides are
// ready.
void MsCliTrySendReady();
// Message 382.
void MsCliEnterGame();
// Message 387: position, the four floats, facing in radians.
void MsCliLoadMap(const Vec3& position, const float rect[4], float facing, bool reportFailure);
// The results of the game connection layer (event 30, codes 29, 30, 31).
void MsCliOnGameEvent(const EvtRecord* record, const void* payload);

// ---- Setters and getters (MsnState.cpp) ----

void MsCliSetCharacterId(const uint8_t id[16]);
void MsCliSetCharacterName(const char16_t* name);
void MsCliSetLastMapRecord(uint32_t size, const uint8_t* record);
void MsCliSetHelloText(const char16_t* text);
void MsCliSetTextLanguage(uint32_t language);
void MsCliSetAudioLanguage(uint32_t language);
// Messages 390 and 560/561 (their handlers call these).
void MsCliSetMapId(uint32_t mapIdWithFlag);
void MsCliSetRedirectQueue(uint32_t mapId, uint32_t flags);
void MsCliSetRedirectReady(uint32_t mapId, uint32_t durationMs, uint32_t flags);
// The redirect-queue dialogs' buttons.
void MsCliQueueReply(uint32_t choice);
void MsCliQueueReadyReply(uint32_t choice);

uint32_t MsCliGetTextLanguage();
uint32_t MsCliGetLastPublicMapId();
uint32_t MsCliGetMapInstanceKey();
bool MsCliIsTravelling();
bool MsCliIsInGame();
uint32_t MsCliGetReadyMapId();
uint32_t MsCliGetQueueFlag2();
uint32_t MsCliGetQueueFlag8();
uint32_t MsCliGetReadyDuration();
const uint8_t* MsCliGetCharacterId();
// Null while no record was taken.
const uint8_t* MsCliGetLastMapRecord();
// The map the record names; 0 without a record.
uint32_t MsCliGetLastMapId();
const char16_t* MsCliGetHelloText();
bool MsCliIsUnlistedMap(uint32_t mapId);

// ---- The join record (MsnJoinRecord.cpp): archive file 11, 77 bytes ----

enum : uint32_t {
    MSN_JOIN_RECORD_FILE_ID = 11,
    MSN_JOIN_RECORD_BYTES = 77,
    MSN_JOIN_RECORD_MAX_MINUTES = 10,
};
// Whether bytes are a valid record: exactly 77 of them, byte 0 zero, the
// build id, the CRC and an age of 0 to 10 minutes at nowMinutes.
bool MsnJoinRecordCheck(const uint8_t* bytes, uint32_t count, uint32_t buildId, uint32_t nowMinutes);
void MsCliSaveJoinRecord();
// 1 and the record when it is valid; else the 77 bytes zeroed and 0.
uint32_t MsCliLoadJoinRecord(uint8_t out[MSN_JOIN_RECORD_BYTES]);
void MsCliDeleteJoinRecord();
// The address of a valid record, else a zero address.
void MsCliGetJoinRecordAddress(NetAddress* out);
bool MsCliIsJoinRecordFor(const uint8_t characterId[16]);

// ---- Queries about maps (MsnApi.cpp) ----

// MSN_GAME_TYPES for a map type without a game type.
uint32_t MsnGameTypeOfMapType(uint32_t mapType);
bool MsnIsMapTypeIn9To12(uint32_t mapType);
// The current map's: false without one (after an assertion).
bool MsnIsPvpLobby();
bool MissionMapTypeIs9To12();
