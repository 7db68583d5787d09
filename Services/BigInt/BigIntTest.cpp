/*
 * Checks CBigInt and the Montgomery routines against GMP, which computes each expected value
 * independently. Operands are built from words or limbs, run through the operation, and both sides
 * are turned into hex text, so a mismatch prints the numbers involved. The random generators have
 * fixed seeds, so a failing round comes back on the next run. Special cases sit beside the random
 * ones: results that alias operands, zero divisors, odd and even moduli, and exponents of chosen
 * bit patterns. The last tests look beneath the values at the storage: wiping, borrowed buffers
 * and live arena blocks.
 */
#include "Services/BigInt/BigInt.h"
#include "Services/BigInt/BigIntMontgomery.h"

#include "Tests/AssertCatcher.h"
#include "Tests/ArenaStats.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// GMP's value with its own memory, for comparisons.
class CGmp {
public:
    CGmp() { mpz_init(m_value); }
    // Delegating to the default constructor initialises m_value before the import writes to it.
    // The import reads single bytes, least significant first (order -1, size 1), which is the form
    // GetData answers. Zero has no bytes and imports as 0.
    explicit CGmp(const CBigInt& value) : CGmp() {
        unsigned bytes;
        const uint8_t* data = value.GetData(&bytes);
        mpz_import(m_value, bytes, -1, 1, 0, 0, data);
    }
    ~CGmp() { mpz_clear(m_value); }
    // An mpz_t holds a pointer to its limbs, so a memberwise copy would have both destructors
    // clear the same memory.
    CGmp(const CGmp&) = delete;
    CGmp& operator=(const CGmp&) = delete;

    mpz_ptr Get() { return m_value; }
    // Given a null buffer, mpz_get_str allocates the text with GMP's own allocator. It must go
    // back through GMP's matching release function, which also wants the allocated size: the
    // length plus the terminating zero. The digits are lower case without leading zeros, and zero
    // reads "0".
    std::string Hex() const {
        char* text = mpz_get_str(nullptr, 16, m_value);
        std::string result(text);
        void (*release)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(text, result.size() + 1);
        return result;
    }

private:
    mpz_t m_value;
};

// Comparing through this text keeps the checks independent of CBigInt::Compare, which is itself
// under test.
std::string Hex(const CBigInt& value) {
    return CGmp(value).Hex();
}

// Words are given least significant first, so {0, 1} is 2^32. Leading zero words may be passed;
// the value drops them.
CBigInt FromWords(const std::vector<uint32_t>& words) {
    return CBigInt(unsigned(words.size() * 4), words.data());
}

// Operands of 1 to 64 words in a few shapes: random, all ones, a top word of
// 0xFFFFFFFF, a lone top bit, and small values.
CBigInt RandomOperand(std::mt19937& random) {
    const unsigned count = 1 + random() % 64;
    std::vector<uint32_t> words(count);
    for (uint32_t& word : words)
        word = uint32_t(random());
    // Each special shape takes one draw in eight; the other four draws keep the random words.
    switch (random() % 8) {
        case 0:
            std::fill(words.begin(), words.end(), 0xFFFFFFFFu);
            break;
        case 1:
            words.back() = 0xFFFFFFFFu;
            break;
        case 2:
            std::fill(words.begin(), words.end(), 0u);
            // The value is 2^(32 * count - 1), for example 2^63 for two words.
            words.back() = 0x80000000u;
            break;
        case 3:
            words.resize(1);
            // Zero can come out here, so callers that use an operand as a divisor or modulus have
            // to test Count() first.
            words[0] %= 3;  // 0, 1 or 2
            break;
        default:
            break;
    }
    return FromWords(words);
}

// Calls check(random, a, b, ga, gb) for pairs of random operands a and b,
// ga and gb their GMP values.
template <class FCheck>
void ForRandomPairs(unsigned seed, int rounds, FCheck check) {
    // The generator is handed on to check by reference. Whatever a check draws shifts the pairs of
    // later rounds, so adding or removing a draw changes the operands tested, though still
    // reproducibly.
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const CBigInt a = RandomOperand(random);
        const CBigInt b = RandomOperand(random);
        CGmp ga(a), gb(b);
        check(random, a, b, ga, gb);
    }
}

TEST(BigInt, ConstructionAndByteForm) {
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    const CBigInt fromFive(5, five);
    // Five bytes need two words: 0x04030201 and 0x00000005. The three padding bytes show up in the
    // byte form below.
    EXPECT_EQ(fromFive.Count(), 2u);
    unsigned bytes;
    const uint8_t* data = fromFive.GetData(&bytes);
    ASSERT_EQ(bytes, 8u);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));

    std::vector<uint8_t> sixtyFour(64, 0xAB);
    // The top four bytes are one whole word; being zero it is trimmed, so 16 words become 15.
    std::fill(sixtyFour.end() - 4, sixtyFour.end(), 0);
    EXPECT_EQ(CBigInt(64, sixtyFour.data()).Count(), 15u);

    const CBigInt zero(0u);
    EXPECT_EQ(zero.Compare(0u), 0);
    EXPECT_EQ(zero.Count(), 0u);
    zero.GetData(&bytes);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(CBigInt(7u).Compare(CBigInt(7u)), 0);
}

TEST(BigInt, Compare) {
    // This is 2^32, whose low word is 0. Against 0xFFFFFFFF the word count must decide, since the
    // low words alone would give the opposite answer.
    const CBigInt big = FromWords({0, 1});
    const struct {
        CBigInt a;
        CBigInt b;
        int result;
    } cases[] = {
        {CBigInt(3u), CBigInt(5u), -1},
        {CBigInt(5u), CBigInt(3u), 1},
        {big, CBigInt(0xFFFFFFFFu), 1},
        {FromWords({5, 1}), FromWords({4, 1}), 1},
        {FromWords({4, 1}), FromWords({5, 1}), -1},
        {CBigInt(), CBigInt(0u), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.Compare(c.b), c.result) << Hex(c.a) << " vs " << Hex(c.b);
    EXPECT_EQ(big.Compare(0xFFFFFFFFu), 1);
    EXPECT_EQ(CBigInt(9u).Compare(10u), -1);
    EXPECT_EQ(CBigInt(9u).Compare(9u), 0);
    EXPECT_EQ(CBigInt(9u).Compare(8u), 1);
}

TEST(BigInt, ArithmeticAgreesWithGmp) {
    ForRandomPairs(
        21, 400, [](std::mt19937& random, const CBigInt& a, const CBigInt& b, CGmp& ga, CGmp& gb) {
            CGmp expected;
            const uint32_t word = uint32_t(random());
            // Shifts of 0 to 99 bits cover no shift, whole words (32, 64, 96) and mixtures such as
            // 37, which is one word and 5 bits.
            const unsigned shift = unsigned(random() % 100);
            const std::string what = Hex(a) + ", " + Hex(b);
            CBigInt r;

            r.Add(a, b);
            mpz_add(expected.Get(), ga.Get(), gb.Get());
            EXPECT_EQ(Hex(r), expected.Hex()) << "add " << what;

            // Sub requires its first operand not to be the smaller, so the pair is ordered first.
            // The order comes from Compare, which is checked against GMP just below.
            const bool aLarger = a.Compare(b) >= 0;
            r.Sub(aLarger ? a : b, aLarger ? b : a);
            mpz_sub(expected.Get(), aLarger ? ga.Get() : gb.Get(), aLarger ? gb.Get() : ga.Get());
            EXPECT_EQ(Hex(r), expected.Hex()) << "sub " << what;
            const int order = mpz_cmp(ga.Get(), gb.Get());
            // mpz_cmp promises only the sign of its answer, while Compare promises exactly -1, 0
            // or 1, so GMP's answer is normalised.
            EXPECT_EQ(a.Compare(b), order < 0 ? -1 : order > 0 ? 1 : 0) << "compare " << what;

            r.Mul(a, b);
            mpz_mul(expected.Get(), ga.Get(), gb.Get());
            EXPECT_EQ(Hex(r), expected.Hex()) << "mul " << what;

            r.Mul(a, word);
            mpz_mul_ui(expected.Get(), ga.Get(), word);
            EXPECT_EQ(Hex(r), expected.Hex()) << "mul by " << word << ", " << what;

            r.Square(a);
            mpz_mul(expected.Get(), ga.Get(), ga.Get());
            EXPECT_EQ(Hex(r), expected.Hex()) << "square " << what;

            r.ShiftLeft(a, shift);
            mpz_mul_2exp(expected.Get(), ga.Get(), shift);
            EXPECT_EQ(Hex(r), expected.Hex()) << "shift left " << shift << ", " << what;
            r.ShiftRight(a, shift);
            mpz_fdiv_q_2exp(expected.Get(), ga.Get(), shift);
            EXPECT_EQ(Hex(r), expected.Hex()) << "shift right " << shift << ", " << what;

            // GMP raises a division-by-zero error for a zero divisor, so those pairs skip the
            // division checks. CBigInt's own answer to it is tested in DivisionEdgeCases.
            if (b.Count()) {
                CBigInt quotient, remainder;
                CBigInt::Div(a, b, &quotient, &remainder);
                CGmp gq, gr;
                // Rounding down and truncating agree for unsigned values, so GMP's floor division
                // is the right reference.
                mpz_fdiv_qr(gq.Get(), gr.Get(), ga.Get(), gb.Get());
                EXPECT_EQ(Hex(quotient), gq.Hex()) << "quotient " << what;
                EXPECT_EQ(Hex(remainder), gr.Hex()) << "remainder " << what;

                r.Mod(a, b);
                EXPECT_EQ(Hex(r), gr.Hex()) << "mod " << what;

                // c is drawn without regard to b, so MulMod also gets factors larger than the
                // modulus.
                const CBigInt c = RandomOperand(random);
                CGmp gc(c);
                r.MulMod(a, c, b);
                mpz_mul(expected.Get(), ga.Get(), gc.Get());
                mpz_mod(expected.Get(), expected.Get(), gb.Get());
                EXPECT_EQ(Hex(r), expected.Hex()) << "mulmod " << what << ", " << Hex(c);
            }
        });
}

// Results may be operands.
TEST(BigInt, ResultsMayBeOperands) {
    ForRandomPairs(22, 50,
                   [](std::mt19937&, const CBigInt& a, const CBigInt& b, CGmp& ga, CGmp& gb) {
                       CGmp expected;
                       CBigInt x(a);

                       x.Add(x, x);
                       mpz_add(expected.Get(), ga.Get(), ga.Get());
                       EXPECT_EQ(Hex(x), expected.Hex());
                       x.Set(a);
                       x.Mul(x, x);
                       mpz_mul(expected.Get(), ga.Get(), ga.Get());
                       EXPECT_EQ(Hex(x), expected.Hex());
                       x.Set(a);
                       x.Square(x);
                       // expected still holds a * a from the check of Mul above.
                       EXPECT_EQ(Hex(x), expected.Hex());
                       x.Set(a);
                       x.Mul(b, x);
                       mpz_mul(expected.Get(), gb.Get(), ga.Get());
                       EXPECT_EQ(Hex(x), expected.Hex());
                       x.Set(a);
                       x.ShiftLeft(x, 37);
                       // The left shift grows the value by up to two words in place; shifting back
                       // must restore a exactly, with no bits lost at the top.
                       x.ShiftRight(x, 37);
                       EXPECT_EQ(Hex(x), ga.Hex());
                       x.Set(a);
                       x.Mul(x, 0xFFFFFFFFu);
                       mpz_mul_ui(expected.Get(), ga.Get(), 0xFFFFFFFFu);
                       EXPECT_EQ(Hex(x), expected.Hex());

                       if (b.Count()) {
                           CBigInt dividend(a), divisor(b);
                           // Both outputs overwrite inputs here: the quotient replaces the
                           // dividend and the remainder the divisor. An output written before the
                           // inputs were finished with would spoil the other result.
                           CBigInt::Div(dividend, divisor, &dividend, &divisor);
                           CGmp gq, gr;
                           mpz_fdiv_qr(gq.Get(), gr.Get(), ga.Get(), gb.Get());
                           EXPECT_EQ(Hex(dividend), gq.Hex());
                           EXPECT_EQ(Hex(divisor), gr.Hex());
                           x.Set(a);
                           x.Mod(x, b);
                           EXPECT_EQ(Hex(x), gr.Hex());
                           // Here the result is the modulus, which is still needed after the
                           // product has been formed.
                           x.Set(b);
                           x.MulMod(a, a, x);
                           mpz_mul(expected.Get(), ga.Get(), ga.Get());
                           mpz_mod(expected.Get(), expected.Get(), gb.Get());
                           EXPECT_EQ(Hex(x), expected.Hex());
                       }
                   });
}

// Dividends and normalised divisors whose quotient estimate is one too
// large after refinement, so that the divisor is added back.
TEST(BigInt, DivisionAddsBackAnEstimateOneTooLarge) {
    // In the second case the two top dividend words over the divisor's top word, 2^32 + 1 over
    // 2^31, give an estimate of 2 with remainder 1. Refinement keeps it, as 2 * 2^31 does not
    // exceed 2^32 + 1, the remainder followed by the next word. Yet twice the divisor is 2^96 +
    // 2^64 + 2^33 - 4, above the dividend 2^96 + 2^64 + 2^32, so the true quotient is 1.
    const struct {
        std::vector<uint32_t> dividend;
        std::vector<uint32_t> divisor;
    } cases[] = {
        {{0x80000000, 0x80000000, 0x80000001, 0x7FFFFFFF, 0x80000000}, {0xFFFFFFFF, 1, 0xFFFFFFFF}},
        {{0, 1, 1, 1}, {0xFFFFFFFE, 0x80000000, 0x80000000}},
        {{0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFF, 0x80000001},
         {0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0x80000001}},
    };
    for (const auto& c : cases) {
        const CBigInt dividend = FromWords(c.dividend);
        const CBigInt divisor = FromWords(c.divisor);
        CBigInt quotient, remainder;
        CBigInt::Div(dividend, divisor, &quotient, &remainder);
        CGmp gn(dividend), gd(divisor), gq, gr;
        mpz_fdiv_qr(gq.Get(), gr.Get(), gn.Get(), gd.Get());
        EXPECT_EQ(Hex(quotient), gq.Hex()) << Hex(dividend) << " / " << Hex(divisor);
        EXPECT_EQ(Hex(remainder), gr.Hex()) << Hex(dividend) << " / " << Hex(divisor);
    }
}

TEST(BigInt, DivisionEdgeCases) {
    // The outputs start at 99 so that a division which left them untouched would fail the checks.
    CBigInt quotient(99u), remainder(99u);
    CBigInt::Div(CBigInt(5u), CBigInt(7u), &quotient, &remainder);
    EXPECT_EQ(quotient.Compare(0u), 0);
    EXPECT_EQ(remainder.Compare(5u), 0);
    CBigInt::Div(CBigInt(5u), CBigInt(7u), nullptr, nullptr);
    CBigInt::Div(FromWords({0, 0, 1}), CBigInt(1u), &quotient, nullptr);
    // 2^64 divided by 1: a one-word divisor and a quotient of three words, the lower two zero.
    EXPECT_EQ(Hex(quotient), "10000000000000000");

    CAssertCatcher catcher;
    CBigInt::Div(CBigInt(5u), CBigInt(), &quotient, &remainder);
    EXPECT_TRUE(catcher.Saw("divisorCount"));
    // Counts are unsigned and small, so a sum of 0 means both outputs are zero.
    EXPECT_EQ(quotient.Count() + remainder.Count(), 0u);
    remainder.Sub(CBigInt(3u), CBigInt(5u));
    EXPECT_TRUE(catcher.Saw("a.Compare(b) >= 0"));
    EXPECT_EQ(remainder.Count(), 0u);
}

// Moduli: the key exchanges' sizes and random sizes, each odd (Montgomery
// form) and even (division), ones whose top word is small (1,000,003 is one
// word with a shift of 12), and the largest odd size of the Montgomery form.
std::vector<CBigInt> Moduli(std::mt19937& random) {
    // One-word moduli are below the Montgomery form's minimum of two words and reduce by division
    // even when odd. The last two entries differ only in bit 0, so the same size runs both ways.
    std::vector<CBigInt> moduli = {CBigInt(1000003u), CBigInt(2u), CBigInt(1u),
                                   FromWords({0x12345679, 3}), FromWords({0x12345678, 3})};
    for (unsigned bits : {512u, 1024u, 32u, 96u, 700u, 1536u, 2048u}) {
        // 700 / 32 gives 21 words. An odd word count such as this leaves the upper half of the top
        // 64-bit limb empty: 21 words make 11 limbs.
        std::vector<uint32_t> words(bits / 32);
        for (uint32_t& word : words)
            word = uint32_t(random());
        // The set top bit fixes the modulus's length at the full word count; setting and then
        // clearing bit 0 yields an odd and an even modulus alike in all other bits.
        words.back() |= 0x80000000u;
        words[0] |= 1;
        moduli.push_back(FromWords(words));
        words[0] &= ~1u;
        moduli.push_back(FromWords(words));
    }
    for (int i = 0; i < 4; ++i)
        moduli.push_back(RandomOperand(random));
    return moduli;
}

TEST(BigInt, PowModAgreesWithGmp) {
    std::mt19937 random(23);
    for (const CBigInt& modulus : Moduli(random)) {
        // A random operand can be zero, which is no valid modulus.
        if (!modulus.Count())
            continue;
        CGmp gm(modulus);
        CBigInt modulusLess1;
        // As a base this is -1 modulo the modulus; as an exponent it is about as long as the
        // modulus. For the modulus 1 it is 0.
        modulusLess1.Sub(modulus, CBigInt(1u));
        const std::vector<CBigInt> exponents = {CBigInt(0u), CBigInt(1u), CBigInt(2u), modulusLess1,
                                                RandomOperand(random)};
        std::vector<CBigInt> bases = {CBigInt(0u), CBigInt(1u), modulusLess1,
                                      RandomOperand(random)};
        CBigInt above;
        // A base above the modulus has to be reduced before the exponentiation, and must give the
        // same result as 12345 would.
        above.Add(modulus, CBigInt(12345u));
        bases.push_back(above);
        for (const CBigInt& exponent : exponents) {
            CGmp ge(exponent);
            for (const CBigInt& base : bases) {
                CGmp gb(base), expected;
                mpz_powm(expected.Get(), gb.Get(), ge.Get(), gm.Get());
                CBigInt r;
                r.PowMod(base, exponent, modulus);
                EXPECT_EQ(Hex(r), expected.Hex())
                    << Hex(base) << " ^ " << Hex(exponent) << " mod " << Hex(modulus);
            }
            // These bases run through the 32-bit overload. 1625 cubed is 4,291,015,625, just below
            // 2^32, and 1626 cubed is 4,298,942,376, just above it; 0x10000 is the smallest base
            // whose square no longer fits in 32 bits.
            for (uint32_t base : {0u, 1u, 2u, 3u, 1625u, 1626u, 0x10000u, 0x10001u,
                                  uint32_t(random()), 0xFFFFFFFFu}) {
                CGmp gb, expected;
                mpz_set_ui(gb.Get(), base);
                mpz_powm(expected.Get(), gb.Get(), ge.Get(), gm.Get());
                CBigInt r;
                r.PowMod(base, exponent, modulus);
                EXPECT_EQ(Hex(r), expected.Hex())
                    << base << " ^ " << Hex(exponent) << " mod " << Hex(modulus);
            }
        }
    }
}

TEST(BigInt, PowModEdgeCases) {
    const CBigInt modulus(1000003u);
    CBigInt r;
    r.PowMod(CBigInt(123456789u), CBigInt(), modulus);
    EXPECT_EQ(r.Compare(1u), 0);
    r.PowMod(5u, CBigInt(), CBigInt(1u));
    // Any value modulo 1 is 0, so the usual answer of 1 for a zero exponent does not hold here.
    EXPECT_EQ(r.Compare(0u), 0);
    // The result may be the exponent or the modulus.
    CBigInt exponent(10u);
    // 2^10 = 1024 is below the modulus, so the expected value needs no reduction; the same goes
    // for 3^4 = 81 below.
    exponent.PowMod(2u, exponent, modulus);
    EXPECT_EQ(exponent.Compare(1024u), 0);
    CBigInt shared(1000003u);
    shared.PowMod(CBigInt(3u), CBigInt(4u), shared);
    EXPECT_EQ(shared.Compare(81u), 0);

    CAssertCatcher catcher;
    r.PowMod(2u, CBigInt(3u), CBigInt());
    EXPECT_TRUE(catcher.Saw("modulus.Count()"));
    EXPECT_EQ(r.Count(), 0u);
}

// Odd moduli of 64-bit limbs in the shapes that stress the reductions: a
// random top bit set, a small top limb (2^(64 n) mod m takes many doublings
// and the products' multiples reach past the top), all ones (sums that
// carry out of the top limb) and the lone top bit plus one.
std::vector<std::vector<uint64_t>> MontgomeryModuli(std::mt19937_64& random) {
    std::vector<std::vector<uint64_t>> moduli;
    // Sizes 8, 16, 24 and 32 have arithmetic compiled for their limb count, and of these 8 and 16
    // are unrolled. Sizes 2, 3 and 11 take the general loops with a count known at run time.
    for (unsigned limbs : {2u, 3u, 8u, 11u, 16u, 24u, 32u}) {
        std::vector<uint64_t> m(limbs);
        for (uint64_t& limb : m)
            limb = random();
        m[0] |= 1;
        m.back() |= uint64_t(1) << 63;
        moduli.push_back(m);
        // Only the top limb changes, so m stays odd. With a top limb of 1, CBigMont::One starts at
        // the lowest bit of that limb and doubles 64 times; with bit 63 set, as above, it doubles
        // once.
        m.back() = 1 + random() % 3;
        moduli.push_back(m);
        std::fill(m.begin(), m.end(), ~uint64_t(0));
        moduli.push_back(m);
        std::fill(m.begin(), m.end(), 0);
        m[0] = 1;
        m.back() = uint64_t(1) << 63;
        moduli.push_back(m);
    }
    return moduli;
}

// The limbs' memory is passed as little-endian bytes, so this relies on a host that stores
// integers that way.
CBigInt FromLimbs(const std::vector<uint64_t>& limbs) {
    return CBigInt(unsigned(limbs.size() * 8), limbs.data());
}

// Each product and square is checked against GMP: below m, and times
// 2^(64 n) the same as a * b mod m.
TEST(BigInt, MontgomeryProductAgreesWithGmp) {
    std::mt19937_64 random(24);
    for (const std::vector<uint64_t>& m : MontgomeryModuli(random)) {
        const unsigned limbs = unsigned(m.size());
        const CBigInt modulus = FromLimbs(m);
        CGmp gm(modulus);
        std::vector<uint64_t> below(limbs);
        for (uint64_t& limb : below)
            limb = random();
        CBigInt belowValue;
        // The product requires both operands below the modulus, and random limbs may exceed it, by
        // far when the top limb is small.
        belowValue.Mod(FromLimbs(below), modulus);
        CBigInt less1, less2;
        less1.Sub(modulus, CBigInt(1u));
        less2.Sub(modulus, CBigInt(2u));
        const CBigInt operands[] = {CBigInt(0u), CBigInt(1u), less1, less2, belowValue};
        for (const CBigInt& a : operands) {
            for (const CBigInt& b : operands) {
                // The vectors start zeroed, which matters because GetData answers only the words a
                // value has: 1 fills 4 bytes and 0 none, and the remaining limbs must read as
                // zero.
                std::vector<uint64_t> al(limbs), bl(limbs), r(limbs);
                unsigned bytes;
                const uint8_t* data = a.GetData(&bytes);
                std::copy(data, data + bytes, reinterpret_cast<uint8_t*>(al.data()));
                data = b.GetData(&bytes);
                std::copy(data, data + bytes, reinterpret_cast<uint8_t*>(bl.data()));
                // Identity is tested by address, because BigIntMontgomeryProduct picks the
                // squaring code when both pointers are the same. Each modulus thus gets 5 squares
                // and 20 general products.
                const bool square = &a == &b;
                BigIntMontgomeryProduct(r.data(), al.data(), square ? al.data() : bl.data(),
                                        m.data(), limbs);
                CGmp gr(FromLimbs(r)), ga(a), gb(b), left, right;
                // The congruence below would also accept a result too large by m, so a skipped
                // final subtraction shows up only here.
                EXPECT_LT(mpz_cmp(gr.Get(), gm.Get()), 0) << Hex(a) << " * " << Hex(b);
                // Multiplying r by 2^(64 n) avoids computing an inverse. The modulus is odd, so
                // that factor is invertible and the congruence determines r modulo m.
                mpz_mul_2exp(left.Get(), gr.Get(), 64 * limbs);
                mpz_mod(left.Get(), left.Get(), gm.Get());
                mpz_mul(right.Get(), ga.Get(), gb.Get());
                mpz_mod(right.Get(), right.Get(), gm.Get());
                EXPECT_EQ(left.Hex(), right.Hex()) << (square ? "square " : "product ") << Hex(a)
                                                   << " * " << Hex(b) << " mod " << Hex(modulus);
            }
        }
    }
}

// The base 2 doubles instead of multiplying: exponents of all ones (a
// doubling at every bit), of alternate bits, of one top bit and random
// ones, on the moduli above, through both forms of the base.
TEST(BigInt, PowOfTwoAgreesWithGmp) {
    std::mt19937_64 random(25);
    // 0 leaves the initial 1, and 1 takes only the top bit's doubling. 2 and 3 add one squaring
    // each, followed by a masked doubling that changes nothing for 2 and doubles for 3.
    std::vector<CBigInt> exponents = {CBigInt(0u), CBigInt(1u), CBigInt(2u), CBigInt(3u)};
    exponents.emplace_back();
    exponents.back().SetMask(160, 0);
    exponents.emplace_back();
    exponents.back().SetMask(1, 159);
    // Bits alternate within each word, but the words' ends meet in equal bits: 0xAAAAAAAA above
    // 0x55555555 gives two zeros in a row, the reverse two ones.
    const uint32_t alternate[5] = {0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA};
    exponents.emplace_back(unsigned(sizeof(alternate)), alternate);
    const uint64_t randomLimbs[3] = {random(), random(), random()};
    exponents.emplace_back(unsigned(sizeof(randomLimbs)), randomLimbs);
    for (const std::vector<uint64_t>& m : MontgomeryModuli(random)) {
        const CBigInt modulus = FromLimbs(m);
        CGmp gm(modulus), two;
        mpz_set_ui(two.Get(), 2);
        CBigInt less1;
        less1.Sub(modulus, CBigInt(1u));
        // This exponent belongs to the current modulus alone and is popped after the checks. It is
        // added before the inner loop starts, since growing the vector during it could invalidate
        // the loop's iterators.
        exponents.push_back(less1);
        for (const CBigInt& exponent : exponents) {
            CGmp ge(exponent), expected;
            mpz_powm(expected.Get(), two.Get(), ge.Get(), gm.Get());
            CBigInt word, value;
            // The plain 2 selects the 32-bit overload and CBigInt(2u) the general one; both must
            // recognise the base and agree.
            word.PowMod(2u, exponent, modulus);
            value.PowMod(CBigInt(2u), exponent, modulus);
            EXPECT_EQ(Hex(word), expected.Hex()) << "2 ^ " << Hex(exponent) << " mod " << Hex(modulus);
            EXPECT_EQ(Hex(value), expected.Hex()) << "2 ^ " << Hex(exponent) << " mod " << Hex(modulus);
        }
        exponents.pop_back();
    }
}

TEST(BigInt, StorageWipesTheWordsABlockNoLongerKeeps) {
    // The heap arena resizes a block to its own size in place, whatever its
    // neighbours.
    CBigIntStorage storage(MEM_ARENA_FALLBACK);
    auto* block = static_cast<uint8_t*>(storage.Reallocate(nullptr, 0, 256));
    ASSERT_NE(block, nullptr);
    std::fill(block, block + 256, uint8_t(0xAB));
    // The first 8 bytes are kept, the rest are wiped.
    ASSERT_EQ(storage.Reallocate(block, 8, 256), block);
    EXPECT_EQ(std::count(block, block + 8, 0xAB), 8);
    EXPECT_EQ(std::count(block + 8, block + 256, 0), 248);
    // A value that grows keeps its words.
    CBigInt value;
    // Three words of ones shifted by 200 whole words end up in words 200 to 202, which makes 203
    // words in all.
    value.SetMask(32 * 3, 0);
    value.ShiftLeft(value, 32 * 200);
    EXPECT_EQ(value.Word(200), ~0u);
    EXPECT_EQ(value.Word(202), ~0u);
    EXPECT_EQ(value.Count(), 203u);
    EXPECT_EQ(storage.Reallocate(block, 0, 0), nullptr);
}

TEST(BigInt, MasksAndWipe) {
    const struct {
        unsigned bits;
        unsigned first;
        const char* hex;
    } cases[] = {
        {0, 5, "0"},
        {1, 0, "1"},
        {32, 0, "ffffffff"},
        {4, 30, "3c0000000"},
        {40, 32, "ffffffffff00000000"},
    };
    // One value serves all the cases, so each mask must also clear what the previous one left.
    CBigInt mask;
    for (const auto& c : cases) {
        mask.SetMask(c.bits, c.first);
        EXPECT_EQ(Hex(mask), c.hex) << c.bits << " bits at " << c.first;
    }
    uint32_t words[4] = {1, 2, 3, 4};
    CBigInt secret;
    // Attaching an array of the test's own lets it inspect the words after the wipe; a count of 0
    // alone would not prove that they were zeroed.
    secret.Attach(words, 4);
    secret.Wipe();
    EXPECT_EQ(secret.Count(), 0u);
    EXPECT_EQ(words[0] | words[1] | words[2] | words[3], 0u);
}

TEST(BigInt, BorrowedStorageIsUsedAndNeverFreed) {
    // The live blocks are counted before the scope and again after it, when the values inside have
    // been destroyed, so a leaked block shows as a difference.
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    {
        uint32_t words[4] = {5, 6, 0, 0};
        CBigInt value;
        value.Attach(words, 4);
        EXPECT_TRUE(value.IsBorrowed());
        // The two zero words on top are trimmed from the value, 6 * 2^32 + 5. Doubling carries
        // nothing between words, so the buffer then holds 10 and 12.
        EXPECT_EQ(value.Count(), 2u);
        value.Add(value, value);
        EXPECT_EQ(words[0], 10u);
        EXPECT_EQ(words[1], 12u);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
        // Outgrowing the buffer moves the value to a block of its own.
        value.ShiftLeft(value, 200);
        EXPECT_FALSE(value.IsBorrowed());
        value.ShiftRight(value, 200);
        // The doubled value is 12 * 2^32 + 10. Shifted left by 200 bits it needs 236 bits, or
        // eight words, twice what the buffer holds.
        EXPECT_EQ(Hex(value), "c0000000a");
        CBigInt copy(value);
        EXPECT_FALSE(copy.IsBorrowed());
        EXPECT_EQ(Hex(copy), "c0000000a");
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

TEST(BigInt, RandomIsDeterministicInItsSeedAndGoesOn) {
    const uint8_t seedBytes[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                   11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    CBigInt seedA(20, seedBytes), seedB(20, seedBytes);
    CBigInt first, again, second;
    first.Random(512, &seedA);
    again.Random(512, &seedB);
    EXPECT_EQ(Hex(first), Hex(again));
    // Equal outputs are not enough: the states written back must match too, or the next draws
    // would diverge.
    EXPECT_EQ(Hex(seedA), Hex(seedB));
    EXPECT_EQ(seedA.Count(), 5u);
    EXPECT_NE(Hex(seedA), Hex(CBigInt(20, seedBytes)));
    second.Random(512, &seedA);
    EXPECT_NE(Hex(second), Hex(first));
    EXPECT_GE(first.Count(), 15u);  // 16 words unless the top one is 0

    for (unsigned bits : {1u, 31u, 32u, 33u, 100u}) {
        CBigInt value, limit;
        // The limit is the single bit 2^bits, the first value too large; for 33 bits the top word
        // may therefore keep just one bit.
        limit.SetMask(1, bits);
        value.Random(bits, &seedA);
        EXPECT_LT(value.Compare(limit), 0) << bits;
    }
    CBigInt none;
    none.Random(0, &seedA);
    EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
