// Modular exponentiation in Montgomery form over 64-bit limbs, for odd
// moduli: each product is reduced by adding multiples of the modulus that
// clear its low limbs, without division. The exponent is scanned from the
// top in windows of up to five bits over a table of the base's odd powers.

#include "Services/BigInt/BigIntMontgomery.h"

#include "Core/Platform/Common/Mem.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

__extension__ typedef unsigned __int128 BigMontWide;

constexpr unsigned BIGMONT_MAX_WINDOW = 5;
constexpr unsigned BIGMONT_TABLE = 1u << (BIGMONT_MAX_WINDOW - 1);  // the odd powers

// Limbs of a value below the modulus, least significant first.
struct BigMontValue {
    uint64_t limbs[BIGINT_MONT_MAX_LIMBS];
};

// a + b + carry into sum; answers the carry out.
inline uint8_t BigMontAddCarry(uint8_t carry, uint64_t a, uint64_t b, uint64_t* sum) {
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

// A column sum of 64-bit products in three limbs; the upper two carry into
// the next column.
struct BigMontColumn {
    uint64_t limbs[3];

    void Add(uint64_t a, uint64_t b) {
        const BigMontWide product = BigMontWide(a) * b;
        uint8_t carry = BigMontAddCarry(0, limbs[0], uint64_t(product), &limbs[0]);
        carry = BigMontAddCarry(carry, limbs[1], uint64_t(product >> 64), &limbs[1]);
        limbs[2] += carry;
    }
    // Adds twice other.
    void AddTwice(const BigMontColumn& other) {
        const uint64_t doubled[3] = {other.limbs[0] << 1,
                                     (other.limbs[1] << 1) | (other.limbs[0] >> 63),
                                     (other.limbs[2] << 1) | (other.limbs[1] >> 63)};
        uint8_t carry = BigMontAddCarry(0, limbs[0], doubled[0], &limbs[0]);
        carry = BigMontAddCarry(carry, limbs[1], doubled[1], &limbs[1]);
        limbs[2] += doubled[2] + carry;
    }
    // The column's limb; the rest is carried into the next column.
    uint64_t Take() {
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
// apart so that their loops unroll. Answers the top limb of r (r < 2m).
template <unsigned kLimbs>
struct TBigMontArith {
    // The cross products a[i] * b[k - i] of column k for i in [from, to).
    static void Products(BigMontColumn& column, const uint64_t* a, const uint64_t* b, unsigned k,
                         unsigned from, unsigned to) {
        if (from >= to)
            return;
        BigMontColumn sum = column;  // in registers: a and b cannot be written
        const uint64_t* left = a + from;
        const uint64_t* right = b + (k - from);
        const unsigned count = to - from;
#pragma GCC unroll 4
        for (unsigned i = 0; i < count; ++i)
            sum.Add(left[i], *(right - i));
        column = sum;
    }

    // Column k of a * a for i in [from, to): the products below the
    // diagonal once, doubled, and the diagonal square.
    static void SquareProducts(BigMontColumn& column, const uint64_t* a, unsigned k,
                               unsigned from, unsigned to) {
        BigMontColumn cross = {};
        const unsigned half = (k + 1) / 2;  // i < k - i
        Products(cross, a, a, k, from, half < to ? half : to);
        column.AddTwice(cross);
        if (k % 2 == 0 && k / 2 >= from && k / 2 < to)
            column.Add(a[k / 2], a[k / 2]);
    }

    template <bool kSquare>
    static uint64_t Run(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m,
                        uint64_t inverse, uint64_t* q, unsigned limbs) {
        const unsigned n = kLimbs ? kLimbs : limbs;
        BigMontColumn column = {};
        for (unsigned k = 0; k < n; ++k) {
            if constexpr (kSquare)
                SquareProducts(column, a, k, 0, k + 1);
            else
                Products(column, a, b, k, 0, k + 1);
            Products(column, q, m, k, 0, k);
            q[k] = column.limbs[0] * inverse;
            column.Add(q[k], m[0]);
            column.Take();  // zero
        }
        for (unsigned k = n; k < 2 * n - 1; ++k) {
            if constexpr (kSquare)
                SquareProducts(column, a, k, k - n + 1, n);
            else
                Products(column, a, b, k, k - n + 1, n);
            Products(column, q, m, k, k - n + 1, n);
            r[k - n] = column.Take();
        }
        r[n - 1] = column.Take();
        return column.limbs[0];
    }

    static uint64_t Multiply(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m,
                             uint64_t inverse, uint64_t* q, unsigned limbs) {
        return Run<false>(r, a, b, m, inverse, q, limbs);
    }
    static uint64_t Square(uint64_t* r, const uint64_t* a, const uint64_t* m, uint64_t inverse,
                           uint64_t* q, unsigned limbs) {
        return Run<true>(r, a, a, m, inverse, q, limbs);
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
        const uint64_t top =
            m_multiply(m_work, a, b, m_modulus, m_inverse, m_work + m_limbs, m_limbs);
        Finish(r, top);
    }
    void Square(uint64_t* r, const uint64_t* a) {
        const uint64_t top = m_square(m_work, a, m_modulus, m_inverse, m_work + m_limbs, m_limbs);
        Finish(r, top);
    }

private:
    template <unsigned kLimbs>
    void Use() {
        m_multiply = TBigMontArith<kLimbs>::Multiply;
        m_square = TBigMontArith<kLimbs>::Square;
    }

    // r = t - m when t = m_work[0, n) and top (below 2m) is at least m,
    // else t.
    void Finish(uint64_t* r, uint64_t top) {
        const unsigned n = m_limbs;
        const uint64_t* t = m_work;
        uint64_t* difference = m_work + n;  // the multiples are used up
        uint64_t borrow = 0;
        for (unsigned j = 0; j < n; ++j) {
            const BigMontWide d = BigMontWide(t[j]) - m_modulus[j] - borrow;
            difference[j] = uint64_t(d);
            borrow = uint64_t(d >> 64) & 1;
        }
        const bool keep = top < borrow;  // t < m
        MemCopy(r, keep ? t : difference, size_t(n) * sizeof(uint64_t));
    }

    unsigned m_limbs;
    uint64_t m_inverse;  // -m^-1 mod 2^64
    uint64_t m_modulus[BIGINT_MONT_MAX_LIMBS];
    uint64_t m_work[2 * BIGINT_MONT_MAX_LIMBS];  // the result, then the multiples q
    uint64_t (*m_multiply)(uint64_t*, const uint64_t*, const uint64_t*, const uint64_t*, uint64_t,
                           uint64_t*, unsigned);
    uint64_t (*m_square)(uint64_t*, const uint64_t*, const uint64_t*, uint64_t, uint64_t*,
                         unsigned);
};

unsigned BigMontWindow(unsigned exponentBits) {
    return exponentBits > 512 ? 5 : exponentBits > 128 ? 4 : exponentBits > 24 ? 3 : 1;
}

bool BigMontBit(const uint32_t* exponent, unsigned bit) {
    return (exponent[bit / 32] >> (bit % 32)) & 1;
}

}  // namespace

bool BigIntMontgomeryFits(unsigned modulusWords) {
    return modulusWords >= 2 && (modulusWords + 1) / 2 <= BIGINT_MONT_MAX_LIMBS;
}

void BigIntMontgomeryPow(uint64_t* result, const uint64_t* base, const uint64_t* rSquared,
                         const uint32_t* exponent, unsigned exponentWords,
                         const uint64_t* modulus, unsigned limbs) {
    CBigMont mont(modulus, limbs);
    const size_t valueBytes = size_t(limbs) * sizeof(uint64_t);
    BigMontValue table[BIGMONT_TABLE];
    mont.Multiply(table[0].limbs, base, rSquared);

    unsigned bits = exponentWords * 32;
    while (bits && !BigMontBit(exponent, bits - 1))
        --bits;
    const unsigned window = BigMontWindow(bits);
    BigMontValue square;
    mont.Square(square.limbs, table[0].limbs);
    for (unsigned k = 1; k < (1u << (window - 1)); ++k)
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
    MemSecureZero(table, sizeof(table));
    MemSecureZero(&square, sizeof(square));
    MemSecureZero(&acc, sizeof(acc));
}
