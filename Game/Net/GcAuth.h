#pragma once
// The authentication-server protocol on message channel 3: the client's
// send and receive tables, the protocol procedure of authentication
// connections, and the local data the protocol keeps in the local archive
// (machine id, stored server record, server configuration blob). Client
// context thread, except where noted.

#include "Game/Net/GcConn.h"

#include "Core/Collections/Array.h"

#include <cstdint>

struct MsgConn;
struct MsgFieldDef;
namespace Msg {
struct MsgRecvDef;
}

inline constexpr uint32_t GC_AUTH_CHANNEL = 3;

// Local archive: file 2 holds the machine id (stream 1) and the stored
// server record (stream 2); file 10 the server configuration blob.
enum : uint32_t {
    GC_LOCAL_FILE_IDS           = 2,
    GC_LOCAL_STREAM_MACHINE_ID  = 1,
    GC_LOCAL_STREAM_SERVER      = 2,
    GC_LOCAL_FILE_CONFIG_BLOB   = 10,
};

// Limits of server input.
enum : uint32_t {
    GC_CONFIG_BLOB_MAX_DATA   = 0x8000,  // uncompressed bytes
    // Gathered chunks: header, the largest compressed form of the data
    // (stored blocks add a little) and slack.
    GC_CONFIG_BLOB_MAX_GATHER = 8 + GC_CONFIG_BLOB_MAX_DATA + 0x1000,
    GC_ACCOUNT_RECORDS_MAX    = 50,
    GC_SHARDS                 = 1024,
};

// One authentication connection (flags GC_AUTH_FLAG_*).
enum : uint32_t {
    GC_AUTH_FLAG_HANDSHAKE = 1,
    GC_AUTH_FLAG_SYSINFO   = 2,
    GC_AUTH_FLAG_SIGNED_IN = 4,
};
struct GcAuthConn {
    uint32_t connId = 0;
    uint32_t flags = 0;
    MsgConn* msgConn = nullptr;
    TFArray<uint8_t> blob;  // gathered configuration-blob chunks
};

// Message records sent by the client (byte-packed, starting with the id).
enum : uint16_t {
    GC_AUTH_SEND_KEEP_ALIVE   = 0,
    GC_AUTH_SEND_HELLO_NAMES  = 1,
    GC_AUTH_SEND_HELLO_BUILD  = 2,
    GC_AUTH_SEND_LOGIN        = 5,
    GC_AUTH_SEND_SET_SHARD    = 6,
    GC_AUTH_SEND_TRANSFER     = 4,
    GC_AUTH_SEND_DELETE_CHAR  = 7,
    GC_AUTH_SEND_SELECT_CHAR  = 10,
    GC_AUTH_SEND_LOGOUT       = 12,
    GC_AUTH_SEND_SYSINFO      = 15,
    GC_AUTH_SEND_LANGUAGE     = 22,
    GC_AUTH_SEND_CONFIG_CHUNK = 32,
    GC_AUTH_SEND_CONFIG_BEGIN = 33,
    GC_AUTH_SEND_BLOB_CRC     = 35,
    GC_AUTH_SEND_TERMS        = 38,
    GC_AUTH_SEND_REDIRECT     = 41,
};

enum : uint32_t {
    GC_AUTH_NAME_CHARS       = 32,
    GC_LOGIN_NAME_CHARS      = 64,
    GC_CHAR_NAME_CHARS       = 20,
    GC_CONFIG_CHUNK_BYTES    = 512,
    GC_SYSINFO_BYTES         = 92,
    GC_CHAR_DATA_BYTES       = 512,
};

#pragma pack(push, 1)
struct GcAuthMsgU32 {
    uint16_t id;
    uint32_t value;
};
struct GcAuthMsgTransU32 {
    uint16_t id;
    uint32_t transId;
    uint32_t value;
};
struct GcAuthMsgTransName {
    uint16_t id;
    uint32_t transId;
    const char16_t* name;
};
struct GcAuthMsgLogin {
    uint16_t id;
    uint32_t transId;
    uint8_t portalUserId[16];
    uint8_t gameToken[16];
    const char16_t* characterName;
};
struct GcAuthMsgConfigChunk {
    uint16_t id;
    uint32_t transId;
    uint16_t bytes;
    const uint8_t* data;
};
struct GcAuthMsgRedirect {
    uint16_t id;
    uint32_t transId;
    uint32_t values[4];
};
#pragma pack(pop)

// An StsErrorPacked as the channel carries it: four u32 of which the low 16
// bits count. Byte-aligned, as it sits inside the byte-packed records.
#pragma pack(push, 1)
struct GcAuthWireError {
    uint32_t code, server, module, line;
};
#pragma pack(pop)
StsErrorPacked GcAuthUnpackError(const GcAuthWireError& wire);

// ---- Channel (GcAuthTables.cpp) ----

// Registers the channel-3 client tables and the protocol procedure, and
// opens the configuration blob file; the second undoes it.
void GcAuthRegisterChannel();
void GcAuthUnregisterChannel();
// The tables themselves, in registration order (scripted servers mirror
// them on the server side).
unsigned GcAuthSendDefs(MsgFieldDef* const** defs);
unsigned GcAuthRecvDefs(const Msg::MsgRecvDef** defs);
// The receive definition of message id (null when none); a peer playing the
// server packs with it.
MsgFieldDef* GcAuthFindRecvDef(uint32_t msgId);

// ---- Connections (GcAuthProc.cpp) ----

// The authentication protocol procedure the router calls.
uint32_t GcAuthConnProc(uint32_t code, Io::CIoSocketThunkNotify* socket, uint32_t bytes,
                        const void* data, uintptr_t* userData);
// Success with the active connection's id as token; else pending while
// handshakes are outstanding, the kept error, or the connection layer's
// status (never success).
StsErrorPacked GcAuthGetStatus(uint32_t* token);
// The active connection (the one whose server spoke first), or null.
GcAuthConn* GcAuthGetActive();
// The server's first message on conn: makes it active when none is.
void GcAuthActivate(GcAuthConn* conn);
// Sends a record on the active connection; false when none is active.
bool GcAuthSend(const void* record, unsigned bytes);
// Logout message 12 when connected, and the signed-in flag cleared.
void GcAuthSendLogout();
void GcAuthClearSignedIn();
bool GcAuthIsSignedIn();
// Message 15 with the system information and the machine id.
void GcAuthSendSystemInfo(GcAuthConn* conn);
// Languages 0 to 3; message 22 goes out when it changes while connected.
void GcSetLanguage(uint32_t language);
// Message 38 when the authentication status is success.
void GcSendAcceptedTerms(uint8_t version);
// Forgets every authentication connection record (shutdown).
void GcAuthDestroyAll();

// ---- Local data (GcAuthLocal.cpp) ----

// The 16-byte machine id, made once per process.
void GcGetMachineId(uint8_t id[16]);
void GcResetMachineIdForTest();

struct GcServerRecord {
    NetAddress address;
    uint32_t index;
};
// The stored server record, read once per process; 0 when no index is kept.
uint32_t GcReadServerRecord(GcServerRecord* record);
// Writes {address, index, now} when it differs from the kept record.
void GcWriteServerRecord(const GcServerRecord& record);
void GcResetServerRecordForTest();

// The CRC-32 of the cached configuration blob: read from file 10 the first
// time, kept afterwards (0 without a file).
uint32_t GcAuthConfigBlobCrc();
void GcAuthOpenConfigBlob();
void GcAuthReleaseConfigBlob();
// Checks a gathered blob {u32 size, u32 CRC, compressed data} and stores
// (or with size 0 deletes) file 10; false, changing nothing, when it is
// short, too large, not decodable or fails its CRC.
bool GcAuthApplyConfigBlob(const uint8_t* data, uint32_t bytes);
