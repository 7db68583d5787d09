#include "Game/Chat/Cli/CtCliContext.h"

#include "Core/Platform/Common/Log.h"

namespace {

class CCtCliLogOnly final : public ChatClient::IContext {
public:
    void AddLine(uint32_t channel, uint32_t displayType, const char16_t*, const char16_t*,
                 const uint8_t*) override {
        LogMsg(LOG_SEVERITY_DEBUG, "Chat line for channel %u (display type %u) not shown: no chat channels.",
               channel, displayType);
    }
};

}  // namespace

ChatClient::IContext* CtCliContextGet() {
    static CCtCliLogOnly s_context;
    return &s_context;
}
