/*
 * Checks the round trip through CMsgPackBuffer against wire bytes written out by hand. A struct
 * mirrors the large definition, so the unpacked record can be read through its members and then
 * packed again to the same bytes. Further tests pin where variable parts lie in the array, which
 * inputs answer null, and the size from which a packed record is refused. The definitions are
 * writable, since preparing one stores its sizes in it.
 */
#include "Services/Msg/MsgPackBuffer.h"

#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgTestBytes.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 1)
struct GoldenItem {
    uint16_t word;
    const char* text;
};
// The members follow s_goldenDef in order and without gaps, because the unpacked record is read
// through this struct. Pads have no member, while a variable array or buffer has two, its count
// and then its pointer. A field added to one side must be added to the other.
struct GoldenMsg {
    uint16_t id;
    uint8_t byte;
    uint16_t word;
    uint32_t varint;
    uint64_t qword;
    uint32_t dword;
    uint32_t dword2[2];
    uint32_t dword3[3];
    uint32_t dword4[4];
    uint8_t blob16[16];
    uint8_t blob28[28];
    const char16_t* string;
    const char* cstring;
    GoldenItem* optional;
    GoldenItem* fixed;
    uint8_t smallCount;
    GoldenItem* small;
    uint16_t largeCount;
    GoldenItem* large;
    const uint8_t* bufferFixed;
    uint8_t bufferSmallBytes;
    const uint8_t* bufferSmall;
    uint16_t bufferLargeBytes;
    const uint8_t* bufferLarge;
    uint32_t raw;
    uint8_t last;
};
#pragma pack(pop)

constexpr uint16_t GOLDEN_ID = 0x1234;

MsgFieldDef s_goldenItem[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_CSTRING, 4),
                              MsgFieldMake(MP_END)};

// Every field kind, pads and the padded end last.
MsgFieldDef s_goldenDef[] = {
    MsgFieldMake(MP_MSGID, GOLDEN_ID),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_WORD),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_QWORD),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD_X2),
    MsgFieldMake(MP_DWORD_X3),
    MsgFieldMake(MP_DWORD_X4),
    MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_BLOB28),
    MsgFieldMake(MP_STRING, 6),
    MsgFieldMake(MP_CSTRING, 6),
    MsgFieldMake(MP_OPTIONAL, 0, s_goldenItem),
    MsgFieldMake(MP_ARRAY_FIXED, 2, s_goldenItem),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, 3, s_goldenItem),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, 3, s_goldenItem),
    MsgFieldMake(MP_BUFFER_FIXED, 3),
    MsgFieldMake(MP_BUFFER_VAR_SMALL, 4),
    MsgFieldMake(MP_BUFFER_VAR_LARGE, 300),
    MsgFieldMake(MP_DWORD_RAW),
    MsgFieldMake(MP_PAD, 8),
    MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_PAD4_END),
};

// The message's wire bytes, value by value; *unpackedBytes receives the
// bytes before the closing pad, which the unpacker does not read.
CMsgTestBytes GoldenWire(unsigned* unpackedBytes) {
    CMsgTestBytes wire;
    wire.U16(GOLDEN_ID).U8(0xAB).U16(0xABCD);
    // Seven bits a byte, lowest first, with the high bit set while more follow: 0x65 + (0x0E << 7)
    // + (0x26 << 14) = 101 + 1792 + 622592 = 624485.
    wire.Raw("\xE5\x8E\x26", 3);  // varint 624485
    wire.U64(0x0807060504030201).U32(0xDEADBEEF);
    wire.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(8).U32(9);
    for (uint8_t i = 0; i < 16 + 28; ++i)
        wire.U8(0x40 + i);
    wire.Chars16("abc").U16(0);
    // The length of 4 takes in the literal's own NUL, which belongs to the wire; the item texts
    // below do the same.
    wire.Raw("xyz", 4);
    wire.U8(1).U16(0x0102).Raw("a", 2);                   // optional
    wire.U16(3).Raw("b", 2).U16(4).U8(0);                 // fixed array of 2
    wire.U8(1).U16(5).Raw("cd", 3);                       // small array of 1
    wire.U16(0);                                          // large array of 0
    wire.U8(0x0A).U8(0x0B).U8(0x0C);                      // fixed buffer
    wire.U8(2).U8(0x0D).U8(0x0E);                         // small buffer
    wire.U16(300);
    for (unsigned i = 0; i < 300; ++i)
        wire.U8(uint8_t(i));
    wire.U32(0x12345678);
    // 444 bytes stand before this pad, so 4 zeros bring it to 448. A pad on an aligned position
    // writes a whole unit, hence no outer modulo here.
    wire.Fill(0, 8 - wire.Size() % 8);
    wire.U8(0x5A);
    *unpackedBytes = wire.Size();
    // The closing pad does write nothing when aligned, which the outer modulo gives. Here 449
    // bytes get 3 more, 452 in all.
    wire.Fill(0, (4 - wire.Size() % 4) % 4);
    return wire;
}

TEST(MsgPackBufferTest, GoldenMessageReadAndWrittenBack) {
    unsigned unpackedBytes;
    const CMsgTestBytes golden = GoldenWire(&unpackedBytes);
    CMsgPackBuffer reader;
    auto* msg = static_cast<const GoldenMsg*>(reader.Unpack(s_goldenDef, golden.Data(), golden.Size()));
    ASSERT_NE(msg, nullptr);
    // Unpack has filled in defSize by now, so the definition's own sum can be held against the
    // struct.
    EXPECT_EQ(s_goldenDef[0].defSize, sizeof(GoldenMsg));
    // Shows that the struct has no padding: 101 bytes up to blob28, nine pointers and 11 bytes of
    // counts and closing values, 184 with 8-byte pointers.
    EXPECT_EQ(sizeof(GoldenMsg), 2 + 1 + 2 + 4 + 8 + 4 + 8 + 12 + 16 + 16 + 28 + 9 * sizeof(void*) +
                                     1 + 2 + 1 + 2 + 4 + 1);

    // Copied to locals first, because the EXPECT macros bind their arguments by reference and
    // members of a packed struct may be misaligned.
    const uint32_t varint = msg->varint, raw = msg->raw, dword = msg->dword;
    const uint8_t last = msg->last, smallCount = msg->smallCount;
    const uint16_t largeCount = msg->largeCount;
    EXPECT_EQ(varint, 624485u);
    EXPECT_EQ(dword, 0xDEADBEEFu);
    EXPECT_EQ(raw, 0x12345678u);
    EXPECT_EQ(last, 0x5A);
    EXPECT_EQ(smallCount, 1);
    EXPECT_EQ(largeCount, 0);
    const char16_t* string = msg->string;
    char16_t first;
    // Copied out, since a string inside wire bytes need not be aligned for char16_t.
    std::memcpy(&first, string, sizeof(first));
    EXPECT_EQ(first, u'a');
    // Strings point into the packed bytes.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(string), golden.Data());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(string), golden.Data() + golden.Size());
    const GoldenItem* fixed = msg->fixed;
    const char* secondText = fixed[1].text;
    EXPECT_STREQ(secondText, "");
    const GoldenItem* optional = msg->optional;
    const uint16_t optionalWord = optional->word;
    EXPECT_EQ(optionalWord, 0x0102);

    // A separate writer leaves msg alone while it is read: Pack refills its own array, and msg
    // lies in the reader's.
    CMsgPackBuffer writer;
    unsigned packedBytes = 0;
    const uint8_t* packed = writer.Pack(s_goldenDef, msg, sizeof(GoldenMsg), &packedBytes);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + packedBytes), golden.Vector());

    // Every shorter cut is incomplete, never bad.
    CMsgUnpackAllocator allocator;
    std::vector<uint8_t> record(sizeof(GoldenMsg));
    // Stops below unpackedBytes, not the full size: with 449 of the 452 bytes the message is
    // already complete.
    for (unsigned cut = 0; cut < unpackedBytes; ++cut) {
        const uint8_t* cursor = golden.Data();
        // Starts true, so the check below passes only when MsgUnpack itself clears it.
        bool error = true;
        EXPECT_EQ(Msg::MsgUnpack(s_goldenDef, &cursor, cursor + cut, record.data(), &allocator,
                                 &error),
                  nullptr);
        EXPECT_FALSE(error) << "cut at " << cut;
    }
}

TEST(MsgPackBufferTest, UnpackedRecordLiesInTheBuffer) {
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_MSGID, 3), MsgFieldMake(MP_BUFFER_VAR_SMALL, 40),
                                  MsgFieldMake(MP_OPTIONAL, 0, s_goldenItem), MsgFieldMake(MP_END)};
    const CMsgTestBytes wire =
        CMsgTestBytes().U16(3).U8(5).Raw("hello", 5).U8(1).U16(9).Raw("ok", 3);
    CMsgPackBuffer buffer;
    auto* record = static_cast<uint8_t*>(buffer.Unpack(s_def, wire.Data(), wire.Size()));
    ASSERT_NE(record, nullptr);
    const uint8_t* bytes;
    // The id takes 2 bytes and the length 1, so the first pointer sits unaligned at offset 3 and
    // the second right behind it, at 11 with 8-byte pointers. That makes a record of 19 bytes,
    // with "hello" at 19 and the item at 24.
    std::memcpy(&bytes, record + 3, sizeof(bytes));
    const uint8_t* item;
    std::memcpy(&item, record + 3 + sizeof(void*), sizeof(item));
    // The record first, then its variable parts in the order met, unrounded.
    const unsigned recordBytes = 3 + 2 * sizeof(void*);
    EXPECT_EQ(bytes, record + recordBytes);
    EXPECT_EQ(item, record + recordBytes + 5);
    EXPECT_EQ(std::memcmp(bytes, "hello", 5), 0);

    unsigned packedBytes = 0;
    const uint8_t* packed = buffer.Pack(s_def, record, recordBytes, &packedBytes);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + packedBytes), wire.Vector());
}

TEST(MsgPackBufferTest, IncompleteBadAndWrongRecords) {
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_MSGID, 3), MsgFieldMake(MP_ARRAY_VAR_SMALL, 1, s_goldenItem),
                                  MsgFieldMake(MP_END)};
    CMsgPackBuffer buffer;
    // A count of 1 is allowed, but just one byte of the item's word follows.
    const CMsgTestBytes incomplete{3, 0, 1, 7};
    EXPECT_EQ(buffer.Unpack(s_def, incomplete.Data(), incomplete.Size()), nullptr);
    // A count of 2 exceeds the field's limit of 1, so no further bytes could mend it.
    const CMsgTestBytes bad{3, 0, 2};
    EXPECT_EQ(buffer.Unpack(s_def, bad.Data(), bad.Size()), nullptr);

    // A record shorter than the definition.
    const uint8_t shortRecord[4] = {3, 0, 0, 0};
    // Starts at 1 so that the 0 expected below must have been written by Pack.
    unsigned packedBytes = 1;
    EXPECT_EQ(buffer.Pack(s_def, shortRecord, sizeof(shortRecord), &packedBytes), nullptr);
    EXPECT_EQ(packedBytes, 0u);

    static MsgFieldDef s_noId[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_END)};
    // Has to exist before the call, since Prepare asserts on a definition that does not begin with
    // the id and then answers false.
    CAssertCatcher catcher;
    EXPECT_EQ(buffer.Unpack(s_noId, incomplete.Data(), incomplete.Size()), nullptr);
    EXPECT_TRUE(catcher.Saw("def[0].fieldType == MP_MSGID"));
}

TEST(MsgPackBufferTest, ARecordOf64KiBOrMoreIsRefusedWithoutAnAssertion) {
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_MSGID, 3), MsgFieldMake(MP_BUFFER_VAR_LARGE, 0xFFFF),
                                  MsgFieldMake(MP_END)};
    const std::vector<uint8_t> payload(0xFFFF, 7);
    const uint8_t* bytes = payload.data();
    struct {
        uint16_t count;
        unsigned packedBytes;  // id, count, bytes
        bool packs;
    } const cases[] = {{0xFFFF - 4, 0xFFFF, true}, {0xFFFF - 3, 0x10000, false}, {0xFFFF, 0x10003, false}};
    for (const auto& c : cases) {
        uint8_t record[4 + sizeof(bytes)] = {3, 0};
        std::memcpy(record + 2, &c.count, sizeof(c.count));
        std::memcpy(record + 4, &bytes, sizeof(bytes));
        CMsgPackBuffer buffer;
        CAssertCatcher catcher;
        unsigned packedBytes = 1;
        const uint8_t* packed = buffer.Pack(s_def, record, sizeof(record), &packedBytes);
        EXPECT_EQ(packed != nullptr, c.packs) << c.count;
        EXPECT_EQ(packedBytes, c.packs ? c.packedBytes : 0u) << c.count;
        // The refusal is logged and answered with null, so oversized data must not reach an
        // assertion.
        EXPECT_EQ(catcher.Count(), 0u);
    }
}

}  // namespace
