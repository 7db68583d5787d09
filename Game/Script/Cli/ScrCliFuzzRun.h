#pragma once
// One run of arbitrary bytes as a game server's script trace into the
// thread's script trace client, for the fuzz program (ScrCliMsgFuzz.cpp)
// and the replay of its seeds. The input is a run of records (Tests/Fuzz/
// FuzzRecords.h): choices 0 to 5 hand the body to messages 475 to 480
// through the message layer. Every chat line the trace adds must be a coded
// text. A breach makes Run answer false.

#include "Engine/Text/Text.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Net/GcConn.h"
#include "Game/Script/Cli/ScrCliMsg.h"
#include "Tests/Fuzz/FuzzRecords.h"
#include "Tests/MsgTestDispatch.h"

#include <cstddef>
#include <cstdint>

namespace ScriptClient {

enum : uint8_t { SCR_FUZZ_CHOICES = 6 };

class CScrFuzzRun {
public:
    bool Run(const uint8_t* data, size_t size) {
        CChat chat;
        CtCliContextSet(&chat);
        const bool held = FuzzForEachRecord(data, size, SCR_FUZZ_CHOICES, [&](uint8_t choice, const uint8_t* body,
                                                                               size_t bytes) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, uint16_t(SCRIPT_MSG_RECV_TEXT + choice), body, bytes);
            return chat.valid;
        });
        CtCliContextSet(nullptr);
        return held;
    }

private:
    class CChat final : public ChatClient::IContext {
    public:
        void AddLine(uint32_t, uint32_t, const char16_t*, const char16_t*, const uint8_t*) override {}
        uint32_t GetFilterLevel() const override { return 0; }
        void SetFilterLevel(uint32_t) override {}
        void AddNotify(ChatClient::IContextNotify*) override {}
        void RemoveNotify(ChatClient::IContextNotify*) override {}
        void AddText(uint32_t, const char16_t* codedText) override {
            valid = valid && codedText && TextValidateCoded(codedText);
        }
        bool valid = true;
    };
};

}  // namespace ScriptClient
