/*
 * Connects the chat context to the game channel's messages and to the portal's whisper records.
 * Outgoing lines and megaphones are built as packed records and go to the set sender or, without
 * one, to the game connection. Incoming messages are read field by field and reach the context
 * only if the whole record matched its definition. Whispers come by another path, the queued
 * event, whose payload is checked for length and then unpacked here. The message tables and the
 * event handler are registered separately.
 */
#include "Game/Chat/Cli/CtCliMsg.h"

#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Evt.h"
#include "Game/Chat/Cli/CtCliContextInt.h"
#include "Game/Net/GcGame.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/PlGroup.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/Msg/MsgRecordReader.h"

#include <cstring>
#include <string>
#include <iterator>

namespace {

// The fields must stand in the same order and widths as the packed structs in the header, here
// CtMsgMegaphone, because records are passed as raw bytes of those structs. A change to one needs
// the same change to the other.
MsgFieldDef s_ctMsgMegaphoneDef[] = {MsgFieldMake(MP_MSGID, CT_MSG_SEND_MEGAPHONE), MsgFieldMake(MP_VARINT),
                                     MsgFieldMake(MP_STRING, CHAT_SEND_TEXT_LENGTH), MsgFieldMake(MP_END)};
MsgFieldDef s_ctMsgLineDef[] = {MsgFieldMake(MP_MSGID, CT_MSG_SEND_LINE),
                                MsgFieldMake(MP_STRING, CHAT_SEND_TEXT_LENGTH), MsgFieldMake(MP_BYTE),
                                MsgFieldMake(MP_END)};
MsgFieldDef s_ctMsgTextDef[] = {MsgFieldMake(MP_MSGID, CT_MSG_RECV_TEXT),
                                MsgFieldMake(MP_STRING, CHAT_RECV_TEXT_LENGTH), MsgFieldMake(MP_END)};
MsgFieldDef s_ctMsgShowDef[] = {MsgFieldMake(MP_MSGID, CT_MSG_RECV_SHOW), MsgFieldMake(MP_BYTE),
                                MsgFieldMake(MP_BYTE), MsgFieldMake(MP_STRING, CHAT_SENDER_NAME_LENGTH),
                                MsgFieldMake(MP_BLOB16), MsgFieldMake(MP_END)};

FCtCliMsgSend s_ctMsgSender = nullptr;

void CtMsgDeliver(const void* record, unsigned recordBytes) {
    if (s_ctMsgSender) {
        s_ctMsgSender(record, recordBytes);
        return;
    }
    // With neither a sender nor a connection the request is dropped silently.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, record, recordBytes);
}

// The record reader with the 16 raw bytes of a BLOB16 field.
class CCtMsgRead final : public CMsgRecordReader {
public:
    using CMsgRecordReader::CMsgRecordReader;
    void Blob16(uint8_t (&out)[16]) {
        // Cleared first, so a field that cannot be taken leaves zeros and not stale stack bytes.
        // The parameter is a reference to an array, so sizeof gives 16 and not a pointer's size.
        std::memset(out, 0, sizeof(out));
        if (Take(MP_BLOB16))
            Copy(out, sizeof(out));
    }
    // Call this after the last field has been read; the values read before it may be used only
    // when it returns true.
    bool Checked() {
        if (Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Chat message dropped: the record does not match its fields");
        return false;
    }
};

bool CtRecvText(void*, void* msg) {
    CCtMsgRead read(s_ctMsgTextDef, msg);
    read.MsgId();
    char16_t text[CHAT_RECV_TEXT_LENGTH];
    read.Text(text, CHAT_RECV_TEXT_LENGTH);
    if (read.Checked())
        ChatClient::CtCliContextOwn()->OnServerText(text);
    // True even for a dropped record, so CtCliMsgReceive returns false only when there was nothing
    // to hand to a handler.
    return true;
}

bool CtRecvShow(void*, void* msg) {
    CCtMsgRead read(s_ctMsgShowDef, msg);
    // The reads must follow the order of s_ctMsgShowDef, message id included, or the record will
    // not check out.
    read.MsgId();
    const uint8_t channel = read.Byte();
    const uint8_t displayType = read.Byte();
    char16_t name[CHAT_SENDER_NAME_LENGTH];
    read.Text(name, CHAT_SENDER_NAME_LENGTH);
    uint8_t userId[16];
    read.Blob16(userId);
    if (read.Checked())
        ChatClient::CtCliContextOwn()->OnServerShow(channel, displayType, name, userId);
    return true;
}

Guid CtGuid(const uint8_t (&bytes)[16]) {
    Guid id;
    std::memcpy(&id, bytes, sizeof(id));
    return id;
}

void CtEventQueued(const EvtRecord* record, const void* payload) {
    // This test must come first: the subtraction below is unsigned and would wrap to a huge limit
    // for a payload shorter than the header.
    if (record->bytes < sizeof(EvtPostHeader))
        return;
    EvtPostHeader header;
    // Copied out, so the payload needs no particular alignment.
    std::memcpy(&header, payload, sizeof(header));
    // Only source 0 is taken, and the stated length must fit in what follows the header. With 10
    // bytes after it, a length of 10 passes and 11 is refused; a smaller length passes and the
    // rest is ignored.
    if (header.source != 0 || header.bytes > record->bytes - sizeof(header))
        return;
    CtCliMsgOnPortalRecord(header.code, static_cast<const uint8_t*>(payload) + sizeof(header), header.bytes);
}

}  // namespace

void CtCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // A handler for the show message stands for the whole table, as both receive handlers are
        // registered in one call. The channel is released on either outcome, before the early
        // return.
        const bool registered = Msg::MsgChannelFindRecv(channel, CT_MSG_RECV_SHOW) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    MsgFieldDef* const send[] = {s_ctMsgMegaphoneDef, s_ctMsgLineDef};
    const Msg::MsgRecvDef recv[] = {{s_ctMsgTextDef, CtRecvText}, {s_ctMsgShowDef, CtRecvShow}};
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                            unsigned(std::size(recv)), recv);
}

void CtCliMsgRegisterEvents() {
    // Removing first keeps a repeated call from adding the handler twice.
    EvtRemoveHandler(EVENT_QUEUED, CtEventQueued);
    EvtAddHandler(EVENT_QUEUED, CtEventQueued, 0);
}

void CtCliMsgUnregisterEvents() {
    EvtRemoveHandler(EVENT_QUEUED, CtEventQueued);
}

void CtCliMsgSetSender(FCtCliMsgSend sender) {
    s_ctMsgSender = sender;
}

void CtCliMsgSendLine(const char16_t* text, uint8_t channel) {
    // The record holds the caller's pointer and lives on this stack frame, so a sender that keeps
    // it for later must copy both the record and the text.
    const CtMsgLine record{CT_MSG_SEND_LINE, text, channel};
    CtMsgDeliver(&record, sizeof(record));
}

void CtCliMsgSendMegaphone(uint32_t itemId, const char16_t* text) {
    const CtMsgMegaphone record{CT_MSG_SEND_MEGAPHONE, itemId, text};
    CtMsgDeliver(&record, sizeof(record));
}

MsgFieldDef* CtCliMsgDef(uint16_t msgId) {
    switch (msgId) {
        case CT_MSG_SEND_MEGAPHONE: return s_ctMsgMegaphoneDef;
        case CT_MSG_SEND_LINE: return s_ctMsgLineDef;
        case CT_MSG_RECV_TEXT: return s_ctMsgTextDef;
        case CT_MSG_RECV_SHOW: return s_ctMsgShowDef;
        default: return nullptr;
    }
}

bool CtCliMsgReceive(uint16_t msgId, const uint8_t* packed, unsigned bytes) {
    // Ids of outgoing messages have a definition too, but no handler here, so they are refused
    // along with unknown ids.
    MsgFieldDef* def = msgId == CT_MSG_RECV_TEXT || msgId == CT_MSG_RECV_SHOW ? CtCliMsgDef(msgId) : nullptr;
    CMsgPackBuffer buffer;
    void* record = def ? buffer.Unpack(def, packed, bytes) : nullptr;
    if (!record)
        return false;
    return msgId == CT_MSG_RECV_TEXT ? CtRecvText(nullptr, record) : CtRecvShow(nullptr, record);
}

void CtCliMsgOnPortalRecord(uint32_t code, const void* packed, uint32_t bytes) {
    // Other portal codes are ignored without a log line. Past this test, whatever is not a whisper
    // is a whisper result.
    if (code != GC_PORTAL_EVENT_WHISPER && code != GC_PORTAL_EVENT_WHISPER_RESULT)
        return;
    CMsgPackBuffer buffer;
    const auto* data = static_cast<const uint8_t*>(packed);
    ChatClient::CContext* context = ChatClient::CtCliContextOwn();
    if (code == GC_PORTAL_EVENT_WHISPER) {
        const auto* whisper = static_cast<const GcPortalWhisper*>(buffer.Unpack(g_gcPortalWhisperDef, data, bytes));
        if (!whisper) {
            LogMsg(LOG_SEVERITY_ERROR, "Chat: a whisper record that does not unpack was dropped");
            return;
        }
        // The unpacked texts may lie at odd addresses: each is copied out.
        const std::u16string sender = PortalCommon::PortalRecordText(whisper->senderName, GC_PORTAL_USER_NAME_CHARS);
        const std::u16string game = PortalCommon::PortalRecordText(whisper->gameName, GC_PORTAL_USER_NAME_CHARS);
        const std::u16string text = PortalCommon::PortalRecordText(whisper->text, GC_PORTAL_TEXT_CHARS);
        // A text missing from the record is passed on as null, not as an empty string, so the
        // record's own pointer is tested and not the copy. The pointers handed over last only as
        // long as the local strings, that is, for this call.
        context->OnWhisper(CtGuid(whisper->senderId), whisper->senderName ? sender.c_str() : nullptr,
                           whisper->gameName ? game.c_str() : nullptr, whisper->text ? text.c_str() : nullptr);
        return;
    }
    const auto* result =
        static_cast<const GcPortalWhisperResult*>(buffer.Unpack(g_gcPortalWhisperResultDef, data, bytes));
    if (!result) {
        LogMsg(LOG_SEVERITY_ERROR, "Chat: a whisper result record that does not unpack was dropped");
        return;
    }
    const std::u16string name = PortalCommon::PortalRecordText(result->userName, GC_PORTAL_USER_NAME_CHARS);
    const std::u16string text = PortalCommon::PortalRecordText(result->text, GC_PORTAL_TEXT_CHARS);
    // Names and text follow the same null rule as for a whisper.
    context->OnWhisperResult(uint32_t(result->result), CtGuid(result->userId),
                             result->userName ? name.c_str() : nullptr, result->text ? text.c_str() : nullptr);
}
