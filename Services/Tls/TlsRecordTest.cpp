/*
 * Tests the vector writer and reader, record sealing and opening, and the record parser. Writer
 * output is compared as hex or read back; sealed records are exchanged in both directions with a
 * separate test peer holding the same keys. For the parser, a notify object turns each callback
 * into a line of text, so a test feeds a byte stream and compares the ordered list of events.
 */
#include "Services/Tls/TlsRecord.h"

#include "Services/Crypt/CryptTestSupport.h"
#include "Services/Tls/TlsTestServer.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Writer and reader

TEST(TlsWriter, VectorPrefixWidthFollowsTheMaximum) {
    struct Case {
        unsigned maximum;
        const char* expected;  // a vector holding the byte 0xAB
    };
    // The maxima lie on both sides of each width change: 0xFF still takes one prefix byte, 0x100
    // two, 0x10000 three and 0x1000000 four, while the content stays one byte.
    const Case cases[] = {
        {1, "01ab"},          {0xFF, "01ab"},           {0x100, "0001ab"},
        {0xFFFF, "0001ab"},   {0x10000, "000001ab"},    {0xFFFFFF, "000001ab"},
        {0x1000000, "00000001ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        CTlsWriter writer;
        writer.BeginVector(c.maximum);
        writer.WriteU8(0xAB);
        writer.EndVector();
        EXPECT_EQ(TestToHex(writer.Data(), writer.Bytes()), c.expected);

        std::unique_ptr<ITlsReader> reader(CTlsReaderCreate(writer.Data(), writer.Bytes()));
        ITlsReader* vector = reader->ReadVector(c.maximum);
        EXPECT_FALSE(reader->HasError());
        EXPECT_EQ(vector->Remaining(), 1u);
        EXPECT_EQ(vector->ReadU8(), 0xABu);
        EXPECT_EQ(reader->Remaining(), 0u);
    }
}

TEST(TlsWriter, NestedVectorsAndNumbers) {
    CTlsWriter writer;
    writer.WriteU16(0x0102);
    writer.BeginVector(0xFFFFFF);
    writer.WriteU32(0x03040506);
    writer.BeginVector(0xFF);
    writer.WriteU24(0x070809);
    writer.EndVector();
    writer.EndVector();
    writer.Write("\x0a", 1);
    // In order: 0102, the outer prefix 000008, 03040506, the inner prefix 03, 070809 and 0a. The
    // outer length is 4 + 1 + 3 = 8, counting the inner prefix.
    EXPECT_EQ(TestToHex(writer.Data(), writer.Bytes()), "0102000008030405060307080" "90a");

    std::unique_ptr<ITlsReader> reader(CTlsReaderCreate(writer.Data(), writer.Bytes()));
    EXPECT_EQ(reader->ReadU16(), 0x0102u);
    ITlsReader* outer = reader->ReadVector(0xFFFFFF);
    EXPECT_EQ(outer->ReadU32(), 0x03040506u);
    ITlsReader* inner = outer->ReadVector(0xFF);
    EXPECT_EQ(inner->ReadU24(), 0x070809u);
    EXPECT_EQ(outer->Remaining(), 0u);
    EXPECT_EQ(reader->Position(), 13u);
    EXPECT_EQ(*reader->Current(), 0x0A);
    EXPECT_EQ(reader->ReadU8(), 0x0Au);
    EXPECT_FALSE(reader->HasError() || outer->HasError() || inner->HasError());
}

TEST(TlsWriter, LargeMessagesStayWhole) {
    // Past the writer's first block and past one chunk.
    for (unsigned bytes : {999u, 1000u, 5000u, 0x4000u, 70000u}) {
        SCOPED_TRACE(bytes);
        std::vector<uint8_t> data(bytes);
        // As 13 is odd, the pattern repeats only after 256 bytes, so chunks joined with a byte
        // lost or doubled show up.
        for (unsigned i = 0; i < bytes; ++i)
            data[i] = uint8_t(i * 13 + 1);
        CTlsWriter writer;
        writer.WriteU8(0xEE);
        writer.BeginVector(0xFFFFFF);
        writer.Write(data.data(), bytes);
        writer.EndVector();
        ASSERT_EQ(writer.Bytes(), bytes + 4);
        std::unique_ptr<ITlsReader> reader(CTlsReaderCreate(writer.Data(), writer.Bytes()));
        EXPECT_EQ(reader->ReadU8(), 0xEEu);
        ITlsReader* vector = reader->ReadVector(0xFFFFFF);
        // Fatal on failure, because with fewer bytes Read returns null and std::equal would read
        // from it.
        ASSERT_EQ(vector->Remaining(), bytes);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), vector->Read(bytes)));
        writer.Clear();
        EXPECT_EQ(writer.Bytes(), 0u);
    }
}

TEST(TlsWriter, VectorLongerThanItsMaximumAsserts) {
    CAssertCatcher catcher;
    CTlsWriter writer;
    writer.BeginVector(2);
    writer.Write("abc", 3);
    writer.EndVector();
    // The strings are the text of the ASSERT conditions in CTlsWriter::EndVector and must change
    // with them.
    EXPECT_TRUE(catcher.Saw("length <= vector.maximum"));
    // The vector was closed in spite of the assertion, so this call finds none open and returns
    // after its own assertion.
    writer.EndVector();
    EXPECT_TRUE(catcher.Saw("m_openVectors"));
}

TEST(TlsReader, ErrorsAreStickyAndReadsAfterThemFail) {
    struct Case {
        const char* what;
        const char* hex;
        bool (*read)(ITlsReader&);
    };
    const Case cases[] = {
        {"u8 of nothing", "", [](ITlsReader& r) { return r.ReadU8() == 0; }},
        {"u16 of one byte", "01", [](ITlsReader& r) { return r.ReadU16() == 0; }},
        {"u24 of two bytes", "0102", [](ITlsReader& r) { return r.ReadU24() == 0; }},
        {"u32 of three bytes", "010203", [](ITlsReader& r) { return r.ReadU32() == 0; }},
        {"bytes past the end", "0102", [](ITlsReader& r) { return r.Read(3) == nullptr; }},
        {"vector with a missing byte", "03aabb",
         [](ITlsReader& r) {
             // The prefix announces three bytes and two follow. Both the outer reader and the
             // returned one must be in error.
             ITlsReader* v = r.ReadVector(0xFF);
             return v->HasError() && v->Remaining() == 0 && v->ReadU8() == 0;
         }},
        {"vector longer than its maximum", "03aabbcc",
         [](ITlsReader& r) {
             // All three bytes are there, but 3 exceeds the maximum of 2, so the length alone
             // fails it.
             ITlsReader* v = r.ReadVector(2);
             return v->HasError() && v->Remaining() == 0;
         }},
        {"vector without its length", "00",
         [](ITlsReader& r) { return r.ReadVector(0xFFFF)->HasError(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> data = TestHex(c.hex);
        std::unique_ptr<ITlsReader> reader(CTlsReaderCreate(data.data(), unsigned(data.size())));
        EXPECT_TRUE(c.read(*reader));
        EXPECT_TRUE(reader->HasError());
        // Even bytes that are there are refused once in error.
        EXPECT_EQ(reader->Read(0), nullptr);
        // Rewinding sets the error on an empty reader, so only the other cases can show that it
        // clears one.
        if (!data.empty()) {
            reader->Rewind();
            EXPECT_FALSE(reader->HasError());
            EXPECT_EQ(reader->Position(), 0u);
            EXPECT_EQ(reader->ReadU8(), data[0]);
        }
    }
}

TEST(TlsReader, RewindOfAnEmptyReaderSetsTheError) {
    std::unique_ptr<ITlsReader> reader(CTlsReaderCreate("", 0));
    EXPECT_FALSE(reader->HasError());
    reader->Rewind();
    EXPECT_TRUE(reader->HasError());
}

// ---------------------------------------------------------------------------
// Record protection against the test peer's (OpenSSL) implementation

struct TlsRecordTestKeys {
    TlsTestDirection peer;
    std::unique_ptr<TlsSecurity> ours;

    // Both sides get the same keys, made of differing bytes so that a wrong offset or order shows.
    // TlsSecurity copies as many MAC key bytes as its digest has, so peer.macKey must be filled
    // before ours is built.
    explicit TlsRecordTestKeys(unsigned keyBytes) {
        for (unsigned i = 0; i < TLS_TEST_MAC_BYTES; ++i)
            peer.macKey.push_back(uint8_t(i + 1));
        for (unsigned i = 0; i < keyBytes; ++i)
            peer.key.push_back(uint8_t(0x80 + i));
        // Anything but 16 selects AES-256, so pass 16 or 32.
        ITlsCipherFactory* factory =
            keyBytes == 16 ? TlsCipherFactoryAes128Cbc() : TlsCipherFactoryAes256Cbc();
        ours = std::make_unique<TlsSecurity>(factory->CreateCipher(peer.key.data(), keyBytes),
                                             TlsMacFactoryHmacSha1()->CreateMac(),
                                             peer.macKey.data());
    }
};

TEST(TlsRecordProtection, SealAndOpenAgreeWithThePeer) {
    for (unsigned keyBytes : {16u, 32u}) {
        // Some sizes sit at a block edge: 11 bytes, 20 of MAC and the length byte fill 32 exactly
        // and get 16 bytes of padding, while 12 gets 15.
        for (unsigned bytes : {0u, 1u, 11u, 12u, 27u, 100u, 0x4000u, 0x4400u}) {
            SCOPED_TRACE(testing::Message() << keyBytes << " " << bytes);
            TlsRecordTestKeys keys(keyBytes);
            std::vector<uint8_t> plaintext(bytes);
            for (unsigned i = 0; i < bytes; ++i)
                plaintext[i] = uint8_t(i ^ 0x5A);
            // Not 0, so that a sequence number left out of the MAC would be noticed.
            const uint64_t sequence = 41;
            keys.peer.sequence = sequence;

            TFArray<uint8_t> work;
            TFArray<uint8_t> ciphertext;
            uint8_t iv[TLS_RECORD_IV_MAX_BYTES];
            TlsRecordSeal(*keys.ours, sequence, {23, 3, 3}, plaintext.data(), bytes,
                          TlsTestRandomFill, work, iv, &ciphertext);
            // The IV travels in front of the ciphertext, where TlsRecordOpen looks for it. For 11
            // bytes of plaintext the body is 16 + (32 / 16 + 1) * 16 = 64 bytes.
            TlsTestBytes body(iv, iv + 16);
            body.insert(body.end(), ciphertext.begin(), ciphertext.end());
            // One to sixteen padding bytes besides the length byte.
            EXPECT_EQ(body.size(), 16 + ((bytes + 20 + 1) / 16 + 1) * 16);
            TlsTestBytes opened;
            ASSERT_TRUE(keys.peer.Open(23, body, &opened));
            EXPECT_EQ(opened, plaintext);

            keys.peer.sequence = sequence;
            const TlsTestBytes peerBody = keys.peer.Seal(23, plaintext, {});
            TFArray<uint8_t> out;
            unsigned outBytes = 0;
            ASSERT_TRUE(TlsRecordOpen(*keys.ours, sequence, {23, 3, 3}, peerBody.data(),
                                      unsigned(peerBody.size()), &out, &outBytes));
            // The MAC and the padding follow the plaintext in out; only the first outBytes count.
            EXPECT_EQ(TlsTestBytes(out.Ptr(), out.Ptr() + outBytes), plaintext);
            // Another sequence number, type or version is another MAC.
            const TlsRecordHeader others[] = {{22, 3, 3}, {23, 3, 1}};
            for (const TlsRecordHeader& header : others) {
                // TlsRecordOpen sets the IV and the MAC key anew on each call, so the same keys
                // can open the same body repeatedly.
                EXPECT_FALSE(TlsRecordOpen(*keys.ours, sequence, header, peerBody.data(),
                                           unsigned(peerBody.size()), &out, &outBytes));
            }
            EXPECT_FALSE(TlsRecordOpen(*keys.ours, sequence + 1, {23, 3, 3}, peerBody.data(),
                                       unsigned(peerBody.size()), &out, &outBytes));
        }
    }
}

TEST(TlsRecordProtection, EveryFlippedBitFailsToOpen) {
    TlsRecordTestKeys keys(16);
    const TlsTestBytes body = keys.peer.Seal(23, TlsTestBytes(40, 'p'), {});
    // The body includes the IV. Under CBC a bit flipped there flips just that bit of the first
    // plaintext block and leaves the padding intact, so only the MAC can catch it; flips near the
    // end can spoil the padding instead.
    for (size_t bit = 0; bit < body.size() * 8; ++bit) {
        TlsTestBytes spoiled = body;
        spoiled[bit / 8] ^= uint8_t(1 << (bit % 8));
        TFArray<uint8_t> out;
        unsigned outBytes = 0;
        EXPECT_FALSE(TlsRecordOpen(*keys.ours, 0, {23, 3, 3}, spoiled.data(),
                                   unsigned(spoiled.size()), &out, &outBytes))
            << bit;
    }
}

// ---------------------------------------------------------------------------
// Record parser

class CTlsRecordTestNotify final : public ITlsRecordParserNotify {
public:
    // One list for all callbacks, so that the order between kinds of events is tested as well.
    std::vector<std::string> events;
    CTlsRecordParser* parser = nullptr;
    // Pause at a handshake message of this type.
    unsigned pauseAt = 0;

    void OnRecordError(unsigned description) override {
        events.push_back("error " + std::to_string(description));
    }
    void OnAlertReceived(unsigned level, unsigned description) override {
        events.push_back("alert " + std::to_string(level) + "." + std::to_string(description));
    }
    void OnChangeCipherSpec() override { events.push_back("ccs"); }
    void OnHandshakeMessage(unsigned type, ITlsReader* body, const uint8_t* message,
                            unsigned messageBytes) override {
        EXPECT_EQ(messageBytes, body->Remaining() + 4);
        EXPECT_EQ(message[0], type);
        // Current leaves the body unread. An empty body gives "hs 14 " with the trailing blank.
        events.push_back("hs " + std::to_string(type) + " " +
                         TestToHex(body->Current(), body->Remaining()));
        // Pausing from inside the callback must hold back even messages already collected.
        if (type == pauseAt)
            parser->Pause();
    }
    void OnApplicationData(const uint8_t* data, unsigned bytes) override {
        events.push_back("data " + TestToHex(data, bytes));
    }
};

TEST(TlsRecordParser, MessagesAcrossAndWithinRecords) {
    const TlsTestBytes messages = TlsTestConcat(
        TlsTestConcat(TlsTestMessage(2, {1, 2, 3}), TlsTestMessage(14, {})), TlsTestMessage(12, {9}));
    // Cut between every pair of bytes into two records, alerts split too.
    for (size_t cut = 0; cut <= messages.size(); ++cut) {
        // The messages take 7 + 4 + 5 = 16 bytes, so cuts run from 0 to 16. At either end one
        // record is empty and must be completed by its header alone.
        SCOPED_TRACE(cut);
        CTlsRecordTestNotify notify;
        CTlsRecordParser parser(&notify);
        notify.parser = &parser;
        TlsTestBytes stream =
            TlsTestRecord(22, TlsTestBytes(messages.begin(), messages.begin() + long(cut)));
        // One alert byte between the halves must not disturb the joined handshake bytes, since the
        // two types are collected apart.
        stream = TlsTestConcat(stream, TlsTestRecord(21, {1}));
        stream = TlsTestConcat(stream,
                               TlsTestRecord(22, TlsTestBytes(messages.begin() + long(cut), messages.end())));
        stream = TlsTestConcat(stream, TlsTestRecord(21, {0, 2, 10}));
        stream = TlsTestConcat(stream, TlsTestRecord(20, {1}));
        stream = TlsTestConcat(stream, TlsTestRecord(23, {0xAA}));
        parser.Feed(stream.data(), unsigned(stream.size()));
        // The list is the same for each cut, as the first alert can complete only after the second
        // handshake record.
        EXPECT_EQ(notify.events, (std::vector<std::string>{"hs 2 010203", "hs 14 ", "hs 12 09",
                                                           "alert 1.0", "alert 2.10", "ccs",
                                                           "data aa"}))
            << testing::PrintToString(notify.events);
    }
}

TEST(TlsRecordParser, PausedRecordsWaitInOrder) {
    CTlsRecordTestNotify notify;
    CTlsRecordParser parser(&notify);
    notify.parser = &parser;
    notify.pauseAt = 14;
    // Message 20 shares a record with the one that pauses, so it waits in the collected handshake
    // bytes, while the two records after it wait in the queue.
    TlsTestBytes stream =
        TlsTestRecord(22, TlsTestConcat(TlsTestMessage(14, {}), TlsTestMessage(20, {7})));
    stream = TlsTestConcat(stream, TlsTestRecord(20, {1}));
    stream = TlsTestConcat(stream, TlsTestRecord(23, {5}));
    parser.Feed(stream.data(), unsigned(stream.size()));
    EXPECT_EQ(notify.events, std::vector<std::string>{"hs 14 "});
    EXPECT_TRUE(parser.IsPaused());
    // Collected messages go before the queue, which keeps message 20 ahead of the change cipher
    // spec.
    parser.Resume();
    EXPECT_EQ(notify.events, (std::vector<std::string>{"hs 14 ", "hs 20 07", "ccs", "data 05"}));
}

TEST(TlsRecordParser, HeaderChecks) {
    struct Case {
        const char* what;
        bool versionSet;
        TlsTestBytes header;
        const char* event;
    };
    // Only the five header bytes are given. 0x4800 is 18432, the largest body taken, so the parser
    // waits for it in silence; 0x4801 fails at once. Version bytes matter only after
    // SetExpectedVersion and are checked before the length.
    const Case cases[] = {
        {"largest body", false, {23, 3, 3, 0x48, 0x00}, nullptr},
        {"body too long", false, {23, 3, 3, 0x48, 0x01}, "error 22"},
        {"any version before it is set", false, {23, 3, 0, 0, 1}, nullptr},
        {"other version once set", true, {23, 3, 2, 0, 1}, "error 70"},
        {"other major version once set", true, {23, 2, 3, 0, 1}, "error 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTlsRecordTestNotify notify;
        CTlsRecordParser parser(&notify);
        if (c.versionSet)
            parser.SetExpectedVersion(3, 3);
        parser.Feed(c.header.data(), unsigned(c.header.size()));
        if (!c.event) {
            EXPECT_TRUE(notify.events.empty());
            continue;
        }
        EXPECT_EQ(notify.events, std::vector<std::string>{c.event});
        // After an error nothing more is read.
        const TlsTestBytes more = TlsTestRecord(21, {1, 0});
        parser.Feed(more.data(), unsigned(more.size()));
        EXPECT_EQ(notify.events.size(), 1u);
    }
}

TEST(TlsRecordParser, AnOverlongHandshakeMessageStopsBeforeWhatWaits) {
    CTlsRecordTestNotify notify;
    CTlsRecordParser parser(&notify);
    // Paused first, so that both records are queued and Resume has to go through them.
    parser.Pause();
    // One past the limit, sent as a header without a body: the announced length must be enough to
    // refuse it.
    const uint32_t announced = TLS_HANDSHAKE_MESSAGE_MAX + 1;
    TlsTestBytes stream = TlsTestRecord(
        22, {12, uint8_t(announced >> 16), uint8_t(announced >> 8), uint8_t(announced)});
    stream = TlsTestConcat(stream, TlsTestRecord(23, {0xAA}));
    parser.Feed(stream.data(), unsigned(stream.size()));
    // The first queued record yields the bad header, whose failure ends the drain, so the data
    // byte 0xAA is not delivered.
    parser.Resume();
    EXPECT_EQ(notify.events, std::vector<std::string>{"error 50"});
}

TEST(TlsRecordParser, PausedQueueHasAByteLimit) {
    CTlsRecordTestNotify notify;
    CTlsRecordParser parser(&notify);
    parser.Pause();
    // Records of the largest body fill the queue exactly.
    const TlsTestBytes largest = TlsTestRecord(23, TlsTestBytes(TLS_RECORD_BODY_MAX, 1));
    // Headers count too: each record takes 5 + 18432 = 18437 bytes of the queue. One that just
    // fits is still accepted.
    for (unsigned bytes = 0; bytes + largest.size() <= TLS_PAUSED_QUEUE_MAX; bytes += unsigned(largest.size()))
        parser.Feed(largest.data(), unsigned(largest.size()));
    EXPECT_TRUE(notify.events.empty());
    const TlsTestBytes more = TlsTestRecord(21, {1, 0});
    parser.Feed(more.data(), unsigned(more.size()));
    EXPECT_EQ(notify.events, std::vector<std::string>{"error 10"});
    // A stopped parser stays paused, so Resume passes its assertion, and it delivers none of the
    // queued records.
    parser.Resume();
    EXPECT_EQ(notify.events.size(), 1u);
}

TEST(TlsRecordParser, StopDropsWhatFollows) {
    CTlsRecordTestNotify notify;
    CTlsRecordParser parser(&notify);
    const TlsTestBytes alert = TlsTestRecord(21, {1, 0});
    parser.Pause();
    parser.Feed(alert.data(), unsigned(alert.size()));
    // The alert is queued by now; stopping must keep Resume from delivering it.
    parser.Stop();
    parser.Resume();
    parser.Feed(alert.data(), unsigned(alert.size()));
    EXPECT_TRUE(notify.events.empty());
    EXPECT_TRUE(parser.IsPaused());
}

}  // namespace
