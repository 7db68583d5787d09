// Every digest and cipher against OpenSSL's libcrypto on random inputs of
// random lengths, fed in random pieces.

#include "Services/Crypt/Crypt.h"

#include "Services/Crypt/CryptInt.h"
#include "Services/Crypt/CryptTestSupport.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks each digest, HMAC and cipher by computing the same result twice, once through this
// library and once through libcrypto, and comparing the hex text of both. The Peer helpers hand
// OpenSSL the whole input at once, while the Our helpers split it at random, so a match also shows
// that state carries over correctly between calls. Each test seeds its own generator with a
// constant, which makes a failing round repeatable. The Our helpers neither reset nor key the
// object they get, so a test must prepare it first.
constexpr int kRounds = 150;
// Exclusive bound: lengths are drawn as random() % kMaxBytes, so they run from 0 to 2999 and
// include the empty message.
constexpr size_t kMaxBytes = 3000;

// OpenSSL writes the real digest size into length, 20 for SHA-1 and 32 for SHA-256, and only that
// many bytes of the larger buffer are turned into hex. A failed EXPECT here is recorded but does
// not stop the calling test.
std::string PeerDigestHex(const EVP_MD* md, const std::vector<uint8_t>& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr), 1);
    return TestToHex(digest, length);
}

// HMAC returns null on failure and otherwise the mac buffer, hence the check against nullptr. The
// key goes in unprepared: OpenSSL itself pads a short key and hashes one longer than a block.
std::string PeerHmacHex(const EVP_MD* md, const std::vector<uint8_t>& key,
                        const std::vector<uint8_t>& data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EXPECT_NE(HMAC(md, key.data(), int(key.size()), data.data(), data.size(), mac, &length),
              nullptr);
    return TestToHex(mac, length);
}

// The whole input through one OpenSSL cipher context, without padding.
std::string PeerCipherHex(const EVP_CIPHER* cipher, const std::vector<uint8_t>& key,
                          const uint8_t* iv, bool encrypt, const std::vector<uint8_t>& in) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // The context is set up in two calls because the key length must be known before the key is
    // read. This first call picks only the cipher, the next sets the length, and the last supplies
    // key and IV. RC4 needs this, as its tests use keys of 1 to 256 bytes.
    EXPECT_EQ(EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(context, int(key.size())), 1);
    EXPECT_EQ(EVP_CipherInit_ex(context, nullptr, nullptr, key.data(), iv, encrypt), 1);
    // With padding off, EVP_CipherUpdate gives out every whole block at once, so no final call is
    // needed. With padding on, decryption would hold back the last block and the outputs would
    // differ in length.
    EVP_CIPHER_CTX_set_padding(context, 0);
    // The slack beyond the input keeps the buffer non-empty even for empty input.
    std::vector<uint8_t> out(in.size() + 32);
    int length = 0;
    EXPECT_EQ(EVP_CipherUpdate(context, out.data(), &length, in.data(), int(in.size())), 1);
    EVP_CIPHER_CTX_free(context);
    return TestToHex(out.data(), size_t(length));
}

// Our digest of data fed in random pieces.
std::string OurDigestHex(ICryptDigest& digest, std::mt19937& random,
                         const std::vector<uint8_t>& data) {
    size_t offset = 0;
    // The pieces add up to the data's size, and offset walks through them in order. The digest
    // must be fresh or reset on entry, because anything fed earlier would count towards the
    // result.
    for (size_t piece : TestRandomPieces(random, data.size())) {
        digest.Update(data.data() + offset, unsigned(piece));
        offset += piece;
    }
    return TestToHex(digest.GetDigest(), digest.GetDigestBytes());
}

// Our cipher over in, in random pieces of whole blocks.
std::string OurCipherHex(ICrypt& crypt, std::mt19937& random, bool encrypt,
                         const std::vector<uint8_t>& in) {
    const size_t block = crypt.GetBlockBytes();
    std::string result;
    TFArray<uint8_t> out;
    size_t offset = 0;
    // The split is made in blocks and then scaled to bytes: 80 bytes of AES input are 5 blocks,
    // which may go in as 2 and 3, that is 32 and 48 bytes. Input must be a whole number of blocks,
    // since a remainder would never be fed.
    for (size_t piece : TestRandomPieces(random, in.size() / block)) {
        if (encrypt)
            crypt.Encrypt(out, unsigned(piece * block), in.data() + offset);
        else
            crypt.Decrypt(out, unsigned(piece * block), in.data() + offset);
        // Each call leaves only its own piece in out, so the hex is collected before the next call
        // replaces it. CBC chaining and the RC4 stream position have to survive from piece to
        // piece for the joined text to match.
        result += TestToHex(out.Ptr(), out.Count());
        offset += piece * block;
    }
    return result;
}

TEST(CryptOpenSsl, Digests) {
    std::mt19937 random(11);
    std::unique_ptr<ICryptDigest> sha1(CryptDigestCreateSha1());
    std::unique_ptr<ICryptDigest> sha256(CryptDigestCreateSha256());
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<uint8_t> data = TestRandomBytes(random, random() % kMaxBytes);
        // The same two objects serve all rounds, so each must drop the previous message before new
        // data arrives. SHA-1 would otherwise refuse the data, as its Update ignores input once
        // the digest has been taken.
        sha1->Reset();
        sha256->Reset();
        EXPECT_EQ(OurDigestHex(*sha1, random, data), PeerDigestHex(EVP_sha1(), data))
            << data.size();
        EXPECT_EQ(OurDigestHex(*sha256, random, data), PeerDigestHex(EVP_sha256(), data))
            << data.size();
    }
}

TEST(CryptOpenSsl, Hmacs) {
    std::mt19937 random(12);
    for (int round = 0; round < kRounds; ++round) {
        // Key lengths run from 0 to 149, which covers an empty key, keys shorter than the 64-byte
        // block and longer ones that HMAC first hashes down.
        const std::vector<uint8_t> key = TestRandomBytes(random, random() % 150);
        const std::vector<uint8_t> data = TestRandomBytes(random, random() % kMaxBytes);
        // Odd rounds use SHA-1 and even ones SHA-256, 75 rounds each.
        const bool sha1 = round % 2;
        std::unique_ptr<ICryptSignedDigest> hmac(
            CryptHmacCreate(sha1 ? CryptDigestCreateSha1() : CryptDigestCreateSha256()));
        hmac->SetKey(key.data(), unsigned(key.size()));
        EXPECT_EQ(OurDigestHex(*hmac, random, data),
                  PeerHmacHex(sha1 ? EVP_sha1() : EVP_sha256(), key, data))
            << key.size() << "-byte key, " << data.size() << " bytes";
    }
}

// Every way of running SHA blocks against the plain one and OpenSSL, on
// every length up to a few blocks and on long messages, fed in random
// pieces, directly and under HMAC.
class CryptShaPath : public testing::TestWithParam<Crypt::EShaPath> {};

TEST_P(CryptShaPath, MatchesThePlainPathAndOpenSsl) {
    const Crypt::EShaPath path = GetParam();
    TEST_REQUIRE(Crypt::ShaPathAvailable(path), "a processor with this path's instructions");
    std::mt19937 random(15);
    std::vector<size_t> lengths;
    // Lengths 0 to 300 cross each padding boundary several times. A 55-byte tail is the longest
    // that fits in one block with the marker byte and the 8-byte length (55 + 1 + 8 = 64), and 56
    // bytes need a second block.
    for (size_t length = 0; length <= 300; ++length)
        lengths.push_back(length);
    // 4096 is exactly 64 blocks, so the padding gets a block of its own. 65536 + 55 ends in the
    // longest tail that still shares its block with the padding, and 100003 leaves a tail of 35
    // bytes.
    for (size_t length : {size_t(4096), size_t(65536 + 55), size_t(100003)})
        lengths.push_back(length);
    for (size_t length : lengths) {
        const std::vector<uint8_t> data = TestRandomBytes(random, length);
        const std::vector<uint8_t> key = TestRandomBytes(random, random() % 150);
        Crypt::CCryptDigestSha1 sha1(path), plainSha1(Crypt::EShaPath::PLAIN);
        Crypt::CCryptDigestSha256 sha256(path), plainSha256(Crypt::EShaPath::PLAIN);
        // Each OurDigestHex call draws its own split of the data, so the tested path and the plain
        // one see the same message cut in different places.
        const std::string sha1Hex = OurDigestHex(sha1, random, data);
        const std::string sha256Hex = OurDigestHex(sha256, random, data);
        EXPECT_EQ(sha1Hex, OurDigestHex(plainSha1, random, data)) << length << " bytes";
        EXPECT_EQ(sha1Hex, PeerDigestHex(EVP_sha1(), data)) << length << " bytes";
        EXPECT_EQ(sha256Hex, OurDigestHex(plainSha256, random, data)) << length << " bytes";
        EXPECT_EQ(sha256Hex, PeerDigestHex(EVP_sha256(), data)) << length << " bytes";

        // HMAC runs the chosen path through the digest object handed to it, which the test does
        // not touch again.
        std::unique_ptr<ICryptSignedDigest> hmac(
            CryptHmacCreate(new Crypt::CCryptDigestSha256(path)));
        hmac->SetKey(key.data(), unsigned(key.size()));
        EXPECT_EQ(OurDigestHex(*hmac, random, data), PeerHmacHex(EVP_sha256(), key, data))
            << key.size() << "-byte key, " << length << " bytes";
    }
}

// The default digests take the fastest path the processor has.
TEST_P(CryptShaPath, DefaultDigestsUseTheFastestPath) {
    const Crypt::EShaPath path = GetParam();
    bool faster = false;
    // The comparison with path relies on the enumerators being declared in order of rising speed.
    // PLAIN can be left out of the list because, as the lowest, it is never faster than another.
    for (auto other : {Crypt::EShaPath::SIMD, Crypt::EShaPath::INSTRUCTIONS})
        faster = faster || (other > path && Crypt::ShaPathAvailable(other));
    // Comparing two booleans checks both directions: the path is the best one exactly when it is
    // available and nothing faster is. If only PLAIN and SIMD are available, SIMD gives true on
    // both sides, while PLAIN and INSTRUCTIONS give false on both.
    EXPECT_EQ(Crypt::ShaBestPath() == path, Crypt::ShaPathAvailable(path) && !faster);
}

// GoogleTest needs parameter names that are unique and made of letters, digits or underscores. A
// path added to the suite needs its own case here, because falling through to the default would
// repeat "Plain".
std::string CryptShaPathName(const testing::TestParamInfo<Crypt::EShaPath>& info) {
    switch (info.param) {
        case Crypt::EShaPath::SIMD:
            return "Simd";
        case Crypt::EShaPath::INSTRUCTIONS:
            return "Instructions";
        default:
            return "Plain";
    }
}

// Runs every CryptShaPath test once per path. A new path has to be listed here as well as in the
// loop that looks for faster ones.
INSTANTIATE_TEST_SUITE_P(CryptOpenSsl, CryptShaPath,
                         testing::Values(Crypt::EShaPath::PLAIN, Crypt::EShaPath::SIMD,
                                         Crypt::EShaPath::INSTRUCTIONS),
                         CryptShaPathName);

// The default case serves 32-byte keys, the only other size the AES test draws.
const EVP_CIPHER* PeerAes(unsigned keyBytes, bool cbc) {
    switch (keyBytes) {
        case 16:
            return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        case 24:
            return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        default:
            return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    }
}

TEST(CryptOpenSsl, AesBlocksAndCbcOnBothPaths) {
    std::mt19937 random(13);
    using FAesCreate = ICrypt* (*)(unsigned, const void*);
    // Both creators share one signature, so the same rounds run over each AES implementation. The
    // generator is not reseeded between them, so the second one gets different inputs.
    for (FAesCreate create : {CryptKeyCreateAes, CryptKeyCreateAesTable}) {
        for (int round = 0; round < kRounds; ++round) {
            // Gives 16, 24 or 32 bytes, the three AES key sizes.
            const unsigned keyBytes = 16 + 8 * unsigned(random() % 3);
            const std::vector<uint8_t> key = TestRandomBytes(random, keyBytes);
            const std::vector<uint8_t> iv = TestRandomBytes(random, 16);
            // Zero to 199 whole blocks. Without padding any block is valid ciphertext, so the
            // decrypting rounds can use plain random data too.
            const std::vector<uint8_t> data = TestRandomBytes(random, 16 * (random() % 200));
            const bool encrypt = round % 2;

            std::unique_ptr<ICrypt> aes(create(keyBytes, key.data()));
            // Without a chaining wrapper each block is handled by itself, which is what ECB does,
            // so OpenSSL gets no IV.
            EXPECT_EQ(OurCipherHex(*aes, random, encrypt, data),
                      PeerCipherHex(PeerAes(keyBytes, false), key, nullptr, encrypt, data))
                << keyBytes << "-byte key, " << data.size() << " bytes";

            // CBC is built over a second key object rather than the one tested above. The IV must
            // be set before the first piece, and the chain then runs on through the later pieces.
            std::unique_ptr<ICrypt> cbc(CryptCbcCreate(create(keyBytes, key.data())));
            cbc->SetInitVector(16, iv.data());
            EXPECT_EQ(OurCipherHex(*cbc, random, encrypt, data),
                      PeerCipherHex(PeerAes(keyBytes, true), key, iv.data(), encrypt, data))
                << "CBC, " << keyBytes << "-byte key, " << data.size() << " bytes";
        }
    }
}

TEST(CryptOpenSsl, Rc4) {
    // RC4 lives in OpenSSL's legacy provider, loaded into a library context
    // of the test's own: loading a provider into the process's default
    // context would stop OpenSSL from loading its default provider there,
    // and unloading it would leave later tests' digests without one.
    OSSL_LIB_CTX* library = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(library, "legacy");
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(library, "RC4", nullptr);
    // Frees in reverse order of creation: the fetched cipher belongs to the provider, and the
    // provider to the library context. Only the unload is guarded, since the other two calls
    // accept null.
    const auto release = [&] {
        EVP_CIPHER_free(rc4);
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
        OSSL_LIB_CTX_free(library);
    };
    // TEST_REQUIRE can leave the test at once, so the OpenSSL objects are released before it runs.
    // rc4 is also null when the legacy provider did not load.
    if (!rc4)
        release();
    TEST_REQUIRE(rc4, "OpenSSL's legacy provider with RC4");
    std::mt19937 random(14);
    for (int round = 0; round < kRounds; ++round) {
        // Lengths 1 to 256: SetKey turns down an empty key, and a 256-byte key is the longest
        // whose bytes all take part in the key setup.
        const std::vector<uint8_t> key = TestRandomBytes(random, 1 + random() % 256);
        const std::vector<uint8_t> data = TestRandomBytes(random, random() % kMaxBytes);
        std::unique_ptr<ICrypt> ours(CryptKeyCreateRc4(unsigned(key.size()), key.data()));
        // Only encryption is compared, because RC4 decrypts by running the same operation.
        EXPECT_EQ(OurCipherHex(*ours, random, true, data),
                  PeerCipherHex(rc4, key, nullptr, true, data))
            << key.size() << "-byte key, " << data.size() << " bytes";
    }
    release();
}

}  // namespace
