/*
 * Runs the client side of authentication connections. The router calls GcAuthConnProc: a connect
 * creates a GcAuthConn, the key exchange ends in the hello messages, and GcAuthActivate then makes
 * one connection the active one, on which GcAuthSend and the keep-alive timer work. Later events
 * find their connection through userData. The list, the active pointer and the count of pending
 * handshakes are shared by all of this and must change together.
 */
#include "Game/Net/GcTrans.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Build.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Evt.h"
#include "Engine/SystemInfo/SystemInfo.h"
#include "Services/Msg/MsgConn.h"

#include <cstring>

namespace {

constexpr float kKeepAliveSeconds = 120.0f;

TFArray<GcAuthConn*> s_conns;
GcAuthConn* s_active;
// Equals the number of connections with GC_AUTH_FLAG_HANDSHAKE set, so the flag and the count are
// always changed as a pair.
uint32_t s_pendingHandshakes;
uint32_t s_language;

#pragma pack(push, 1)
struct GcAuthMsgNames {
    uint16_t id;
    const char16_t* userName;
    const char16_t* computerName;
};
struct GcAuthMsgBuild {
    uint16_t id;
    uint32_t buildId;
    const uint8_t* machineId;
};
struct GcAuthMsgSysInfo {
    uint16_t id;
    uint8_t bytes;
    const uint8_t* info;
    const uint8_t* machineId;
};
struct GcAuthMsgByte {
    uint16_t id;
    uint8_t value;
};
#pragma pack(pop)

// The timer carries a connection id, not a pointer, so one that outlives its connection matches
// nothing and ends here. Otherwise it sends and arms itself for the next 120 seconds.
void GcAuthKeepAlive(const EvtRecord*, const void* payload) {
    const auto* timer = static_cast<const EvtTimerPayload*>(payload);
    if (!s_active || s_active->connId != timer->param)
        return;
    // The low bit is forced on, so the value is never 0: a time of 1000 is sent as 1001.
    GcAuthMsgU32 msg{GC_AUTH_SEND_KEEP_ALIVE, TimeGetMs() | 1};
    GcAuthSend(&msg, sizeof(msg));
    EvtAddTimer(GcAuthKeepAlive, timer->param, kKeepAliveSeconds);
}

// Sends on msgConn directly, because GcAuthSend reaches only the active connection and this one
// need not be active yet.
void GcAuthSendHello(MsgConn* msgConn) {
    char16_t user[GC_AUTH_NAME_CHARS] = {};
    char16_t computer[GC_AUTH_NAME_CHARS] = {};
    EnvGetUserName(GC_AUTH_NAME_CHARS, user);
    EnvGetComputerName(GC_AUTH_NAME_CHARS, computer);
    GcAuthMsgNames names{GC_AUTH_SEND_HELLO_NAMES, user, computer};
    MsgConnSend(msgConn, &names, sizeof(names));
    uint8_t machineId[16];
    GcGetMachineId(machineId);
    GcAuthMsgBuild build{GC_AUTH_SEND_HELLO_BUILD, BuildGetId(), machineId};
    MsgConnSend(msgConn, &build, sizeof(build));
    // Language 0 is not announced. A language chosen before connecting was only stored by
    // GcSetLanguage and reaches the server here.
    if (s_language) {
        GcAuthMsgU32 language{GC_AUTH_SEND_LANGUAGE, s_language};
        MsgConnSend(msgConn, &language, sizeof(language));
    }
}

MsgError GcAuthKeyCallback(void* param, const StsErrorPacked& status) {
    auto* conn = static_cast<GcAuthConn*>(param);
    if (status.code != GC_NET_SUCCESS)
        return MsgErrorMake("AuthSrvEncryptCallback", "Gc::AuthSrvEncryptCallback", 0, __LINE__);
    // The hello is queued and flushed before the delay, queue and flush limit settings change, so
    // it goes out ahead of them.
    GcAuthSendHello(conn->msgConn);
    MsgConnFlushIfPending(conn->msgConn);
    MsgConnSetNoDelay(conn->msgConn, false);
    MsgConnSetQueue(conn->msgConn, GcConnGetQueue());
    MsgConnSetFlushLimit(conn->msgConn, 3000, 12);
    return MsgErrorSuccess();
}

// May run several times for one connection, such as after a stream failure and again on disconnect
// and destroy. Each step tests and clears its own flag or pointer, so the count drops once and a
// relogin starts at most once.
void GcAuthDisconnectSteps(GcAuthConn* conn, uint32_t code) {
    if (conn->flags & GC_AUTH_FLAG_HANDSHAKE) {
        conn->flags &= ~GC_AUTH_FLAG_HANDSHAKE;
        --s_pendingHandshakes;
    }
    if (s_active == conn) {
        s_active = nullptr;
        EvtRemoveTimer(GcAuthKeepAlive, conn->connId);
    }
    if (conn->flags & GC_AUTH_FLAG_SIGNED_IN) {
        conn->flags &= ~GC_AUTH_FLAG_SIGNED_IN;
        // A connection destroyed while still signed in starts no relogin; a loss reported in any
        // other way does. After a logout the flag is already clear and neither happens.
        if (code != GC_PROC_DESTROYED) {
            LogMsg(LOG_SEVERITY_DEBUG, "Login server connection lost");
            GcAccountClearKeyAndCharacterId();
            GcStartReloginTimer();
        }
    }
}

// Takes the record off the list before freeing it. The caller must have cleared or be about to
// clear s_active, which is not touched here.
void GcAuthDestroy(GcAuthConn* conn) {
    for (unsigned i = 0; i < s_conns.Count(); ++i) {
        if (s_conns[i] == conn) {
            s_conns.DeleteUnordered(i);
            break;
        }
    }
    MsgConnDestroy(conn->msgConn, false, MSGCONN_KEEP_PROP);
    delete conn;
}

uint32_t GcAuthConnected(Io::CIoSocketThunkNotify* socket, uint32_t bytes, const void* data,
                         uintptr_t* userData) {
    GcConnectedRecord record;
    ASSERT(bytes == sizeof(record));
    std::memcpy(&record, data, sizeof(record));
    LogMsg(LOG_SEVERITY_DEBUG, "Connected to auth server");
    // Several connects may be under way at once; after one has become active, later ones are
    // refused by returning 0.
    if (s_active) {
        LogMsg(LOG_SEVERITY_DEBUG, "Discarding auth connection, already have one active!");
        return 0;
    }
    unsigned paramBytes = 0;
    const uint8_t* params = MsgKeyExchangeDefaultParams(&paramBytes);
    auto* conn = new GcAuthConn;
    conn->connId = record.connId;
    conn->flags = GC_AUTH_FLAG_HANDSHAKE;
    conn->msgConn = MsgConnCreateClient(socket, GC_AUTH_CHANNEL, GcAuthKeyCallback, params,
                                        paramBytes, sizeof(record.seed), record.seed);
    if (!conn->msgConn) {
        delete conn;
        return 0;
    }
    // Listed, counted and stored in userData only once the message connection exists, so the
    // failure path above has just the record to free.
    s_conns.Add(conn);
    ++s_pendingHandshakes;
    *userData = reinterpret_cast<uintptr_t>(conn);
    return 1;
}

}  // namespace

void GcAuthSendSystemInfo(GcAuthConn* conn) {
    static_assert(unsigned(GC_SYSINFO_BYTES) == unsigned(SYSINFO_RECORD_BYTES));
    uint8_t machineId[16];
    GcGetMachineId(machineId);
    GcAuthMsgSysInfo msg{GC_AUTH_SEND_SYSINFO, uint8_t(GC_SYSINFO_BYTES), SystemInfoGetRecord(), machineId};
    MsgConnSend(conn->msgConn, &msg, sizeof(msg));
}

uint32_t GcAuthConnProc(uint32_t code, Io::CIoSocketThunkNotify* socket, uint32_t bytes,
                        const void* data, uintptr_t* userData) {
    auto* conn = userData ? reinterpret_cast<GcAuthConn*>(*userData) : nullptr;
    switch (code) {
    case GC_PROC_CONNECT_FAILED:
        GcConnSetAuthError(GcError(GC_NET_CONNECT_FAILED, GC_MODULE_AUTH, 1064));
        LogMsg(LOG_SEVERITY_DEBUG, "Auth failed to connect!");
        return 1;
    case GC_PROC_CONNECTED:
        return GcAuthConnected(socket, bytes, data, userData);
    case GC_PROC_DISCONNECTED:
    case GC_PROC_DESTROYED:
        if (!conn)
            return 1;
        // Runs before the record is freed, as it reads the flags and the connection id.
        GcAuthDisconnectSteps(conn, code);
        if (code == GC_PROC_DESTROYED) {
            GcAuthDestroy(conn);
            *userData = 0;
        }
        return 1;
    case GC_PROC_DATA: {
        if (!conn)
            return 0;
        const MsgError result = MsgConnDispatch(conn->msgConn, data, bytes, conn);
        if (result.IsSuccess())
            return 1;
        LogMsg(LOG_SEVERITY_ERROR, "Auth server stream failed: %s", result.text ? result.text : "");
        // The record stays alive and in userData; it is freed when GC_PROC_DESTROYED arrives.
        GcAuthDisconnectSteps(conn, code);
        return 0;
    }
    default:
        ASSERT_SWITCH_DEFAULT(code);
        return 0;
    }
}

StsErrorPacked GcAuthGetStatus(uint32_t* token) {
    if (s_active) {
        *token = s_active->connId;
        return GcError(GC_NET_SUCCESS, GC_MODULE_AUTH, 1115);
    }
    *token = 0;
    // Pending outranks a kept error: while one handshake is still open, another server's failed
    // connect is not reported.
    if (s_pendingHandshakes)
        return GcError(GC_NET_PENDING, GC_MODULE_AUTH, 1124);
    const StsErrorPacked kept = GcConnGetAuthError();
    if (kept.code != GC_NET_SUCCESS && kept.code != GC_NET_PENDING)
        return kept;
    const StsErrorPacked status = GcConnGetAuthStatus();
    ASSERTMSG(status.code, "errInfo.error");
    return status;
}

GcAuthConn* GcAuthGetActive() {
    return s_active;
}

// Only the first connection to get here wins; for later ones this does nothing. s_active is set
// before the CRC goes out, since GcAuthSend needs it.
void GcAuthActivate(GcAuthConn* conn) {
    if (s_active)
        return;
    s_active = conn;
    EvtAddTimer(GcAuthKeepAlive, conn->connId, kKeepAliveSeconds);
    GcAuthMsgU32 crc{GC_AUTH_SEND_BLOB_CRC, GcAuthConfigBlobCrc()};
    GcAuthSend(&crc, sizeof(crc));
    if (conn->flags & GC_AUTH_FLAG_HANDSHAKE) {
        conn->flags &= ~GC_AUTH_FLAG_HANDSHAKE;
        --s_pendingHandshakes;
    }
}

bool GcAuthSend(const void* record, unsigned bytes) {
    if (!s_active)
        return false;
    MsgConnSend(s_active->msgConn, record, bytes);
    return true;
}

// Clears the flag after sending, so that the server closing the connection afterwards is not taken
// for a loss and starts no relogin.
void GcAuthSendLogout() {
    GcAuthMsgU32 msg{GC_AUTH_SEND_LOGOUT, 0};
    GcAuthSend(&msg, sizeof(msg));
    GcAuthClearSignedIn();
}

void GcAuthClearSignedIn() {
    if (s_active)
        s_active->flags &= ~GC_AUTH_FLAG_SIGNED_IN;
}

bool GcAuthIsSignedIn() {
    return s_active && (s_active->flags & GC_AUTH_FLAG_SIGNED_IN);
}

void GcSetLanguage(uint32_t language) {
    // Languages above 3 are ignored. The value is stored even when nothing is connected, for the
    // next hello.
    if (language > 3 || language == s_language)
        return;
    s_language = language;
    GcAuthMsgU32 msg{GC_AUTH_SEND_LANGUAGE, language};
    GcAuthSend(&msg, sizeof(msg));
}

void GcSendAcceptedTerms(uint8_t version) {
    uint32_t token = 0;
    if (GcAuthGetStatus(&token).code != GC_NET_SUCCESS)
        return;
    GcAuthMsgByte msg{GC_AUTH_SEND_TERMS, version};
    GcAuthSend(&msg, sizeof(msg));
}

void GcAuthDestroyAll() {
    // GcAuthDestroy removes the entry it is given, which is what ends the loop. The disconnect
    // steps are not run, so no relogin starts, and the active pointer and the count are reset by
    // hand.
    while (s_conns.Count())
        GcAuthDestroy(s_conns[0]);
    s_active = nullptr;
    s_pendingHandshakes = 0;
}
