/*
 * Turns the server's script trace messages into lines of developer chat. The registered table
 * pairs each message definition with a handler, which reads the record field by field, checks that
 * it was consumed exactly, builds the line with one of the ScrTrace functions and hands it to
 * ScrPrint. ScrPrint is the one way to the chat and refuses text that cannot be a literal. The
 * handlers keep nothing between messages.
 */
#include "Game/Script/Cli/ScrCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <iterator>
#include <string>

namespace {

// The wire's bound counts the terminator: 244 characters and their end.
constexpr uint32_t SCRIPT_MSG_TEXT_PARAM = SCRIPT_MSG_TEXT_CHARS + 1;

// A definition lists the fields in wire order, and its handler must read them in that same order.
// Here that is the id, the unused compact dword, then the text; a change to one side needs the
// same change to the other.
MsgFieldDef s_scrMsgTextDef[] = {MsgFieldMake(MP_MSGID, SCRIPT_MSG_RECV_TEXT), MsgFieldMake(MP_VARINT),
                                 MsgFieldMake(MP_STRING, SCRIPT_MSG_TEXT_PARAM), MsgFieldMake(MP_END)};
MsgFieldDef s_scrMsgConditionDef[] = {MsgFieldMake(MP_MSGID, SCRIPT_MSG_RECV_CONDITION), MsgFieldMake(MP_VARINT),
                                      MsgFieldMake(MP_STRING, SCRIPT_MSG_TEXT_PARAM), MsgFieldMake(MP_BYTE),
                                      MsgFieldMake(MP_END)};
MsgFieldDef s_scrMsgBlockDef[] = {MsgFieldMake(MP_MSGID, SCRIPT_MSG_RECV_BLOCK), MsgFieldMake(MP_VARINT),
                                  MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
MsgFieldDef s_scrMsgHandlerDef[] = {MsgFieldMake(MP_MSGID, SCRIPT_MSG_RECV_HANDLER), MsgFieldMake(MP_VARINT),
                                    MsgFieldMake(MP_STRING, SCRIPT_MSG_TEXT_PARAM), MsgFieldMake(MP_END)};
MsgFieldDef s_scrMsgQuietDef[] = {MsgFieldMake(MP_MSGID, SCRIPT_MSG_RECV_QUIET), MsgFieldMake(MP_VARINT),
                                  MsgFieldMake(MP_END)};
MsgFieldDef s_scrMsgSleepDef[] = {MsgFieldMake(MP_MSGID, SCRIPT_MSG_RECV_SLEEP), MsgFieldMake(MP_VARINT),
                                  MsgFieldMake(MP_VARINT), MsgFieldMake(MP_END)};

// Any value but zero counts as true, so a result byte of 2 prints True.
const char16_t* ScrTruth(uint8_t result) {
    return result ? u"True" : u"False";
}

std::u16string ScrTraceText(const char16_t* text) {
    return u"    " + std::u16string(text);
}

std::u16string ScrTraceCondition(const char16_t* name, uint8_t result) {
    return u"        " + std::u16string(name) + u" evaluated " + ScrTruth(result);
}

std::u16string ScrTraceBlock(uint8_t result) {
    return std::u16string(u"    Condition block evaluated ") + ScrTruth(result);
}

std::u16string ScrTraceHandler(const char16_t* name) {
    return u"Handler: " + std::u16string(name);
}

std::u16string ScrTraceSleep(uint32_t milliseconds) {
    // Printed signed, as the trace always has.
    const std::string digits = std::to_string(static_cast<int32_t>(milliseconds));
    // The digits and the minus sign are ASCII, so each char widens to one UTF-16 unit unchanged. A
    // wire value of 0xFFFFFFFF becomes -1 and prints "Sleep for -1".
    return u"    Sleep for " + std::u16string(digits.begin(), digits.end());
}

// Whether the record held exactly its fields (an Error line otherwise).
bool ScrMsgDone(const CMsgRecordReader& read, uint16_t msgId) {
    if (read.Done())
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Script message %u dropped: the record does not match its fields", unsigned(msgId));
    return false;
}

// A name or text of the server that holds control characters would make
// the line no coded text: it is dropped with an Error line.
void ScrPrint(const std::u16string& line) {
    // The whole line is checked before it is formatted, because it is embedded as a literal
    // parameter of the coded text.
    if (!TextValidateLiteral(line.c_str())) {
        LogMsg(LOG_SEVERITY_ERROR, "Script trace line dropped: it holds control characters");
        return;
    }
    // Without a chat context the line is discarded, with no Error line.
    ChatClient::IContext* chat = CtCliContextGet();
    if (chat && !line.empty())
        chat->AddText(CHAT_CHANNEL_DEV, TextFormat(SCRIPT_TRACE_TEXT, TEXT_PARAM_LITERAL1, line.c_str(), TEXT_PARAM_END));
}

// Shows the pattern of the printing handlers: the id and the compact dword are read only to move
// on to the fields that matter, and the text is used only once ScrMsgDone has accepted the record.
// A dropped record still answers true, so the return value does not tell whether a line was
// printed.
bool ScrRecvText(void*, void* msg) {
    CMsgRecordReader read(s_scrMsgTextDef, msg);
    read.MsgId();
    read.Varint();
    // Holds 244 characters and the terminator, the same bound of 245 that the definition gives the
    // field.
    char16_t text[SCRIPT_MSG_TEXT_PARAM];
    read.Text(text, SCRIPT_MSG_TEXT_PARAM);
    if (ScrMsgDone(read, SCRIPT_MSG_RECV_TEXT))
        ScrPrint(ScrTraceText(text));
    return true;
}

bool ScrRecvCondition(void*, void* msg) {
    CMsgRecordReader read(s_scrMsgConditionDef, msg);
    read.MsgId();
    read.Varint();
    char16_t name[SCRIPT_MSG_TEXT_PARAM];
    read.Text(name, SCRIPT_MSG_TEXT_PARAM);
    // The byte follows the name on the wire, so it can only be read after the text.
    const uint8_t result = read.Byte();
    if (ScrMsgDone(read, SCRIPT_MSG_RECV_CONDITION))
        ScrPrint(ScrTraceCondition(name, result));
    return true;
}

bool ScrRecvBlock(void*, void* msg) {
    CMsgRecordReader read(s_scrMsgBlockDef, msg);
    read.MsgId();
    read.Varint();
    const uint8_t result = read.Byte();
    if (ScrMsgDone(read, SCRIPT_MSG_RECV_BLOCK))
        ScrPrint(ScrTraceBlock(result));
    return true;
}

bool ScrRecvHandler(void*, void* msg) {
    CMsgRecordReader read(s_scrMsgHandlerDef, msg);
    read.MsgId();
    read.Varint();
    char16_t name[SCRIPT_MSG_TEXT_PARAM];
    read.Text(name, SCRIPT_MSG_TEXT_PARAM);
    if (ScrMsgDone(read, SCRIPT_MSG_RECV_HANDLER))
        ScrPrint(ScrTraceHandler(name));
    return true;
}

// Leaves the record unread, as there is nothing to print; the table entry still gives message 479
// a definition and a handler.
bool ScrRecvQuiet(void*, void*) {
    return true;
}

bool ScrRecvSleep(void*, void* msg) {
    CMsgRecordReader read(s_scrMsgSleepDef, msg);
    read.MsgId();
    read.Varint();
    const uint32_t milliseconds = read.Varint();
    if (ScrMsgDone(read, SCRIPT_MSG_RECV_SLEEP))
        ScrPrint(ScrTraceSleep(milliseconds));
    return true;
}

// Each handler builds its reader from the definition it is paired with here, so the two must stay
// matched.
const Msg::MsgRecvDef s_scrMsgRecv[] = {
    {s_scrMsgTextDef, ScrRecvText},       {s_scrMsgConditionDef, ScrRecvCondition},
    {s_scrMsgBlockDef, ScrRecvBlock},     {s_scrMsgHandlerDef, ScrRecvHandler},
    {s_scrMsgQuietDef, ScrRecvQuiet},     {s_scrMsgSleepDef, ScrRecvSleep},
};

}  // namespace

void ScrCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The first message stands for the whole table: the entries are registered together, so
        // finding 475 means the rest are there too.
        const bool registered = Msg::MsgChannelFindRecv(channel, SCRIPT_MSG_RECV_TEXT) != nullptr;
        // Released before the early return, so that both outcomes give back the acquired channel.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_scrMsgRecv)),
                                       s_scrMsgRecv);
}
