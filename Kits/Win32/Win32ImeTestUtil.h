/*
 * Gives tests comparable, printable window messages and reads the input method's state back as
 * standard containers. The message constants describe a composition starting, changing and ending,
 * while the readers fetch strings, attributes and clauses through WinImeGetCompositionString. They
 * see the process-wide state at the time of the call, so read a part before the next editing or
 * text event replaces it.
 */
#pragma once
// Test support: window messages as the tests compare them, the
// input-method messages a composition makes, and the parts of the
// composition (Win32Ime.h).

#include "Kits/Win32/Win32Ime.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct Win32TestMessage {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    bool operator==(const Win32TestMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Win32TestMessage& m) {
    return out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}

// The lParam expected of an editing change: all four parts at once, without GCS_RESULTSTR.
inline constexpr int64_t WIN32_TEST_IME_PARTS = GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR | GCS_COMPCLAUSE;
inline constexpr Win32TestMessage WIN32_TEST_IME_START{WM_IME_STARTCOMPOSITION, 0, 0};
inline constexpr Win32TestMessage WIN32_TEST_IME_CHANGED{WM_IME_COMPOSITION, 0, WIN32_TEST_IME_PARTS};
inline constexpr Win32TestMessage WIN32_TEST_IME_END{WM_IME_ENDCOMPOSITION, 0, 0};

// A string part of the composition (at most 64 units).
inline std::u16string Win32TestImePart(uint32_t part) {
    char16_t text[64] = {};
    const uint32_t bytes = WinImeGetCompositionString(part, text, sizeof(text));
    // The call answers the full size even when it copied less, hence the limit.
    return std::u16string(text, std::min<uint32_t>(bytes, sizeof(text)) / 2);
}

inline std::vector<uint8_t> Win32TestImeAttributes() {
    uint8_t attributes[64] = {};
    const uint32_t bytes = WinImeGetCompositionString(GCS_COMPATTR, attributes, sizeof(attributes));
    return std::vector<uint8_t>(attributes, attributes + std::min<uint32_t>(bytes, sizeof(attributes)));
}

inline std::vector<uint32_t> Win32TestImeClauses() {
    // Eight entries are ample, as at most four boundaries are produced.
    uint32_t clauses[8] = {};
    const uint32_t bytes = WinImeGetCompositionString(GCS_COMPCLAUSE, clauses, sizeof(clauses));
    return std::vector<uint32_t>(clauses, clauses + std::min<uint32_t>(bytes, sizeof(clauses)) / 4);
}
