/*
 * Drives the TLS client against a scripted server in memory and checks the bytes sent, the calls
 * to the owner and the data handed to the upper layer. CTlsClientTestLink pairs the two ends:
 * Deliver feeds server bytes to the client, and platform.Take() yields what the client wrote for
 * server.Receive. Flights must be exchanged in handshake order, because both ends keep a
 * transcript that the Finished messages cover. Most tests run a table of cases with a fresh link
 * for each case, since a failure closes the connection.
 */
#include "Services/Tls/Tls.h"

#include "Services/Tls/TlsTestServer.h"

#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pair = std::pair<unsigned, unsigned>;

// Level and description, as the owner's failures and the server's alerts record them. The number
// in the name is the alert description, so kFatal22 stands for a record overflow.
const Pair kFatal10{TLS_ALERT_FATAL, TLS_ALERT_UNEXPECTED_MESSAGE};
const Pair kFatal20{TLS_ALERT_FATAL, TLS_ALERT_BAD_RECORD_MAC};
const Pair kFatal22{TLS_ALERT_FATAL, TLS_ALERT_RECORD_OVERFLOW};
const Pair kFatal40{TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE};
const Pair kFatal50{TLS_ALERT_FATAL, TLS_ALERT_DECODE_ERROR};
const Pair kFatal70{TLS_ALERT_FATAL, TLS_ALERT_PROTOCOL_VERSION};

// The terminating zero is left out, so "ping" gives four bytes.
TlsTestBytes TlsClientTestText(const char* text) {
    return TlsTestBytes(text, text + std::char_traits<char>::length(text));
}

// Fills the longest id allowed with distinct bytes, 0xC0 to 0xDF, so that a shifted or shortened
// copy does not compare equal.
TlsTestBytes TlsClientTestSessionId() {
    TlsTestBytes id;
    for (unsigned i = 0; i < TLS_SESSION_ID_LENGTH; ++i)
        id.push_back(uint8_t(0xC0 + i));
    return id;
}

// A client that offers the test suite and its server.
struct CTlsClientTestLink {
    CTlsTestClient client;
    CTlsTestServer server;

    // Without a key exchange the suite is registered with no handshake factory, so the client can
    // offer it but can use it just for resuming a session.
    explicit CTlsClientTestLink(unsigned suite = TLS_TEST_SUITE, bool withKeyExchange = true)
        : server(suite) {
        client.AddTestSuite(suite, withKeyExchange);
    }

    // The ClientHello, read by the server.
    void Start() {
        client.socket->StartHandshake();
        server.Receive(client.platform.Take());
    }

    // Hello, key exchange, ChangeCipherSpec and Finished both ways.
    void FullHandshake() {
        Start();
        // The client answers inside Deliver: its ClientKeyExchange, ChangeCipherSpec and Finished
        // are waiting when the call returns. The server has to read them before it builds its own
        // Finished, which covers the client's.
        client.Deliver(server.FullHelloFlight(TlsClientTestSessionId()));
        server.Receive(client.platform.Take());
        client.Deliver(server.ChangeCipherSpecAndFinished());
    }
};

// The alert record the client wrote last (plaintext or not, its type).
bool TlsClientTestSentFatalAlert(CTlsTestClient& client, CTlsTestServer& server,
                                 unsigned description) {
    // Takes all that the client has written and lets the server read it, so an alert sent under
    // the record keys is decrypted too. The output is used up by this: a later Take() does not
    // return the alert again.
    server.Receive(client.platform.Take());
    return !server.alerts.empty() && server.alerts.back() == Pair(TLS_ALERT_FATAL, description);
}

// An extension that records what the socket tells it.
class CTlsClientTestExtension final : public ITlsExtensionNotify {
public:
    // Has to be set before the handshake starts, because the callbacks below call it without a
    // check.
    ITlsSocket* socket = nullptr;
    TlsTestBytes data;
    // The answer to the messages seen. False leaves them to the client's own handlers; true claims
    // them for the extension.
    bool acceptAll = false;
    std::vector<unsigned> messageTypes;
    TlsTestBytes masterSecret;
    unsigned builds = 0;
    // Points to a counter of the test, which must outlive the socket because Destroy writes to it.
    unsigned* destroyed = nullptr;

    // The walk over the extensions goes on when NextExtension is called; without it the event
    // would stay at this node.
    void OnExtensionEvent(unsigned, ITlsExtensionEvent*) override { socket->NextExtension(); }
    bool OnHandshakeMessage(unsigned handshakeType, ITlsReader*) override {
        messageTypes.push_back(handshakeType);
        return acceptAll;
    }
    void OnBuildClientHello() override {
        ++builds;
        // Runs again for each ClientHello, since the socket drops the collected data once it has
        // been sent. With data left empty this is an entry of type 35 and length 0.
        socket->AddExtension(35, data.data(), unsigned(data.size()));
    }
    void OnMasterSecret(unsigned, unsigned, const uint8_t* secret, unsigned bytes) override {
        // Copied so that the test can compare the secret with the server's after the callback has
        // returned.
        masterSecret.assign(secret, secret + bytes);
        socket->NextExtension();
    }
    void Destroy() override {
        ++*destroyed;
        // The object must come from new and must not be touched after this call; the socket makes
        // the call when it is destroyed.
        delete this;
    }
};

// Compares the whole ClientHello with one built by hand. The time and random bytes differ from run
// to run, so they are checked on their own and then copied into the expected bytes.
TEST(TlsClient, ClientHelloLayout) {
    struct Case {
        const char* what;
        std::vector<std::pair<unsigned, TlsTestBytes>> extensions;
        TlsTestBytes sessionId;
    };
    const Case cases[] = {
        {"no extensions", {}, {}},
        {"two extensions", {{12, {3, 'b', 'o', 'b'}}, {0xADAD, {}}}, {}},
        {"a session to resume", {}, TlsClientTestSessionId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsTestClient client;
        client.AddTestSuite();
        // This suite has no handshake factory and stands between two that have one, which shows
        // that it is still offered and that the order of registration is kept.
        client.socket->AddCipherSuite(0xC020, nullptr, TlsCipherFactoryAes256Cbc(),
                                      TlsMacFactoryHmacSha1());
        client.AddTestSuite(TLS_TEST_SUITE_AES256);
        for (const auto& [type, data] : c.extensions)
            client.socket->AddExtension(type, data.data(), unsigned(data.size()));
        if (!c.sessionId.empty()) {
            const TlsTestBytes secret(TLS_MASTER_SECRET_LENGTH, 7);
            client.socket->SetSession(c.sessionId.data(), unsigned(c.sessionId.size()),
                                      secret.data(), unsigned(secret.size()));
        }
        // The clock is read on both sides of the call, so the time in the hello is tested as a
        // range and a change of second in between does no harm.
        const uint32_t before = uint32_t(TimeGetFileTime() / 10000000 - 11644473600ull);
        client.socket->StartHandshake();
        const uint32_t after = uint32_t(TimeGetFileTime() / 10000000 - 11644473600ull);

        // Without extensions the hello is 2 + 32 + 1 + 8 + 2 = 45 bytes, and its 4-byte handshake
        // header makes 49, one below the limit for a second buffer. The other cases come to 63 and
        // 81 bytes.
        const TlsTestBytes sent = client.platform.Take();
        // Bodies of 50 bytes or more go out as a second buffer, not copied.
        EXPECT_EQ(client.platform.writes, std::vector<unsigned>{sent.size() - 5 >= 50 ? 2u : 1u});
        ASSERT_GE(sent.size(), 9u);
        EXPECT_EQ(TlsTestBytes(sent.begin(), sent.begin() + 3), (TlsTestBytes{22, 3, 3}));
        // The record length leaves out the 5-byte record header but counts the handshake header.
        EXPECT_EQ(size_t(sent[3]) << 8 | sent[4], sent.size() - 5);
        EXPECT_EQ(sent[5], TLS_HANDSHAKE_CLIENT_HELLO);
        // The body starts after 5 bytes of record header and 4 of handshake header.
        const TlsTestBytes body(sent.begin() + 9, sent.end());
        EXPECT_EQ(size_t(sent[6]) << 16 | size_t(sent[7]) << 8 | sent[8], body.size());

        TlsTestBytes expected{3, 3};
        // Bytes 0 and 1 are the version, 2 to 5 the time with its high byte first, and 6 to 33 the
        // random fill.
        const uint32_t time = uint32_t(body[2]) << 24 | uint32_t(body[3]) << 16 |
                              uint32_t(body[4]) << 8 | body[5];
        EXPECT_GE(time, before);
        EXPECT_LE(time, after);
        // The other 28 bytes come from the random fill (a running count).
        for (unsigned i = 7; i < 34; ++i)
            EXPECT_EQ(uint8_t(body[i] - body[i - 1]), 1u) << i;
        expected.insert(expected.end(), body.begin() + 2, body.begin() + 34);
        expected.push_back(uint8_t(c.sessionId.size()));
        expected.insert(expected.end(), c.sessionId.begin(), c.sessionId.end());
        // A length of 6 for three suites of two bytes, the suites in the order they were added,
        // then one compression method, 0.
        expected.insert(expected.end(), {0, 6, 0xFE, 0xFE, 0xC0, 0x20, 0xFE, 0xFD, 1, 0});
        // An empty block must be missing altogether, not sent as length 0. In the two-extension
        // case the entries take 4 + 4 and 4 + 0 bytes, so the prefix is 12.
        if (!c.extensions.empty()) {
            TlsTestBytes block;
            for (const auto& [type, data] : c.extensions) {
                TlsTestPut(block, type, 2);
                TlsTestPut(block, data.size(), 2);
                block.insert(block.end(), data.begin(), data.end());
            }
            TlsTestPut(expected, block.size(), 2);
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(body, expected);
    }
}

// Runs a full handshake and one message each way with both key sizes. The small delivery pieces
// make record headers, bodies and handshake messages arrive split, so the client has to put them
// together across calls.
TEST(TlsClient, FullHandshakeThenApplicationDataBothWays) {
    struct Case {
        const char* what;
        unsigned suite;
        size_t deliveryPiece;  // 0: each flight at once
    };
    const Case cases[] = {
        {"AES-128", TLS_TEST_SUITE, 0},
        {"AES-256", TLS_TEST_SUITE_AES256, 0},
        {"byte by byte", TLS_TEST_SUITE, 1},
        {"seven bytes at a time", TLS_TEST_SUITE_AES256, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block, because the extension counts its destruction here when
        // the link goes out of scope.
        unsigned destroyed = 0;
        TlsTestBytes masterSecret;
        {
            CTlsClientTestLink link(c.suite);
            auto* extension = new CTlsClientTestExtension;
            extension->socket = link.client.socket;
            extension->destroyed = &destroyed;
            link.client.socket->AddExtensionNotify(35, extension);
            // Cuts a flight into pieces, the last one holding what is left: 16 bytes in pieces of
            // seven arrive as 7, 7 and 2. A piece length of 0 delivers the flight whole.
            auto deliver = [&](const TlsTestBytes& bytes) {
                const size_t piece = c.deliveryPiece ? c.deliveryPiece : bytes.size();
                for (size_t at = 0; at < bytes.size(); at += piece) {
                    const size_t take = std::min(piece, bytes.size() - at);
                    link.client.Deliver(TlsTestBytes(bytes.begin() + long(at),
                                                bytes.begin() + long(at + take)));
                }
            };
            link.Start();
            deliver(link.server.FullHelloFlight(TlsClientTestSessionId()));
            link.server.Receive(link.client.platform.Take());
            ASSERT_FALSE(link.client.Failed());
            // The client has sent its own ChangeCipherSpec and Finished by now, but completion has
            // to wait for the server's Finished.
            EXPECT_EQ(link.client.owner.readyCalls, 1u);
            EXPECT_TRUE(link.client.owner.completions.empty());
            deliver(link.server.ChangeCipherSpecAndFinished());

            ASSERT_FALSE(link.client.Failed());
            EXPECT_EQ(link.client.owner.completions, std::vector<unsigned>{c.suite});
            // The client's Finished matched the transcript of everything before it.
            EXPECT_TRUE(link.server.ClientFinishedChecked());
            EXPECT_EQ(link.server.changeCipherSpecs, 1u);
            // ClientHello, ClientKeyExchange and Finished. ChangeCipherSpec has a record type of
            // its own and is counted apart.
            ASSERT_EQ(link.server.messages.size(), 3u);
            EXPECT_EQ(link.server.messages[1].type, TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE);
            EXPECT_EQ(link.server.messages[1].body, CTlsTestKeyExchange::ClientValue());
            EXPECT_EQ(extension->builds, 1u);
            EXPECT_EQ(extension->masterSecret, link.server.MasterSecret());
            // The extension sees messages received, not those sent, and sees them even though it
            // takes none of them. ChangeCipherSpec is missing from the list because it is no
            // handshake message.
            EXPECT_EQ(extension->messageTypes,
                      (std::vector<unsigned>{TLS_HANDSHAKE_SERVER_HELLO,
                                             TLS_HANDSHAKE_SERVER_KEY_EXCHANGE,
                                             TLS_HANDSHAKE_SERVER_HELLO_DONE,
                                             TLS_HANDSHAKE_FINISHED}));
            // The handshake object is gone and the suite lets go of its factory.
            EXPECT_EQ(link.client.exchange.created, 1u);
            EXPECT_EQ(link.client.exchange.destroyed, 1u);
            EXPECT_EQ(link.client.exchange.references, 0u);

            link.client.SendApplicationData(TlsClientTestText("ping"));
            link.server.Receive(link.client.platform.Take());
            EXPECT_FALSE(link.server.recordFailure);
            EXPECT_EQ(link.server.applicationRecords,
                      std::vector<TlsTestBytes>{TlsClientTestText("ping")});
            deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA, TlsClientTestText("pong")));
            EXPECT_EQ(link.client.upper.received, TlsClientTestText("pong"));
            EXPECT_FALSE(link.client.Failed());
            // The extension lives on after the handshake and goes with the socket, which the check
            // after the block confirms.
            EXPECT_EQ(destroyed, 0u);
            masterSecret = link.server.MasterSecret();
        }
        EXPECT_EQ(destroyed, 1u);  // with the socket
        EXPECT_EQ(masterSecret.size(), size_t(TLS_MASTER_SECRET_LENGTH));
    }
}

// Follows the reference count by hand, without a connection object. The creator's reference
// belongs to the filter and is released by Detach; the one added here keeps the socket alive until
// the last Release.
TEST(TlsClient, DetachTellsTheUpperLayerAndClosesTheSocket) {
    CTlsTestPlatformSocket platform;
    CTlsTestUpper upper;
    CTlsTestOwner owner;
    ITlsSocket* socket = TlsClientSocketCreate(&owner, TlsTestRandomFill);
    owner.socket = socket;
    IVeltaSocketFilter* filter = socket->GetFilter();
    filter->Attach(nullptr, &upper, &platform);
    filter->AddRef();  // as the connection does in SetFilter
    filter->Detach(&upper, nullptr);
    EXPECT_EQ(upper.disconnects, 1u);
    // Detach has told the upper layer, but one reference is left, so the owner must not hear of
    // the closing yet.
    EXPECT_EQ(owner.closes, 0u);
    filter->Release();  // the connection's own reference
    EXPECT_EQ(owner.closes, 1u);
}

TEST(TlsClient, AbbreviatedHandshakeResumesTheSession) {
    struct Case {
        const char* what;
        bool withHandshakeFactory;
    };
    const Case cases[] = {{"suite with a key exchange", true}, {"resume-only suite", false}};
    TlsTestBytes sessionId;
    TlsTestBytes masterSecret;
    {
        // A first connection makes a session; its id and master secret are copied out and outlive
        // the link.
        CTlsClientTestLink link;
        link.FullHandshake();
        ASSERT_FALSE(link.client.owner.completions.empty());
        sessionId = link.server.SessionId();
        masterSecret = link.server.MasterSecret();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link(TLS_TEST_SUITE, c.withHandshakeFactory);
        // Has to come before Start, because the ClientHello carries the id that is set here.
        link.client.socket->SetSession(sessionId.data(), unsigned(sessionId.size()),
                                  masterSecret.data(), unsigned(masterSecret.size()));
        link.Start();
        // In a resumed handshake the server finishes first, so this one flight brings the client
        // to its own ChangeCipherSpec, Finished and completion.
        link.client.Deliver(link.server.ResumeFlight(sessionId, masterSecret));
        link.server.Receive(link.client.platform.Take());

        ASSERT_FALSE(link.client.Failed());
        EXPECT_EQ(link.client.owner.readyCalls, 1u);
        EXPECT_EQ(link.client.owner.completions, std::vector<unsigned>{TLS_TEST_SUITE});
        // No handshake object may be made, even when the suite has a factory, because the stored
        // master secret takes the place of the key exchange.
        EXPECT_EQ(link.client.exchange.created, 0u);
        // The client's Finished covers the server's Finished.
        ASSERT_EQ(link.server.messages.size(), 2u);
        EXPECT_EQ(link.server.messages[1].type, TLS_HANDSHAKE_FINISHED);
        EXPECT_TRUE(link.server.ClientFinishedChecked());
        link.client.Deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA, TlsClientTestText("hi")));
        EXPECT_EQ(link.client.upper.received, TlsClientTestText("hi"));
    }
}

// A server that answers with another id has declined to resume. One changed bit at either end of
// the id must lead to a full handshake, which shows that the compare covers both the first and the
// last byte.
TEST(TlsClient, OnlyTheWholeSessionIdResumes) {
    struct Case {
        const char* what;
        size_t changedByte;
    };
    const Case cases[] = {{"first byte differs", 0}, {"last byte differs", TLS_SESSION_ID_LENGTH - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        const TlsTestBytes offered = TlsClientTestSessionId();
        // Not a secret the server knows: if the client resumed by mistake, the keys and the
        // Finished check would not agree.
        const TlsTestBytes secret(TLS_MASTER_SECRET_LENGTH, 9);
        link.client.socket->SetSession(offered.data(), unsigned(offered.size()), secret.data(),
                                       unsigned(secret.size()));
        link.Start();
        TlsTestBytes answered = offered;
        // Flips the lowest bit: 0xC0 becomes 0xC1 at the start, 0xDF becomes 0xDE at the end.
        answered[c.changedByte] ^= 1;
        link.client.Deliver(link.server.FullHelloFlight(answered));
        EXPECT_TRUE(link.client.owner.failures.empty());
        EXPECT_EQ(link.client.exchange.created, 1u);
        link.server.Receive(link.client.platform.Take());
        link.client.Deliver(link.server.ChangeCipherSpecAndFinished());
        EXPECT_EQ(link.client.owner.completions, std::vector<unsigned>{TLS_TEST_SUITE});
        EXPECT_TRUE(link.server.ClientFinishedChecked());
    }
}

// A second handshake on a connection resumes its session under the keys in
// use; each direction's sequence number restarts at its ChangeCipherSpec.
TEST(TlsClient, SequenceNumbersRestartAtEachChangeCipherSpec) {
    CTlsClientTestLink link;
    link.FullHandshake();
    ASSERT_EQ(link.client.owner.completions.size(), 1u);
    // Two records one way and one the other give the directions different sequence numbers, so a
    // counter that is shared or not reset would break a MAC later on.
    link.client.SendApplicationData(TlsClientTestText("one"));
    link.client.SendApplicationData(TlsClientTestText("two"));
    link.client.Deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA, TlsClientTestText("three")));

    // No SetSession is needed: the client kept the id from the ServerHello and the master secret
    // of the first handshake. This hello still travels under the old keys.
    link.client.socket->StartHandshake();
    link.server.Receive(link.client.platform.Take());
    link.client.Deliver(link.server.ResumeFlight(link.server.SessionId(), link.server.MasterSecret()));
    link.server.Receive(link.client.platform.Take());
    EXPECT_TRUE(link.client.owner.failures.empty());
    EXPECT_EQ(link.client.owner.completions.size(), 2u);
    EXPECT_FALSE(link.server.recordFailure);
    EXPECT_TRUE(link.server.ClientFinishedChecked());

    link.client.SendApplicationData(TlsClientTestText("four"));
    link.server.Receive(link.client.platform.Take());
    link.client.Deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA, TlsClientTestText("five")));
    EXPECT_FALSE(link.server.recordFailure);
    // "one", "two" and "four"; the handshake in between must not add to them or lose any.
    EXPECT_EQ(link.server.applicationRecords.size(), 3u);
    EXPECT_EQ(link.client.upper.received, TlsClientTestText("threefive"));
    EXPECT_TRUE(link.client.owner.failures.empty());
}

TEST(TlsClient, EmptySessionIdNeverResumes) {
    CTlsClientTestLink link;
    const TlsTestBytes secret(TLS_MASTER_SECRET_LENGTH, 9);
    // Null is allowed together with length 0, but the master secret must still have its full
    // length.
    link.client.socket->SetSession(nullptr, 0, secret.data(), unsigned(secret.size()));
    link.Start();
    // The server's empty id has the same length as the stored one, so a bare compare of zero bytes
    // would call it a match. The client must make a key exchange instead.
    link.client.Deliver(link.server.FullHelloFlight({}));
    EXPECT_FALSE(link.client.Failed());
    EXPECT_EQ(link.client.exchange.created, 1u);
    link.server.Receive(link.client.platform.Take());
    EXPECT_EQ(link.server.messages.back().type, TLS_HANDSHAKE_FINISHED);
}

// Changes one property of a ServerHello at a time. A malformed body is reported before a wrong
// version, and both before an unsuitable suite or compression, so each case has a single expected
// alert.
TEST(TlsClient, ServerHelloChecks) {
    struct Case {
        const char* what;
        unsigned major;
        unsigned minor;
        int compression;
        unsigned suite;
        bool resumeOnlySuite;
        TlsTestBytes extensions;
        int bodyChange;  // bytes added (> 0) or cut (< 0) at the end
        Pair failure;    // {0, 0}: accepted
    };
    // The extensions {0, 35, 0, 1, 9} are one entry of type 35 with the one-byte value 9. A stray
    // byte after a full block is left over at the end; a stray byte without a block is read as
    // half of a two-byte length and fails there.
    const Case cases[] = {
        {"TLS 1.2", 3, 3, 0, TLS_TEST_SUITE, false, {}, 0, {0, 0}},
        {"extensions are read and ignored", 3, 3, 0, TLS_TEST_SUITE, false, {0, 35, 0, 1, 9}, 0,
         {0, 0}},
        {"TLS 1.0", 3, 1, 0, TLS_TEST_SUITE, false, {}, 0, kFatal70},
        {"TLS 1.1", 3, 2, 0, TLS_TEST_SUITE, false, {}, 0, kFatal70},
        {"TLS 1.3 number", 3, 4, 0, TLS_TEST_SUITE, false, {}, 0, kFatal70},
        {"byte after the extensions", 3, 3, 0, TLS_TEST_SUITE, false, {0, 35, 0, 0}, 1, kFatal50},
        {"byte where extensions would be", 3, 3, 0, TLS_TEST_SUITE, false, {}, 1, kFatal50},
        {"compression byte missing", 3, 3, 0, TLS_TEST_SUITE, false, {}, -1, kFatal50},
        {"suite not offered", 3, 3, 0, 0xC020, false, {}, 0, kFatal40},
        {"suite without a key exchange", 3, 3, 0, TLS_TEST_SUITE, true, {}, 0, kFatal40},
        {"compression 1", 3, 3, 1, TLS_TEST_SUITE, false, {}, 0, kFatal40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link(TLS_TEST_SUITE, !c.resumeOnlySuite);
        link.Start();
        // Chosen after the client's hello was read, so the server can name a suite that the client
        // did not offer.
        link.server.ChooseSuite(c.suite);
        TlsTestBytes body = link.server.ServerHelloBody(TlsClientTestSessionId(), c.major, c.minor,
                                                   c.compression,
                                                   c.extensions.empty() ? nullptr : &c.extensions);
        // Lengthens the body with 0x55 bytes or cuts it. This comes before Message adds the
        // header, so the announced length fits the body and the fault lies in the content alone.
        body.resize(size_t(long(body.size()) + c.bodyChange), 0x55);
        link.client.Deliver(TlsTestRecord(TLS_CONTENT_HANDSHAKE, link.server.Message(2, body)));
        if (c.failure == Pair(0, 0)) {
            EXPECT_TRUE(link.client.owner.failures.empty());
            continue;
        }
        EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{c.failure});
        // The short alert record is copied into one buffer.
        EXPECT_EQ(link.client.platform.writes.back(), 1u);
        EXPECT_TRUE(TlsClientTestSentFatalAlert(link.client, link.server, c.failure.second));
        EXPECT_EQ(link.client.platform.closes, 1u);
        // The checks run before the suite's factory is asked, so a refused hello leaves no
        // handshake object behind.
        EXPECT_EQ(link.client.exchange.created, 0u);
    }
}

TEST(TlsClient, SessionIdLongerThanAllowedIsADecodeError) {
    CTlsClientTestLink link;
    link.Start();
    // All 33 bytes are present, so it is the maximum of 32 passed to ReadVector that refuses the
    // id, not a short message.
    TlsTestBytes body = link.server.ServerHelloBody(TlsTestBytes(33, 1));
    link.client.Deliver(TlsTestRecord(TLS_CONTENT_HANDSHAKE, link.server.Message(2, body)));
    EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{kFatal50});
}

TEST(TlsClient, RecordVersionIsFixedByTheServerHello) {
    struct Case {
        const char* what;
        unsigned helloMinor;  // record version of the ServerHello's record
        unsigned laterMinor;  // of the record after it
        bool fails;
    };
    const Case cases[] = {
        {"3.3 throughout", 3, 3, false},
        {"first record 3.1, as the hello may be", 1, 3, false},
        {"3.1 after the hello", 3, 1, true},
        {"3.2 after the hello", 3, 2, true},
        {"3.4 after the hello", 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.Start();
        const TlsTestBytes hello =
            link.server.Message(TLS_HANDSHAKE_SERVER_HELLO, link.server.ServerHelloBody(TlsClientTestSessionId()));
        const TlsTestBytes rest = TlsTestConcat(
            link.server.Message(TLS_HANDSHAKE_SERVER_KEY_EXCHANGE, link.server.KeyExchangeBody()),
            link.server.Message(TLS_HANDSHAKE_SERVER_HELLO_DONE, {}));
        // The hello gets a record of its own, so the version is already fixed when the header of
        // the next record is read.
        link.client.Deliver(TlsTestRecord(TLS_CONTENT_HANDSHAKE, hello, 3, c.helloMinor));
        link.client.Deliver(TlsTestRecord(TLS_CONTENT_HANDSHAKE, rest, 3, c.laterMinor));
        if (c.fails) {
            EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{kFatal70});
            // The record is refused at its header; the ServerHelloDone inside it must have no
            // effect.
            EXPECT_EQ(link.client.owner.readyCalls, 0u);
        } else {
            EXPECT_TRUE(link.client.owner.failures.empty());
            EXPECT_EQ(link.client.owner.readyCalls, 1u);
        }
    }
}

// A completed connection for the record tests.
class TlsClientConnected : public ::testing::Test {
protected:
    void SetUp() override {
        link.FullHandshake();
        // A fatal assertion in SetUp keeps the test body from running on a connection that was not
        // completed.
        ASSERT_EQ(client.owner.completions.size(), 1u);
    }

    // Must stay the first member: the two references below are bound to parts of it, and members
    // are set up in the order of their declaration.
    CTlsClientTestLink link;
    CTlsTestClient& client = link.client;
    CTlsTestServer& server = link.server;
};

// Sends protected records with chosen padding and faults. Wrong padding and a wrong MAC must give
// the same alert, so that a peer cannot learn from the answer which of the two was wrong.
TEST(TlsClient, ProtectedRecordChecks) {
    struct Case {
        const char* what;
        size_t plaintextBytes;
        TlsTestSpoil spoil;
        bool accepted;
    };
    // A value of -1 leaves that part as the server makes it. Padding lengths are chosen to fill
    // whole blocks of 16 bytes: 11 + 20 + 16 + 1 = 48, 12 + 20 + 255 + 1 = 288 and 10 + 20 + 17 +
    // 1 = 48. In the last case a length byte of 20 in 32 bytes leaves 11 for a MAC of 20.
    auto spoil = [](int paddingLength, int paddingFlip, bool macFlip, int lengthByte) {
        TlsTestSpoil s;
        s.paddingLength = paddingLength;
        s.paddingFlip = paddingFlip;
        s.macFlip = macFlip;
        s.lengthByte = lengthByte;
        return s;
    };
    // 11 + 20 bytes of MAC + the length byte fill two blocks: no padding bytes.
    const Case cases[] = {
        {"padding length 0", 11, spoil(0, -1, false, -1), true},
        {"padding length 16", 11, spoil(16, -1, false, -1), true},
        {"padding length 255", 12, spoil(255, -1, false, -1), true},
        {"first padding byte wrong", 10, spoil(17, 0, false, -1), false},
        {"last padding byte wrong", 10, spoil(17, 16, false, -1), false},
        {"MAC wrong", 30, spoil(-1, -1, true, -1), false},
        {"MAC wrong, padding length 0", 11, spoil(0, -1, true, -1), false},
        {"padding longer than the record", 11, spoil(0, -1, false, 200), false},
        {"padding eating into the MAC", 11, spoil(0, -1, false, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.FullHandshake();
        const TlsTestBytes plaintext(c.plaintextBytes, 'x');
        link.client.Deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA, plaintext, c.spoil));
        if (c.accepted) {
            EXPECT_TRUE(link.client.owner.failures.empty());
            EXPECT_EQ(link.client.upper.received, plaintext);
        } else {
            EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{kFatal20});
            // Data from a refused record must not reach the upper layer, not even in part.
            EXPECT_TRUE(link.client.upper.received.empty());
            EXPECT_TRUE(TlsClientTestSentFatalAlert(link.client, link.server, TLS_ALERT_BAD_RECORD_MAC));
        }
    }
}

TEST(TlsClient, BodyLengthsThatCannotHoldARecordFail) {
    struct Case {
        const char* what;
        size_t bodyBytes;
    };
    // A body needs a 16-byte IV, then whole blocks that hold at least the 20-byte MAC and the
    // length byte. With 16 + 16 bytes one block is left after the IV, too small for the MAC; 16 +
    // 33 does not divide into blocks.
    const Case cases[] = {{"empty", 0}, {"IV only", 16}, {"not whole blocks", 16 + 33},
                          {"too short for the MAC", 16 + 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.FullHandshake();
        link.client.Deliver(TlsTestRecord(TLS_CONTENT_APPLICATION_DATA, TlsTestBytes(c.bodyBytes, 3)));
        EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{kFatal20});
    }
}

// Two limits apply: one on the body length that the header announces, one on the plaintext after
// decryption. Each is tested at its largest allowed value and one above it.
TEST(TlsClient, RecordLimits) {
    struct Case {
        const char* what;
        size_t plaintextBytes;  // 0: a bare header announcing headerLength
        unsigned headerLength;
        Pair failure;  // {0, 0}: accepted
    };
    // A plaintext of 0x4001 bytes with IV, MAC and the least padding makes a body of 0x4030 bytes.
    // That is well under 0x4800, so just the plaintext limit can refuse it.
    const Case cases[] = {
        {"2^14 bytes of plaintext", 0x4000, 0, {0, 0}},
        {"plaintext over 2^14 in a body under the limit", 0x4001, 0, kFatal22},
        {"body of 0x4800 bytes announced", 0, 0x4800, {0, 0}},
        {"body over 0x4800 bytes", 0, 0x4801, kFatal22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.FullHandshake();
        ASSERT_EQ(link.client.owner.completions.size(), 1u);
        if (c.plaintextBytes) {
            link.client.Deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA,
                                                      TlsTestBytes(c.plaintextBytes, 'y')));
        } else {
            // The header comes alone. A length of 0x4800 leaves the client waiting for the body;
            // 0x4801 has to fail without any of it.
            link.client.Deliver({TLS_CONTENT_APPLICATION_DATA, 3, 3, uint8_t(c.headerLength >> 8),
                                 uint8_t(c.headerLength)});
        }
        if (c.failure == Pair(0, 0)) {
            EXPECT_TRUE(link.client.owner.failures.empty());
            // For a bare header plaintextBytes is 0, which matches the empty data of a client that
            // is still waiting.
            EXPECT_EQ(link.client.upper.received.size(), c.plaintextBytes);
            continue;
        }
        EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{c.failure});
        EXPECT_TRUE(link.client.upper.received.empty());
        EXPECT_TRUE(TlsClientTestSentFatalAlert(link.client, link.server, c.failure.second));
    }
}

// Handshake bytes cut into records of at most 2^14 bytes.
TlsTestBytes TlsClientTestHandshakeRecords(const TlsTestBytes& messages) {
    TlsTestBytes records;
    // The last record holds what is left: 65,611 bytes make four full records and one of 75 bytes.
    // Empty input makes no record.
    for (size_t at = 0; at < messages.size(); at += TLS_RECORD_PLAINTEXT_MAX) {
        const size_t take = std::min<size_t>(TLS_RECORD_PLAINTEXT_MAX, messages.size() - at);
        records = TlsTestConcat(
            records, TlsTestRecord(TLS_CONTENT_HANDSHAKE,
                                   TlsTestBytes(messages.begin() + long(at),
                                                messages.begin() + long(at + take))));
    }
    return records;
}

// Covers both sides of the message limit: the largest real message, spread over several records,
// must be accepted, and a header that announces too much must be refused.
TEST(TlsClient, HandshakeMessageLimit) {
    // The largest message the client takes: a ServerHello whose extensions
    // block holds 0xFFFF bytes.
    {
        CTlsClientTestLink link;
        link.Start();
        const TlsTestBytes extensions(0xFFFF, 0);
        const TlsTestBytes hello = link.server.Message(
            TLS_HANDSHAKE_SERVER_HELLO,
            link.server.ServerHelloBody(TlsClientTestSessionId(), 3, 3, 0, &extensions));
        // The body is 2 + 32 + 33 + 2 + 1 + 2 + 65,535 = 65,607 bytes, below the limit of 65,792.
        EXPECT_LE(hello.size(), TLS_HANDSHAKE_HEADER_BYTES + TLS_HANDSHAKE_MESSAGE_MAX);
        link.client.Deliver(TlsClientTestHandshakeRecords(hello));
        EXPECT_TRUE(link.client.owner.failures.empty());
        // Going on with the handshake shows that the client read the big message to its end and
        // found the next one in the right place.
        link.client.Deliver(TlsClientTestHandshakeRecords(TlsTestConcat(
            link.server.Message(TLS_HANDSHAKE_SERVER_KEY_EXCHANGE, link.server.KeyExchangeBody()),
            link.server.Message(TLS_HANDSHAKE_SERVER_HELLO_DONE, {}))));
        EXPECT_TRUE(link.client.owner.failures.empty());
        EXPECT_EQ(link.client.owner.readyCalls, 1u);
    }
    // A header announcing more fails at once, before any of the body.
    struct Case {
        const char* what;
        unsigned announced;
        bool fails;
    };
    const Case cases[] = {
        {"the limit announced", TLS_HANDSHAKE_MESSAGE_MAX, false},
        {"one byte over the limit", TLS_HANDSHAKE_MESSAGE_MAX + 1, true},
        {"16 MiB announced", 0xFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.Start();
        // Four bytes of header and no body. A ServerKeyExchange is also out of place here, but the
        // expected alert is the decode error, since the length is judged before the message is
        // handed to a handler.
        link.client.Deliver(TlsTestRecord(
            TLS_CONTENT_HANDSHAKE, {TLS_HANDSHAKE_SERVER_KEY_EXCHANGE, uint8_t(c.announced >> 16),
                                    uint8_t(c.announced >> 8), uint8_t(c.announced)}));
        if (!c.fails) {
            // At the limit the client keeps waiting for the body, so the misplaced message has not
            // been refused yet.
            EXPECT_TRUE(link.client.owner.failures.empty());
            continue;
        }
        EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{kFatal50});
        EXPECT_TRUE(TlsClientTestSentFatalAlert(link.client, link.server, TLS_ALERT_DECODE_ERROR));
        EXPECT_EQ(link.client.platform.closes, 1u);
    }
}

TEST_F(TlsClientConnected, LargeApplicationDataIsCutIntoFragments) {
    TlsTestBytes data(40000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    client.SendApplicationData(data);
    server.Receive(client.platform.Take());
    // 40,000 bytes are cut at 16,384, which gives 16,384 + 16,384 + 7,232.
    ASSERT_EQ(server.applicationRecords.size(), 3u);
    EXPECT_EQ(server.applicationRecords[0].size(), 16384u);
    EXPECT_EQ(server.applicationRecords[1].size(), 16384u);
    EXPECT_EQ(server.applicationRecords[2].size(), 7232u);
    EXPECT_EQ(TlsTestConcat(TlsTestConcat(server.applicationRecords[0], server.applicationRecords[1]),
                            server.applicationRecords[2]),
              data);
    EXPECT_FALSE(server.recordFailure);
}

// Data that the upper layer sends during the handshake is held back, not refused or sent in the
// clear, and leaves in its original order on completion.
TEST(TlsClient, ApplicationDataSentEarlyLeavesRightAfterCompletion) {
    CTlsClientTestLink link;
    link.client.socket->StartHandshake();
    link.client.SendApplicationData(TlsClientTestText("first "));
    link.server.Receive(link.client.platform.Take());
    link.client.Deliver(link.server.FullHelloFlight(TlsClientTestSessionId()));
    // By now the client has sent its ChangeCipherSpec and could protect the data, but it still has
    // to wait for the server's Finished.
    link.client.SendApplicationData(TlsClientTestText("second "));
    link.server.Receive(link.client.platform.Take());
    EXPECT_TRUE(link.server.applicationRecords.empty());
    link.client.Deliver(link.server.ChangeCipherSpecAndFinished());
    ASSERT_EQ(link.client.owner.completions.size(), 1u);
    link.client.SendApplicationData(TlsClientTestText("third"));
    link.server.Receive(link.client.platform.Take());
    // The pieces are joined before the compare, so the test does not depend on how the held data
    // is split into records.
    TlsTestBytes all;
    for (const TlsTestBytes& record : link.server.applicationRecords)
        all = TlsTestConcat(all, record);
    EXPECT_EQ(all, TlsClientTestText("first second third"));
}

TEST(TlsClient, FatalAlertReachesTheOwnerOnceAndStopsTheConnection) {
    struct Case {
        const char* what;
        bool afterCompletion;
    };
    const Case cases[] = {{"during the handshake", false}, {"after completion", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.Start();
        if (c.afterCompletion) {
            link.client.Deliver(link.server.FullHelloFlight(TlsClientTestSessionId()));
            link.server.Receive(link.client.platform.Take());
            link.client.Deliver(link.server.ChangeCipherSpecAndFinished());
            ASSERT_EQ(link.client.owner.completions.size(), 1u);
        }
        // A warning, a fatal alert and then records that must stay unread.
        TlsTestBytes flight = link.server.Protected(TLS_CONTENT_ALERT, {1, 0});
        // Two alerts share one record. The first is fatal, so the second, {2, 10}, must not be
        // reported even though it is already there.
        flight = TlsTestConcat(flight, link.server.Protected(TLS_CONTENT_ALERT, {2, 40, 2, 10}));
        flight = TlsTestConcat(flight, link.server.Protected(TLS_CONTENT_APPLICATION_DATA, {1, 2, 3}));
        flight = TlsTestConcat(flight, link.server.Protected(TLS_CONTENT_HANDSHAKE, {99, 0, 0, 0}));
        link.client.Deliver(flight);
        // A separate delivery after the close: the client must stay deaf to later reads too, not
        // just to the rest of the same flight.
        link.client.Deliver(link.server.Protected(TLS_CONTENT_ALERT, {2, 50}));
        EXPECT_EQ(link.client.owner.alerts, (std::vector<Pair>{{1, 0}, {2, 40}}));
        // An alert from the server goes to OnAlert. It is no failure found by the client, so
        // OnFailure is not called and no alert is sent in answer.
        EXPECT_TRUE(link.client.owner.failures.empty());
        EXPECT_EQ(link.client.platform.closes, 1u);
        EXPECT_TRUE(link.client.upper.received.empty());
        EXPECT_TRUE(link.client.platform.Take().empty());
    }
}

// Known messages in the wrong step give alert 40, unknown types and misplaced application data
// give 10, and a malformed ChangeCipherSpec gives 50. The owner must hear of one failure, and the
// connection must close once.
TEST(TlsClient, MessagesOutOfPlaceAreRefused) {
    using Flight = TlsTestBytes (*)(CTlsTestServer&);
    struct Case {
        const char* what;
        bool afterHello;  // the ServerHello was taken first
        Flight flight;
        Pair failure;
    };
    const Case cases[] = {
        {"ServerHelloDone first", false,
         [](CTlsTestServer& s) { return TlsTestRecord(22, s.Message(TLS_HANDSHAKE_SERVER_HELLO_DONE, {})); },
         kFatal40},
        {"ServerKeyExchange first", false,
         [](CTlsTestServer& s) {
             return TlsTestRecord(22, s.Message(TLS_HANDSHAKE_SERVER_KEY_EXCHANGE, s.KeyExchangeBody()));
         },
         kFatal40},
        {"Finished first", false,
         [](CTlsTestServer& s) { return TlsTestRecord(22, s.Message(TLS_HANDSHAKE_FINISHED, TlsTestBytes(12))); },
         kFatal40},
        {"ChangeCipherSpec first", false,
         [](CTlsTestServer&) { return TlsTestRecord(TLS_CONTENT_CHANGE_CIPHER_SPEC, {1}); }, kFatal40},
        {"a ClientHello", false,
         [](CTlsTestServer& s) { return TlsTestRecord(22, s.Message(TLS_HANDSHAKE_CLIENT_HELLO, {3, 3})); },
         kFatal40},
        {"a ClientKeyExchange", true,
         [](CTlsTestServer& s) { return TlsTestRecord(22, s.Message(TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE, {})); },
         kFatal40},
        {"a second ServerKeyExchange", true,
         [](CTlsTestServer& s) {
             const TlsTestBytes exchange =
                 s.Message(TLS_HANDSHAKE_SERVER_KEY_EXCHANGE, s.KeyExchangeBody());
             // Both copies travel in one record. The first moves the handshake step past the key
             // exchange, so the second is refused.
             return TlsTestRecord(22, TlsTestConcat(exchange, exchange));
         },
         kFatal40},
        {"a second ServerHello", true,
         [](CTlsTestServer& s) {
             // Well formed, so it is the step that refuses it: the first ServerHello has already
             // moved the client on.
             return TlsTestRecord(22, s.Message(TLS_HANDSHAKE_SERVER_HELLO, s.ServerHelloBody({})));
         },
         kFatal40},
        {"an unknown handshake type", true,
         [](CTlsTestServer& s) { return TlsTestRecord(22, s.Message(99, {})); }, kFatal10},
        {"application data in the handshake", true,
         [](CTlsTestServer&) { return TlsTestRecord(TLS_CONTENT_APPLICATION_DATA, {1}); }, kFatal10},
        {"an unknown record type", false,
         [](CTlsTestServer&) { return TlsTestRecord(30, {1}); }, kFatal10},
        {"ChangeCipherSpec body 2", true,
         [](CTlsTestServer&) { return TlsTestRecord(TLS_CONTENT_CHANGE_CIPHER_SPEC, {2}); }, kFatal50},
        {"ChangeCipherSpec body of two bytes", true,
         [](CTlsTestServer&) { return TlsTestRecord(TLS_CONTENT_CHANGE_CIPHER_SPEC, {1, 1}); },
         kFatal50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.Start();
        if (c.afterHello) {
            link.client.Deliver(TlsTestRecord(
                22, link.server.Message(TLS_HANDSHAKE_SERVER_HELLO,
                                   link.server.ServerHelloBody(TlsClientTestSessionId()))));
        }
        link.client.Deliver(c.flight(link.server));
        EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{c.failure});
        EXPECT_TRUE(TlsClientTestSentFatalAlert(link.client, link.server, c.failure.second));
        EXPECT_EQ(link.client.platform.closes, 1u);
        EXPECT_EQ(link.client.owner.readyCalls, 0u);
    }
}

TEST(TlsClient, AnExtensionMayTakeMessagesTheClientDoesNot) {
    // Declared before the link, so it still exists when the link's destruction makes the extension
    // count itself here.
    unsigned destroyed = 0;
    CTlsClientTestLink link;
    auto* extension = new CTlsClientTestExtension;
    extension->socket = link.client.socket;
    extension->destroyed = &destroyed;
    // Claims the ticket, for which the client class has no handler. The message comes before any
    // ServerHello, so the extension is asked without regard to the client's step.
    extension->acceptAll = true;
    link.client.socket->AddExtensionNotify(35, extension);
    link.Start();
    link.client.Deliver(TlsTestRecord(22, link.server.Message(TLS_HANDSHAKE_NEW_SESSION_TICKET, {0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(link.client.owner.failures.empty());
    EXPECT_EQ(extension->messageTypes, std::vector<unsigned>{TLS_HANDSHAKE_NEW_SESSION_TICKET});
}

TEST(TlsClient, WrongServerFinishedFails) {
    struct Case {
        const char* what;
        int flip;
        size_t verifyDataBytes;
        Pair failure;
    };
    // The flip is a bit index into 12 bytes, 0 to 95, and -1 flips nothing. Wrong data of the
    // right length counts as a failed check, alert 20; any length other than 12 is a decode error,
    // alert 50.
    const Case cases[] = {
        {"first bit", 0, TLS_VERIFY_DATA_LENGTH, kFatal20},
        {"last bit", 95, TLS_VERIFY_DATA_LENGTH, kFatal20},
        {"11 bytes", -1, 11, kFatal50},
        {"empty", -1, 0, kFatal50},
        {"13 bytes", -1, 13, kFatal50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsClientTestLink link;
        link.Start();
        link.client.Deliver(link.server.FullHelloFlight(TlsClientTestSessionId()));
        link.server.Receive(link.client.platform.Take());
        link.client.Deliver(link.server.ChangeCipherSpecAndFinished(c.flip, c.verifyDataBytes));
        EXPECT_EQ(link.client.owner.failures, std::vector<Pair>{c.failure});
        EXPECT_TRUE(link.client.owner.completions.empty());
        EXPECT_TRUE(TlsClientTestSentFatalAlert(link.client, link.server, c.failure.second));
    }
}

// Every bit of every record body the server sends, flipped on the way:
// the client must never complete a tampered handshake nor hand on tampered
// plaintext. A flipped length of a handshake message may leave the client
// waiting for bytes that never come; anything else fails at once.
TEST(TlsClient, EveryFlippedBitIsRefused) {
    // The values index flightBytes and follow the order of sending; the loop below runs from the
    // first to the last.
    enum Flight { HELLO, FINISHED, APPLICATION };
    // The offsets, in the hello flight, of the 24-bit message lengths.
    std::vector<size_t> lengthBytes;
    size_t flightBytes[3] = {};
    {
        CTlsClientTestLink link;
        link.Start();
        const TlsTestBytes hello = link.server.FullHelloFlight(TlsClientTestSessionId());
        // Starts after the 5-byte record header and steps from message to message by 4 bytes of
        // header plus the length. This holds because the flight is a single record.
        for (size_t at = 5; at + 4 <= hello.size();) {
            lengthBytes.insert(lengthBytes.end(), {at + 1, at + 2, at + 3});
            at += 4 + (size_t(hello[at + 1]) << 16 | size_t(hello[at + 2]) << 8 | hello[at + 3]);
        }
        // The handshake is played so that the later flights can be built and measured. The loops
        // rely on a flight having the same size in each run.
        link.client.Deliver(hello);
        link.server.Receive(link.client.platform.Take());
        flightBytes[HELLO] = hello.size();
        flightBytes[FINISHED] = link.server.ChangeCipherSpecAndFinished().size();
        flightBytes[APPLICATION] =
            link.server.Protected(TLS_CONTENT_APPLICATION_DATA, TlsClientTestText("secret")).size();
    }
    for (int flight = HELLO; flight <= APPLICATION; ++flight) {
        for (size_t at = 0; at < flightBytes[flight]; ++at) {
            // Record headers stay as they are: the first record of the
            // Finished flight is the 6-byte ChangeCipherSpec.
            const bool header = at < 5 || (flight == FINISHED && at >= 6 && at < 11);
            // Headers are left out because these bits are not part of the record body. In the
            // Finished flight bytes 0 to 4 and 6 to 10 are headers, and byte 5 is the
            // ChangeCipherSpec body.
            if (header)
                continue;
            for (unsigned bit = 0; bit < 8; ++bit) {
                SCOPED_TRACE(testing::Message() << "flight " << flight << " byte " << at << " bit " << bit);
                // A fresh connection for each bit, since a refused one is closed and its state is
                // spent.
                CTlsClientTestLink link;
                // Takes the bytes by value, so the flip changes what the client sees and not the
                // server's copy or its transcript.
                auto deliver = [&](TlsTestBytes bytes, int thisFlight) {
                    if (thisFlight == flight)
                        bytes[at] ^= uint8_t(1 << bit);
                    link.client.Deliver(bytes);
                };
                link.Start();
                deliver(link.server.FullHelloFlight(TlsClientTestSessionId()), HELLO);
                link.server.Receive(link.client.platform.Take());
                // A flip in a value such as the server's random goes unnoticed at first; the
                // server's Finished then fails, because keys and transcripts differ. If the client
                // has failed already or still waits for bytes, there is nothing to answer.
                if (!link.client.Failed() && link.client.owner.readyCalls)
                    deliver(link.server.ChangeCipherSpecAndFinished(), FINISHED);
                if (flight == APPLICATION) {
                    // Here the handshake was not touched, so it must be complete before the
                    // changed record is sent; otherwise the test would prove nothing about
                    // application data.
                    ASSERT_TRUE(link.client.Completed());
                    deliver(link.server.Protected(TLS_CONTENT_APPLICATION_DATA,
                                             TlsClientTestText("secret")),
                            APPLICATION);
                } else {
                    EXPECT_FALSE(link.client.Completed());
                }
                EXPECT_TRUE(link.client.upper.received.empty());
                // A flip that makes a message longer can leave the client waiting without an
                // error, so for these bytes the test asks for no completion but not for a failure.
                const bool lengthFlip = flight == HELLO &&
                                        std::count(lengthBytes.begin(), lengthBytes.end(), at);
                if (!lengthFlip) {
                    ASSERT_TRUE(link.client.Failed());
                }
                // Where the client does fail, it must report this once and close once, whichever
                // check found the change.
                if (link.client.Failed()) {
                    EXPECT_EQ(link.client.owner.failures.size(), 1u);
                    EXPECT_EQ(link.client.platform.closes, 1u);
                }
            }
        }
    }
}

}  // namespace
