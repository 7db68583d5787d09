/*
 * Runs the older SRP client against a server half worked out from the formulas, and compares the
 * bytes each side produces. A pair sets the client's credentials, derives the verifier from the
 * client's own password hash and queues the bytes the client will draw as its private value; the
 * server's parameters then go in, and the expected A, S, key and proofs are computed beside the
 * client's answers. The random queue is one static shared by all tests, so it is cleared and
 * refilled before a draw, and building a new pair throws away what an earlier one queued. A client
 * serves one exchange, which is why the loops build a fresh one for each case.
 */
#include "Services/Srp/SrpInt.h"
#include "Services/Srp/SrpTestSupport.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Copies the bytes out, so that they can be compared by value and stay valid after the client or
// array that held them changes or is destroyed.
SrpTestBytes SrpOldTestCopy(const uint8_t* data, unsigned bytes) {
    return SrpTestBytes(data, data + bytes);
}

SrpTestBytes SrpOldTestPasswordHash(const ISrpClient& client) {
    unsigned bytes;
    const uint8_t* hash = client.GetPasswordHash(&bytes);
    return SrpOldTestCopy(hash, bytes);
}

// A client with credentials and the server that knows its verifier.
struct SrpOldTestPair {
    // The client is given the queue as its random source, which makes its private value, and so
    // everything it sends, known in advance.
    std::unique_ptr<ISrpClient> client{CSrpClientCreate(SrpTestRandomFill)};
    SrpTestServerOld server;
    SrpTestBytes clientPrivate;  // a, little-endian, as queued

    // The salt and the client's private bytes are little-endian, but serverPrivate is read
    // big-endian, so the same hex text would mean different numbers in the two places.
    SrpOldTestPair(const char* user, const char* password, const SrpTestBytes& salt,
                   const SrpTestBytes& serverPrivate, const SrpTestBytes& privateBytes) {
        // A length of -1 takes the whole password up to its terminating zero. This has to come
        // before the verifier, which is built from the resulting hash.
        client->SetCredentials(user, password, -1);
        server.salt = salt;
        // v = 2^x mod N, with x taken from the salt and the client's own hash. A wrong hash would
        // therefore go unnoticed here, as both sides would share it;
        // KeyExchangeAgreesWithTheServer checks the hash on its own.
        server.verifier = SrpTestPowMod(
            CSrpTestNumber(2),
            SrpTestServerOld::PrivateKey(salt, SrpOldTestPasswordHash(*client)), SrpTestPrime());
        server.serverPrivate = CSrpTestNumber::FromBe(serverPrivate);
        clientPrivate = privateBytes;
        // Bytes left by an earlier test or pair would be drawn first and give another private
        // value, so the queue is emptied before the new bytes go in.
        SrpTestRandomQueue().clear();
        SrpTestQueueRandom(clientPrivate);
    }
    // A = 2^a mod N, computed from the queued bytes without asking the client. It matches the
    // client's value only if the client draws exactly these bytes.
    CSrpTestNumber ClientValue() const {
        return SrpTestPowMod(CSrpTestNumber(2), CSrpTestNumber::FromLe(clientPrivate),
                             SrpTestPrime());
    }
};

// The 64-byte key: digests of the even and odd bytes of S from the top,
// after low zero bytes are dropped while more than 4 remain.
SrpTestBytes SrpOldTestInterleave(const CSrpTestNumber& secret, bool dropLowZeros = true) {
    // Example with S stored low byte first as 00 01 02 03 04 05 06 07: one zero is dropped, top
    // becomes 07 06 05 04 03 02 01, even gets 07 05 03, odd gets 06 04 02, and the last byte 01
    // has no partner and is left out.
    SrpTestBytes le = secret.Le();
    size_t start = 0;
    while (dropLowZeros && le.size() - start > 4 && !le[start])
        ++start;
    // Reversing puts the most significant byte first. Ending start elements before rend() leaves
    // out the low zero bytes, which stand at the front of le.
    const SrpTestBytes top(le.rbegin(), le.rend() - std::ptrdiff_t(start));
    SrpTestBytes even, odd;
    // The bound i + 1 < size() takes whole pairs only. A 128-byte S with one low zero dropped has
    // 127 bytes, giving 63 pairs and one unused byte.
    for (size_t i = 0; i + 1 < top.size(); i += 2) {
        even.push_back(top[i]);
        odd.push_back(top[i + 1]);
    }
    const SrpTestBytes evenHash = SrpTestSha256(even), oddHash = SrpTestSha256(odd);
    SrpTestBytes key;
    // The two 32-byte digests are woven byte by byte: key[0] is evenHash[0], key[1] is oddHash[0],
    // and so on up to key[63].
    for (size_t i = 0; i < evenHash.size(); ++i) {
        key.push_back(evenHash[i]);
        key.push_back(oddHash[i]);
    }
    return key;
}

// The client's proof is SHA-256 over (H(N) xor H(g)), H(user), salt, A, B and the key, in that
// order. The key is passed in so that a test can use the one it worked out itself.
SrpTestBytes SrpOldTestClientProof(const char* user, const SrpOldTestPair& pair,
                                   const SrpTestBytes& key) {
    SrpTestBytes groupHash = SrpTestSha256(SrpTestPrime().Le());
    // The generator is hashed as a whole little-endian 32-bit word, 02 00 00 00, not as a single
    // byte, in line with the word form Le() gives the prime.
    const SrpTestBytes generatorHash = SrpTestSha256({2, 0, 0, 0});
    for (size_t i = 0; i < groupHash.size(); ++i)
        groupHash[i] ^= generatorHash[i];
    // The salt passes through a number, so zero words on top fall away: AABBCCDD00000000
    // contributes only AABBCCDD. A and B are likewise in whole words without padding to the size
    // of N.
    return SrpTestSha256(SrpTestConcat({groupHash, SrpTestSha256(SrpTestText(user)),
                                        CSrpTestNumber::FromLe(pair.server.salt).Le(),
                                        pair.ClientValue().Le(), pair.server.ServerValue().Le(),
                                        key}));
}

// One set of inputs as hex text. serverPrivate is read as a big-endian number, while clientPrivate
// is the byte string the client draws and reads little-endian.
struct SrpOldTestCase {
    const char* user;
    const char* password;
    const char* salt;  // little-endian bytes as sent
    const char* serverPrivate;
    const char* clientPrivate;
};

// Other tests pick entries by index, so the order matters. Entry 2 must keep a salt whose upper
// four bytes are zero, because VerifierHashesTheSaltAsItsValue depends on it; entry 1 covers an
// empty password.
const SrpOldTestCase kSrpOldTestCases[] = {
    {"alice", "password123", "BEE94AA0CDA5327E", "E4BF9A5B9A0A17B9309845477579D18F",
     "60975527035CF2AD1989806F0407210BC81EDC04E2762A56AFD529DDDA2D4393"},
    {"Bob.Smith@example.com", "", "0102030405060708090A0B0C0D0E0F10", "01",
     "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    // A salt with four zero bytes on top, a private value of 1.
    {"x", "p\xC3\xA4ss w\xC3\xB6rd", "AABBCCDD00000000", "1234567890ABCDEF1234567890ABCDEF",
     "0100000000000000000000000000000000000000000000000000000000000000"},
};

TEST(SrpOldClient, KeyExchangeAgreesWithTheServer) {
    for (const SrpOldTestCase& c : kSrpOldTestCases) {
        SCOPED_TRACE(c.user);
        SrpOldTestPair pair(c.user, c.password, SrpTestHex(c.salt), SrpTestHex(c.serverPrivate),
                            SrpTestHex(c.clientPrivate));
        // Checks the hash against user ":" password directly, since the verifier in the pair is
        // built from the client's hash and would agree with a wrong one.
        EXPECT_EQ(SrpOldTestPasswordHash(*pair.client),
                  SrpTestSha256(SrpTestText(std::string(c.user) + ":" + c.password)));

        TFArray<uint8_t> clientKeyExchange, preMasterSecret;
        const SrpTestBytes params = pair.server.Params();
        ASSERT_TRUE(pair.client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                          unsigned(params.size()), params.data()));
        // The client's message is A in the counted form: a 4-byte little-endian length, then the
        // bytes of A.
        EXPECT_EQ(SrpOldTestCopy(clientKeyExchange.Ptr(), clientKeyExchange.Count()),
                  SrpTestServerOld::Entry(pair.ClientValue().Le()));
        // The pre-master secret carries the same length prefix as A. The server reaches S by
        // another formula, so equality shows that both sides agree on u, x and k as well.
        EXPECT_EQ(SrpOldTestCopy(preMasterSecret.Ptr(), preMasterSecret.Count()),
                  SrpTestServerOld::Entry(pair.server.Secret(pair.ClientValue()).Le()));
        EXPECT_EQ(static_cast<CSrpClient&>(*pair.client).GetState(), CSrpClient::ST_IDLE);

        // Once finished, a second key exchange is refused.
        EXPECT_FALSE(pair.client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                           unsigned(params.size()), params.data()));
        // Both arrays still held the entries of the first call, so a count of 0 shows that the
        // refusal emptied them.
        EXPECT_EQ(clientKeyExchange.Count(), 0u);
        EXPECT_EQ(preMasterSecret.Count(), 0u);
    }
}

TEST(SrpOldClient, VerifierHashesTheSaltAsItsValue) {
    const SrpOldTestCase& c = kSrpOldTestCases[2];
    std::unique_ptr<ISrpClient> client(CSrpClientCreate(SrpTestRandomFill));
    client->SetCredentials(c.user, c.password, -1);
    const SrpTestBytes hash = SrpOldTestPasswordHash(*client);
    // Hashes exactly the salt bytes it is given, without trimming, so that each check below
    // decides which form of the salt the client must have used.
    auto verifierFor = [&](const SrpTestBytes& hashedSalt) {
        return SrpTestPowMod(CSrpTestNumber(2),
                             SrpTestOldHashNumber(SrpTestConcat({hashedSalt, hash})),
                             SrpTestPrime())
            .Le();
    };

    // The salt's four zero bytes on top are not hashed.
    const SrpTestBytes salt = SrpTestHex(c.salt);
    // The salt is little-endian, so its first four bytes AABBCCDD are the low word and the four
    // zero bytes after them are the top.
    const SrpTestBytes lowWord(salt.begin(), salt.begin() + 4);
    TFArray<uint8_t> verifier;
    client->CreateVerifierWithSalt(verifier, salt.data(), unsigned(salt.size()));
    EXPECT_EQ(SrpOldTestCopy(verifier.Ptr(), verifier.Count()), verifierFor(lowWord));
    // Makes sure the two forms of the salt really give different verifiers; otherwise the check
    // above would prove nothing.
    EXPECT_NE(SrpOldTestCopy(verifier.Ptr(), verifier.Count()), verifierFor(salt));

    // A drawn salt: 8 bytes from the random source.
    const SrpTestBytes drawn = SrpTestHex("0011223344556677");
    SrpTestRandomQueue().clear();
    SrpTestQueueRandom(drawn);
    TFArray<uint8_t> drawnSalt;
    client->CreateVerifier(drawnSalt, verifier);
    // SrpTestRandomFill XORs into the buffer, so getting the queued bytes back unchanged also
    // shows that the client zeroed the salt before the fill.
    EXPECT_EQ(SrpOldTestCopy(drawnSalt.Ptr(), drawnSalt.Count()), drawn);
    // Here the whole salt is hashed. Its zero byte is the lowest one, and the top word 44 55 66 77
    // is not zero, so nothing falls away.
    EXPECT_EQ(SrpOldTestCopy(verifier.Ptr(), verifier.Count()), verifierFor(drawn));
}

// A client given only the stored hash has to produce the same verifier as one given the password,
// so a caller can keep the hash in place of the password.
TEST(SrpOldClient, StoredHashStandsInForThePassword) {
    std::unique_ptr<ISrpClient> original(CSrpClientCreate(SrpTestRandomFill));
    original->SetCredentials("alice", "secret!", 6);  // the length leaves out the '!'
    EXPECT_EQ(SrpOldTestPasswordHash(*original), SrpTestSha256(SrpTestText("alice:secret")));

    std::unique_ptr<ISrpClient> stored(CSrpClientCreate(SrpTestRandomFill));
    unsigned bytes;
    // The pointer comes from the original client, which is kept alive and unchanged for as long as
    // the hash is used below.
    const uint8_t* hash = original->GetPasswordHash(&bytes);
    ASSERT_EQ(bytes, 32u);
    stored->SetPasswordHash("alice", hash, bytes);
    const SrpTestBytes salt = SrpTestHex("0102030405060708");
    TFArray<uint8_t> fromPassword, fromHash;
    original->CreateVerifierWithSalt(fromPassword, salt.data(), unsigned(salt.size()));
    stored->CreateVerifierWithSalt(fromHash, salt.data(), unsigned(salt.size()));
    EXPECT_EQ(SrpOldTestCopy(fromHash.Ptr(), fromHash.Count()),
              SrpOldTestCopy(fromPassword.Ptr(), fromPassword.Count()));

    // A hash of any other length becomes 32 zero bytes.
    stored->SetPasswordHash("alice", hash, 31);
    EXPECT_EQ(SrpOldTestPasswordHash(*stored), SrpTestBytes(32, 0));
}

// Low byte first, the form of the length prefixes: 8 becomes 08 00 00 00.
SrpTestBytes SrpOldTestLe32(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

TEST(SrpOldClient, RefusesMalformedAndForbiddenServerValues) {
    const SrpTestBytes prime = SrpTestPrime().Le();
    const SrpTestBytes salt = SrpTestHex("0102030405060708");
    const SrpTestBytes good = SrpTestHex("05000000");
    // Each body breaks one rule. "one byte over" is 4 + 4 + 4 + 3 + 1 = 16 bytes, so its total is
    // still a multiple of 4 and only the entry lengths give it away. The salt count 0xFFFFFFF8
    // plus two 4-byte prefixes wraps to 0 in 32 bits, which catches a bounds check that adds
    // before comparing.
    const struct {
        const char* name;
        SrpTestBytes body;
    } cases[] = {
        {"empty", {}},
        {"B = 0", SrpTestConcat({SrpTestServerOld::Entry(salt), SrpTestServerOld::Entry({})})},
        {"B = 0 in four bytes",
         SrpTestConcat({SrpTestServerOld::Entry(salt), SrpTestServerOld::Entry({0, 0, 0, 0})})},
        {"B = N", SrpTestConcat({SrpTestServerOld::Entry(salt), SrpTestServerOld::Entry(prime)})},
        {"B above N",
         SrpTestConcat({SrpTestServerOld::Entry(salt),
                        SrpTestServerOld::Entry(SrpTestConcat({prime, {1, 0, 0, 0}}))})},
        {"one byte over",
         SrpTestConcat({SrpTestServerOld::Entry(SrpTestHex("01020304")),
                        SrpTestServerOld::Entry(SrpTestHex("050607")), {9}})},
        {"length not a multiple of 4",
         SrpTestConcat({SrpTestServerOld::Entry(salt), SrpTestServerOld::Entry(SrpTestHex("05"))})},
        {"B count past the end",
         SrpTestConcat({SrpTestServerOld::Entry(salt), SrpOldTestLe32(8), good})},
        {"salt count past the end", SrpTestConcat({SrpOldTestLe32(0xFFFFFFF8u), salt})},
        {"no B", SrpTestServerOld::Entry(salt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new client with credentials, so that a refusal can only come from the
        // body and not from the state an earlier case left behind.
        std::unique_ptr<ISrpClient> client(CSrpClientCreate(SrpTestRandomFill));
        client->SetCredentials("alice", "password123", -1);
        SrpTestExpectRefused(*client, c.body);
        bool done = false;
        TFArray<uint8_t> output;
        // The second entry point has to refuse the same body. It also sets done, which tells the
        // caller to stop, so only the return value marks the failure.
        EXPECT_FALSE(client->Exchange(&done, output, unsigned(c.body.size()), c.body.data()));
        EXPECT_TRUE(done);
        EXPECT_EQ(output.Count(), 0u);
    }

    // The smallest body that passes: both entries fill it exactly.
    std::unique_ptr<ISrpClient> client(CSrpClientCreate(SrpTestRandomFill));
    client->SetCredentials("alice", "password123", -1);
    // The refused cases may have left queued bytes behind. The clear makes this client draw
    // exactly the 32 bytes queued next.
    SrpTestRandomQueue().clear();
    SrpTestQueueRandom(SrpTestBytes(32, 7));
    // The salt entry is empty and B is 5: 4 + 0 + 4 + 4 = 12 bytes. An empty salt is accepted,
    // while an empty B is refused above.
    const SrpTestBytes body = SrpTestConcat({SrpTestServerOld::Entry({}), SrpTestServerOld::Entry(good)});
    TFArray<uint8_t> clientKeyExchange, preMasterSecret;
    EXPECT_TRUE(client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                 unsigned(body.size()), body.data()));
}

TEST(SrpOldClient, KeyExchangeNeedsCredentials) {
    std::unique_ptr<ISrpClient> client(CSrpClientCreate(SrpTestRandomFill));
    const SrpOldTestCase& c = kSrpOldTestCases[0];
    // The pair only supplies well-formed parameters and queued random bytes. The client under test
    // is the separate one without credentials, so their absence is the one reason left for a
    // refusal.
    SrpOldTestPair pair(c.user, c.password, SrpTestHex(c.salt), SrpTestHex(c.serverPrivate),
                        SrpTestHex(c.clientPrivate));
    const SrpTestBytes params = pair.server.Params();
    TFArray<uint8_t> clientKeyExchange, preMasterSecret, salt, verifier;
    EXPECT_FALSE(client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                  unsigned(params.size()), params.data()));
    // Has to exist before the call whose assert it records. Saw() is given the assert's text, so
    // changing that text in the client means changing it here too.
    CAssertCatcher catcher;
    client->CreateVerifier(salt, verifier);
    EXPECT_TRUE(catcher.Saw("state == ST_SALT_B"));
    EXPECT_EQ(verifier.Count(), 0u);
}

// Runs the exchange outside TLS up to the client's proof and checks it.
void SrpOldTestChallenge(const char* user, SrpOldTestPair& pair, SrpTestBytes* key) {
    // The key goes back through a pointer because ASSERT_TRUE can only be used in a function that
    // returns void.
    const SrpTestBytes params = pair.server.Params();
    // Starts as true so that the false expected below must have been written by the client.
    bool done = true;
    TFArray<uint8_t> output;
    ASSERT_TRUE(pair.client->Exchange(&done, output, unsigned(params.size()), params.data()));
    EXPECT_FALSE(done);
    *key = SrpOldTestInterleave(pair.server.Secret(pair.ClientValue()));
    const SrpTestBytes proof = SrpOldTestClientProof(user, pair, *key);
    // The reply is A with its count, the 32-byte proof with its count, and a closing 32-bit word
    // of value 1, all little-endian.
    EXPECT_EQ(SrpOldTestCopy(output.Ptr(), output.Count()),
              SrpTestConcat({SrpTestServerOld::Entry(pair.ClientValue().Le()),
                             SrpTestServerOld::Entry(proof), SrpOldTestLe32(1)}));
    unsigned keyBytes;
    // The session key can be read as soon as the client's own proof is out, before the server's
    // proof has been checked.
    const uint8_t* clientKey = pair.client->GetSessionKey(&keyBytes);
    EXPECT_EQ(SrpOldTestCopy(clientKey, keyBytes), *key);
}

TEST(SrpOldClient, ExchangeChecksTheServersProof) {
    const SrpOldTestCase& c = kSrpOldTestCases[1];
    // Each row changes one thing in a correct message of 4 + 32 = 36 bytes. The last two rows keep
    // the count at 32 while the body is 37 or 35 bytes long, so the count and the real length
    // disagree.
    const struct {
        const char* name;
        int flipByte;    // -1: none
        int extraBytes;  // appended (negative: dropped)
        uint32_t count;
        bool accepted;
    } cases[] = {
        {"the right proof", -1, 0, 32, true},
        {"a flipped bit", 17, 0, 32, false},
        {"a wrong count", -1, 0, 31, false},
        {"a byte more", -1, 1, 32, false},
        {"a byte less", -1, -1, 32, false},
    };
    for (const auto& proofCase : cases) {
        SCOPED_TRACE(proofCase.name);
        // The client is finished after one proof, accepted or not, so each row runs the whole
        // exchange again with the same private values.
        SrpOldTestPair pair(c.user, c.password, SrpTestHex(c.salt), SrpTestHex(c.serverPrivate),
                            SrpTestHex(c.clientPrivate));
        SrpTestBytes key;
        SrpOldTestChallenge(c.user, pair, &key);
        const SrpTestBytes clientProof = SrpOldTestClientProof(c.user, pair, key);
        // The server proves itself with SHA-256 over A, the client's proof and the key, which ties
        // its answer to this exchange.
        SrpTestBytes serverProof =
            SrpTestSha256(SrpTestConcat({pair.ClientValue().Le(), clientProof, key}));
        if (proofCase.flipByte >= 0)
            serverProof[size_t(proofCase.flipByte)] ^= 0x10;
        SrpTestBytes message = SrpTestConcat({SrpOldTestLe32(proofCase.count), serverProof});
        if (proofCase.extraBytes > 0)
            message.push_back(0);
        if (proofCase.extraBytes < 0)
            message.pop_back();
        // done starts as false and output holds one byte, so the checks below show that the client
        // sets the one and empties the other.
        bool done = false;
        TFArray<uint8_t> output;
        output.Add(1);
        EXPECT_EQ(pair.client->Exchange(&done, output, unsigned(message.size()), message.data()),
                  proofCase.accepted);
        // done is true for a refused proof as well as for an accepted one. A caller must look at
        // the return value to tell them apart.
        EXPECT_TRUE(done);
        EXPECT_EQ(output.Count(), 0u);
        EXPECT_EQ(static_cast<CSrpClient&>(*pair.client).GetState(), CSrpClient::ST_IDLE);
        // Finished: a further call fails.
        EXPECT_FALSE(pair.client->Exchange(&done, output, unsigned(message.size()), message.data()));
    }
}

TEST(SrpOldClient, SessionKeySkipsTheLowZeroByteOfTheSecret) {
    const SrpOldTestCase& c = kSrpOldTestCases[0];
    // Private values until the shared secret's lowest byte is zero.
    SrpTestBytes privateBytes = SrpTestHex(c.clientPrivate);
    for (int tries = 0;; ++tries) {
        // A lowest byte of zero turns up about once in 256 tries, so 5000 misses in a row have a
        // chance of roughly 3 in a billion. The inputs are fixed, so every run takes the same
        // path.
        ASSERT_LT(tries, 5000);
        // The probe's client never runs; only its server half is used. B stays the same from try
        // to try, while the changed private value gives a new A and with it a new S.
        SrpOldTestPair probe(c.user, c.password, SrpTestHex(c.salt), SrpTestHex(c.serverPrivate),
                             privateBytes);
        if (!(probe.server.Secret(probe.ClientValue()).Le()[0]))
            break;
        // Adds 1 to a little-endian number with a carry into the second byte. The low 16 bits
        // start at 0x9760 = 38752 and rise by at most 5000, to 43752, so no carry into the third
        // byte is needed.
        ++privateBytes[0];
        if (!privateBytes[0])
            ++privateBytes[1];
    }
    // Built again outside the loop with the value that was found, which also queues those bytes
    // afresh for the client's draw.
    SrpOldTestPair pair(c.user, c.password, SrpTestHex(c.salt), SrpTestHex(c.serverPrivate),
                        privateBytes);
    SrpTestBytes key;
    SrpOldTestChallenge(c.user, pair, &key);
    // Confirms that dropping the zero byte matters for this S; if both forms gave the same key,
    // the check in SrpOldTestChallenge could not tell them apart.
    EXPECT_NE(key, SrpOldTestInterleave(pair.server.Secret(pair.ClientValue()), false));
}

TEST(SrpOldClient, DestructionWipesEverySecret) {
    const SrpOldTestCase& c = kSrpOldTestCases[0];
    // Used for its server half and its queued bytes. The client under test is a second one, built
    // by hand with the same credentials so that the verifier fits.
    SrpOldTestPair pair(c.user, c.password, SrpTestHex(c.salt), SrpTestHex(c.serverPrivate),
                        SrpTestHex(c.clientPrivate));
    // The client is built in a local buffer, whose bytes can still be read after the destructor
    // has run. alignas is needed because a plain byte array has no alignment guarantee for the
    // class.
    alignas(CSrpClient) uint8_t storage[sizeof(CSrpClient)];
    CSrpClient* client = new (storage) CSrpClient(SrpTestRandomFill);
    client->SetCredentials(c.user, c.password, -1);
    const SrpTestBytes params = pair.server.Params();
    bool done = true;
    TFArray<uint8_t> output;
    ASSERT_TRUE(client->Exchange(&done, output, unsigned(params.size()), params.data()));
    unsigned bytes;
    // Reads the low two bytes of A's 32-bit count. That is enough, as A is below the 1024-bit
    // prime and so at most 128 bytes long.
    const unsigned clientValueBytes = output[0] | unsigned(output[1]) << 8;
    // Copied while the client is alive, because the pointers it returns mean nothing after its
    // destruction. In output, A starts at offset 4 and the proof follows A and a second 4-byte
    // count.
    const SrpTestBytes secrets[] = {
        SrpOldTestCopy(client->GetPasswordHash(&bytes), 32),
        SrpOldTestCopy(client->GetSessionKey(&bytes), 64),
        SrpOldTestCopy(output.Ptr() + 4, clientValueBytes),
        SrpOldTestCopy(output.Ptr() + 4 + clientValueBytes + 4, 32),  // the client's proof
    };
    // Called by hand because placement new has no matching delete; the buffer itself stays in
    // scope for the search.
    client->~CSrpClient();
    // Each secret is searched for in steps of 8 bytes, so a 32-byte value gives 4 runs and the
    // 64-byte key 8. Short runs also find a secret that was only partly wiped.
    for (const SrpTestBytes& secret : secrets) {
        // No 8-byte run of any secret is left in the object's storage.
        for (size_t at = 0; at + 8 <= secret.size(); at += 8)
            EXPECT_EQ(std::search(storage, storage + sizeof(storage), secret.begin() + at,
                                  secret.begin() + at + 8),
                      storage + sizeof(storage));
    }
}

}  // namespace
