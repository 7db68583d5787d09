#pragma once
// A decoder for the tests of text users: it answers "<prefix><text id>" for
// the coded string of a text id below 256, at once or when told to finish,
// and keeps what was cancelled.

#include "Engine/Text/TextDecode.h"

#include <string>
#include <utility>
#include <vector>

class CTextTestDecoder : public ITextDecoder {
public:
    explicit CTextTestDecoder(std::u16string prefix) : m_prefix(std::move(prefix)) {}

    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned,
               bool) override {
        ++m_started;
        std::u16string text = m_prefix;
        for (const char ch : std::to_string(codedString[0] - 0x100))
            text += char16_t(ch);
        if (m_atOnce)
            resultFunc(userData, text.c_str());
        else
            m_pending.push_back({resultFunc, userData, text});
    }
    void Cancel(FTextDecodeResult resultFunc, uint32_t userData) override {
        m_cancelled.push_back(userData);
        if (m_deaf)
            return;
        std::erase_if(m_pending, [&](const Pending& p) { return p.func == resultFunc && p.user == userData; });
    }
    void Finish() {
        const std::vector<Pending> pending = std::move(m_pending);
        for (const Pending& p : pending)
            p.func(p.user, p.text.c_str());
    }

    struct Pending {
        FTextDecodeResult func;
        uint32_t user;
        std::u16string text;
    };
    std::u16string m_prefix;
    bool m_atOnce = false;
    bool m_deaf = false;  // calls back even what was cancelled
    unsigned m_started = 0;
    std::vector<Pending> m_pending;
    std::vector<uint32_t> m_cancelled;
};
