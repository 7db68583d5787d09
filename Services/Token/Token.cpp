/*
 * Packs short names into integers and unpacks them again, in a 32-bit base-23 form and a 64-bit
 * form of 5-bit letter groups plus a small number. The 64-bit reading and writing sit in two
 * templates over the character type, to which the public overloads forward. Concatenation works on
 * the packed bits directly, while the canonical check sends a text through the parser and the
 * writer and compares the result. Apart from one static text buffer, nothing is kept between
 * calls.
 */
#include "Services/Token/Token.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <bit>

namespace {

constexpr Token32 TOKEN32_BASE = 0x30000000;
constexpr uint32_t TOKEN32_RADIX = 23;
constexpr unsigned TOKEN32_MAX_READ = 7;
constexpr char TOKEN32_ALPHABET[] = "abcdefghiklmnopvrstuwxy";

constexpr unsigned TOKEN64_LETTER_BITS = 5;
constexpr unsigned TOKEN64_MAX_LETTERS = 12;
constexpr unsigned TOKEN64_NUMBER_SHIFT = 60;
constexpr uint64_t TOKEN64_LETTER_MASK = (uint64_t(1) << TOKEN64_NUMBER_SHIFT) - 1;
constexpr unsigned TOKEN64_MAX_NUMBER = 15;
constexpr unsigned TOKEN64_CANONICAL_CHARS = 30;

// Digit value of a lower-case letter; j, q and z stand in for k, v and x.
uint32_t Token32DigitValue(char16_t ch) {
    switch (ch) {
        case u'j':
            return 9;
        case u'q':
            return 15;
        case u'z':
            return 21;
        default:
            break;
    }
    // The search stops only at a match, so the caller must pass a to z; with j, q and z handled
    // above, every other letter is in the alphabet.
    uint32_t digit = 0;
    while (TOKEN32_ALPHABET[digit] != char(ch))
        ++digit;
    return digit;
}

uint64_t Token64Letters(Token64 token) {
    return token & TOKEN64_LETTER_MASK;
}

unsigned Token64Number(Token64 token) {
    return unsigned(token >> TOKEN64_NUMBER_SHIFT);
}

template <class C>
bool Token64IsDigit(C ch) {
    return ch >= '0' && ch <= '9';
}

template <class C>
uint64_t Token64LetterValue(C ch) {
    if (ch >= 'a' && ch <= 'z')
        return uint64_t(ch - 'a' + 1);
    if (ch >= 'A' && ch <= 'Z')
        return uint64_t(ch - 'A' + 1);
    return 0;
}

template <class C>
void Token64ToStrT(Token64 token, C* buffer, unsigned destChars) {
    unsigned i = 0;
    // The loop ends when no set bits remain, so an empty group becomes a blank only below a higher
    // letter. Comparing i + 1 also copes with a destChars of 0, where destChars - 1 would wrap.
    for (uint64_t letters = Token64Letters(token); letters && i + 1 < destChars;
         letters >>= TOKEN64_LETTER_BITS) {
        const unsigned group = unsigned(letters & 31);
        buffer[i++] = group ? C('a' + group - 1) : C(' ');
    }
    if (const unsigned number = Token64Number(token)) {
        if (i + 1 < destChars)
            buffer[i++] = C('0' + number / 10);
        if (i + 1 < destChars)
            buffer[i++] = C('0' + number % 10);
    }
    ASSERT(i < destChars);
    if (i < destChars)
        buffer[i] = 0;
}

template <class C>
Token64 Token64FromStrT(const C* text) {
    if (!text)
        return TOKEN64_INVALID;
    unsigned length = StrLen(text);
    Token64 token = 0;
    if (length >= 2 && Token64IsDigit(text[length - 2]) && Token64IsDigit(text[length - 1])) {
        const unsigned number =
            unsigned(text[length - 2] - '0') * 10 + unsigned(text[length - 1] - '0');
        // The shift pushes the higher bits out of the token: 99 is binary 1100011 and is kept as
        // 3.
        token = Token64(number) << TOKEN64_NUMBER_SHIFT;
        length -= 2;
    }
    for (unsigned i = 0; i < length && i < TOKEN64_MAX_LETTERS; ++i)
        token |= Token64LetterValue(text[i]) << (TOKEN64_LETTER_BITS * i);
    return token;
}

}  // namespace

void Token32ToStr(Token32 token, char* buffer, unsigned size) {
    ASSERT(token);
    if (!size)
        return;
    unsigned written = 0;
    if (token) {
        // The digit for a is zero, so an a in the highest place is lost: "ba" packs to 1 + 0 * 23
        // and comes out as "b".
        for (uint32_t n = token - TOKEN32_BASE; n && written + 1 < size; n /= TOKEN32_RADIX)
            buffer[written++] = TOKEN32_ALPHABET[n % TOKEN32_RADIX];
    }
    buffer[written] = 0;
}

Token32 Token32FromStr(const char16_t* text) {
    uint32_t sum = 0;
    uint32_t place = 1;
    // Seven base-23 digits reach at most 3404825446, which still fits in 32 bits once the base is
    // added; an eighth might not. Skipped characters use up the seven but leave place unchanged.
    for (unsigned i = 0; i < TOKEN32_MAX_READ && text[i]; ++i) {
        if (text[i] < u'a' || text[i] > u'z')
            continue;
        sum += Token32DigitValue(text[i]) * place;
        place *= TOKEN32_RADIX;
    }
    return TOKEN32_BASE + sum;
}

void Token64ToStr(Token64 token, char* buffer, unsigned size) {
    Token64ToStrT(token, buffer, size);
}

void Token64ToStr(Token64 token, char16_t* buffer, unsigned size) {
    Token64ToStrT(token, buffer, size);
}

const char* Token64ToStr(Token64 token) {
    static char s_tokenText[64];
    Token64ToStrT(token, s_tokenText, sizeof(s_tokenText));
    return s_tokenText;
}

Token64 Token64FromStr(const char* text) {
    return Token64FromStrT(text);
}

Token64 Token64FromStr(const char16_t* text) {
    return Token64FromStrT(text);
}

bool Token64IsCanonical(const char16_t* text) {
    char16_t written[TOKEN64_CANONICAL_CHARS];
    Token64ToStrT(Token64FromStrT(text), written, TOKEN64_CANONICAL_CHARS);
    return !StrCmpI(written, text);
}

Token64 Token64Concat(Token64 a, Token64 b) {
    const uint64_t lettersA = Token64Letters(a);
    // Empty groups below the highest letter of a count as letters.
    const unsigned countA =
        (unsigned(std::bit_width(lettersA)) + TOKEN64_LETTER_BITS - 1) / TOKEN64_LETTER_BITS;
    // For "walk" the letters are 19 bits wide, so countA is 4 and b moves up 20 bits. The shift is
    // at most 60, and the mask keeps letters past the twelfth out of the number bits.
    const uint64_t letters =
        (lettersA | (Token64Letters(b) << (TOKEN64_LETTER_BITS * countA))) & TOKEN64_LETTER_MASK;
    unsigned number = Token64Number(a) + Token64Number(b);
    if (number > TOKEN64_MAX_NUMBER)
        number = TOKEN64_MAX_NUMBER;
    return letters | (Token64(number) << TOKEN64_NUMBER_SHIFT);
}
