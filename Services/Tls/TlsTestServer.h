#pragma once
// The server side of TLS 1.2 for tests of the client, written apart from the
// client's code on OpenSSL's HMAC, SHA-256 and AES-CBC: its own PRF, record
// protection (with knobs to spoil padding and MACs), transcript and
// Finished messages, and a trivial key exchange for a private suite
// (ServerKeyExchange: 16 server bytes; ClientKeyExchange: 16 client bytes;
// pre-master secret: both). Each call answers the bytes to deliver to the
// client, so a test can change them first.

#include "Services/Tls/Tls.h"
#include "Services/Tls/TlsTestSocket.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <string>
#include <vector>

enum : unsigned {
    TLS_TEST_SUITE          = 0xFEFE,  // the trivial key exchange, AES-128
    TLS_TEST_SUITE_AES256   = 0xFEFD,  // the same with AES-256
    TLS_TEST_EXCHANGE_BYTES = 16,
    TLS_TEST_MAC_BYTES      = 20,      // HMAC-SHA-1
    TLS_TEST_BLOCK          = 16,
};

inline TlsTestBytes TlsTestConcat(TlsTestBytes a, const TlsTestBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void TlsTestPut(TlsTestBytes& out, uint64_t value, unsigned bytes) {
    for (unsigned i = bytes; i--;)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline TlsTestBytes TlsTestHmac(const EVP_MD* md, const TlsTestBytes& key,
                                const TlsTestBytes& data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    HMAC(md, key.data(), int(key.size()), data.data(), data.size(), mac, &length);
    return TlsTestBytes(mac, mac + length);
}

// P_SHA256(secret, label + seed), bytes long.
inline TlsTestBytes TlsTestPrf(const TlsTestBytes& secret, const std::string& label,
                               const TlsTestBytes& seed, size_t bytes) {
    const TlsTestBytes fullSeed = TlsTestConcat(TlsTestBytes(label.begin(), label.end()), seed);
    TlsTestBytes out;
    TlsTestBytes a = fullSeed;
    while (out.size() < bytes) {
        a = TlsTestHmac(EVP_sha256(), secret, a);
        out = TlsTestConcat(out, TlsTestHmac(EVP_sha256(), secret, TlsTestConcat(a, fullSeed)));
    }
    out.resize(bytes);
    return out;
}

inline TlsTestBytes TlsTestSha256(const TlsTestBytes& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    return TlsTestBytes(digest, digest + length);
}

inline TlsTestBytes TlsTestAesCbc(bool encrypt, const TlsTestBytes& key, const uint8_t* iv,
                                  const uint8_t* in, size_t bytes) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    EVP_CipherInit_ex(context, cipher, nullptr, key.data(), iv, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context, 0);
    TlsTestBytes out(bytes);
    int length = 0;
    EVP_CipherUpdate(context, out.data(), &length, in, int(bytes));
    EVP_CIPHER_CTX_free(context);
    return out;
}

// A record: header and body.
inline TlsTestBytes TlsTestRecord(unsigned type, const TlsTestBytes& body, unsigned major = 3,
                                  unsigned minor = 3) {
    TlsTestBytes record{uint8_t(type), uint8_t(major), uint8_t(minor)};
    TlsTestPut(record, body.size(), 2);
    return TlsTestConcat(record, body);
}

// A handshake message: type, 24-bit length, body.
inline TlsTestBytes TlsTestMessage(unsigned type, const TlsTestBytes& body) {
    TlsTestBytes message{uint8_t(type)};
    TlsTestPut(message, body.size(), 3);
    return TlsTestConcat(message, body);
}

// How a protected record is spoiled.
struct TlsTestSpoil {
    int paddingLength = -1;  // -1: the fewest bytes that fill the block
    int paddingFlip = -1;    // index of a padding byte to change
    bool macFlip = false;
    int lengthByte = -1;     // replaces the padding length byte
    unsigned major = 3;
    unsigned minor = 3;
};

// One direction's keys and sequence number.
struct TlsTestDirection {
    TlsTestBytes macKey;
    TlsTestBytes key;
    uint64_t sequence = 0;
    bool active = false;

    TlsTestBytes Mac(unsigned type, const TlsTestBytes& plaintext, unsigned major,
                     unsigned minor) {
        TlsTestBytes input;
        TlsTestPut(input, sequence++, 8);
        input.insert(input.end(), {uint8_t(type), uint8_t(major), uint8_t(minor)});
        TlsTestPut(input, plaintext.size(), 2);
        return TlsTestHmac(EVP_sha1(), macKey, TlsTestConcat(input, plaintext));
    }

    // IV + CBC(plaintext + MAC + padding).
    TlsTestBytes Seal(unsigned type, const TlsTestBytes& plaintext, const TlsTestSpoil& spoil) {
        TlsTestBytes inner = TlsTestConcat(plaintext, Mac(type, plaintext, spoil.major, spoil.minor));
        if (spoil.macFlip)
            inner[plaintext.size()] ^= 1;
        const size_t padding = spoil.paddingLength >= 0
                                   ? size_t(spoil.paddingLength)
                                   : TLS_TEST_BLOCK - 1 - inner.size() % TLS_TEST_BLOCK;
        inner.insert(inner.end(), padding + 1, uint8_t(padding));
        if (spoil.paddingFlip >= 0)
            inner[plaintext.size() + TLS_TEST_MAC_BYTES + size_t(spoil.paddingFlip)] ^= 0x40;
        if (spoil.lengthByte >= 0)
            inner.back() = uint8_t(spoil.lengthByte);
        TlsTestBytes iv(TLS_TEST_BLOCK);
        for (size_t i = 0; i < iv.size(); ++i)
            iv[i] = uint8_t(sequence * 31 + i);
        return TlsTestConcat(iv, TlsTestAesCbc(true, key, iv.data(), inner.data(), inner.size()));
    }

    // The plaintext of a body sealed as above; false when it does not check.
    bool Open(unsigned type, const TlsTestBytes& body, TlsTestBytes* plaintext) {
        if (body.size() < 2 * TLS_TEST_BLOCK || body.size() % TLS_TEST_BLOCK)
            return false;
        const TlsTestBytes inner = TlsTestAesCbc(false, key, body.data(), body.data() + TLS_TEST_BLOCK,
                                                 body.size() - TLS_TEST_BLOCK);
        const size_t padding = inner.back();
        if (padding + 1 + TLS_TEST_MAC_BYTES > inner.size())
            return false;
        for (size_t i = inner.size() - 1 - padding; i < inner.size(); ++i) {
            if (inner[i] != padding)
                return false;
        }
        const size_t length = inner.size() - padding - 1 - TLS_TEST_MAC_BYTES;
        plaintext->assign(inner.begin(), inner.begin() + long(length));
        const TlsTestBytes mac = Mac(type, *plaintext, 3, 3);
        return std::equal(mac.begin(), mac.end(), inner.begin() + long(length));
    }
};

// The server's read (client write) and write keys from the master secret.
inline void TlsTestDeriveKeys(const TlsTestBytes& masterSecret, const TlsTestBytes& serverRandom,
                              const TlsTestBytes& clientRandom, unsigned keyBytes,
                              TlsTestDirection* read, TlsTestDirection* write) {
    const TlsTestBytes block = TlsTestPrf(masterSecret, "key expansion",
                                          TlsTestConcat(serverRandom, clientRandom),
                                          2 * (TLS_TEST_MAC_BYTES + keyBytes));
    auto piece = [&](size_t offset, size_t bytes) {
        return TlsTestBytes(block.begin() + long(offset), block.begin() + long(offset + bytes));
    };
    read->macKey = piece(0, TLS_TEST_MAC_BYTES);
    write->macKey = piece(TLS_TEST_MAC_BYTES, TLS_TEST_MAC_BYTES);
    read->key = piece(2 * TLS_TEST_MAC_BYTES, keyBytes);
    write->key = piece(2 * TLS_TEST_MAC_BYTES + keyBytes, keyBytes);
}

struct TlsTestHandshakeMessage {
    unsigned type;
    TlsTestBytes body;
};

// The server. Receive takes what the client wrote; the other calls answer
// server records.
class CTlsTestServer {
public:
    explicit CTlsTestServer(unsigned cipherSuite = TLS_TEST_SUITE) : m_cipherSuite(cipherSuite) {
        for (unsigned i = 0; i < TLS_RANDOM_LENGTH; ++i)
            m_serverRandom.push_back(uint8_t(0xA0 + i));
        for (unsigned i = 0; i < TLS_TEST_EXCHANGE_BYTES; ++i)
            m_serverValue.push_back(uint8_t(0x50 + 3 * i));
    }

    // What the client sent, by kind.
    std::vector<TlsTestHandshakeMessage> messages;
    std::vector<TlsTestBytes> applicationRecords;  // the plaintext of each record
    std::vector<std::pair<unsigned, unsigned>> alerts;
    std::vector<TlsTestBytes> recordHeaders;
    unsigned changeCipherSpecs = 0;
    bool recordFailure = false;  // a record that did not open

    // The suite the ServerHello names.
    void ChooseSuite(unsigned cipherSuite) { m_cipherSuite = cipherSuite; }
    const TlsTestBytes& SessionId() const { return m_sessionId; }
    const TlsTestBytes& MasterSecret() const { return m_masterSecret; }

    void Receive(const TlsTestBytes& bytes) {
        m_input = TlsTestConcat(m_input, bytes);
        while (m_input.size() >= 5) {
            const size_t length = size_t(m_input[3]) << 8 | m_input[4];
            if (m_input.size() < 5 + length)
                break;
            const TlsTestBytes header(m_input.begin(), m_input.begin() + 5);
            const TlsTestBytes body(m_input.begin() + 5, m_input.begin() + 5 + long(length));
            m_input.erase(m_input.begin(), m_input.begin() + 5 + long(length));
            TakeRecord(header, body);
        }
    }

    // The ClientHello's pieces.
    TlsTestBytes ClientRandom() const { return m_clientRandom; }

    // ServerHello (answering the session id given, the suite and compression
    // given), a handshake message for the transcript.
    TlsTestBytes ServerHelloBody(const TlsTestBytes& sessionId, unsigned major = 3,
                                 unsigned minor = 3, int compression = 0,
                                 const TlsTestBytes* extensions = nullptr) {
        TlsTestBytes body{uint8_t(major), uint8_t(minor)};
        body = TlsTestConcat(body, m_serverRandom);
        body.push_back(uint8_t(sessionId.size()));
        body = TlsTestConcat(body, sessionId);
        TlsTestPut(body, m_cipherSuite, 2);
        body.push_back(uint8_t(compression));
        if (extensions) {
            TlsTestPut(body, extensions->size(), 2);
            body = TlsTestConcat(body, *extensions);
        }
        m_sessionId = sessionId;
        return body;
    }

    // A handshake message, added to the transcript.
    TlsTestBytes Message(unsigned type, const TlsTestBytes& body) {
        const TlsTestBytes message = TlsTestMessage(type, body);
        m_transcript = TlsTestConcat(m_transcript, message);
        return message;
    }

    TlsTestBytes KeyExchangeBody() const { return m_serverValue; }

    // The first flight of a full handshake as one record.
    TlsTestBytes FullHelloFlight(const TlsTestBytes& sessionId) {
        TlsTestBytes flight = Message(TLS_HANDSHAKE_SERVER_HELLO, ServerHelloBody(sessionId));
        flight = TlsTestConcat(flight, Message(TLS_HANDSHAKE_SERVER_KEY_EXCHANGE, m_serverValue));
        flight = TlsTestConcat(flight, Message(TLS_HANDSHAKE_SERVER_HELLO_DONE, {}));
        return Protected(TLS_CONTENT_HANDSHAKE, flight);
    }

    // Starts an abbreviated handshake: ServerHello echoing the session of
    // masterSecret, then ChangeCipherSpec and Finished.
    TlsTestBytes ResumeFlight(const TlsTestBytes& sessionId, const TlsTestBytes& masterSecret) {
        const TlsTestBytes hello =
            Protected(TLS_CONTENT_HANDSHAKE,
                      Message(TLS_HANDSHAKE_SERVER_HELLO, ServerHelloBody(sessionId)));
        m_masterSecret = masterSecret;
        DeriveKeys();
        return TlsTestConcat(hello, ChangeCipherSpecAndFinished());
    }

    // ChangeCipherSpec (under the keys in use) and the server's Finished
    // (under the new ones); verifyDataFlip spoils a bit of the verify data
    // before it is protected, verifyDataBytes cuts or pads it.
    TlsTestBytes ChangeCipherSpecAndFinished(int verifyDataFlip = -1,
                                             size_t verifyDataBytes = TLS_VERIFY_DATA_LENGTH) {
        const TlsTestBytes ccs = Protected(TLS_CONTENT_CHANGE_CIPHER_SPEC, {1});
        m_write = m_pendingWrite;
        m_write.active = true;
        TlsTestBytes verifyData = VerifyData("server finished");
        if (verifyDataFlip >= 0)
            verifyData[size_t(verifyDataFlip) / 8] ^= uint8_t(1 << (verifyDataFlip % 8));
        verifyData.resize(verifyDataBytes, 0x33);
        const TlsTestBytes finished = Message(TLS_HANDSHAKE_FINISHED, verifyData);
        return TlsTestConcat(ccs, Protected(TLS_CONTENT_HANDSHAKE, finished));
    }

    // A record under the server's write keys (once active).
    TlsTestBytes Protected(unsigned type, const TlsTestBytes& plaintext,
                           const TlsTestSpoil& spoil = {}) {
        if (!m_write.active)
            return TlsTestRecord(type, plaintext, spoil.major, spoil.minor);
        return TlsTestRecord(type, m_write.Seal(type, plaintext, spoil), spoil.major, spoil.minor);
    }

    // Whether the client's Finished matched the transcript before it.
    bool ClientFinishedChecked() const { return m_clientFinishedChecked; }

private:
    TlsTestBytes VerifyData(const char* label) const {
        return TlsTestPrf(m_masterSecret, label, TlsTestSha256(m_transcript), TLS_VERIFY_DATA_LENGTH);
    }

    // The keys each direction takes at its ChangeCipherSpec.
    void DeriveKeys() {
        m_pendingRead = {};
        m_pendingWrite = {};
        TlsTestDeriveKeys(m_masterSecret, m_serverRandom, m_clientRandom,
                          m_cipherSuite == TLS_TEST_SUITE_AES256 ? 32 : 16, &m_pendingRead,
                          &m_pendingWrite);
    }

    void TakeRecord(const TlsTestBytes& header, const TlsTestBytes& body) {
        recordHeaders.push_back(header);
        TlsTestBytes plaintext = body;
        if (m_read.active && !m_read.Open(header[0], body, &plaintext)) {
            recordFailure = true;
            return;
        }
        switch (header[0]) {
        case TLS_CONTENT_CHANGE_CIPHER_SPEC:
            ++changeCipherSpecs;
            m_read = m_pendingRead;
            m_read.active = true;
            break;
        case TLS_CONTENT_ALERT:
            alerts.emplace_back(plaintext[0], plaintext[1]);
            break;
        case TLS_CONTENT_HANDSHAKE:
            m_handshake = TlsTestConcat(m_handshake, plaintext);
            TakeMessages();
            break;
        case TLS_CONTENT_APPLICATION_DATA:
            applicationRecords.push_back(plaintext);
            break;
        default:
            ADD_FAILURE() << "record type " << unsigned(header[0]);
        }
    }

    void TakeMessages() {
        while (m_handshake.size() >= 4) {
            const size_t length = size_t(m_handshake[1]) << 16 | size_t(m_handshake[2]) << 8 |
                                  m_handshake[3];
            if (m_handshake.size() < 4 + length)
                return;
            const TlsTestBytes message(m_handshake.begin(), m_handshake.begin() + 4 + long(length));
            m_handshake.erase(m_handshake.begin(), m_handshake.begin() + 4 + long(length));
            TakeMessage(message);
        }
    }

    void TakeMessage(const TlsTestBytes& message) {
        const TlsTestBytes body(message.begin() + 4, message.end());
        messages.push_back({message[0], body});
        if (message[0] == TLS_HANDSHAKE_CLIENT_HELLO)
            m_transcript.clear();  // a handshake begins
        if (message[0] == TLS_HANDSHAKE_CLIENT_HELLO && body.size() >= 34)
            m_clientRandom.assign(body.begin() + 2, body.begin() + 34);
        if (message[0] == TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE) {
            m_masterSecret = TlsTestPrf(TlsTestConcat(m_serverValue, body), "master secret",
                                        TlsTestConcat(m_clientRandom, m_serverRandom),
                                        TLS_MASTER_SECRET_LENGTH);
            DeriveKeys();
        }
        if (message[0] == TLS_HANDSHAKE_FINISHED)
            m_clientFinishedChecked = body == VerifyData("client finished");
        m_transcript = TlsTestConcat(m_transcript, message);
    }

    unsigned m_cipherSuite;
    TlsTestBytes m_input;
    TlsTestBytes m_handshake;
    TlsTestBytes m_transcript;
    TlsTestBytes m_clientRandom;
    TlsTestBytes m_serverRandom;
    TlsTestBytes m_serverValue;
    TlsTestBytes m_sessionId;
    TlsTestBytes m_masterSecret;
    TlsTestDirection m_read;
    TlsTestDirection m_write;
    TlsTestDirection m_pendingRead;
    TlsTestDirection m_pendingWrite;
    bool m_clientFinishedChecked = false;
};

// ---------------------------------------------------------------------------
// The client under test and what it talks to, all in memory: the platform
// socket keeps what the filter writes, Deliver hands the filter what the
// server answers.

// Deterministic random bytes: 1, 2, 3, ... over the whole run.
inline void TlsTestRandomFill(unsigned bytes, void* buffer) {
    static uint8_t s_next = 0;
    for (unsigned i = 0; i < bytes; ++i)
        static_cast<uint8_t*>(buffer)[i] ^= ++s_next;
}

// The connection's owner above the filter: keeps the plaintext it reads.
class CTlsTestUpper final : public IVeltaSocketNotify {
public:
    TlsTestBytes received;
    unsigned disconnects = 0;

    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return true; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    bool OnSocketAccept(IVeltaSocket*, VeltaAcceptRecord*) override { return false; }
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket*) override { ++disconnects; }
    bool OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data,
                      uint32_t* consumed) override {
        const auto* begin = static_cast<const uint8_t*>(data);
        received.insert(received.end(), begin, begin + bytes);
        *consumed = bytes;
        return true;
    }
};

// The TLS socket's owner: answers failures with the alert and the request
// for ChangeCipherSpec by starting it.
class CTlsTestOwner final : public ITlsNotify {
public:
    ITlsSocket* socket = nullptr;
    std::vector<std::pair<unsigned, unsigned>> alerts;
    std::vector<std::pair<unsigned, unsigned>> failures;
    unsigned readyCalls = 0;
    std::vector<unsigned> completions;  // suite ids
    unsigned closes = 0;

    void OnAlert(unsigned level, unsigned description) override {
        alerts.emplace_back(level, description);
    }
    void OnFailure(unsigned level, unsigned description) override {
        failures.emplace_back(level, description);
        socket->SendAlert(level, description);
    }
    void OnReadyForChangeCipherSpec() override {
        ++readyCalls;
        socket->BeginChangeCipherSpec();
    }
    void OnHandshakeComplete(unsigned cipherSuite) override { completions.push_back(cipherSuite); }
    void OnClosed() override { ++closes; }
};

// The client side of the trivial key exchange; its factory hands out the
// object itself.
class CTlsTestKeyExchange final : public ITlsHandshakeFactory, public ITlsHandshakeNotify {
public:
    ITlsSocket* socket = nullptr;
    uint32_t references = 0;
    unsigned created = 0;
    unsigned destroyed = 0;
    TlsTestBytes serverValue;

    static TlsTestBytes ClientValue() {
        TlsTestBytes value;
        for (unsigned i = 0; i < TLS_TEST_EXCHANGE_BYTES; ++i)
            value.push_back(uint8_t(0x10 + 7 * i));
        return value;
    }

    void Release() override { --references; }
    void AddRef() override { ++references; }
    uint32_t GetRefCount() const override { return references; }
    ITlsHandshakeNotify* CreateHandshake() override {
        ++created;
        return this;
    }
    bool OnServerKeyExchange(ITlsReader* reader) override {
        const uint8_t* value = reader->Read(TLS_TEST_EXCHANGE_BYTES);
        if (!value || reader->Remaining())
            return false;
        serverValue.assign(value, value + TLS_TEST_EXCHANGE_BYTES);
        return true;
    }
    bool OnServerHelloDone(ITlsReader*) override {
        const TlsTestBytes clientValue = ClientValue();
        socket->SendHandshake(TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE, clientValue.data(),
                              unsigned(clientValue.size()));
        const TlsTestBytes preMaster = TlsTestConcat(serverValue, clientValue);
        socket->SetPreMasterSecret(preMaster.data(), unsigned(preMaster.size()));
        return true;
    }
    void Destroy() override { ++destroyed; }
};

// A client socket attached to the in-memory platform socket.
class CTlsTestClient {
public:
    CTlsTestPlatformSocket platform;
    CTlsTestUpper upper;
    CTlsTestOwner owner;
    CTlsTestKeyExchange exchange;
    ITlsSocket* socket;
    IVeltaSocketFilter* filter;

    CTlsTestClient() {
        socket = TlsClientSocketCreate(&owner, TlsTestRandomFill);
        owner.socket = socket;
        exchange.socket = socket;
        filter = socket->GetFilter();
        filter->Attach(nullptr, &upper, &platform);
    }
    ~CTlsTestClient() { filter->Detach(&upper, nullptr); }
    CTlsTestClient(const CTlsTestClient&) = delete;
    CTlsTestClient& operator=(const CTlsTestClient&) = delete;

    // The suite of the trivial key exchange (AES-128 or AES-256, HMAC-SHA-1);
    // without it the suite can only resume.
    void AddTestSuite(unsigned cipherSuite = TLS_TEST_SUITE, bool withKeyExchange = true) {
        socket->AddCipherSuite(cipherSuite, withKeyExchange ? &exchange : nullptr,
                               cipherSuite == TLS_TEST_SUITE_AES256 ? TlsCipherFactoryAes256Cbc()
                                                                    : TlsCipherFactoryAes128Cbc(),
                               TlsMacFactoryHmacSha1());
    }

    void Deliver(const TlsTestBytes& bytes) {
        uint32_t consumed = 0;
        filter->OnRead(&upper, nullptr, uint32_t(bytes.size()), bytes.data(), &consumed);
        EXPECT_EQ(consumed, bytes.size());
    }

    // The application sends through the filter, as the connection would.
    void SendApplicationData(const TlsTestBytes& bytes) {
        const SocketBuffer buffer{uint32_t(bytes.size()), bytes.data()};
        filter->Send(&platform, 1, &buffer);
    }

    bool Failed() const { return !owner.failures.empty(); }
    bool Completed() const { return !owner.completions.empty(); }
};
