// Digests, HMAC and ciphers against OpenSSL's libcrypto on the same
// buffers: throughput of each, and ratios timed in the same loop,
// alternating, so that they hold on a busy machine; printed at the end.

#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/CryptInt.h"

#include "Bench/BenchRatioReporter.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// What a run produced: a digest, or the cipher's output.
struct BenchOutput {
    // Points into storage that the run keeps between calls (a static object or buffer), so it is
    // to be read or copied before the same run is called again. The caller never frees it.
    const uint8_t* bytes;
    size_t count;
};
using FBenchRun = BenchOutput (*)(const uint8_t* data, size_t bytes);

// The largest size given to BenchSizes. BenchBuffer and the output buffer in PeerCipher are both
// sized from it, so a larger size needs this raised first.
constexpr size_t BENCH_MAX_BYTES = 1 << 16;
// Must stay a multiple of AES's 16-byte block, because the peer's CBC runs without padding: 16,384
// is 1,024 blocks. It must not exceed BENCH_MAX_BYTES either.
constexpr size_t BENCH_RATIO_BYTES = 16384;  // the largest TLS record
constexpr double BENCH_MIN_SECONDS = 0.2;
// HMAC takes all 32 bytes; AES-128 and RC4 use the first 16, on both sides.
const uint8_t kBenchKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const uint8_t kBenchIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

const std::vector<uint8_t>& BenchBuffer() {
    static const std::vector<uint8_t> s_buffer = [] {
        std::vector<uint8_t> buffer(BENCH_MAX_BYTES);
        // With a fixed seed the standard's generator gives the same sequence everywhere, so each
        // process measures the same input.
        std::mt19937 random(7);
        for (uint8_t& byte : buffer)
            byte = static_cast<uint8_t>(random());
        return buffer;
    }();
    return s_buffer;
}

// --- ours

BenchOutput BenchDigest(ICryptDigest* digest, const uint8_t* data, size_t bytes) {
    // The digest object outlives the call, so each run starts a new message here; otherwise the
    // result would depend on the runs before it.
    digest->Reset();
    digest->Update(data, unsigned(bytes));
    const uint8_t* result = digest->GetDigest();
    benchmark::DoNotOptimize(result);
    return {result, digest->GetDigestBytes()};
}

BenchOutput OursSha1(const uint8_t* data, size_t bytes) {
    // Created on the first call and kept for the life of the process, so later runs time the
    // hashing and not the creation.
    static ICryptDigest* s_digest = CryptDigestCreateSha1();
    return BenchDigest(s_digest, data, bytes);
}

BenchOutput OursSha256(const uint8_t* data, size_t bytes) {
    static ICryptDigest* s_digest = CryptDigestCreateSha256();
    return BenchDigest(s_digest, data, bytes);
}

// Each way of running the blocks, whether or not it is the default.
template <Crypt::EShaPath kPath>
BenchOutput OursSha1On(const uint8_t* data, size_t bytes) {
    // Each kPath instantiates its own function and so its own static digest; the paths share no
    // state.
    static Crypt::CCryptDigestSha1 s_digest(kPath);
    return BenchDigest(&s_digest, data, bytes);
}

template <Crypt::EShaPath kPath>
BenchOutput OursSha256On(const uint8_t* data, size_t bytes) {
    static Crypt::CCryptDigestSha256 s_digest(kPath);
    return BenchDigest(&s_digest, data, bytes);
}

BenchOutput OursHmacSha256(const uint8_t* data, size_t bytes) {
    static ICryptSignedDigest* s_hmac = CryptHmacCreate(CryptDigestCreateSha256());
    // Setting the key is part of every run, because the peer's one-shot HMAC call also takes the
    // key each time.
    s_hmac->SetKey(kBenchKey, sizeof(kBenchKey));
    s_hmac->Update(data, unsigned(bytes));
    const uint8_t* result = s_hmac->GetDigest();
    benchmark::DoNotOptimize(result);
    return {result, s_hmac->GetDigestBytes()};
}

BenchOutput BenchCipherOutput(const TFArray<uint8_t>& out) {
    benchmark::DoNotOptimize(out.Ptr());
    return {out.Ptr(), out.Count()};
}

BenchOutput OursAes128Cbc(const uint8_t* data, size_t bytes) {
    // The key is expanded into a cipher object once, outside the repeated work, as
    // PeerCipherContext does for the other side.
    static ICrypt* s_cbc = CryptCbcCreate(CryptKeyCreateAes(16, kBenchKey));
    static TFArray<uint8_t> s_out;
    // CBC mixes the init vector into the first block, so both sides load the same one before every
    // call; the byte comparison in BM_Ratio relies on it.
    s_cbc->SetInitVector(sizeof(kBenchIv), kBenchIv);
    s_cbc->Encrypt(s_out, unsigned(bytes), data);
    return BenchCipherOutput(s_out);
}

// The input is the same random buffer, not real ciphertext. CBC deciphers any whole blocks, and
// comparing with the peer's output is the check.
BenchOutput OursAes128CbcDecrypt(const uint8_t* data, size_t bytes) {
    static ICrypt* s_cbc = CryptCbcCreate(CryptKeyCreateAes(16, kBenchKey));
    static TFArray<uint8_t> s_out;
    s_cbc->SetInitVector(sizeof(kBenchIv), kBenchIv);
    s_cbc->Decrypt(s_out, unsigned(bytes), data);
    return BenchCipherOutput(s_out);
}

// Each call keys the stream afresh (on both sides), so that calls give the
// same bytes.
BenchOutput OursRc4(const uint8_t* data, size_t bytes) {
    static ICrypt* s_rc4 = CryptKeyCreateRc4(16, kBenchKey);
    static TFArray<uint8_t> s_out;
    s_rc4->SetKey(16, kBenchKey);
    s_rc4->Encrypt(s_out, unsigned(bytes), data);
    return BenchCipherOutput(s_out);
}

// --- OpenSSL

BenchOutput PeerDigest(const EVP_MD* md, const uint8_t* data, size_t bytes) {
    // One context and one result buffer serve both SHA-1 and SHA-256. EVP_DigestInit_ex starts the
    // context over with the given digest, so nothing carries over between them.
    static EVP_MD_CTX* s_context = EVP_MD_CTX_new();
    static unsigned char s_digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestInit_ex(s_context, md, nullptr);
    EVP_DigestUpdate(s_context, data, bytes);
    EVP_DigestFinal_ex(s_context, s_digest, &length);
    benchmark::DoNotOptimize(s_digest);
    return {s_digest, length};
}

BenchOutput PeerSha1(const uint8_t* data, size_t bytes) {
    return PeerDigest(EVP_sha1(), data, bytes);
}

BenchOutput PeerSha256(const uint8_t* data, size_t bytes) {
    return PeerDigest(EVP_sha256(), data, bytes);
}

BenchOutput PeerHmacSha256(const uint8_t* data, size_t bytes) {
    static unsigned char s_mac[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    HMAC(EVP_sha256(), kBenchKey, sizeof(kBenchKey), data, bytes, s_mac, &length);
    benchmark::DoNotOptimize(s_mac);
    return {s_mac, length};
}

BenchOutput PeerCipher(EVP_CIPHER_CTX* context, const uint8_t* data, size_t bytes) {
    static std::vector<uint8_t> s_out(BENCH_MAX_BYTES + 32);
    int length = 0;
    // There is no final call: with whole blocks and padding off, the update already writes
    // everything, and RC4 is a stream cipher with nothing to hold back.
    EVP_CipherUpdate(context, s_out.data(), &length, data, int(bytes));
    benchmark::DoNotOptimize(s_out.data());
    // A negative length becomes 0 instead of wrapping to a huge size_t.
    return {s_out.data(), size_t(length > 0 ? length : 0)};
}

EVP_CIPHER_CTX* PeerCipherContext(const EVP_CIPHER* cipher, int encrypt) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, cipher, nullptr, kBenchKey, kBenchIv, encrypt);
    // With padding on, deciphering would hold back the last block until a final call: 16,384 bytes
    // in would give 16,368 out, and the comparison with ours would fail.
    EVP_CIPHER_CTX_set_padding(context, 0);
    return context;
}

BenchOutput PeerAes128CbcRun(EVP_CIPHER_CTX* context, const uint8_t* data, size_t bytes) {
    // Null cipher and key keep those already in the context, and -1 keeps its direction, so only
    // the init vector is loaded again and the key is not expanded anew.
    EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, kBenchIv, -1);
    return PeerCipher(context, data, bytes);
}

BenchOutput PeerAes128Cbc(const uint8_t* data, size_t bytes) {
    static EVP_CIPHER_CTX* s_context = PeerCipherContext(EVP_aes_128_cbc(), 1);
    return PeerAes128CbcRun(s_context, data, bytes);
}

BenchOutput PeerAes128CbcDecrypt(const uint8_t* data, size_t bytes) {
    static EVP_CIPHER_CTX* s_context = PeerCipherContext(EVP_aes_128_cbc(), 0);
    return PeerAes128CbcRun(s_context, data, bytes);
}

// RC4 lives in OpenSSL's legacy provider.
BenchOutput PeerRc4(const uint8_t* data, size_t bytes) {
    static EVP_CIPHER_CTX* s_context = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        // Loading any provider explicitly stops OpenSSL from loading the default one by itself, so
        // it has to be named too, or the other algorithms could no longer be fetched.
        OSSL_PROVIDER_load(nullptr, "default");
        EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        // Initialised without a key first, since the key length has to be set before the key is
        // given; the key follows on each call below.
        EVP_CipherInit_ex(context, rc4, nullptr, nullptr, nullptr, 1);
        EVP_CIPHER_CTX_set_key_length(context, 16);
        return context;
    }();
    EVP_CipherInit_ex(s_context, nullptr, nullptr, kBenchKey, nullptr, 1);
    return PeerCipher(s_context, data, bytes);
}

void BM_Run(benchmark::State& state, FBenchRun run) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    const uint8_t* data = BenchBuffer().data();
    // The output can be dropped here because each run passes it to DoNotOptimize itself.
    for (auto _ : state)
        run(data, bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Times ours and the peer alternately on the same buffer, once both gave
// the same bytes.
void BM_Ratio(benchmark::State& state, FBenchRun ours, FBenchRun peer) {
    const uint8_t* data = BenchBuffer().data();
    const BenchOutput oursOut = ours(data, BENCH_RATIO_BYTES);
    // Copied because the output is only a view of storage the run reuses. These first two calls
    // also build the static objects before the timed loop begins.
    const std::vector<uint8_t> oursBytes(oursOut.bytes, oursOut.bytes + oursOut.count);
    const BenchOutput peerOut = peer(data, BENCH_RATIO_BYTES);
    // Two empty outputs would compare equal, so an empty one counts as a failure too.
    if (oursBytes.empty() ||
        oursBytes != std::vector<uint8_t>(peerOut.bytes, peerOut.bytes + peerOut.count)) {
        state.SkipWithError("the two sides gave different bytes");
        return;
    }
    BenchRatioLoop(state, [&] { ours(data, BENCH_RATIO_BYTES); }, [&] { peer(data, BENCH_RATIO_BYTES); });
}

void BenchSizes(benchmark::internal::Benchmark* bench) {
    // Each size is a multiple of 16 (64 is 4 AES blocks), as the unpadded CBC runs need.
    bench->Arg(64)->Arg(1024)->Arg(BENCH_MAX_BYTES)->MinTime(BENCH_MIN_SECONDS);
}

BENCHMARK_CAPTURE(BM_Run, Sha1, OursSha1)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, OpenSslSha1, PeerSha1)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, Sha256, OursSha256)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, OpenSslSha256, PeerSha256)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, HmacSha256, OursHmacSha256)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, OpenSslHmacSha256, PeerHmacSha256)->Apply(BenchSizes);
// These three force one path through the template, so they can be compared with the Sha1 and
// Sha256 runs above, which take whatever the factory functions create.
BENCHMARK_CAPTURE(BM_Run, Sha1Plain, OursSha1On<Crypt::EShaPath::PLAIN>)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, Sha256Plain, OursSha256On<Crypt::EShaPath::PLAIN>)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, Sha256Simd, OursSha256On<Crypt::EShaPath::SIMD>)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, Aes128CbcEncrypt, OursAes128Cbc)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, OpenSslAes128CbcEncrypt, PeerAes128Cbc)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, Aes128CbcDecrypt, OursAes128CbcDecrypt)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, OpenSslAes128CbcDecrypt, PeerAes128CbcDecrypt)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, Rc4, OursRc4)->Apply(BenchSizes);
BENCHMARK_CAPTURE(BM_Run, OpenSslRc4, PeerRc4)->Apply(BenchSizes);

// Ours goes first and the peer second; swapping them would turn the printed ratio upside down.
BENCHMARK_CAPTURE(BM_Ratio, Sha1_vs_OpenSsl, OursSha1, PeerSha1)->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, Sha256_vs_OpenSsl, OursSha256, PeerSha256)->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, HmacSha256_vs_OpenSsl, OursHmacSha256, PeerHmacSha256)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, Aes128CbcEncrypt_vs_OpenSsl, OursAes128Cbc, PeerAes128Cbc)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, Aes128CbcDecrypt_vs_OpenSsl, OursAes128CbcDecrypt, PeerAes128CbcDecrypt)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, Rc4_vs_OpenSsl, OursRc4, PeerRc4)->MinTime(BENCH_MIN_SECONDS);

const char* BenchAesPathName(Crypt::EAesPath path) {
    switch (path) {
    case Crypt::EAesPath::TABLES: return "tables";
    case Crypt::EAesPath::INSTRUCTIONS: return "instructions";
    case Crypt::EAesPath::WIDE: return "instructions, CBC deciphering on VAES";
    }
    // Reached only for a value outside the cases. Without a default label, compilers can warn when
    // a new path is not handled here.
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    // The AES path is named in the title because the AES ratios depend on the processor: with
    // INSTRUCTIONS it reads "16384-byte buffers (AES instructions):".
    const std::string title = std::string("Speed relative to OpenSSL, ") +
                              std::to_string(BENCH_RATIO_BYTES) + "-byte buffers (AES " +
                              BenchAesPathName(Crypt::AesBestPath()) + "):";
    return BenchMainWithRatios(argc, argv, title);
}
