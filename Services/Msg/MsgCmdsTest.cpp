/*
 * Checks the compact message format from three sides: the sizes computed from a description, the
 * bytes a record packs to, and the record rebuilt from those bytes. Most tests write the expected
 * bytes by hand, pass records through SendCmds, or feed wire bytes without their two-byte id to
 * Receive. AllKinds, AllKindsRecord and AllKindsWire are one message in three forms and must be
 * changed together. Tests of broken input or descriptions expect a failing result and, where one
 * is raised, the text of the assertion.
 */
#include "Services/Msg/MsgCmds.h"

#include "Services/Msg/MsgTestBytes.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cmds = std::vector<uint32_t>;

constexpr uint32_t WIDE = MSG_FIELD_MAX_BYTES_LARGE;

// Sends a compact record through a stage; the bytes that left it.
std::vector<uint8_t> SendCmds(const Cmds& cmds, const CMsgTestBytes& record, bool* sent = nullptr) {
    CMsgTestStageSink sink;
    unsigned wireBytes = 0;
    const bool ok = Msg::MsgPackCmds(cmds.data(), uint32_t(cmds.size()), record.Data(),
                                     record.Size(), &sink.Stage(), &wireBytes);
    if (sent)
        *sent = ok;
    // The sink is read after packing ends. The byte count must match even when packing stops
    // early, since the failing records come through here too.
    const std::vector<uint8_t>& wire = sink.Flushed();
    EXPECT_EQ(wireBytes, wire.size());
    return wire;
}

// What one Receive call ended with. A record that did not complete keeps its full capacity; a
// complete one is cut to the size MsgProcess reported.
struct Received {
    Msg::EMsgProcess result;
    std::vector<uint8_t> record;  // the bytes written, up to the capacity
    unsigned consumed;
};

// Feeds the bytes after the id in pieces of step bytes (0: all at once)
// into a record of capacity bytes.
Received Receive(const Cmds& cmds, const std::vector<uint8_t>& input, unsigned step,
                 uint32_t capacity = 1024) {
    // Eight guard bytes follow the capacity that MsgProcess is told about; they must still read
    // 0xEE at the end, which catches a write just past the limit.
    std::vector<uint8_t> record(capacity + 8, 0xEE);
    Msg::MsgCmdsRecvState state;
    Msg::MsgProcessStart(&state, cmds.data(), uint32_t(cmds.size()));
    const uint8_t* cursor = input.data();
    const uint8_t* end = input.data() + input.size();
    uint32_t recordBytes = 0;
    Msg::EMsgProcess result = Msg::MSG_PROCESS_MORE;
    // Runs at least once, so empty input still reaches MsgProcess, and one state carries a field
    // that is split between pieces.
    do {
        // Comparing the bytes left with step keeps the pointer inside the input: with 78 bytes and
        // step 7, eleven full pieces leave 1 byte, and the last piece stops at end.
        const uint8_t* pieceEnd = step && unsigned(end - cursor) > step ? cursor + step : end;
        result = Msg::MsgProcess(&state, &cursor, pieceEnd, record.data(), capacity, &recordBytes);
        if (result == Msg::MSG_PROCESS_MORE) {
            EXPECT_EQ(cursor, pieceEnd);
        }
    } while (result == Msg::MSG_PROCESS_MORE && cursor != end);
    for (size_t i = capacity; i < record.size(); ++i)
        EXPECT_EQ(record[i], 0xEE) << "written past the capacity";
    record.resize(result == Msg::MSG_PROCESS_DONE ? recordBytes : capacity);
    return {result, record, unsigned(cursor - input.data())};
}

// The record's id comes from the description, and MsgProcess expects input that starts after it.
// The wire must hold at least two bytes.
std::vector<uint8_t> AfterId(const std::vector<uint8_t>& wire) {
    return std::vector<uint8_t>(wire.begin() + 2, wire.end());
}

// A description with every kind; the struct holds up to three elements.
const Cmds& AllKinds() {
    static const Cmds s_cmds = {
        0x0101,
        MSG_FIELD(MSG_FIELD_DWORD, 0, 0),
        MSG_FIELD(MSG_FIELD_DWORD1, 0, 0),
        MSG_FIELD(MSG_FIELD_DWORD2, 0, 0),
        MSG_FIELD(MSG_FIELD_DWORD3, 0, 0),
        MSG_FIELD(MSG_FIELD_UINT, 0, 2),
        MSG_FIELD(MSG_FIELD_UINT_B, 0, 8),
        MSG_FIELD(MSG_FIELD_BYTES, 0, 3),
        MSG_FIELD(MSG_FIELD_BYTES_B, 0, 2),
        MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 1, 4),
        MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0),
        MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 2, 2),
        MSG_FIELD(MSG_FIELD_ARRAY_DATA_B, 0, 0),
        MSG_FIELD(MSG_FIELD_STRING, 1, 4),
        MSG_FIELD(MSG_FIELD_STRUCT, 0, 3),
        MSG_FIELD(MSG_FIELD_DWORD, 0, 0),
        MSG_FIELD(MSG_FIELD_STRING, 1, 2),
    };
    return s_cmds;
}

// The record of AllKinds with two elements, as received (fill 0xDD), and
// the room of the third element.
CMsgTestBytes AllKindsRecord(unsigned elements = 2) {
    CMsgTestBytes record;
    record.U32(0x0101).U32(0x11111111).U32(0x22222222).U32(3).U32(4).U32(5).U32(6).U32(7);
    // The 2-byte value 0xBEEF takes a 4-byte slot in memory, the 8-byte one takes 8, and the byte
    // fields of 3 and 2 follow without padding, so the next count begins at offset 49.
    record.U32(0xBEEF).U64(0x8877665544332211).Raw("abc", 3).Raw("de", 2);
    // Room for four 2-byte elements is 8 bytes; two are present, so 4 bytes of fill remain.
    record.U32(2).U16(0x0A0A).U16(0x0B0B).Fill(0xDD, 4);
    record.U32(1).U32(0x0C0C0C0C).Fill(0xDD, 4);
    record.Chars16("ab").U16(0).Fill(0xDD, 2);
    record.U32(elements);
    for (unsigned i = 0; i < elements; ++i)
        record.U32(0x100 + i).Chars16("x").U16(0);
    return record;
}

// The same message as it travels, 80 bytes with the id: the id, array counts and string lengths
// take 2 bytes, the struct count 1, and fill, unused room and string terminators are not sent.
CMsgTestBytes AllKindsWire() {
    CMsgTestBytes wire;
    wire.U16(0x0101).U32(0x11111111).U32(0x22222222).U32(3).U32(4).U32(5).U32(6).U32(7);
    wire.U16(0xBEEF).U64(0x8877665544332211).Raw("abc", 3).Raw("de", 2);
    wire.U16(2).U16(0x0A0A).U16(0x0B0B);
    wire.U16(1).U32(0x0C0C0C0C);
    wire.U16(2).Chars16("ab");
    wire.U8(2);
    for (unsigned i = 0; i < 2; ++i)
        wire.U32(0x100 + i).U16(1).Chars16("x");
    return wire;
}

TEST(MsgCmdsTest, SizesOfEveryKind) {
    const Cmds& cmds = AllKinds();
    // One term per word of AllKinds up to the struct count, 85 bytes in all. An element takes 4
    // bytes plus a two-character string of 4, so the record is 85 + 24 = 109 bytes and the maximum
    // 85 + 32 = 117.
    const uint32_t head = 4 + 4 + 4 + 8 + 12 + 4 + 8 + 3 + 2 + 4 + 8 + 4 + 8 + 8 + 4;
    EXPECT_EQ(MsgCmdsRecordBytes(cmds.data(), uint32_t(cmds.size())), head + 3 * 8);
    // One element more than the count allows.
    EXPECT_EQ(MsgCmdsComputeSize(cmds.data(), uint32_t(cmds.size()), WIDE), head + 4 * 8);
    const uint32_t idOnly = 9;
    EXPECT_EQ(MsgCmdsComputeSize(&idOnly, 1, WIDE), 4u);
}

TEST(MsgCmdsTest, EveryKindSentAndReceived) {
    CMsgTestBytes sendRecord = AllKindsRecord(2);
    sendRecord.Fill(0x77, 8);  // the third element's room
    const CMsgTestBytes wire = AllKindsWire();
    EXPECT_EQ(SendCmds(AllKinds(), sendRecord), wire.Vector());

    for (unsigned step : {0u, 1u, 2u, 3u, 7u}) {
        const Received received = Receive(AllKinds(), AfterId(wire.Vector()), step);
        ASSERT_EQ(received.result, Msg::MSG_PROCESS_DONE) << step;
        EXPECT_EQ(received.record, AllKindsRecord(2).Vector()) << step;
        EXPECT_EQ(received.consumed, wire.Size() - 2);
    }
}

TEST(MsgCmdsTest, EveryCutIsIncompleteThenCompletes) {
    // Each of the 78 shorter prefixes, the empty one included, must ask for more, and the rest
    // must then complete the same record from the saved state.
    const std::vector<uint8_t> input = AfterId(AllKindsWire().Vector());
    for (size_t cut = 0; cut < input.size(); ++cut) {
        Msg::MsgCmdsRecvState state;
        const Cmds& cmds = AllKinds();
        Msg::MsgProcessStart(&state, cmds.data(), uint32_t(cmds.size()));
        std::vector<uint8_t> record(1024);
        uint32_t recordBytes = 0;
        const uint8_t* cursor = input.data();
        ASSERT_EQ(Msg::MsgProcess(&state, &cursor, input.data() + cut, record.data(), 1024,
                                  &recordBytes),
                  Msg::MSG_PROCESS_MORE)
            << cut;
        EXPECT_EQ(Msg::MsgProcess(&state, &cursor, input.data() + input.size(), record.data(),
                                  1024, &recordBytes),
                  Msg::MSG_PROCESS_DONE)
            << cut;
        record.resize(recordBytes);
        EXPECT_EQ(record, AllKindsRecord(2).Vector()) << cut;
        // Idle again for the next message.
        EXPECT_EQ(state.recvFieldOffset | state.recvFieldBytes | state.recvFieldMaxBytes |
                      state.recvStructCount,
                  0u);
    }
}

TEST(MsgCmdsTest, ValueWidthsSizeSendAndReceiveAlike) {
    for (uint32_t kind : {MSG_FIELD_UINT, MSG_FIELD_UINT_B}) {
        for (uint32_t width : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(width));
            const Cmds cmds = {3, MSG_FIELD(kind, 0, width), MSG_FIELD(MSG_FIELD_DWORD, 0, 0)};
            const uint32_t slot = width == 8 ? 8 : 4;
            EXPECT_EQ(MsgCmdsComputeSize(cmds.data(), 3, WIDE), 4 + slot + 4);
            CMsgTestBytes record;
            record.U32(3);
            const uint64_t value = 0x8877665544332211;
            // On a little-endian machine Raw takes the low bytes, so a 4-byte slot holds
            // 0x44332211, and the bytes above a narrower width must be left out of the wire.
            record.Raw(&value, slot).U32(0xCAFE);
            const std::vector<uint8_t> wire = SendCmds(cmds, record);
            const CMsgTestBytes expected =
                CMsgTestBytes().U16(3).Raw(&value, width).U32(0xCAFE);
            EXPECT_EQ(wire, expected.Vector());
            const Received received = Receive(cmds, AfterId(wire), 1);
            ASSERT_EQ(received.result, Msg::MSG_PROCESS_DONE);
            CMsgTestBytes back;
            // What is not sent comes back as zero: width 2 gives 0x8877665544332211 & 0xFFFF =
            // 0x2211 in a 4-byte slot. Width 8 takes the value as it is, because a shift by 64 is
            // undefined.
            const uint64_t low = width == 8 ? value : value & ((uint64_t(1) << (8 * width)) - 1);
            back.U32(3).Raw(&low, slot).U32(0xCAFE);
            EXPECT_EQ(received.record, back.Vector());
        }
    }
}

TEST(MsgCmdsTest, StringLengthMustStayBelowTheCount) {
    const Cmds cmds = {4, MSG_FIELD(MSG_FIELD_STRING, 1, 32)};
    CMsgTestBytes longest;
    // 31 characters fill 62 bytes and leave just the terminator's 2 of the 64, so this is the
    // longest accepted length.
    longest.U16(31).Fill('z', 62);
    const Received accepted = Receive(cmds, longest.Vector(), 0);
    ASSERT_EQ(accepted.result, Msg::MSG_PROCESS_DONE);
    ASSERT_EQ(accepted.record.size(), 4u + 64);
    EXPECT_EQ(accepted.record[4 + 62], 0);
    EXPECT_EQ(accepted.record[4 + 63], 0);

    CMsgTestBytes shortOne;
    shortOne.U16(2).Chars16("hi");
    const Received padded = Receive(cmds, shortOne.Vector(), 0);
    ASSERT_EQ(padded.result, Msg::MSG_PROCESS_DONE);
    // After the 4-byte id, two characters and their terminator take 6 bytes; the rest of the room
    // must be filled with 0xDD rather than keep the 0xEE of Receive.
    for (unsigned i = 4 + 6; i < 4 + 64; ++i)
        EXPECT_EQ(padded.record[i], 0xDD) << i;

    CMsgTestBytes tooLong;
    tooLong.U16(32).Fill('z', 64);
    EXPECT_EQ(Receive(cmds, tooLong.Vector(), 0).result, Msg::MSG_PROCESS_BAD);
}

TEST(MsgCmdsTest, CountsAboveTheirWordAreBad) {
    const struct {
        const char* name;
        Cmds cmds;
        CMsgTestBytes input;
    } cases[] = {
        {"array count", {5, MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 0, 4), MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0)},
         CMsgTestBytes().U16(5).Fill(1, 5)},
        {"struct count", {5, MSG_FIELD(MSG_FIELD_STRUCT, 0, 2), MSG_FIELD(MSG_FIELD_DWORD, 0, 0)},
         CMsgTestBytes().U8(3).Fill(1, 12)},
    };
    // The counts are one above their words, 5 of 4 and 3 of 2. One-byte steps also split the
    // 2-byte array count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Receive(c.cmds, c.input.Vector(), 0).result, Msg::MSG_PROCESS_BAD);
        EXPECT_EQ(Receive(c.cmds, c.input.Vector(), 1).result, Msg::MSG_PROCESS_BAD);
    }
}

TEST(MsgCmdsTest, StructOfNoElementsEndsTheMessage) {
    const Cmds cmds = {6, MSG_FIELD(MSG_FIELD_STRUCT, 0, 2), MSG_FIELD(MSG_FIELD_DWORD, 0, 0)};
    // The count byte 0 ends the message, so the two 0x55 bytes belong to whatever follows and must
    // stay unread.
    const std::vector<uint8_t> input = {0, 0x55, 0x55};
    const Received received = Receive(cmds, input, 0);
    ASSERT_EQ(received.result, Msg::MSG_PROCESS_DONE);
    EXPECT_EQ(received.consumed, 1u);
    EXPECT_EQ(received.record, CMsgTestBytes().U32(6).U32(0).Vector());

    // Sending skips the room of the elements.
    const CMsgTestBytes record = CMsgTestBytes().U32(6).U32(0).Fill(0x99, 8);
    // Id 6 in two bytes and the count 0 in one; none of the 8 bytes of room are sent.
    EXPECT_EQ(SendCmds(cmds, record), (std::vector<uint8_t>{6, 0, 0}));
}

TEST(MsgCmdsTest, NeverWritesPastTheCapacity) {
    const std::vector<uint8_t> input = AfterId(AllKindsWire().Vector());
    // This is 85 + 2 * 8 = 101 bytes. Smaller capacities must fail, including 0, which cannot hold
    // even the id, while exactly 101 must succeed.
    const uint32_t full = AllKindsRecord(2).Size();
    for (uint32_t capacity = 0; capacity < full; ++capacity)
        EXPECT_EQ(Receive(AllKinds(), input, 1, capacity).result, Msg::MSG_PROCESS_BAD) << capacity;
    EXPECT_EQ(Receive(AllKinds(), input, 1, full).result, Msg::MSG_PROCESS_DONE);
}

TEST(MsgCmdsTest, SendWalkMustMatchTheRecord) {
    const Cmds cmds = {8, MSG_FIELD(MSG_FIELD_DWORD, 0, 0)};
    // The first two cases set a description of 8 bytes against records of 6 and 9. The counts
    // announce 3 of 2 and 2 of 1, and the string fills both its characters with text, leaving no
    // terminator.
    const struct {
        const char* name;
        Cmds cmds;
        CMsgTestBytes record;
        const char* text;
    } cases[] = {
        {"short", cmds, CMsgTestBytes().U32(8).U16(1), "MsgDefErr: 8"},
        {"long", cmds, CMsgTestBytes().U32(8).U32(1).U8(0), "MsgDefErr: 8"},
        {"array count above its word",
         {8, MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 0, 2), MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0)},
         CMsgTestBytes().U32(8).U32(3).Fill(0, 2), "elements <= wordCount"},
        {"struct count above its word",
         {8, MSG_FIELD(MSG_FIELD_STRUCT, 0, 1), MSG_FIELD(MSG_FIELD_DWORD, 0, 0)},
         CMsgTestBytes().U32(8).U32(2).U32(0), "elements <= wordCount"},
        {"string without room for its end", {8, MSG_FIELD(MSG_FIELD_STRING, 1, 2)},
         CMsgTestBytes().U32(8).Chars16("ab"), "chars < wordCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher catcher;
        bool sent = true;
        SendCmds(c.cmds, c.record, &sent);
        EXPECT_FALSE(sent);
        EXPECT_TRUE(catcher.Saw(c.text));
    }
}

TEST(MsgCmdsTest, DescriptionRules) {
    // Limits are crossed by as little as possible: 129 elements of 4 bytes are 516, above 512, and
    // a string of 258 characters passes 512 / 2 = 256 while staying even. String counts must be
    // even so that their bytes come in multiples of 4; 3 characters would take 6.
    const struct {
        const char* name;
        Cmds cmds;
        uint32_t maxFieldBytes;
        const char* text;
    } cases[] = {
        {"value of 3 bytes", {1, MSG_FIELD(MSG_FIELD_UINT, 0, 3)}, WIDE,
         "cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8"},
        {"value of 5 bytes", {1, MSG_FIELD(MSG_FIELD_UINT_B, 0, 5)}, WIDE,
         "cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8"},
        {"value of 6 bytes", {1, MSG_FIELD(MSG_FIELD_UINT, 0, 6)}, WIDE,
         "cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8"},
        {"value of 7 bytes", {1, MSG_FIELD(MSG_FIELD_UINT_B, 0, 7)}, WIDE,
         "cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8"},
        {"value of 9 bytes", {1, MSG_FIELD(MSG_FIELD_UINT, 0, 9)}, WIDE, "cmdBytes <= sizeof(qword)"},
        {"value of no bytes", {1, MSG_FIELD(MSG_FIELD_UINT, 0, 0)}, WIDE,
         "cmdBytes >= 1 && cmdBytes <= maxFieldBytes"},
        {"bytes above the field limit", {1, MSG_FIELD(MSG_FIELD_BYTES, 0, 513)}, 512,
         "cmdBytes >= 1 && cmdBytes <= maxFieldBytes"},
        {"array above the field limit",
         {1, MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 2, 129), MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0)}, 512,
         "arrayBytes >= 1 && arrayBytes <= maxFieldBytes"},
        {"two array counts",
         {1, MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 0, 2), MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 0, 2),
          MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0)},
         WIDE, "beforeData"},
        {"array count last", {1, MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 0, 2)}, WIDE, "beforeData"},
        {"odd string", {1, MSG_FIELD(MSG_FIELD_STRING, 1, 3)}, WIDE,
         "! (strChars & (sizeof(dword) / sizeof(wchar) - 1))"},
        {"string of bytes", {1, MSG_FIELD(MSG_FIELD_STRING, 0, 2)}, WIDE,
         "MSG_FIELD_INDEX_GET(word) == 1"},
        {"string above half the limit", {1, MSG_FIELD(MSG_FIELD_STRING, 1, 258)}, 512,
         "strChars >= 1 && strChars <= maxFieldBytes / 2"},
        {"two structs",
         {1, MSG_FIELD(MSG_FIELD_STRUCT, 0, 2), MSG_FIELD(MSG_FIELD_STRUCT, 0, 2),
          MSG_FIELD(MSG_FIELD_DWORD, 0, 0)},
         WIDE, "!*sawStruct"},
        {"struct of 129", {1, MSG_FIELD(MSG_FIELD_STRUCT, 0, 129), MSG_FIELD(MSG_FIELD_DWORD, 0, 0)},
         WIDE, "cmdBytes >= 1 && cmdBytes <= MSG_FIELD_MAX_STRUCT_COUNT"},
        {"struct last", {1, MSG_FIELD(MSG_FIELD_STRUCT, 0, 2)}, WIDE, "i + 1 < count"},
        {"unknown kind", {1, MSG_FIELD(13, 0, 2)}, WIDE,
         "No valid case for switch variable 'MsgField'"},
        {"no words", {}, WIDE, "count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher catcher;
        EXPECT_EQ(MsgCmdsComputeSize(c.cmds.data(), uint32_t(c.cmds.size()), c.maxFieldBytes), 0u);
        EXPECT_TRUE(catcher.Saw(c.text));
    }
}

TEST(MsgCmdsTest, UnknownKindIsBadOnReceipt) {
    // MsgProcessStart returns nothing, so an unknown kind can only show as the result of
    // MsgProcess, together with the assertion.
    const Cmds cmds = {1, MSG_FIELD(14, 0, 2)};
    CAssertCatcher catcher;
    EXPECT_EQ(Receive(cmds, {1, 2, 3}, 0).result, Msg::MSG_PROCESS_BAD);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'MsgField'"));
}

}  // namespace
