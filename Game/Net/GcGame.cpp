/*
 * Runs the game-server connection as the router's procedure for the game protocol. GcGameConnect
 * stores the join's transaction id and starts the connect; the connected call creates the message
 * connection, and the end of its key exchange finishes the transaction and marks the channel
 * ready. Received bytes then go to the message dispatcher until the destroyed call tears
 * everything down. All steps share one state record, whose error keeps the first failure until the
 * next GcGameConnect resets it.
 */
#include "Game/Net/GcGame.h"
#include "Game/Net/GcGameInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Evt.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgProp.h"

#include <cstring>

namespace {

GcGameState s_game = {GcError(GC_NET_SUCCESS, GC_MODULE_GAME, __LINE__), 0, false, false, nullptr, {}, 0};

constexpr const char* GC_GAME_FILE = "Game/Net/GcGame";

// Looks at the code alone, because a success record also carries a server, module and line.
bool GcGameFailed() {
    return s_game.error.code != GC_NET_SUCCESS;
}

MsgError GcGameKeyFailure(unsigned line) {
    return MsgError{"IGcApi_RecvError", "Gc::GameSrvEncryptCallback", GC_GAME_FILE, 0, line, 0};
}

// memcpy lets out be unaligned; the bytes keep the machine's order, so 12 becomes 0C 00 on a
// little-endian one.
void GcGamePut16(uint8_t* out, uint16_t value) {
    memcpy(out, &value, 2);
}

void GcGamePut32(uint8_t* out, uint32_t value) {
    memcpy(out, &value, 4);
}

}  // namespace

namespace Gc {

// Ends the key exchange of the game connection: the join transaction
// hears its result.
MsgError GameSrvEncryptCallback(void*, const StsErrorPacked& keyResult) {
    // The transaction is finished first so that it hears a failed exchange too. If it no longer
    // waits, nobody wants the connection and the exchange counts as failed.
    if (!GcSrvFinishTransaction(s_game.transId, keyResult) || keyResult.code != GC_NET_SUCCESS)
        return GcGameKeyFailure(__LINE__);
    MsgConnSetNoDelay(s_game.conn, false);
    MsgConnSetQueue(s_game.conn, GcConnGetQueue());
    MsgConnSetFlushLimit(s_game.conn, 3000, 12);
    // From here on a lost connection is announced with GC_NET_EVENT_GAME_DROPPED, and GcGameClose
    // says goodbye before disconnecting.
    s_game.ready = true;
    s_game.goodbye = true;
    return MsgErrorSuccess();
}

}  // namespace Gc

namespace {

uint32_t GcGameOnConnected(Io::CIoSocketThunkNotify* socket, const void* data) {
    // A close during the connect has already stored an error; the zero makes the router disconnect
    // the new socket.
    if (GcGameFailed())
        return 0;
    GcConnectedRecord record;
    memcpy(&record, data, sizeof(record));
    unsigned paramBytes = 0;
    const uint8_t* params = MsgKeyExchangeDefaultParams(&paramBytes);
    s_game.conn = MsgConnCreateClient(socket, GC_PROTOCOL_GAME, Gc::GameSrvEncryptCallback, params,
                                      paramBytes, sizeof(record.seed), record.seed);
    MsgPropSetConn(s_game.conn);
    return s_game.conn != nullptr;
}

void GcGameOnDisconnected() {
    // An error already stored stays: after GcGameClose it remains 1 (cancelled) and does not turn
    // into 7 (lost).
    if (!GcGameFailed())
        s_game.error = GcError(GC_NET_CONNECTION_LOST, GC_MODULE_GAME, __LINE__);
    // Without a completed key exchange no drop is posted; only the stored error tells of the loss.
    if (!s_game.ready)
        return;
    GcGameDropRecord drop;
    drop.error = s_game.error;
    memcpy(drop.reason, s_game.reason, sizeof(drop.reason));
    drop.reasonId = s_game.reasonId;
    EvtPost(GcConnGetContext(), 0, GC_NET_EVENT_GAME_DROPPED, &drop, sizeof(drop));
}

void GcGameOnDestroyed() {
    // Detached first, so the property code is not left with a pointer to a destroyed connection.
    MsgPropSetConn(nullptr);
    MsgConnDestroy(s_game.conn, false, MSGCONN_KEEP_PROP);
    s_game.conn = nullptr;
    s_game.transId = 0;
    s_game.ready = false;
    s_game.goodbye = false;
}

uint32_t GcGameConnProc(uint32_t code, Io::CIoSocketThunkNotify* socket, uint32_t bytes,
                        const void* data, uintptr_t*) {
    switch (code) {
        case GC_PROC_CONNECT_FAILED:
            // A failed connect has no connection to destroy, so the id is cleared here; otherwise
            // the next GcGameConnect would trip its assertion.
            s_game.transId = 0;
            if (!GcGameFailed())
                s_game.error = GcError(GC_NET_GAME_UNREACHABLE, GC_MODULE_GAME, __LINE__);
            return 0;
        case GC_PROC_CONNECTED:
            return GcGameOnConnected(socket, data);
        case GC_PROC_DISCONNECTED:
            GcGameOnDisconnected();
            return 0;
        case GC_PROC_DESTROYED:
            GcGameOnDestroyed();
            return 0;
        case GC_PROC_DATA: {
            if (!s_game.conn)
                return 0;
            // The handlers get the value this points to: none.
            void* handlerParam = nullptr;
            const MsgError result = MsgConnDispatch(s_game.conn, data, bytes, &handlerParam);
            if (!result.IsSuccess())
                LogMsg(LOG_SEVERITY_ERROR, "Game server stream rejected: %s (%s:%u)",
                       result.text ? result.text : "", result.function ? result.function : "", result.line);
            // A rejected stream answers zero, which disconnects the socket; the disconnected and
            // destroyed calls then do the cleanup.
            return result.IsSuccess();
        }
        default:
            ASSERT_SWITCH_DEFAULT(code);
            return 0;
    }
}

}  // namespace

GcGameState& GcGameGetState() {
    return s_game;
}

void GcGameBuildHeader(const GcGameJoinHeader& join, uint8_t out[GC_GAME_HEADER_BYTES]) {
    // Byte 0 and bytes 20 to 23 are not written below and stay zero.
    memset(out, 0, GC_GAME_HEADER_BYTES);
    out[1] = 5;
    GcGamePut16(out + 2, 12);
    GcGamePut32(out + 4, GC_BUILD_ID);
    GcGamePut32(out + 8, GC_PROGRAM_ID);
    // Counts from this field to the end, itself included: 84 - 12 = 72.
    GcGamePut32(out + 12, GC_GAME_HEADER_BYTES - 12);
    GcGamePut32(out + 16, join.joinValues[0]);
    GcGamePut32(out + 24, join.joinValues[1]);
    GcGamePut32(out + 28, join.joinValues[2]);
    memcpy(out + 32, join.accountKey, 16);
    memcpy(out + 48, join.characterId, 16);
    memcpy(out + 64, join.portalUserId, 16);
    GcGamePut32(out + 80, join.joinValues[3]);
}

void GcGameInitialize() {
    GcSrvSetProtocolProc(GC_PROTOCOL_GAME, GcGameConnProc);
}

// Belongs after the routes are destroyed, since their destroyed call is what frees the connection.
void GcGameShutdown() {
    GcSrvSetProtocolProc(GC_PROTOCOL_GAME, nullptr);
}

void GcGameConnect(uint32_t transId, const NetAddress& address, uint32_t bytes, const void* data) {
    ASSERTMSG(!s_game.transId, "!s_transId");
    // Must precede the connect: with an old error still stored, GcGameOnConnected would refuse the
    // new connection.
    s_game.error = GcError(GC_NET_SUCCESS, GC_MODULE_GAME, __LINE__);
    s_game.transId = transId;
    s_game.reason[0] = 0;
    s_game.reasonId = 0;
    GcConnConnectGame(GC_PROTOCOL_GAME, address, data, bytes);
}

void GcGameClose() {
    if (!GcGameFailed())
        s_game.error = GcError(GC_NET_CANCELLED, GC_MODULE_GAME, __LINE__);
    if (s_game.goodbye) {
        // Cleared before sending, so a second close sends no second goodbye.
        s_game.goodbye = false;
        GcGameSendGoodbye(s_game.conn);
        // The goodbye may still sit in the queue, and disconnecting before the flush could lose
        // it.
        MsgConnFlushIfPending(s_game.conn);
    }
    GcConnDisconnectProtocol(GC_PROTOCOL_GAME);
}

// Still answers after the connection has been destroyed, as the teardown leaves the error alone.
StsErrorPacked GcGameGetError() {
    return s_game.error;
}

uint32_t GcGameGetTransId() {
    return s_game.transId;
}

// Null until the connected call has created the connection, and again once it is destroyed.
MsgConn* GcGetGameConn() {
    return s_game.conn;
}
