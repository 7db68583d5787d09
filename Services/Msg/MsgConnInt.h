#pragma once
// The message connection record, shared by its sending and receiving code.

#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgCmds.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgSendStage.h"

#include "Core/Collections/Array.h"

class ICrypt;

struct MsgConn {
    Io::CIoSocketThunkNotify* socket = nullptr;
    uint32_t channelNumber = 0;
    Msg::IMsgChannel* channel = nullptr;
    MsgConnQueue* queue = nullptr;

    // Receive state of the message in progress.
    const Msg::MsgCmdsRecvEntry* recvMsgCmds = nullptr;
    const Msg::MsgRecvEntry* recvMsgPacked = nullptr;
    Msg::MsgCmdsRecvState cmdsState{};
    int32_t recvMsgId = -1;
    bool recvComplete = false;  // the compact record waits for its handler
    // The stream stopped at a message whose handler asked to stop (message 1
    // of channel 0): that message is handed over again on every later call,
    // and later input is deciphered and dropped.
    bool stopped = false;
    bool open = true;

    // Messages begun per second.
    uint32_t recvCharge = 0;
    uint32_t recvChargeStartMs = 0;
    uint32_t recvChargeHighwater = 0;

    // Deciphered bytes not yet consumed, from inputRead on.
    TFArray<uint8_t> input;
    unsigned inputRead = 0;
    // A partly received full-form message, or a compact record being built;
    // its capacity is fixed at creation.
    TFArray<uint8_t> ring;
    unsigned ringCapacity = 0;

    CMsgUnpackAllocator* allocator = nullptr;
    bool ownsAllocator = false;

    Msg::CMsgSendStage stage;
    // Messages sent before the key reply, packed, waiting for the cipher.
    TFArray<uint8_t> beforeKey;

    uint32_t flushPeriodMs = 0;
    unsigned flushMax = 0;
    TFArray<uint32_t> flushTimes;  // oldest first

    uint32_t mode = MSGCONN_MODE_CLIENT_START;
    FMsgKeyCallback keyCallback = nullptr;
    uint8_t secret[MSG_KEY_SECRET_BYTES] = {};
    ICrypt* recvCipher = nullptr;
    ICrypt* sendCipher = nullptr;
};

struct MsgConnQueue {
    TFArray<MsgConn*> members;
    TFArray<MsgConn*> pending;  // with unsent bytes, in send order
};

uint32_t MsgConnNowMs();
// Whether the calling thread counts the traffic of its connections.
bool MsgConnCountsTraffic();

// The cipher key that key (at most 20 bytes) stands for: five SHA-1 rounds
// over the zero-padded key, added to its words.
void MsgConnStreamKey(const uint8_t* key, unsigned keyBytes, uint8_t out[MSG_KEY_SECRET_BYTES]);
// Whether a full-form message still incomplete after all input may wait in
// the ring, which holds at most half its capacity (no message of the
// channel is longer): one that began in an earlier read (inRing bytes) when
// all left bytes of new input were appended, a new one when its left bytes
// fit in that half.
bool MsgConnMayWait(unsigned ringCapacity, unsigned inRing, unsigned appended, unsigned left);
// Keys both directions with key and enters MSGCONN_MODE_ENCRYPTED.
void MsgConnStartCipher(MsgConn* conn, const uint8_t key[MSG_KEY_SECRET_BYTES]);
