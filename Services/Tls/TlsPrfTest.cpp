/*
 * Checks the PRF against a known output, read in pieces of each size from 1 to 100 bytes, and
 * checks that Begin drops an unfinished stream. Both tests turn hex constants into bytes and
 * compare the results as hex.
 */
#include "Services/Tls/TlsPrf.h"

#include "Services/Crypt/CryptTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The published TLS 1.2 PRF (SHA-256) test vector.
const char kPrfSecret[] = "9b63232436de25e783fae7d5b7c17e88";
const char kPrfSeed[] = "a0ba9f936cda311827a6f796ffd5198c";
const char kPrfOutput[] =
    "e3f229ba727be17b8d122620557cd453c2aab21d07c3d495329b52d4e61edb5a6b301791e90d35c9c9a46b4e14baf9"
    "af0fa022f7077def17abfd3797c0564bab4fbc91666e9def9b97fce34f796789baa48082d122ee42c5a72e5a5110ff"
    "f70187347b66";

TEST(TlsPrf, PublishedVectorInPiecesOfEverySize) {
    const std::vector<uint8_t> secret = TestHex(kPrfSecret);
    const std::vector<uint8_t> seed = TestHex(kPrfSeed);
    const std::vector<uint8_t> expected = TestHex(kPrfOutput);
    // 100 bytes need four 32-byte blocks, the last used for 4 bytes only, so the pieces cross
    // three block borders.
    ASSERT_EQ(expected.size(), 100u);
    // One object serves all the sizes, so each Begin must also clear what the round before left.
    CTlsPrf prf;
    for (unsigned piece = 1; piece <= 100; ++piece) {
        SCOPED_TRACE(piece);
        prf.Begin(secret.data(), unsigned(secret.size()));
        prf.AddLabel("test label");
        // The seed in two pieces: the stream is the same.
        prf.AddSeed(seed.data(), 5);
        prf.AddSeed(seed.data() + 5, unsigned(seed.size() - 5));
        std::vector<uint8_t> out(expected.size());
        // The last piece may be shorter: size 33 reads 33, 33, 33 and 1.
        for (unsigned at = 0; at < out.size(); at += piece)
            prf.Generate(out.data() + at, std::min<unsigned>(piece, unsigned(out.size()) - at));
        EXPECT_EQ(TestToHex(out.data(), out.size()), kPrfOutput);
    }
}

TEST(TlsPrf, BeginStartsANewStream) {
    const std::vector<uint8_t> secret = TestHex(kPrfSecret);
    const std::vector<uint8_t> seed = TestHex(kPrfSeed);
    CTlsPrf prf;
    uint8_t first[40];
    prf.Begin("other", 5);
    prf.AddLabel("label");
    // 40 bytes stop inside the second block, so 24 unused bytes are left over for Begin to
    // discard.
    prf.Generate(first, sizeof(first));
    prf.Begin(secret.data(), unsigned(secret.size()));
    prf.AddLabel("test label");
    prf.AddSeed(seed.data(), unsigned(seed.size()));
    uint8_t out[40];
    prf.Generate(out, sizeof(out));
    // 80 hex digits are the first 40 bytes of the expected output.
    EXPECT_EQ(TestToHex(out, sizeof(out)), std::string(kPrfOutput, 80));
    EXPECT_NE(TestToHex(first, sizeof(first)), std::string(kPrfOutput, 80));
}

}  // namespace
