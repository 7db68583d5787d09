#include "Game/Chat/Cli/CtCliContext.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <vector>

namespace {

class CCtCliLogOnly final : public ChatClient::IContext {
public:
    void AddLine(uint32_t channel, uint32_t displayType, const char16_t*, const char16_t*,
                 const uint8_t*) override {
        LogMsg(LOG_SEVERITY_DEBUG, "Chat line for channel %u (display type %u) not shown: no chat channels.",
               channel, displayType);
    }

    uint32_t GetFilterLevel() const override { return m_filterLevel; }

    // A listener may leave while it hears of the change.
    void SetFilterLevel(uint32_t level) override {
        if (level == m_filterLevel)
            return;
        const uint32_t old = m_filterLevel;
        m_filterLevel = level;
        const std::vector<ChatClient::IContextNotify*> listeners = m_listeners;
        for (ChatClient::IContextNotify* listener : listeners) {
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
                listener->OnFilterLevelChanged(old, level);
        }
    }

    void AddNotify(ChatClient::IContextNotify* notify) override {
        if (notify && std::find(m_listeners.begin(), m_listeners.end(), notify) == m_listeners.end())
            m_listeners.push_back(notify);
    }

    void RemoveNotify(ChatClient::IContextNotify* notify) override { std::erase(m_listeners, notify); }

private:
    uint32_t m_filterLevel = 0;
    std::vector<ChatClient::IContextNotify*> m_listeners;
};

ChatClient::IContext* s_chatTestContext = nullptr;

}  // namespace

ChatClient::IContext* CtCliContextGet() {
    static CCtCliLogOnly s_context;
    return s_chatTestContext ? s_chatTestContext : &s_context;
}

void CtCliContextSet(ChatClient::IContext* context) {
    s_chatTestContext = context;
}
