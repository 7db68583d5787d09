#pragma once
// Data links for the data-link text's tests and fuzz program: links of a
// spec (type, name, colour, the user's locality), counted while alive, and
// a table of them by link string for the decoder.

#include "Engine/Text/Text.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"

#include <cstdint>
#include <map>
#include <string>

struct DlTestLinkSpec {
    EDataLinkType type;
    std::u16string name;  // a coded text
    uint32_t color;
    bool localUser;
};

inline std::map<std::u16string, DlTestLinkSpec> s_dlTestLinks;
inline int s_dlTestLinksAlive = 0;

class CDlTestUser final : public PortalClient::CTestUser {
public:
    explicit CDlTestUser(bool local) : m_local(local) {}
    bool IsClient() override { return m_local; }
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
    ItemClient::IItem* GetItem() const override { return s_item; }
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

    // What item and point-of-interest links answer.
    static inline ItemClient::IItem* s_item = nullptr;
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
