/*
 * Describes the client side of the authentication protocol as data and connects it to the message
 * layer. Each field table gives the layout of one message, and the layer decodes an incoming
 * message into a packed record that is handed to the handler paired with its table. Handlers look
 * up the waiting transaction by the id in the record, pass the values on and, for some messages,
 * finish it. A reply whose transaction is no longer waiting is mostly dropped without an error.
 * The table, the record struct and the handler of a message have to be changed together, since the
 * handler casts the raw record without a check.
 */
#include "Game/Net/GcTrans.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgDef.h"
#include "Services/Msg/MsgConn.h"

namespace {

// Shorthand for one table entry. For MP_MSGID the param is the message number, for strings,
// buffers and arrays it is the size or count limit, and sub points to the element layout of an
// array.
constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0, MsgFieldDef* sub = nullptr) {
    return MsgFieldMake(kind, param, sub);
}
// Terminates a table. The tables carry no length of their own, so each one has to end with it.
constexpr MsgFieldDef kEnd = MsgFieldMake(MP_END);
// The four words of a GcAuthWireError, in wire form. They arrive as 32-bit values and
// GcAuthUnpackError narrows them to 16 bits.
#define GC_ERR F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT)

// ---- Sent by the client ----
MsgFieldDef s_send0[] = {F(MP_MSGID, 0), F(MP_VARINT), kEnd};
// The number in the MP_MSGID entry is what identifies a message. Sent and received messages are
// numbered separately: s_send8 and s_recv8 share a number but not a layout.
MsgFieldDef s_send1[] = {F(MP_MSGID, 1), F(MP_STRING, 32), F(MP_STRING, 32), kEnd};
MsgFieldDef s_send2[] = {F(MP_MSGID, 2), F(MP_VARINT), F(MP_BUFFER_FIXED, 16), kEnd};
MsgFieldDef s_send15[] = {F(MP_MSGID, 15), F(MP_BUFFER_VAR_SMALL, 92), F(MP_BUFFER_FIXED, 16), kEnd};
MsgFieldDef s_send22[] = {F(MP_MSGID, 22), F(MP_VARINT), kEnd};
MsgFieldDef s_send3[] = {F(MP_MSGID, 3), F(MP_VARINT), F(MP_BLOB16), F(MP_STRING, 64), F(MP_STRING, 26), kEnd};
MsgFieldDef s_send50[] = {F(MP_MSGID, 50), F(MP_VARINT), kEnd};
MsgFieldDef s_send54[] = {F(MP_MSGID, 54), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT),
                          F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_STRING, 64), kEnd};
MsgFieldDef s_send5[] = {F(MP_MSGID, 5), F(MP_VARINT), F(MP_BLOB16), F(MP_BLOB16), F(MP_STRING, 64), kEnd};
MsgFieldDef s_send12[] = {F(MP_MSGID, 12), F(MP_VARINT), kEnd};
MsgFieldDef s_send30[] = {F(MP_MSGID, 30), F(MP_VARINT), F(MP_VARINT), F(MP_STRING, 26), kEnd};
MsgFieldDef s_send33[] = {F(MP_MSGID, 33), F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_send32[] = {F(MP_MSGID, 32), F(MP_VARINT), F(MP_BUFFER_VAR_LARGE, 512), kEnd};
MsgFieldDef s_send6[] = {F(MP_MSGID, 6), F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_send38[] = {F(MP_MSGID, 38), F(MP_BYTE), kEnd};
MsgFieldDef s_send4[] = {F(MP_MSGID, 4), F(MP_VARINT), F(MP_VARINT), kEnd};
// The seven string limits are the same, in the same order, as those of s_recv5.
MsgFieldDef s_send40[] = {F(MP_MSGID, 40), F(MP_VARINT), F(MP_STRING, 28), F(MP_STRING, 28),
                          F(MP_STRING, 32), F(MP_STRING, 32), F(MP_STRING, 12), F(MP_STRING, 28),
                          F(MP_STRING, 28), kEnd};
MsgFieldDef s_send34[] = {F(MP_MSGID, 34), F(MP_VARINT), kEnd};
MsgFieldDef s_send21[] = {F(MP_MSGID, 21), F(MP_VARINT), kEnd};
MsgFieldDef s_send7[] = {F(MP_MSGID, 7), F(MP_VARINT), F(MP_STRING, 20), kEnd};
MsgFieldDef s_send8[] = {F(MP_MSGID, 8), F(MP_VARINT), F(MP_BLOB16), F(MP_STRING, 20), kEnd};
MsgFieldDef s_send10[] = {F(MP_MSGID, 10), F(MP_VARINT), F(MP_STRING, 20), kEnd};
MsgFieldDef s_send9[] = {F(MP_MSGID, 9), F(MP_VARINT), F(MP_STRING, 20), F(MP_BUFFER_VAR_SMALL, 512), kEnd};
MsgFieldDef s_send42[] = {F(MP_MSGID, 42), F(MP_VARINT), F(MP_STRING, 20), F(MP_STRING, 20), kEnd};
MsgFieldDef s_send49[] = {F(MP_MSGID, 49), F(MP_VARINT), kEnd};
MsgFieldDef s_send52[] = {F(MP_MSGID, 52), F(MP_VARINT), kEnd};
MsgFieldDef s_send13[] = {F(MP_MSGID, 13), F(MP_VARINT), kEnd};
MsgFieldDef s_send11[] = {F(MP_MSGID, 11), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_send41[] = {F(MP_MSGID, 41), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT),
                          F(MP_VARINT), kEnd};
MsgFieldDef s_send35[] = {F(MP_MSGID, 35), F(MP_VARINT), kEnd};
MsgFieldDef s_send16[] = {F(MP_MSGID, 16), F(MP_VARINT), kEnd};
MsgFieldDef s_send20[] = {F(MP_MSGID, 20), F(MP_VARINT), F(MP_VARINT), F(MP_STRING, 64),
                          F(MP_STRING, 64), F(MP_STRING, 256), kEnd};
MsgFieldDef s_send28[] = {F(MP_MSGID, 28), F(MP_VARINT), F(MP_STRING, 26), kEnd};

// The order is not numeric, so a position is not a message number: s_send15 stands at index 3. A
// new table has to be listed here as well, or it is not registered.
MsgFieldDef* const s_sendDefs[] = {
    s_send0, s_send1, s_send2, s_send15, s_send22, s_send3, s_send50, s_send54, s_send5,
    s_send12, s_send30, s_send33, s_send32, s_send6, s_send38, s_send4, s_send40, s_send34,
    s_send21, s_send7, s_send8, s_send10, s_send9, s_send42, s_send49, s_send52, s_send13,
    s_send11, s_send41, s_send35, s_send16, s_send20, s_send28,
};
// Catches an entry that was added or dropped by accident. It does not notice a table listed twice
// in place of another.
static_assert(std::size(s_sendDefs) == 33);

// ---- Received records ----
#pragma pack(push, 1)
struct RecvTrans {
    uint16_t id;
    uint32_t transId;
};
// Decoded form of s_recv8. The id takes 2 bytes and each varint is widened to 4, so value starts
// at offset 6, address at 10 and error at 38. Packing is what keeps these offsets equal to the
// decoded ones; with default alignment transId would move to offset 4.
struct RecvServer {
    uint16_t id;
    uint32_t transId;
    uint32_t value;
    NetAddress address;
    GcAuthWireError error;
};
struct RecvValues {
    uint16_t id;
    uint32_t transId;
    uint32_t values[2];
    GcAuthWireError error;
};
struct RecvResponse {
    uint16_t id;
    uint32_t transId;
    GcAuthWireError error;
};
// A string is not stored inline; the record holds a pointer to the decoded text.
struct RecvTrace {
    uint16_t id;
    uint32_t transId;
    const char16_t* text;
};
// A variable large buffer decodes to a 16-bit byte count followed by a pointer, so bytes has to
// stay directly before data.
struct RecvConfigData {
    uint16_t id;
    uint32_t transId;
    uint16_t bytes;
    const uint8_t* data;
};
// Decoded form of s_recv17. Blobs lie inline, a fixed buffer is a bare pointer whose length of 32
// is known only from the table, and a small array is an 8-bit count followed by a pointer.
struct RecvLogin {
    uint16_t id;
    uint32_t transId;
    uint8_t accountKey[16];
    uint8_t characterId[16];
    uint32_t accountKind;
    uint32_t termsVersion;
    uint32_t shardId;
    uint32_t serverValue;
    const uint8_t* serverData;
    uint8_t recordCount;
    const GcAccountRecord* records;
    const uint8_t* serverData2;
};
struct RecvRecords {
    uint16_t id;
    uint8_t count;
    const GcAccountRecord* records;
};
struct RecvGuest {
    uint16_t id;
    uint32_t transId;
    uint8_t unused[16];
    uint32_t values[4];
};
// Decoded form of s_recv7. s_recv40 has the same layout but is not handled.
struct RecvCharacter {
    uint16_t id;
    uint32_t transId;
    uint8_t characterId[16];
    uint32_t value;
    const char16_t* name;
    uint16_t bytes;
    const uint8_t* data;
};
struct RecvRedirect {
    uint16_t id;
    uint32_t transId;
    uint32_t values[3];
    NetAddress address;
    uint32_t replyValue;
};
struct RecvBlobChunk {
    uint16_t id;
    uint16_t bytes;
    const uint8_t* data;
};
// Decoded form of s_recv32: the first varint after the id is the index and the other five fill
// info, so GcShardInfo has to stay five 32-bit values in wire order.
struct RecvShard {
    uint16_t id;
    uint32_t index;
    GcShardInfo info;
};
#pragma pack(pop)

// Nothing checks that T fits the message. The pairing in s_recvDefs has to guarantee it.
template <class T>
const T& Rec(void* msg) {
    return *static_cast<const T*>(msg);
}
GcAuthConn* Conn(void* param) {
    return static_cast<GcAuthConn*>(param);
}

// For messages the client accepts but does not use. They still need a table so that they can be
// decoded.
bool OnNothing(void*, void*) {
    return true;
}

bool OnActivate(void* param, void*) {
    GcAuthActivate(Conn(param));
    return true;
}

// The address and value are stored before Finish, so they are in place when the transaction
// completes.
bool OnServer(void*, void* msg) {
    const auto& rec = Rec<RecvServer>(msg);
    if (Gc::GcTrans* trans = GcTransFindWaiting(rec.transId)) {
        const NetAddress address = rec.address;  // the record's copy is unaligned
        trans->SetServer(address, rec.value);
        trans->Finish(GcAuthUnpackError(rec.error));
    }
    return true;
}

// The values are handed over by transaction id first, and only then is the transaction finished.
bool OnValues(void*, void* msg) {
    const auto& rec = Rec<RecvValues>(msg);
    GcTransLoginValues(rec.transId, rec.values[0], rec.values[1]);
    if (Gc::GcTrans* trans = GcTransFindWaiting(rec.transId))
        trans->Finish(GcAuthUnpackError(rec.error));
    return true;
}

bool OnResponse(void*, void* msg) {
    const auto& rec = Rec<RecvResponse>(msg);
    const StsErrorPacked error = GcAuthUnpackError(rec.error);
    // The cast through uint16_t logs a negative code as a 16-bit number, so -1 appears as 65535.
    LogMsg(LOG_SEVERITY_DEBUG, "Auth server returned response %u", unsigned(uint16_t(error.code)));
    const StsErrorPacked kept = GcConnGetAuthError();
    // Code 21 does not replace a different failure that is already kept. With 5 kept, an incoming
    // 21 leaves 5 in place; with success kept, 21 is stored. Every other code, success included,
    // overwrites what was there. The transaction below is finished with the received code in
    // either case.
    if (!(error.code == 21 && kept.code != GC_NET_SUCCESS && kept.code != 21))
        GcConnSetAuthError(error);
    if (Gc::GcTrans* trans = GcTransFindWaiting(rec.transId))
        trans->Finish(error);
    return true;
}

bool OnTrace(void*, void* msg) {
    const auto& rec = Rec<RecvTrace>(msg);
    if (Gc::GcTrans* trans = GcTransFindWaiting(rec.transId))
        trans->Trace(rec.text);
    return true;
}

bool OnConfigData(void*, void* msg) {
    const auto& rec = Rec<RecvConfigData>(msg);
    // The waiting check comes before the size check, so oversized data for a login that has ended
    // is ignored and does not make the handler return false.
    if (!GcTransFindWaiting(rec.transId, GC_KIND_ACCOUNT_LOGIN))
        return true;
    if (rec.bytes > GC_CONFIG_DATA_MAX_BYTES) {
        LogMsg(LOG_SEVERITY_ERROR, "Account data of %u bytes refused", unsigned(rec.bytes));
        return false;
    }
    GcAccountReceiveConfigData(rec.data, rec.bytes);
    return true;
}

bool OnLogin(void* param, void* msg) {
    const auto& rec = Rec<RecvLogin>(msg);
    if (!GcTransFindWaiting(rec.transId))
        return true;
    // Success replaces the error kept from earlier attempts. Without this, OnResponse would go on
    // preferring the old failure over a later code 21.
    GcConnSetAuthError(GcError(GC_NET_SUCCESS, GC_MODULE_AUTH, 577));
    // The pointers in the record are passed straight through. Finish is not called here, so the
    // transaction is not completed by this message itself.
    GcTransLoginReply(rec.transId, rec.accountKey, rec.characterId, rec.accountKind,
                      rec.termsVersion, rec.shardId, rec.serverValue, rec.serverData,
                      rec.records, rec.recordCount, rec.serverData2);
    GcAuthConn* conn = Conn(param);
    // The flag belongs to the connection, so system information goes out once per connection,
    // however many logins succeed on it.
    if (!(conn->flags & GC_AUTH_FLAG_SYSINFO)) {
        conn->flags |= GC_AUTH_FLAG_SYSINFO;
        GcAuthSendSystemInfo(conn);
    }
    conn->flags |= GC_AUTH_FLAG_SIGNED_IN;
    return true;
}

bool OnRecords(void*, void* msg) {
    const auto& rec = Rec<RecvRecords>(msg);
    // The event carries no data, so the records have to be stored before it is posted.
    GcAccountSetRecords(rec.records, rec.count);
    GcTransPost(GC_EVENT_ACCOUNT_RECORDS, nullptr, 0);
    return true;
}

bool OnGuest(void*, void* msg) {
    const auto& rec = Rec<RecvGuest>(msg);
    // values[1] is received but not passed on.
    if (GcTransFindWaiting(rec.transId, GC_KIND_ACCOUNT_LOGIN))
        GcAccountSetGuestValues(rec.values[0], rec.values[2], rec.values[3]);
    return true;
}

bool OnCharacter(void*, void* msg) {
    const auto& rec = Rec<RecvCharacter>(msg);
    if (!GcTransFindWaiting(rec.transId, GC_KIND_ACCOUNT_LOGIN))
        return true;
    GcAccountStoreCharacter(rec.name, rec.characterId, rec.value, rec.data, rec.bytes);
    return true;
}

bool OnRedirect(void*, void* msg) {
    const auto& rec = Rec<RecvRedirect>(msg);
    // The record's copies are unaligned.
    const uint32_t values[3] = {rec.values[0], rec.values[1], rec.values[2]};
    const NetAddress address = rec.address;
    // There is no waiting check here; the transaction id is handed on together with the values.
    GcTransRedirectReply(rec.transId, values, address, rec.replyValue);
    return true;
}

// Gathers a blob that is sent in pieces. Non-empty chunks are appended to the connection's buffer
// and an empty chunk marks the end: 4096, 4096 and 100 bytes followed by 0 bytes apply a blob of
// 8292 bytes.
bool OnBlobChunk(void* param, void* msg) {
    const auto& rec = Rec<RecvBlobChunk>(msg);
    GcAuthConn* conn = Conn(param);
    if (rec.bytes) {
        // Tested before the append, so the buffer never grows past the limit; a total exactly at
        // the limit is accepted. On refusal the gathered part is dropped, so it cannot mix with a
        // later blob.
        if (conn->blob.Count() + rec.bytes > GC_CONFIG_BLOB_MAX_GATHER) {
            LogMsg(LOG_SEVERITY_ERROR, "Server configuration blob above %u bytes refused",
                   unsigned(GC_CONFIG_BLOB_MAX_GATHER));
            conn->blob.Free();
            return false;
        }
        conn->blob.Add(rec.data, rec.bytes);
        return true;
    }
    if (!GcAuthApplyConfigBlob(conn->blob.Ptr(), conn->blob.Count()))
        LogMsg(LOG_SEVERITY_ERROR, "Server configuration blob of %u bytes refused", conn->blob.Count());
    // The buffer is emptied and the event posted even when the blob was refused. The next chunk
    // therefore starts a new blob.
    conn->blob.Free();
    GcTransPost(GC_EVENT_CONFIG_BLOB, nullptr, 0);
    return true;
}

// First step of a shard update. Entries are collected in a staging list between this and
// OnShardsPublish, so a half-received list is not published by these handlers.
bool OnShardsClear(void*, void*) {
    GcShardStagingClear();
    return true;
}

bool OnShard(void*, void* msg) {
    const auto& rec = Rec<RecvShard>(msg);
    LogMsg(LOG_SEVERITY_PERF, "Shard %d: %d total members; concurrency cur %d/avg %d/min %d/max %d",
           int(rec.index), int(rec.info.members), int(rec.info.current), int(rec.info.average),
           int(rec.info.minimum), int(rec.info.maximum));
    GcShardStagingSet(rec.index, rec.info);
    return true;
}

bool OnShardsPublish(void*, void*) {
    GcShardStagingPublish();
    return true;
}

bool OnSignOff(void*, void*) {
    GcTransServerSignOff();
    return true;
}

// Element layout behind GcAccountRecord: two 16-bit words, then three 32-bit values, 16 bytes in
// all. The struct has to match, because handlers use the decoded array directly.
MsgFieldDef s_record[] = {F(MP_WORD), F(MP_WORD), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_pair[] = {F(MP_WORD), F(MP_WORD), kEnd};

MsgFieldDef s_recv0[] = {F(MP_MSGID, 0), F(MP_VARINT), kEnd};
MsgFieldDef s_recv1[] = {F(MP_MSGID, 1), F(MP_VARINT), kEnd};
MsgFieldDef s_recv8[] = {F(MP_MSGID, 8), F(MP_VARINT), F(MP_VARINT), F(MP_BLOB28), GC_ERR, kEnd};
MsgFieldDef s_recv27[] = {F(MP_MSGID, 27), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), GC_ERR, kEnd};
MsgFieldDef s_recv3[] = {F(MP_MSGID, 3), F(MP_VARINT), GC_ERR, kEnd};
MsgFieldDef s_recv4[] = {F(MP_MSGID, 4), F(MP_VARINT), F(MP_STRING, 2048), kEnd};
MsgFieldDef s_recv5[] = {F(MP_MSGID, 5), F(MP_VARINT), F(MP_STRING, 28), F(MP_STRING, 28),
                         F(MP_STRING, 32), F(MP_STRING, 32), F(MP_STRING, 12), F(MP_STRING, 28),
                         F(MP_STRING, 28), kEnd};
MsgFieldDef s_recv22[] = {F(MP_MSGID, 22), F(MP_VARINT), F(MP_BUFFER_VAR_LARGE, 1024), kEnd};
// The limit of 50 records keeps the count within the 8 bits of recordCount.
MsgFieldDef s_recv17[] = {F(MP_MSGID, 17), F(MP_VARINT), F(MP_BLOB16), F(MP_BLOB16), F(MP_VARINT),
                          F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_BUFFER_FIXED, 32),
                          F(MP_ARRAY_VAR_SMALL, 50, s_record), F(MP_BUFFER_FIXED, 32), kEnd};
MsgFieldDef s_recv24[] = {F(MP_MSGID, 24), F(MP_ARRAY_VAR_SMALL, 50, s_record), kEnd};
MsgFieldDef s_recv14[] = {F(MP_MSGID, 14), F(MP_VARINT), F(MP_VARINT), F(MP_ARRAY_VAR_SMALL, 8, s_pair), kEnd};
MsgFieldDef s_recv39[] = {F(MP_MSGID, 39), F(MP_VARINT), GC_ERR, F(MP_BUFFER_FIXED, 32), kEnd};
MsgFieldDef s_recv37[] = {F(MP_MSGID, 37), F(MP_VARINT), GC_ERR, kEnd};
MsgFieldDef s_recv29[] = {F(MP_MSGID, 29), F(MP_VARINT), F(MP_BLOB16), F(MP_VARINT), F(MP_VARINT),
                          F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_recv40[] = {F(MP_MSGID, 40), F(MP_VARINT), F(MP_BLOB16), F(MP_VARINT), F(MP_STRING, 20),
                          F(MP_BUFFER_VAR_LARGE, 512), kEnd};
MsgFieldDef s_recv7[] = {F(MP_MSGID, 7), F(MP_VARINT), F(MP_BLOB16), F(MP_VARINT), F(MP_STRING, 20),
                         F(MP_BUFFER_VAR_LARGE, 512), kEnd};
MsgFieldDef s_recv26[] = {F(MP_MSGID, 26), F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_recv9[] = {F(MP_MSGID, 9), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT),
                         F(MP_BLOB28), F(MP_VARINT), kEnd};
// 4096 bytes is the limit of one chunk. The limit of the whole blob is checked in OnBlobChunk.
MsgFieldDef s_recv23[] = {F(MP_MSGID, 23), F(MP_BUFFER_VAR_LARGE, 4096), kEnd};
MsgFieldDef s_recv2[] = {F(MP_MSGID, 2), F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_recv30[] = {F(MP_MSGID, 30), kEnd};
MsgFieldDef s_recv32[] = {F(MP_MSGID, 32), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT),
                          F(MP_VARINT), F(MP_VARINT), kEnd};
MsgFieldDef s_recv31[] = {F(MP_MSGID, 31), kEnd};
MsgFieldDef s_recv10[] = {F(MP_MSGID, 10), kEnd};

// Pairs each layout with the handler that casts to the matching record. The compiler cannot check
// this pairing, so a wrong handler would read fields at wrong offsets.
const Msg::MsgRecvDef s_recvDefs[] = {
    {s_recv0, OnNothing},      {s_recv1, OnActivate},    {s_recv8, OnServer},
    {s_recv27, OnValues},      {s_recv3, OnResponse},    {s_recv4, OnTrace},
    {s_recv5, OnNothing},      {s_recv22, OnConfigData}, {s_recv17, OnLogin},
    {s_recv24, OnRecords},     {s_recv14, OnNothing},    {s_recv39, OnNothing},
    {s_recv37, OnNothing},     {s_recv29, OnGuest},      {s_recv40, OnNothing},
    {s_recv7, OnCharacter},    {s_recv26, OnNothing},    {s_recv9, OnRedirect},
    {s_recv23, OnBlobChunk},   {s_recv2, OnNothing},     {s_recv30, OnShardsClear},
    {s_recv32, OnShard},       {s_recv31, OnShardsPublish}, {s_recv10, OnSignOff},
};
static_assert(std::size(s_recvDefs) == 24);

}  // namespace

// Keeps the low 16 bits of each word; code and line are then read as signed. A wire code of 0xFFFF
// becomes -1, and 0x10015 becomes 21.
StsErrorPacked GcAuthUnpackError(const GcAuthWireError& wire) {
    return StsErrorPacked{int16_t(uint16_t(wire.code)), uint16_t(wire.server), uint16_t(wire.module),
                          int16_t(uint16_t(wire.line))};
}

// Hands out the static table itself, so the caller must not free it. The return value is the
// number of entries.
unsigned GcAuthSendDefs(MsgFieldDef* const** defs) {
    *defs = s_sendDefs;
    return unsigned(std::size(s_sendDefs));
}

unsigned GcAuthRecvDefs(const Msg::MsgRecvDef** defs) {
    *defs = s_recvDefs;
    return unsigned(std::size(s_recvDefs));
}

MsgFieldDef* GcAuthFindRecvDef(uint32_t msgId) {
    for (const Msg::MsgRecvDef& def : s_recvDefs) {
        // The first entry of each table is its MP_MSGID, whose param is the message number.
        // Searching is needed because the order is not numeric: message 22 is at index 7. An
        // unknown number gives null.
        if (def.defArray[0].param == msgId)
            return def.defArray;
    }
    return nullptr;
}

// Registers both tables for the client side, routes the protocol's connections to GcAuthConnProc
// and opens the configuration blob. GcAuthUnregisterChannel undoes the three steps.
void GcAuthRegisterChannel() {
    Msg::MsgChannelRegisterByValue(GC_AUTH_CHANNEL, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_sendDefs)),
                                   s_sendDefs, unsigned(std::size(s_recvDefs)), s_recvDefs);
    GcSrvSetProtocolProc(GC_PROTOCOL_AUTH, GcAuthConnProc);
    GcAuthOpenConfigBlob();
}

void GcAuthUnregisterChannel() {
    Msg::MsgChannelUnregister(GC_AUTH_CHANNEL, Msg::MSG_SIDE_CLIENT);
    GcSrvSetProtocolProc(GC_PROTOCOL_AUTH, nullptr);
    GcAuthReleaseConfigBlob();
}
