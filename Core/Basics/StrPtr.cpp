/*
 * Hashes text for CStrPtr, keeping the result 0 for a null text alone.
 */
#include "Core/Basics/StrPtr.h"

#include "Core/Basics/Str.h"

uint32_t CStrPtr::Hash(const char16_t* text, bool skipDots) {
    if (!text)
        return 0;
    const uint32_t hash = skipDots ? StrHashSkip(text, u'.') : StrHash(text);
    return hash ? hash : STR_PTR_ZERO_HASH;
}
