/*
 * Checks the sizing, plainness, byte-order unit and field matching of type definitions against
 * totals that can be added up by hand. Several tests walk a table of cases and use SCOPED_TRACE to
 * tell which one failed. The definitions under test are arrays closed by a terminator, because the
 * functions walk forward until they meet one. Tests that provoke an assertion set up a
 * CAssertCatcher first, then check both the returned value and the texts it collected.
 */
#include "Services/Packfile/PackDef.h"

#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace NPackFile {

namespace {

// Fields are packed without padding: 2 bytes of word plus 12 of float3 give 14, where a naturally
// aligned C++ struct would take 16. The other tests build on this total.
const PackTypeDef kPackDefTestPair[] = {
    {PACK_TYPE_WORD, "w", nullptr, 0},
    {PACK_TYPE_FLOAT3, "pos", PackDefFloat3, 0},
    {PACK_TYPE_TERMINATOR, "Pair", nullptr, 14},
};

// The reference of a variant field points to an array of definitions, not to one definition, so
// the variant case needs this extra level. Sizing the variant never reads the entries.
const PackTypeDef* const kPackDefTestAlternatives[] = {kPackDefTestPair, PackDefDword};

struct PackDefTestSizeCase {
    PackTypeDef field;
    unsigned size;
    // Expected value of the flag after PackDefSize has walked a record holding just this field.
    bool plain;
};

// Field records of a struct with the one field, so that plainness shows.
void PackDefTestOneField(const PackTypeDef& field, PackTypeDef (&def)[2]) {
    // PackDefFieldSize has no way to report plainness, so the field is wrapped in a record and
    // measured through PackDefSize.
    def[0] = field;
    // The walk stops only at a terminator; without this entry it would run past the array.
    def[1] = {PACK_TYPE_TERMINATOR, "One", nullptr, 0};
}

}  // namespace

TEST(PackDef, FieldSizesAndPlainness) {
    // The inline kinds multiply or pass on the size of their element: three pairs of 14 bytes give
    // 42. Pointer-bearing kinds have the size of their stored form, such as 8 for a count and a
    // pointer. The last kind, 30 + 3 = 33, lies outside the enumeration: it falls to the default
    // size of 4 and clears the flag.
    const PackDefTestSizeCase cases[] = {
        {{PACK_TYPE_BYTE, "b", nullptr, 0}, 1, true},
        {{PACK_TYPE_BYTE3, "c", nullptr, 0}, 3, true},
        {{PACK_TYPE_BYTE4, "c", nullptr, 0}, 4, true},
        {{PACK_TYPE_DOUBLE, "d", nullptr, 0}, 8, true},
        {{PACK_TYPE_DOUBLE2, "d", nullptr, 0}, 16, true},
        {{PACK_TYPE_DOUBLE3, "d", nullptr, 0}, 24, true},
        {{PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0}, 4, true},
        {{PACK_TYPE_FLOAT, "f", nullptr, 0}, 4, true},
        {{PACK_TYPE_FLOAT2, "f", nullptr, 0}, 8, true},
        {{PACK_TYPE_FLOAT3, "f", PackDefFloat3, 0}, 12, true},
        {{PACK_TYPE_FLOAT4, "f", nullptr, 0}, 16, true},
        {{PACK_TYPE_QWORD, "q", nullptr, 0}, 8, true},
        {{PACK_TYPE_WORD, "w", nullptr, 0}, 2, true},
        {{PACK_TYPE_WORD3, "w", nullptr, 0}, 6, true},
        {{PACK_TYPE_GUID, "guid", nullptr, 0}, 16, true},
        {{PACK_TYPE_DWORD2, "d", nullptr, 0}, 8, true},
        {{PACK_TYPE_DWORD4, "d", nullptr, 0}, 16, true},
        {{PACK_TYPE_FIXED_ARRAY, "four", PackDefDword, 4}, 16, true},
        {{PACK_TYPE_FIXED_ARRAY, "pairs", kPackDefTestPair, 3}, 42, true},
        {{PACK_TYPE_STRUCT, "pair", kPackDefTestPair, 0}, 14, true},
        {{PACK_TYPE_EXTERNAL, "kit", kPackDefTestPair, 0}, 14, true},
        {{PACK_TYPE_ARRAY, "a", PackDefFloat3, 0}, 8, false},
        {{PACK_TYPE_POINTER_ARRAY, "p", kPackDefTestPair, 0}, 8, false},
        {{PACK_TYPE_TABLE, "t", nullptr, 0}, 12, false},
        {{PACK_TYPE_FILENAME, "file", nullptr, 0}, 4, false},
        {{PACK_TYPE_FILEREF, "file", nullptr, 0}, 4, false},
        {{PACK_TYPE_POINTER, "p", kPackDefTestPair, 0}, 4, false},
        {{PACK_TYPE_WSTRING, "s", nullptr, 0}, 4, false},
        {{PACK_TYPE_STRING, "s", nullptr, 0}, 4, false},
        {{PACK_TYPE_VARIANT, "v", kPackDefTestAlternatives, 2}, 8, false},
        {{PACK_TYPE_COUNT + 3, "unknown", nullptr, 0}, 4, false},
    };
    for (const PackDefTestSizeCase& c : cases) {
        // Several cases share a field name, so the trace shows the kind number with its hint bits
        // masked off.
        SCOPED_TRACE(testing::Message() << "kind " << PACK_DEF_TYPE(c.field.type));
        EXPECT_EQ(PackDefFieldSize(&c.field), c.size);
        PackTypeDef def[2];
        PackDefTestOneField(c.field, def);
        // PackDefSize only clears the flag and never sets it, so it has to start as true for each
        // case.
        bool plain = true;
        EXPECT_EQ(PackDefSize(def, &plain), c.size);
        EXPECT_EQ(plain, c.plain);
    }
}

TEST(PackDef, RecordSizeIsTheSumOfItsFields) {
    // With the terminator first the loop body never runs: the size stays 0 and the flag keeps the
    // value it came in with.
    const PackTypeDef empty[] = {{PACK_TYPE_TERMINATOR, "Empty", nullptr, 0}};
    bool plain = true;
    EXPECT_EQ(PackDefSize(empty, &plain), 0u);
    EXPECT_TRUE(plain);
    EXPECT_EQ(PackDefSize(kPackDefTestPair), 14u);
    // The terminator's stated size is not used.
    const PackTypeDef stated[] = {{PACK_TYPE_BYTE, "b", nullptr, 0},
                                  {PACK_TYPE_TERMINATOR, "Stated", nullptr, 99}};
    EXPECT_EQ(PackDefSize(stated), 1u);
}

TEST(PackDef, PointersNestedInlineMakeARecordNotPlain) {
    // The string sits two inline levels below the record that is measured. Inner is 4 + 4 = 8
    // bytes, ViaStruct the same 8, and ViaFixed 1 + 2 * 8 = 17. The flag must be handed down
    // through both the fixed array and the struct to be cleared.
    const PackTypeDef inner[] = {{PACK_TYPE_FLOAT, "f", nullptr, 0},
                                 {PACK_TYPE_STRING, "s", nullptr, 0},
                                 {PACK_TYPE_TERMINATOR, "Inner", nullptr, 8}};
    const PackTypeDef viaStruct[] = {{PACK_TYPE_STRUCT, "inner", inner, 0},
                                     {PACK_TYPE_TERMINATOR, "ViaStruct", nullptr, 8}};
    const PackTypeDef viaFixed[] = {{PACK_TYPE_BYTE, "b", nullptr, 0},
                                    {PACK_TYPE_FIXED_ARRAY, "two", viaStruct, 2},
                                    {PACK_TYPE_TERMINATOR, "ViaFixed", nullptr, 17}};
    bool plain = true;
    EXPECT_EQ(PackDefSize(viaFixed, &plain), 17u);
    EXPECT_FALSE(plain);
    // Set again because the previous call cleared it; a stale false would hide the result for the
    // plain definition.
    plain = true;
    EXPECT_EQ(PackDefSize(PackDefFloat3, &plain), 12u);
    EXPECT_TRUE(plain);
}

TEST(PackDef, BuiltInElementDefinitions) {
    struct Case {
        const PackTypeDef* def;
        uint32_t kind;
        const char* name;
        unsigned size;
    };
    // Filename, fileref and both string kinds measure 4 bytes, the width of a pointer as stored in
    // a record, whatever the width of a native pointer.
    const Case cases[] = {
        {PackDefByte, PACK_TYPE_BYTE, "byte", 1},
        {PackDefByte3, PACK_TYPE_BYTE3, "byte3", 3},
        {PackDefByte4, PACK_TYPE_BYTE4, "byte4", 4},
        {PackDefDouble, PACK_TYPE_DOUBLE, "double", 8},
        {PackDefDword, PACK_TYPE_DWORD, "dword", 4},
        {PackDefDword4, PACK_TYPE_DWORD4, "dword4", 16},
        {PackDefFilename, PACK_TYPE_FILENAME, "filename", 4},
        {PackDefFileref, PACK_TYPE_FILEREF, "fileref", 4},
        {PackDefFloat, PACK_TYPE_FLOAT, "float", 4},
        {PackDefFloat2, PACK_TYPE_FLOAT2, "float2", 8},
        {PackDefFloat3, PACK_TYPE_FLOAT3, "float3", 12},
        {PackDefFloat4, PACK_TYPE_FLOAT4, "float4", 16},
        {PackDefQword, PACK_TYPE_QWORD, "qword", 8},
        {PackDefWString, PACK_TYPE_WSTRING, "wchar *", 4},
        {PackDefString, PACK_TYPE_STRING, "char *", 4},
        {PackDefWord, PACK_TYPE_WORD, "word", 2},
        {PackDefWord3, PACK_TYPE_WORD3, "word3", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.def[0].type, c.kind);
        EXPECT_STREQ(c.def[0].name, "");
        EXPECT_EQ(c.def[0].referenceType, nullptr);
        // The cast gives both sides the same unsigned type, since the field is a uint32_t and the
        // constant an enumerator.
        EXPECT_EQ(c.def[1].type, uint32_t(PACK_TYPE_TERMINATOR));
        EXPECT_STREQ(c.def[1].name, c.name);
        EXPECT_EQ(c.def[1].arrayCount, 0u);
        EXPECT_EQ(PackDefSize(c.def), c.size);
    }
}

TEST(PackDef, ByteOrderUnits) {
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_BYTE3), 1u);
    // A guid is 16 bytes long but has unit 1, so reversing it unit by unit leaves its bytes in
    // order. Size and unit are separate tables and must be kept in step when a kind is added.
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_GUID), 1u);
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_WORD3), 2u);
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_FLOAT4 | PACK_HINT_HEX), 4u);
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_DOUBLE3), 8u);
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_QWORD), 8u);
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_POINTER), 0u);
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_FILENAME), 0u);
    // PACK_TYPE_COUNT is the first index past the tables; the bounds check has to answer 0 instead
    // of reading there.
    EXPECT_EQ(PackDefTypeUnit(PACK_TYPE_COUNT), 0u);
    EXPECT_EQ(PackDefTypeSize(PACK_TYPE_COUNT + 10), 0u);
    EXPECT_EQ(PackDefTypeSize(PACK_TYPE_WORD3 | PACK_HINT_TOKEN), 6u);
}

TEST(PackDef, HugeFixedArraysSaturateInsteadOfWrapping) {
    // 0x10000001 elements of 16 bytes make 0x100000010, which would wrap to just 16 in 32 bits.
    const PackTypeDef big[] = {{PACK_TYPE_FIXED_ARRAY, "big", PackDefFloat4, 0x10000001},
                               {PACK_TYPE_TERMINATOR, "Big", nullptr, 0}};
    // Each half is already saturated at 0xFFFFFFFF. Their 64-bit sum, 0x1FFFFFFFE, is capped
    // again, where a 32-bit sum would wrap to 0xFFFFFFFE.
    const PackTypeDef twice[] = {{PACK_TYPE_STRUCT, "a", big, 0},
                                 {PACK_TYPE_STRUCT, "b", big, 0},
                                 {PACK_TYPE_TERMINATOR, "Twice", nullptr, 0}};
    EXPECT_EQ(PackDefFieldSize(&big[0]), UINT32_MAX);
    EXPECT_EQ(PackDefSize(twice), UINT32_MAX);
}

TEST(PackDef, FieldMatchByNameKindAndReference) {
    // The fields start at 0, 4, 8, 16, 28, 40, 42 and 44: the array takes 8 bytes for its count
    // and pointer, each float3 takes 12. Near-duplicates are placed side by side so that a match
    // on too few properties gives a wrong index.
    const PackTypeDef v0[] = {
        {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
        {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
        {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
        {PACK_TYPE_FLOAT3, "pos", nullptr, 0},
        {PACK_TYPE_FLOAT3, "pos", PackDefFloat3, 0},
        {PACK_TYPE_WORD, "Name", nullptr, 0},
        {PACK_TYPE_WORD, "name", nullptr, 0},
        {PACK_TYPE_WORD, "name", nullptr, 0},
        {PACK_TYPE_TERMINATOR, "V0", nullptr, 0},
    };
    struct Case {
        PackTypeDef dest;
        int index;
        unsigned offset;
    };
    const Case cases[] = {
        {{PACK_TYPE_QWORD, "token", nullptr, 0}, -1, 0},        // kind changed: a new field
        {{PACK_TYPE_DWORD, "flags", nullptr, 0}, 1, 4},         // hints do not count
        {{PACK_TYPE_ARRAY, "points", PackDefFloat3, 0}, 2, 8},
        {{PACK_TYPE_ARRAY, "points", nullptr, 0}, -1, 0},       // reference presence differs
        {{PACK_TYPE_FLOAT3, "pos", nullptr, 0}, 3, 16},
        {{PACK_TYPE_FLOAT3, "pos", PackDefFloat, 0}, 4, 28},    // any reference will do
        {{PACK_TYPE_WORD, "name", nullptr, 0}, 6, 42},          // case-sensitive, first wins
        {{PACK_TYPE_WORD, "missing", nullptr, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest.name);
        // PackDefFieldMatch writes the offset only when it finds a field, so the cases with index
        // -1 expect this 0 to survive.
        unsigned offset = 0;
        EXPECT_EQ(PackDefFieldMatch(&c.dest, v0, &offset), c.index);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(PackDef, TableRowSize) {
    const char* names[] = {"id", "weight", "color", "Table"};
    // The row adds up to 4 + 4 + 3 = 11 bytes; the hint on the first type must be ignored.
    const uint32_t types[] = {PACK_TYPE_DWORD | PACK_HINT_HEX, PACK_TYPE_FLOAT, PACK_TYPE_BYTE3,
                              PACK_TYPE_TERMINATOR};
    CRecordHeap heap(1u << 16);
    auto* table = static_cast<PackTableDefRecord*>(heap.Alloc(4 * sizeof(PackTableDefRecord)));
    for (unsigned i = 0; i < 4; ++i) {
        PackWriteU32(table[i].type, types[i]);
        // The name slot is 4 bytes wide, too small for a 64-bit native pointer, so it is filled
        // through PackPtrStore with a string copied into the record heap.
        PackPtrStore(table[i].name, heap.StrDup(names[i]));
    }
    EXPECT_EQ(PackDefTableRowSize(table), 11u);
    // Starting at the terminator gives a table without fields, hence a row of 0 bytes.
    EXPECT_EQ(PackDefTableRowSize(&table[3]), 0u);
}

TEST(PackDef, TableFieldWithoutFixedSizeAsserts) {
    // Zero initialization makes the third record the terminator, as its type is 0.
    PackTableDefRecord table[3] = {};
    PackWriteU32(table[0].type, PACK_TYPE_WSTRING);
    PackWriteU32(table[1].type, PACK_TYPE_DWORD);
    CAssertCatcher asserts;
    // The string kind has no fixed size, so it asserts and adds 0; the walk goes on and the dword
    // adds 4.
    EXPECT_EQ(PackDefTableRowSize(table), 4u);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_typeSize[PACK_DEF_TYPE(def->type)] != 0"});
}

TEST(PackDef, NullDefinitionsAssert) {
    CAssertCatcher asserts;
    EXPECT_EQ(PackDefSize(nullptr), 0u);
    EXPECT_EQ(PackDefFieldSize(nullptr), 0u);
    // The texts are the asserted expressions in call order, so renaming either parameter in
    // PackDef.cpp changes what is expected here.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"def", "field"}));
    // A fixed array without its element definition is empty after the assertion.
    asserts.Clear();
    // The field pointer itself is valid; the assertion comes from PackDefSize, called with the
    // null element definition. It returns 0, and 0 * 4 stays 0.
    const PackTypeDef broken = {PACK_TYPE_FIXED_ARRAY, "broken", nullptr, 4};
    EXPECT_EQ(PackDefFieldSize(&broken), 0u);
    EXPECT_TRUE(asserts.Saw("def"));
}

}  // namespace NPackFile
