/*
 * Tests packing and unpacking kind by kind, then the unpack allocator and the send stage. The
 * field cases are tables holding a definition, a record as it lies in memory and the wire bytes or
 * outcome expected, run through PackToArray and UnpackBytes. UnpackBytes also checks on each call
 * that nothing is written past the record and that a failure consumes no wire bytes. The stage
 * tests that call Send collect what is flushed and compare it with the same record packed into an
 * array, so both ways of output must agree byte for byte.
 */
#include "Services/Msg/MsgPack.h"

#include "Services/Msg/MsgSendStage.h"
#include "Services/Msg/MsgTestBytes.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Msg::CMsgSendStage;

// Size of a pointer slot in a record. The expected sizes are written with it so that they hold for
// any pointer width.
constexpr uint32_t PTR = sizeof(void*);
constexpr uint16_t TEST_ID = 7;

using Def = std::vector<MsgFieldDef>;

// {id TEST_ID, fields..., end}
Def MakeDef(std::initializer_list<MsgFieldDef> fields) {
    Def def{MsgFieldMake(MP_MSGID, TEST_ID)};
    def.insert(def.end(), fields);
    def.push_back(MsgFieldMake(MP_END));
    return def;
}

// Sub-record {u16, byte}: 3 bytes in memory and on the wire.
MsgFieldDef* SubDef() {
    // Static, because the returned pointer is used in definitions long after this call ends.
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
    return s_def;
}

const char16_t s_hi[] = u"hi";
const char s_abc[] = "abc";
const uint8_t s_oneSub[] = {0x02, 0x01, 0x03};
// Two items, {0x0102, 3} and {0x0405, 6}, low byte first. As SubDef has the same layout in memory
// and on the wire, these bytes serve as both the record and the expected output.
const uint8_t s_twoSubs[] = {0x02, 0x01, 0x03, 0x05, 0x04, 0x06};
const uint8_t s_threeBytes[] = {1, 2, 3};

struct PackResult {
    MsgError error;
    std::vector<uint8_t> wire;
    unsigned wireBytes;
};

// Packs without a stage and bounds the source by the record's size, so a record that is too short
// comes back as an error. The bytes written before a failure are returned as well.
PackResult PackToArray(Def& def, const CMsgTestBytes& record, int* subType = nullptr) {
    TFArray<uint8_t> buffer;
    const uint8_t* source = record.Data();
    unsigned wireBytes = 0;
    const MsgError error = Msg::MsgPack(def.data(), nullptr, &buffer, &source,
                                        record.Data() + record.Size(), &wireBytes, subType);
    return {error, std::vector<uint8_t>(buffer.begin(), buffer.end()), wireBytes};
}

enum class Outcome { Complete, Incomplete, Bad };

struct Unpacked {
    Outcome outcome;
    unsigned consumed;
    std::vector<uint8_t> record;
};

Unpacked UnpackBytes(Def& def, const uint8_t* wire, unsigned bytes,
                     CMsgUnpackAllocator& allocator) {
    // Needed before defSize is read to size the record below.
    MsgDefPrepare(def.data());
    // One guard byte follows the record. A definition of 3 bytes gets 4, and the last must still
    // be 0xEE after unpacking.
    std::vector<uint8_t> record(def[0].defSize + 1, 0xEE);
    const uint8_t* cursor = wire;
    // Starts true, so a complete or incomplete outcome is seen only if MsgUnpack clears it.
    bool error = true;
    void* result = Msg::MsgUnpack(def.data(), &cursor, wire + bytes, record.data(), &allocator,
                                  &error);
    EXPECT_EQ(record.back(), 0xEE) << "written past the record";
    // Drops the guard so that the record has exactly defSize bytes and can be compared or packed
    // again as it is.
    record.pop_back();
    if (!result) {
        EXPECT_EQ(cursor, wire) << "consumed on failure";
        // A null result alone does not tell the two failures apart: the error flag separates bad
        // bytes from ones that merely stop early.
        return {error ? Outcome::Bad : Outcome::Incomplete, 0, record};
    }
    EXPECT_FALSE(error);
    return {Outcome::Complete, unsigned(cursor - wire), record};
}

// One field after the id: its record bytes, wire bytes and size figures.
struct FieldCase {
    const char* name;
    MsgFieldDef field;
    // Differs from the wire bytes where memory holds a pointer or a fixed width: a varint takes 4
    // bytes here but 1 to 5 there, and an optional is a pointer here but a flag and the sub-record
    // there.
    CMsgTestBytes record;
    CMsgTestBytes wire;
    uint32_t figure;      // share of the size figure
    uint32_t maxWire;     // most wire bytes
    unsigned unread = 0;  // trailing wire bytes the unpacker does not read
};

std::vector<FieldCase> FieldCases() {
    CMsgTestBytes qword;
    qword.U64(0x0807060504030201);
    CMsgTestBytes blob16, blob28;
    blob16.Fill(0x11, 16);
    blob28.Fill(0x22, 28);
    // The limits, not the sample values, decide the last figures. A small array of up to 3 items
    // of 3 bytes counts 9 + PTR + 1 in the size figure and 1 + 9 = 10 on the wire, although the
    // sample holds two items. The varint 300 is 44 + (2 << 7), hence 0xAC 0x02. After the 2-byte
    // id both pads write 2 zeros; at most a pad of 4 writes 4, as it does when already aligned,
    // and the closing pad 3.
    return {
        {"byte", MsgFieldMake(MP_BYTE), {0xAB}, {0xAB}, 1, 1},
        {"word", MsgFieldMake(MP_WORD), {0x34, 0x12}, {0x34, 0x12}, 2, 2},
        {"varint", MsgFieldMake(MP_VARINT), CMsgTestBytes().U32(300), {0xAC, 0x02}, 5, 5},
        {"qword", MsgFieldMake(MP_QWORD), qword, qword, 8, 8},
        {"dword", MsgFieldMake(MP_DWORD), CMsgTestBytes().U32(0xDEADBEEF),
         CMsgTestBytes().U32(0xDEADBEEF), 4, 4},
        {"dword x2", MsgFieldMake(MP_DWORD_X2), CMsgTestBytes().U32(1).U32(2),
         CMsgTestBytes().U32(1).U32(2), 8, 8},
        {"dword x3", MsgFieldMake(MP_DWORD_X3), CMsgTestBytes().U32(1).U32(2).U32(3),
         CMsgTestBytes().U32(1).U32(2).U32(3), 12, 12},
        {"dword x4", MsgFieldMake(MP_DWORD_X4), CMsgTestBytes().U32(1).U32(2).U32(3).U32(4),
         CMsgTestBytes().U32(1).U32(2).U32(3).U32(4), 16, 16},
        {"blob16", MsgFieldMake(MP_BLOB16), blob16, blob16, 16, 16},
        {"blob28", MsgFieldMake(MP_BLOB28), blob28, blob28, 28, 28},
        {"string", MsgFieldMake(MP_STRING, 8), CMsgTestBytes().Ptr(s_hi),
         CMsgTestBytes().Chars16("hi").U16(0), 8 + PTR, 16},
        {"cstring", MsgFieldMake(MP_CSTRING, 5), CMsgTestBytes().Ptr(s_abc),
         {'a', 'b', 'c', 0}, 5 + PTR, 5},
        {"optional present", MsgFieldMake(MP_OPTIONAL, 0, SubDef()),
         CMsgTestBytes().Ptr(s_oneSub), {1, 0x02, 0x01, 0x03}, 3 + PTR, 4},
        {"optional absent", MsgFieldMake(MP_OPTIONAL, 0, SubDef()),
         CMsgTestBytes().Ptr(nullptr), {0}, 3 + PTR, 4},
        {"array fixed", MsgFieldMake(MP_ARRAY_FIXED, 2, SubDef()),
         CMsgTestBytes().Ptr(s_twoSubs), CMsgTestBytes().Raw(s_twoSubs, 6), 6 + PTR, 6},
        {"array var small", MsgFieldMake(MP_ARRAY_VAR_SMALL, 3, SubDef()),
         CMsgTestBytes().U8(2).Ptr(s_twoSubs), CMsgTestBytes().U8(2).Raw(s_twoSubs, 6),
         9 + PTR + 1, 10},
        {"array var large", MsgFieldMake(MP_ARRAY_VAR_LARGE, 3, SubDef()),
         CMsgTestBytes().U16(2).Ptr(s_twoSubs), CMsgTestBytes().U16(2).Raw(s_twoSubs, 6),
         9 + PTR + 2, 11},
        {"buffer fixed", MsgFieldMake(MP_BUFFER_FIXED, 3), CMsgTestBytes().Ptr(s_threeBytes),
         {1, 2, 3}, 3 + PTR, 3},
        {"buffer var small", MsgFieldMake(MP_BUFFER_VAR_SMALL, 4),
         CMsgTestBytes().U8(3).Ptr(s_threeBytes), {3, 1, 2, 3}, 4 + PTR + 1, 5},
        {"buffer var large", MsgFieldMake(MP_BUFFER_VAR_LARGE, 4),
         CMsgTestBytes().U16(3).Ptr(s_threeBytes), {3, 0, 1, 2, 3}, 4 + PTR + 2, 6},
        {"pad", MsgFieldMake(MP_PAD, 4), {}, {0, 0}, 0, 4},
        {"dword raw", MsgFieldMake(MP_DWORD_RAW), CMsgTestBytes().U32(5),
         CMsgTestBytes().U32(5), 4, 4},
        {"pad4 end", MsgFieldMake(MP_PAD4_END), {}, {0, 0}, 0, 3, 2},
    };
}

bool HasPointer(uint32_t kind) {
    // Relies on the order of the enumerators: the kinds whose record slot is a pointer lie between
    // these two. A kind added inside this range is left out of the direct record comparison.
    return kind >= MP_STRING && kind <= MP_BUFFER_VAR_LARGE;
}

TEST(MsgPackTest, EveryKindSizesPacksAndUnpacks) {
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(c.name);
        Def def = MakeDef({c.field});
        CMsgTestBytes record = CMsgTestBytes().U16(TEST_ID).Add(c.record);
        CMsgTestBytes wire = CMsgTestBytes().U16(TEST_ID).Add(c.wire);

        // Each of the three sizes starts with 2 bytes for the id that MakeDef puts in front.
        EXPECT_EQ(MsgDefComputeSize(def.data()), 2 + c.record.Size());
        EXPECT_EQ(MsgDefComputeMaxSize(def.data()), 2 + c.figure);
        EXPECT_EQ(MsgDefComputeMaxWireSize(def.data()), 2 + c.maxWire);

        const PackResult packed = PackToArray(def, record);
        ASSERT_TRUE(packed.error.IsSuccess());
        EXPECT_EQ(packed.wire, wire.Vector());
        EXPECT_EQ(packed.wireBytes, wire.Size());

        CMsgUnpackAllocator allocator;
        const Unpacked unpacked = UnpackBytes(def, wire.Data(), wire.Size(), allocator);
        ASSERT_EQ(unpacked.outcome, Outcome::Complete);
        EXPECT_EQ(unpacked.consumed, wire.Size() - c.unread);
        // A pointer slot holds a different address after unpacking, so the raw bytes are compared
        // just for the other kinds.
        if (!HasPointer(c.field.fieldType)) {
            EXPECT_EQ(unpacked.record, record.Vector());
        }
        // Packing the unpacked record again checks what lies behind the pointers too. It has to
        // happen while the wire bytes and the allocator are alive, as the record points into both.
        CMsgTestBytes again;
        again.Raw(unpacked.record.data(), unpacked.record.size());
        EXPECT_EQ(PackToArray(def, again).wire, wire.Vector());

        // Runs to the consumed count, not the wire size. The closing pad case has 4 wire bytes of
        // which 2 are read, so cuts at 2 and 3 would already be complete.
        for (unsigned cut = 0; cut < unpacked.consumed; ++cut)
            EXPECT_EQ(UnpackBytes(def, wire.Data(), cut, allocator).outcome, Outcome::Incomplete)
                << "cut at " << cut;
    }
}

// The record slot of a pointer field after the id (and a count of
// countBytes).
template <class T>
T* SlotPointer(const std::vector<uint8_t>& record, unsigned countBytes = 0) {
    T* value;
    // The 2 skips the id. The slot then lies at offset 2, 3 or 4, which need not suit a pointer,
    // so it is copied out.
    std::memcpy(&value, record.data() + 2 + countBytes, sizeof(value));
    return value;
}

TEST(MsgPackTest, ReceivedStringsPointIntoTheWireAndCopiesDoNot) {
    Def strings = MakeDef({MsgFieldMake(MP_STRING, 4)});
    const CMsgTestBytes wire = CMsgTestBytes().U16(TEST_ID).Chars16("ab").U16(0);
    CMsgUnpackAllocator allocator;
    const Unpacked text = UnpackBytes(strings, wire.Data(), wire.Size(), allocator);
    // The slot holds the address of the first character behind the id, so nothing was copied and
    // the wire bytes must outlive the record.
    EXPECT_EQ(SlotPointer<const uint8_t>(text.record), wire.Data() + 2);

    Def buffers = MakeDef({MsgFieldMake(MP_BUFFER_VAR_SMALL, 4)});
    const CMsgTestBytes bytes{7, 0, 2, 0xAA, 0xBB};
    const Unpacked copy = UnpackBytes(buffers, bytes.Data(), bytes.Size(), allocator);
    const uint8_t* stored = SlotPointer<const uint8_t>(copy.record, 1);
    // Buffer bytes are copied into the allocator's memory instead: offset 3, behind the id and the
    // length, is where they lie in the wire.
    EXPECT_NE(stored, bytes.Data() + 3);
    EXPECT_EQ(stored[0], 0xAA);
    EXPECT_EQ(stored[1], 0xBB);

    Def optional = MakeDef({MsgFieldMake(MP_OPTIONAL, 0, SubDef())});
    const CMsgTestBytes absent{7, 0, 0};
    EXPECT_EQ(SlotPointer<void>(UnpackBytes(optional, absent.Data(), 3, allocator).record),
              nullptr);
    // Any non-zero flag reads as present.
    const CMsgTestBytes flagged{7, 0, 2, 0x02, 0x01, 0x03};
    const uint8_t* sub =
        SlotPointer<const uint8_t>(UnpackBytes(optional, flagged.Data(), 6, allocator).record);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(sub, sub + 3), std::vector<uint8_t>(s_oneSub, s_oneSub + 3));
}

TEST(MsgPackTest, VarintWidths) {
    const struct {
        uint32_t value;
        unsigned bytes;
    } cases[] = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {0xFFFFFFFF, 5}};
    // Seven bits fit in a byte, so the width grows after 127 (2^7 - 1) and after 16383 (2^14 - 1).
    // All 32 bits need a fifth byte, since four carry 28.
    Def def = MakeDef({MsgFieldMake(MP_VARINT)});
    for (const auto& c : cases) {
        const PackResult packed = PackToArray(def, CMsgTestBytes().U16(TEST_ID).U32(c.value));
        ASSERT_TRUE(packed.error.IsSuccess());
        EXPECT_EQ(packed.wire.size(), 2 + c.bytes) << c.value;
        CMsgUnpackAllocator allocator;
        const Unpacked back = UnpackBytes(def, packed.wire.data(), unsigned(packed.wire.size()),
                                          allocator);
        uint32_t value;
        std::memcpy(&value, back.record.data() + 2, 4);
        EXPECT_EQ(value, c.value);
    }
}

struct PackFailure {
    const char* name;
    Def def;
    CMsgTestBytes record;
    // The expected error text. For a failure inside a sub-record it names the outer field's kind,
    // not the inner one.
    const char* text;
};

MsgFieldDef* SubWithLongText() {
    // The limit counts the NUL, so the field takes one character. Text such as "ab" needs 3 bytes
    // and fails, which makes this the failing item for optionals and arrays.
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_CSTRING, 2), MsgFieldMake(MP_END)};
    return s_def;
}

const char16_t s_three[] = u"abc";
const char s_toolong[] = "ab";
// An array of one pointer has the same bytes as a sub-record whose single field is a string.
// Passing its address gives the chain from record slot to sub-record to text.
const uint8_t* const s_subTooLong[] = {reinterpret_cast<const uint8_t*>(s_toolong)};

TEST(MsgPackTest, PackFailuresNameTheField) {
    // Each row breaks one rule. The short record offers 2 bytes for a 4-byte field. The texts fill
    // their limit of 3 without room for the NUL, since "abc" needs 4. The counts and lengths are
    // one above their limit although the data is there. The last row promises one byte but gives a
    // null pointer.
    const PackFailure cases[] = {
        {"short record", MakeDef({MsgFieldMake(MP_DWORD)}), CMsgTestBytes().U16(TEST_ID).U16(0),
         "Bad size"},
        {"string of param characters", MakeDef({MsgFieldMake(MP_STRING, 3)}),
         CMsgTestBytes().U16(TEST_ID).Ptr(s_three), "MP_STRING too long"},
        {"cstring of param bytes", MakeDef({MsgFieldMake(MP_CSTRING, 3)}),
         CMsgTestBytes().U16(TEST_ID).Ptr(s_abc), "MP_CSTRING too long"},
        {"optional", MakeDef({MsgFieldMake(MP_OPTIONAL, 0, SubWithLongText())}),
         CMsgTestBytes().U16(TEST_ID).Ptr(s_subTooLong), "MP_OPTIONAL"},
        {"array fixed", MakeDef({MsgFieldMake(MP_ARRAY_FIXED, 1, SubWithLongText())}),
         CMsgTestBytes().U16(TEST_ID).Ptr(s_subTooLong), "MP_ARRAY_FIXED"},
        {"array small count", MakeDef({MsgFieldMake(MP_ARRAY_VAR_SMALL, 1, SubDef())}),
         CMsgTestBytes().U16(TEST_ID).U8(2).Ptr(s_twoSubs), "MP_ARRAY_VAR_SMALL"},
        {"array large count", MakeDef({MsgFieldMake(MP_ARRAY_VAR_LARGE, 1, SubDef())}),
         CMsgTestBytes().U16(TEST_ID).U16(2).Ptr(s_twoSubs), "MP_ARRAY_VAR_LARGE"},
        {"buffer small length", MakeDef({MsgFieldMake(MP_BUFFER_VAR_SMALL, 2)}),
         CMsgTestBytes().U16(TEST_ID).U8(3).Ptr(s_threeBytes), "MP_BUFFER_VAR_SMALL"},
        {"buffer large length", MakeDef({MsgFieldMake(MP_BUFFER_VAR_LARGE, 2)}),
         CMsgTestBytes().U16(TEST_ID).U16(3).Ptr(s_threeBytes), "MP_BUFFER_VAR_LARGE"},
        {"buffer without bytes", MakeDef({MsgFieldMake(MP_BUFFER_VAR_SMALL, 2)}),
         CMsgTestBytes().U16(TEST_ID).U8(1).Ptr(nullptr), "MP_BUFFER_VAR_SMALL"},
    };
    for (const PackFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the table is const while PackToArray takes a definition it may change.
        Def def = c.def;
        const PackResult packed = PackToArray(def, c.record);
        EXPECT_FALSE(packed.error.IsSuccess());
        EXPECT_STREQ(packed.error.text, c.text);
        EXPECT_STREQ(packed.error.function, "Msg::MsgPack");
        EXPECT_STREQ(packed.error.file, "Services/Msg/MsgConn");
        // The error carries the id of the failing message, which tells messages apart when the
        // text is the same.
        EXPECT_EQ(packed.error.value, TEST_ID);
    }
}

TEST(MsgPackTest, StringLimits) {
    Def def = MakeDef({MsgFieldMake(MP_STRING, 3)});
    // A null pointer packs like an empty string, as the 2-byte NUL alone.
    const PackResult empty = PackToArray(def, CMsgTestBytes().U16(TEST_ID).Ptr(nullptr));
    ASSERT_TRUE(empty.error.IsSuccess());
    EXPECT_EQ(empty.wire, (std::vector<uint8_t>{7, 0, 0, 0}));
    static const char16_t s_two[] = u"ab";
    // Two characters and the NUL make 3, just the limit, while "abc" below would need 4.
    EXPECT_TRUE(PackToArray(def, CMsgTestBytes().U16(TEST_ID).Ptr(s_two)).error.IsSuccess());
    EXPECT_FALSE(PackToArray(def, CMsgTestBytes().U16(TEST_ID).Ptr(s_three)).error.IsSuccess());
}

TEST(MsgPackTest, PaddingInByteArrays) {
    Def pad = MakeDef({MsgFieldMake(MP_WORD), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_PAD, 4),
                       MsgFieldMake(MP_BYTE)});
    // Id, word and dword fill 8 bytes, already a multiple of 4, and the pad still writes 4 zeros.
    // With the last byte that makes 13.
    const PackResult padded =
        PackToArray(pad, CMsgTestBytes().U16(TEST_ID).U16(1).U32(2).U8(3));
    EXPECT_EQ(padded.wire, (std::vector<uint8_t>{7, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3}));

    // Ends the message: the byte after it is not packed.
    Def end = MakeDef({MsgFieldMake(MP_WORD), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_PAD4_END),
                       MsgFieldMake(MP_BYTE)});
    // At the same 8 bytes the closing pad writes nothing.
    const PackResult ended = PackToArray(end, CMsgTestBytes().U16(TEST_ID).U16(1).U32(2).U8(3));
    EXPECT_EQ(ended.wire, (std::vector<uint8_t>{7, 0, 1, 0, 2, 0, 0, 0}));

    // The unpacker skips what the packer wrote.
    CMsgUnpackAllocator allocator;
    const Unpacked back = UnpackBytes(pad, padded.wire.data(), 13, allocator);
    ASSERT_EQ(back.outcome, Outcome::Complete);
    // The pad leaves no trace in the record: 9 bytes come from 13 on the wire.
    EXPECT_EQ(back.record, (std::vector<uint8_t>{7, 0, 1, 0, 2, 0, 0, 0, 3}));
}

TEST(MsgPackTest, PaddingRefusedInAStage) {
    Def def = MakeDef({MsgFieldMake(MP_PAD, 4), MsgFieldMake(MP_BYTE)});
    CMsgSendStage stage;
    const CMsgTestBytes record = CMsgTestBytes().U16(TEST_ID).U8(9);
    const uint8_t* source = record.Data();
    unsigned wireBytes = 0;
    CAssertCatcher catcher;
    // The stage is given instead of a buffer, and the null source end means no bound. The pad
    // asserts here but does not fail the call.
    EXPECT_TRUE(Msg::MsgPack(def.data(), &stage, nullptr, &source, nullptr, &wireBytes).IsSuccess());
    EXPECT_TRUE(catcher.Saw("buffer.mc == NULL"));
    // Two bytes of id and the byte 9, so the pad added nothing and packing went on behind it.
    EXPECT_EQ(stage.Count(), 3u);
}

TEST(MsgPackTest, SubTypeIsTheFirstBufferByteWhenAsked) {
    // The param joins the length limit of 4 with the flag bit. The answer is 1, the first of the
    // three bytes, when the flag is set; without the flag or with an empty buffer it stays at -1.
    const struct {
        uint32_t param;
        CMsgTestBytes record;
        int subType;
    } cases[] = {
        {4 | MP_BUFFER_PARAM_SUBTYPE, CMsgTestBytes().U16(TEST_ID).U8(3).Ptr(s_threeBytes), 1},
        {4, CMsgTestBytes().U16(TEST_ID).U8(3).Ptr(s_threeBytes), -1},
        {4 | MP_BUFFER_PARAM_SUBTYPE, CMsgTestBytes().U16(TEST_ID).U8(0).Ptr(nullptr), -1},
    };
    for (const auto& c : cases) {
        Def def = MakeDef({MsgFieldMake(MP_BUFFER_VAR_SMALL, c.param)});
        // A value no byte can have, so an untouched result shows.
        int subType = -1;
        EXPECT_TRUE(PackToArray(def, c.record, &subType).error.IsSuccess());
        EXPECT_EQ(subType, c.subType) << c.param;
    }
}

struct BadWire {
    const char* name;
    Def def;
    CMsgTestBytes wire;
    Outcome outcome;
};

TEST(MsgPackTest, IncompleteAndBadWire) {
    // Bad means that no further bytes could help, incomplete that they might. Five continued
    // varint bytes are still incomplete, and the sixth makes them bad. A string of 2 characters
    // without a NUL is bad at a limit of 2 but incomplete at 3, where the next one could be the
    // NUL. Counts above the limit are bad even with all their items present, and a bad item makes
    // its whole array bad.
    const BadWire cases[] = {
        {"varint of six bytes", MakeDef({MsgFieldMake(MP_VARINT)}),
         {7, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, Outcome::Bad},
        {"varint of five continued bytes", MakeDef({MsgFieldMake(MP_VARINT)}),
         {7, 0, 0x80, 0x80, 0x80, 0x80, 0x80}, Outcome::Incomplete},
        {"varint cut after three bytes", MakeDef({MsgFieldMake(MP_VARINT)}),
         {7, 0, 0x80, 0x80, 0x80}, Outcome::Incomplete},
        {"string without its NUL in param characters", MakeDef({MsgFieldMake(MP_STRING, 2)}),
         {7, 0, 'a', 0, 'b', 0, 0, 0}, Outcome::Bad},
        {"string of exactly param characters without its NUL", MakeDef({MsgFieldMake(MP_STRING, 2)}),
         {7, 0, 'a', 0, 'b', 0}, Outcome::Bad},
        {"cstring of exactly param bytes without its NUL", MakeDef({MsgFieldMake(MP_CSTRING, 2)}),
         {7, 0, 'a', 'b'}, Outcome::Bad},
        {"string still short of param characters", MakeDef({MsgFieldMake(MP_STRING, 3)}),
         {7, 0, 'a', 0, 'b', 0}, Outcome::Incomplete},
        {"cstring without its NUL in param bytes", MakeDef({MsgFieldMake(MP_CSTRING, 2)}),
         {7, 0, 'a', 'b', 0}, Outcome::Bad},
        {"small array count above param", MakeDef({MsgFieldMake(MP_ARRAY_VAR_SMALL, 1, SubDef())}),
         {7, 0, 2, 1, 2, 3, 4, 5, 6}, Outcome::Bad},
        {"large array count above param", MakeDef({MsgFieldMake(MP_ARRAY_VAR_LARGE, 1, SubDef())}),
         {7, 0, 2, 0, 1, 2, 3, 4, 5, 6}, Outcome::Bad},
        {"small buffer longer than param", MakeDef({MsgFieldMake(MP_BUFFER_VAR_SMALL, 1)}),
         {7, 0, 2, 1, 2}, Outcome::Bad},
        {"large buffer longer than param", MakeDef({MsgFieldMake(MP_BUFFER_VAR_LARGE, 1)}),
         {7, 0, 2, 0, 1, 2}, Outcome::Bad},
        {"large buffer length cut after its first byte",
         MakeDef({MsgFieldMake(MP_BUFFER_VAR_LARGE, 1)}), {7, 0, 1}, Outcome::Incomplete},
        {"optional flag without its sub-record", MakeDef({MsgFieldMake(MP_OPTIONAL, 0, SubDef())}),
         {7, 0, 1, 2}, Outcome::Incomplete},
        {"bad item inside an array", MakeDef({MsgFieldMake(MP_ARRAY_FIXED, 1, SubWithLongText())}),
         {7, 0, 'a', 'b', 0}, Outcome::Bad},
    };
    for (const BadWire& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied out of the const table, since UnpackBytes prepares the definition and so writes
        // to it.
        Def def = c.def;
        CMsgUnpackAllocator allocator;
        EXPECT_EQ(UnpackBytes(def, c.wire.Data(), c.wire.Size(), allocator).outcome, c.outcome);
        // No shorter cut completes the message.
        for (unsigned cut = 0; cut < c.wire.Size(); ++cut)
            EXPECT_NE(UnpackBytes(def, c.wire.Data(), cut, allocator).outcome, Outcome::Complete);
    }
}

TEST(MsgPackTest, FailedUnpackGivesItsMemoryBack) {
    Def def = MakeDef({MsgFieldMake(MP_BUFFER_VAR_SMALL, 200), MsgFieldMake(MP_VARINT)});
    // The 200 buffer bytes are complete and get allocated before the varint, a lone continued
    // byte, turns out to be cut. The failure therefore comes when there is memory to give back.
    CMsgTestBytes wire = CMsgTestBytes().U16(TEST_ID).U8(200).Fill(1, 200).U8(0x80);
    CMsgUnpackAllocator allocator;
    const CMsgUnpackAllocator::Mark before = allocator.GetMark();
    // A leak would add up over the rounds to 100 * 200 = 20000 bytes and show in the mark.
    for (unsigned i = 0; i < 100; ++i)
        EXPECT_EQ(UnpackBytes(def, wire.Data(), wire.Size(), allocator).outcome, Outcome::Incomplete);
    const CMsgUnpackAllocator::Mark after = allocator.GetMark();
    EXPECT_EQ(after.block, before.block);
    EXPECT_EQ(after.used, before.used);
    // The first block may stay with the allocator for reuse, so its count can be 1 although the
    // mark is back at the start.
    EXPECT_LE(allocator.BlockCount(), 1u);
}

TEST(MsgAllocTest, BlocksAreReusedAfterReset) {
    CMsgUnpackAllocator allocator;
    // A request for no bytes answers null, so null from Alloc does not always mean that memory ran
    // out.
    EXPECT_EQ(allocator.Alloc(0), nullptr);
    auto* first = static_cast<uint8_t*>(allocator.Alloc(3));
    auto* second = static_cast<uint8_t*>(allocator.Alloc(5));
    EXPECT_EQ(second - first, ptrdiff_t(sizeof(void*)));  // rounded to the pointer width
    void* large = allocator.Alloc(10000);
    ASSERT_NE(large, nullptr);
    // The large request does not fit in the first block and gets one of its own.
    EXPECT_EQ(allocator.BlockCount(), 2u);
    allocator.Reset();
    // Reset keeps the blocks and starts again at the first. The same requests get the same
    // addresses, so pointers from before a Reset must no longer be used.
    EXPECT_EQ(allocator.Alloc(3), first);
    EXPECT_EQ(allocator.Alloc(10000), large);
    EXPECT_EQ(allocator.BlockCount(), 2u);
}

TEST(MsgAllocTest, AppendModeStaysInsideTheCapacity) {
    TFArray<uint8_t> bytes;
    // The capacity is the whole supply: 3 + 5 = 8 bytes fit, and another 3 would need 11 of 10.
    bytes.SetAlloc(10, 0);
    CMsgUnpackAllocator allocator(&bytes);
    auto* first = static_cast<uint8_t*>(allocator.Alloc(3));
    EXPECT_EQ(first, bytes.Ptr());
    EXPECT_EQ(allocator.Alloc(5), first + 3);  // not rounded
    EXPECT_EQ(allocator.Alloc(3), nullptr);
    // The refused request took nothing, and the unchanged capacity shows that the array was not
    // grown to serve it.
    EXPECT_EQ(bytes.Count(), 8u);
    EXPECT_EQ(bytes.Capacity(), 10u);
}

// ---------------------------------------------------------------- the send stage

class MsgSendStageTest : public ::testing::Test {
protected:
    // The stage gets a plain function and this object as its owner, which it hands back with each
    // flush.
    MsgSendStageTest() : m_stage(Record, this) {}

    static void Record(void* owner, const uint8_t* bytes, unsigned count) {
        auto* self = static_cast<MsgSendStageTest*>(owner);
        // The sizes are kept apart from the bytes, so tests can check where the stage cut as well
        // as what it sent.
        self->m_flushes.push_back(count);
        self->m_sent.insert(self->m_sent.end(), bytes, bytes + count);
    }

    // Packs the record into the stage, then flushes what is left.
    void Send(Def& def, const CMsgTestBytes& record) {
        const uint8_t* source = record.Data();
        unsigned wireBytes = 0;
        ASSERT_TRUE(Msg::MsgPack(def.data(), &m_stage, nullptr, &source,
                                 record.Data() + record.Size(), &wireBytes)
                        .IsSuccess());
        // Taken before the last flush, so it holds just the flushes that packing forced by filling
        // the stage.
        m_flushesDuringSend = m_flushes;
        m_stage.Flush();
        // The count MsgPack reports must cover all bytes, whether they were flushed on the way or
        // at the end.
        EXPECT_EQ(wireBytes, m_sent.size());
        EXPECT_EQ(PackToArray(def, record).wire, m_sent);
    }

    CMsgSendStage m_stage;
    std::vector<unsigned> m_flushes;
    std::vector<unsigned> m_flushesDuringSend;
    std::vector<uint8_t> m_sent;
};

MsgFieldDef* DwordItem() {
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
    return s_def;
}

MsgFieldDef* QwordItem() {
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_QWORD), MsgFieldMake(MP_END)};
    return s_def;
}

TEST_F(MsgSendStageTest, ThreeThousandBytesOfBytes) {
    static uint8_t s_bytes[2998];
    // The id and 2998 bytes make 3000, which leave as 1460 + 1460 + 80. Single bytes can fill the
    // stage to its last place.
    Def def = MakeDef({MsgFieldMake(MP_BUFFER_FIXED, 2998)});
    Send(def, CMsgTestBytes().U16(TEST_ID).Ptr(s_bytes));
    EXPECT_EQ(m_flushesDuringSend, (std::vector<unsigned>{1460, 1460}));
    EXPECT_EQ(m_flushes.back(), 80u);
}

TEST_F(MsgSendStageTest, ThreeThousandBytesOfCharacters) {
    // 1498 characters and the NUL take 2998 bytes, 3000 with the id. The limit of 1499 below
    // counts that NUL.
    static std::u16string s_text(1498, u'x');
    Def def = MakeDef({MsgFieldMake(MP_STRING, 1499)});
    Send(def, CMsgTestBytes().U16(TEST_ID).Ptr(s_text.c_str()));
    EXPECT_EQ(m_flushesDuringSend, (std::vector<unsigned>{1460, 1460}));
    EXPECT_EQ(m_flushes.back(), 80u);
}

TEST_F(MsgSendStageTest, ThreeThousandBytesOfDwords) {
    static uint32_t s_values[749];
    // The extra word brings the start of the dwords to 4. Since 1460 is a multiple of 4, they fill
    // the stage exactly: 4 + 749 * 4 = 3000.
    Def def = MakeDef({MsgFieldMake(MP_WORD), MsgFieldMake(MP_ARRAY_FIXED, 749, DwordItem())});
    Send(def, CMsgTestBytes().U16(TEST_ID).U16(0).Ptr(s_values));
    EXPECT_EQ(m_flushesDuringSend, (std::vector<unsigned>{1460, 1460}));
    EXPECT_EQ(m_flushes.back(), 80u);
}

TEST_F(MsgSendStageTest, QwordsNeverSplit) {
    static uint64_t s_values[200];
    Def def = MakeDef({MsgFieldMake(MP_WORD), MsgFieldMake(MP_DWORD),
                       MsgFieldMake(MP_ARRAY_FIXED, 200, QwordItem())});
    Send(def, CMsgTestBytes().U16(TEST_ID).U16(0).U32(0).Ptr(s_values));
    // Behind the first 8 bytes 181 qwords reach 1456. The next would need 1464 of 1460, so the
    // stage is flushed 4 bytes short and the qword goes whole into the next one, leaving 1608 -
    // 1456 = 152.
    EXPECT_EQ(m_flushesDuringSend, (std::vector<unsigned>{1456}));
    EXPECT_EQ(m_flushes.back(), 8 + 1600 - 1456u);
}

TEST_F(MsgSendStageTest, OtherUnitSizesAssert) {
    const uint8_t bytes[3] = {1, 2, 3};
    CAssertCatcher catcher;
    // A unit of 3 bytes raises the assertion, yet the bytes are stored all the same.
    m_stage.Put(bytes, 3);
    EXPECT_TRUE(
        catcher.Saw("Ivalid SwapSize Specified.  Must be a hardware supported Primitive Size."));
    EXPECT_EQ(m_stage.Count(), 3u);
}

TEST_F(MsgSendStageTest, FlushOfAnEmptyStageReachesTheOwner) {
    m_stage.Flush();
    // The owner is called even with nothing to send, so a flush function has to cope with a count
    // of 0.
    EXPECT_EQ(m_flushes, (std::vector<unsigned>{0}));
    EXPECT_TRUE(m_stage.IsEmpty());
}

}  // namespace
