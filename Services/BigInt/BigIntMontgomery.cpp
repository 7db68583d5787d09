// Modular exponentiation in Montgomery form over 64-bit limbs, for odd
// moduli: each product is reduced by adding multiples of the modulus that
// clear its low limbs, without division. The exponent is scanned from the
// top in windows of up to five bits over a table of the base's odd powers.

#include "Services/BigInt/BigIntMontgomery.h"

#include "Core/Platform/Common/Mem.h"

namespace {

__extension__ typedef unsigned __int128 BigMontWide;

constexpr unsigned BIGMONT_MAX_WINDOW = 5;
constexpr unsigned BIGMONT_TABLE = 1u << (BIGMONT_MAX_WINDOW - 1);  // the odd powers

// Limbs of a value below the modulus, least significant first.
struct BigMontValue {
    uint64_t limbs[BIGINT_MONT_MAX_LIMBS];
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
    }

    // r = a * b / 2^(64 limbs) mod m, for a and b below m; r may be a or b.
    void Multiply(uint64_t* r, const uint64_t* a, const uint64_t* b) const {
        const unsigned n = m_limbs;
        uint64_t t[BIGINT_MONT_MAX_LIMBS + 2] = {};
        for (unsigned i = 0; i < n; ++i) {
            const uint64_t bi = b[i];
            uint64_t carry = 0;
            for (unsigned j = 0; j < n; ++j) {
                const BigMontWide sum = BigMontWide(a[j]) * bi + t[j] + carry;
                t[j] = uint64_t(sum);
                carry = uint64_t(sum >> 64);
            }
            BigMontWide top = BigMontWide(t[n]) + carry;
            t[n] = uint64_t(top);
            t[n + 1] = uint64_t(top >> 64);

            const uint64_t q = t[0] * m_inverse;
            carry = uint64_t((BigMontWide(q) * m_modulus[0] + t[0]) >> 64);
            for (unsigned j = 1; j < n; ++j) {
                const BigMontWide sum = BigMontWide(q) * m_modulus[j] + t[j] + carry;
                t[j - 1] = uint64_t(sum);
                carry = uint64_t(sum >> 64);
            }
            top = BigMontWide(t[n]) + carry;
            t[n - 1] = uint64_t(top);
            t[n] = t[n + 1] + uint64_t(top >> 64);
        }
        ReduceOnce(r, t);
        MemSecureZero(t, sizeof(t));
    }

    unsigned Limbs() const { return m_limbs; }

private:
    // r = t - m when t (n + 1 limbs, below 2m) is at least m, else t.
    void ReduceOnce(uint64_t* r, const uint64_t* t) const {
        const unsigned n = m_limbs;
        uint64_t difference[BIGINT_MONT_MAX_LIMBS];
        uint64_t borrow = 0;
        for (unsigned j = 0; j < n; ++j) {
            const BigMontWide d = BigMontWide(t[j]) - m_modulus[j] - borrow;
            difference[j] = uint64_t(d);
            borrow = uint64_t(d >> 64) & 1;
        }
        const bool keep = t[n] < borrow;  // t < m
        MemCopy(r, keep ? t : difference, size_t(n) * sizeof(uint64_t));
        MemSecureZero(difference, sizeof(difference));
    }

    unsigned m_limbs;
    uint64_t m_inverse;  // -m^-1 mod 2^64
    uint64_t m_modulus[BIGINT_MONT_MAX_LIMBS];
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
    const CBigMont mont(modulus, limbs);
    const size_t valueBytes = size_t(limbs) * sizeof(uint64_t);
    BigMontValue table[BIGMONT_TABLE];
    mont.Multiply(table[0].limbs, base, rSquared);

    unsigned bits = exponentWords * 32;
    while (bits && !BigMontBit(exponent, bits - 1))
        --bits;
    const unsigned window = BigMontWindow(bits);
    BigMontValue square;
    mont.Multiply(square.limbs, table[0].limbs, table[0].limbs);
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
                mont.Multiply(acc.limbs, acc.limbs, acc.limbs);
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
                mont.Multiply(acc.limbs, acc.limbs, acc.limbs);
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
