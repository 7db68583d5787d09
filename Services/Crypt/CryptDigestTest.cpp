/*
 * Checks SHA-1, SHA-256 and HMAC against published vectors, against reference code written here,
 * and for their rules on misuse. DigestHex resets a digest and feeds it in pieces, so one object
 * can serve many vectors, while HmacHex makes a new keyed object for a single MAC. Lengths and
 * splits are chosen around the 64-byte block, where buffering and padding change course. Misuse
 * tests catch the assertion and then check what the refused call left behind.
 */
#include "Services/Crypt/Crypt.h"

#include "Services/Crypt/CryptInt.h"

#include "Services/Crypt/CryptTestSupport.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

enum class Algorithm { SHA1, SHA256 };

std::unique_ptr<ICryptDigest> CreateDigest(Algorithm algorithm) {
    return std::unique_ptr<ICryptDigest>(algorithm == Algorithm::SHA1 ? CryptDigestCreateSha1()
                                                                      : CryptDigestCreateSha256());
}

// The digest of message fed in pieces of at most pieceBytes.
std::string DigestHex(ICryptDigest& digest, const std::vector<uint8_t>& message,
                      size_t pieceBytes) {
    // The reset lets callers pass a digest that has already been read, which SHA-1 would otherwise
    // refuse to update. An empty message makes no Update call, so its digest comes from the
    // padding alone. pieceBytes must not be 0, or offset would never advance.
    digest.Reset();
    for (size_t offset = 0; offset < message.size(); offset += pieceBytes) {
        const size_t piece = std::min(pieceBytes, message.size() - offset);
        digest.Update(message.data() + offset, unsigned(piece));
    }
    return TestToHex(digest.GetDigest(), digest.GetDigestBytes());
}

// 56 bytes is one more than a 64-byte block can take together with the 0x80 byte and the 8-byte
// bit count (56 + 9 = 65), so the padding runs into a second block.
const char kMessage448[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes are one whole block and 48 more; here the padding still fits, as 48 + 9 is 57.
const char kMessage896[] =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmno"
    "pqrsmnopqrstnopqrstu";

struct DigestVector {
    const char* what;
    Algorithm algorithm;
    std::vector<uint8_t> message;
    const char* digest;
};

// FIPS 180-4 examples and NIST CAVP byte-oriented short and long messages.
std::vector<DigestVector> DigestVectors() {
    // The 504-bit messages are 63 bytes, one short of a block; the 512-bit ones fill a block
    // exactly; the 1304-bit ones are 163 bytes, two blocks and 35.
    return {
        {"SHA-1 abc", Algorithm::SHA1, TestText("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA-1 empty", Algorithm::SHA1, {}, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"SHA-1 448 bits", Algorithm::SHA1, TestText(kMessage448),
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"SHA-1 896 bits", Algorithm::SHA1, TestText(kMessage896),
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {"SHA-1 CAVP 8", Algorithm::SHA1, TestHex("36"),
         "c1dfd96eea8cc2b62785275bca38ac261256e278"},
        {"SHA-1 CAVP 16", Algorithm::SHA1, TestHex("195a"),
         "0a1c2d555bbe431ad6288af5a54f93e0449c9232"},
        {"SHA-1 CAVP 64", Algorithm::SHA1, TestHex("7e3d7b3eada98866"),
         "24a2c34b976305277ce58c2f42d5092031572520"},
        {"SHA-1 CAVP 504", Algorithm::SHA1,
         TestHex(
             "f2c76ef617fa2bfc8a4d6bcbb15fe88436fdc2165d3074629579079d4d5b86f5081ab177b4c3f530376"
             "c9c924cbd421a8daf8830d0940c4fb7589865830699"),
         "9f3ea255f6af95c5454e55d7354cabb45352ea0b"},
        {"SHA-1 CAVP 512", Algorithm::SHA1,
         TestHex(
             "45927e32ddf801caf35e18e7b5078b7f5435278212ec6bb99df884f49b327c6486feae46ba187dc1cc9"
             "145121e1492e6b06e9007394dc33b7748f86ac3207cfe"),
         "a70cfbfe7563dd0e665c7c6715a96a8d756950c0"},
        {"SHA-1 CAVP long 1304", Algorithm::SHA1,
         TestHex(
             "7c9c67323a1df1adbfe5ceb415eaef0155ece2820f4d50c1ec22cba4928ac656c83fe585db6a78ce40b"
             "c42757aba7e5a3f582428d6ca68d0c3978336a6efb729613e8d9979016204bfd921322fdd5222183554"
             "447de5e6e9bbe6edf76d7b71e18dc2e8d6dc89b7398364f652fafc734329aafa3dcd45d4f31e388e4fa"
             "fd7fc6495f37ca5cbab7f54d586463da4bfeaa3bae09f7b8e9239d832b4f0a733aa609cc1f8d4"),
         "d8fd6a91ef3b6ced05b98358a99107c1fac8c807"},
        {"SHA-256 abc", Algorithm::SHA256, TestText("abc"),
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA-256 empty",
         Algorithm::SHA256,
         {},
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"SHA-256 448 bits", Algorithm::SHA256, TestText(kMessage448),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"SHA-256 896 bits", Algorithm::SHA256, TestText(kMessage896),
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"SHA-256 CAVP 8", Algorithm::SHA256, TestHex("d3"),
         "28969cdfa74a12c82f3bad960b0b000aca2ac329deea5c2328ebc6f2ba9802c1"},
        {"SHA-256 CAVP 16", Algorithm::SHA256, TestHex("11af"),
         "5ca7133fa735326081558ac312c620eeca9970d1e70a4b95533d956f072d1f98"},
        {"SHA-256 CAVP 24", Algorithm::SHA256, TestHex("b4190e"),
         "dff2e73091f6c05e528896c4c831b9448653dc2ff043528f6769437bc7b975c2"},
        {"SHA-256 CAVP 504", Algorithm::SHA256,
         TestHex("e2f76e97606a872e317439f1a03fcd92e632e5bd4e7cbc4e97f1afc19a16fde92d77cbe546416b516"
                 "40cddb92af996534dfd81edb17c4424cf1ac4d75aceeb"),
         "18041bd4665083001fba8c5411d2d748e8abbfdcdfd9218cb02b68a78e7d4c23"},
        {"SHA-256 CAVP 512", Algorithm::SHA256,
         TestHex("5a86b737eaea8ee976a0a24da63e7ed7eefad18a101c1211e2b3650c5187c2a8a650547208251f6d4"
                 "237e661c7bf4c77f335390394c37fa1a9f9be836ac28509"),
         "42e61e174fbb3897d6dd6cef3dd2802fe67b331953b06114a65c772859dfc1aa"},
        {"SHA-256 CAVP long 1304", Algorithm::SHA256,
         TestHex(
             "451101250ec6f26652249d59dc974b7361d571a8101cdfd36aba3b5854d3ae086b5fdd4597721b66e"
             "3c0dc5d8c606d9657d0e323283a5217d1f53f2f284f57b85c8a61ac8924711f895c5ed90ef17745ed2d"
             "728abd22a5f7a13479a462d71b56c19a74a40b655c58edfe0a188ad2cf46cbf30524f65d423c837dd1f"
             "f2bf462ac4198007345bb44dbb7b1c861298cdf61982a833afc728fae1eda2f87aa2c9480858bec"),
         "3c593aa539fdcdae516cdf2f15000f6634185c88f505b39775fb9ab137a10aa2"},
    };
}

TEST(CryptDigest, PublishedVectorsWholeAndInPieces) {
    for (const DigestVector& v : DigestVectors()) {
        auto digest = CreateDigest(v.algorithm);
        // Pieces of 63, 64 and 65 bytes fall just short of a block, on it and just past it. A
        // 163-byte message in pieces of 65 first gives one whole block with 1 byte over, then 63
        // bytes that fill the buffer with 2 over, then 33 that only add to it, leaving 35 for the
        // padding step.
        for (size_t piece :
             {size_t(1), size_t(7), size_t(63), size_t(64), size_t(65), size_t(1000)})
            EXPECT_EQ(DigestHex(*digest, v.message, piece), v.digest)
                << v.what << ", pieces " << piece;
    }
}

// The published vectors and a million 'a' through each way of running
// the blocks that this processor has.
TEST(CryptDigest, PublishedVectorsOnEveryPath) {
    // A million bytes are exactly 15625 blocks, so the final padding starts from an empty buffer.
    const std::vector<uint8_t> millionA(1000000, 'a');
    for (auto path : {Crypt::EShaPath::PLAIN, Crypt::EShaPath::SIMD,
                      Crypt::EShaPath::INSTRUCTIONS}) {
        // A path the processor lacks is passed over without a failure, so a run covers only what
        // its own machine supports.
        if (!Crypt::ShaPathAvailable(path))
            continue;
        Crypt::CCryptDigestSha1 sha1(path);
        Crypt::CCryptDigestSha256 sha256(path);
        for (const DigestVector& v : DigestVectors()) {
            // The cast gives both arms of the conditional one type; the two digest classes have
            // none in common that the compiler would choose by itself.
            ICryptDigest& digest =
                v.algorithm == Algorithm::SHA1 ? static_cast<ICryptDigest&>(sha1) : sha256;
            for (size_t piece : {size_t(1), size_t(63), size_t(65), size_t(1000)})
                EXPECT_EQ(DigestHex(digest, v.message, piece), v.digest)
                    << v.what << ", pieces " << piece << ", path " << int(path);
        }
        // A piece of 4096 bytes is 64 blocks, so many blocks are run in one call. The last piece
        // is 576 bytes, or 9 blocks, and nothing is ever left in the buffer.
        EXPECT_EQ(DigestHex(sha1, millionA, 4096), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
        EXPECT_EQ(DigestHex(sha256, millionA, 4096),
                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }
}

TEST(CryptDigest, MillionA) {
    const std::vector<uint8_t> message(1000000, 'a');
    const struct {
        Algorithm algorithm;
        const char* digest;
    } cases[] = {
        {Algorithm::SHA1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {Algorithm::SHA256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        auto digest = CreateDigest(c.algorithm);
        EXPECT_EQ(DigestHex(*digest, message, message.size()), c.digest);
        // Here the buffer is used: 1000 bytes are 15 blocks and 40 bytes, so the second call has
        // to fill up a block before it can run whole ones.
        EXPECT_EQ(DigestHex(*digest, message, 1000), c.digest);
    }
}

TEST(CryptDigest, Sizes) {
    EXPECT_EQ(CreateDigest(Algorithm::SHA1)->GetDigestBytes(), 20u);
    EXPECT_EQ(CreateDigest(Algorithm::SHA1)->GetBlockBytes(), 64u);
    EXPECT_EQ(CreateDigest(Algorithm::SHA256)->GetDigestBytes(), 32u);
    EXPECT_EQ(CreateDigest(Algorithm::SHA256)->GetBlockBytes(), 64u);
}

TEST(CryptDigest, Sha1UpdateAfterDigestAssertsAndKeepsTheDigest) {
    auto digest = CreateDigest(Algorithm::SHA1);
    digest->Update("abc", 3);
    // Reading the digest completes the SHA-1 object. From here an update must assert and change
    // nothing, until Reset starts a new message.
    const std::string first = TestToHex(digest->GetDigest(), 20);
    CAssertCatcher catcher;
    digest->Update("d", 1);
    EXPECT_TRUE(catcher.Saw("!m_complete"));
    EXPECT_EQ(TestToHex(digest->GetDigest(), 20), first);
    EXPECT_EQ(first, "a9993e364706816aba3e25717850c26c9cd0d89d");
    digest->Reset();
    digest->Update("abc", 3);
    EXPECT_EQ(TestToHex(digest->GetDigest(), 20), first);
    EXPECT_EQ(catcher.Count(), 1u);
}

// Unlike SHA-1, reading a SHA-256 digest does not end the message. The digest after 20 bytes is
// thrown away, and its padding must leave no trace, as the final value is that of all 56 bytes.
TEST(CryptDigest, Sha256GoesOnAfterGetDigest) {
    auto digest = CreateDigest(Algorithm::SHA256);
    CAssertCatcher catcher;
    digest->Update(kMessage448, 20);
    digest->GetDigest();
    // sizeof counts the closing zero of the string, so 57 - 1 - 20 leaves 36 bytes.
    digest->Update(kMessage448 + 20, unsigned(sizeof(kMessage448) - 1 - 20));
    EXPECT_EQ(TestToHex(digest->GetDigest(), 32),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(CryptDigest, OneShotHelpers) {
    uint8_t out[32];
    // Each 4-byte group of the standard digest reversed.
    CryptSha1(out, 0, nullptr);
    // The standard digest begins da39a3ee, which becomes eea339da. Bytes from CryptSha1 therefore
    // cannot be compared with those of GetDigest until each group is swapped back; the SHA-256
    // helpers below need no such step.
    EXPECT_EQ(TestToHex(out, 20), "eea339da0d4b6b5eefbf5532901860950907d8af");
    CryptSha1(out, 3, "abc");
    EXPECT_EQ(TestToHex(out, 20), "363e99a96a81064771253eba6cc250789dd8d09c");

    const unsigned pieceBytes[] = {20, 0, unsigned(sizeof(kMessage448) - 1 - 20)};
    // The middle piece is null with a length of 0 and must add nothing: 20, 0 and 36 bytes hash as
    // one 56-byte message.
    const void* const pieces[] = {kMessage448, nullptr, kMessage448 + 20};
    CryptSha256Pieces(out, 3, pieceBytes, pieces);
    EXPECT_EQ(TestToHex(out, 32),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    CryptSha256(out, 3, "abc");
    EXPECT_EQ(TestToHex(out, 32),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Rounds of the SHA-1 compression function written out from the standard's
// definition: T = ROTL5(a) + Ch(b, c, d) + e + K + W[t]; e = d; d = c;
// c = ROTL30(b); b = a; a = T.
void ReferenceSha1Rounds(uint32_t state[5], const uint32_t* words, unsigned rounds) {
    // n must be from 1 to 31, since a shift by 32 is undefined; the calls below use 5 and 30.
    auto rotl = [](uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); };
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (unsigned t = 0; t < rounds; ++t) {
        // This function of b, c and d and the constant in the next line belong to rounds 0 to 19,
        // so the reference holds for at most 20 rounds. The words are used as given, with no
        // message expansion, and the starting state is not added in at the end.
        const uint32_t ch = (b & c) ^ (~b & d);
        const uint32_t temp = rotl(a, 5) + ch + e + 0x5A827999u + words[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    state[0] = a, state[1] = b, state[2] = c, state[3] = d, state[4] = e;
}

// Whether any 8-byte run of secret is left in the bytes.
bool CryptTestHoldsARunOf(const uint8_t* bytes, size_t size, const std::vector<uint8_t>& secret) {
    // Tries each 8-byte window of the secret: 36 bytes have 29 of them. A secret shorter than 8
    // bytes has none, and the answer is false. Runs of 8 make a chance match in unrelated bytes
    // very unlikely.
    for (size_t at = 0; at + 8 <= secret.size(); ++at) {
        if (std::search(bytes, bytes + size, secret.begin() + long(at),
                        secret.begin() + long(at + 8)) != bytes + size)
            return true;
    }
    return false;
}

// Builds the object in storage that belongs to the function, so that the bytes can still be
// searched once the destructor has run. No other call clears the object, so the wiping has to be
// part of destruction itself.
template <class TDigest>
void CryptTestDestructionWipes() {
    // 100 bytes: the last 36 wait in the block buffer.
    std::vector<uint8_t> secret(100);
    for (size_t i = 0; i < secret.size(); ++i)
        secret[i] = uint8_t(0x80 + i);
    alignas(TDigest) uint8_t storage[sizeof(TDigest)];
    ICryptDigest* digest = new (storage) TDigest;
    digest->Update(secret.data(), unsigned(secret.size()));
    const uint8_t* result = digest->GetDigest();
    const std::vector<uint8_t> digestBytes(result, result + digest->GetDigestBytes());
    const std::vector<uint8_t> tail(secret.end() - 36, secret.end());
    // Both secrets must be found while the object lives. Without this, an object that kept them
    // outside the storage would also pass the searches after destruction, and the test would prove
    // nothing.
    ASSERT_TRUE(CryptTestHoldsARunOf(storage, sizeof(storage), tail));
    ASSERT_TRUE(CryptTestHoldsARunOf(storage, sizeof(storage), digestBytes));
    digest->~ICryptDigest();
    EXPECT_FALSE(CryptTestHoldsARunOf(storage, sizeof(storage), tail));
    EXPECT_FALSE(CryptTestHoldsARunOf(storage, sizeof(storage), digestBytes));
}

TEST(CryptDigest, DestructionWipesTheStateAndTheLastBlock) {
    CryptTestDestructionWipes<Crypt::CCryptDigestSha1>();
    CryptTestDestructionWipes<Crypt::CCryptDigestSha256>();
}

TEST(CryptDigest, Sha1RoundsFollowTheRoundDefinition) {
    std::mt19937 random(5);
    uint32_t words[20], other[5];
    for (uint32_t& word : words)
        word = uint32_t(random());
    for (uint32_t& word : other)
        word = uint32_t(random());
    // The first start is the standard SHA-1 initial state. The random one makes sure that the
    // rounds depend on the state passed in and not on those fixed values.
    const uint32_t initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const uint32_t* starts[] = {initial, other};
    for (const uint32_t* start : starts) {
        // With 0 rounds the state must come back unchanged. With 20 the function also uses words
        // 16 to 19, which are random here, so it must read them from the array and not derive them
        // from the first 16.
        for (unsigned rounds : {0u, 1u, 5u, 16u, 20u}) {
            uint32_t ours[5], reference[5];
            std::copy(start, start + 5, ours);
            std::copy(start, start + 5, reference);
            CryptSha1Rounds(ours, words, rounds);
            ReferenceSha1Rounds(reference, words, rounds);
            EXPECT_EQ(std::vector<uint32_t>(ours, ours + 5),
                      std::vector<uint32_t>(reference, reference + 5))
                << rounds << " rounds";
        }
    }
}

TEST(CryptDigest, Sha1RoundsRefuseMoreThanTwenty) {
    // Asked for 21 rounds, the function must assert and do 20, leaving the same state as the valid
    // call. The array has 21 words, so that even a 21st round would read inside it.
    uint32_t words[21] = {};
    uint32_t ours[5] = {1, 2, 3, 4, 5}, twenty[5] = {1, 2, 3, 4, 5};
    CryptSha1Rounds(twenty, words, 20);
    CAssertCatcher catcher;
    CryptSha1Rounds(ours, words, 21);
    EXPECT_TRUE(catcher.Saw("rounds <= CRYPT_SHA1_ROUNDS_MAX"));
    EXPECT_EQ(std::vector<uint32_t>(ours, ours + 5), std::vector<uint32_t>(twenty, twenty + 5));
}

// ---------------------------------------------------------------------------
// HMAC

struct HmacVector {
    const char* what;
    Algorithm algorithm;
    std::vector<uint8_t> key;
    std::vector<uint8_t> data;
    const char* mac;  // may be a prefix of the full MAC
};

std::string HmacHex(Algorithm algorithm, const std::vector<uint8_t>& key,
                    const std::vector<uint8_t>& data) {
    // CryptHmacCreate takes over the digest, hence the release. SetKey has to come first, as an
    // update without a key asserts.
    std::unique_ptr<ICryptSignedDigest> hmac(CryptHmacCreate(CreateDigest(algorithm).release()));
    hmac->SetKey(key.data(), unsigned(key.size()));
    hmac->Update(data.data(), unsigned(data.size()));
    return TestToHex(hmac->GetDigest(), hmac->GetDigestBytes());
}

// RFC 2202 (HMAC-SHA-1) and RFC 4231 (HMAC-SHA-256).
std::vector<HmacVector> HmacVectors() {
    // Both keys are longer than the 64-byte block, so HMAC replaces them by their digest.
    const std::vector<uint8_t> key80(80, 0xAA), key131(131, 0xAA);
    const auto text = TestText;
    return {
        {"2202-1", Algorithm::SHA1, std::vector<uint8_t>(20, 0x0B), text("Hi There"),
         "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"2202-2", Algorithm::SHA1, text("Jefe"), text("what do ya want for nothing?"),
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"2202-3", Algorithm::SHA1, std::vector<uint8_t>(20, 0xAA), std::vector<uint8_t>(50, 0xDD),
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"2202-4", Algorithm::SHA1, TestHex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
         std::vector<uint8_t>(50, 0xCD), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {"2202-5", Algorithm::SHA1, std::vector<uint8_t>(20, 0x0C), text("Test With Truncation"),
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {"2202-6", Algorithm::SHA1, key80,
         text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"2202-7", Algorithm::SHA1, key80,
         text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
        {"4231-1", Algorithm::SHA256, std::vector<uint8_t>(20, 0x0B), text("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"4231-2", Algorithm::SHA256, text("Jefe"), text("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"4231-3", Algorithm::SHA256, std::vector<uint8_t>(20, 0xAA),
         std::vector<uint8_t>(50, 0xDD),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"4231-4", Algorithm::SHA256, TestHex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
         std::vector<uint8_t>(50, 0xCD),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"4231-5", Algorithm::SHA256, std::vector<uint8_t>(20, 0x0C), text("Test With Truncation"),
         "a3b6167473100ee06e0c796c2955552b"},
        {"4231-6", Algorithm::SHA256, key131,
         text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"4231-7", Algorithm::SHA256, key131,
         text("This is a test using a larger than block-size key and a larger than block-size "
              "data. The key needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
}

TEST(CryptHmac, PublishedVectors) {
    for (const HmacVector& v : HmacVectors()) {
        const std::string mac = HmacHex(v.algorithm, v.key, v.data);
        // The expected text sets how much is compared: case 4231-5 lists only 16 of the 32 bytes,
        // and the rest of the MAC is left unchecked.
        EXPECT_EQ(mac.substr(0, strlen(v.mac)), v.mac) << v.what;
    }
}

// A key longer than the block is replaced by its digest; a key of exactly
// one block is used as it is.
TEST(CryptHmac, KeysOfOneBlockAndLonger) {
    const std::vector<uint8_t> data = TestText("message");
    for (Algorithm algorithm : {Algorithm::SHA1, Algorithm::SHA256}) {
        auto digest = CreateDigest(algorithm);
        for (size_t keyBytes : {size_t(64), size_t(65)}) {
            std::vector<uint8_t> key(keyBytes);
            for (size_t i = 0; i < keyBytes; ++i)
                key[i] = uint8_t(i * 7 + 1);
            digest->Reset();
            digest->Update(key.data(), unsigned(key.size()));
            const std::vector<uint8_t> hashedKey(digest->GetDigest(),
                                                 digest->GetDigest() + digest->GetDigestBytes());
            const bool hashed =
                HmacHex(algorithm, key, data) == HmacHex(algorithm, hashedKey, data);
            // If a key is hashed first, using its digest as the key gives the same MAC. That must
            // hold for 65 bytes and not for 64, which pins the limit at exactly one block.
            EXPECT_EQ(hashed, keyBytes == 65) << keyBytes << "-byte key";
        }
    }
}

// A saved state goes on as the digest it came from; a partial block cannot
// be saved.
TEST(CryptDigest, MidStatesGoOnBetweenWholeBlocks) {
    // Of the 200 bytes, 128 are two whole blocks and can be saved; the other 72 follow after
    // loading.
    const std::vector<uint8_t> message(200, 'm');
    Crypt::CCryptDigestSha1 sha1;
    Crypt::CCryptDigestSha256 sha256;
    ICryptDigest* const digests[] = {&sha1, &sha256};
    for (ICryptDigest* digest : digests) {
        Crypt::IShaMidState& mid = *dynamic_cast<Crypt::IShaMidState*>(digest);
        const std::string whole = DigestHex(*digest, message, message.size());
        digest->Reset();
        digest->Update(message.data(), 128);
        Crypt::ShaMidState saved = {};
        mid.SaveMidState(saved);
        EXPECT_EQ(saved.bytes, 128u);
        digest->Update("other", 5);
        {
            CAssertCatcher catcher;
            // Five more bytes make the count 133, which is no multiple of 64, so the save is
            // refused. partial starts as a copy of saved, and its count of 128 must still be there
            // afterwards.
            Crypt::ShaMidState partial = saved;
            mid.SaveMidState(partial);
            EXPECT_TRUE(catcher.Saw("m_bytes % BLOCK_BYTES == 0"));
            EXPECT_EQ(partial.bytes, 128u);
        }
        // Reading the digest completes the SHA-1 object, so loading a state has to lift that too,
        // or the next update would assert.
        digest->GetDigest();
        // The five extra bytes must be gone after this: the count goes back to 128, so nothing
        // counts as buffered.
        mid.LoadMidState(saved);
        digest->Update(message.data() + 128, unsigned(message.size() - 128));
        EXPECT_EQ(TestToHex(digest->GetDigest(), digest->GetDigestBytes()), whole);
    }
}

// A digest of another module: HMAC cannot keep its states after the pads.
class CHmacTestForeignDigest : public ICryptDigest {
public:
    // The calls go straight through to a SHA-256 digest, so the MACs must equal those made with
    // the module's own class. Only Crypt::IShaMidState is left out, which takes HMAC through its
    // other way of working.
    void Reset() override { m_digest->Reset(); }
    void Update(const void* data, unsigned bytes) override { m_digest->Update(data, bytes); }
    const uint8_t* GetDigest() override { return m_digest->GetDigest(); }
    unsigned GetDigestBytes() const override { return m_digest->GetDigestBytes(); }
    unsigned GetBlockBytes() const override { return m_digest->GetBlockBytes(); }

private:
    std::unique_ptr<ICryptDigest> m_digest{CryptDigestCreateSha256()};
};

// One HMAC object given a key again, keys that differ only at the end or
// in length, and long keys, answers what a new object answers for each.
TEST(CryptHmac, KeysSetAgainGiveTheirOwnMacs) {
    std::vector<uint8_t> key(64);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 5 + 3);
    // Only the last of the 64 bytes differs, so a test for an unchanged key has to compare right
    // to the end.
    std::vector<uint8_t> lastByteOther = key;
    lastByteOther.back() ^= 1;
    const std::vector<uint8_t> prefix(key.begin(), key.begin() + 20);
    // HMAC fills a short key with zeros up to the block size, so these 40 bytes give the same MAC
    // as the 20-byte prefix, though the lengths differ.
    std::vector<uint8_t> prefixWithZeros = prefix;
    prefixWithZeros.resize(40);
    const std::vector<uint8_t> longKey(100, 0x42);
    // The order matters: the first key is followed by itself, by one that differs in the last
    // byte, and later by shorter, empty and hashed keys, before it returns at the end. State
    // wrongly kept from the key before would show at one of these steps.
    const std::vector<std::vector<uint8_t>> keys = {
        key, key, lastByteOther, key, prefix, prefixWithZeros,
        prefix, {}, {}, longKey, longKey, key,
    };
    const std::vector<uint8_t> data = TestText("a message shorter than one block");
    std::unique_ptr<ICryptSignedDigest> ours(CryptHmacCreate(CryptDigestCreateSha256()));
    std::unique_ptr<ICryptSignedDigest> foreign(CryptHmacCreate(new CHmacTestForeignDigest));
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string expected = HmacHex(Algorithm::SHA256, keys[i], data);
        for (ICryptSignedDigest* hmac : {ours.get(), foreign.get()}) {
            hmac->SetKey(keys[i].data(), unsigned(keys[i].size()));
            // The round before read the digest, so this update is accepted only because SetKey has
            // started a new message.
            hmac->Update(data.data(), unsigned(data.size()));
            EXPECT_EQ(TestToHex(hmac->GetDigest(), 32), expected)
                << "key " << i << (hmac == ours.get() ? "" : ", foreign digest");
        }
    }
}

TEST(CryptHmac, MisuseAsserts) {
    std::unique_ptr<ICryptSignedDigest> hmac(CryptHmacCreate(CryptDigestCreateSha256()));
    EXPECT_EQ(hmac->GetDigestBytes(), 32u);
    EXPECT_EQ(hmac->GetBlockBytes(), 64u);
    {
        CAssertCatcher catcher;
        // These three calls come before a key is set. The whole list is compared, so each must
        // raise exactly one assertion, in this order.
        hmac->Update("x", 1);
        hmac->GetDigest();
        hmac->Reset();
        // The parentheses round the vector keep the commas in its braces from splitting the
        // macro's arguments.
        EXPECT_EQ(catcher.Texts(),
                  (std::vector<std::string>{"m_initialized && !m_complete", "m_initialized",
                                            "CCryptHmac must be initialized with a key"}));
    }
    hmac->SetKey("Jefe", 4);
    // The 28 bytes of the RFC 4231 message go in as 16 and 12, and must give the MAC of the
    // undivided text.
    hmac->Update("what do ya want ", 16);
    hmac->Update("for nothing?", 12);
    const std::string mac = TestToHex(hmac->GetDigest(), 32);
    EXPECT_EQ(mac, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    {
        CAssertCatcher catcher;
        hmac->Update("more", 4);
        EXPECT_TRUE(catcher.Saw("m_initialized && !m_complete"));
    }
    EXPECT_EQ(TestToHex(hmac->GetDigest(), 32), mac);
    // A new key starts a new message.
    hmac->SetKey("Jefe", 4);
    hmac->Update("what do ya want for nothing?", 28);
    EXPECT_EQ(TestToHex(hmac->GetDigest(), 32), mac);
}

}  // namespace
