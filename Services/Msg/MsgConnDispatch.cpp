// Receiving on a message connection: raw key packets until the key reply,
// then the deciphered stream cut into messages.

#include "Services/Msg/MsgConnInt.h"

#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgProp.h"

#include "Services/Crypt/Crypt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

constexpr const char* MSG_DISPATCH = "MsgConnDispatch";
constexpr const char* MSG_DISPATCH_STREAM = "Msg::DispatchStream";
constexpr const char* MSG_RAW = "Msg::Raw";

enum : uint8_t {
    MSG_RAW_INVALID = 0,
    MSG_RAW_KEY     = 1,
    MSG_RAW_ERROR   = 2,
};
constexpr unsigned MSG_RAW_KEY_BYTES = 2 + MSG_KEY_SECRET_BYTES;
constexpr unsigned MSG_RAW_ERROR_BYTES = 2 + sizeof(StsErrorPacked);

// The status the key callback hears when the stream is keyed.
constexpr StsErrorPacked MSG_KEY_ACCEPTED = {0, 48, 7000, 2750};

// The game server's error notice on channel 0: its handler stops the
// stream without failing it.
bool MsgIsStopNotice(const MsgConn* conn, int32_t msgId) {
    return conn->channelNumber == 0 && msgId == 1;
}

MsgError MsgRawFail(const char* text, unsigned line) {
    return MsgErrorMake(text, MSG_RAW, 0, line);
}

// The reply carries the cipher key XORed with the shared secret, so XORing again gives it back:
// secret byte 0x0F and packet byte 0x3C make key byte 0x33. The callback runs once the cipher is
// started, and what it returns becomes the result of the packet.
MsgError MsgRawKey(MsgConn* conn, const uint8_t* packet, unsigned bytes, void* param) {
    if (bytes != MSG_RAW_KEY_BYTES)
        return MsgRawFail("Connect packet too small", __LINE__);
    uint8_t key[MSG_KEY_SECRET_BYTES];
    for (unsigned i = 0; i < MSG_KEY_SECRET_BYTES; ++i)
        key[i] = packet[2 + i] ^ conn->secret[i];
    MsgConnStartCipher(conn, key);
    MemSecureZero(key, sizeof(key));
    return conn->keyCallback ? conn->keyCallback(param, MSG_KEY_ACCEPTED) : MsgErrorSuccess();
}

// An error packet fails the dispatch even when it is well formed. The callback hears the server's
// status first, and its own result is dropped.
MsgError MsgRawError(MsgConn* conn, const uint8_t* packet, unsigned bytes, void* param) {
    if (bytes < MSG_RAW_ERROR_BYTES)
        return MsgRawFail("Connect packet too small", __LINE__);
    StsErrorPacked status;
    memcpy(&status, packet + 2, sizeof(status));
    if (conn->keyCallback)
        conn->keyCallback(param, status);
    return MsgRawFail("ClientRecvError", __LINE__);
}

MsgError MsgRawDispatch(MsgConn* conn, const uint8_t* packet, unsigned bytes, void* param) {
    if (conn->mode != MSGCONN_MODE_CLIENT_START)
        return MsgRawFail("!MSGCONN_MODE_CLIENT_START", __LINE__);
    switch (packet[0]) {
    case MSG_RAW_KEY:
        return MsgRawKey(conn, packet, bytes, param);
    case MSG_RAW_ERROR:
        return MsgRawError(conn, packet, bytes, param);
    default:
        return MsgRawFail("RecvInvalid", __LINE__);
    }
}

// Counts a message begun and keeps the most begun in one second.
void MsgChargeMessage(MsgConn* conn) {
    // A window closes with the first message begun more than 1000 ms after its start, not by a
    // timer, so the high-water mark takes in a window only when a later message opens the next
    // one. The unsigned subtraction stays right when the clock wraps.
    const uint32_t now = MsgConnNowMs();
    if (now - conn->recvChargeStartMs > 1000) {
        if (conn->recvCharge > conn->recvChargeHighwater)
            conn->recvChargeHighwater = conn->recvCharge;
        conn->recvCharge = 0;
        conn->recvChargeStartMs = now;
    }
    ++conn->recvCharge;
}

// Returns to the state between messages: an id of -1 makes the next step look up a handler. The
// ring has to be empty too, since MsgStepPacked takes bytes found there as the start of its
// message.
void MsgEndMessage(MsgConn* conn) {
    conn->recvMsgId = -1;
    conn->recvComplete = false;
    conn->recvMsgCmds = nullptr;
    conn->recvMsgPacked = nullptr;
    conn->ring.Trim(0);
}

enum EMsgStep {
    MSG_STEP_NEXT,  // a message was handled
    MSG_STEP_WAIT,  // more bytes are needed
    MSG_STEP_STOP,  // the stream stops here without failing
    MSG_STEP_FAIL,
};

struct MsgStepResult {
    EMsgStep step;
    MsgError error;
};

MsgStepResult MsgStepFail(const MsgConn* conn, const char* text, unsigned line) {
    return {MSG_STEP_FAIL, MsgErrorMake(text, MSG_DISPATCH_STREAM, uint32_t(conn->recvMsgId), line)};
}

// A handler that returned 0: the stop notice, else a failure.
MsgStepResult MsgHandlerRefused(const MsgConn* conn) {
    if (MsgIsStopNotice(conn, conn->recvMsgId))
        return {MSG_STEP_STOP, MsgErrorSuccess()};
    return MsgStepFail(conn, "ERR_DISPATCH_FAILED", __LINE__);
}

const uint8_t* MsgInputAt(const MsgConn* conn) {
    return conn->input.Ptr() + conn->inputRead;
}

unsigned MsgInputLeft(const MsgConn* conn) {
    return conn->input.Count() - conn->inputRead;
}

// Finds the handler of the next message; false when no bytes for its id
// are there yet.
bool MsgBeginMessage(MsgConn* conn, MsgStepResult* result) {
    // One byte is not enough for the 16-bit id. It stays in the input with recvMsgId at -1, so the
    // next read starts here again.
    if (MsgInputLeft(conn) < sizeof(uint16_t)) {
        *result = {MSG_STEP_WAIT, MsgErrorSuccess()};
        return false;
    }
    MsgChargeMessage(conn);
    uint16_t msgId;
    memcpy(&msgId, MsgInputAt(conn), sizeof(msgId));
    conn->recvMsgId = msgId;
    // The compact table is asked first, so it wins when an id is in both tables.
    conn->recvMsgCmds = Msg::MsgChannelFindRecvCmds(conn->channel, msgId);
    if (!conn->recvMsgCmds)
        conn->recvMsgPacked = Msg::MsgChannelFindRecv(conn->channel, msgId);
    if (!conn->recvMsgCmds && !conn->recvMsgPacked) {
        *result = MsgStepFail(conn, "ERR_NO_HANDLER", __LINE__);
        return false;
    }
    if (conn->recvMsgCmds) {
        ASSERTMSG(!conn->cmdsState.recvFieldOffset, "!mc->recvFieldOffset");
        ASSERTMSG(!conn->cmdsState.recvStructCount, "!mc->recvStructCount");
        // A compact message has its id taken off here, ahead of MsgProcess. A full-form id stays
        // in the input, because MsgUnpack starts at the id.
        conn->inputRead += sizeof(uint16_t);
        Msg::MsgProcessStart(&conn->cmdsState, conn->recvMsgCmds->cmds, conn->recvMsgCmds->count);
        conn->ring.Trim(0);
    }
    return true;
}

// The compact message in progress, built in the ring from the input. A
// complete record stays there until its handler has taken it.
MsgStepResult MsgStepCmds(MsgConn* conn, void* param) {
    // MsgProcess keeps its place in cmdsState, so the bytes it used can leave the input even when
    // the record is unfinished. After a refusal recvComplete is still set, and the next call goes
    // straight to the handler.
    if (!conn->recvComplete) {
        const uint8_t* at = MsgInputAt(conn);
        const uint8_t* end = conn->input.Ptr() + conn->input.Count();
        uint32_t recordBytes = 0;
        const Msg::EMsgProcess state = Msg::MsgProcess(&conn->cmdsState, &at, end, conn->ring.Ptr(),
                                                       conn->ringCapacity, &recordBytes);
        const unsigned used = unsigned(at - MsgInputAt(conn));
        conn->inputRead += used;
        if (state == Msg::MSG_PROCESS_MORE)
            return {MSG_STEP_WAIT, MsgErrorSuccess()};
        if (state == Msg::MSG_PROCESS_BAD)
            return MsgStepFail(conn, "ERR_PROCESSING", __LINE__);
        conn->recvComplete = true;
        MsgPerfCountReceived(uint32_t(conn->recvMsgId), used);
    }
    if (!conn->recvMsgCmds->dispatch(conn->ring.Ptr(), param))
        return MsgHandlerRefused(conn);
    MsgEndMessage(conn);
    return {MSG_STEP_NEXT, MsgErrorSuccess()};
}

bool MsgCallPacked(const MsgConn* conn, void* record, void* param) {
    const Msg::MsgRecvEntry* entry = conn->recvMsgPacked;
    // A by-reference entry gets the pointer that param points to, other entries get param itself.
    // A null param is passed on rather than read through.
    void* handlerParam = entry->dispatchType == Msg::MSG_DISPATCH_BY_REF && param
                             ? *static_cast<void**>(param)
                             : param;
    return entry->dispatch(handlerParam, record);
}

// A full-form message still incomplete after all input: its bytes wait in
// the ring.
MsgStepResult MsgWaitPacked(MsgConn* conn, unsigned inRing, unsigned appended, unsigned left) {
    if (!MsgConnMayWait(conn->ringCapacity, inRing, appended, left))
        return MsgStepFail(conn, "ERR_PROCESSING", __LINE__);
    // With a filled ring MsgStepPacked has already appended these bytes. Either way the ring now
    // holds them, so the input can count as consumed.
    if (!inRing)
        conn->ring.Add(MsgInputAt(conn), left);
    conn->inputRead = conn->input.Count();
    return {MSG_STEP_WAIT, MsgErrorSuccess()};
}

// The full-form message in progress: unpacked from the input, or from the
// ring when it began in an earlier read.
MsgStepResult MsgStepPacked(MsgConn* conn, void* param) {
    const MsgFieldDef* def = conn->recvMsgPacked->defArray;
    const unsigned inRing = conn->ring.Count();
    const unsigned left = MsgInputLeft(conn);
    unsigned appended = 0;
    if (inRing) {
        // This cannot go below zero, as MsgConnMayWait lets at most half the capacity stay in the
        // ring. The bytes are copied, not moved: inputRead is left alone until the message is
        // handled or has to wait.
        const unsigned room = conn->ringCapacity / 2 - inRing;
        appended = left < room ? left : room;
        conn->ring.Add(MsgInputAt(conn), appended);
    }
    const uint8_t* start = inRing ? conn->ring.Ptr() : MsgInputAt(conn);
    const uint8_t* at = start;
    const uint8_t* end = start + (inRing ? conn->ring.Count() : left);

    // Unpacking starts over from the first byte at each try, so a failed or unfinished try gives
    // its memory back. After a handled message nothing is rewound here.
    const CMsgUnpackAllocator::Mark mark = conn->allocator->GetMark();
    void* record = conn->allocator->Alloc(def[0].defSize);
    bool bad = false;
    if (!record || !Msg::MsgUnpack(def, &at, end, record, conn->allocator, &bad)) {
        conn->allocator->Rewind(mark);
        // False without bad means that bytes are missing. A record that could not be allocated
        // fails as well instead of waiting.
        if (bad || !record)
            return MsgStepFail(conn, "ERR_DISPATCH_FAILED", __LINE__);
        return MsgWaitPacked(conn, inRing, appended, left);
    }
    if (!MsgCallPacked(conn, record, param)) {
        // The message keeps its bytes for the next call.
        conn->ring.Trim(inRing);
        conn->allocator->Rewind(mark);
        return MsgHandlerRefused(conn);
    }
    const unsigned used = unsigned(at - start);
    // The ring's old bytes left the input in an earlier call. With 3 bytes in the ring and a
    // message of 6, used is 6 and the input moves on by 3; whatever else was appended is still in
    // the input and starts the next message.
    conn->inputRead += used - inRing;
    MsgPerfCountReceived(uint32_t(conn->recvMsgId), used);
    MsgEndMessage(conn);
    return {MSG_STEP_NEXT, MsgErrorSuccess()};
}

MsgStepResult MsgDispatchStep(MsgConn* conn, void* param) {
    MsgStepResult result{MSG_STEP_NEXT, MsgErrorSuccess()};
    // recvMsgId stays set while a message waits for bytes or after its handler refused it, so the
    // lookup and the charge happen once per message.
    if (conn->recvMsgId < 0 && !MsgBeginMessage(conn, &result))
        return result;
    return conn->recvMsgCmds ? MsgStepCmds(conn, param) : MsgStepPacked(conn, param);
}

// Drops the consumed front of the input.
void MsgInputCompact(MsgConn* conn) {
    const unsigned left = MsgInputLeft(conn);
    conn->input.Move(0, conn->inputRead, left);
    conn->input.Trim(left);
    conn->inputRead = 0;
}

MsgError MsgDispatchStream(MsgConn* conn, void* param) {
    for (;;) {
        const MsgStepResult result = MsgDispatchStep(conn, param);
        switch (result.step) {
        case MSG_STEP_NEXT:
            continue;
        case MSG_STEP_STOP:
            conn->stopped = true;
            return MsgErrorSuccess();
        case MSG_STEP_WAIT:
            MsgInputCompact(conn);
            return MsgErrorSuccess();
        case MSG_STEP_FAIL:
            return result.error;
        }
    }
}

// Deciphers bytes onto the input; once the stream has stopped they are
// dropped (still deciphered, so the cipher keeps its place).
void MsgDecipherInput(MsgConn* conn, const uint8_t* bytes, unsigned count) {
    TFArray<uint8_t> plain;
    conn->recvCipher->Decrypt(plain, count, bytes);
    if (!conn->stopped)
        conn->input.Add(plain.Ptr(), count);
}

MsgError MsgDispatchFail(const char* text, unsigned line) {
    return MsgErrorMake(text, MSG_DISPATCH, 0, line);
}

}  // namespace

bool MsgConnMayWait(unsigned ringCapacity, unsigned inRing, unsigned appended, unsigned left) {
    return inRing ? appended == left : left <= ringCapacity / 2;
}

MsgError MsgConnDispatch(MsgConn* conn, const void* bytes, unsigned count, void* dispatchParam) {
    if (MsgConnCountsTraffic())
        MsgPerfAddBytes(MSG_PERF_RECEIVED, count);
    if (!conn->open)
        return MsgDispatchFail("msgConn already closed", __LINE__);
    const auto* at = static_cast<const uint8_t*>(bytes);
    const uint8_t* end = at + count;
    while (at < end) {
        // The mode is looked at again for each packet, because a key reply switches it: the bytes
        // behind the reply in the same read are already enciphered. They are taken in one go,
        // which ends the loop.
        if (conn->mode == MSGCONN_MODE_ENCRYPTED) {
            MsgDecipherInput(conn, at, unsigned(end - at));
            const MsgError error = MsgDispatchStream(conn, dispatchParam);
            if (!error.IsSuccess())
                conn->open = false;
            return error;
        }
        // The length includes the two header bytes; a length of 0 would keep the loop in place. A
        // packet that is not whole in this read is refused rather than kept.
        const unsigned left = unsigned(end - at);
        if (left < 2 || at[1] < 2 || at[1] > left)
            return MsgDispatchFail("Raw dispatch failed", __LINE__);
        const MsgError raw = MsgRawDispatch(conn, at, at[1], dispatchParam);
        if (!raw.IsSuccess()) {
            // The outer name and text replace those of the inner failure. Its line is kept and
            // still tells which check refused the packet.
            MsgError failed = raw;
            failed.function = MSG_DISPATCH;
            failed.text = "Raw dispatch failed";
            return failed;
        }
        at += at[1];
    }
    return MsgErrorSuccess();
}
