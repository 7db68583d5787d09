// The join road: the redirect to a map's game server, the join, the ready
// step, entering the game, the map load of message 387, the leave, and the
// game connection layer's results (event 30) that move it on.

#include "Game/Mission/MsnState.h"
#include "Game/Mission/MsnCollide.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/Content.h"
#include "Game/Language/LanguageRule.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Game/Net/GcTrans.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewSession.h"
#include "Services/ArchiveAsync/ArchiveStreaming.h"
#include "Services/File3/File.h"

#include <cstring>

namespace {

using MissionClient::CContext;

// The wait between two saves of the join record while the player is in a game.
constexpr float MSN_JOIN_RECORD_SECONDS = 60.0f;

// The connection used unless MsnSetGameConnection puts another in its place. Redirect, join and
// leave only start an operation here; the outcomes come back later as queued events, which
// MsCliOnGameEvent takes apart.
class CMsnGcConnection final : public MissionClient::IGameConnection {
public:
    void Redirect(uint32_t gameType, uint32_t mapId, uint32_t param, const char16_t* characterName,
                  const uint8_t characterId[16]) override {
        GcGameRedirect(gameType, 0, mapId, param, characterName, characterId);
    }
    void RedirectDefault() override { GcGameRedirectDefault(); }
    void Join(uint32_t joinKey, uint32_t mapId, const NetAddress& address, uint32_t joinValue,
              uint32_t joinExtra) override {
        GcGameJoin(joinKey, mapId, address, joinValue, joinExtra);
    }
    // Cancels by the kind of request, so no handle of the running join has to be kept.
    void CancelJoin() override { GcCancelKind(GC_KIND_GAME_JOIN); }
    void Leave() override { GcGameClose(); }
};

CMsnGcConnection s_msnGcConnection;
// Never null: it starts at the object above and MsnSetGameConnection falls back to that object, so
// calls through it need no check.
MissionClient::IGameConnection* s_msnConnection = &s_msnGcConnection;

// Saves the record and arms the same timer again, which makes the save periodic. MsCliEnterGame
// starts the chain.
void MsnRoadJoinRecordTimer(const EvtRecord*, const void*) {
    MsCliSaveJoinRecord();
    EvtAddTimer(MsnRoadJoinRecordTimer, 0, MSN_JOIN_RECORD_SECONDS);
}

// The result record of an event-30 payload: false when the record is
// shorter than its type.
template <class T>
bool MsnRoadReadResult(const void* data, uint32_t bytes, T* out) {
    // Only a payload that is too short is refused. A longer one is accepted and its extra bytes
    // are ignored.
    if (bytes < sizeof(T)) {
        LogMsg(LOG_SEVERITY_ERROR, "Mission: game result of %u bytes, %u expected", bytes, unsigned(sizeof(T)));
        return false;
    }
    // Copied rather than cast, because the bytes behind the event header need not be aligned for
    // T.
    memcpy(out, data, sizeof(T));
    return true;
}

// The view's record of a join's values.
void MsnRoadTellView(const StsErrorPacked& result, const uint32_t* values, unsigned count) {
    View::IContext* view = ViewContextGet();
    if (!view)
        return;
    // Slots past count stay 0 and values past VIEW_JOIN_VALUES are dropped, so the view gets a
    // full array whatever the caller passes.
    uint32_t joinValues[VIEW_JOIN_VALUES] = {};
    for (unsigned i = 0; i < count && i < VIEW_JOIN_VALUES; ++i)
        joinValues[i] = values[i];
    view->OnGameJoinResult(result, joinValues);
}

// Ends the redirect step whatever the result. Success goes straight on to the join with the
// mapRequested and extra kept in m_redirect, and the view hears nothing until the join's own
// result. A cancelled redirect ends silently; other errors go to the view.
void MsnRoadOnRedirectResult(CContext* context, const GcRedirectResult& result) {
    context->m_stateFlags &= ~uint32_t(MSN_STATE_REDIRECTING | MSN_STATE_REDIRECT_EXTRA);
    if (result.error.code == MSN_RESULT_OK) {
        // The reply's values: join key, map id, join value.
        MsCliJoinGame(context->m_redirect.mapRequested, result.values[0], result.values[1], result.address,
                      result.values[2], context->m_redirect.extra);
        return;
    }
    if (result.error.code == MSN_RESULT_CANCELLED)
        return;
    MsnRoadTellView(result.error, result.values, 4);
}

// Ends the join step. The order matters: flags first, then the view, then either a waiting join or
// the client's half of the ready step.
void MsnRoadOnJoinResult(CContext* context, const GcJoinResult& result) {
    context->m_stateFlags &= ~uint32_t(MSN_STATE_JOINING | MSN_STATE_LEAVING);
    if (result.error.code == MSN_RESULT_OK) {
        ASSERTMSG(!(context->playerFlags & PLAYER_FLAG_CONNECTED),
                  "!(context->playerFlags & PLAYER_FLAG_CONNECTED)");
        // Set before the view is told, so that MsCliIsPlayerConnected already answers true inside
        // the view's callback.
        context->playerFlags |= PLAYER_FLAG_CONNECTED;
    }
    const uint32_t values[4] = {result.values[0], result.values[1], result.moreValues[0], result.moreValues[1]};
    MsnRoadTellView(result.error, values, 4);
    // The view may have ended the thread's state meanwhile.
    if (MsCliContextGet() != context)
        return;
    if (context->m_stateFlags & MSN_STATE_JOIN_PENDING) {
        // Cleared before the join starts, or the next join result would start the same waiting
        // join again.
        context->m_stateFlags &= ~uint32_t(MSN_STATE_JOIN_PENDING);
        // A copy, because the address is passed on by reference and must hold still even if a new
        // order overwrites m_pendingJoin during the call.
        const MissionClient::CJoin pending = context->m_pendingJoin;
        MsCliJoinGame(pending.mapRequested, pending.joinKey, pending.mapId, pending.address, pending.joinValue,
                      pending.joinExtra);
        // No ready step for the join that was overtaken; the result of the join just started takes
        // it.
        return;
    }
    // The client's half of the handshake. If the server's half came first, the message goes out
    // now; otherwise MsCliSetServerReady sends it later.
    context->m_stateFlags |= MSN_STATE_CLIENT_READY;
    MsCliTrySendReady();
}

// Leaves the in-game state: the join record timer and the collision-scene
// listener go.
void MsnRoadLeaveInGame(CContext* context) {
    // Also after a reset cleared the in-game flag: the scene must not keep
    // a listener that is about to go.
    MissionClient::MsnCollideStop(context);
    if (!(context->m_stateFlags & MSN_STATE_IN_GAME))
        return;
    context->m_stateFlags &= ~uint32_t(MSN_STATE_IN_GAME);
    EvtRemoveTimer(MsnRoadJoinRecordTimer, 0);
}

// Handles the end of a game connection. The state is read and the in-game parts are stopped before
// the view is called, since the view may change or end the record.
void MsnRoadOnDisconnect(CContext* context, const GcGameDropRecord& drop) {
    const bool wasConnected = context->playerFlags & PLAYER_FLAG_CONNECTED;
    context->m_stateFlags |= MSN_STATE_CLIENT_READY;
    // Only a connection lost in the middle of a game keeps the join record, freshly saved; any
    // other drop deletes it. The test needs the in-game flag, so it has to run before
    // MsnRoadLeaveInGame clears that flag.
    if (drop.error.code == MSN_DISCONNECT_CONNECTION_LOST && (context->m_stateFlags & MSN_STATE_IN_GAME))
        MsCliSaveJoinRecord();
    else
        MsCliDeleteJoinRecord();
    // Must come before the reset below: the reset zeroes the state flags, and without the in-game
    // flag the timer would not be removed.
    MsnRoadLeaveInGame(context);
    if (View::IContext* view = ViewContextGet())
        view->OnGameLeave(drop.error, drop.reasonId, drop.reason);
    // The pointer is compared with the current record before it is used, as the view call may have
    // ended it. A drop during a first join, with the player not yet connected, skips the reset.
    if (wasConnected && MsCliContextGet() == context)
        MsCliResetContext(context);
}

// The callback for loads whose failure the server is not told about: a failed load sends nothing.
void MsnRoadOnMapLoaded(const char16_t* path, bool success) {
    if (!success)
        return;
    MsnMsgSendId(MSN_MSG_SEND_MAP_LOADED);
}

// The callback for loads with reportFailure set: the server gets an answer either way, one message
// for success and another for failure.
void MsnRoadOnMapLoadDone(const char16_t* path, bool success) {
    if (!success) {
        MsnMsgSendId(MSN_MSG_SEND_MAP_LOAD_FAILED);
        return;
    }
    MsnRoadOnMapLoaded(path, true);
}

}  // namespace

// Null brings back the built-in connection. The pointer is kept but never deleted here, so the
// caller owns the object and must keep it alive while it is set.
void MsnSetGameConnection(MissionClient::IGameConnection* connection) {
    s_msnConnection = connection ? connection : &s_msnGcConnection;
}

void MsCliStartup() {
    EvtAddHandler(EVENT_QUEUED, MsCliOnGameEvent, 0);
}

// The handler goes first, so that no queued result works on a record that is being wound down.
void MsCliShutdown() {
    EvtRemoveHandler(EVENT_QUEUED, MsCliOnGameEvent);
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    if (context->playerFlags & PLAYER_FLAG_CONNECTED)
        MsCliResetContext(context);
    MsCliDeleteJoinRecord();
    MsnRoadLeaveInGame(context);
}

void MsCliRequestMap(uint32_t mapId, uint32_t param) {
    const uint32_t mapType = MsnGetMapSource()->GetMapType(mapId);
    ASSERTMSG(mapType != CONTENT_MAP_TYPE_NONE, "mapType != Content::MAP_TYPES");
    const uint32_t gameType = MsnGameTypeOfMapType(mapType);
    ASSERTMSG(gameType != MSN_GAME_TYPE_CHARCREATE, "gameType != GAME_TYPE_CHARCREATE");
    ASSERTMSG(gameType < MSN_GAME_TYPES, "gameType < GAME_TYPES");
    // Repeats the two game type assertions as a plain test, so that no redirect is sent if
    // execution goes on past them.
    if (gameType == MSN_GAME_TYPE_CHARCREATE || gameType >= MSN_GAME_TYPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Mission: map %u (type %u) has no game to join", mapId, mapType);
        return;
    }
    MsCliRedirectToMap(gameType, mapId, param);
}

void MsCliRedirectToMap(uint32_t gameType, uint32_t mapId, uint32_t param) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    // Flag and redirect record are in place before the request goes out, because
    // MsnRoadOnRedirectResult reads them when the answer arrives.
    context->m_stateFlags |= MSN_STATE_REDIRECTING;
    context->m_redirect = MissionClient::CRedirect{1, gameType, 0, mapId, param, 0};
    s_msnConnection->Redirect(gameType, mapId, param, context->m_characterName, context->m_characterId);
}

// Marks a redirect as running without asking the connection for one. The blank record keeps the
// result from picking up mapRequested and extra of an earlier redirect.
void MsCliSetRedirecting() {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_stateFlags |= MSN_STATE_REDIRECTING;
    context->m_redirect = MissionClient::CRedirect{};
}

void MsCliRedirectDefault() {
    MsCliSetRedirecting();
    s_msnConnection->RedirectDefault();
}

// Starts a join at once, even if another is running; MsCliOrderJoin is the entry that waits for a
// running one.
void MsCliJoinGame(uint32_t mapRequested, uint32_t joinKey, uint32_t mapId, const NetAddress& address,
                   uint32_t joinValue, uint32_t joinExtra) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_stateFlags |= MSN_STATE_JOINING;
    // Kept after the join too: MsCliGetMapServerAddress answers from this address while the player
    // is connected.
    context->m_join = MissionClient::CJoin{mapRequested, joinKey, mapId, address, joinValue, joinExtra};
    // The view begins its map load only for a join with mapRequested set; with 0 the join runs
    // without telling it.
    if (mapRequested) {
        if (View::IContext* view = ViewContextGet())
            view->BeginMapLoad(mapId);
    }
    s_msnConnection->Join(joinKey, mapId, address, joinValue, joinExtra);
}

void MsCliOrderJoin(uint32_t joinKey, uint32_t mapId, const NetAddress& address, uint32_t joinValue) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    if (context->m_stateFlags & MSN_STATE_JOINING) {
        // There is room for one waiting join. A second order during the same join overwrites the
        // first, so only the latest is carried out when MsnRoadOnJoinResult runs.
        context->m_pendingJoin = MissionClient::CJoin{1, joinKey, mapId, address, joinValue, 0};
        context->m_stateFlags |= MSN_STATE_JOIN_PENDING;
        return;
    }
    MsCliJoinGame(1, joinKey, mapId, address, joinValue, 0);
}

void MsCliLeaveGame() {
    CContext* context = MsCliContextGet();
    // The leaving flag lets one join be cancelled only once, however often leaving is asked for;
    // the join's result clears it again. The connection is told to leave in every case, even
    // without a record.
    if (context && !(context->m_stateFlags & MSN_STATE_LEAVING) && (context->m_stateFlags & MSN_STATE_JOINING)) {
        context->m_stateFlags |= MSN_STATE_LEAVING;
        s_msnConnection->CancelJoin();
    }
    s_msnConnection->Leave();
}

void MsCliSetServerReady(bool withoutLanguage) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    // Bits are only added here: a later call with false does not take back an earlier
    // withoutLanguage.
    context->m_stateFlags |= MSN_STATE_SERVER_READY | (withoutLanguage ? uint32_t(MSN_STATE_READY_WITHOUT_LANGUAGE) : 0);
    MsCliTrySendReady();
}

// Called from both halves of the handshake, in either order, and sends only when both bits are
// set. With just the server's bit, the masked flags differ from ready and nothing happens. The
// bits stay set after sending, so a further call sends again.
void MsCliTrySendReady() {
    const CContext* context = MsCliContextGet();
    const uint32_t ready = MSN_STATE_CLIENT_READY | MSN_STATE_SERVER_READY;
    if (!context || (context->m_stateFlags & ready) != ready)
        return;
    if (context->m_stateFlags & MSN_STATE_READY_WITHOUT_LANGUAGE) {
        MsnMsgSendId(MSN_MSG_SEND_READY);
        return;
    }
    const uint32_t text = uint32_t(PrefGetValue(PREF_VALUE_LANGUAGE));
    const uint32_t audio = uint32_t(PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO));
    ASSERTMSG(LanguageIsPermitted(text, LANGUAGE_USE_TEXT, nullptr),
              "LanguageIsPermitted(languageText, LANGUAGE_USE_TEXT)");
    ASSERTMSG(LanguageIsPermitted(audio, LANGUAGE_USE_AUDIO, nullptr),
              "LanguageIsPermitted(languageAudio, LANGUAGE_USE_AUDIO)");
    MsnMsgSendLanguages(text, audio);
}

void MsCliEnterGame() {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    context->m_stateFlags |= MSN_STATE_IN_GAME;
    // Saved at once, as the timer's first save comes only after a full period.
    MsCliSaveJoinRecord();
    // Removed before it is added, so that entering twice leaves one timer and not two.
    EvtRemoveTimer(MsnRoadJoinRecordTimer, 0);
    EvtAddTimer(MsnRoadJoinRecordTimer, 0, MSN_JOIN_RECORD_SECONDS);
    ASSERTMSG(!context->collideSceneCallback, "!context->collideSceneCallback");
    // Without a collision scene on the map nothing is registered.
    if (!context->collideSceneCallback)
        context->collideSceneCallback = MissionClient::MsnCollideListen();
}

void MsCliLoadMap(const Vec3& position, const float rect[4], float facing, bool reportFailure) {
    CContext* context = MsCliContextGet();
    if (!context)
        return;
    // The size is the member's, because the array parameter is really a pointer; the caller must
    // supply at least that many bytes.
    memcpy(context->m_mapRect, rect, sizeof(context->m_mapRect));
    const char16_t* name = u"";
    // Stands in, with file id 0, when the map has no definition or no client file. MsCliSetMapId
    // fills m_mapDef, so it has to run before this.
    const char16_t* fileName = u"Dummy";
    uint32_t fileId = 0;
    if (const Content::IMapDef* map = context->m_mapDef) {
        name = map->GetMapName().m_str ? map->GetMapName().m_str : u"";
        if (const char16_t* file = map->GetFileClient().m_str) {
            fileName = file;
            fileId = ExtractArchiveFileId(file, nullptr);
        }
    }
    LogMsg(LOG_SEVERITY_DEBUG, u"Mission: loading map %u '%s'", context->m_mapId, name);
    StreamingSetNextMap(fileId, fileName);
    // The callback chosen here decides whether a failed load is reported to the server.
    if (View::IContext* view = ViewContextGet())
        view->SetMapLoadTarget(fileName, context->m_mapId, fileId, position, facing,
                               reportFailure ? MsnRoadOnMapLoadDone : MsnRoadOnMapLoaded);
}

void MsCliOnGameEvent(const EvtRecord* record, const void* payload) {
    EvtPostHeader header;
    // Also keeps the subtraction of the header size below from wrapping.
    if (record->bytes < sizeof(header))
        return;
    memcpy(&header, payload, sizeof(header));
    CContext* context = MsCliContextGet();
    if (header.source != 0 || !context)
        return;
    const void* data = static_cast<const uint8_t*>(payload) + sizeof(header);
    // The smaller of the size the header claims and the size really there, so no handler reads
    // past the record. With 20 bytes behind the header, a claim of 32 gives 20 and a claim of 12
    // gives 12.
    const uint32_t bytes = header.bytes < record->bytes - sizeof(header) ? header.bytes : record->bytes - uint32_t(sizeof(header));
    // A result too short for its type is logged and dropped by MsnRoadReadResult, and the state
    // stays as it was.
    switch (header.code) {
    case GC_EVENT_REDIRECT: {
        GcRedirectResult result;
        if (MsnRoadReadResult(data, bytes, &result))
            MsnRoadOnRedirectResult(context, result);
        break;
    }
    case GC_EVENT_JOIN: {
        GcJoinResult result;
        if (MsnRoadReadResult(data, bytes, &result))
            MsnRoadOnJoinResult(context, result);
        break;
    }
    case GC_NET_EVENT_GAME_DROPPED: {
        GcGameDropRecord drop;
        if (MsnRoadReadResult(data, bytes, &drop))
            MsnRoadOnDisconnect(context, drop);
        break;
    }
    default:
        break;
    }
}
