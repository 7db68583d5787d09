#pragma once
// The text control tests' decoder.

#include "Engine/Text/TextDecode.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The decoder answers the text of a coded string's first text id (the
// word 0x100 + id), with " [n]" in language n above 0; at once or when
// told to finish.
class CCtlTextTestDecoder final : public ITextDecoder {
public:
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned language,
               bool) override {
        ++m_starts;
        std::u16string text = m_texts[uint32_t(codedString[0] - 0x100)];
        if (language)
            text += u" [" + std::u16string(1, char16_t(u'0' + language)) + u"]";
        if (m_atOnce)
            resultFunc(userData, text.c_str());
        else
            m_pending.push_back({resultFunc, userData, text});
    }
    void Cancel(FTextDecodeResult resultFunc, uint32_t userData) override {
        std::erase_if(m_pending, [&](const Pending& p) { return p.func == resultFunc && p.user == userData; });
    }
    void Finish() {
        const std::vector<Pending> pending = std::move(m_pending);
        m_pending.clear();
        for (const Pending& p : pending)
            p.func(p.user, p.text.c_str());
    }

    struct Pending {
        FTextDecodeResult func;
        uint32_t user;
        std::u16string text;
    };
    std::map<uint32_t, std::u16string> m_texts;
    bool m_atOnce = true;
    uint32_t m_starts = 0;
    std::vector<Pending> m_pending;
};

