// Lengths, copies, searches, comparisons, hashes and tokens.
#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

template <typename C>
size_t StrLenRaw(const C* text) {
    const C* end = text;
    while (*end)
        ++end;
    return static_cast<size_t>(end - text);
}

template <>
size_t StrLenRaw(const char* text) {
    return strlen(text);
}

template <typename C>
unsigned StrLenChecked(const C* text) {
    size_t length = StrLenRaw(text);
    // Excluding the largest unsigned value too means length + 1 still fits in an unsigned.
    ASSERT(length < (size_t)(unsigned)-1);
    return static_cast<unsigned>(length);
}

template <typename C>
unsigned StrBytesChecked(const C* text) {
    // Counts the terminator: u"ab" takes 6 bytes.
    size_t length = (StrLenRaw(text) + 1) * sizeof(C);
    ASSERT(length <= (size_t)(unsigned)-1);
    return static_cast<unsigned>(length);
}

// Characters before the terminator, but at most max.
template <typename C>
unsigned StrLenBounded(const C* text, unsigned max) {
    unsigned length = 0;
    while (length < max && text[length])
        ++length;
    return length;
}

// Folds ASCII letters only, whatever the locale; accented letters pass through unchanged.
template <typename C>
C StrFoldLower(C ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<C>(ch + ('a' - 'A')) : ch;
}

template <typename C>
C StrFoldUpper(C ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<C>(ch - ('a' - 'A')) : ch;
}

// The identity fold lets exact and case-insensitive variants share one template.
template <typename C>
C StrKeepCase(C ch) {
    return ch;
}

// Value of a character for ordering and hashing: narrow characters are signed
// bytes, wide ones unsigned units.
inline int32_t StrCharValue(char ch) {
    // The cast fixes the sign on platforms where plain char is unsigned: byte 0xE9 counts as -23
    // and so orders before 'A'.
    return static_cast<int8_t>(ch);
}
inline int32_t StrCharValue(char16_t ch) {
    return static_cast<int32_t>(ch);
}

template <typename C>
unsigned StrCopyFolded(C* dst, const C* src, unsigned dstChars, C (*fold)(C)) {
    // Without this check dstChars - 1 would wrap around and the loop would run unbounded.
    if (!dstChars)
        return 0;
    unsigned copied = 0;
    for (; copied < dstChars - 1 && src[copied]; ++copied)
        dst[copied] = fold(src[copied]);
    dst[copied] = 0;
    // The count stored, not the source length: "abcdef" into 4 characters stores "abc" and returns
    // 3.
    return copied;
}

template <typename C>
void StrAppendT(C* dst, const C* src, unsigned dstChars) {
    unsigned length = StrLenBounded(dst, dstChars);
    // No terminator within the capacity: the last character is given up to terminate dst, and
    // nothing is appended.
    if (length == dstChars) {
        if (dstChars)
            dst[dstChars - 1] = 0;
        return;
    }
    StrCopyFolded(dst + length, src, dstChars - length, StrKeepCase<C>);
}

template <typename C>
C* StrDupT(const C* text) {
    // The size includes the terminator, so the copy needs no separate termination. The caller owns
    // the allocated block.
    unsigned bytes = StrBytes(text);
    C* copy = static_cast<C*>(MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, false, __FILE__, __LINE__,
                                       MEM_CATEGORY_STRING, 0));
    memcpy(copy, text, bytes);
    return copy;
}

template <typename C>
const C* StrChrT(const C* text, C ch, unsigned max) {
    for (unsigned i = 0; i < max; ++i) {
        // Matching before the end test lets a search for 0 find the terminator. StrTokenT
        // therefore checks for the end of its text before looking a character up in the
        // separators.
        if (text[i] == ch)
            return text + i;
        if (!text[i])
            break;
    }
    return nullptr;
}

// Scans forward once and remembers the last match. Unlike StrChrT, a search for 0 gives null,
// since the loop stops before the terminator.
template <typename C>
const C* StrChrRT(const C* text, C ch) {
    const C* found = nullptr;
    for (; *text; ++text) {
        if (*text == ch)
            found = text;
    }
    return found;
}

template <typename C>
int StrCmpT(const C* a, const C* b, unsigned max, C (*fold)(C)) {
    for (unsigned i = 0; i < max; ++i) {
        int32_t ca = StrCharValue(fold(a[i]));
        int32_t cb = StrCharValue(fold(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both characters are equal here, so a zero means both texts ended together; going on
        // would read past them. A max of 0 compares as equal.
        if (!ca)
            break;
    }
    return 0;
}

template <typename C>
const C* StrStrT(const C* text, const C* part, C (*fold)(C)) {
    unsigned partLength = StrLen(part);
    for (; *text; ++text) {
        // Limiting the comparison to partLength turns it into a prefix test at this position. An
        // empty part matches at once.
        if (!StrCmpT(text, part, partLength, fold))
            return text;
    }
    // Reached with an empty part only when text is empty too; the match is then its terminator.
    return partLength ? nullptr : text;
}

// Indexed by the low four bits of the running x in StrHashT. Changing an entry or the order
// changes the hash values.
constexpr uint32_t kStrHashMix[16] = {
    0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D,
    0x726F48ED, 0xCE1C088C, 0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27,
    0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F,
};

// Each character is folded into x, which picks a table entry to add to y; both then go into h. For
// a first character 'a', x becomes 0x160AE489 and picks entry 9. Earlier characters stay in x and
// y, so order matters. Empty text returns the initial h.
template <typename C>
uint32_t StrHashT(const C* text, unsigned max, C (*fold)(C), C skip = 0) {
    uint32_t x = 0xE2C15C9D;
    uint32_t y = 0x2170A28A;
    uint32_t h = 0x325D1EAE;
    for (unsigned i = 0; i < max && text[i]; ++i) {
        // Compared before folding. A skipped character still counts towards max, and the default
        // skip of 0 drops nothing because the loop ends at 0.
        if (text[i] == skip)
            continue;
        x = (x * 8) ^ static_cast<uint32_t>(StrCharValue(fold(text[i])));
        y += kStrHashMix[x & 15];
        h ^= y + x;
    }
    return h;
}

// Where StrToken stores its characters: a bounded buffer or a growable array.
template <typename C>
struct StrTokenBuffer {
    C* dst;
    unsigned chars;
    unsigned offset;

    // Keeps one place for the terminator. Characters beyond that are dropped, but StrTokenT still
    // reads past them, so the next call does not start inside a cut token.
    void Put(C ch) {
        if (offset + 1 < chars)
            dst[offset++] = ch;
    }
    void Finish() {
        ASSERT(offset < chars);
        if (offset < chars)
            dst[offset] = 0;
    }
};

template <typename C>
struct StrTokenArray {
    TFArray<C>* dest;

    void Put(C ch) { dest->Add(ch); }
    // The terminator counts as an element: an empty token leaves a Count of 1.
    void Finish() { dest->Add(C(0)); }
};

template <typename C>
bool StrIsQuote(C ch) {
    return ch == '"';
}

// Quotes matter only when separators contains '"'. With space and '"' as separators, the text "a
// b" c, quotes included, gives a b and then c.
template <typename C, typename Sink>
bool StrTokenT(const C** cursor, Sink* sink, const C* separators) {
    const C* text = *cursor;
    bool quoted = false;
    // Skips leading separators up to an opening quote, which is consumed; after it the other
    // separators are ordinary characters.
    while (*text && StrChr(separators, *text)) {
        if (StrIsQuote(*text++)) {
            quoted = true;
            break;
        }
    }
    bool taken = false;
    for (; *text; ++text) {
        bool ends = quoted ? StrIsQuote(*text) && StrChr(separators, *text)
                           : StrChr(separators, *text) != nullptr;
        // The separator that ends an unquoted token stays unread and is skipped by the next call;
        // if it is a quote, it opens the next token.
        if (ends)
            break;
        sink->Put(*text);
        taken = true;
    }
    // Left in place, the closing quote would open a new token on the next call. A quote that is
    // never closed ends at the terminator, which is not passed.
    if (quoted && StrIsQuote(*text))
        ++text;
    sink->Finish();
    *cursor = text;
    // An empty quoted token still counts as a token; false means only separators were left, with
    // an empty string stored.
    return taken || quoted;
}

template <typename C>
bool StrTokenToArrayT(const C** cursor, TFArray<C>* destArray, const C* separators) {
    // The sink appends, so earlier contents would end up in front of the token.
    ASSERT(!destArray->Count());
    StrTokenArray<C> sink{destArray};
    return StrTokenT(cursor, &sink, separators);
}

}  // namespace

unsigned StrLen(const char* text) {
    return StrLenChecked(text);
}
unsigned StrLen(const char16_t* text) {
    return StrLenChecked(text);
}
unsigned StrBytes(const char* text) {
    return StrBytesChecked(text);
}
unsigned StrBytes(const char16_t* text) {
    return StrBytesChecked(text);
}

bool TextIsLongerThan6(const char16_t* text) {
    // The bound of 7 stops the scan as soon as the answer is known, however long the text.
    return StrLenBounded(text, 7) > 6;
}

unsigned StrCopy(char* dst, const char* src, unsigned dstChars) {
    return StrCopyFolded(dst, src, dstChars, StrKeepCase<char>);
}
unsigned StrCopy(char16_t* dst, const char16_t* src, unsigned dstChars) {
    return StrCopyFolded(dst, src, dstChars, StrKeepCase<char16_t>);
}

// dstChars is the whole capacity of dst, not the space left in it.
void StrCat(char* dst, const char* src, unsigned dstChars) {
    StrAppendT(dst, src, dstChars);
}
void StrAppend(char16_t* dst, const char16_t* src, unsigned dstChars) {
    StrAppendT(dst, src, dstChars);
}

char* StrDup(const char* text) {
    return StrDupT(text);
}
char16_t* StrDup(const char16_t* text) {
    return StrDupT(text);
}

const char* StrChr(const char* text, char ch, unsigned max) {
    return StrChrT(text, ch, max);
}
const char16_t* StrChr(const char16_t* text, char16_t ch, unsigned max) {
    return StrChrT(text, ch, max);
}
const char* StrChrR(const char* text, char ch) {
    return StrChrRT(text, ch);
}
const char16_t* StrChrR(const char16_t* text, char16_t ch) {
    return StrChrRT(text, ch);
}

const char* StrStr(const char* text, const char* part) {
    return StrStrT(text, part, StrKeepCase<char>);
}
const char16_t* StrStr(const char16_t* text, const char16_t* part) {
    return StrStrT(text, part, StrKeepCase<char16_t>);
}
const char* StrStrI(const char* text, const char* part) {
    return StrStrT(text, part, StrFoldLower<char>);
}
const char16_t* StrStrI(const char16_t* text, const char16_t* part) {
    return StrStrT(text, part, StrFoldLower<char16_t>);
}

int StrCmp(const char* a, const char* b, unsigned max) {
    return StrCmpT(a, b, max, StrKeepCase<char>);
}
int StrCmp(const char16_t* a, const char16_t* b, unsigned max) {
    return StrCmpT(a, b, max, StrKeepCase<char16_t>);
}
// Folding to lower case decides where punctuation sorts: '_' comes before every letter here, but
// after 'A' in StrCmp.
int StrCmpI(const char* a, const char* b, unsigned max) {
    return StrCmpT(a, b, max, StrFoldLower<char>);
}
int StrCmpI(const char16_t* a, const char16_t* b, unsigned max) {
    return StrCmpT(a, b, max, StrFoldLower<char16_t>);
}

void StrCopyLower(char* dst, const char* src, unsigned dstChars) {
    StrCopyFolded(dst, src, dstChars, StrFoldLower<char>);
}
void StrCopyLower(char16_t* dst, const char16_t* src, unsigned dstChars) {
    StrCopyFolded(dst, src, dstChars, StrFoldLower<char16_t>);
}
void StrCopyLower(char16_t* text) {
    for (; *text; ++text)
        *text = StrFoldLower(*text);
}

// ASCII text hashes the same narrow or wide; bytes from 0x80 up enter as negative values.
uint32_t StrHash(const char* text, unsigned max) {
    return StrHashT(text, max, StrKeepCase<char>);
}
uint32_t StrHash(const char16_t* text, unsigned max) {
    return StrHashT(text, max, StrKeepCase<char16_t>);
}
// Skipping '-' makes u"a-b" hash like u"ab".
uint32_t StrHashSkip(const char16_t* text, char16_t skip) {
    return StrHashT(text, UINT_MAX, StrKeepCase<char16_t>, skip);
}
// Folds to upper case where StrCmpI folds to lower; both equate the same letters, so texts equal
// under StrCmpI hash equally.
uint32_t StrHashI(const char* text, unsigned max) {
    return StrHashT(text, max, StrFoldUpper<char>);
}
uint32_t StrHashI(const char16_t* text, unsigned max) {
    return StrHashT(text, max, StrFoldUpper<char16_t>);
}

// Advances *cursor past the token, so repeated calls walk the text until one returns false.
bool StrToken(const char** cursor, char* dst, unsigned dstChars, const char* separators) {
    StrTokenBuffer<char> sink{dst, dstChars, 0};
    return StrTokenT(cursor, &sink, separators);
}
bool StrToken(const char16_t** cursor, char16_t* dst, unsigned dstChars,
              const char16_t* separators) {
    StrTokenBuffer<char16_t> sink{dst, dstChars, 0};
    return StrTokenT(cursor, &sink, separators);
}

bool StrTokenToArray(const char** cursor, TFArray<char>& dest, const char* separators) {
    return StrTokenToArrayT(cursor, &dest, separators);
}
bool StrTokenToArray(const char16_t** cursor, TFArray<char16_t>& dest,
                     const char16_t* separators) {
    return StrTokenToArrayT(cursor, &dest, separators);
}
