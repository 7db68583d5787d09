/*
 * Registers the connection layer's own channel-0 messages, two outgoing and six incoming, and
 * handles the incoming ones. Each field table has a packed struct with the same fields in the same
 * order, because a handler casts the unpacked record straight to that struct. Errors and
 * disconnect notices go into the shared game state, transaction results go to the transaction
 * layer, and a frame-time request is answered at once on the game connection. Ping samples and
 * load values stay in a record here, which the getters at the end read back.
 */
#include "Game/Net/GcGame.h"
#include "Game/Net/GcGameInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Evt.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"

#include <cstring>

namespace {

enum : unsigned {
    GC_GAME_PING_SAMPLES = 10,
    // Inclusive: a sample of 5000 is kept, one of 5001 is not.
    GC_GAME_PING_MAX_MS  = 5000,
    GC_GAME_FRAME_MS     = 40,  // reported when the frame counter reads 0
};

// Sent and received ids are separate number ranges, so 1 is the goodbye going out and the error
// coming in.
enum : uint16_t {
    GC_GAME_SEND_GOODBYE    = 1,
    GC_GAME_SEND_FRAME_TIME = 2,
    GC_GAME_RECV_ERROR      = 1,
    GC_GAME_RECV_DISCONNECT = 2,
    GC_GAME_RECV_FRAME_ASK  = 3,
    GC_GAME_RECV_PING       = 4,
    GC_GAME_RECV_LOAD       = 5,
    GC_GAME_RECV_TRANS_DONE = 485,
};

#pragma pack(push, 1)
struct GcGameMsgId {
    uint16_t msgId;
};
// Used both ways: for the ping sample received and the frame-time report sent.
struct GcGameMsgValue {
    uint16_t msgId;
    uint32_t value;
};
struct GcGameMsgError {
    uint16_t msgId;
    uint32_t words[4];
};
// The packing puts the pointer at offset 6 with no padding; the setup below asserts that size.
struct GcGameMsgDisconnect {
    uint16_t msgId;
    uint32_t reasonId;
    const char16_t* text;  // may be unaligned
};
struct GcGameMsgTransDone {
    uint16_t msgId;
    uint32_t transId;
    uint32_t words[4];
};
// All five words must be here because the field table unpacks five, although two are used.
struct GcGameMsgLoad {
    uint16_t msgId;
    uint16_t values[5];
};
#pragma pack(pop)

struct GcGamePing {
    // A zero entry ends the history, so a cleared array reads as empty.
    uint32_t samples[GC_GAME_PING_SAMPLES];  // newest first
    uint16_t load[2];
};

GcGamePing s_gamePing;
FGcFrameTime s_gameFrameSource = nullptr;

MsgFieldDef s_gameSendGoodbye[] = {MsgFieldMake(MP_MSGID, GC_GAME_SEND_GOODBYE), MsgFieldMake(MP_END)};
MsgFieldDef s_gameSendFrameTime[] = {MsgFieldMake(MP_MSGID, GC_GAME_SEND_FRAME_TIME),
                                     MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};
MsgFieldDef s_gameRecvError[] = {MsgFieldMake(MP_MSGID, GC_GAME_RECV_ERROR), MsgFieldMake(MP_VARINT),
                                 MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT),
                                 MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};
MsgFieldDef s_gameRecvDisconnect[] = {MsgFieldMake(MP_MSGID, GC_GAME_RECV_DISCONNECT), MsgFieldMake(MP_VARINT),
                                      MsgFieldMake(MP_STRING, GC_GAME_REASON_CHARS), MsgFieldMake(MP_END)};
MsgFieldDef s_gameRecvTransDone[] = {MsgFieldMake(MP_MSGID, GC_GAME_RECV_TRANS_DONE), MsgFieldMake(MP_VARINT),
                                     MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT),
                                     MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT),
                                     MsgFieldMake(MP_END)};
MsgFieldDef s_gameRecvFrameAsk[] = {MsgFieldMake(MP_MSGID, GC_GAME_RECV_FRAME_ASK), MsgFieldMake(MP_END)};
MsgFieldDef s_gameRecvPing[] = {MsgFieldMake(MP_MSGID, GC_GAME_RECV_PING), MsgFieldMake(MP_VARINT),
                                MsgFieldMake(MP_END)};
MsgFieldDef s_gameRecvLoad[] = {MsgFieldMake(MP_MSGID, GC_GAME_RECV_LOAD), MsgFieldMake(MP_WORD),
                                MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD),
                                MsgFieldMake(MP_WORD), MsgFieldMake(MP_END)};

// The four words of a packed record (possibly unaligned).
StsErrorPacked GcGameErrorOf(const void* packedWords) {
    uint32_t words[4];
    // Copied out first because the words start at offset 2 or 6 of a packed struct, where they may
    // be misaligned for a direct read.
    memcpy(words, packedWords, sizeof(words));
    // Each word is cut to 16 bits; a code word of 65535 becomes -1.
    return StsErrorPacked{int16_t(words[0]), uint16_t(words[1]), uint16_t(words[2]), int16_t(words[3])};
}

// The server's error: kept unless an error is already kept; 0 ends the
// dispatch.
bool GcGameRecvError(void*, void* msg) {
    GcGameState& game = GcGameGetState();
    if (game.error.code == GC_NET_SUCCESS)
        game.error = GcGameErrorOf(static_cast<const GcGameMsgError*>(msg)->words);
    return false;
}

// Just records the notice: no error is set and the connection stays open until it is closed or
// lost.
bool GcGameRecvDisconnect(void*, void* msg) {
    const auto* notice = static_cast<const GcGameMsgDisconnect*>(msg);
    GcGameState& game = GcGameGetState();
    unsigned chars = 0;
    // Stops after 2047 characters at most, so the terminator written below still fits in the last
    // slot.
    for (; chars < GC_GAME_REASON_CHARS - 1; ++chars) {
        char16_t c;
        memcpy(&c, notice->text + chars, sizeof(c));
        if (!c)
            break;
        game.reason[chars] = c;
    }
    game.reason[chars] = 0;
    game.reasonId = notice->reasonId;
    LogMsg(LOG_SEVERITY_DEBUG, u"DisconnectEx %s msgId %u\n", game.reason, game.reasonId);
    return true;
}

bool GcGameRecvTransDone(void*, void* msg) {
    const auto* done = static_cast<const GcGameMsgTransDone*>(msg);
    GcSrvFinishTransaction(done->transId, GcGameErrorOf(done->words));
    return true;
}

bool GcGameRecvFrameAsk(void*, void*) {
    const uint32_t counter = s_gameFrameSource ? s_gameFrameSource() : 0;
    // Integer division: a counter of 3 reports 333, and one above 1000 reports 0.
    const GcGameMsgValue report{GC_GAME_SEND_FRAME_TIME, counter ? 1000 / counter : uint32_t(GC_GAME_FRAME_MS)};
    MsgConnSend(GcGetGameConn(), &report, sizeof(report));
    return true;
}

bool GcGameRecvPing(void*, void* msg) {
    const uint32_t sample = static_cast<const GcGameMsgValue*>(msg)->value;
    if (sample <= GC_GAME_PING_MAX_MS) {
        // Moves nine samples down one place and drops the tenth; the ranges overlap, hence
        // memmove.
        memmove(s_gamePing.samples + 1, s_gamePing.samples, sizeof(s_gamePing.samples) - sizeof(uint32_t));
        s_gamePing.samples[0] = sample;
    }
    // Posted without a payload, and also when the sample was too large to keep.
    EvtPost(GcConnGetContext(), 0, GC_NET_EVENT_PING, nullptr, 0);
    return true;
}

bool GcGameRecvLoad(void*, void* msg) {
    const auto* load = static_cast<const GcGameMsgLoad*>(msg);
    s_gamePing.load[0] = load->values[0];
    s_gamePing.load[1] = load->values[1];
    return true;
}

// Channel 0 holds the tables of every game module, each registered once by
// its static initialiser; the connection layer's own are these.
struct GcGameMessagesSetup {
    GcGameMessagesSetup() {
        static_assert(sizeof(GcGameMsgDisconnect) == 6 + sizeof(void*));
        MsgFieldDef* const sends[] = {s_gameSendGoodbye, s_gameSendFrameTime};
        const Msg::MsgRecvDef recvs[] = {
            {s_gameRecvError, GcGameRecvError},         {s_gameRecvDisconnect, GcGameRecvDisconnect},
            {s_gameRecvTransDone, GcGameRecvTransDone}, {s_gameRecvFrameAsk, GcGameRecvFrameAsk},
            {s_gameRecvPing, GcGameRecvPing},           {s_gameRecvLoad, GcGameRecvLoad},
        };
        // The counts 2 and 6 are literals and must follow the arrays above when a message is
        // added.
        Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, 2, sends, 6, recvs);
    }
};
// Must stay below the field tables: objects in one source file are initialised in the order of
// their definitions.
const GcGameMessagesSetup s_gameMessagesSetup;

}  // namespace

void GcGameSendGoodbye(MsgConn* conn) {
    const GcGameMsgId goodbye{GC_GAME_SEND_GOODBYE};
    MsgConnSend(conn, &goodbye, sizeof(goodbye));
}

// With samples 80, 120, 0 the sum is 200 over 2, so the average is 100 and the latest 80. A zero
// in front gives 0 for both, which also avoids dividing by zero.
void GcGetPing(uint32_t* average, uint32_t* latest) {
    uint32_t sum = 0;
    unsigned count = 0;
    for (; count < GC_GAME_PING_SAMPLES && s_gamePing.samples[count]; ++count)
        sum += s_gamePing.samples[count];
    *latest = s_gamePing.samples[0];
    *average = count ? sum / count : 0;
}

// Clears the samples alone; the load values stay.
void GcClearPing() {
    memset(s_gamePing.samples, 0, sizeof(s_gamePing.samples));
}

void GcGetServerLoad(uint16_t* load0, uint16_t* load1) {
    *load0 = s_gamePing.load[0];
    *load1 = s_gamePing.load[1];
}

void GcGameSetFrameTimeSource(FGcFrameTime source) {
    s_gameFrameSource = source;
}
