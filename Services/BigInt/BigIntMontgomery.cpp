// Modular exponentiation in Montgomery form over 64-bit limbs, for odd
// moduli: each product is reduced by adding multiples of the modulus that
// clear its low limbs, without division. A general base's exponent is
// scanned from the top in windows of up to five bits over a table of the
// base's odd powers; the base 2 squares and doubles at every bit.

#include "Services/BigInt/BigIntMontgomery.h"

#include "Core/Platform/Common/Mem.h"

#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

__extension__ typedef unsigned __int128 BigMontWide;

constexpr unsigned BIGMONT_MAX_WINDOW = 5;
constexpr unsigned BIGMONT_TABLE = 1u << (BIGMONT_MAX_WINDOW - 1);  // the odd powers
// Sizes up to this many limbs run their products as straight-line code.
constexpr unsigned BIGMONT_UNROLLED_LIMBS = 16;

// Limbs of a value below the modulus, least significant first.
struct BigMontValue {
    uint64_t limbs[BIGINT_MONT_MAX_LIMBS];
};

// a + b + carry into sum; answers the carry out.
__attribute__((always_inline)) inline uint8_t BigMontAddCarry(uint8_t carry, uint64_t a, uint64_t b, uint64_t* sum) {
#if defined(__x86_64__)
    unsigned long long out;
    carry = _addcarry_u64(carry, a, b, &out);
    *sum = out;
    return carry;
#else
    const BigMontWide total = BigMontWide(a) + b + carry;
    *sum = uint64_t(total);
    return uint8_t(total >> 64);
#endif
}

// a - b - borrow into difference; answers the borrow out.
inline uint8_t BigMontSubBorrow(uint8_t borrow, uint64_t a, uint64_t b, uint64_t* difference) {
#if defined(__x86_64__)
    unsigned long long out;
    borrow = _subborrow_u64(borrow, a, b, &out);
    *difference = out;
    return borrow;
#else
    const BigMontWide total = BigMontWide(a) - b - borrow;
    *difference = uint64_t(total);
    return uint8_t(total >> 64) & 1;
#endif
}

// Calls body(i) for i in [from, to). With kSpan the calls are laid out one
// after another for i in [0, kSpan), those outside the range left out: the
// caller's bounds must be known when it is compiled (inlined with constant
// indices), which holds for loops nested in other such loops.
template <unsigned kSpan, class FBody>
__attribute__((always_inline)) inline void BigMontRange(unsigned from, unsigned to, FBody&& body) {
    if constexpr (kSpan != 0) {
        [&]<unsigned... kIndex>(std::integer_sequence<unsigned, kIndex...>)
            __attribute__((always_inline)) {
                ((kIndex >= from && kIndex < to ? body(kIndex) : void()), ...);
            }(std::make_integer_sequence<unsigned, kSpan>{});
    } else {
        for (unsigned i = from; i < to; ++i)
            body(i);
    }
}

// A column sum of 64-bit products in three limbs; the upper two carry into
// the next column.
struct BigMontColumn {
    uint64_t limbs[3];

    __attribute__((always_inline)) void Add(uint64_t a, uint64_t b) {
        const BigMontWide product = BigMontWide(a) * b;
        uint8_t carry = BigMontAddCarry(0, limbs[0], uint64_t(product), &limbs[0]);
        carry = BigMontAddCarry(carry, limbs[1], uint64_t(product >> 64), &limbs[1]);
        // Added with the carry, not with the flag taken out: one instruction.
        BigMontAddCarry(carry, limbs[2], 0, &limbs[2]);
    }
    // Adds twice other.
    __attribute__((always_inline)) void AddTwice(const BigMontColumn& other) {
        const uint64_t doubled[3] = {other.limbs[0] << 1,
                                     (other.limbs[1] << 1) | (other.limbs[0] >> 63),
                                     (other.limbs[2] << 1) | (other.limbs[1] >> 63)};
        uint8_t carry = BigMontAddCarry(0, limbs[0], doubled[0], &limbs[0]);
        carry = BigMontAddCarry(carry, limbs[1], doubled[1], &limbs[1]);
        BigMontAddCarry(carry, limbs[2], doubled[2], &limbs[2]);
    }
    // The column's limb; the rest is carried into the next column.
    __attribute__((always_inline)) uint64_t Take() {
        const uint64_t limb = limbs[0];
        limbs[0] = limbs[1];
        limbs[1] = limbs[2];
        limbs[2] = 0;
        return limb;
    }
};

// Montgomery products column by column, the reduction's multiples of the
// modulus added in the same columns: r = (a * b + q * m) / 2^(64 n) with
// the limbs q chosen so that the low columns come out zero. kLimbs is n (0:
// the modulus's count, known at run time); the common sizes are compiled
// apart, those up to BIGMONT_UNROLLED_LIMBS without loops. Run answers the
// top limb of r (r < 2m).
template <unsigned kLimbs>
struct TBigMontArith {
    // The span of the unrolled loops, each over limb indices (0: loops).
    static constexpr unsigned kSpan = kLimbs <= BIGMONT_UNROLLED_LIMBS ? kLimbs : 0;

    // The cross products a[i] * b[k - i] of column k for i in [from, to),
    // from <= to.
    __attribute__((always_inline)) static void Products(BigMontColumn& column, const uint64_t* a,
                                                        const uint64_t* b, unsigned k,
                                                        unsigned from, unsigned to) {
        BigMontColumn sum = column;  // in registers: a and b cannot be written
        if constexpr (kSpan != 0) {
            BigMontRange<kSpan>(from, to, [&](unsigned i) __attribute__((always_inline)) {
                sum.Add(a[i], b[k - i]);
            });
        } else {
            const uint64_t* left = a + from;
            const uint64_t* right = b + (k - from);
#pragma GCC unroll 4
            for (unsigned i = 0; i < to - from; ++i)
                sum.Add(left[i], *(right - i));
        }
        column = sum;
    }

    // Column k of a * a for i in [from, to): the products below the
    // diagonal once, doubled, and the diagonal square.
    __attribute__((always_inline)) static void SquareProducts(BigMontColumn& column,
                                                              const uint64_t* a, unsigned k,
                                                              unsigned from, unsigned to) {
        BigMontColumn cross = {};
        const unsigned half = (k + 1) / 2;  // i < k - i
        if (from < half)
            Products(cross, a, a, k, from, half < to ? half : to);
        column.AddTwice(cross);
        if (k % 2 == 0 && k / 2 >= from && k / 2 < to)
            column.Add(a[k / 2], a[k / 2]);
    }

    template <bool kSquare>
    __attribute__((always_inline)) static uint64_t Run(uint64_t* r, const uint64_t* a,
                                                       const uint64_t* b, const uint64_t* m,
                                                       uint64_t inverse, uint64_t* q,
                                                       unsigned limbs) {
        const unsigned n = kLimbs ? kLimbs : limbs;
        BigMontColumn column = {};
        auto products = [&](unsigned k, unsigned from, unsigned to)
                            __attribute__((always_inline)) {
                                if constexpr (kSquare)
                                    SquareProducts(column, a, k, from, to);
                                else
                                    Products(column, a, b, k, from, to);
                                Products(column, q, m, k, from, to < k ? to : k);
                            };
        BigMontRange<kSpan>(0, n, [&](unsigned k) __attribute__((always_inline)) {
            products(k, 0, k + 1);
            q[k] = column.limbs[0] * inverse;
            column.Add(q[k], m[0]);
            column.Take();  // zero
        });
        BigMontRange<kSpan>(0, n - 1, [&](unsigned j) __attribute__((always_inline)) {
            products(n + j, j + 1, n);  // column n + j
            r[j] = column.Take();
        });
        r[n - 1] = column.Take();
        return column.limbs[0];
    }

    // r = t - m when t = (top, t[0, n)), below 2m, is at least m, else t;
    // chosen by a mask rather than a branch. The difference goes through
    // scratch.
    __attribute__((always_inline)) static void Finish(uint64_t* r, const uint64_t* t, uint64_t top,
                                                      const uint64_t* m, uint64_t* scratch,
                                                      unsigned limbs) {
        const unsigned n = kLimbs ? kLimbs : limbs;
        uint8_t borrow = 0;
        BigMontRange<kSpan>(0, n, [&](unsigned j) __attribute__((always_inline)) {
            borrow = BigMontSubBorrow(borrow, t[j], m[j], &scratch[j]);
        });
        const uint64_t keep = 0 - (uint64_t(borrow) & ~top & 1);  // top is 0 or 1; t < m
        BigMontRange<kSpan>(0, n, [&](unsigned j) __attribute__((always_inline)) {
            r[j] = scratch[j] ^ ((scratch[j] ^ t[j]) & keep);
        });
    }

    // The operations of CBigMont on its work limbs (2n: the product, then
    // the multiples q or the difference).
    static void Multiply(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m,
                         uint64_t inverse, uint64_t* work, unsigned limbs) {
        const unsigned n = kLimbs ? kLimbs : limbs;
        const uint64_t top = Run<false>(work, a, b, m, inverse, work + n, n);
        Finish(r, work, top, m, work + n, n);
    }
    static void Square(uint64_t* r, const uint64_t* a, const uint64_t* m, uint64_t inverse,
                       uint64_t* work, unsigned limbs) {
        const unsigned n = kLimbs ? kLimbs : limbs;
        const uint64_t top = Run<true>(work, a, a, m, inverse, work + n, n);
        Finish(r, work, top, m, work + n, n);
    }
    static void DoubleMasked(uint64_t* r, const uint64_t* a, uint64_t mask, const uint64_t* m,
                             uint64_t* work, unsigned limbs) {
        const unsigned n = kLimbs ? kLimbs : limbs;
        uint8_t carry = 0;
        BigMontRange<kSpan>(0, n, [&](unsigned j) __attribute__((always_inline)) {
            carry = BigMontAddCarry(carry, a[j], a[j] & mask, &work[j]);
        });
        Finish(r, work, carry, m, work + n, n);
    }
};

class CBigMont {
public:
    CBigMont(const uint64_t* modulus, unsigned limbs) : m_limbs(limbs) {
        MemCopy(m_modulus, modulus, size_t(limbs) * sizeof(uint64_t));
        // Newton's iteration doubles the correct low bits of the inverse;
        // an odd m is its own inverse modulo 8 (3 bits).
        uint64_t inverse = modulus[0];
        for (unsigned i = 0; i < 5; ++i)
            inverse *= 2 - modulus[0] * inverse;
        m_inverse = 0 - inverse;
        switch (limbs) {
        case 8: Use<8>(); break;
        case 16: Use<16>(); break;
        case 24: Use<24>(); break;
        case 32: Use<32>(); break;
        default: Use<0>(); break;
        }
    }
    // The products pass through m_work, wiped once at the end.
    ~CBigMont() { MemSecureZero(m_work, sizeof(m_work)); }
    CBigMont(const CBigMont&) = delete;
    CBigMont& operator=(const CBigMont&) = delete;

    // r = a * b / 2^(64 limbs) mod m, for a and b below m; r may be a or b.
    void Multiply(uint64_t* r, const uint64_t* a, const uint64_t* b) {
        m_multiply(r, a, b, m_modulus, m_inverse, m_work, m_limbs);
    }
    void Square(uint64_t* r, const uint64_t* a) {
        m_square(r, a, m_modulus, m_inverse, m_work, m_limbs);
    }
    // r = a + (a & mask) mod m for a below m: twice a when mask is all
    // ones, a when it is zero, by the same steps. r may be a.
    void DoubleMasked(uint64_t* r, const uint64_t* a, uint64_t mask) {
        m_double(r, a, mask, m_modulus, m_work, m_limbs);
    }
    // r = 2^(64 limbs) mod m, 1 in Montgomery form: m's top bit doubled
    // until it passes the limbs.
    void One(uint64_t* r) {
        const unsigned n = m_limbs;
        const unsigned topBit = 63 - unsigned(__builtin_clzll(m_modulus[n - 1]));
        MemZero(r, size_t(n) * sizeof(uint64_t));
        r[n - 1] = uint64_t(1) << topBit;
        for (unsigned bit = 64 * (n - 1) + topBit; bit < 64 * n; ++bit)
            DoubleMasked(r, r, ~uint64_t(0));
    }

private:
    template <unsigned kLimbs>
    void Use() {
        m_multiply = TBigMontArith<kLimbs>::Multiply;
        m_square = TBigMontArith<kLimbs>::Square;
        m_double = TBigMontArith<kLimbs>::DoubleMasked;
    }

    unsigned m_limbs;
    uint64_t m_inverse;  // -m^-1 mod 2^64
    uint64_t m_modulus[BIGINT_MONT_MAX_LIMBS];
    uint64_t m_work[2 * BIGINT_MONT_MAX_LIMBS];
    void (*m_multiply)(uint64_t*, const uint64_t*, const uint64_t*, const uint64_t*, uint64_t,
                       uint64_t*, unsigned);
    void (*m_square)(uint64_t*, const uint64_t*, const uint64_t*, uint64_t, uint64_t*, unsigned);
    void (*m_double)(uint64_t*, const uint64_t*, uint64_t, const uint64_t*, uint64_t*, unsigned);
};

unsigned BigMontWindow(unsigned exponentBits) {
    return exponentBits > 512 ? 5 : exponentBits > 128 ? 4 : exponentBits > 24 ? 3 : 1;
}

bool BigMontBit(const uint32_t* exponent, unsigned bit) {
    return (exponent[bit / 32] >> (bit % 32)) & 1;
}

// The exponent's bits up to its top one bit.
unsigned BigMontBits(const uint32_t* exponent, unsigned exponentWords) {
    unsigned bits = exponentWords * 32;
    while (bits && !BigMontBit(exponent, bits - 1))
        --bits;
    return bits;
}

}  // namespace

bool BigIntMontgomeryFits(unsigned modulusWords) {
    return modulusWords >= 2 && (modulusWords + 1) / 2 <= BIGINT_MONT_MAX_LIMBS;
}

void BigIntMontgomeryProduct(uint64_t* result, const uint64_t* a, const uint64_t* b,
                             const uint64_t* modulus, unsigned limbs) {
    CBigMont mont(modulus, limbs);
    if (a == b)
        mont.Square(result, a);
    else
        mont.Multiply(result, a, b);
}

void BigIntMontgomeryPow(uint64_t* result, const uint64_t* base, const uint64_t* rSquared,
                         const uint32_t* exponent, unsigned exponentWords,
                         const uint64_t* modulus, unsigned limbs) {
    CBigMont mont(modulus, limbs);
    const size_t valueBytes = size_t(limbs) * sizeof(uint64_t);
    BigMontValue table[BIGMONT_TABLE];
    mont.Multiply(table[0].limbs, base, rSquared);

    const unsigned bits = BigMontBits(exponent, exponentWords);
    const unsigned window = BigMontWindow(bits);
    const unsigned tableCount = 1u << (window - 1);
    BigMontValue square;
    mont.Square(square.limbs, table[0].limbs);
    for (unsigned k = 1; k < tableCount; ++k)
        mont.Multiply(table[k].limbs, table[k - 1].limbs, square.limbs);

    // acc starts as 1 in Montgomery form: 1 * R^2 / R.
    BigMontValue acc = {};
    BigMontValue one = {};
    one.limbs[0] = 1;
    mont.Multiply(acc.limbs, one.limbs, rSquared);
    bool started = false;
    for (unsigned top = bits; top;) {
        if (!BigMontBit(exponent, top - 1)) {
            if (started)
                mont.Square(acc.limbs, acc.limbs);
            --top;
            continue;
        }
        // The longest window from top - 1 down that ends in a one bit.
        unsigned low = top > window ? top - window : 0;
        while (!BigMontBit(exponent, low))
            ++low;
        unsigned value = 0;
        for (unsigned bit = top; bit-- > low;) {
            value = (value << 1) | unsigned(BigMontBit(exponent, bit));
            if (started)
                mont.Square(acc.limbs, acc.limbs);
        }
        if (started)
            mont.Multiply(acc.limbs, acc.limbs, table[value >> 1].limbs);
        else
            MemCopy(acc.limbs, table[value >> 1].limbs, valueBytes);
        started = true;
        top = low;
    }
    mont.Multiply(result, acc.limbs, one.limbs);
    MemSecureZero(table, sizeof(BigMontValue) * tableCount);
    MemSecureZero(&square, sizeof(square));
    MemSecureZero(&acc, sizeof(acc));
}

void BigIntMontgomeryPowOfTwo(uint64_t* result, const uint32_t* exponent, unsigned exponentWords,
                              const uint64_t* modulus, unsigned limbs) {
    CBigMont mont(modulus, limbs);
    BigMontValue acc;
    mont.One(acc.limbs);
    const unsigned bits = BigMontBits(exponent, exponentWords);
    if (bits) {
        // The top bit: 2 in Montgomery form. Every lower bit squares, then
        // doubles by a mask of the bit.
        mont.DoubleMasked(acc.limbs, acc.limbs, ~uint64_t(0));
        for (unsigned bit = bits - 1; bit-- > 0;) {
            mont.Square(acc.limbs, acc.limbs);
            mont.DoubleMasked(acc.limbs, acc.limbs, 0 - uint64_t(BigMontBit(exponent, bit)));
        }
    }
    BigMontValue one = {};
    one.limbs[0] = 1;
    mont.Multiply(result, acc.limbs, one.limbs);
    MemSecureZero(&acc, sizeof(acc));
}
