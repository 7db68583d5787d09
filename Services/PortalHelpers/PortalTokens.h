#pragma once
// Token tables and flag-set names shared by the writers and readers of the
// portal helpers.

#include "Core/Common/Immortal.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XBuilder.h"
#include "Services/TokenTable/TokenTable.h"

class CPhTokens {
public:
    template <unsigned N>
    explicit CPhTokens(const TTokenPair<char> (&pairs)[N]) : m_table(N, pairs) {}

    // Without regard to case; unknown for null or unknown text.
    int FromStr(const char* text, int unknown) const {
        int value;
        return text && m_table.Find(text, &value) ? value : unknown;
    }
    // The first text entered for value, else unknown.
    const char* ToStr(int value, const char* unknown) const {
        const char* text;
        return m_table.FindString(value, &text) ? text : unknown;
    }

private:
    TTokenTable<char> m_table;
};

// One table per pair array, built on first use and kept for the process.
template <const auto& Pairs>
const CPhTokens& PhTokens() {
    static TImmortal<CPhTokens> s_tokens(Pairs);
    return s_tokens.Get();
}

const CPhTokens& PhChannelTypeTokens();
const CPhTokens& PhChannelRoleTokens();
const CPhTokens& PhStatusTokens();

struct PhFlagName {
    unsigned bit;
    const char* name;
};

extern const PhFlagName kPhRelationNames[7];
extern const PhFlagName kPhGroupFlagNames[8];

// One empty element per set bit, in bit order.
template <unsigned N>
void PhWriteFlagElements(RapidXml::IXBuilder* out, unsigned flags, const PhFlagName (&names)[N]) {
    for (const PhFlagName& flag : names)
        PhWriteFlag(out, flag.bit, flags, flag.name);
}

// The container element holding the flag elements.
template <unsigned N>
void PhWriteFlagSet(RapidXml::IXBuilder* out, const char* container, unsigned flags,
                    const PhFlagName (&names)[N]) {
    out->BeginElement(container);
    PhWriteFlagElements(out, flags, names);
    out->EndElement();
}
