#pragma once
// The data-link text's tests: the test links, and a decoder that writes the
// English texts of the client's text table with their parameters (a
// literal holding '<' as the markup's literal run, as the game's decoder
// does), so that links become link buttons.

#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextWalk.h"
#include "Engine/Text/TextWords.h"
#include "Game/Ui/Controls/CtlDataLinkTestLinks.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// A table text as the decoder shows it: the table's doubled backslash is
// one backslash, and the fix-up pass shows an escaped bracket as the bracket.
inline std::u16string DlTestShownText(const std::string& text) {
    std::u16string shown;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 3, "\\\\[") == 0 || text.compare(at, 3, "\\\\]") == 0)
            at += 2;
        shown += char16_t(text[at]);
    }
    return shown;
}

// The English plain texts of the client's text table.
inline const std::map<uint32_t, std::u16string>& DlTestClientTexts() {
    static const std::map<uint32_t, std::u16string> s_texts = [] {
        std::map<uint32_t, std::u16string> texts;
        std::ifstream file(std::string(KX_SOURCE_DIR) + "/Apps/TextPack/Tables/Client.txt");
        std::string line;
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string kind, id, language, form, text;
            if (!std::getline(fields, kind, '\t') || kind != "string" || !std::getline(fields, id, '\t') ||
                !std::getline(fields, language, '\t') || language != "en" || !std::getline(fields, form, '\t') ||
                form != "plain")
                continue;
            std::getline(fields, text);
            texts[uint32_t(std::stoul(id))] = DlTestShownText(text);
        }
        return texts;
    }();
    return s_texts;
}

// The number at pos; pos moves past it.
inline uint64_t DlTestNumber(const char16_t*& pos) {
    CTextRead walk(pos, pos + std::char_traits<char16_t>::length(pos));
    uint64_t value = 0;
    walk.Number(&value);
    pos = walk.Pos();
    return value;
}

// The literal value at pos without its escapes, as the decoder writes
// player text; pos moves past its end word.
inline std::u16string DlTestLiteral(const char16_t*& pos) {
    std::u16string value;
    for (; *pos != TERM_INTERMEDIATE; ++pos) {
        if (*pos == u'\\')
            ++pos;
        value += *pos;
    }
    ++pos;
    if (value.find(u'<') == std::u16string::npos)
        return value;
    const std::string count = std::to_string(value.size());
    return u"<quote=" + std::u16string(count.begin(), count.end()) + u">" + value;
}

// The texts of a test's own ids, which the decoder looks up first.
using DlTestTexts = std::map<uint32_t, std::u16string>;

// The display text of the coded string at pos through its end word; pos
// moves past it. ASCII texts only.
inline std::u16string DlTestDecodeAt(const char16_t*& pos, const DlTestTexts* own = nullptr) {
    std::u16string out;
    for (;;) {
        const uint32_t textId = uint32_t(DlTestNumber(pos));
        std::map<std::u16string, std::u16string> values;
        while (IsParam(*pos)) {
            const unsigned tag = *pos++ - WORD_VALUE_BASE;
            const bool numeric = tag <= TEXT_PARAM_NUMERIC6;
            const unsigned slot = numeric                        ? tag
                                  : tag >= TEXT_PARAM_SEGMENT1 ? tag - TEXT_PARAM_SEGMENT1 + 1
                                                               : tag - TEXT_PARAM_LITERAL1 + 1;
            const std::u16string name = (numeric ? u"%num" : u"%str") + std::u16string(1, char16_t(u'0' + slot)) + u"%";
            if (numeric) {
                const std::string digits = std::to_string(DlTestNumber(pos));
                values[name] = std::u16string(digits.begin(), digits.end());
            } else {
                values[name] = tag <= TEXT_PARAM_LITERAL6 ? DlTestLiteral(pos) : DlTestDecodeAt(pos, own);
            }
        }
        const auto mine = own ? own->find(textId) : DlTestTexts::const_iterator{};
        const auto known = DlTestClientTexts().find(textId);
        std::u16string text = own && mine != own->end()             ? mine->second
                              : known == DlTestClientTexts().end() ? u"#"
                                                                   : known->second;
        for (const auto& [name, value] : values) {
            for (size_t at = text.find(name); at != std::u16string::npos; at = text.find(name, at + value.size()))
                text.replace(at, name.size(), value);
        }
        out += text;
        const char16_t end = *pos++;
        if (end != CONCAT_CODED)
            return out;
    }
}

class CDlTestDecoder final : public ITextDecoder {
public:
    // With the test's own texts, looked up before the client's table.
    explicit CDlTestDecoder(const DlTestTexts* own = nullptr) : m_own(own) {}
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        const char16_t* pos = codedString;
        resultFunc(userData, *pos ? DlTestDecodeAt(pos, m_own).c_str() : u"");
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}

private:
    const DlTestTexts* m_own;
};
