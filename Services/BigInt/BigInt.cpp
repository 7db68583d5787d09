#include "Services/BigInt/BigInt.h"

#include "Services/BigInt/BigIntMontgomery.h"

#include "Services/Crypt/Crypt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <utility>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte form is the words' own memory");

namespace {

// Word arithmetic on raw arrays, least significant word first.

// r = a + b with an >= bn; answers the carry. r may be a or b.
uint32_t BigAddWords(uint32_t* r, const uint32_t* a, unsigned an, const uint32_t* b, unsigned bn) {
    uint64_t carry = 0;
    unsigned i = 0;
    for (; i < bn; ++i) {
        carry += uint64_t(a[i]) + b[i];
        r[i] = uint32_t(carry);
        carry >>= 32;
    }
    for (; i < an; ++i) {
        carry += a[i];
        r[i] = uint32_t(carry);
        carry >>= 32;
    }
    return uint32_t(carry);
}

// r = a - b with an >= bn; answers the borrow. r may be a or b.
uint32_t BigSubWords(uint32_t* r, const uint32_t* a, unsigned an, const uint32_t* b, unsigned bn) {
    uint32_t borrow = 0;
    for (unsigned i = 0; i < an; ++i) {
        const uint64_t difference = uint64_t(a[i]) - (i < bn ? b[i] : 0) - borrow;
        r[i] = uint32_t(difference);
        borrow = uint32_t(difference >> 32) & 1;
    }
    return borrow;
}

// r[0, n) += a[0, n) * m; answers the carry word.
uint32_t BigMulAddWord(uint32_t* r, const uint32_t* a, unsigned n, uint32_t m) {
    uint64_t carry = 0;
    for (unsigned i = 0; i < n; ++i) {
        carry += uint64_t(a[i]) * m + r[i];
        r[i] = uint32_t(carry);
        carry >>= 32;
    }
    return uint32_t(carry);
}

// r[0, n) -= a[0, n) * m; answers the borrow word.
uint32_t BigSubMulWord(uint32_t* r, const uint32_t* a, unsigned n, uint32_t m) {
    uint64_t carry = 0;
    uint32_t borrow = 0;
    for (unsigned i = 0; i < n; ++i) {
        const uint64_t product = uint64_t(a[i]) * m + carry;
        carry = product >> 32;
        const uint64_t difference = uint64_t(r[i]) - uint32_t(product) - borrow;
        r[i] = uint32_t(difference);
        borrow = uint32_t(difference >> 32) & 1;
    }
    return uint32_t(carry) + borrow;
}

// r[0, an + bn) = a * b; r is neither a nor b.
void BigMulWords(uint32_t* r, const uint32_t* a, unsigned an, const uint32_t* b, unsigned bn) {
    MemZero(r, size_t(an) * sizeof(uint32_t));
    for (unsigned j = 0; j < bn; ++j)
        r[j + an] = BigMulAddWord(r + j, a, an, b[j]);
}

// r[0, 2n) = a * a, each cross product once and then doubled; r is not a.
void BigSquareWords(uint32_t* r, const uint32_t* a, unsigned n) {
    MemZero(r, size_t(2) * n * sizeof(uint32_t));
    for (unsigned i = 0; i + 1 < n; ++i)
        r[i + n] = BigMulAddWord(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    uint32_t carry = 0;
    for (unsigned i = 0; i < 2 * n; ++i) {
        const uint32_t word = r[i];
        r[i] = (word << 1) | carry;
        carry = word >> 31;
    }
    uint64_t sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        const uint64_t square = uint64_t(a[i]) * a[i];
        sum += uint64_t(r[2 * i]) + uint32_t(square);
        r[2 * i] = uint32_t(sum);
        sum >>= 32;
        sum += uint64_t(r[2 * i + 1]) + (square >> 32);
        r[2 * i + 1] = uint32_t(sum);
        sum >>= 32;
    }
}

// Schoolbook division of r[0, rn] (one word more than its rn words, that
// word 0) by d[0, dn), whose top bit is set. Leaves the remainder in
// r[0, dn) and zeroes above it; the quotient words go to q[0, rn - dn]
// unless q is null. For each quotient word the estimate from the top two
// window words is refined with the divisor's second word, which leaves it
// at most one too large.
void BigDivWords(uint32_t* q, uint32_t* r, unsigned rn, const uint32_t* d, unsigned dn) {
    if (rn < dn)
        return;
    constexpr uint64_t kBase = uint64_t(1) << 32;
    const uint32_t top = d[dn - 1];
    const uint32_t next = dn > 1 ? d[dn - 2] : 0;
    for (unsigned j = rn - dn + 1; j-- > 0;) {
        uint32_t* window = r + j;
        const uint64_t head = (uint64_t(window[dn]) << 32) | window[dn - 1];
        uint64_t estimate = head / top;
        uint64_t rest = head % top;
        const uint32_t third = dn > 1 ? window[dn - 2] : 0;
        while (estimate >= kBase || estimate * next > ((rest << 32) | third)) {
            --estimate;
            rest += top;
            if (rest >= kBase)
                break;
        }
        const uint32_t borrow = BigSubMulWord(window, d, dn, uint32_t(estimate));
        const bool negative = borrow > window[dn];
        window[dn] -= borrow;
        if (negative) {
            --estimate;
            window[dn] += BigAddWords(window, window, dn, d, dn);
        }
        if (q)
            q[j] = uint32_t(estimate);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Storage

namespace {

// Values may be secrets: a block's bytes from offset on are wiped before
// the block shrinks, moves or is freed.
void BigWipeBlockFrom(void* block, unsigned offset) {
    const unsigned blockBytes = MemSize(block);
    if (blockBytes > offset)
        MemSecureZero(static_cast<uint8_t*>(block) + offset, blockBytes - offset);
}

}  // namespace

void* CBigIntStorage::Reallocate(void* block, unsigned keepBytes, unsigned bytes) {
    const bool borrowed = IsBorrowed(block);
    if (m_lent) {
        if (block && !borrowed) {
            BigWipeBlockFrom(block, 0);
            MemFree(block);
        }
        m_borrowed = std::exchange(m_lent, nullptr);
        return m_borrowed;
    }
    m_borrowed = nullptr;
    if (block && !borrowed) {
        BigWipeBlockFrom(block, keepBytes);
        if (bytes && MemResize(block, bytes))
            return block;
    }
    void* fresh = bytes ? MemAlloc(m_arena, bytes, 0, false, __FILE__, __LINE__,
                                   MEM_CATEGORY_UNCATEGORIZED, 0)
                        : nullptr;
    if (fresh && block)
        MemCopy(fresh, block, keepBytes);
    if (block && !borrowed) {
        BigWipeBlockFrom(block, 0);
        MemFree(block);
    }
    return fresh;
}

// ---------------------------------------------------------------------------
// Temporaries in stack buffers

// Room for the product of two 2,048-bit values and the division's spare
// words; larger values move to blocks.
constexpr unsigned BIGINT_TEMP_WORDS = 2 * 64 + 4;

class CBigIntTemp : public CBigInt {
public:
    CBigIntTemp() {
        Attach(m_buffer, BIGINT_TEMP_WORDS);
        Set(0u);
    }
    ~CBigIntTemp() { MemSecureZero(m_buffer, sizeof(m_buffer)); }
    CBigIntTemp(const CBigIntTemp&) = delete;
    CBigIntTemp& operator=(const CBigIntTemp&) = delete;

private:
    uint32_t m_buffer[BIGINT_TEMP_WORDS];
};

// Arithmetic modulo m in a shifted form: a value x is held as x * 2^s mod M,
// where M = m * 2^s has the top bit of its top word set, so that every
// reduction divides by a normalised divisor.
class CBigIntWork {
public:
    explicit CBigIntWork(const CBigInt& modulus)
        : m_shift(unsigned(__builtin_clz(modulus.Word(modulus.Count() - 1)))) {
        m_modulus.ShiftLeft(modulus, m_shift);
    }

    // out = x in the shifted form.
    void Enter(CBigInt& out, const CBigInt& x) {
        m_product.ShiftLeft(x, m_shift);
        Reduce(out);
    }
    void EnterOne(CBigInt& out) {
        m_product.Set(1u << m_shift);
        Reduce(out);
    }
    // acc = acc * x for x in the shifted form (x may be acc).
    void Multiply(CBigInt& acc, const CBigInt& x) {
        m_product.Mul(acc, x);
        m_product.ShiftRight(m_product, m_shift);
        Reduce(acc);
    }
    void Square(CBigInt& acc) {
        m_product.Square(acc);
        m_product.ShiftRight(m_product, m_shift);
        Reduce(acc);
    }
    // acc = acc * word.
    void MultiplyWord(CBigInt& acc, uint32_t word) {
        m_product.Mul(acc, word);
        Reduce(acc);
    }
    void Leave(CBigInt& out, const CBigInt& acc) { out.ShiftRight(acc, m_shift); }

private:
    // out = m_product mod M.
    void Reduce(CBigInt& out) {
        const unsigned productCount = m_product.Count();
        const unsigned modulusCount = m_modulus.Count();
        if (productCount >= modulusCount) {
            m_product.Resize(productCount + 1);
            m_product.Words()[productCount] = 0;
            BigDivWords(nullptr, m_product.Words(), productCount, m_modulus.Words(), modulusCount);
            m_product.Resize(modulusCount);
            m_product.Trim();
        }
        out.Set(m_product);
    }

    unsigned m_shift;
    CBigIntTemp m_modulus;
    CBigIntTemp m_product;
};

namespace {

// acc = acc * power(group) over the exponent's bits from the top, groupBits
// (1 or 2) at a time: after the first non-zero group each group squares
// groupBits times, and a non-zero group multiplies.
template <class FMultiply>
void BigPowScan(CBigIntWork& work, CBigInt& acc, const CBigInt& exponent, unsigned groupBits,
                FMultiply multiply) {
    const uint32_t groupMask = (1u << groupBits) - 1;
    bool started = false;
    for (unsigned w = exponent.Count(); w-- > 0;) {
        const uint32_t word = exponent.Word(w);
        for (unsigned shift = 32; shift;) {
            shift -= groupBits;
            const uint32_t group = (word >> shift) & groupMask;
            for (unsigned i = 0; started && i < groupBits; ++i)
                work.Square(acc);
            if (group) {
                multiply(acc, group);
                started = true;
            }
        }
    }
}

// A value as limbs of 64 bits: its words, zero-padded to limbs * 2.
struct CBigIntLimbs {
    uint64_t limbs[BIGINT_MONT_MAX_LIMBS] = {};

    CBigIntLimbs(const CBigInt& value, unsigned limbCount) {
        const unsigned words = value.Count() < 2 * limbCount ? value.Count() : 2 * limbCount;
        for (unsigned i = 0; i < words; ++i)
            limbs[i / 2] |= uint64_t(value.Word(i)) << (32 * (i % 2));
    }
    ~CBigIntLimbs() { MemSecureZero(limbs, sizeof(limbs)); }
    CBigIntLimbs(const CBigIntLimbs&) = delete;
    CBigIntLimbs& operator=(const CBigIntLimbs&) = delete;
};

// out = base ^ exponent mod modulus in Montgomery form when the modulus is
// odd and fits; false, with out untouched, otherwise. The base 2 (the key
// exchanges' generator) doubles instead of multiplying.
bool BigPowModMontgomery(CBigInt& out, const CBigInt& base, const CBigInt& exponent,
                         const CBigInt& modulus) {
    if (!(modulus.Word(0) & 1) || !BigIntMontgomeryFits(modulus.Count()))
        return false;
    const unsigned limbs = (modulus.Count() + 1) / 2;
    const CBigIntLimbs modulusLimbs(modulus, limbs);
    CBigIntLimbs result(CBigInt(), limbs);
    unsigned exponentBytes;
    const auto* exponentWords = reinterpret_cast<const uint32_t*>(exponent.GetData(&exponentBytes));
    if (!base.Compare(2u)) {
        BigIntMontgomeryPowOfTwo(result.limbs, exponentWords, exponentBytes / 4,
                                 modulusLimbs.limbs, limbs);
    } else {
        CBigIntTemp reduced;
        reduced.Mod(base, modulus);
        CBigIntTemp rSquared;
        rSquared.SetMask(1, 128 * limbs);
        rSquared.Mod(rSquared, modulus);
        const CBigIntLimbs baseLimbs(reduced, limbs);
        const CBigIntLimbs rSquaredLimbs(rSquared, limbs);
        BigIntMontgomeryPow(result.limbs, baseLimbs.limbs, rSquaredLimbs.limbs, exponentWords,
                            exponentBytes / 4, modulusLimbs.limbs, limbs);
    }
    // Every operand is read: out may be one of them.
    out = CBigInt(limbs * 8, result.limbs);
    return true;
}

// The largest base whose cube fits in 32 bits.
constexpr uint32_t BIGINT_WINDOW_BASE_MAX = 1625;

}  // namespace

// ---------------------------------------------------------------------------
// Values

CBigInt::CBigInt() {
    m_words.SetGrowSize(GROW_WORDS);
}

CBigInt::CBigInt(uint32_t value) : CBigInt() {
    Set(value);
}

CBigInt::CBigInt(unsigned bytes, const void* data) : CBigInt() {
    const unsigned count = (bytes + 3) / 4;
    Resize(count);
    if (count)
        Words()[count - 1] = 0;
    MemCopy(Words(), data, bytes);
    Trim();
}

CBigInt::CBigInt(const CBigInt& source) : CBigInt() {
    Set(source);
}

CBigInt& CBigInt::operator=(const CBigInt& source) {
    Set(source);
    return *this;
}

void CBigInt::Attach(uint32_t* words, unsigned count) {
    m_words.Lend(words);
    m_words.SetAlloc(count, count);
    Trim();
}

bool CBigInt::IsBorrowed() const {
    return m_words.IsBorrowed(m_words.Ptr());
}

void CBigInt::Trim() {
    unsigned count = Count();
    while (count && !Words()[count - 1])
        --count;
    m_words.Trim(count);
}

void CBigInt::SetWords(const uint32_t* words, unsigned count) {
    Resize(count);
    MemMove(Words(), words, size_t(count) * sizeof(uint32_t));
    Trim();
}

void CBigInt::Set(uint32_t value) {
    SetWords(&value, 1);
}

void CBigInt::Set(const CBigInt& source) {
    if (&source != this)
        SetWords(source.Words(), source.Count());
}

void CBigInt::SetMask(unsigned bitCount, unsigned firstBit) {
    const uint64_t end = uint64_t(firstBit) + bitCount;
    const unsigned count = bitCount ? unsigned((end + 31) / 32) : 0;
    Resize(count);
    for (unsigned i = 0; i < count; ++i) {
        const uint64_t wordStart = uint64_t(i) * 32;
        const uint64_t low = firstBit > wordStart ? firstBit - wordStart : 0;
        const uint64_t high = end < wordStart + 32 ? end - wordStart : 32;
        const uint32_t ones = high - low >= 32 ? ~0u : (1u << (high - low)) - 1;
        Words()[i] = high > low ? ones << low : 0;
    }
    Trim();
}

const uint8_t* CBigInt::GetData(unsigned* bytes) const {
    *bytes = Count() * unsigned(sizeof(uint32_t));
    return reinterpret_cast<const uint8_t*>(Words());
}

void CBigInt::Wipe() {
    MemSecureZero(Words(), size_t(Count()) * sizeof(uint32_t));
    m_words.Trim(0);
}

int CBigInt::Compare(const CBigInt& other) const {
    if (Count() != other.Count())
        return Count() < other.Count() ? -1 : 1;
    for (unsigned i = Count(); i-- > 0;) {
        if (Words()[i] != other.Words()[i])
            return Words()[i] < other.Words()[i] ? -1 : 1;
    }
    return 0;
}

int CBigInt::Compare(uint32_t value) const {
    if (Count() > 1)
        return 1;
    const uint32_t word = Word(0);
    return word == value ? 0 : word < value ? -1 : 1;
}

void CBigInt::Add(const CBigInt& a, const CBigInt& b) {
    const CBigInt& longer = a.Count() >= b.Count() ? a : b;
    const CBigInt& shorter = a.Count() >= b.Count() ? b : a;
    const unsigned longCount = longer.Count();
    const unsigned shortCount = shorter.Count();
    Resize(longCount + 1);  // before the operands' words are read: this may be one of them
    Words()[longCount] =
        BigAddWords(Words(), longer.Words(), longCount, shorter.Words(), shortCount);
    Trim();
}

void CBigInt::Sub(const CBigInt& a, const CBigInt& b) {
    ASSERT(a.Compare(b) >= 0);
    if (a.Compare(b) < 0) {
        Set(0u);
        return;
    }
    const unsigned count = a.Count();
    const unsigned bCount = b.Count();
    Resize(count);
    BigSubWords(Words(), a.Words(), count, b.Words(), bCount);
    Trim();
}

void CBigInt::Mul(const CBigInt& a, uint32_t b) {
    const unsigned count = a.Count();
    Resize(count + 1);
    uint64_t carry = 0;
    for (unsigned i = 0; i < count; ++i) {
        carry += uint64_t(a.Words()[i]) * b;
        Words()[i] = uint32_t(carry);
        carry >>= 32;
    }
    Words()[count] = uint32_t(carry);
    Trim();
}

void CBigInt::Mul(const CBigInt& a, const CBigInt& b) {
    if (this == &a || this == &b) {
        CBigIntTemp product;
        product.Mul(a, b);
        Set(product);
        return;
    }
    if (!a.Count() || !b.Count()) {
        Set(0u);
        return;
    }
    Resize(a.Count() + b.Count());
    BigMulWords(Words(), a.Words(), a.Count(), b.Words(), b.Count());
    Trim();
}

void CBigInt::Square(const CBigInt& a) {
    if (this == &a) {
        CBigIntTemp square;
        square.Square(a);
        Set(square);
        return;
    }
    Resize(2 * a.Count());
    BigSquareWords(Words(), a.Words(), a.Count());
    Trim();
}

void CBigInt::ShiftLeft(const CBigInt& a, unsigned bits) {
    const unsigned count = a.Count();
    if (!count) {
        Set(0u);
        return;
    }
    const unsigned wordShift = bits / 32;
    const unsigned bitShift = bits % 32;
    Resize(count + wordShift + 1);
    uint32_t* r = Words();
    const uint32_t* source = a.Words();
    // From the top down, so that this may be a.
    r[count + wordShift] = bitShift ? source[count - 1] >> (32 - bitShift) : 0;
    for (unsigned i = count; i-- > 0;) {
        const uint32_t carried = bitShift && i ? source[i - 1] >> (32 - bitShift) : 0;
        r[i + wordShift] = (source[i] << bitShift) | carried;
    }
    MemZero(r, size_t(wordShift) * sizeof(uint32_t));
    Trim();
}

void CBigInt::ShiftRight(const CBigInt& a, unsigned bits) {
    const unsigned count = a.Count();
    const unsigned wordShift = bits / 32;
    const unsigned bitShift = bits % 32;
    if (count <= wordShift) {
        Set(0u);
        return;
    }
    const unsigned kept = count - wordShift;
    Resize(kept);  // never grows: this may be a
    uint32_t* r = Words();
    const uint32_t* source = a.Words();
    // From the bottom up, so that this may be a.
    for (unsigned i = 0; i < kept; ++i) {
        const unsigned from = i + wordShift;
        const uint32_t carried =
            bitShift && from + 1 < count ? source[from + 1] << (32 - bitShift) : 0;
        r[i] = (source[from] >> bitShift) | carried;
    }
    Trim();
}

void CBigInt::Div(const CBigInt& dividend, const CBigInt& divisor, CBigInt* quotient,
                  CBigInt* remainder) {
    const unsigned divisorCount = divisor.Count();
    ASSERT(divisorCount);
    if (!divisorCount || dividend.Compare(divisor) < 0) {
        // The remainder first: the quotient may be the dividend.
        if (remainder && divisorCount)
            remainder->Set(dividend);
        else if (remainder)
            remainder->Set(0u);
        if (quotient)
            quotient->Set(0u);
        return;
    }
    const unsigned shift = unsigned(__builtin_clz(divisor.Word(divisorCount - 1)));
    CBigIntTemp normalised;
    normalised.ShiftLeft(divisor, shift);
    CBigIntTemp rest;
    rest.ShiftLeft(dividend, shift);
    const unsigned restCount = rest.Count();
    rest.Resize(restCount + 1);
    rest.Words()[restCount] = 0;
    CBigIntTemp quotientWords;
    quotientWords.Resize(restCount - divisorCount + 1);
    BigDivWords(quotientWords.Words(), rest.Words(), restCount, normalised.Words(), divisorCount);
    quotientWords.Trim();
    rest.Resize(divisorCount);
    rest.Trim();
    rest.ShiftRight(rest, shift);
    if (quotient)
        quotient->Set(quotientWords);
    if (remainder)
        remainder->Set(rest);
}

void CBigInt::Mod(const CBigInt& a, const CBigInt& modulus) {
    Div(a, modulus, nullptr, this);
}

void CBigInt::MulMod(const CBigInt& a, const CBigInt& b, const CBigInt& modulus) {
    CBigIntTemp product;
    product.Mul(a, b);
    Mod(product, modulus);
}

void CBigInt::PowMod(const CBigInt& base, const CBigInt& exponent, const CBigInt& modulus) {
    ASSERT(modulus.Count());
    if (!modulus.Count()) {
        Set(0u);
        return;
    }
    if (BigPowModMontgomery(*this, base, exponent, modulus))
        return;
    CBigIntWork work(modulus);
    CBigIntTemp powers[3];  // base, base^2, base^3 in the shifted form
    work.Enter(powers[0], base);
    powers[1].Set(powers[0]);
    work.Square(powers[1]);
    powers[2].Set(powers[1]);
    work.Multiply(powers[2], powers[0]);
    CBigIntTemp acc;
    work.EnterOne(acc);
    BigPowScan(work, acc, exponent, 2,
               [&](CBigInt& value, uint32_t group) { work.Multiply(value, powers[group - 1]); });
    work.Leave(*this, acc);
}

void CBigInt::PowMod(uint32_t base, const CBigInt& exponent, const CBigInt& modulus) {
    ASSERT(modulus.Count());
    if (!modulus.Count()) {
        Set(0u);
        return;
    }
    if (BigPowModMontgomery(*this, CBigInt(base), exponent, modulus))
        return;
    CBigIntWork work(modulus);
    CBigIntTemp acc;
    work.EnterOne(acc);
    if (base <= BIGINT_WINDOW_BASE_MAX && modulus.Compare(base * base * base) > 0) {
        const uint32_t powers[3] = {base, base * base, base * base * base};
        BigPowScan(work, acc, exponent, 2, [&](CBigInt& value, uint32_t group) {
            work.MultiplyWord(value, powers[group - 1]);
        });
    } else {
        BigPowScan(work, acc, exponent, 1,
                   [&](CBigInt& value, uint32_t) { work.MultiplyWord(value, base); });
    }
    work.Leave(*this, acc);
}

void CBigInt::Random(unsigned bitCount, CBigInt* seed) {
    ASSERT(seed);
    if (!seed) {
        Set(0u);
        return;
    }
    // The stream: SHA-256 of the seed's bytes and a 32-bit block counter.
    // Its first words are the result, the next ones the new seed.
    const unsigned resultCount = (bitCount + 31) / 32;
    const unsigned seedCount = seed->Count();
    const unsigned streamCount = resultCount + seedCount;
    enum : unsigned { BLOCK_WORDS = CRYPT_SHA256_BYTES / 4 };
    CBigIntTemp stream;
    stream.Resize((streamCount + BLOCK_WORDS - 1) / BLOCK_WORDS * BLOCK_WORDS);
    unsigned seedBytes;
    const void* seedData = seed->GetData(&seedBytes);
    for (uint32_t block = 0; block * BLOCK_WORDS < streamCount; ++block) {
        const unsigned pieceBytes[2] = {seedBytes, sizeof(block)};
        const void* const pieces[2] = {seedData, &block};
        CryptSha256Pieces(reinterpret_cast<uint8_t*>(stream.Words() + block * BLOCK_WORDS), 2,
                          pieceBytes, pieces);
    }
    // A state word of 0 becomes 1, so that the seed keeps its size.
    uint32_t* next = stream.Words() + resultCount;
    for (unsigned i = 0; i < seedCount; ++i)
        next[i] = next[i] ? next[i] : 1;
    seed->SetWords(next, seedCount);
    if (bitCount % 32)
        stream.Words()[resultCount - 1] &= (1u << (bitCount % 32)) - 1;
    SetWords(stream.Words(), resultCount);
}
