/*
 * Checks the client of Srp2.h against published vectors and against a reference server built on
 * GMP numbers. Each test makes its own client with SrpTestRandomFill as the random source and,
 * where a draw is expected to succeed, first clears the shared random queue and then queues the
 * exact bytes to be drawn. The password hash must be set before a verifier or a key exchange is
 * asked for, because both derive from it. Outputs are copied into SrpTestBytes so that they
 * compare by length and content. Further tests cover refused server bodies, stored hashes, binary
 * passwords and the assertion for a hash that was not set.
 */
#include "Services/Srp2/Srp2.h"
#include "Services/Srp/SrpTestSupport.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

SrpTestBytes Srp2TestCopy(const TFArray<uint8_t>& array) {
    return SrpTestBytes(array.Ptr(), array.Ptr() + array.Count());
}

// The length comes back through the pointer argument. The result is a copy, so it can still be
// compared after the client has been changed or destroyed.
SrpTestBytes Srp2TestHash(const ISrp2Client& client) {
    unsigned bytes;
    const uint8_t* hash = client.GetPasswordHash(&bytes);
    return SrpTestBytes(hash, hash + bytes);
}

// The test vectors of the TLS-SRP standard's appendix (SHA-1, 1024-bit group).
const char kSrp2TestSalt[] = "BEB25379 D1A8581E B5A72767 3A2441EE";
// g^x mod N for alice, password123 and the salt above: 128 bytes, as long as the modulus. Adjacent
// string pieces join without a space between them, so group spacing is irregular at the line ends
// and SrpTestHex must not depend on it.
const char kSrp2TestVerifier[] =
    "7E273DE8 696FFC4F 4E337D05 B4B375BE B0DDE156 9E8FA00A 9886D812 9BADA1F1 822223CA 1A605B53"
    "0E379BA4 729FDC59 F105B478 7E5186F5 C671085A 1447B52A 48CF1970 B4FB6F84 00BBF4CE BFBB1681"
    "52E08AB5 EA53D15C 1AFF87B2 B9DA6E04 E058AD51 CC72BFC9 033B564E 26480D78 E955A5E2 9E7AB245"
    "DB2BE315 E2099AFB";
// The client's private exponent a, 32 bytes. It reaches the client only through the random queue,
// so the vectors match only if the client draws exactly these bytes for a.
const char kSrp2TestClientPrivate[] =
    "60975527 035CF2AD 1989806F 0407210B C81EDC04 E2762A56 AFD529DD DA2D4393";
// The server's private exponent b. Only the reference server uses it; the client sees no more than
// the public value B that results from it.
const char kSrp2TestServerPrivate[] =
    "E487CB59 D31AC550 471E81F0 0F6928E0 1DDA08E9 74A004F4 9E61F5D1 05284D20";
// A = g^a mod N, which the client must send. The reference server takes the same value as its
// input.
const char kSrp2TestClientValue[] =
    "61D5E490 F6F1B795 47B0704C 436F523D D0E560F0 C64115BB 72557EC4 4352E890 3211C046 92272D8B"
    "2D1A5358 A2CF1B6E 0BFCF99F 921530EC 8E393561 79EAE45E 42BA92AE ACED8251 71E1E8B9 AF6D9C03"
    "E1327F44 BE087EF0 6530E69F 66615261 EEF54073 CA11CF58 58F0EDFD FE15EFEA B349EF5D 76988A36"
    "72FAC47B 0769447B";
// B, which enters the client's exchange as input and is also recomputed from the verifier and b,
// so a typing error here would show on the server's side too.
const char kSrp2TestServerValue[] =
    "BD0C6151 2C692C0C B6D041FA 01BB152D 4916A1E7 7AF46AE1 05393011 BAF38964 DC46A067 0DD125B9"
    "5A981652 236F99D9 B681CBF8 7837EC99 6C6DA044 53728610 D0C6DDB5 8B318885 D7D82C7F 8DEB75CE"
    "7BD4FBAA 37089E6F 9C6059F3 88838E7A 00030B33 1EB76840 910440B1 B27AAEAE EB4012B7 D7665238"
    "A8E3FB00 4B117B58";
// The secret both sides must reach: the client from a, B and the password hash, the server from b,
// A and the verifier.
const char kSrp2TestPreMasterSecret[] =
    "B0DC82BA BCF30674 AE450C02 87745E79 90A3381F 63B387AA F271A10D 233861E3 59B48220 F7C4693C"
    "9AE12B0A 6F67809F 0876E2D0 13800D6C 41BB59B6 D5979B5C 00A172B4 A2A5903A 0BDCAF8A 709585EB"
    "2AFAFA8F 3499B200 210DCC1F 10EB3394 3CD67FC8 8A2F39A4 BE5BEC4E C0A3212D C346D7E4 74B29EDE"
    "8A469FFE CA686E5A";

TEST(Srp2Client, MatchesThePublishedVectors) {
    std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
    client->SetCredentials("alice", "password123", -1);
    // Checked before anything else, so that a wrong inner hash is not mistaken for wrong exponent
    // arithmetic further down.
    EXPECT_EQ(Srp2TestHash(*client), SrpTestSha1(SrpTestText("alice:password123")));

    const SrpTestBytes salt = SrpTestHex(kSrp2TestSalt);
    TFArray<uint8_t> verifier;
    client->CreateVerifierWithSalt(verifier, salt.data(), unsigned(salt.size()));
    EXPECT_EQ(Srp2TestCopy(verifier), SrpTestHex(kSrp2TestVerifier));

    // Bytes left over from an earlier test would otherwise be drawn first and become the private
    // value.
    SrpTestRandomQueue().clear();
    SrpTestQueueRandom(SrpTestHex(kSrp2TestClientPrivate));
    const SrpTestBytes params = SrpTestParams6a(SrpTestPrime().Be(), {2}, salt,
                                                SrpTestHex(kSrp2TestServerValue));
    TFArray<uint8_t> clientKeyExchange, preMasterSecret;
    // A fatal assertion, since a refused exchange leaves both outputs empty and the comparisons
    // below would only add noise.
    ASSERT_TRUE(client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                 unsigned(params.size()), params.data()));
    // The prefix is the length of A with the high byte first: 128 is 00 80.
    EXPECT_EQ(Srp2TestCopy(clientKeyExchange),
              SrpTestConcat({{0x00, 0x80}, SrpTestHex(kSrp2TestClientValue)}));
    EXPECT_EQ(Srp2TestCopy(preMasterSecret), SrpTestHex(kSrp2TestPreMasterSecret));

    // The appendix's server, computed in GMP, agrees.
    SrpTestServer6a server{salt, CSrpTestNumber::FromBe(SrpTestHex(kSrp2TestVerifier)),
                           CSrpTestNumber::FromBe(SrpTestHex(kSrp2TestServerPrivate))};
    EXPECT_EQ(server.ServerValue().Be(), SrpTestHex(kSrp2TestServerValue));
    EXPECT_EQ(server.Secret(CSrpTestNumber::FromBe(SrpTestHex(kSrp2TestClientValue))).Be(),
              SrpTestHex(kSrp2TestPreMasterSecret));
}

// The server's verifier is built from the client's own inner hash, so this test covers everything
// after that hash but not the hash itself, which other tests compare with SHA-1 directly.
TEST(Srp2Client, KeyExchangeAgreesWithTheServer) {
    // The rows vary the shape of the input: an empty password, salts of one to eight bytes, a
    // leading zero byte, and non-ASCII password bytes. Carol's private value of 1 gives the
    // smallest exchange, A = 2^1 mod N = 2. In Dave's password the space ends the \xAC escape,
    // which would otherwise take in following hex digits.
    const struct {
        const char* user;
        const char* password;
        const char* salt;
        const char* serverPrivate;
        const char* clientPrivate;
    } cases[] = {
        {"bob", "hunter2", "0102030405060708", "0123456789ABCDEF",
         "1111111111111111111111111111111111111111111111111111111111111111"},
        // A salt of 00 01 enters the hash as both its bytes.
        {"carol", "", "0001", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
         "0000000000000000000000000000000000000000000000000000000000000001"},
        {"erin", "pw", "0000A2A3A4A5A6A7", "0F",
         "2222222222222222222222222222222222222222222222222222222222222222"},
        {"Dave@Example.org", "\xE2\x82\xAC uro", "FF", "02",
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
        client->SetCredentials(c.user, c.password, -1);
        const SrpTestBytes salt = SrpTestHex(c.salt);
        SrpTestServer6a server{
            salt,
            SrpTestPowMod(CSrpTestNumber(2), SrpTestServer6a::PrivateKey(salt, Srp2TestHash(*client)),
                          SrpTestPrime()),
            CSrpTestNumber::FromBe(SrpTestHex(c.serverPrivate))};

        TFArray<uint8_t> verifier;
        client->CreateVerifierWithSalt(verifier, salt.data(), unsigned(salt.size()));
        EXPECT_EQ(Srp2TestCopy(verifier), server.verifier.Be());

        SrpTestRandomQueue().clear();
        SrpTestQueueRandom(SrpTestHex(c.clientPrivate));
        // A is computed here without the client, from the same private bytes that were just queued
        // for it.
        const CSrpTestNumber clientValue =
            SrpTestPowMod(CSrpTestNumber(2), CSrpTestNumber::FromBe(SrpTestHex(c.clientPrivate)),
                          SrpTestPrime());
        const SrpTestBytes params = server.Params();
        TFArray<uint8_t> clientKeyExchange, preMasterSecret;
        ASSERT_TRUE(client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                     unsigned(params.size()), params.data()));
        const SrpTestBytes clientForm = clientValue.Be();
        // The length is taken from the number's own form rather than fixed at 00 80, because A can
        // be far shorter than the modulus.
        EXPECT_EQ(Srp2TestCopy(clientKeyExchange),
                  SrpTestConcat({{uint8_t(clientForm.size() >> 8), uint8_t(clientForm.size())},
                                 clientForm}));
        EXPECT_EQ(Srp2TestCopy(preMasterSecret), server.Secret(clientValue).Be());
    }
}

// RFC 5054 hashes the salt's bytes as they stand: a leading zero byte is
// hashed too (GnuTLS's servers hash it so).
TEST(Srp2Client, SaltHashesAsItsBytesStand) {
    std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
    client->SetCredentials("carol", "pw", -1);
    const SrpTestBytes hash = Srp2TestHash(*client);
    const SrpTestBytes salt = {0x00, 0x01};
    TFArray<uint8_t> verifier;
    client->CreateVerifierWithSalt(verifier, salt.data(), unsigned(salt.size()));
    // Computes the verifier for any salt without the client, from the same inner hash, so that
    // only the salt bytes differ between the two checks below.
    auto verifierFor = [&](const SrpTestBytes& hashedSalt) {
        return SrpTestPowMod(CSrpTestNumber(2), SrpTestServer6a::PrivateKey(hashedSalt, hash),
                             SrpTestPrime())
            .Be();
    };
    EXPECT_EQ(Srp2TestCopy(verifier), verifierFor(salt));
    // Shows that the leading zero matters: without this check the test would also pass if both
    // salts gave the same exponent.
    EXPECT_NE(Srp2TestCopy(verifier), verifierFor({0x01}));
}

TEST(Srp2Client, RefusesForbiddenServerValues) {
    const SrpTestBytes prime = SrpTestPrime().Be();
    // 2N is 0 mod N, yet it is neither zero nor equal to N, so a client that compares B only with
    // those two values would accept it.
    CSrpTestNumber twice = SrpTestAdd(SrpTestPrime(), SrpTestPrime());
    CSrpTestNumber otherPrime = SrpTestPrime();
    // Steps back from N and takes the next prime, which could at most be N itself. The assertions
    // below make sure that it differs and still fills 128 bytes, so the client has to compare the
    // value and not just the length.
    mpz_sub_ui(otherPrime.Get(), otherPrime.Get(), 1000000);
    mpz_nextprime(otherPrime.Get(), otherPrime.Get());
    ASSERT_FALSE(otherPrime == SrpTestPrime());
    ASSERT_EQ(otherPrime.Be().size(), 128u);
    const SrpTestBytes salt = {1, 2, 3};
    // With a one-byte B the body ends in 00 01 05, a 2-byte length and the value. Cutting three
    // bytes therefore removes B altogether, and cutting one leaves a length that promises a byte
    // too many.
    const SrpTestBytes b = {5};
    const SrpTestBytes good = SrpTestParams6a(prime, {2}, salt, b);
    const struct {
        const char* name;
        SrpTestBytes body;
    } cases[] = {
        {"B = 0", SrpTestParams6a(prime, {2}, salt, {})},
        {"B = 0 in 128 bytes", SrpTestParams6a(prime, {2}, salt, SrpTestBytes(128, 0))},
        {"B = N", SrpTestParams6a(prime, {2}, salt, prime)},
        {"B = 2N", SrpTestParams6a(prime, {2}, salt, twice.Be())},
        {"g = 5", SrpTestParams6a(prime, {5}, salt, b)},
        {"another prime", SrpTestParams6a(otherPrime.Be(), {2}, salt, b)},
        {"no B", SrpTestBytes(good.begin(), good.end() - 3)},
        {"B cut short", SrpTestBytes(good.begin(), good.end() - 1)},
        {"empty", {}},
    };
    // Every row gets a fresh client, so no refusal can depend on what an earlier body left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
        client->SetCredentials("alice", "password123", -1);
        SrpTestExpectRefused(*client, c.body);
    }

    // The same body with an acceptable B passes; bytes after B are not read.
    std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
    client->SetCredentials("alice", "password123", -1);
    SrpTestRandomQueue().clear();
    SrpTestQueueRandom(SrpTestBytes(32, 9));
    const SrpTestBytes trailing = SrpTestConcat({good, {0xAA, 0xBB}});
    TFArray<uint8_t> clientKeyExchange, preMasterSecret;
    // This success also shows that the rows above fail because of the field each one alters, not
    // because of the body they share.
    EXPECT_TRUE(client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                 unsigned(trailing.size()), trailing.data()));
}

TEST(Srp2Client, StoredHashAndBinaryPasswords) {
    // A 20-byte binary password with zero bytes, as the second SRP version
    // passes it.
    const SrpTestBytes binary = SrpTestHex("00FF00112233445566778899AABBCCDDEEFF0001");
    std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
    // The explicit length is essential: the first password byte is zero, so with -1 the password
    // would count as empty and only "erin:" would be hashed.
    client->SetCredentials("erin", binary.data(), int(binary.size()));
    EXPECT_EQ(Srp2TestHash(*client), SrpTestSha1(SrpTestConcat({SrpTestText("erin:"), binary})));

    // This client never receives the user name or password; what it computes below rests on the
    // stored hash alone.
    std::unique_ptr<ISrp2Client> stored(CSrp2ClientCreate(SrpTestRandomFill));
    const SrpTestBytes hash = Srp2TestHash(*client);
    stored->SetPasswordHash(hash.data(), unsigned(hash.size()));
    EXPECT_EQ(Srp2TestHash(*stored), hash);

    SrpTestRandomQueue().clear();
    SrpTestQueueRandom(SrpTestHex("8877665544332211"));
    TFArray<uint8_t> salt, verifier, expected;
    stored->CreateVerifier(salt, verifier);
    EXPECT_EQ(Srp2TestCopy(salt), SrpTestHex("8877665544332211"));
    // The other client, which was given the password, must derive the same verifier from the salt
    // just drawn.
    client->CreateVerifierWithSalt(expected, salt.Ptr(), salt.Count());
    EXPECT_EQ(Srp2TestCopy(verifier), Srp2TestCopy(expected));
}

TEST(Srp2Client, VerifierNeedsAPasswordHash) {
    std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(SrpTestRandomFill));
    // Has to exist before the call below, whose failing assertion it records by the text of the
    // condition.
    CAssertCatcher catcher;
    TFArray<uint8_t> salt, verifier;
    client->CreateVerifier(salt, verifier);
    EXPECT_TRUE(catcher.Saw("m_hash.Count()"));
    // Execution continues after the caught assertion, so the call must also return without
    // producing a verifier.
    EXPECT_EQ(verifier.Count(), 0u);
}

}  // namespace
