/*
 * Checks the recorder's byte format, its limits and its file handling, and the stream reader's
 * answers to damaged input. A hand-written golden stream and a helper that records the same five
 * events tie the tests together: what the recorder sends or writes must equal those bytes, and
 * reading them back and recording again must reproduce them. The damaged streams are made from the
 * same bytes by cutting or altering them. Assertions and log messages are caught by helper
 * objects, so refusals can be checked as results.
 */
#include "Engine/Event/EvtStream.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Path.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the pieces of successive Send calls, so a test sees the byte sequence and not the chunk
// borders. The bytes are copied because the recorder reuses its chunks afterwards. Destroy does
// nothing, since the tests keep the object on the stack.
class CEvtRecordTestStream final : public Event::ISendStream {
public:
    void Destroy(bool) override {}
    void Attach(Event::CContext*) override {}
    void Send(uint32_t bytes, const void* data) override {
        const auto* p = static_cast<const uint8_t*>(data);
        sent.insert(sent.end(), p, p + bytes);
    }
    Bytes sent;
};

// Header "rtve" and build 14058 (0x36EA).
const Bytes s_evtRecordTestHeader = {0x72, 0x74, 0x76, 0x65, 0xEA, 0x36, 0x00, 0x00};

// A small stream built byte by byte, and the calls that record it.
Bytes EvtRecordTestGolden() {
    Bytes golden = s_evtRecordTestHeader;
    // The top bit of the first byte is the live mark: 0x82 is live id 2, 0x02 the same id
    // replayed, and 0xAA is live id 42. Only EVENT_START carries a count, 0A 00 for 10 bytes.
    const Bytes events = {
        0x82, 0x10, 0x00, 0x00, 0x00,              // live EVENT_ADVANCE 16 ms
        0x02, 0x21, 0x00, 0x00, 0x00,              // replayed EVENT_ADVANCE 33 ms
        0x84, 0x0A, 0x00, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,  // EVENT_START, 10 bytes
        0x86,                                      // EVENT_DESTROY
        0xAA, 0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,  // EVENT_ADVANCE_DONE {7, 8}
    };
    golden.insert(golden.end(), events.begin(), events.end());
    return golden;
}

// Must stay in step with the golden bytes in order, values and live marks; changing one side alone
// breaks the tests that use both.
void EvtRecordTestFill(Event::CIRecord& recorder) {
    const uint32_t ms16 = 16, ms33 = 33;
    const uint8_t start[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint32_t done[2] = {7, 8};
    recorder.Record(EVENT_ADVANCE, 4, &ms16, true);
    recorder.Record(EVENT_ADVANCE, 4, &ms33, false);
    recorder.Record(EVENT_START, 10, start, true);
    recorder.Record(EVENT_DESTROY, 0, nullptr, true);
    recorder.Record(EVENT_ADVANCE_DONE, 8, done, true);
}

}  // namespace

TEST(EvtRecord, SendStreamMatchesTheGoldenBytesAndReadsBack) {
    Event::CIRecord recorder;
    CEvtRecordTestStream stream;
    EvtRecordTestFill(recorder);
    // These 33 bytes are the events alone. The 8 header bytes are added by Send and are not
    // counted as buffered.
    EXPECT_EQ(recorder.GetBufferedBytes(), 5u + 5u + 13u + 1u + 9u);
    recorder.Send(&stream);
    const Bytes golden = EvtRecordTestGolden();
    EXPECT_EQ(stream.sent, golden);
    EXPECT_EQ(recorder.GetBufferedBytes(), 0u);

    // Read back and written again: the same bytes. The header goes out once.
    Event::CStreamReader reader(golden.data(), uint32_t(golden.size()));
    Event::CIRecord again;
    CEvtRecordTestStream copy;
    Event::StreamEvent event;
    unsigned events = 0;
    while (reader.Next(&event) == Event::STREAM_EVENT) {
        again.Record(event.id, event.bytes, event.payload, event.live);
        // Sending after each event gives five sends, yet the copy must hold a single header as the
        // golden stream does.
        again.Send(&copy);
        ++events;
    }
    // The loop has already seen the end once, so this also checks that asking again gives the same
    // answer.
    EXPECT_EQ(reader.Next(&event), Event::STREAM_END);
    EXPECT_EQ(events, 5u);
    EXPECT_EQ(copy.sent, golden);
}

TEST(EvtRecord, EventsThatBreakTheFormatAreRefused) {
    struct Case {
        uint32_t id;
        uint32_t bytes;
        const char* assertion;
    };
    // 43 is the first id past the table. The next two have a fixed size that the given count
    // misses, and the last is a variable-size id one byte beyond what the 16-bit count can hold.
    const Case cases[] = {
        {43, 0, "id < arrsize(s_sizeof)"},
        {EVENT_ADVANCE, 3, "s_sizeof[id] == (unsigned)-1 || s_sizeof[id] == bytes"},
        {EVENT_DESTROY, 4, "s_sizeof[id] == (unsigned)-1 || s_sizeof[id] == bytes"},
        {EVENT_QUEUED, 0x10000, "bytes <= EVT_RECORD_PAYLOAD_MAX"},
    };
    const Bytes data(0x10000, 1);
    for (const Case& c : cases) {
        Event::CIRecord recorder;
        // Catching the assertion lets Record run on to its own checks, which must leave the buffer
        // empty.
        CAssertCatcher catcher;
        recorder.Record(c.id, c.bytes, data.data(), true);
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.id;
        EXPECT_EQ(recorder.GetBufferedBytes(), 0u);
    }
}

TEST(EvtRecord, ARecordBeyondTheLimitIsDroppedAndRecordingGoesOn) {
    Event::CIRecord recorder;
    // The limit is 524288 + 100 = 524388. Eight records of 65538 bytes make 524304 and fit; a
    // ninth would make 589842.
    recorder.SetLimit(FILE_FLUSH_CHUNK_SIZE + 100);
    const Bytes data(0xFFFF, 2);
    CLogCatcher log;
    // Without a file nothing is flushed, so the buffer reaches the limit.
    for (int i = 0; i < 8; ++i)
        recorder.Record(EVENT_QUEUED, 0xFFFF, data.data(), true);
    EXPECT_EQ(recorder.GetBufferedBytes(), 8u * 0x10002);
    recorder.Record(EVENT_QUEUED, 0xFFFF, data.data(), true);
    EXPECT_EQ(recorder.GetBufferedBytes(), 8u * 0x10002);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Event::CIRecord::Record: EventQueue recording size of 589842 bytes "
                        u"exceeds maximum 524388"));
    const uint32_t ms = 1;
    // A refused record does not stop the recorder: 84 bytes are left below the limit, and this
    // event needs 5.
    recorder.Record(EVENT_ADVANCE, 4, &ms, true);
    EXPECT_EQ(recorder.GetBufferedBytes(), 8u * 0x10002 + 5);

    CAssertCatcher catcher;
    // The limit must be strictly greater than the flush size, so the equal value is the closest
    // one that asserts.
    recorder.SetLimit(FILE_FLUSH_CHUNK_SIZE);
    EXPECT_TRUE(catcher.Saw("bytes > FILE_FLUSH_CHUNK_SIZE"));
}

TEST(EvtRecord, AFileRecorderWritesTheStreamAndDeletesItOnClose) {
    const char16_t* name = u"EvtRecordTest.evt";
    char16_t dir[1024], full[1024];
    PlatformGetExeDirectory(1024, dir);
    PathCombine(full, dir, name, 1024);
    std::string fullUtf8;
    // The narrowing keeps one byte per character, which is enough for an ASCII path.
    for (const char16_t* c = full; *c; ++c)
        fullUtf8 += *c == u'\\' ? '/' : char(*c);

    Event::CIRecord recorder;
    ASSERT_EQ(recorder.Open(name), 1u);
    // The count covers the whole process, so this expects no other recorder to have a file open.
    EXPECT_EQ(Event::EvtRecordGetOpenFiles(), 1u);
    EvtRecordTestFill(recorder);
    recorder.Flush();
    // Flush only issues the write; without the wait the file could still be empty or incomplete
    // when it is read.
    recorder.WaitWrites();
    std::ifstream file(fullUtf8, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, EvtRecordTestGolden());

    recorder.Close();
    EXPECT_EQ(Event::EvtRecordGetOpenFiles(), 0u);
    EXPECT_FALSE(std::ifstream(fullUtf8).good());
}

TEST(EvtRecord, AFileThatCannotBeOpenedIsLogged) {
    CLogCatcher log;
    Event::CIRecord recorder;
    EXPECT_EQ(recorder.Open(u"no-such-folder/x.evt"), 0u);
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // A search limited to position 0 tests for a prefix. The error number after the bracket is
    // left out, as it depends on the system.
    EXPECT_EQ(errors[0].rfind(u"EvtRec: unable to open 'no-such-folder/x.evt' (", 0), 0u);
    const uint32_t ms = 1;
    recorder.Record(EVENT_ADVANCE, 4, &ms, true);
    recorder.Flush();  // buffered, never written
    EXPECT_EQ(recorder.GetBufferedBytes(), 5u);
}

TEST(EvtStreamReader, BadStreamsEndWithAnErrorAndNoOverRead) {
    const Bytes golden = EvtRecordTestGolden();
    struct Case {
        Bytes bytes;
        unsigned events;  // read before the fault
        const char* error;
    };
    Bytes otherBuild = golden;
    // Byte 4 is the lowest byte of the build number, so EA to EB turns 14058 into 14059.
    otherBuild[4] = 0xEB;
    Bytes badMagic = golden;
    badMagic[0] = 'R';
    Bytes badId = s_evtRecordTestHeader;
    badId.push_back(0x80 | 43);
    // The cuts follow the golden layout: header at 0, events at 8, 13 and 18. Length 16 ends two
    // bytes into the second payload, so one event is read; length 20 ends between the two count
    // bytes of EVENT_START; length 30 lacks the last of its ten payload bytes.
    const Case cases[] = {
        {Bytes(golden.begin(), golden.begin() + 7), 0, "truncated header"},
        {badMagic, 0, "not an event stream"},
        {otherBuild, 0, "recorded by another build"},
        {badId, 0, "unknown event id"},
        {Bytes(golden.begin(), golden.begin() + 8 + 5 + 3), 1, "truncated event"},  // in a payload
        {Bytes(golden.begin(), golden.begin() + 8 + 10 + 2), 2, "truncated event"},  // in a size
        {Bytes(golden.begin(), golden.begin() + 8 + 10 + 3 + 9), 2, "truncated event"},
    };
    for (const Case& c : cases) {
        // An exact-size copy, so that the sanitizer sees any read past the end.
        auto* copy = new uint8_t[c.bytes.size()];
        std::copy(c.bytes.begin(), c.bytes.end(), copy);
        Event::CStreamReader reader(copy, uint32_t(c.bytes.size()));
        Event::StreamEvent event;
        unsigned events = 0;
        Event::EStreamResult result;
        // Header errors also come out of Next, not the constructor, so those cases leave the loop
        // with zero events.
        while ((result = reader.Next(&event)) == Event::STREAM_EVENT)
            ++events;
        EXPECT_EQ(result, Event::STREAM_ERROR);
        EXPECT_EQ(events, c.events);
        EXPECT_STREQ(reader.GetError(), c.error);
        // An error is final: a further call must repeat it and not resume in the middle of the
        // stream.
        EXPECT_EQ(reader.Next(&event), Event::STREAM_ERROR);
        delete[] copy;
    }
}
