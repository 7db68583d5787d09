/*
 * Turns unpacked game-channel messages into calls on the conversation context, and the player's
 * choice or leaving into records sent back. Word arrays describe each message's layout, and two
 * tables built from them serve lookup, registration and dispatch alike. A received record is cast
 * to its struct, its conversation is looked up by handle (a start message creates one instead),
 * and its fields are narrowed, copied and passed to the instance. Outgoing records all leave
 * through ConvMsgSend, which picks between a sender set by a test and the game connection.
 */
#include "Game/Conversation/Cli/ConvCliMsg.h"

#include "Game/Conversation/Cli/ConvCliContext.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgCmds.h"
#include "Services/Msg/MsgConn.h"

#include <iterator>

namespace {

using namespace ConversationClient;

constexpr uint32_t CONV_DWORD = MSG_FIELD(MSG_FIELD_UINT, 0, 4);
constexpr uint32_t CONV_BYTE = MSG_FIELD(MSG_FIELD_UINT, 0, 1);
constexpr uint32_t ConvText(uint32_t chars) {
    return MSG_FIELD(MSG_FIELD_STRING, 1, chars);
}

// Each array must follow its struct field by field, since the handlers cast the unpacked record
// straight to that struct. ConvMsgResponse, for example, has seven full integers after the id,
// then one byte field in a 32-bit slot, then 512 text units.
constexpr uint32_t s_convCmdsChoose[] = {CONV_MSG_SEND_CHOOSE, CONV_DWORD, CONV_DWORD};
constexpr uint32_t s_convCmdsEnd[] = {CONV_MSG_SEND_END, CONV_DWORD};
constexpr uint32_t s_convCmdsResponse[] = {CONV_MSG_RECV_RESPONSE, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_DWORD,
                                           CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_BYTE, ConvText(512)};
constexpr uint32_t s_convCmdsChoice[] = {CONV_MSG_RECV_CHOICE, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_DWORD,
                                         CONV_DWORD, CONV_BYTE, ConvText(512)};
// The source id comes before the handle here, while the other received messages have the handle
// first.
constexpr uint32_t s_convCmdsStart[] = {CONV_MSG_RECV_START, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_BYTE,
                                        ConvText(64)};
constexpr uint32_t s_convCmdsPrompt[] = {CONV_MSG_RECV_PROMPT, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_DWORD,
                                         CONV_DWORD, CONV_DWORD, ConvText(512)};
// The fourth integer and the one after the first text are never read by the handler, but they must
// stay: without them every later field would land in the wrong slot.
constexpr uint32_t s_convCmdsLine[] = {CONV_MSG_RECV_LINE, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_DWORD,
                                       CONV_BYTE, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_BYTE,
                                       ConvText(512), CONV_DWORD, CONV_DWORD, ConvText(64), ConvText(128)};
constexpr uint32_t s_convCmdsFinish[] = {CONV_MSG_RECV_FINISH, CONV_DWORD, CONV_DWORD};
// Same layout as 78, so ConvMsgEnd serves both directions.
constexpr uint32_t s_convCmdsEndRecv[] = {CONV_MSG_RECV_END, CONV_DWORD};
constexpr uint32_t s_convCmdsState[] = {CONV_MSG_RECV_STATE, CONV_DWORD, CONV_DWORD, CONV_DWORD, CONV_DWORD};
constexpr uint32_t s_convCmdsSelected[] = {CONV_MSG_RECV_SELECTED, CONV_DWORD, CONV_DWORD, CONV_DWORD};

FConvCliMsgSend s_convMsgSender = nullptr;

// The texts of a record, terminated in their arrays whatever came.
template <size_t N>
const char16_t* ConvMsgText(char16_t (&text)[N]) {
    // Written even when the text is shorter, where it changes nothing that is read. A text that
    // fills all 512 units keeps 511. The result points into the record, so it lasts no longer than
    // the record does.
    text[N - 1] = 0;
    return text;
}

// Holds the reference FindConversation gives for the handler's time.
class CConvMsgFound {
public:
    // Without a context the pointer is null, just as for a handle that is not found, so handlers
    // need one test for both.
    explicit CConvMsgFound(uint32_t handle) {
        IContext* context = ConvCliContextGet();
        m_conversation = context ? context->FindConversation(handle) : nullptr;
    }
    // Runs after the handler's body, so the instance outlives any call in it that makes the
    // context let go of the conversation.
    ~CConvMsgFound() {
        if (m_conversation)
            m_conversation->Release();
    }
    // A copy would release the same reference a second time.
    CConvMsgFound(const CConvMsgFound&) = delete;
    CConvMsgFound& operator=(const CConvMsgFound&) = delete;

    IConversationInstance* Get() const { return m_conversation; }
    // The conversation when its current line is the id, else null.
    IConversationInstance* AtLine(uint32_t lineId) const {
        return m_conversation && m_conversation->GetLineId() == lineId ? m_conversation : nullptr;
    }

private:
    IConversationInstance* m_conversation;
};

bool ConvRecvResponse(void* msg, void*) {
    auto* m = static_cast<ConvMsgResponse*>(msg);
    const CConvMsgFound found(m->handle);
    if (IConversationInstance* conversation = found.AtLine(m->lineId)) {
        ConversationResponseRecord response;
        response.responseId = m->responseId;
        response.skillId = m->skillId;
        // Wire integers are unsigned; the cast gives back negative values, so 0xFFFFFFFF becomes
        // -1.
        response.value4 = static_cast<int32_t>(m->value4);
        response.val = static_cast<int32_t>(m->val);
        response.value2 = static_cast<int32_t>(m->value2);
        // The slot is 32 bits wide but the field is a byte, so the upper bits are cut off: 0x105
        // counts as 5.
        response.value3 = static_cast<int32_t>(m->value3 & 0xFF);
        // This message has no fields for these two, so they get the same constants that
        // ConvRecvChoice uses when the line's values are not asked for.
        response.valueB = 0;
        response.valueC = 2;
        response.text = ConvMsgText(m->text);
        conversation->AddResponse(response);
    }
    return true;
}

bool ConvRecvChoice(void* msg, void*) {
    auto* m = static_cast<ConvMsgChoice*>(msg);
    const CConvMsgFound found(m->handle);
    if (IConversationInstance* conversation = found.AtLine(m->lineId)) {
        const bool useLineValues = (m->useLineValues & 0xFF) != 0;
        ConversationResponseRecord response;
        response.responseId = m->responseId;
        response.skillId = m->skillId;
        response.value4 = static_cast<int32_t>(m->value4);
        // Fixed values, as this kind of response carries just value4 of the four.
        response.val = 0;
        response.value2 = 9;
        response.value3 = 10;
        // AtLine has already matched the line, so the values come from the line the response
        // belongs to. With 13 and 14 on the line the response gets 13 and 14; with the byte clear
        // it gets 0 and 2.
        response.valueB = useLineValues ? conversation->GetLineValueD() : 0;
        response.valueC = useLineValues ? conversation->GetLineValueE() : 2;
        response.text = ConvMsgText(m->text);
        conversation->AddResponse(response);
    }
    return true;
}

bool ConvRecvStart(void* msg, void*) {
    auto* m = static_cast<ConvMsgStart*>(msg);
    if (IContext* context = ConvCliContextGet()) {
        // The argument order is source, line, handle, unlike the struct's source, handle, line.
        // All three are uint32_t, so a swap would still compile.
        IConversationInstance* conversation =
            context->StartConversation(m->sourceId, m->lineId, m->handle, m->kind & 0xFF, ConvMsgText(m->title));
        // The call hands its caller a reference; nothing more is done with the conversation here,
        // so it is given back at once.
        conversation->Release();
    }
    return true;
}

bool ConvRecvPrompt(void* msg, void*) {
    auto* m = static_cast<ConvMsgPrompt*>(msg);
    const CConvMsgFound found(m->handle);
    if (IConversationInstance* conversation = found.AtLine(m->lineId)) {
        ConversationPromptRecord prompt;
        prompt.value = static_cast<int32_t>(m->value);
        prompt.selectedResponseId = static_cast<int32_t>(m->selectedResponseId);
        prompt.value2 = static_cast<int32_t>(m->promptValue2);
        prompt.value4 = static_cast<int32_t>(m->promptValue4);
        prompt.text = ConvMsgText(m->text);
        conversation->SetPromptResponse(prompt);
    }
    return true;
}

bool ConvRecvLine(void* msg, void*) {
    auto* m = static_cast<ConvMsgLine*>(msg);
    const CConvMsgFound found(m->handle);
    // Uses Get and not AtLine: this message sets the current line, so its line id normally differs
    // from the one in place, and a match would keep new lines out.
    if (IConversationInstance* conversation = found.Get()) {
        ConversationLineRecord line;
        line.lineId = m->lineId;
        line.durationMs = m->durationMs;
        line.valueA = static_cast<int32_t>(m->valueA & 0xFF);
        line.flags = m->flags;
        line.valueB = static_cast<int32_t>(m->valueB);
        line.valueC = static_cast<int32_t>(m->valueC);
        line.valueD = static_cast<int32_t>(m->valueD);
        line.valueE = static_cast<int32_t>(m->valueE & 0xFF);
        line.text = ConvMsgText(m->text);
        line.valueF = static_cast<int32_t>(m->valueF);
        line.speakerName = ConvMsgText(m->speakerName);
        line.thirdText = ConvMsgText(m->thirdText);
        conversation->SetLine(line);
    }
    return true;
}

bool ConvRecvFinish(void* msg, void*) {
    auto* m = static_cast<ConvMsgFinish*>(msg);
    const CConvMsgFound found(m->handle);
    // The line id is passed on for the instance to judge, not compared here.
    if (IConversationInstance* conversation = found.Get())
        conversation->FinishLine(m->lineId);
    return true;
}

bool ConvRecvEnd(void* msg, void*) {
    auto* m = static_cast<ConvMsgEnd*>(msg);
    const CConvMsgFound found(m->handle);
    // The lookup comes first, so a handle that is not open never reaches EndConversation, and the
    // reference in found keeps the instance alive while it is being ended.
    IContext* context = ConvCliContextGet();
    if (found.Get() && context)
        context->EndConversation(m->handle);
    return true;
}

bool ConvRecvState(void* msg, void*) {
    auto* m = static_cast<ConvMsgState*>(msg);
    const CConvMsgFound found(m->handle);
    if (IConversationInstance* conversation = found.AtLine(m->lineId))
        conversation->SetResponseState(m->responseId, m->state);
    return true;
}

bool ConvRecvSelected(void* msg, void*) {
    auto* m = static_cast<ConvMsgSelected*>(msg);
    const CConvMsgFound found(m->handle);
    if (IConversationInstance* conversation = found.AtLine(m->lineId))
        conversation->SetSelectedResponse(static_cast<int32_t>(m->responseId));
    return true;
}

// The first word of each array is the message id, and the lookups below rely on that.
const Msg::MsgCmdsSendDef s_convMsgSend[] = {
    {s_convCmdsChoose, uint32_t(std::size(s_convCmdsChoose))},
    {s_convCmdsEnd, uint32_t(std::size(s_convCmdsEnd))},
};

// Takes the array itself, not a pointer, because std::size needs its length.
#define CONV_RECV(cmds, handler) {cmds, uint32_t(std::size(cmds)), handler}
// Searched by id, so the order is free; the fuzz run numbers its choices from its own list.
const Msg::MsgCmdsRecvDef s_convMsgRecv[] = {
    CONV_RECV(s_convCmdsResponse, ConvRecvResponse), CONV_RECV(s_convCmdsChoice, ConvRecvChoice),
    CONV_RECV(s_convCmdsStart, ConvRecvStart),       CONV_RECV(s_convCmdsPrompt, ConvRecvPrompt),
    CONV_RECV(s_convCmdsLine, ConvRecvLine),         CONV_RECV(s_convCmdsFinish, ConvRecvFinish),
    CONV_RECV(s_convCmdsEndRecv, ConvRecvEnd),       CONV_RECV(s_convCmdsState, ConvRecvState),
    CONV_RECV(s_convCmdsSelected, ConvRecvSelected),
};
#undef CONV_RECV

// A set sender takes the record in place of the connection. With neither, the record is dropped
// silently.
void ConvMsgSend(const void* record, unsigned bytes) {
    if (s_convMsgSender) {
        s_convMsgSender(record, bytes);
        return;
    }
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSendCmds(conn, record, bytes);
}

}  // namespace

// The arrays returned are constants that live as long as the program, so callers may keep the
// pointer.
ConvMsgCmds ConvCliMsgGetCmds(uint32_t msgId) {
    for (const Msg::MsgCmdsSendDef& def : s_convMsgSend) {
        if (def.cmds[0] == msgId)
            return {def.cmds, def.count};
    }
    for (const Msg::MsgCmdsRecvDef& def : s_convMsgRecv) {
        if (def.cmds[0] == msgId)
            return {def.cmds, def.count};
    }
    return {nullptr, 0};
}

void ConvCliMsgRegisterTables() {
    uint32_t largest = 0;
    // All messages are registered in one call, so finding the start message proves that the rest
    // are there. The acquired channel is released on both paths, before the early return too.
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        const bool registered = Msg::MsgChannelFindRecvCmds(channel, CONV_MSG_RECV_START) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterCmds(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_convMsgSend)),
                                s_convMsgSend, unsigned(std::size(s_convMsgRecv)), s_convMsgRecv);
}

// The initialiser follows the struct's field order, and the record lives on the stack for the
// length of the call.
void ConvCliMsgSendChoose(uint32_t handle, uint32_t responseId) {
    const ConvMsgChoose record = {CONV_MSG_SEND_CHOOSE, handle, responseId};
    ConvMsgSend(&record, sizeof(record));
}

void ConvCliMsgSendEnd(uint32_t handle) {
    const ConvMsgEnd record = {CONV_MSG_SEND_END, handle};
    ConvMsgSend(&record, sizeof(record));
}

void ConvCliMsgSetSender(FConvCliMsgSend sender) {
    s_convMsgSender = sender;
}

// Searches received messages only, so 77 and 78 answer false. The record must be writable and have
// the full size of the id's struct: handlers terminate texts in place and are given no length.
bool ConvCliMsgDispatch(uint32_t msgId, void* record) {
    for (const Msg::MsgCmdsRecvDef& def : s_convMsgRecv) {
        if (def.cmds[0] == msgId)
            return def.dispatch(record, nullptr);
    }
    return false;
}
