// Arbitrary bytes as a game server's chat traffic, the portal glue's
// whisper records and a stored chat preference chunk, into the chat
// context: the input is a run of records {choice, length, body}. Choices 0
// and 1 hand the body to messages 252 and 253 through the message layer;
// 2 and 3 post it as a whisper or whisper-result record; 4 reads it as a
// preference chunk (four setting bytes, then tabs of {target byte, filter
// dword, name of up to 20 characters}). Whatever the bytes, every channel
// keeps at most its ring of lines, every tab name is 1 to 16 characters and
// every tab targets a channel the client sends to; any breach ends the run.
// Each input ends with the context reset.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Chat/Cli/CtCliContextInt.h"
#include "Game/Chat/Cli/CtCliMsg.h"
#include "Game/Chat/Cli/CtCliPref.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcPortalBodies.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ChatClient::CContext;

constexpr size_t CT_FUZZ_CHOICES = 5;
constexpr size_t CT_FUZZ_NAME_CHARS = 20;

void CtFuzzAssert(const char*, const char*, unsigned) {}
void CtFuzzSend(const void*, unsigned) {}

struct CCtFuzzSetup {
    CCtFuzzSetup() {
        ErrorSetAssertRecorder(CtFuzzAssert);
        CtCliMsgRegisterTables();
        CtCliMsgSetSender(CtFuzzSend);
        PropContextSet(m_context);
    }
    ~CCtFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        CtCliMsgSetSender(nullptr);
        ErrorSetAssertRecorder(nullptr);
    }
    CCtFuzzSetup(const CCtFuzzSetup&) = delete;
    CCtFuzzSetup& operator=(const CCtFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

void CtFuzzPreferences(CContext* context, const uint8_t* body, size_t bytes) {
    if (bytes < 4)
        return;
    std::vector<ChatClient::CtCliPrefTab> tabs;
    size_t at = 4;
    while (at + 6 <= bytes) {
        ChatClient::CtCliPrefTab tab{body[at], 0, {}};
        std::memcpy(&tab.filter, body + at + 1, sizeof(tab.filter));
        const size_t chars = std::min<size_t>(body[at + 5] % (CT_FUZZ_NAME_CHARS + 1), (bytes - at - 6) / 2);
        tab.name.resize(chars);
        std::memcpy(tab.name.data(), body + at + 6, chars * 2);
        tab.name = tab.name.c_str();
        tabs.push_back(tab);
        at += 6 + chars * 2;
    }
    const std::vector<uint8_t> image = ChatClient::CtCliPrefBuildImage(body[0], body[1], body[2], body[3], tabs);
    CtCliPrefApply(context, *reinterpret_cast<const ChatClient::PrefPackChatV0*>(image.data()));
}

void CtFuzzCheck(const CContext* context) {
    for (uint32_t index = 0; index < context->GetChannelCount(); ++index) {
        if (context->GetChannel(index)->GetLineCount() > CHAT_CHANNEL_LINES + 0u)
            abort();
    }
    for (uint32_t index = 0; index < context->GetTabCount(); ++index) {
        const ChatClient::ITab* tab = context->GetTab(index);
        const size_t chars = std::char_traits<char16_t>::length(tab->GetNameRaw());
        if (chars < 1 || chars > CHAT_TAB_NAME_LENGTH || !ConstChatChannelCanClientSend(tab->GetTarget()))
            abort();
    }
    if (context->GetFilterLevel() >= CHAT_FILTER_LEVELS || context->GetTextSize() >= CHAT_TEXT_SIZES)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CCtFuzzSetup s_setup;
    CContext* context = ChatClient::CtCliContextOwn();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t choice = data[at] % CT_FUZZ_CHOICES;
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        if (choice == 0 || choice == 1)
            MsgTestDispatchBody(GC_PROTOCOL_GAME, choice == 0 ? CT_MSG_RECV_TEXT : CT_MSG_RECV_SHOW, body, bytes);
        else if (choice == 2 || choice == 3)
            CtCliMsgOnPortalRecord(choice == 2 ? GC_PORTAL_EVENT_WHISPER : GC_PORTAL_EVENT_WHISPER_RESULT, body,
                                   uint32_t(bytes));
        else
            CtFuzzPreferences(context, body, bytes);
        CtFuzzCheck(context);
        at += 2 + bytes;
    }
    context->Reset();
    if (context->GetTabCount() || context->GetReplyChannel())
        abort();
    return 0;
}
