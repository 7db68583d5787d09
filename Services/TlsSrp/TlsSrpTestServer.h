/*
 * Plays the server's half of the handshake on byte buffers: Take cuts the input into records,
 * TakeRecord opens and sorts them, TakeMessages cuts handshake data into messages, and TakeMessage
 * acts on each and returns the reply. An ITlsSrpTestKeyExchange supplies what differs between
 * sign-in methods, the server's key exchange body and the pre-master secret. The steps share the
 * transcript, the master secret and one set of keys per direction, so the order in which messages
 * are added and keys are derived or switched on decides whether the client accepts the result.
 */
#pragma once
// A TLS 1.2 server for tests of the sign-in suites, built on the record and
// key-derivation helpers of the TLS client's test server and the SRP server
// halves of the SRP tests: it answers each flight of the client at once
// (full handshake, resumption with a ticket, tickets handed out, echo of
// application data) and records what the client sent.

#include "Services/Srp/SrpTestSupport.h"
#include "Services/Tls/TlsTestServer.h"
#include "Services/TlsSessionTicket/TlsSessionTicket.h"
#include "Services/TlsSrp/TlsSrpTestLink.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

// The key exchange of one suite, server side.
class ITlsSrpTestKeyExchange {
public:
    // Tests own an exchange through a pointer to this interface, so deleting it needs the virtual
    // destructor.
    virtual ~ITlsSrpTestKeyExchange() = default;
    // Returns only the message body; the server adds the handshake header and the transcript
    // entry.
    virtual TlsTestBytes ServerKeyExchange() = 0;
    // The pre-master secret for the client's ClientKeyExchange body.
    virtual TlsTestBytes PreMasterSecret(const TlsTestBytes& clientKeyExchange) = 0;
};

// SRP-6a: ServerSRPParams out, A with a 2-byte length in.
class CTlsSrpTestExchange6a final : public ITlsSrpTestKeyExchange {
public:
    // Salt, verifier and private value have to be set before the ClientHello arrives, as the
    // answer to it already uses them.
    SrpTestServer6a server;
    TlsTestBytes params;  // ServerKeyExchange body; Params() when empty

    // Replacing params changes only what the client sees; Secret still works from the values in
    // server.
    TlsTestBytes ServerKeyExchange() override { return params.empty() ? server.Params() : params; }
    TlsTestBytes PreMasterSecret(const TlsTestBytes& body) override {
        // The length has to cover exactly the rest: 00 03 AA BB CC passes, as 5 = 2 + 3. Otherwise
        // the pre-master secret is empty, which is not reported here but shows later as keys that
        // do not match the client's.
        if (body.size() < 2 || body.size() != 2 + (size_t(body[0]) << 8 | body[1]))
            return {};
        return server.Secret(CSrpTestNumber::FromBe(TlsTestBytes(body.begin() + 2, body.end())))
            .Be();
    }
};

// The older variant: little-endian entries both ways.
class CTlsSrpTestExchangeOld final : public ITlsSrpTestKeyExchange {
public:
    SrpTestServerOld server;

    TlsTestBytes ServerKeyExchange() override { return server.Params(); }
    TlsTestBytes PreMasterSecret(const TlsTestBytes& body) override {
        // The first four bytes are skipped without being compared with the size; what follows is
        // the client's value, lowest byte first.
        if (body.size() < 4)
            return {};
        const CSrpTestNumber clientValue =
            CSrpTestNumber::FromLe(TlsTestBytes(body.begin() + 4, body.end()));
        // The secret is not used bare: it goes through Entry, the same little-endian form as the
        // exchanged values.
        return SrpTestServerOld::Entry(server.Secret(clientValue).Le());
    }
};

// Fixed tokens both ways and a pre-master secret both sides know.
class CTlsSrpTestExchangeTokens final : public ITlsSrpTestKeyExchange {
public:
    TlsTestBytes serverToken;
    TlsTestBytes expectedClientToken;
    TlsTestBytes preMasterSecret;

    TlsTestBytes ServerKeyExchange() override { return serverToken; }
    TlsTestBytes PreMasterSecret(const TlsTestBytes& body) override {
        // A mismatch marks the test as failed but does not stop it, so the handshake goes on with
        // the agreed secret.
        EXPECT_EQ(body, expectedClientToken);
        return preMasterSecret;
    }
};

// One object serves one connection. The recorded lists only grow and the keys are not switched off
// again, so a second handshake needs a new server.
class CTlsSrpTestServer {
public:
    enum : unsigned { TICKET_EXTENSION = 35 };

    CTlsSrpTestServer(unsigned suite, ITlsSrpTestKeyExchange* exchange, unsigned keyBytes)
        : m_suite(suite), m_exchange(exchange), m_keyBytes(keyBytes) {
        // A fixed pattern, 0x30, 0x35 and so on up to 0xCB for the 32nd byte, keeps the server's
        // part of the key derivation repeatable.
        for (unsigned i = 0; i < TLS_RANDOM_LENGTH; ++i)
            m_serverRandom.push_back(uint8_t(0x30 + 5 * i));
    }

    // Set-up.
    TlsTestBytes ticketToIssue;      // sent as NewSessionTicket when not empty
    // Left empty, it turns resumption off, because AnswerHello ignores empty ticket extensions.
    TlsTestBytes ticketAccepted;     // a ClientHello offering it resumes
    // Has to equal the secret the client keeps with the ticket; otherwise the keys and the
    // Finished values differ.
    TlsTestBytes resumeMasterSecret; // the master secret of that session
    // Takes precedence over ticketToIssue. Only the body is used as given; the handshake header
    // around it is still built normally.
    TlsTestBytes malformedTicketMessage;  // a NewSessionTicket body sent instead
    bool skipKeyExchange = false;         // ServerHelloDone right after the ServerHello

    // What the client sent.
    TlsTestBytes clientHelloSessionId;
    // Kept in the client's order of preference. The server does not consult it when it chooses a
    // suite.
    std::vector<unsigned> offeredSuites;
    std::vector<std::pair<unsigned, TlsTestBytes>> extensions;
    std::vector<std::pair<unsigned, unsigned>> alerts;
    TlsTestBytes applicationData;
    bool clientFinishedChecked = false;
    bool resumed = false;

    // Filled once a ClientKeyExchange has been handled or a ticket accepted, and empty before
    // that.
    const TlsTestBytes& MasterSecret() const { return m_masterSecret; }

    // Takes the client's bytes and answers the server's.
    TlsTestBytes Take(const TlsTestBytes& bytes) {
        // Input may be split anywhere. A record that is still incomplete stays in m_input for the
        // next call: with 7 bytes present and a header announcing 16, nothing happens until 21 are
        // there.
        m_input = TlsTestConcat(m_input, bytes);
        TlsTestBytes answer;
        while (m_input.size() >= 5) {
            // The header is the type, two version bytes that are not checked, and the length with
            // its high byte first.
            const size_t length = size_t(m_input[3]) << 8 | m_input[4];
            if (m_input.size() < 5 + length)
                break;
            const unsigned type = m_input[0];
            // Copied out before the erase, which shifts the buffer.
            const TlsTestBytes body(m_input.begin() + 5, m_input.begin() + 5 + long(length));
            m_input.erase(m_input.begin(), m_input.begin() + 5 + long(length));
            answer = TlsTestConcat(answer, TakeRecord(type, body));
        }
        return answer;
    }

    // A record under the server's keys once they are in use.
    TlsTestBytes Protected(unsigned type, const TlsTestBytes& plaintext) {
        // m_write becomes active only in Finish, so hellos, tickets and early alerts go out in
        // plain records.
        if (!m_write.active)
            return TlsTestRecord(type, plaintext);
        return TlsTestRecord(type, m_write.Seal(type, plaintext, {}));
    }

private:
    TlsTestBytes TakeRecord(unsigned type, const TlsTestBytes& body) {
        TlsTestBytes plaintext = body;
        // Once reading is protected, a record that does not open gets a fatal alert and is not
        // processed further. This is where a wrong password shows, since the client's Finished is
        // its first sealed record.
        if (m_read.active && !m_read.Open(type, body, &plaintext))
            return Protected(TLS_CONTENT_ALERT, {TLS_ALERT_FATAL, TLS_ALERT_BAD_RECORD_MAC});
        switch (type) {
        case TLS_CONTENT_CHANGE_CIPHER_SPEC:
            // Takes effect from the next record. The read keys exist by now, derived at the
            // ClientKeyExchange or when the ticket was accepted.
            m_read.active = true;
            return {};
        case TLS_CONTENT_ALERT:
            alerts.emplace_back(plaintext[0], plaintext[1]);
            return {};
        case TLS_CONTENT_APPLICATION_DATA:
            applicationData = TlsTestConcat(applicationData, plaintext);
            return Protected(TLS_CONTENT_APPLICATION_DATA, plaintext);
        case TLS_CONTENT_HANDSHAKE:
            return TakeMessages(plaintext);
        default:
            ADD_FAILURE() << "record type " << type;
            return {};
        }
    }

    // Messages and records need not line up: one record may hold several messages and one message
    // may span several records, so leftovers wait in m_handshake.
    TlsTestBytes TakeMessages(const TlsTestBytes& plaintext) {
        m_handshake = TlsTestConcat(m_handshake, plaintext);
        TlsTestBytes answer;
        while (m_handshake.size() >= 4) {
            // The length has three bytes after the type: 01 00 01 2C announces a body of 300
            // bytes.
            const size_t length = size_t(m_handshake[1]) << 16 | size_t(m_handshake[2]) << 8 |
                                  m_handshake[3];
            if (m_handshake.size() < 4 + length)
                break;
            // The four header bytes stay attached, because the transcript hash covers them too.
            const TlsTestBytes message(m_handshake.begin(), m_handshake.begin() + 4 + long(length));
            m_handshake.erase(m_handshake.begin(), m_handshake.begin() + 4 + long(length));
            answer = TlsTestConcat(answer, TakeMessage(message));
        }
        return answer;
    }

    TlsTestBytes TakeMessage(const TlsTestBytes& message) {
        const TlsTestBytes body(message.begin() + 4, message.end());
        switch (message[0]) {
        case TLS_HANDSHAKE_CLIENT_HELLO:
            // Assigned rather than appended, so the transcript begins with the ClientHello.
            m_transcript = message;
            return AnswerHello(body);
        case TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE:
            m_transcript = TlsTestConcat(m_transcript, message);
            // The client's random comes first here, while the key expansion in DeriveKeys puts the
            // server's first. TLS 1.2 defines it so, and swapping either gives different keys.
            m_masterSecret = TlsTestPrf(m_exchange->PreMasterSecret(body), "master secret",
                                        TlsTestConcat(m_clientRandom, m_serverRandom),
                                        TLS_MASTER_SECRET_LENGTH);
            DeriveKeys();
            return {};
        case TLS_HANDSHAKE_FINISHED: {
            // Compared before the message joins the transcript, as a Finished does not cover
            // itself. It is added straight afterwards because the server's Finished does cover it.
            clientFinishedChecked = body == VerifyData("client finished");
            m_transcript = TlsTestConcat(m_transcript, message);
            if (!clientFinishedChecked)
                return Protected(TLS_CONTENT_ALERT, {TLS_ALERT_FATAL, 51});
            // In a resumption the server's Finished went out with its hello, so the client's ends
            // the handshake.
            if (resumed)
                return {};
            const TlsTestBytes ticket = TicketMessage();  // before Finish turns the keys on
            return TlsTestConcat(ticket, Finish());
        }
        default:
            ADD_FAILURE() << "handshake type " << unsigned(message[0]);
            return {};
        }
    }

    void ReadClientHello(const TlsTestBytes& body) {
        // Skips the two version bytes and takes the 32 bytes of random that follow.
        m_clientRandom.assign(body.begin() + 2, body.begin() + 34);
        size_t at = 34;
        clientHelloSessionId.assign(body.begin() + long(at) + 1,
                                    body.begin() + long(at) + 1 + body[at]);
        // Steps over the length byte and the id: 34 becomes 35 for an empty id and 67 for one of
        // 32 bytes.
        at += 1 + body[at];
        // A count of bytes, two per suite, so six suites give 12.
        const size_t suiteBytes = size_t(body[at]) << 8 | body[at + 1];
        for (size_t i = 0; i < suiteBytes; i += 2)
            offeredSuites.push_back(unsigned(body[at + 2 + i]) << 8 | body[at + 3 + i]);
        at += 2 + suiteBytes;
        at += 1 + body[at];  // compression methods
        // The extensions block is optional; a hello may end after the compression methods.
        if (at == body.size())
            return;
        // Worked out while at still points to the block's length field, before the loop moves past
        // it.
        const size_t end = at + 2 + (size_t(body[at]) << 8 | body[at + 1]);
        for (at += 2; at + 4 <= end;) {
            const unsigned type = unsigned(body[at]) << 8 | body[at + 1];
            const size_t bytes = size_t(body[at + 2]) << 8 | body[at + 3];
            extensions.emplace_back(
                type, TlsTestBytes(body.begin() + long(at) + 4, body.begin() + long(at + 4 + bytes)));
            at += 4 + bytes;
        }
    }

    TlsTestBytes AnswerHello(const TlsTestBytes& body) {
        ReadClientHello(body);
        for (const auto& [type, data] : extensions) {
            if (type == TICKET_EXTENSION && !data.empty() && data == ticketAccepted) {
                // The secret and keys have to be in place before Finish, which uses both. Echoing
                // the client's session id tells it that the ticket was accepted, and no key
                // exchange follows.
                resumed = true;
                m_masterSecret = resumeMasterSecret;
                DeriveKeys();
                TlsTestBytes flight = TlsTestRecord(
                    TLS_CONTENT_HANDSHAKE,
                    Message(TLS_HANDSHAKE_SERVER_HELLO, HelloBody(clientHelloSessionId)));
                flight = TlsTestConcat(flight, TicketMessage());
                return TlsTestConcat(flight, Finish());
            }
        }
        // A full handshake answers with the server's own session id instead of the client's. The
        // messages of this flight share a single record.
        TlsTestBytes flight =
            Message(TLS_HANDSHAKE_SERVER_HELLO, HelloBody(TlsTestBytes(TLS_SESSION_ID_LENGTH, 0x5A)));
        if (!skipKeyExchange)
            flight = TlsTestConcat(flight, Message(TLS_HANDSHAKE_SERVER_KEY_EXCHANGE,
                                                   m_exchange->ServerKeyExchange()));
        flight = TlsTestConcat(flight, Message(TLS_HANDSHAKE_SERVER_HELLO_DONE, {}));
        return TlsTestRecord(TLS_CONTENT_HANDSHAKE, flight);
    }

    TlsTestBytes HelloBody(const TlsTestBytes& sessionId) const {
        TlsTestBytes body = TlsTestConcat({TLS_VERSION_MAJOR, TLS_VERSION_MINOR}, m_serverRandom);
        body.push_back(uint8_t(sessionId.size()));
        body = TlsTestConcat(body, sessionId);
        // The suite goes out whether or not the client offered it, which lets a test present one
        // the client cannot use.
        TlsTestPut(body, m_suite, 2);
        body.push_back(0);
        return body;
    }

    // Adds the message to the transcript as it is built, so messages have to be built once each
    // and in the order they are sent.
    TlsTestBytes Message(unsigned type, const TlsTestBytes& body) {
        const TlsTestBytes message = TlsTestMessage(type, body);
        m_transcript = TlsTestConcat(m_transcript, message);
        return message;
    }

    // NewSessionTicket, when one is to be issued.
    TlsTestBytes TicketMessage() {
        if (!malformedTicketMessage.empty())
            return Protected(TLS_CONTENT_HANDSHAKE,
                             Message(TLS_HANDSHAKE_NEW_SESSION_TICKET, malformedTicketMessage));
        if (ticketToIssue.empty())
            return {};
        TlsTestBytes body;
        // A lifetime hint of 7200 seconds, then the ticket behind its length: a 5-byte ticket
        // gives 00 00 1C 20 00 05 and its bytes.
        TlsTestPut(body, 7200, 4);
        TlsTestPut(body, ticketToIssue.size(), 2);
        body = TlsTestConcat(body, ticketToIssue);
        return Protected(TLS_CONTENT_HANDSHAKE, Message(TLS_HANDSHAKE_NEW_SESSION_TICKET, body));
    }

    // ChangeCipherSpec and Finished.
    TlsTestBytes Finish() {
        // Built as a plain record before the write keys are switched on, and kept out of the
        // transcript because it is not a handshake message.
        const TlsTestBytes ccs = TlsTestRecord(TLS_CONTENT_CHANGE_CIPHER_SPEC, {1});
        m_write.active = true;
        // VerifyData is evaluated as an argument, before Message appends the Finished, so the
        // value covers only what came earlier.
        const TlsTestBytes finished =
            Message(TLS_HANDSHAKE_FINISHED, VerifyData("server finished"));
        return TlsTestConcat(ccs, Protected(TLS_CONTENT_HANDSHAKE, finished));
    }

    // Depends on the transcript at the moment of the call, so moving a call across an append
    // changes the result.
    TlsTestBytes VerifyData(const char* label) const {
        return TlsTestPrf(m_masterSecret, label, TlsTestSha256(m_transcript),
                          TLS_VERIFY_DATA_LENGTH);
    }

    void DeriveKeys() {
        // The block holds both MAC keys, then both cipher keys, the client's first each time. With
        // 20-byte MAC keys and 32-byte cipher keys it is 104 bytes, cut at 0, 20, 40 and 72. The
        // server reads with the client's keys and writes with its own.
        const TlsTestBytes block =
            TlsTestPrf(m_masterSecret, "key expansion", TlsTestConcat(m_serverRandom, m_clientRandom),
                       2 * (TLS_TEST_MAC_BYTES + m_keyBytes));
        auto piece = [&](size_t offset, size_t bytes) {
            return TlsTestBytes(block.begin() + long(offset), block.begin() + long(offset + bytes));
        };
        m_read.macKey = piece(0, TLS_TEST_MAC_BYTES);
        m_write.macKey = piece(TLS_TEST_MAC_BYTES, TLS_TEST_MAC_BYTES);
        m_read.key = piece(2 * TLS_TEST_MAC_BYTES, m_keyBytes);
        m_write.key = piece(2 * TLS_TEST_MAC_BYTES + m_keyBytes, m_keyBytes);
    }

    unsigned m_suite;
    // Not owned; it has to outlive the server.
    ITlsSrpTestKeyExchange* m_exchange;
    unsigned m_keyBytes;
    TlsTestBytes m_serverRandom;
    TlsTestBytes m_clientRandom;
    TlsTestBytes m_input;
    TlsTestBytes m_handshake;
    TlsTestBytes m_transcript;
    TlsTestBytes m_masterSecret;
    TlsTestDirection m_read;
    TlsTestDirection m_write;
};

// Passes the bytes back and forth until neither side has more to say.
inline void TlsSrpTestPump(CTlsSrpTestLink& link, CTlsSrpTestServer& server) {
    // TakeWritten empties the client's buffer, so the loop ends once a delivery makes the client
    // write nothing more. It sees only collected bytes, not those a link sends over TCP.
    for (TlsTestBytes out = link.TakeWritten(); !out.empty(); out = link.TakeWritten()) {
        const TlsTestBytes answer = server.Take(out);
        if (!answer.empty())
            link.Deliver(answer);
    }
}

// An owner of the ticket extension that records each ticket it is handed.
class CTlsSrpTestTicketOwner final : public ITlsSessionTicketClientNotify {
public:
    std::vector<std::pair<TlsTestBytes, TlsTestBytes>> tickets;  // with master secrets

    void OnSessionTicket(const uint8_t* ticket, unsigned ticketBytes, const uint8_t* masterSecret,
                         unsigned masterSecretBytes) override {
        // Both buffers are copied, so the record does not depend on the caller's memory after the
        // call.
        tickets.emplace_back(TlsTestBytes(ticket, ticket + ticketBytes),
                             TlsTestBytes(masterSecret, masterSecret + masterSecretBytes));
    }
};
