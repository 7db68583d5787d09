#pragma once
// The chat protocol on the game channel (channel 0) and the portal glue's
// whisper records:
//
//   72 megaphone   varint item id, UTF-16 text (200 characters with the end)
//   73 line        UTF-16 text (200), byte channel
//
//   252 text       UTF-16 coded text (256): the text of the next line
//   253 show       byte channel, byte display type, UTF-16 sender name (72),
//                  16 raw bytes sender portal user id
//
// Event-30 records (source 0): GC_PORTAL_EVENT_WHISPER and
// GC_PORTAL_EVENT_WHISPER_RESULT (Game/Net/GcPortalBodies.h). A record
// that does not match its fields is dropped with an Error line. Client
// context thread only.

#include <cstdint>

enum : uint16_t {
    CT_MSG_SEND_MEGAPHONE = 72,
    CT_MSG_SEND_LINE = 73,
    CT_MSG_RECV_TEXT = 252,
    CT_MSG_RECV_SHOW = 253,
};

// Registers the table once (later calls do nothing).
void CtCliMsgRegisterTables();
void CtCliMsgRegisterEvents();
void CtCliMsgUnregisterEvents();

// Where requests go: the game connection, or a test's sender (null
// restores the connection). The record is the message layer's unpacked form.
using FCtCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void CtCliMsgSetSender(FCtCliMsgSend sender);

void CtCliMsgSendLine(const char16_t* text, uint8_t channel);
void CtCliMsgSendMegaphone(uint32_t itemId, const char16_t* text);

struct MsgFieldDef;

// The definition of a message of the table; null for other ids.
MsgFieldDef* CtCliMsgDef(uint16_t msgId);
// For the fuzz program and tests: a server message's packed bytes through
// its handler (false when they do not unpack), and a portal record's.
bool CtCliMsgReceive(uint16_t msgId, const uint8_t* packed, unsigned bytes);
void CtCliMsgOnPortalRecord(uint32_t code, const void* packed, uint32_t bytes);

#pragma pack(push, 1)
struct CtMsgLine {
    uint16_t msgId;
    const char16_t* text;
    uint8_t channel;
};
struct CtMsgMegaphone {
    uint16_t msgId;
    uint32_t itemId;
    const char16_t* text;
};
struct CtMsgText {
    uint16_t msgId;
    const char16_t* text;
};
struct CtMsgShow {
    uint16_t msgId;
    uint8_t channel;
    uint8_t displayType;
    const char16_t* name;
    uint8_t userId[16];
};
#pragma pack(pop)
