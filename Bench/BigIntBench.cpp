// Modular exponentiation against GMP's mpz_powm on the same operands, at
// the sizes of the key exchanges (512 and 1,024 bits): a value base and the
// generator 2. Ratios are timed in the same loop, alternating, and printed
// at the end.

#include "Services/BigInt/BigInt.h"

#include "Bench/BenchRatioReporter.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr double BENCH_MIN_SECONDS = 0.5;

// Operands of one size: odd modulus with its top bit set, base and exponent
// below it, as our values and as GMP's.
struct CBenchOperands {
    CBigInt base, exponent, modulus;
    mpz_t gmpBase, gmpTwo, gmpExponent, gmpModulus, gmpResult;

    explicit CBenchOperands(unsigned bits) {
        const unsigned words = bits / 32;
        std::vector<uint32_t> b(words), e(words), m(words);
        std::mt19937 random(bits);
        for (unsigned i = 0; i < words; ++i) {
            b[i] = uint32_t(random());
            e[i] = uint32_t(random());
            m[i] = uint32_t(random());
        }
        m[0] |= 1;
        m[words - 1] |= 0x80000000u;
        b[words - 1] &= 0x7FFFFFFFu;
        base = CBigInt(words * 4, b.data());
        exponent = CBigInt(words * 4, e.data());
        modulus = CBigInt(words * 4, m.data());
        mpz_inits(gmpBase, gmpTwo, gmpExponent, gmpModulus, gmpResult, nullptr);
        mpz_set_ui(gmpTwo, 2);
        Import(gmpBase, b);
        Import(gmpExponent, e);
        Import(gmpModulus, m);
    }

    static void Import(mpz_t value, const std::vector<uint32_t>& words) {
        mpz_import(value, words.size(), -1, sizeof(uint32_t), 0, 0, words.data());
    }

    void Ours(bool generator, CBigInt& result) const {
        if (generator)
            result.PowMod(2u, exponent, modulus);
        else
            result.PowMod(base, exponent, modulus);
    }
    void Gmp(bool generator) {
        mpz_powm(gmpResult, generator ? gmpTwo : gmpBase, gmpExponent, gmpModulus);
    }
};

CBenchOperands& BenchOperands(unsigned bits) {
    static CBenchOperands s_512(512), s_1024(1024);
    return bits == 512 ? s_512 : s_1024;
}

// Arguments: modulus bits, 1 for the base 2.
void BM_PowMod(benchmark::State& state) {
    CBenchOperands& operands = BenchOperands(unsigned(state.range(0)));
    const bool generator = state.range(1) != 0;
    CBigInt result;
    for (auto _ : state) {
        operands.Ours(generator, result);
        benchmark::DoNotOptimize(result.Word(0));
    }
}

void BM_GmpPowMod(benchmark::State& state) {
    CBenchOperands& operands = BenchOperands(unsigned(state.range(0)));
    const bool generator = state.range(1) != 0;
    for (auto _ : state) {
        operands.Gmp(generator);
        benchmark::DoNotOptimize(operands.gmpResult);
    }
}

// Times ours and GMP alternately; "speed" is GMP's time over ours.
void BM_Ratio(benchmark::State& state) {
    CBenchOperands& operands = BenchOperands(unsigned(state.range(0)));
    const bool generator = state.range(1) != 0;
    CBigInt result;
    BenchRatioLoop(state, [&] { operands.Ours(generator, result); }, [&] { operands.Gmp(generator); });
}

void BenchCases(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"bits", "base2"});
    for (int bits : {512, 1024})
        bench->Args({bits, 0})->Args({bits, 1});
    bench->Unit(benchmark::kMicrosecond)->MinTime(BENCH_MIN_SECONDS);
}

BENCHMARK(BM_PowMod)->Apply(BenchCases);
BENCHMARK(BM_GmpPowMod)->Apply(BenchCases);
BENCHMARK(BM_Ratio)->Apply(BenchCases);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to GMP's mpz_powm:");
}
