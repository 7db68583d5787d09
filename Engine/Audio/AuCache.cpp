#include "Engine/Audio/AuCache.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"

namespace Audio {

void CCacheKey::SetKey(uint32_t kind, const char16_t* name, uint32_t word0, uint32_t word1,
                       uint32_t word2) {
    m_kind = kind;
    StrCopy(m_name, name ? name : u"", CACHE_KEY_NAME_CHARS);
    m_words[0] = word0;
    m_words[1] = word1;
    m_words[2] = word2;
    const uint64_t firstTwo = uint64_t(word1) << 32 | word0;  // hashed as a token
    m_hash = StrHashI(m_name) ^ word2 ^ kind ^ HashKey64(firstTwo);
}

void CCacheKey::ClearKey() {
    SetKey(0, u"");
}

bool CCacheKey::KeyEquals(const CCacheKey& other) const {
    return m_hash == other.m_hash && m_kind == other.m_kind && m_words[0] == other.m_words[0] &&
           m_words[1] == other.m_words[1] && m_words[2] == other.m_words[2] &&
           !StrCmpI(m_name, other.m_name);
}

}  // namespace Audio
