#pragma once
// Stand-ins of the chat context and a chat channel for the tests of other
// modules: the context answers CtCliContextGet while it lives, and every
// operation does nothing and answers nothing, so that a test overrides only
// what it uses.

#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"

#include <string>
#include <utility>
#include <vector>

namespace ChatClient {

class CTestContextStandIn : public IContext {
public:
    CTestContextStandIn() { CtCliContextSet(this); }
    ~CTestContextStandIn() { CtCliContextSet(nullptr); }
    CTestContextStandIn(const CTestContextStandIn&) = delete;
    CTestContextStandIn& operator=(const CTestContextStandIn&) = delete;

    void AddLine(uint32_t, uint32_t, const char16_t*, const char16_t*, const uint8_t*) override {}
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(IContextNotify*) override {}
    void RemoveNotify(IContextNotify*) override {}
};

// A say channel with a name, lines and whether it can send; the texts sent
// on it are kept in said.
class CTestChannelStandIn : public IChannel {
public:
    explicit CTestChannelStandIn(bool canSend = true, std::u16string name = u"",
                                 const std::vector<std::u16string>& texts = {})
        : m_canSend(canSend), m_name(std::move(name)) {
        for (const std::u16string& text : texts)
            m_lines.push_back({0, 0, 0, text});
    }
    virtual ~CTestChannelStandIn() = default;

    void GetColor(uint32_t* color) const override { *color = 0; }
    uint32_t GetId() const override { return 1; }
    const ChatLine* GetLine(uint32_t index) const override {
        return index < m_lines.size() ? &m_lines[index] : nullptr;
    }
    uint32_t GetLineCount() const override { return uint32_t(m_lines.size()); }
    const char16_t* GetName() const override { return m_name.c_str(); }
    uint32_t GetType() const override { return 8; }
    bool CanSend() const override { return m_canSend; }
    bool HasAlert() const override { return false; }
    bool Send(const char16_t* text) override {
        said.push_back(text);
        return true;
    }
    void AddLine(const char16_t*, uint32_t) override {}
    void AddLineCounted(const char16_t*, uint32_t, uint32_t) override {}

    std::vector<std::u16string> said;

private:
    bool m_canSend;
    std::u16string m_name;
    std::vector<ChatLine> m_lines;
};

}  // namespace ChatClient
