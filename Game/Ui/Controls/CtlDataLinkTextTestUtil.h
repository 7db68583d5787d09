#pragma once
// The data-link text's tests: links of a table by link string (type, name,
// colour, the user's locality), counted while alive; and a decoder that
// writes the English texts of the client's text table with their
// parameters (a literal holding '<' as the markup's literal run, as the
// game's decoder does), so that links become link buttons.

#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextWords.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// ---- Links ----

struct DlTestLinkSpec {
    EDataLinkType type;
    std::u16string name;  // a coded text
    uint32_t color;
    bool localUser;
};

inline std::map<std::u16string, DlTestLinkSpec> s_dlTestLinks;
inline int s_dlTestLinksAlive = 0;

class CDlTestUser final : public PortalClient::IUser {
public:
    explicit CDlTestUser(bool local) : m_local(local) {}
    bool IsLocalUser() override { return m_local; }
    const char16_t* GetName() override { return u"Kx2:Someone.1234"; }
    uint32_t GetStatus() override { return 0; }

private:
    bool m_local;
};

class CDlTestLink final : public IDataLink {
public:
    explicit CDlTestLink(const DlTestLinkSpec& spec) : m_spec(spec), m_user(spec.localUser) { ++s_dlTestLinksAlive; }
    void Release() override {
        --s_dlTestLinksAlive;
        delete this;
    }
    EDataLinkType GetType() const override { return m_spec.type; }
    const char16_t* GetName() const override { return m_spec.name.c_str(); }
    uint32_t GetColor() const override { return m_spec.color; }
    const ItemClient::CItem* GetItem() const override { return nullptr; }
    const Content::IPointOfInterestDef* GetPointOfInterest() const override { return s_point; }
    const Content::ISkillDef* GetSkill() const override { return nullptr; }
    const Content::ITraitDef* GetTrait() const override { return nullptr; }
    bool GetTemplate(uint32_t values[2]) const override {
        values[0] = values[1] = 0;
        return m_spec.type == DATA_LINK_TYPE_TEMPLATE;
    }
    PortalClient::IUser* GetUser() const override {
        return m_spec.type == DATA_LINK_TYPE_USER ? const_cast<CDlTestUser*>(&m_user) : nullptr;
    }

    // What point-of-interest links answer.
    static inline const Content::IPointOfInterestDef* s_point = nullptr;

private:
    ~CDlTestLink() = default;

    DlTestLinkSpec m_spec;
    CDlTestUser m_user;
};

inline IDataLink* DlTestDecode(const char16_t* linkString) {
    const auto found = s_dlTestLinks.find(linkString);
    return found == s_dlTestLinks.end() ? nullptr : new CDlTestLink(found->second);
}

// A coded name of a literal.
inline std::u16string DlTestName(const char16_t* literal) {
    return TextFormat(49787, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

// ---- Decoding ----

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
            texts[uint32_t(std::stoul(id))] = std::u16string(text.begin(), text.end());
        }
        return texts;
    }();
    return s_texts;
}

// The display text of the coded string at pos through its end word; pos
// moves past it. ASCII texts only.
inline std::u16string DlTestDecodeAt(const char16_t*& pos) {
    const auto number = [&pos] {
        uint64_t value = 0;
        for (;;) {
            const char16_t word = *pos++;
            value = value * WORD_VALUE_RANGE + ((word & ~WORD_BIT_MORE) - WORD_VALUE_BASE);
            if (!(word & WORD_BIT_MORE))
                return value;
        }
    };
    std::u16string out;
    for (;;) {
        const uint32_t textId = uint32_t(number());
        std::map<std::u16string, std::u16string> params;
        while (IsParam(*pos)) {
            const unsigned tag = *pos++ - WORD_VALUE_BASE;
            if (tag <= TEXT_PARAM_NUMERIC6) {
                const std::string digits = std::to_string(number());
                params[u"%num" + std::u16string(1, char16_t(u'0' + tag)) + u"%"] =
                    std::u16string(digits.begin(), digits.end());
                continue;
            }
            const unsigned slot = tag <= TEXT_PARAM_LITERAL6 ? tag - TEXT_PARAM_LITERAL1 + 1 : tag - TEXT_PARAM_SEGMENT1 + 1;
            std::u16string value;
            if (tag <= TEXT_PARAM_LITERAL6) {
                for (; *pos != TERM_INTERMEDIATE; ++pos) {
                    if (*pos == u'\\')
                        ++pos;
                    value += *pos;
                }
                ++pos;
                if (value.find(u'<') != std::u16string::npos) {
                    const std::string count = std::to_string(value.size());
                    value = u"<quote=" + std::u16string(count.begin(), count.end()) + u">" + value;
                }
            } else {
                value = DlTestDecodeAt(pos);
            }
            params[u"%str" + std::u16string(1, char16_t(u'0' + slot)) + u"%"] = value;
        }
        const auto known = DlTestClientTexts().find(textId);
        std::u16string text = known == DlTestClientTexts().end() ? u"#" : known->second;
        for (const auto& [placeholder, value] : params) {
            for (size_t at = text.find(placeholder); at != std::u16string::npos;
                 at = text.find(placeholder, at + value.size()))
                text.replace(at, placeholder.size(), value);
        }
        out += text;
        if (*pos != CONCAT_CODED) {
            ++pos;
            return out;
        }
        ++pos;
    }
}

class CDlTestDecoder final : public ITextDecoder {
public:
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        const char16_t* pos = codedString;
        resultFunc(userData, *pos ? DlTestDecodeAt(pos).c_str() : u"");
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}
};
