#pragma once
// Unsigned integers of any size for the key exchanges: 32-bit words, least
// significant first, without leading zero words (zero has no words). The
// byte form is the words in order, each little-endian. Results may be one
// of the operands.

#include "Core/Collections/Array.h"

#include <cstdint>

// Storage of a value's words: blocks in an arena, or a caller's buffer that
// is never freed or resized (a value that outgrows it moves to a block).
// Words a block no longer keeps are wiped: values may be secrets.
class CBigIntStorage {
public:
    explicit CBigIntStorage(unsigned arena = MEM_ARENA_DEFAULT) : m_arena(arena) {}

    // The next reallocation answers buffer instead of a block.
    void Lend(void* buffer) { m_lent = buffer; }
    bool IsBorrowed(const void* block) const { return block && block == m_borrowed; }
    void* Reallocate(void* block, unsigned keepBytes, unsigned bytes);

private:
    unsigned m_arena;
    void* m_lent = nullptr;
    void* m_borrowed = nullptr;
};

class CBigInt {
public:
    enum : unsigned { GROW_WORDS = 64 };

    CBigInt();
    explicit CBigInt(uint32_t value);
    // Little-endian bytes; a last partial word is zero-padded.
    CBigInt(unsigned bytes, const void* data);
    CBigInt(const CBigInt& source);
    CBigInt& operator=(const CBigInt& source);

    // Takes count words in place as the value; they are never freed.
    void Attach(uint32_t* words, unsigned count);
    bool IsBorrowed() const;

    void Set(uint32_t value);
    void Set(const CBigInt& source);
    // A mask of bitCount one-bits starting at bit firstBit.
    void SetMask(unsigned bitCount, unsigned firstBit);
    // The little-endian byte form, 4 * Count() bytes.
    const uint8_t* GetData(unsigned* bytes) const;
    // Zeroes the words in place (for secrets); the value becomes 0.
    void Wipe();

    unsigned Count() const { return m_words.Count(); }
    uint32_t Word(unsigned index) const { return index < Count() ? m_words.Ptr()[index] : 0; }

    // -1, 0 or 1.
    int Compare(const CBigInt& other) const;
    int Compare(uint32_t value) const;

    void Add(const CBigInt& a, const CBigInt& b);
    // a - b; a must not be smaller than b.
    void Sub(const CBigInt& a, const CBigInt& b);
    void Mul(const CBigInt& a, uint32_t b);
    void Mul(const CBigInt& a, const CBigInt& b);
    void Square(const CBigInt& a);
    // By any number of bits.
    void ShiftLeft(const CBigInt& a, unsigned bits);
    void ShiftRight(const CBigInt& a, unsigned bits);
    // Either output may be null; below the divisor the quotient is 0 and the
    // remainder the dividend. A zero divisor asserts and gives 0 and 0.
    static void Div(const CBigInt& dividend, const CBigInt& divisor, CBigInt* quotient,
                    CBigInt* remainder);
    void Mod(const CBigInt& a, const CBigInt& modulus);
    void MulMod(const CBigInt& a, const CBigInt& b, const CBigInt& modulus);
    // base ^ exponent mod modulus. Odd moduli of 2 to 64 words run in
    // Montgomery form (BigIntMontgomery.h), where the base 2 (in either
    // form) doubles instead of multiplying; others reduce by division, two
    // exponent bits at a time.
    void PowMod(const CBigInt& base, const CBigInt& exponent, const CBigInt& modulus);
    // The same with a 32-bit base; by division, small bases take two bits
    // at a time, others one.
    void PowMod(uint32_t base, const CBigInt& exponent, const CBigInt& modulus);
    // bitCount bits of the generator whose state is seed's words; the new
    // state is written back into seed, so drawing again goes on.
    void Random(unsigned bitCount, CBigInt* seed);

private:
    friend class CBigIntWork;

    uint32_t* Words() { return m_words.Ptr(); }
    const uint32_t* Words() const { return m_words.Ptr(); }
    // Count becomes count; new words are not cleared.
    void Resize(unsigned count) { m_words.SetCount(count); }
    void Trim();
    void SetWords(const uint32_t* words, unsigned count);

    TFArray<uint32_t, CBigIntStorage> m_words;
};
