#pragma once
// Counted strings of narrow or wide (UTF-16) characters. A non-empty TString
// counts its terminator and keeps its buffer terminated.

#include "Core/Basics/Str.h"
#include "Core/Collections/Allocator.h"
#include "Core/Common/MathBits.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <type_traits>

// A view of characters; counts of terminated texts include the terminator.
template <class C>
class TStringConstPtr {
public:
    TStringConstPtr() = default;
    TStringConstPtr(const C* data, unsigned count) : m_data(data), m_count(count) {}
    // A terminated text, terminator counted (count 0 for null).
    explicit TStringConstPtr(const C* text) : m_data(text), m_count(text ? StrLen(text) + 1 : 0) {}

    const C* Ptr() const { return m_data; }
    unsigned Count() const { return m_count; }

protected:
    const C* m_data = nullptr;
    unsigned m_count = 0;
};

template <class C>
class TString : public TStringConstPtr<C>, private CArenaAllocator {
    static_assert(std::is_same_v<C, char> || std::is_same_v<C, char16_t>);
    using TStringConstPtr<C>::m_data;
    using TStringConstPtr<C>::m_count;

public:
    enum : unsigned {
        MIN_ALLOC = sizeof(C) == 1 ? 256 : 128,    // below it capacities are powers of two
        PRINTF_ROOM = sizeof(C) == 1 ? 256 : 128,  // first room of a formatted append
    };

    explicit TString(unsigned arena = MEM_ARENA_DEFAULT) : CArenaAllocator(arena) {}
    explicit TString(const C* text, unsigned arena = MEM_ARENA_DEFAULT) : CArenaAllocator(arena) {
        Set(text);
    }
    TString(const TString& source) : TStringConstPtr<C>(), CArenaAllocator(source) {
        Replace(0, source.Str(), source.Length(), 0);
    }
    TString& operator=(const TString& source) {
        if (this != &source)
            Replace(0, source.Str(), source.Length(), 0);
        return *this;
    }
    ~TString() { Free(); }

    using CArenaAllocator::GetArena;
    unsigned Capacity() const { return m_alloc; }
    // Characters before the terminator.
    unsigned Length() const { return m_count ? m_count - 1 : 0; }
    // The text; never null.
    const C* Str() const {
        static const C s_empty = 0;
        return m_data ? m_data : &s_empty;
    }

    void Set(const C* text) { Replace(0, text, UINT_MAX, 0); }
    // At most count characters of text from index start, clamped to the text.
    void SetRange(const C* text, unsigned count, unsigned start = 0) {
        Replace(0, text, count, start);
    }
    void Append(const C* text) { Replace(Length(), text, UINT_MAX, 0); }
    void AppendRange(const C* text, unsigned count, unsigned start = 0) {
        Replace(Length(), text, count, start);
    }

    // Count 0; the buffer stays, terminated.
    void Clear() {
        m_count = 0;
        if (m_data)
            Data()[0] = 0;
    }
    void Free() {
        m_count = 0;
        Resize(0);
    }

    // Removes and answers the last character (normally the terminator).
    C Pop() {
        ASSERT(TStringConstPtr<C>::m_count);
        return m_count ? m_data[--m_count] : C(0);
    }

    // Replaces the text with the decoded UTF-8 of a view whose count
    // includes its terminator.
    void SetUtf8(const TStringConstPtr<char>& utf8)
        requires std::is_same_v<C, char16_t>
    {
        const unsigned count = utf8.Count();
        if (!count || !utf8.Ptr()) {
            Clear();
            return;
        }
        Reserve(m_count + count);
        // Bounded by the view as well, in case its terminator is missing.
        const unsigned decoded = StrUtf8ToUnicode(Data(), utf8.Ptr(), count, count);
        Data()[decoded] = 0;
        m_count = decoded + 1;
    }

    // Formatted append with the bounded formatter (see StrAppendPrintf).
    void AppendPrintfV(const C* format, va_list args) {
        if (m_count && !m_data[m_count - 1])
            Pop();
        unsigned room = PRINTF_ROOM;
        int result;
        for (;;) {
            Reserve(m_count + room);
            va_list pass;
            va_copy(pass, args);
            result = StrVsnprintf(Data() + m_count, room, format, pass);
            va_end(pass);
            if (result >= 0 && unsigned(result) < room)
                break;
            room *= 2;
        }
        m_count += unsigned(result) + 1;
    }

    // Capacity for newAlloc characters above the capacity alloc.
    static unsigned GrowAlloc(unsigned newAlloc, unsigned alloc) {
        const uint64_t n = newAlloc;
        const uint64_t c = alloc;
        // Empty, or far beyond the capacity: exactly n.
        if (!c || n >= Max(2 * c, MIN_ALLOC))
            return newAlloc;
        // Short strings: a power of two.
        if (n < MIN_ALLOC)
            return Clamp32(RoundUpPow2(Max(2 * c, n)));
        // Longer ones: n rounded up to a multiple of half its highest bit.
        const uint64_t half = uint64_t(1) << (MathHighBitPos(newAlloc) - 1);
        const unsigned total = Clamp32((n & ~(half - 1)) + half);
        ASSERT(total >= newAlloc);
        return total;
    }

private:
    static uint64_t Max(uint64_t a, uint64_t b) { return a > b ? a : b; }
    static unsigned Clamp32(uint64_t value) {
        return value > UINT32_MAX ? UINT32_MAX : unsigned(value);
    }
    static uint64_t RoundUpPow2(uint64_t value) {
        uint64_t power = 1;
        while (power < value)
            power <<= 1;
        return power;
    }

    // Characters of text from start, at most count, before its terminator;
    // 0 when start lies beyond the text.
    static unsigned TextSpan(const C* text, unsigned start, unsigned count) {
        if (!text)
            return 0;
        for (unsigned i = 0; i < start; ++i) {
            if (!text[i])
                return 0;
        }
        unsigned span = 0;
        while (span < count && text[start + span])
            ++span;
        return span;
    }

    C* Data() { return const_cast<C*>(m_data); }

    // Keeps the first keep characters and puts the range of text after them.
    // The text may lie in this string's own buffer.
    void Replace(unsigned keep, const C* text, unsigned count, unsigned start) {
        const unsigned span = TextSpan(text, start, count);
        if (!keep && !span) {
            Clear();
            return;
        }
        const C* source = span ? text + start : nullptr;
        const bool inside = source && m_data && source >= m_data && source < m_data + m_alloc;
        const size_t offset = inside ? size_t(source - m_data) : 0;
        Reserve(keep + span + 1);
        if (inside)
            source = m_data + offset;
        if (span)
            MemMove(Data() + keep, source, size_t(span) * sizeof(C));
        Data()[keep + span] = 0;
        m_count = keep + span + 1;
    }

    // Capacity at least newAlloc, grown by GrowAlloc.
    void Reserve(unsigned newAlloc) {
        if (newAlloc > m_alloc)
            Resize(GrowAlloc(newAlloc, m_alloc));
    }

    // Capacity becomes alloc, keeping the counted characters.
    void Resize(unsigned alloc) {
        if (m_count > alloc)
            m_count = alloc;
        m_data = static_cast<const C*>(CArenaAllocator::Reallocate(
            Data(), ArrayBytes(m_count, sizeof(C)), ArrayBytes(alloc, sizeof(C))));
        m_alloc = alloc;
    }

    unsigned m_alloc = 0;
};

// Appends formatted text with the bounded formatter: the terminator is
// dropped, the room (256 narrow, 128 wide characters) doubles until the
// output fits, and the count then includes the new terminator.
template <class C>
void StrAppendPrintfV(TString<C>& str, const C* format, va_list args) {
    str.AppendPrintfV(format, args);
}

template <class C>
void StrAppendPrintf(TString<C>& str, const C* format, ...) {
    va_list args;
    va_start(args, format);
    str.AppendPrintfV(format, args);
    va_end(args);
}

// Count 0, then as StrAppendPrintf.
template <class C>
void StrSetPrintf(TString<C>& str, const C* format, ...) {
    str.Clear();
    va_list args;
    va_start(args, format);
    str.AppendPrintfV(format, args);
    va_end(args);
}
