/*
 * Sets up and drives a message connection: it derives a secret, sends the public value, packs
 * outgoing records into a stage, and enciphers what the stage releases on its way to the socket.
 * Messages sent before the cipher starts collect as packed bytes in beforeKey, and
 * MsgConnStartCipher moves them to the stage ahead of later ones. Each send makes a connection
 * pending on its queue, if it has one, and MsgConnQueueFlush empties the stages of pending
 * connections within their flush limits.
 */
#include "Services/Msg/MsgConnInt.h"

#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgProp.h"

#include "Services/BigInt/BigInt.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/IoSocket/IoSocket.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"

#include <cstring>
#include <mutex>

namespace {

// Version 1, generator 2, a 512-bit safe prime and the server's value, all
// little-endian: a placeholder that a deployment replaces with its servers'
// block through the setting.
constexpr char MSG_KEY_PARAMS_BUILT_IN[] =
    "010000000200000007DBB3F1157DD05FAA9280773589AB11FE491B388584A75D"
    "A282687142C0661C7B15E8C283D244BDEB83BEDFB37E95B9CCB1B9E818D23A6C"
    "3E191EC63CB669DFF5224526C57D07EC42AC475AD6A7948DAF7489B436B36267"
    "7F0225C89418B385B4BF7B38098F580B5FE87C9D8339AC648B2207F769BE2C0A"
    "483FA6B300885336";

constexpr unsigned MSG_KEY_MODULUS_OFFSET = 8;
constexpr unsigned MSG_KEY_SERVER_OFFSET = 72;
constexpr unsigned MSG_KEY_VALUE_BYTES = 64;
constexpr unsigned MSG_KEY_EXPONENT_BITS = 512;
constexpr uint8_t MSG_RAW_CLIENT_KEY = 0;

uint32_t (*s_msgConnClock)() = nullptr;

// The full-form definition of a record sent on the connection, or null
// after an assertion.
const MsgFieldDef* MsgConnSendDef(MsgConn* conn, uint16_t msgId, unsigned recordBytes) {
    const Msg::MsgSendEntry* sendMsg = Msg::MsgChannelFindSend(conn->channel, msgId);
    ASSERTMSG(sendMsg, "sendMsg");
    if (!sendMsg)
        return nullptr;
    ASSERTMSG(sendMsg->defArray[0].defSize, "sendMsg->defArray[0].defSize");
    ASSERTMSG(recordBytes == sendMsg->defArray[0].defSize,
              "rawDataBytes == sendMsg->defArray[0].defSize");
    // A full-form record has one exact size, given by the first definition; a record of another
    // size is refused, because it would not fit the layout it is packed by.
    if (recordBytes != sendMsg->defArray[0].defSize)
        return nullptr;
    return sendMsg->defArray;
}

// The stage's flush procedure: encipher, write, count.
void MsgConnWriteStage(void* owner, const uint8_t* bytes, unsigned count) {
    auto* conn = static_cast<MsgConn*>(owner);
    if (conn->flushPeriodMs)
        conn->flushTimes.Add(MsgConnNowMs());
    if (!count)
        return;
    TFArray<uint8_t> enciphered;
    // RC4 is a stream cipher: each byte enciphered moves sendCipher on, so the result must be
    // written once and in the order it was enciphered.
    conn->sendCipher->Encrypt(enciphered, count, bytes);
    if (conn->socket)
        IoSocketWrite(conn->socket, enciphered.Ptr(), count);
    if (MsgConnCountsTraffic())
        MsgPerfAddBytes(MSG_PERF_SENT, count);
}

void MsgConnQueueRemove(MsgConnQueue* queue, MsgConn* conn);

// Puts the connection at the tail of its queue's pending list.
void MsgConnQueuePending(MsgConn* conn) {
    if (!conn->queue)
        return;
    // Removed first so the connection is listed once, however many messages it sends between
    // flushes.
    MsgConnQueueRemove(conn->queue, conn);
    conn->queue->pending.Add(conn);
}

// Whether the connection flushed its limit within the last period.
bool MsgConnFlushLimitReached(MsgConn* conn, uint32_t now) {
    if (!conn->flushPeriodMs)
        return false;
    // flushTimes runs from oldest to newest, so expired entries form a prefix that is dropped.
    // With a period of 1000, a limit of 3 and flushes at 100, 400 and 900, at 1150 the first has
    // expired (1050) and two remain, so another flush is allowed. The unsigned difference stays
    // right when the clock wraps: 5 - 0xFFFFFFF6 is 15.
    unsigned expired = 0;
    while (expired < conn->flushTimes.Count() &&
           now - conn->flushTimes[expired] >= conn->flushPeriodMs)
        ++expired;
    conn->flushTimes.Move(0, expired, conn->flushTimes.Count() - expired);
    conn->flushTimes.Trim(conn->flushTimes.Count() - expired);
    return conn->flushTimes.Count() >= conn->flushMax;
}

// Without a seed the secret is random. A longer seed is cut to the secret's size, and a shorter
// one sets just the first bytes. MsgConnStartKeyExchange uses the result, so this runs first.
void MsgConnSetSecret(MsgConn* conn, unsigned seedBytes, const void* seed) {
    if (!seedBytes) {
        CryptRandomFill(sizeof(conn->secret), conn->secret);
        return;
    }
    const unsigned bytes = seedBytes < sizeof(conn->secret) ? seedBytes : sizeof(conn->secret);
    ASSERTMSG(!(bytes % sizeof(uint32_t)), "(seedBytes % sizeof(dword)) == 0");
    memcpy(conn->secret, seed, bytes);
}

// Derives the private value from the secret's seed, keeps the low bytes of
// the shared value as the secret and sends the public value.
void MsgConnStartKeyExchange(MsgConn* conn, const uint8_t* params, unsigned paramBytes) {
    // A missing block, or one of another length or version, ends the exchange without a packet,
    // and the secret stays as MsgConnSetSecret left it.
    uint32_t version = 0;
    if (!params || paramBytes != MSG_KEY_PARAMS_BYTES)
        return;
    memcpy(&version, params, sizeof(version));
    if (version != 1)
        return;
    uint32_t generator;
    memcpy(&generator, params + 4, sizeof(generator));
    const CBigInt modulus(MSG_KEY_VALUE_BYTES, params + MSG_KEY_MODULUS_OFFSET);
    const CBigInt serverValue(MSG_KEY_VALUE_BYTES, params + MSG_KEY_SERVER_OFFSET);

    CBigInt seed(sizeof(conn->secret), conn->secret);
    CBigInt exponent, shared, publicValue;
    exponent.Random(MSG_KEY_EXPONENT_BITS, &seed);
    shared.PowMod(serverValue, exponent, modulus);
    publicValue.PowMod(generator, exponent, modulus);

    unsigned sharedBytes = 0;
    const uint8_t* sharedData = shared.GetData(&sharedBytes);
    // Cleared first because the shared value can be shorter than the secret, and the bytes above
    // it must then be zero. The exponent was drawn from the old contents, so this cannot move up,
    // and the copy has to come before shared is wiped.
    memset(conn->secret, 0, sizeof(conn->secret));
    memcpy(conn->secret, sharedData,
           sharedBytes < sizeof(conn->secret) ? sharedBytes : sizeof(conn->secret));
    seed.Wipe();
    exponent.Wipe();
    shared.Wipe();

    unsigned publicBytes = 0;
    const uint8_t* publicData = publicValue.GetData(&publicBytes);
    ASSERT(publicBytes <= MSG_KEY_VALUE_BYTES);
    ASSERT(!(publicBytes % sizeof(uint32_t)));
    if (!conn->socket || publicBytes > MSG_KEY_VALUE_BYTES)
        return;
    // The second byte is the length of the whole packet, header included: 64 value bytes give 66,
    // and a shorter value gives a shorter packet. It goes straight to the socket, as no cipher
    // exists yet.
    uint8_t packet[2 + MSG_KEY_VALUE_BYTES] = {MSG_RAW_CLIENT_KEY, uint8_t(publicBytes + 2)};
    memcpy(packet + 2, publicData, publicBytes);
    IoSocketWrite(conn->socket, packet, publicBytes + 2);
}

}  // namespace

namespace {

void MsgConnListRemove(TFArray<MsgConn*>& list, MsgConn* conn) {
    for (unsigned i = 0; i < list.Count(); ++i) {
        if (list[i] == conn) {
            list.Delete(i);
            return;
        }
    }
}

void MsgConnQueueRemove(MsgConnQueue* queue, MsgConn* conn) {
    MsgConnListRemove(queue->pending, conn);
}

void MsgConnQueueLeave(MsgConn* conn) {
    if (!conn->queue)
        return;
    // Both lists hold plain pointers; a connection left in pending would still be used by
    // MsgConnQueueFlush after its deletion.
    MsgConnListRemove(conn->queue->pending, conn);
    MsgConnListRemove(conn->queue->members, conn);
    conn->queue = nullptr;
}

}  // namespace

uint32_t MsgConnNowMs() {
    return s_msgConnClock ? s_msgConnClock() : TimeGetMs();
}

bool MsgConnCountsTraffic() {
    return PropContextIsClient();
}

void MsgConnSetClock(uint32_t (*clock)()) {
    s_msgConnClock = clock;
}

// The block is parsed once, even when several threads arrive together; later calls return the same
// static storage, which callers must not free.
const uint8_t* MsgKeyExchangeDefaultParams(unsigned* bytes) {
    static uint8_t s_params[MSG_KEY_PARAMS_BYTES];
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        char16_t setting[2 * MSG_KEY_PARAMS_BYTES + 8];
        EnvGetVariable(u"KX_MSG_KEY_PARAMS", sizeof(setting) / sizeof(setting[0]), setting);
        const char16_t* cursor = setting;
        // The setting counts only when the full number of bytes parses and nothing follows them.
        // Whatever a failed parse leaves behind is overwritten by the built-in block; an empty
        // setting falls through without a log line.
        if (*setting && StrHexToBytes(&cursor, MSG_KEY_PARAMS_BYTES, s_params, u" ") && !*cursor)
            return;
        if (*setting)
            LogMsg(LOG_SEVERITY_ERROR, "KX_MSG_KEY_PARAMS is not %u hexadecimal bytes; using the built-in block",
                   MSG_KEY_PARAMS_BYTES);
        const char* builtIn = MSG_KEY_PARAMS_BUILT_IN;
        StrHexToBytes(&builtIn, MSG_KEY_PARAMS_BYTES, s_params, nullptr);
    });
    *bytes = MSG_KEY_PARAMS_BYTES;
    return s_params;
}

// Derives the cipher key from a secret: the key bytes, zero-filled up to five words, go with
// SHA-1's standard starting state into CryptSha1Rounds, and each resulting state word is added to
// its key word modulo 2^32.
void MsgConnStreamKey(const uint8_t* key, unsigned keyBytes, uint8_t out[MSG_KEY_SECRET_BYTES]) {
    ASSERT(keyBytes <= MSG_KEY_SECRET_BYTES);
    uint32_t words[5] = {};
    memcpy(words, key, keyBytes < sizeof(words) ? keyBytes : sizeof(words));
    uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    CryptSha1Rounds(state, words, 5);
    for (unsigned i = 0; i < 5; ++i)
        words[i] += state[i];
    memcpy(out, words, MSG_KEY_SECRET_BYTES);
    MemSecureZero(words, sizeof(words));
    MemSecureZero(state, sizeof(state));
}

void MsgConnStartCipher(MsgConn* conn, const uint8_t key[MSG_KEY_SECRET_BYTES]) {
    uint8_t streamKey[MSG_KEY_SECRET_BYTES];
    MsgConnStreamKey(key, MSG_KEY_SECRET_BYTES, streamKey);
    conn->recvCipher = CryptKeyCreateRc4(sizeof(streamKey), streamKey);
    conn->sendCipher = CryptKeyCreateRc4(sizeof(streamKey), streamKey);
    MemSecureZero(streamKey, sizeof(streamKey));
    conn->mode = MSGCONN_MODE_ENCRYPTED;
    // What was sent before the key leaves with the next flush.
    if (conn->beforeKey.Count()) {
        // The ciphers come first: if the stage hands bytes on during this call, MsgConnWriteStage
        // already needs sendCipher. The bytes are packed already, so they go in unchanged.
        conn->stage.PutUnits(conn->beforeKey.Ptr(), conn->beforeKey.Count(), 1);
        conn->beforeKey.Free();
    }
}

// Returns null when the channel cannot be acquired, before the socket is touched, so the socket is
// then still the caller's. params and seed are read during the call and not kept.
MsgConn* MsgConnCreateClient(Io::CIoSocketThunkNotify* socket, uint32_t channel,
                             FMsgKeyCallback keyCallback, const void* params, unsigned paramBytes,
                             unsigned seedBytes, const void* seed) {
    uint32_t largestRecv = 0;
    Msg::IMsgChannel* acquired = Msg::MsgChannelAcquire(channel, Msg::MSG_SIDE_CLIENT, &largestRecv);
    if (!acquired)
        return nullptr;
    auto* conn = new MsgConn;
    conn->socket = socket;
    conn->channelNumber = channel;
    conn->channel = acquired;
    conn->keyCallback = keyCallback;
    conn->ringCapacity = 2 * largestRecv + 2;
    conn->ring.SetAlloc(conn->ringCapacity, 0);
    conn->allocator = MsgPropGetAllocator();
    // Without a shared allocator the connection makes its own, and ownsAllocator tells
    // MsgConnDestroy to delete just that one.
    if (!conn->allocator) {
        conn->allocator = new CMsgUnpackAllocator;
        conn->ownsAllocator = true;
    }
    conn->stage.SetFlush(MsgConnWriteStage, conn);
    conn->recvChargeStartMs = MsgConnNowMs();
    MsgConnSetSecret(conn, seedBytes, seed);
    MsgConnStartKeyExchange(conn, static_cast<const uint8_t*>(params), paramBytes);
    return conn;
}

// Undoes the connection's ties to channel, queue and, as asked, socket and property before
// deleting it. It makes no flush call, so a caller that wants staged bytes sent must flush first.
void MsgConnDestroy(MsgConn* conn, bool deleteSocket, unsigned clearPlayerId) {
    if (!conn)
        return;
    Msg::MsgChannelRelease(conn->channel);
    if (deleteSocket && conn->socket)
        IoSocketDelete(conn->socket);
    if (clearPlayerId != MSGCONN_KEEP_PROP)
        MsgPropClearConn(conn, clearPlayerId);
    if (!MsgConnCountsTraffic()) {
        const uint32_t highwater =
            conn->recvCharge > conn->recvChargeHighwater ? conn->recvCharge : conn->recvChargeHighwater;
        LogMsg(LOG_SEVERITY_PERF, "recvChargeHighwater %u", highwater);
    }
    MsgConnQueueLeave(conn);
    if (conn->ownsAllocator)
        delete conn->allocator;
    delete conn->recvCipher;
    delete conn->sendCipher;
    MemSecureZero(conn->secret, sizeof(conn->secret));
    delete conn;
}

// Takes a full-form record, whose id is its first 16 bits; MsgConnSendCmds takes compact ones with
// a 32-bit id. Neither flushes the connection's stage itself.
void MsgConnSend(MsgConn* conn, const void* record, unsigned recordBytes) {
    ASSERT(conn && record && recordBytes >= 2);
    if (!conn || !record || recordBytes < 2)
        return;
    uint16_t msgId;
    memcpy(&msgId, record, sizeof(msgId));
    const MsgFieldDef* def = MsgConnSendDef(conn, msgId, recordBytes);
    if (!def)
        return;
    const auto* source = static_cast<const uint8_t*>(record);
    unsigned wireBytes = 0;
    int subType = -1;
    const bool keyed = conn->mode == MSGCONN_MODE_ENCRYPTED;
    const MsgError err = Msg::MsgPack(def, keyed ? &conn->stage : nullptr, keyed ? nullptr : &conn->beforeKey,
                                      &source, source + recordBytes, &wireBytes, &subType);
    ASSERTMSG(err.IsSuccess(), "err.IsSuccess()");
    MsgPerfCountSent(msgId, wireBytes);
    MsgConnQueuePending(conn);
    TelemetryMessageSent(conn->channelNumber, msgId, wireBytes, subType);
}

void MsgConnSendCmds(MsgConn* conn, const void* record, unsigned recordBytes) {
    ASSERT(conn && record && recordBytes >= 4);
    if (!conn || !record || recordBytes < 4)
        return;
    uint32_t msgId;
    memcpy(&msgId, record, sizeof(msgId));
    const Msg::MsgCmdsSendEntry* entry = Msg::MsgChannelFindSendCmds(conn->channel, msgId);
    ASSERTMSG(entry && entry->count, "sendMsg");
    if (!entry || !entry->count)
        return;
    unsigned wireBytes = 0;
    if (conn->mode == MSGCONN_MODE_ENCRYPTED) {
        Msg::MsgPackCmds(entry->cmds, entry->count, record, recordBytes, &conn->stage, &wireBytes);
    } else {
        // MsgPackCmds writes only to a stage, so before the key a temporary one passes its bytes
        // on to beforeKey. The explicit Flush moves what it still holds before it goes out of
        // scope.
        Msg::CMsgSendStage held([](void* owner, const uint8_t* bytes, unsigned count) {
            static_cast<TFArray<uint8_t>*>(owner)->Add(bytes, count);
        }, &conn->beforeKey);
        Msg::MsgPackCmds(entry->cmds, entry->count, record, recordBytes, &held, &wireBytes);
        held.Flush();
    }
    MsgPerfCountSent(msgId, wireBytes);
    MsgConnQueuePending(conn);
}

void MsgConnFlush(MsgConn* conn) {
    ASSERTMSG(conn->mode == MSGCONN_MODE_ENCRYPTED, "mc->mode == MSGCONN_MODE_ENCRYPTED");
    if (conn->mode != MSGCONN_MODE_ENCRYPTED)
        return;
    conn->stage.Flush();
}

void MsgConnFlushIfPending(MsgConn* conn) {
    if (conn->mode == MSGCONN_MODE_ENCRYPTED && !conn->stage.IsEmpty())
        MsgConnFlush(conn);
}

void MsgConnSetNoDelay(MsgConn* conn, bool flag) {
    if (conn->socket)
        IoSocketSetNoDelay(conn->socket, flag);
}

// Leaves the old queue first, so a connection is a member of one queue at most. Joining does not
// make it pending; its next send does. Null just detaches it.
void MsgConnSetQueue(MsgConn* conn, MsgConnQueue* queue) {
    MsgConnQueueLeave(conn);
    conn->queue = queue;
    if (queue)
        queue->members.Add(conn);
}

// Past flush times are dropped, so a new limit starts counting from zero. MsgConnQueueFlush holds
// back on it, while a direct MsgConnFlush does not.
void MsgConnSetFlushLimit(MsgConn* conn, uint32_t periodMs, unsigned maxFlushes) {
    ASSERTMSG(periodMs, "periodMs");
    conn->flushPeriodMs = periodMs;
    conn->flushMax = maxFlushes;
    conn->flushTimes.Free();
}

uint32_t MsgConnGetMode(const MsgConn* conn) {
    return conn->mode;
}

bool MsgConnIsOpen(const MsgConn* conn) {
    return conn->open;
}

const uint8_t* MsgConnGetSecret(const MsgConn* conn) {
    return conn->secret;
}

MsgConnQueue* MsgConnQueueCreate() {
    return new MsgConnQueue;
}

// Pointers into unpacked messages must not be kept across this call, because each flushed
// connection resets its allocator, which may be a shared one.
void MsgConnQueueFlush(MsgConnQueue* queue) {
    const uint32_t now = MsgConnNowMs();
    // The index moves on only when an entry stays, because deleting one brings the next to the
    // same place.
    for (unsigned i = 0; i < queue->pending.Count();) {
        MsgConn* conn = queue->pending[i];
        if (conn->stage.IsEmpty()) {
            // Messages sent before the key stay pending until it comes.
            if (conn->beforeKey.Count())
                ++i;
            else
                queue->pending.Delete(i);
            continue;
        }
        if (MsgConnFlushLimitReached(conn, now)) {
            ++i;
            continue;
        }
        MsgConnFlush(conn);
        queue->pending.Delete(i);
        // The variable parts of every message unpacked so far are free again.
        conn->allocator->Reset();
    }
}

// Connections may outlive the queue: clearing their pointers keeps a later send or destroy from
// reaching the deleted queue. Nothing is flushed.
void MsgConnQueueDestroy(MsgConnQueue* queue) {
    if (!queue)
        return;
    for (MsgConn* conn : queue->members)
        conn->queue = nullptr;
    delete queue;
}
