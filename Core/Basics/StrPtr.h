#pragma once
// An interned wide text and its hash. The text belongs to whoever interned
// it (a content pool, a manifest); the pair is copied by value.

#include <cstdint>

struct CStrPtr {
    const char16_t* m_str = nullptr;
    uint32_t m_hash = 0;

    // The string hash of the text (StrHash), skipping "." when skipDots is
    // set; a null text is 0 and a result of 0 becomes STR_PTR_ZERO_HASH.
    static uint32_t Hash(const char16_t* text, bool skipDots = true);

    static CStrPtr Make(const char16_t* text) { return {text, Hash(text)}; }
    const char16_t* GetStr() const { return m_str; }
    uint32_t GetHash() const { return m_hash; }
    bool IsNull() const { return !m_str; }
};

inline constexpr uint32_t STR_PTR_ZERO_HASH = 0x325D1EAE;
