// The file protocol's messages, the reader of the server's stream and the
// archive entry of a fetched file.

#include "Engine/FileCli/FcEntry.h"
#include "Engine/FileCli/FcWire.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpApi.h"

#include "Tests/LogCatcher.h"
#include "Tests/Peers/FileTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records what the reader reports, as text.
class CFcWireTestSink final : public IFcReplySink {
public:
    void OnHelloReply(const FcHelloReply& reply) override {
        events += "hello " + std::to_string(reply.a) + "," + std::to_string(reply.b) + "," +
                  std::to_string(reply.c) + ";";
    }
    void OnFile(uint32_t fileId, uint32_t version, uint32_t outputBytes, uint32_t compressedBytes,
                void* data) override {
        // The contents are taken by length, as the buffer has no terminator. Events are appended
        // in the order of the calls, so one string comparison checks contents, number and order
        // together.
        events += "file " + std::to_string(fileId) + " v" + std::to_string(version) + " " +
                  std::to_string(outputBytes) + "/" + std::to_string(compressedBytes) + " " +
                  std::string(static_cast<const char*>(data), compressedBytes) + ";";
        // The reader has given the buffer away by now and will not free it.
        MemFree(data);
    }
    void OnDropFrom(uint32_t fileId) override { events += "drop " + std::to_string(fileId) + ";"; }
    bool IsCurrentServer() override { return current; }

    bool current = true;
    std::string events;
};

// Builds a server message around a payload. The sequence byte is arbitrary because the reader does
// not look at it. The length counts the 4 header bytes: 5000 bytes of payload give 5004, stored as
// 0x8C, 0x13.
std::vector<uint8_t> FcWireTestMessage(uint8_t kind, const std::vector<uint8_t>& payload) {
    const size_t length = payload.size() + 4;
    std::vector<uint8_t> message = {0x5A, kind, uint8_t(length), uint8_t(length >> 8)};
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

std::vector<uint8_t> FcWireTestText(const char* text) {
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

std::vector<uint8_t> FcWireTestJoin(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> joined;
    for (const std::vector<uint8_t>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

}  // namespace

// Compares the builders' output with literal bytes rather than reading it back, so that an error
// made alike in writing and reading would still show.
TEST(FcWire, ClientMessagesAreLaidOutByteForByte) {
    uint8_t out[FC_CLIENT_MSG_MAX_BYTES];
    const FcRequest requests[] = {{0x11223344, 0}, {0x00000102, 0x000000FF}};
    // Two requests take 4 + 2 * 8 = 20 bytes. The length is an ASSERT because the comparison after
    // it reads that many bytes of out, which starts uninitialised.
    ASSERT_EQ(20u, FcWireRequests(9, requests, 2, out));
    EXPECT_EQ(FcWireTestJoin({{9, 3, 20, 0}, FileTestWords({0x11223344, 0, 0x102, 0xFF})}),
              std::vector<uint8_t>(out, out + 20));

    ASSERT_EQ(8u, FcWireAck(0xFF, 0x00012345, out));
    EXPECT_EQ(FcWireTestJoin({{0xFF, 7, 8, 0}, FileTestWords({0x12345})}),
              std::vector<uint8_t>(out, out + 8));

    ASSERT_EQ(12u, FcWireAckLevel(1, 3, out));
    // The first payload word is the constant 4 and the level follows it, 12 bytes in all.
    EXPECT_EQ(FcWireTestJoin({{1, 16, 12, 0}, FileTestWords({4, 3})}),
              std::vector<uint8_t>(out, out + 12));

    // The GUID {5C0F7E21-9A43-4B6D-8E12-3D7A60C4B9F5} in its binary form.
    ASSERT_EQ(20u, FcWireHello(2, out));
    // After the 4 header bytes, 5C0F7E21, 9A43 and 4B6D appear with their bytes reversed, while
    // the last eight bytes stand in the order of the text.
    EXPECT_EQ((std::vector<uint8_t>{2, 22, 20, 0, 0x21, 0x7E, 0x0F, 0x5C, 0x43, 0x9A, 0x6D, 0x4B,
                                    0x8E, 0x12, 0x3D, 0x7A, 0x60, 0xC4, 0xB9, 0xF5}),
              std::vector<uint8_t>(out, out + 20));
}

// Runs whole streams through the reader in a single call and checks the verdict, the bytes used
// and the events. The short cases sit just below the minimum of their kind.
TEST(FcWire, ServerMessagesAreReadAsTheyArrive) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        bool current;
        bool accepted;
        const char* events;
    };
    // File 77, 9 bytes uncompressed, 6 compressed, version 3. The reader counts only the 6
    // compressed bytes to tell when the file is complete; it does not decompress.
    const std::vector<uint8_t> header = FcWireTestMessage(5, FileTestWords({77, 9, 6, 3}));
    // The hello answer needs five payload words, 4 + 20 = 24 bytes, though only three are
    // reported; four words make 20 and are refused. A notice may be empty, as its minimum is the
    // header alone. A file announced with a bad size is accepted without an event, whereas a
    // header message that is itself too short is refused.
    const Case cases[] = {
        {"a hello answer", FcWireTestMessage(2, FileTestWords({1, 2, 3, 0, 0})), true, true,
         "hello 1,2,3;"},
        {"a short hello answer", FcWireTestMessage(2, FileTestWords({1, 2, 3, 0})), true, false,
         ""},
        {"a file in pieces",
         FcWireTestJoin({header, FcWireTestMessage(6, FcWireTestText("abc")),
                         FcWireTestMessage(6, FcWireTestText("def"))}),
         true, true, "file 77 v3 9/6 abcdef;"},
        {"data beyond the announced size",
         FcWireTestJoin({header, FcWireTestMessage(6, FcWireTestText("abcdefgh")),
                         FcWireTestMessage(6, FcWireTestText("x"))}),
         true, true, "file 77 v3 9/6 abcdef;"},
        {"a new header drops a partial file",
         FcWireTestJoin({header, FcWireTestMessage(6, FcWireTestText("zz")), header,
                         FcWireTestMessage(6, FcWireTestText("abcdef"))}),
         true, true, "file 77 v3 9/6 abcdef;"},
        {"a zero size",
         FcWireTestJoin({FcWireTestMessage(5, FileTestWords({77, 0, 6, 3})),
                         FcWireTestMessage(6, FcWireTestText("abcdef"))}),
         true, true, ""},
        {"a size above the limit",
         FcWireTestJoin({FcWireTestMessage(5, FileTestWords({77, 9, 0x3F00001, 3})),
                         FcWireTestMessage(6, FcWireTestText("abcdef"))}),
         true, true, ""},
        {"the largest size is taken", FcWireTestMessage(5, FileTestWords({77, 0x3F00000, 0x3F00000, 3})),
         true, true, ""},
        {"a short header", FcWireTestMessage(5, FileTestWords({77, 9, 6})), true, false, ""},
        {"a drop", FcWireTestMessage(15, FileTestWords({5})), true, true, "drop 5;"},
        {"a short drop", FcWireTestMessage(15, {1, 2, 3}), true, false, ""},
        {"a notice of the current server", FcWireTestMessage(9, {}), true, true, ""},
        {"a notice of another server", FcWireTestMessage(9, {}), false, false, ""},
        {"an accepted message", FcWireTestMessage(1, {0, 0, 0, 0}), true, true, ""},
        {"a short accepted message", FcWireTestMessage(1, {0, 0, 0}), true, false, ""},
        {"an unknown kind", FcWireTestMessage(4, FileTestWords({1})), true, false, ""},
        {"a length below the header", {1, 5, 3, 0, 9, 9, 9, 9}, true, false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CLogCatcher log;
        CFcWireTestSink sink;
        sink.current = test.current;
        // A new reader for each case keeps a half-received file from reaching the next one. The
        // case with the largest size ends with its buffer still waiting for data, and the reader's
        // destructor frees it.
        CFcReplyReader reader;
        uint32_t consumed = 0;
        EXPECT_EQ(test.accepted, reader.Read(test.stream.data(), uint32_t(test.stream.size()),
                                             &consumed, &sink));
        // After a refusal the count depends on where reading stopped: a length below the header
        // uses nothing, while an unknown kind has already used its 8 bytes.
        if (test.accepted) {
            EXPECT_EQ(test.stream.size(), consumed);
        }
        EXPECT_EQ(test.events, sink.events);
    }
}

TEST(FcWire, StreamsArriveThroughASmallReadBuffer) {
    // As the socket delivers them: at most 1,460 bytes at a time (the
    // least window holds a header with the payload read of it), the unused
    // ones again at the front of the next delivery.
    const std::vector<uint8_t> data(5000, 'd');
    // The messages take 20 + 5004 + 8 + 8 = 5040 bytes. The file's 5004 compressed bytes are split
    // over two data messages, 5000 and 4, and the drop at the end shows that the reader is still
    // in step with the stream.
    const std::vector<uint8_t> stream =
        FcWireTestJoin({FcWireTestMessage(5, FileTestWords({8, 6000, 5004, 1})),
                        FcWireTestMessage(6, data), FcWireTestMessage(6, FcWireTestText("wxyz")),
                        FcWireTestMessage(15, FileTestWords({8}))});
    // 20 is the smallest window that works: a header and the 16 payload bytes the reader waits
    // for.
    for (const size_t window : {size_t(20), size_t(33), size_t(1460)}) {
        SCOPED_TRACE(window);
        CFcWireTestSink sink;
        CFcReplyReader reader;
        std::vector<uint8_t> buffer;
        size_t next = 0;
        while (next < stream.size() || !buffer.empty()) {
            // Tops the buffer up to the window. The inner min keeps the unsigned subtraction from
            // wrapping, and the outer one stops at the end of the stream.
            const size_t take = std::min(window - std::min(window, buffer.size()), stream.size() - next);
            buffer.insert(buffer.end(), stream.begin() + long(next), stream.begin() + long(next + take));
            next += take;
            uint32_t consumed = 0;
            ASSERT_TRUE(reader.Read(buffer.data(), uint32_t(buffer.size()), &consumed, &sink));
            // With a full window the reader has no reason to wait, so using nothing would mean
            // that it never gets on. A shorter buffer may have to wait for more.
            ASSERT_TRUE(consumed || buffer.size() < window) << "a full buffer must be used";
            // A tail that never becomes a message would keep the loop running for ever; leaving
            // here lets the check for an empty buffer fail instead.
            if (!consumed && next == stream.size())
                break;
            buffer.erase(buffer.begin(), buffer.begin() + consumed);
        }
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ("file 8 v1 6000/5004 " + std::string(5000, 'd') + "wxyz;drop 8;", sink.events);
        // The headers are counted along with the payload, so the sum is the whole stream, 5040
        // bytes. Taking it sets the counter back to zero, as the next line checks.
        EXPECT_EQ(stream.size(), reader.TakeUnacked());
        EXPECT_EQ(0u, reader.Unacked());
    }
}

// Five data bytes are padded to 8 and followed by a trailer of three words (version, uncompressed
// size, compressed size): 8 + 12 = 20 bytes.
TEST(FcEntry, AnEntryIsTheDataPaddedThenTheTrailer) {
    const std::vector<uint8_t> data = FcWireTestText("hello");
    std::vector<uint8_t> entry(FcEntryBytes(5));
    ASSERT_EQ(20u, entry.size());
    FcEntryBuild({0xA1B2C3D4, 9, 5}, data.data(), entry.data());
    EXPECT_EQ(FcWireTestJoin({data, {0, 0, 0}, FileTestWords({0xA1B2C3D4, 9, 5})}), entry);
    FcEntryInfo info{};
    ASSERT_TRUE(FcEntryParse(entry.data(), uint32_t(entry.size()), &info));
    EXPECT_EQ(0xA1B2C3D4u, info.version);
    EXPECT_EQ(9u, info.outputBytes);
    EXPECT_EQ(5u, info.compressedBytes);
    // A trailer that names more bytes than the entry holds.
    FcStore32(&entry[16], 9);
    // Only 8 bytes lie before the trailer, so a compressed size of 9 is the smallest that cannot
    // fit.
    EXPECT_FALSE(FcEntryParse(entry.data(), uint32_t(entry.size()), &info));
    // 11 bytes cannot even hold the 12-byte trailer.
    EXPECT_FALSE(FcEntryParse(entry.data(), 11, &info));
}

TEST(FcEntry, DecodingGivesTheServersContents) {
    std::vector<uint8_t> contents;
    // Repeats an 11-character text, which leaves the compressor plenty to gain; the index stays
    // below 11 and so never picks the terminator.
    for (unsigned i = 0; i < 3000; ++i)
        contents.push_back(uint8_t("dependency "[i % 11]));
    std::vector<uint8_t> packed(contents.size());
    unsigned packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, contents.data(), unsigned(contents.size()), nullptr,
                0, 0);
    // The case needs data that really shrank, so that the sizes in the trailer differ and decoding
    // has work to do.
    ASSERT_LT(packedBytes, contents.size());
    std::vector<uint8_t> entry(FcEntryBytes(packedBytes));
    FcEntryBuild({1, uint32_t(contents.size()), packedBytes}, packed.data(), entry.data());
    TFArray<uint8_t> decoded;
    ASSERT_TRUE(FcEntryDecode(entry.data(), uint32_t(entry.size()), &decoded));
    EXPECT_EQ(contents, std::vector<uint8_t>(decoded.begin(), decoded.end()));

    // An uncompressed size below the compressed one names no valid stream.
    FcStore32(&entry[entry.size() - 8], packedBytes - 1);
    // The word 8 bytes before the end is the uncompressed size, between the version and the
    // compressed size. It now says one byte less than the packed data holds, and decoding must
    // refuse it although the packed data is unchanged.
    EXPECT_FALSE(FcEntryDecode(entry.data(), uint32_t(entry.size()), &decoded));
}
