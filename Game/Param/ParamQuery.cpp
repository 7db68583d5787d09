#include "Game/Param/ParamQuery.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"

namespace {

bool ParamQueryIsHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Decodes [src, end) to dst and terminates; answers the end of the output.
char* ParamQueryDecode(const char* src, const char* end, char* dst) {
    while (src < end) {
        if (*src == '%') {
            if (end - src < 3 || !ParamQueryIsHex(src[1]) || !ParamQueryIsHex(src[2]))
                break;
            *dst++ = char(StrHexValue(src[1]) << 4 | StrHexValue(src[2]));
            src += 3;
        } else {
            *dst++ = *src == '+' ? ' ' : *src;
            ++src;
        }
    }
    *dst++ = 0;
    return dst;
}

}  // namespace

CParamQuery::~CParamQuery() {
    MemSecureZero(m_text.Ptr(), m_text.Count());
}

bool CParamQuery::Parse(const char* text) {
    if (*text == '?')
        ++text;
    if (*text == '&')
        ++text;
    // Each pair loses its "=" and "&" to two terminators; the last may lack
    // the "&".
    MemSecureZero(m_text.Ptr(), m_text.Count());
    m_text.SetCount(StrLen(text) + 1);
    m_pairs.SetCount(0);
    char* out = m_text.Ptr();
    while (*text) {
        const char* pairEnd = StrChr(text, '&');
        if (!pairEnd)
            pairEnd = text + StrLen(text);
        const char* equals = StrChr(text, '=', unsigned(pairEnd - text));
        if (!equals)
            return false;
        m_pairs.Add(uint32_t(out - m_text.Ptr()));
        out = ParamQueryDecode(text, equals, out);
        m_pairs.Add(uint32_t(out - m_text.Ptr()));
        out = ParamQueryDecode(equals + 1, pairEnd, out);
        text = *pairEnd ? pairEnd + 1 : pairEnd;
    }
    return true;
}

const char* CParamQuery::Find(const char* name) const {
    for (unsigned i = 0; i + 1 < m_pairs.Count(); i += 2) {
        if (!StrCmp(m_text.Ptr() + m_pairs[i], name))
            return m_text.Ptr() + m_pairs[i + 1];
    }
    return nullptr;
}
