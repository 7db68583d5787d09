#pragma once
// One run of arbitrary bytes as a game server's conversation traffic into
// a conversation context, for the fuzz program (ConvCliMsgFuzz.cpp) and the
// replay of its seeds. The input is a run of records (Tests/Fuzz/
// FuzzRecords.h): choices 0 to 8 read the body as the wire bytes (after the
// id) of messages 260 to 267 and 501 and hand the record to its handler, 9
// promotes the waiting conversation, 10 chooses the response of the body's
// first byte, 11 ticks the line by the body's first two bytes, 12 ends all.
// After every record the current conversation's texts must fit their
// arrays, its timer fraction must lie in 0..1 and every response must be
// readable. A breach makes Run answer false. Each input ends with none open.

#include "Game/Conversation/Cli/ConvCliContextInt.h"
#include "Game/Conversation/Cli/ConvCliMsg.h"
#include "Services/Msg/MsgCmds.h"
#include "Tests/Fuzz/FuzzRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace ConversationClient {

inline constexpr uint32_t s_convFuzzIds[] = {
    CONV_MSG_RECV_RESPONSE, CONV_MSG_RECV_CHOICE, CONV_MSG_RECV_START, CONV_MSG_RECV_PROMPT, CONV_MSG_RECV_LINE,
    CONV_MSG_RECV_FINISH,   CONV_MSG_RECV_END,    CONV_MSG_RECV_STATE, CONV_MSG_RECV_SELECTED,
};

enum : uint8_t {
    CONV_FUZZ_PROMOTE = uint8_t(std::size(s_convFuzzIds)),
    CONV_FUZZ_CHOOSE,
    CONV_FUZZ_TICK,
    CONV_FUZZ_END_ALL,
    CONV_FUZZ_CHOICES,
};

class CConvFuzzRun {
public:
    explicit CConvFuzzRun(CContext* context) : m_context(context) {}

    bool Run(const uint8_t* data, size_t size) {
        ConvCliContextSet(m_context);
        ConvCliMsgSetSender([](const void*, unsigned) {});
        const bool held = FuzzForEachRecord(data, size, CONV_FUZZ_CHOICES, [this](uint8_t choice,
                                                                                   const uint8_t* body, size_t bytes) {
            Apply(choice, body, bytes);
            return ModelHolds();
        });
        m_context->EndAll();
        ConvCliMsgSetSender(nullptr);
        ConvCliContextSet(nullptr);
        return held && !m_context->HasConversation() && !m_context->GetPending();
    }

private:
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        IConversationInstance* current = m_context->GetConversation();
        if (choice < CONV_FUZZ_PROMOTE)
            Receive(s_convFuzzIds[choice], body, bytes);
        else if (choice == CONV_FUZZ_PROMOTE)
            m_context->PromotePending();
        else if (choice == CONV_FUZZ_CHOOSE && current && bytes)
            current->ChooseResponse(body[0]);
        else if (choice == CONV_FUZZ_TICK && current && bytes >= 2)
            current->Tick(uint32_t(body[0]) | uint32_t(body[1]) << 8);
        else if (choice == CONV_FUZZ_END_ALL)
            m_context->EndAll();
    }

    void Receive(uint32_t msgId, const uint8_t* body, size_t bytes) {
        const ConvMsgCmds cmds = ConvCliMsgGetCmds(msgId);
        alignas(4) uint8_t record[sizeof(ConvMsgLine) + 64] = {};
        Msg::MsgCmdsRecvState state;
        Msg::MsgProcessStart(&state, cmds.cmds, cmds.count);
        const uint8_t* cursor = body;
        uint32_t recordBytes = 0;
        if (Msg::MsgProcess(&state, &cursor, body + bytes, record, sizeof(record), &recordBytes) ==
            Msg::MSG_PROCESS_DONE)
            ConvCliMsgDispatch(msgId, record);
    }

    bool ModelHolds() {
        IConversationInstance* current = m_context->GetConversation();
        if (!current)
            return true;
        if (current->GetRefCount() < 1 || current->GetTimeLeft() > current->GetLineDuration())
            return false;
        const float fraction = current->Tick(0);
        if (!(fraction >= 0.0f && fraction <= 1.0f))
            return false;
        if (const IConversationLine* line = current->GetLine()) {
            const char16_t* third = line->GetThirdText();
            if (Length(line->GetText()) >= CONV_TEXT_CHARS ||
                Length(line->GetSpeakerName()) >= CONV_SPEAKER_NAME_CHARS ||
                (third && Length(third) >= CONV_THIRD_TEXT_CHARS))
                return false;
        }
        if (current->GetTitle() && Length(current->GetTitle()) >= CONV_TITLE_CHARS)
            return false;
        for (uint32_t i = 0; i < current->GetResponseCount(); ++i) {
            const IConversationResponse* response = current->GetResponse(i);
            if (!response || Length(response->GetText()) >= CONV_TEXT_CHARS)
                return false;
        }
        return !current->GetResponse(current->GetResponseCount());
    }

    static size_t Length(const char16_t* text) {
        size_t length = 0;
        while (text[length])
            ++length;
        return length;
    }

    CContext* m_context;
};

}  // namespace ConversationClient
