/*
 * Checks the AES, CBC and RC4 ciphers and some small key and array helpers against published
 * vectors, pinned outputs and second implementations written in the tests. kAesPaths lists the
 * ways to build an AES cipher, and several AES and CBC tests loop over it so that the paths must
 * agree. CipherHex makes one call and keeps no state, so the chain or stream position lives in the
 * cipher passed to it. Misuse tests put a CAssertCatcher in scope before the bad call and then
 * read the assertion texts it recorded.
 */
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/CryptInt.h"

#include "Services/Crypt/CryptTestSupport.h"
#include "Tests/AssertCatcher.h"

#include "Core/Common/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using FAesCreate = ICrypt* (*)(unsigned keyBytes, const void* key);

// The path is a template argument, so that each instantiation is a plain function that fits
// FAesCreate and can stand in kAesPaths. The caller owns the cipher.
template <Crypt::EAesPath kPath>
ICrypt* CryptTestAesOn(unsigned keyBytes, const void* key) {
    auto* aes = new Crypt::CKeyAes(kPath);
    aes->SetKey(keyBytes, key);
    return aes;
}

// Every AES path: the one chosen for the processor, and each by itself (one
// the processor cannot run runs the tables).
struct AesPath {
    const char* name;
    FAesCreate create;
};
const AesPath kAesPaths[] = {
    {"default", CryptKeyCreateAes},
    {"tables", CryptKeyCreateAesTable},
    {"instructions", CryptTestAesOn<Crypt::EAesPath::INSTRUCTIONS>},
    {"wide", CryptTestAesOn<Crypt::EAesPath::WIDE>},
};

// Runs one call into a fresh array. The size check is an EXPECT, so after a mismatch the text is
// still returned and compared. With a chaining or stream cipher the call moves its state on, so
// the same input need not give the same text twice.
std::string CipherHex(ICrypt& crypt, bool encrypt, const std::vector<uint8_t>& in) {
    TFArray<uint8_t> out;
    if (encrypt)
        crypt.Encrypt(out, unsigned(in.size()), in.data());
    else
        crypt.Decrypt(out, unsigned(in.size()), in.data());
    EXPECT_EQ(out.Count(), in.size());
    return TestToHex(out.Ptr(), out.Count());
}

// Whether the system lists the processor flag (clang's builtin does not know
// "vaes"): the first "flags" line of /proc/cpuinfo.
bool CryptTestCpuInfoHasFlag(const std::string& flag) {
    std::ifstream cpuInfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuInfo, line)) {
        // rfind at position 0 matches only the start of the line. The spaces round the flag make
        // it match as a whole word, so "aes" is not found inside "vaes", and the space added to
        // the line lets its last flag match too.
        if (line.rfind("flags", 0) == 0)
            return (line + " ").find(" " + flag + " ") != std::string::npos;
    }
    return false;
}

// On processors other than x86-64 the body is empty and the test passes.
TEST(CryptAes, ReportsWhetherTheProcessorHasTheInstructions) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    EXPECT_EQ(CryptAesHasInstructions(), __builtin_cpu_supports("aes") != 0);
    // The wide path needs all three features: with aes but without avx2 or vaes it must be
    // reported as not available.
    EXPECT_EQ(Crypt::AesPathAvailable(Crypt::EAesPath::WIDE),
              __builtin_cpu_supports("aes") && __builtin_cpu_supports("avx2") &&
                  CryptTestCpuInfoHasFlag("vaes"));
#endif
}

// FIPS-197 Appendix C.
TEST(CryptAes, Fips197Examples) {
    const std::vector<uint8_t> plain = TestHex("00112233445566778899aabbccddeeff");
    const struct {
        unsigned keyBytes;
        const char* cipher;
    } cases[] = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const AesPath& path : kAesPaths) {
        for (const auto& c : cases) {
            std::vector<uint8_t> key(c.keyBytes);
            // The key is 00 01 02 and so on up to its size, so the three keys share their first 16
            // bytes and differ only in length.
            for (unsigned i = 0; i < c.keyBytes; ++i)
                key[i] = uint8_t(i);
            std::unique_ptr<ICrypt> aes(path.create(c.keyBytes, key.data()));
            EXPECT_EQ(CipherHex(*aes, true, plain), c.cipher) << path.name << " " << c.keyBytes;
            EXPECT_EQ(CipherHex(*aes, false, TestHex(c.cipher)),
                      TestToHex(plain.data(), plain.size()))
                << path.name << " " << c.keyBytes;
        }
    }
}

// Equal plain blocks must give equal cipher blocks wherever they stand in the run, so the expected
// text is one known block six times over, 96 bytes in all.
TEST(CryptAes, BlocksAreIndependentAndMayBeInPlace) {
    const std::vector<uint8_t> key = TestHex("000102030405060708090a0b0c0d0e0f");
    // Six blocks: more than one group of blocks run together.
    std::vector<uint8_t> plain;
    for (int i = 0; i < 6; ++i) {
        const std::vector<uint8_t> block = TestHex("00112233445566778899aabbccddeeff");
        plain.insert(plain.end(), block.begin(), block.end());
    }
    for (const AesPath& path : kAesPaths) {
        std::unique_ptr<ICrypt> aes(path.create(16, key.data()));
        std::string expected;
        for (int i = 0; i < 6; ++i)
            expected += "69c4e0d86a7b0430d8cdb78070b4c55a";
        EXPECT_EQ(CipherHex(*aes, true, plain), expected) << path.name;

        TFArray<uint8_t> buffer;
        buffer.Set(plain.data(), unsigned(plain.size()));
        // One array is both output and input, which relies on the cipher keeping the bytes when it
        // sizes the output to the count it already has.
        aes->Encrypt(buffer, buffer.Count(), buffer.Ptr());
        EXPECT_EQ(TestToHex(buffer.Ptr(), buffer.Count()), expected) << path.name;
        aes->Decrypt(buffer, buffer.Count(), buffer.Ptr());
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), plain) << path.name;
    }
}

TEST(CryptAes, SizesAndMisuse) {
    const uint8_t key[32] = {};
    std::unique_ptr<ICrypt> aes(CryptKeyCreateAes(24, key));
    EXPECT_EQ(aes->GetBlockBytes(), 16u);
    EXPECT_EQ(aes->GetInitVectorBytes(), 0u);
    CAssertCatcher catcher;
    delete CryptKeyCreateAes(32, key);
    EXPECT_EQ(catcher.Count(), 0u);
    delete CryptKeyCreateAes(20, key);
    EXPECT_TRUE(catcher.Saw("AES key must be 128, 192, or 256 bits"));
    aes->SetInitVector(16, key);
    EXPECT_TRUE(catcher.Saw("CKeyAes does not have an initialization vector"));

    // A partial block asserts; the whole blocks are enciphered and the rest
    // of the output is zero.
    catcher.Clear();
    std::vector<uint8_t> in(20, 0x5A);
    TFArray<uint8_t> out;
    aes->Encrypt(out, 20, in.data());
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!(sourceBytes % BLOCK_SIZE)"});
    ASSERT_EQ(out.Count(), 20u);
    // Of the 20 bytes, 16 make a whole block and must match a separate 16-byte call; the last 4
    // are cleared, so no plain text is left there.
    EXPECT_EQ(TestToHex(out.Ptr(), 16), CipherHex(*aes, true, std::vector<uint8_t>(16, 0x5A)));
    EXPECT_EQ(TestToHex(out.Ptr() + 16, 4), "00000000");
}

// SP 800-38A F.2.1 to F.2.6: the same four blocks under three keys.
TEST(CryptCbc, Sp800Vectors) {
    const std::vector<uint8_t> iv = TestHex("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> plain = TestHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const struct {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const AesPath& path : kAesPaths) {
        for (const auto& c : cases) {
            const std::vector<uint8_t> key = TestHex(c.key);
            std::unique_ptr<ICrypt> cbc(
                CryptCbcCreate(path.create(unsigned(key.size()), key.data())));
            cbc->SetInitVector(16, iv.data());
            EXPECT_EQ(CipherHex(*cbc, true, plain), c.cipher) << path.name << " " << c.key;
            // Enciphering left the last cipher block in the chain, so the vector is set again
            // before the same object deciphers.
            cbc->SetInitVector(16, iv.data());
            EXPECT_EQ(CipherHex(*cbc, false, TestHex(c.cipher)),
                      TestToHex(plain.data(), plain.size()))
                << path.name << " " << c.key;
        }
    }
}

// Consecutive calls continue one chain, and a call may work in place.
TEST(CryptCbc, CallsContinueTheChain) {
    const std::vector<uint8_t> key = TestHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::vector<uint8_t> iv = TestHex("000102030405060708090a0b0c0d0e0f");
    std::mt19937 random(3);
    const std::vector<uint8_t> plain = TestRandomBytes(random, 64);
    std::unique_ptr<ICrypt> whole(CryptCbcCreate(CryptKeyCreateAes(16, key.data())));
    std::unique_ptr<ICrypt> split(CryptCbcCreate(CryptKeyCreateAes(16, key.data())));
    whole->SetInitVector(16, iv.data());
    const std::string cipher = CipherHex(*whole, true, plain);
    split->SetInitVector(16, iv.data());
    std::string pieces;
    // split got its vector once, before the loop. Each later 16-byte call has to take its chain
    // from the last cipher block of the call before; otherwise only the first piece would match.
    for (size_t offset = 0; offset < 64; offset += 16)
        pieces +=
            CipherHex(*split, true,
                      std::vector<uint8_t>(plain.begin() + offset, plain.begin() + offset + 16));
    EXPECT_EQ(pieces, cipher);

    // Decipher in place: 16 bytes, then 48.
    TFArray<uint8_t> buffer;
    const std::vector<uint8_t> cipherBytes = TestHex(cipher.c_str());
    buffer.Set(cipherBytes.data(), 64);
    split->SetInitVector(16, iv.data());
    TFArray<uint8_t> first;
    split->Decrypt(first, 16, buffer.Ptr());
    TFArray<uint8_t> rest;
    rest.Set(buffer.Ptr() + 16, 48);
    // rest is both input and output. Its first block needs cipher block 0, which the 16-byte call
    // kept in the chain; the next two need cipher blocks that this call itself overwrites.
    split->Decrypt(rest, 48, rest.Ptr());
    EXPECT_EQ(TestToHex(first.Ptr(), 16) + TestToHex(rest.Ptr(), 48),
              TestToHex(plain.data(), plain.size()));
}

// AES block by block behind a plain ICrypt, so that CBC over it chains one
// block at a time instead of handing the chain to the cipher.
class CCryptCbcTestPlainAes final : public ICrypt {
public:
    // Takes ownership of aes. The class does not derive from ICbcBlocks, so the dynamic_cast in
    // the constructor of CCryptCbc gives null and CCryptCbc uses its own loops.
    explicit CCryptCbcTestPlainAes(ICrypt* aes) : m_aes(aes) {}
    void Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override {
        m_aes->Decrypt(out, bytes, in);
    }
    void Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) override {
        m_aes->Encrypt(out, bytes, in);
    }
    unsigned GetBlockBytes() const override { return m_aes->GetBlockBytes(); }
    // CCryptCbc keeps the chain, so the cipher inside it reports no vector and ignores one that is
    // set.
    unsigned GetInitVectorBytes() const override { return 0; }
    void SetKey(unsigned keyBytes, const void* key) override { m_aes->SetKey(keyBytes, key); }
    void SetInitVector(unsigned, const void*) override {}

private:
    std::unique_ptr<ICrypt> m_aes;
};

// Runs bytes through cbc in calls of random whole-block sizes, each in
// place or into a fresh array.
std::vector<uint8_t> CryptCbcTestRun(ICrypt& cbc, bool encrypt, const std::vector<uint8_t>& in,
                                     std::mt19937& random) {
    std::vector<uint8_t> out;
    for (size_t offset = 0; offset < in.size();) {
        // Each call takes 0 to 39 blocks, but no more than are left. A draw of 0 makes an empty
        // call, which must leave the chain alone; the offset then stays and the loop draws again.
        // The input must be a multiple of 16 bytes, or its last bytes would never be consumed and
        // the loop would not end.
        const size_t blocks = std::min<size_t>(random() % 40, (in.size() - offset) / 16);
        TFArray<uint8_t> buffer;
        buffer.Set(in.data() + offset, unsigned(blocks * 16));
        const bool inPlace = random() % 2 == 0;
        TFArray<uint8_t> fresh;
        TFArray<uint8_t>& target = inPlace ? buffer : fresh;
        if (encrypt)
            cbc.Encrypt(target, buffer.Count(), buffer.Ptr());
        else
            cbc.Decrypt(target, buffer.Count(), buffer.Ptr());
        out.insert(out.end(), target.begin(), target.end());
        offset += blocks * 16;
    }
    return out;
}

// The chain run by the cipher itself (several blocks at a time when
// deciphering) gives the same bytes as the chain run block by block, on
// every path, every key size, lengths around the group sizes, in place or
// not, across calls.
TEST(CryptCbc, ChainRunByTheCipherMatchesBlockByBlock) {
    std::mt19937 random(81);
    for (const AesPath& path : kAesPaths) {
        for (unsigned keyBytes : {16u, 24u, 32u}) {
            for (unsigned trial = 0; trial < 12; ++trial) {
                const std::vector<uint8_t> key = TestRandomBytes(random, keyBytes);
                const std::vector<uint8_t> iv = TestRandomBytes(random, 16);
                // A message has 0 to 79 blocks. A call takes at most 39, so a message of 40 or
                // more is split over several calls.
                const std::vector<uint8_t> plain = TestRandomBytes(random, 16 * (random() % 80));
                std::unique_ptr<ICrypt> fused(CryptCbcCreate(path.create(keyBytes, key.data())));
                std::unique_ptr<ICrypt> plainChain(CryptCbcCreate(
                    new CCryptCbcTestPlainAes(path.create(keyBytes, key.data()))));
                fused->SetInitVector(16, iv.data());
                plainChain->SetInitVector(16, iv.data());
                // The block-by-block chain gives the reference bytes. Both runs share one
                // generator but draw their own splits, so the result must not depend on where
                // calls begin and end.
                const std::vector<uint8_t> cipher = CryptCbcTestRun(*plainChain, true, plain, random);
                EXPECT_EQ(CryptCbcTestRun(*fused, true, plain, random), cipher)
                    << path.name << " " << keyBytes << " " << plain.size();
                fused->SetInitVector(16, iv.data());
                EXPECT_EQ(CryptCbcTestRun(*fused, false, cipher, random), plain)
                    << path.name << " " << keyBytes << " " << plain.size();
                plainChain->SetInitVector(16, iv.data());
                EXPECT_EQ(CryptCbcTestRun(*plainChain, false, cipher, random), plain);
            }
        }
    }
}

TEST(CryptCbc, SizesAndMisuse) {
    const uint8_t key[16] = {};
    std::unique_ptr<ICrypt> cbc(CryptCbcCreate(CryptKeyCreateAes(16, key)));
    EXPECT_EQ(cbc->GetBlockBytes(), 16u);
    EXPECT_EQ(cbc->GetInitVectorBytes(), 16u);
    CAssertCatcher catcher;
    TFArray<uint8_t> out;
    const std::vector<uint8_t> in(32, 1);
    // No vector has been set, so Prepare asserts, zeroes the output and returns 0. The count is
    // still 32, which makes 64 hex digits, and no plain text reaches the output.
    cbc->Encrypt(out, 32, in.data());
    EXPECT_TRUE(catcher.Saw("m_initVector.Count()"));
    EXPECT_EQ(TestToHex(out.Ptr(), out.Count()), std::string(64, '0'));
    // A vector of the wrong size is refused and not stored.
    cbc->SetInitVector(8, key);
    EXPECT_TRUE(catcher.Saw("initVectorBytes == GetInitVectorBytes()"));

    catcher.Clear();
    cbc->SetInitVector(16, key);
    // Prepare cuts the 20 bytes to 16 before the inner cipher is called. If the partial block went
    // through, the cipher's own check would add a second text to the list compared here.
    cbc->Encrypt(out, 20, in.data());
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"!(sourceBytes % m_crypt->GetBlockBytes())"});
    EXPECT_EQ(out.Count(), 20u);
    // The key goes to the inner cipher.
    const std::vector<uint8_t> otherKey(16, 7);
    cbc->SetKey(16, otherKey.data());
    cbc->SetInitVector(16, key);
    std::unique_ptr<ICrypt> aes(CryptKeyCreateAes(16, otherKey.data()));
    EXPECT_EQ(CipherHex(*cbc, true, std::vector<uint8_t>(16, 0)),
              CipherHex(*aes, true, std::vector<uint8_t>(16, 0)));
}

// RFC 6229: key stream bytes at some offsets, drawn by enciphering zeros in
// pieces of odd sizes so that the stream must go on across calls.
TEST(CryptRc4, Rfc6229KeyStream) {
    const struct {
        const char* key;
        // Counted in bytes of key stream; two hex digits make a byte, hence the doubling below.
        unsigned offset;
        const char* stream;
    } cases[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"0102030405060708", 0, "97ab8a1bf0afb96132f2f67258da15a8"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> key = TestHex(c.key);
        std::unique_ptr<ICrypt> rc4(CryptKeyCreateRc4(unsigned(key.size()), key.data()));
        std::string stream;
        // Piece sizes run 1, 4, 13, 40, 24, 73 and so on, staying between 1 and 97, so a piece is
        // never empty. The loop stops once 16 bytes past the offset are drawn: for offset 240 that
        // is 256 bytes, or 512 digits.
        for (unsigned piece = 1; stream.size() < 2 * (c.offset + 16); piece = piece * 3 % 97 + 1)
            stream += CipherHex(*rc4, true, std::vector<uint8_t>(piece, 0));
        EXPECT_EQ(stream.substr(2 * c.offset, 32), c.stream) << c.key << " at " << c.offset;
    }
}

TEST(CryptRc4, DecryptUndoesEncryptAndMisuseAsserts) {
    const std::vector<uint8_t> key = TestText("Key");
    // Two objects are needed because each call moves the key stream on: the sender has used 9
    // bytes by the time the receiver starts from 0.
    std::unique_ptr<ICrypt> sender(CryptKeyCreateRc4(3, key.data()));
    std::unique_ptr<ICrypt> receiver(CryptKeyCreateRc4(3, key.data()));
    EXPECT_EQ(sender->GetBlockBytes(), 1u);
    EXPECT_EQ(sender->GetInitVectorBytes(), 0u);
    // The classic "Key" / "Plaintext" example.
    EXPECT_EQ(CipherHex(*sender, true, TestText("Plaintext")), "bbf316e8d940af0ad3");
    EXPECT_EQ(CipherHex(*receiver, false, TestHex("bbf316e8d940af0ad3")),
              TestToHex(TestText("Plaintext").data(), 9));

    CAssertCatcher catcher;
    sender->SetInitVector(4, key.data());
    EXPECT_TRUE(catcher.Saw("CKeyRc4 does not have an initialization vector"));
    delete CryptKeyCreateRc4(0, key.data());
    EXPECT_TRUE(catcher.Saw("keyBytes"));
}

// ---------------------------------------------------------------------------
// Helpers

TEST(CryptRc4KeyScramble, SpreadsAndFoldsTheKeyMaterial) {
    uint8_t out[20], again[20];
    const std::vector<uint8_t> text = TestText("content key");
    CryptRc4KeyScramble(text.data(), unsigned(text.size()), out);
    // Pinned: content enciphered elsewhere depends on these bytes.
    EXPECT_EQ(TestToHex(out, 20), "ee3e578ea673919001a6bd7ba870936246103c48");
    std::vector<uint8_t> long45(45);
    // 45 bytes are two full runs of 20 and a part of 5, so the fold has to cope with an uneven
    // end.
    for (unsigned i = 0; i < 45; ++i)
        long45[i] = uint8_t(i);
    CryptRc4KeyScramble(long45.data(), 45, out);
    EXPECT_EQ(TestToHex(out, 20), "a8cc893a49458b28bd5fd99f0981bf2583c30344");

    // A short key repeats to 20 bytes; further bytes fold in by XOR.
    const std::vector<uint8_t> abc = TestText("abc");
    const std::vector<uint8_t> repeated = TestText("abcabcabcabcabcabcab");
    CryptRc4KeyScramble(abc.data(), 3, out);
    CryptRc4KeyScramble(repeated.data(), 20, again);
    EXPECT_EQ(TestToHex(out, 20), TestToHex(again, 20));
    // Two equal halves of 20 bytes cancel under XOR, so these 40 bytes must give the same result
    // as 20 zeros.
    std::vector<uint8_t> twice(repeated);
    twice.insert(twice.end(), repeated.begin(), repeated.end());
    const std::vector<uint8_t> zeros(20, 0);
    CryptRc4KeyScramble(twice.data(), 40, out);
    CryptRc4KeyScramble(zeros.data(), 20, again);
    EXPECT_EQ(TestToHex(out, 20), TestToHex(again, 20));

    // Every byte of a long key matters.
    CryptRc4KeyScramble(long45.data(), 45, again);
    // These are the first and last bytes of the first run of 20, the first of the second run, and
    // the last of the partial third, which folds onto position 4.
    for (unsigned i : {0u, 19u, 20u, 44u}) {
        std::vector<uint8_t> changed(long45);
        changed[i] ^= 1;
        CryptRc4KeyScramble(changed.data(), 45, out);
        EXPECT_NE(TestToHex(out, 20), TestToHex(again, 20)) << "byte " << i;
    }
}

// The expected order is built with a second copy of the shuffle: step i swaps element i with one
// picked from those at i and after. The sequence of draws is part of the result, so a change in
// how the generator is used fails this test even if the new shuffle is just as even.
TEST(CryptArrayShuffle, FollowsTheGeneratorAndPermutes) {
    const unsigned count = 50;
    struct Element {
        uint8_t bytes[3];
    };
    std::vector<Element> elements(count);
    for (unsigned i = 0; i < count; ++i)
        elements[i] = {{uint8_t(i), uint8_t(i + 100), uint8_t(i ^ 0x55)}};
    std::vector<Element> expected(elements);
    CRandom generator(1234);
    // Stops one short because the last element has nothing left to swap with: 50 elements take 49
    // draws.
    for (unsigned i = 0; i + 1 < count; ++i) {
        const unsigned j = generator.GetUnsigned() % (count - i);
        std::swap(expected[i], expected[i + j]);
    }
    ArrayShuffle(1234, count, sizeof(Element), elements.data());
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(TestToHex(elements[i].bytes, 3), TestToHex(expected[i].bytes, 3)) << i;
        // The second byte is tied to the first, so an element torn apart by a swap would show.
        EXPECT_EQ(elements[i].bytes[1], uint8_t(elements[i].bytes[0] + 100));
    }

    uint32_t one = 7;
    // With one element or none there is nothing to shuffle, and a count of 0 must allow a null
    // pointer.
    ArrayShuffle(99, 1, sizeof(one), &one);
    ArrayShuffle(99, 0, sizeof(one), nullptr);
    EXPECT_EQ(one, 7u);
}

TEST(CryptSwapEndian32, ReversesEachWordAtAnyAlignment) {
    // The two words begin one byte into the array, and the 0xEE at each end shows up a write
    // outside their 8 bytes.
    uint8_t bytes[10] = {0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE};
    CryptSwapEndian32(2, bytes + 1);
    EXPECT_EQ(TestToHex(bytes, 10), "ee0403020108070605ee");
    CryptSwapEndian32(0, bytes + 1);
    EXPECT_EQ(TestToHex(bytes, 10), "ee0403020108070605ee");
}

TEST(CryptEqualConstTime, ComparesEveryByte) {
    const std::vector<uint8_t> a = TestHex("00112233445566778899");
    const struct {
        unsigned changed;  // index flipped in b; 10 for none
        unsigned bytes;
        bool equal;
    } cases[] = {{10, 10, true}, {0, 10, false}, {9, 10, false},
                 {5, 10, false}, {9, 9, true},   {0, 0, true}};
    // Case {9, 9} flips the byte just after the 9 compared, so the answer is equal. Case {0, 0}
    // compares nothing and is equal although the first bytes differ.
    for (const auto& c : cases) {
        std::vector<uint8_t> b(a);
        if (c.changed < b.size())
            b[c.changed] ^= 0x80;
        EXPECT_EQ(CryptEqualConstTime(a.data(), b.data(), c.bytes), c.equal)
            << c.changed << " of " << c.bytes;
    }
}

}  // namespace
