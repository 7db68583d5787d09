/*
 * Pins down, byte for byte, the images PackSerialize writes and what PackValidateImage and
 * PackReadTypeBlock accept. Builder functions lay out packed records in a CRecordHeap to match
 * PackTypeDef arrays, PackWriterTestRun serializes them, and CPackWriterTestBytes spells out the
 * bytes to compare with. An image holds the records and strings, then a table of pointer offsets,
 * then, unless stripped, a type block and a footer. Written images are also fed back as sources,
 * whole or damaged. To follow the expected numbers, note that a pointer field stores its target's
 * offset minus its own.
 */
#include "Services/Packfile/PackWriter.h"

#include "Services/File3/File.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/TempHeap/TempHeap.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace NPackFile {

namespace {

// --- Expected images, written field by field

class CPackWriterTestBytes {
public:
    // Numbers are appended in host byte order, or reversed when bigEndian is set, so the name
    // holds on a little-endian host. One chain of calls can thus describe the image for both kinds
    // of target.
    explicit CPackWriterTestBytes(bool bigEndian = false) : m_big(bigEndian) {}

    CPackWriterTestBytes& U32(uint32_t value) { return Unit(&value, 4); }
    CPackWriterTestBytes& S32(int32_t value) { return U32(uint32_t(value)); }
    CPackWriterTestBytes& U16(uint16_t value) { return Unit(&value, 2); }
    CPackWriterTestBytes& F32(float value) { return Unit(&value, 4); }
    // The range runs one past strlen, so the terminating zero is part of the output: "ab" appends
    // three bytes. Byte order has no effect here or in Raw.
    CPackWriterTestBytes& Str(const char* text) {
        bytes.insert(bytes.end(), text, text + strlen(text) + 1);
        return *this;
    }
    // Each UTF-16 unit passes through U16 and is reversed by itself, while the order of the units
    // stays. The closing zero unit makes u"hi" six bytes.
    CPackWriterTestBytes& WStr(const std::u16string& text) {
        for (char16_t unit : text)
            U16(uint16_t(unit));
        return U16(0);
    }
    CPackWriterTestBytes& Raw(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    CPackWriterTestBytes& Zeros(unsigned count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // Sixteen bytes: the offset of the file name pools (0 for none), the offset of the type block,
    // two 16-bit fields and a closing mark. The fields are reversed one by one, so the mark reads
    // FOOT in a little-endian image and TOOF in a big-endian one.
    CPackWriterTestBytes& Footer(uint32_t pools, uint32_t typeBlock) {
        return U32(pools).U32(typeBlock).U16(0).U16(16).U32(0x544F4F46);
    }
    unsigned Here() const { return unsigned(bytes.size()); }

    std::vector<uint8_t> bytes;

private:
    // For a big-endian image the value is copied from its last byte to its first: 0x11223344 lies
    // as 44 33 22 11 on a little-endian host and goes out as 11 22 33 44. A composite value has to
    // be split into units first, since reversing it whole would also swap the units.
    CPackWriterTestBytes& Unit(const void* value, unsigned size) {
        const auto* byte = static_cast<const uint8_t*>(value);
        for (unsigned i = 0; i < size; ++i)
            bytes.push_back(byte[m_big ? size - 1 - i : i]);
        return *this;
    }

    bool m_big;
};

// Copies the output into a plain vector so that EXPECT_EQ can compare and print it. Without ok, a
// failed run shows up only as an empty vector, which is also what a stripped definition without
// fields gives.
std::vector<uint8_t> PackWriterTestRun(const PackSerializeArgs& args, uint32_t* table = nullptr,
                                       bool* ok = nullptr) {
    TFArray<uint8_t> out;
    // A start value unlike the offsets expected here, so a test that looks at the table offset
    // notices when PackSerialize leaves it unset, on failure too.
    uint32_t pointerTable = 0xDEAD;
    const bool done = PackSerialize(args, &out, &pointerTable);
    if (ok)
        *ok = done;
    if (table)
        *table = pointerTable;
    return std::vector<uint8_t>(out.begin(), out.end());
}

// One definition serves as source and destination, which makes the run a plain copy; the
// conversion tests replace destDef afterwards. The remaining members keep their defaults, with
// which the output is little-endian.
PackSerializeArgs PackWriterTestArgs(const PackTypeDef* def, const void* data, bool strip) {
    PackSerializeArgs args;
    args.sourceDef = def;
    args.destDef = def;
    args.sourceData = data;
    args.strip = strip;
    return args;
}

// The same image read back as a checked source.
PackSerializeArgs PackWriterTestImageArgs(const PackTypeDef* def, const std::vector<uint8_t>& image,
                                          bool strip) {
    // An image can be the source record as it stands, because records in memory use the same
    // layout and the same relative pointers. Giving its size is what brings in the bounds checks.
    // args only points into image, so image has to outlive the run.
    PackSerializeArgs args = PackWriterTestArgs(def, image.data(), strip);
    args.sourceBytes = unsigned(image.size());
    return args;
}

// Reserves adjacent records without running constructors. The builders leave some members unset
// and expect zero there, such as refs[1] in PackWriterTestMakeLists, so they count on zeroed heap
// memory. A pointer field has just 4 bytes for the distance to its target, hence a record and its
// targets come from one heap.
template <class T>
T* PackWriterTestNew(CRecordHeap& heap, unsigned count = 1) {
    return static_cast<T*>(heap.Alloc(unsigned(sizeof(T)) * count, 4));
}

uint32_t PackWriterTestGet32(const std::vector<uint8_t>& image, unsigned offset) {
    return PackReadU32(image.data() + offset);
}

// Overwrites one 32-bit word in place to damage an image. The offset need not be a multiple of 4:
// the type block of the items image starts at 62.
void PackWriterTestPut32(std::vector<uint8_t>& image, unsigned offset, uint32_t value) {
    PackWriteU32(image.data() + offset, value);
}

// The wide string that the pointer field at offset designates.
std::u16string PackWriterTestWideAt(const std::vector<uint8_t>& image, unsigned field) {
    const uint8_t* at = PackPtrResolve(image.data() + field);
    std::u16string text;
    char16_t unit;
    // The comma expression loads a unit and then tests it, so the terminating zero ends the loop
    // without being stored. memcpy makes no demand on the address's alignment. Units are read in
    // host order.
    while (memcpy(&unit, at, sizeof(unit)), unit) {
        text.push_back(unit);
        at += sizeof(unit);
    }
    return text;
}

// Same kinds, names, counts and references, down the tree (no cycles).
void PackWriterTestExpectSameDef(const PackTypeDef* actual, const PackTypeDef* expected) {
    // A failing ASSERT returns from this call alone; the callers further up the recursion go on
    // with their next record.
    ASSERT_NE(actual, nullptr);
    for (unsigned i = 0;; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i << " of " << expected[i].name);
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_STREQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].arrayCount, expected[i].arrayCount);
        // A rebuilt definition lives at other addresses, so only the presence of a reference is
        // compared here. The content follows below.
        ASSERT_EQ(!actual[i].referenceType, !expected[i].referenceType);
        // A variant's reference is an array of arrayCount definition pointers rather than one
        // definition, so it is walked element by element. PACK_DEF_TYPE leaves out the hint bits,
        // which may share the word with the kind.
        if (PACK_DEF_TYPE(expected[i].type) == PACK_TYPE_VARIANT) {
            for (uint32_t j = 0; j < expected[i].arrayCount; ++j)
                PackWriterTestExpectSameDef(PackDefAlternatives(&actual[i])[j],
                                            PackDefAlternatives(&expected[i])[j]);
        } else if (expected[i].referenceType) {
            PackWriterTestExpectSameDef(PackDefReference(&actual[i]), PackDefReference(&expected[i]));
        }
        // The terminator is compared before the walk ends because it carries the definition's name
        // and, in arrayCount, the record's size in bytes.
        if (PACK_DEF_TYPE(expected[i].type) == PACK_TYPE_TERMINATOR)
            return;
    }
}

// --- A root and a leaf that point at each other

extern const PackTypeDef kPackWriterTestRoot[];
// The 4-byte value and the 4-byte pointer add up to the terminator's 8. The root's array is
// declared ahead because the two definitions refer to each other.
const PackTypeDef kPackWriterTestLeaf[] = {
    {PACK_TYPE_DWORD, "value", nullptr, 0},
    {PACK_TYPE_POINTER, "back", kPackWriterTestRoot, 0},
    {PACK_TYPE_TERMINATOR, "TestLeaf", nullptr, 8},
};
const PackTypeDef kPackWriterTestRoot[] = {
    {PACK_TYPE_DWORD, "id", nullptr, 0},
    {PACK_TYPE_POINTER, "leaf", kPackWriterTestLeaf, 0},
    {PACK_TYPE_POINTER, "again", kPackWriterTestLeaf, 0},
    {PACK_TYPE_STRING, "name", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "TestRoot", nullptr, 16},
};

#pragma pack(push, 1)
// The structs mirror the definitions byte by byte, hence the packing. A TPackPtr takes 4 bytes
// whatever the size of a host pointer.
struct PackWriterTestRoot;
struct PackWriterTestLeaf {
    uint32_t value;
    TPackPtr<PackWriterTestRoot> back;
};
struct PackWriterTestRoot {
    uint32_t id;
    TPackPtr<PackWriterTestLeaf> leaf;
    TPackPtr<PackWriterTestLeaf> again;
    TPackPtr<char> name;
};
#pragma pack(pop)

// The leaf is reached twice from the root and points back at it, giving a shared record and a
// cycle in one small graph. Following pointers without remembering what was already placed would
// never finish here.
PackWriterTestRoot* PackWriterTestMakeRoot(CRecordHeap& heap) {
    auto* root = PackWriterTestNew<PackWriterTestRoot>(heap);
    auto* leaf = PackWriterTestNew<PackWriterTestLeaf>(heap);
    root->id = 7;
    root->leaf.Set(leaf);
    root->again.Set(leaf);
    root->name.Set(heap.StrDup("ab"));
    leaf->value = 9;
    leaf->back.Set(root);
    return root;
}

// --- Items with a label: plain arrays, a wide string and the type block

const PackTypeDef kPackWriterTestItem[] = {
    {PACK_TYPE_WORD, "w", nullptr, 0},
    {PACK_TYPE_FLOAT3, "pos", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "Item", nullptr, 14},
};
// An array field takes 8 bytes, a count and a pointer, so the record is 4 + 8 + 4 = 16 bytes. The
// hint shares a word with the kind and has to survive in the type block.
const PackTypeDef kPackWriterTestItems[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "items", kPackWriterTestItem, 0},
    {PACK_TYPE_WSTRING, "label", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "Root", nullptr, 16},
};

#pragma pack(push, 1)
// Without packing the floats would move to offset 4 and the record would grow to 16 bytes, against
// the 14 in the definition.
struct PackWriterTestItem {
    uint16_t w;
    float pos[3];
};
struct PackWriterTestItems {
    uint32_t flags;
    TPackArray<PackWriterTestItem> items;
    TPackPtr<char16_t> label;
};
#pragma pack(pop)

PackWriterTestItems* PackWriterTestMakeItems(CRecordHeap& heap) {
    auto* root = PackWriterTestNew<PackWriterTestItems>(heap);
    auto* items = PackWriterTestNew<PackWriterTestItem>(heap, 2);
    items[0] = {1, {1, 2, 3}};
    items[1] = {2, {4, 5, 6}};
    root->flags = 0x11223344;
    root->items.Set(items, 2);
    root->label.Set(heap.StrDup(u"hi"));
    return root;
}

// The expected image of the items, in either byte order.
std::vector<uint8_t> PackWriterTestItemsExpected(bool bigEndian) {
    CPackWriterTestBytes e(bigEndian);
    // The pointer at 8 holds 8 and leads to the items at 16. The one at 12 holds 32 and leads to
    // the label at 44, after two items of 14 bytes.
    e.U32(0x11223344).U32(2).U32(8).U32(32);
    e.U16(1).F32(1).F32(2).F32(3).U16(2).F32(4).F32(5).F32(6);
    e.WStr(u"hi");
    EXPECT_EQ(e.Here(), 50u);
    // The pointer table: a count of 2, then the offsets 8 and 12 of the pointer fields. It follows
    // the data at 50 without padding.
    e.U32(2).U32(8).U32(12);
    EXPECT_EQ(e.Here(), 62u);
    // The type block opens with a zero word at 62, so its records start at 66.
    e.U32(0);
    // Root's records, then for each its name and its reference.
    e.U32(0x2000A).U32(130 - 70).U32(0).U32(0);
    // A record is 16 bytes: kind, name, reference, count. Name and reference are relative to their
    // own fields. This record starts at 82; its name field at 86 leads to 136 and its reference
    // field at 90 to Item's records at 144.
    e.U32(PACK_TYPE_ARRAY).U32(136 - 86).U32(144 - 90).U32(0);
    e.U32(PACK_TYPE_WSTRING).U32(203 - 102).U32(0).U32(0);
    e.U32(0).U32(209 - 118).U32(0).U32(16);
    // A record's reference is followed before the next record's name is written, so "label" and
    // "Root" come after all of Item. The two zeros bring Item's records to a multiple of 4.
    e.Str("flags").Str("items").Zeros(2);
    EXPECT_EQ(e.Here(), 144u);
    e.U32(PACK_TYPE_WORD).U32(192 - 148).U32(0).U32(0);
    e.U32(PACK_TYPE_FLOAT3).U32(194 - 164).U32(0).U32(0);
    e.U32(0).U32(198 - 180).U32(0).U32(14);
    e.Str("w").Str("pos").Str("Item");
    e.Str("label").Str("Root").Zeros(2);
    EXPECT_EQ(e.Here(), 216u);
    e.Footer(0, 62);
    return e.bytes;
}

// --- A variant

const PackTypeDef kPackWriterTestAltA[] = {{PACK_TYPE_DWORD, "x", nullptr, 0},
                                           {PACK_TYPE_TERMINATOR, "AltA", nullptr, 4}};
const PackTypeDef kPackWriterTestAltB[] = {{PACK_TYPE_WORD, "y", nullptr, 0},
                                           {PACK_TYPE_WORD, "z", nullptr, 0},
                                           {PACK_TYPE_TERMINATOR, "AltB", nullptr, 4}};
// The index stored in a variant selects from this array, so the order matters: 0 is AltA and 1 is
// AltB.
const PackTypeDef* const kPackWriterTestAlts[] = {kPackWriterTestAltA, kPackWriterTestAltB};
// A variant field is a 32-bit index and a pointer to the chosen alternative, 8 bytes in all. The
// count given here is the number of alternatives.
const PackTypeDef kPackWriterTestVariant[] = {
    {PACK_TYPE_VARIANT, "v", kPackWriterTestAlts, 2},
    {PACK_TYPE_TERMINATOR, "Variant", nullptr, 8},
};

#pragma pack(push, 1)
struct PackWriterTestAltB {
    uint16_t y;
    uint16_t z;
};
struct PackWriterTestVariant {
    uint32_t index;
    TPackPtr<uint8_t> data;
};
#pragma pack(pop)

// The index and the record behind data must agree: data is typed as plain bytes, and only the
// index tells how to read them.
PackWriterTestVariant* PackWriterTestMakeVariant(CRecordHeap& heap) {
    auto* root = PackWriterTestNew<PackWriterTestVariant>(heap);
    auto* alt = PackWriterTestNew<PackWriterTestAltB>(heap);
    *alt = {5, 6};
    root->index = 1;
    root->data.Set(reinterpret_cast<uint8_t*>(alt));
    return root;
}

// --- A table

const PackTypeDef kPackWriterTestTable[] = {
    {PACK_TYPE_TABLE, "rows", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "Tabled", nullptr, 12},
};

#pragma pack(push, 1)
// Has to match what PackWriterTestMakeTableDef describes, a DWORD and a FLOAT. A table's row
// layout travels in the data, so no PackTypeDef mentions these members.
struct PackWriterTestRow {
    uint32_t id;
    float weight;
};
struct PackWriterTestTabled {
    uint32_t count;
    TPackPtr<PackTableDefRecord> type;
    TPackPtr<PackWriterTestRow> rows;
};
#pragma pack(pop)

// A table's definition is itself a record in the data: an entry of kind and name for each column,
// then a terminator carrying the table's name.
PackTableDefRecord* PackWriterTestMakeTableDef(CRecordHeap& heap) {
    const uint32_t types[] = {PACK_TYPE_DWORD, PACK_TYPE_FLOAT, PACK_TYPE_TERMINATOR};
    const char* names[] = {"id", "weight", "Tbl"};
    auto* def = PackWriterTestNew<PackTableDefRecord>(heap, 3);
    for (unsigned i = 0; i < 3; ++i) {
        PackWriteU32(def[i].type, types[i]);
        PackPtrStore(def[i].name, heap.StrDup(names[i]));
    }
    return def;
}

PackWriterTestTabled* PackWriterTestMakeTabled(CRecordHeap& heap) {
    auto* root = PackWriterTestNew<PackWriterTestTabled>(heap);
    auto* rows = PackWriterTestNew<PackWriterTestRow>(heap, 2);
    rows[0] = {1, 0.5f};
    rows[1] = {2, 1.5f};
    root->count = 2;
    root->type.Set(PackWriterTestMakeTableDef(heap));
    root->rows.Set(rows);
    return root;
}

std::vector<uint8_t> PackWriterTestTableExpected(bool bigEndian) {
    CPackWriterTestBytes e(bigEndian);
    // The definition follows the 12-byte record and the rows start at 52, so the field at 4 holds
    // 8 and the field at 8 holds 44.
    e.U32(2).U32(8).U32(44);
    // The name fields at 16, 24 and 32 lead to 36, 40 and 48. The single zeros after "id" and
    // "weight" bring the next name to a multiple of 4.
    e.U32(PACK_TYPE_DWORD).U32(20).U32(PACK_TYPE_FLOAT).U32(16).U32(0).U32(16);
    e.Str("id").Zeros(1).Str("weight").Zeros(1).Str("Tbl");
    EXPECT_EQ(e.Here(), 52u);
    e.U32(1).F32(0.5f).U32(2).F32(1.5f);
    // Besides the fields at 4 and 8, the table lists the three name pointers inside the
    // definition.
    e.U32(5).U32(4).U32(8).U32(16).U32(24).U32(32);
    return e.bytes;
}

// --- Pointer arrays and arrays of records with pointers

const PackTypeDef kPackWriterTestValue[] = {{PACK_TYPE_DWORD, "v", nullptr, 0},
                                            {PACK_TYPE_TERMINATOR, "Value", nullptr, 4}};
// The size of 6 puts the second record of an array, and the pointer it starts with, at an offset
// that is not a multiple of 4, such as 38 in the lists image.
const PackTypeDef kPackWriterTestNamed[] = {{PACK_TYPE_STRING, "s", nullptr, 0},
                                            {PACK_TYPE_WORD, "n", nullptr, 0},
                                            {PACK_TYPE_TERMINATOR, "Named", nullptr, 6}};
// A pointer array holds pointers to separate values, an array holds its records in place. Both
// fields are a count and a pointer, so the record is 16 bytes.
const PackTypeDef kPackWriterTestLists[] = {
    {PACK_TYPE_POINTER_ARRAY, "refs", kPackWriterTestValue, 0},
    {PACK_TYPE_ARRAY, "named", kPackWriterTestNamed, 0},
    {PACK_TYPE_TERMINATOR, "Lists", nullptr, 16},
};

#pragma pack(push, 1)
struct PackWriterTestNamed {
    TPackPtr<char> s;
    uint16_t n;
};
struct PackWriterTestLists {
    TPackArray<TPackPtr<uint32_t>> refs;
    TPackArray<PackWriterTestNamed> named;
};
#pragma pack(pop)

PackWriterTestLists* PackWriterTestMakeLists(CRecordHeap& heap) {
    auto* root = PackWriterTestNew<PackWriterTestLists>(heap);
    auto* refs = PackWriterTestNew<TPackPtr<uint32_t>>(heap, 3);
    auto* value = PackWriterTestNew<uint32_t>(heap);
    auto* named = PackWriterTestNew<PackWriterTestNamed>(heap, 2);
    const char* x = heap.StrDup("x");
    *value = 0x55;
    // refs[1] stays zero, which puts a null between two pointers to one value.
    refs[0].Set(value);
    refs[2].Set(value);
    named[0].s.Set(x);
    named[0].n = 1;
    named[1].s.Set(x);
    named[1].n = 2;
    root->refs.Set(refs, 3);
    root->named.Set(named, 2);
    return root;
}

}  // namespace

// --- Layout

TEST(PackWriter, SharedRecordIsWrittenOnceAndBackPointersAreNegative) {
    CRecordHeap heap(1u << 20);
    uint32_t table = 0;
    const std::vector<uint8_t> image = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestRoot, PackWriterTestMakeRoot(heap), true), &table);
    CPackWriterTestBytes e;
    e.U32(7).U32(12).U32(8).U32(12);  // root: leaf at 16 once, name at 24
    e.U32(9).S32(-20);                // leaf, back to the root
    e.Str("ab");
    // The table lists four pointer fields although they lead to three targets. The string ends at
    // 27 and the table starts right there; padding comes only at the end of the image, from 47 to
    // 48.
    e.U32(4).U32(4).U32(8).U32(12).U32(20).Zeros(1);
    EXPECT_EQ(image, e.bytes);
    EXPECT_EQ(table, 27u);
    EXPECT_TRUE(PackValidateImage(kPackWriterTestRoot, image.data(), unsigned(image.size())));
}

TEST(PackWriter, PlainArraysStringsTypeBlockAndFooter) {
    CRecordHeap heap(1u << 20);
    uint32_t table = 0;
    const std::vector<uint8_t> image = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestItems, PackWriterTestMakeItems(heap), false), &table);
    EXPECT_EQ(image, PackWriterTestItemsExpected(false));
    EXPECT_EQ(table, 50u);
}

TEST(PackWriter, BigEndianOutputReversesWhatItWrites) {
    CRecordHeap heap(1u << 20);
    // Both platform values select big-endian output and have to give the same image.
    for (unsigned platform : {4u, 5u}) {
        PackSerializeArgs args = PackWriterTestArgs(kPackWriterTestItems, PackWriterTestMakeItems(heap), false);
        args.platform = platform;
        uint32_t table = 0;
        const std::vector<uint8_t> image = PackWriterTestRun(args, &table);
        EXPECT_EQ(image, PackWriterTestItemsExpected(true));
        // The offset handed back to the caller is in host order, unlike the numbers stored in the
        // image.
        EXPECT_EQ(table, 50u);
        ASSERT_GE(image.size(), 4u);
        EXPECT_EQ(std::string(image.end() - 4, image.end()), "TOOF");
    }
}

TEST(PackWriter, PointerArraysAndRecordsWithPointers) {
    CRecordHeap heap(1u << 20);
    uint32_t table = 0;
    const std::vector<uint8_t> image = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestLists, PackWriterTestMakeLists(heap), true), &table);
    CPackWriterTestBytes e;
    // The field at 4 leads to the pointer array at 16 and the field at 12 to the named records at
    // 32.
    e.U32(3).U32(12).U32(2).U32(20);
    e.U32(12).U32(0).U32(4);  // the pointer array: one value twice, a null
    e.U32(0x55);
    // The string fields sit at 32 and 38, so reaching the string at 44 takes 12 and 6.
    e.U32(12).U16(1).U32(6).U16(2);  // both records share the one string
    e.Str("x");
    // The null element at 20 is listed like the others, so code that walks the table has to allow
    // for a zero pointer.
    e.U32(7).U32(4).U32(12).U32(16).U32(20).U32(24).U32(32).U32(38).Zeros(2);
    EXPECT_EQ(image, e.bytes);
    EXPECT_EQ(table, 46u);
    EXPECT_TRUE(PackValidateImage(kPackWriterTestLists, image.data(), unsigned(image.size())));
}

TEST(PackWriter, EmptyArraysAndNullPointersAreListedNull) {
    const PackTypeDef def[] = {
        {PACK_TYPE_ARRAY, "none", kPackWriterTestItem, 0},
        {PACK_TYPE_POINTER, "nothing", kPackWriterTestItem, 0},
        {PACK_TYPE_DWORD, "x", nullptr, 0},
        {PACK_TYPE_TERMINATOR, "Nulls", nullptr, 16},
    };
    CRecordHeap heap(1u << 16);
    // Just the last word gets written below. The array's count and pointer and the null pointer
    // are the heap's zeros.
    auto* record = static_cast<uint8_t*>(heap.Alloc(16));
    PackWriteU32(record + 12, 3);
    uint32_t table = 0;
    const std::vector<uint8_t> image = PackWriterTestRun(PackWriterTestArgs(def, record, true), &table);
    CPackWriterTestBytes e;
    e.U32(0).U32(0).U32(0).U32(3).U32(2).U32(4).U32(8);
    EXPECT_EQ(image, e.bytes);
    EXPECT_EQ(table, 16u);
}

TEST(PackWriter, NoPointersNoTableAndNoPools) {
    const PackTypeDef def[] = {{PACK_TYPE_BYTE3, "rgb", nullptr, 0},
                               {PACK_TYPE_TERMINATOR, "Color", nullptr, 3}};
    const uint8_t rgb[3] = {1, 2, 3};
    uint32_t table = 1;
    std::vector<uint8_t> image = PackWriterTestRun(PackWriterTestArgs(def, rgb, true), &table);
    // Stripped, the three bytes are padded to 4. With a type block nothing is put in between: the
    // block starts at 3, straight after the data.
    EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(table, 0u);
    image = PackWriterTestRun(PackWriterTestArgs(def, rgb, false), &table);
    EXPECT_EQ(table, 0u);
    ASSERT_GE(image.size(), 16u);
    EXPECT_EQ(PackWriterTestGet32(image, unsigned(image.size()) - 16), 0u);  // no pools
    EXPECT_EQ(PackWriterTestGet32(image, unsigned(image.size()) - 12), 3u);  // type block
}

TEST(PackWriter, DefinitionWithoutFieldsWritesNothingWhenStripped) {
    const PackTypeDef empty[] = {{PACK_TYPE_TERMINATOR, "Empty", nullptr, 0}};
    bool ok = false;
    // sourceData may be null because the definition has no bytes to read. An empty image with ok
    // set is a success.
    EXPECT_TRUE(PackWriterTestRun(PackWriterTestArgs(empty, nullptr, true), nullptr, &ok).empty());
    EXPECT_TRUE(ok);
    CPackWriterTestBytes e;
    // The type block sits at offset 0: the zero word, then one terminator record whose name field
    // at 8 leads to 20. A type block offset of 0 in the footer is thus a real position, while 0
    // for the pools means none.
    e.U32(0).U32(0).U32(20 - 8).U32(0).U32(0).Str("Empty").Zeros(2).Footer(0, 0);
    EXPECT_EQ(PackWriterTestRun(PackWriterTestArgs(empty, nullptr, false)), e.bytes);
}

TEST(PackWriter, FileNamePools) {
    const PackTypeDef def[] = {
        {PACK_TYPE_FILENAME, "a", nullptr, 0},
        {PACK_TYPE_FILENAME, "b", nullptr, 0},
        {PACK_TYPE_FILEREF, "c", nullptr, 0},
        {PACK_TYPE_FILENAME, "d", nullptr, 0},
        {PACK_TYPE_TERMINATOR, "Files", nullptr, 16},
    };
    CRecordHeap heap(1u << 16);
    auto* record = static_cast<uint8_t*>(heap.Alloc(16));
    // The three strings are equal copies at different addresses, so sharing in the image has to
    // come from comparing the text. The field at 12 stays null.
    PackPtrStore(record, heap.StrDup(u"x.tex"));
    PackPtrStore(record + 4, heap.StrDup(u"x.tex"));
    PackPtrStore(record + 8, heap.StrDup(u"x.tex"));
    uint32_t table = 0;
    const std::vector<uint8_t> image = PackWriterTestRun(PackWriterTestArgs(def, record, true), &table);
    CPackWriterTestBytes e;
    e.U32(16).U32(12).U32(22).U32(0);
    // The names of a and b share the string at 16. FF FF separates the two pools, and the file
    // reference gets its own copy at 30 despite the equal text: its field at 8 holds 22.
    e.WStr(u"x.tex").Raw({0xFF, 0xFF}).WStr(u"x.tex").Zeros(2);
    e.U32(4).U32(0).U32(4).U32(8).U32(12);
    EXPECT_EQ(image, e.bytes);
    EXPECT_EQ(table, 44u);
    const std::vector<uint8_t> full = PackWriterTestRun(PackWriterTestArgs(def, record, false));
    // The first footer word tells where the pools start, here right after the 16-byte record.
    EXPECT_EQ(PackWriterTestGet32(full, unsigned(full.size()) - 16), 16u);
}

TEST(PackWriter, TablesKeepTheirDefinitionAndRows) {
    CRecordHeap heap(1u << 16);
    uint32_t table = 0;
    std::vector<uint8_t> image = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestTable, PackWriterTestMakeTabled(heap), true), &table);
    EXPECT_EQ(image, PackWriterTestTableExpected(false));
    EXPECT_EQ(table, 68u);
    EXPECT_TRUE(PackValidateImage(kPackWriterTestTable, image.data(), unsigned(image.size())));
    PackSerializeArgs args = PackWriterTestArgs(kPackWriterTestTable, PackWriterTestMakeTabled(heap), true);
    args.platform = 4;
    EXPECT_EQ(PackWriterTestRun(args), PackWriterTestTableExpected(true));
}

TEST(PackWriter, PrimitivesReverseByTheirUnits) {
    // Reversal works on components, not on whole fields: a word triple becomes three swapped
    // pairs, while byte fields and the guid keep their order.
    const PackTypeDef def[] = {
        {PACK_TYPE_BYTE, "b", nullptr, 0},     {PACK_TYPE_BYTE3, "rgb", nullptr, 0},
        {PACK_TYPE_WORD3, "w3", nullptr, 0},   {PACK_TYPE_QWORD, "q", nullptr, 0},
        {PACK_TYPE_DOUBLE2, "d2", nullptr, 0}, {PACK_TYPE_GUID, "guid", nullptr, 0},
        {PACK_TYPE_DWORD2, "dw2", nullptr, 0}, {PACK_TYPE_TERMINATOR, "Prims", nullptr, 58},
    };
    // Byte i holds the value i, so each expected number names the source offset it came from.
    uint8_t record[58];
    for (unsigned i = 0; i < sizeof(record); ++i)
        record[i] = uint8_t(i);
    PackSerializeArgs args = PackWriterTestArgs(def, record, true);
    args.platform = 5;
    const std::vector<uint8_t> image = PackWriterTestRun(args);
    const std::vector<uint8_t> expected = {
        0,  1,  2,  3,                                   // byte, byte3 as they are
        5,  4,  7,  6,  9,  8,                           // word3
        17, 16, 15, 14, 13, 12, 11, 10,                  // qword
        25, 24, 23, 22, 21, 20, 19, 18, 33, 32, 31, 30, 29, 28, 27, 26,  // double pair
        34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,  // guid as it is
        53, 52, 51, 50, 57, 56, 55, 54,                  // dword pair
        0,  0,                                           // to a multiple of 4
    };
    EXPECT_EQ(image, expected);
}

// --- Conversion between versions

TEST(PackWriter, ConversionMatchesFieldsByName) {
    const PackTypeDef v0[] = {
        {PACK_TYPE_DWORD, "a", nullptr, 0},
        {PACK_TYPE_DWORD, "gone", nullptr, 0},
        {PACK_TYPE_FIXED_ARRAY, "four", PackDefDword, 4},
        {PACK_TYPE_FIXED_ARRAY, "shrink", PackDefDword, 4},
        {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
        {PACK_TYPE_TERMINATOR, "ConvV0", nullptr, 44},
    };
    // token changes from a 4-byte to an 8-byte kind, added has no source, four grows from 4 to 8
    // elements and shrink drops from 4 to 2. The fields also change order, so a match by position
    // would pick the wrong ones.
    const PackTypeDef v1[] = {
        {PACK_TYPE_DWORD, "a", nullptr, 0},
        {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
        {PACK_TYPE_DWORD, "added", nullptr, 0},
        {PACK_TYPE_FIXED_ARRAY, "four", PackDefDword, 8},
        {PACK_TYPE_FIXED_ARRAY, "shrink", PackDefDword, 2},
        {PACK_TYPE_TERMINATOR, "ConvV1", nullptr, 56},
    };
    const uint32_t record[11] = {1, 2, 10, 11, 12, 13, 20, 21, 22, 23, 5};
    PackSerializeArgs args = PackWriterTestArgs(v0, record, true);
    args.destDef = v1;
    uint32_t table = 1;
    const std::vector<uint8_t> image = PackWriterTestRun(args, &table);
    CPackWriterTestBytes e;
    // A field whose kind changed is not converted: token's 5 is dropped and its 8 bytes are zero,
    // like the 4 of added.
    e.U32(1).Zeros(8).Zeros(4);
    // The four source elements are kept and the four new ones are zero. shrink keeps its first
    // two, 20 and 21.
    e.U32(10).U32(11).U32(12).U32(13).Zeros(16);
    e.U32(20).U32(21);
    EXPECT_EQ(image, e.bytes);
    EXPECT_EQ(table, 0u);
}

TEST(PackWriter, VariantsWriteTheirAlternativeAndConvertByIndex) {
    CRecordHeap heap(1u << 16);
    const std::vector<uint8_t> same = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestVariant, PackWriterTestMakeVariant(heap), true));
    CPackWriterTestBytes e;
    // The pointer at 4 leads to AltB's record at 8, and the table at 12 lists that one field.
    e.U32(1).U32(4).U16(5).U16(6).U32(1).U32(4);
    EXPECT_EQ(same, e.bytes);

    const PackTypeDef altA1[] = {{PACK_TYPE_DWORD, "x", nullptr, 0},
                                 {PACK_TYPE_TERMINATOR, "AltA1", nullptr, 4}};
    const PackTypeDef altB1[] = {{PACK_TYPE_WORD, "z", nullptr, 0},
                                 {PACK_TYPE_DWORD, "w", nullptr, 0},
                                 {PACK_TYPE_TERMINATOR, "AltB1", nullptr, 6}};
    const PackTypeDef altC1[] = {{PACK_TYPE_BYTE, "c", nullptr, 0},
                                 {PACK_TYPE_TERMINATOR, "AltC1", nullptr, 1}};
    // Alternatives are paired by index, so source index 1 goes to altB1 although the names differ.
    // A new alternative goes at the end, as altC1 does, to keep the existing indices valid.
    const PackTypeDef* const alts1[] = {altA1, altB1, altC1};
    const PackTypeDef v1[] = {
        {PACK_TYPE_DWORD, "before", nullptr, 0},
        {PACK_TYPE_VARIANT, "v", alts1, 3},
        {PACK_TYPE_TERMINATOR, "VariantV1", nullptr, 12},
    };
    PackSerializeArgs args = PackWriterTestArgs(kPackWriterTestVariant, PackWriterTestMakeVariant(heap), true);
    args.destDef = v1;
    const std::vector<uint8_t> converted = PackWriterTestRun(args);
    CPackWriterTestBytes c;
    // The new field before is zero and moves the variant to 4. Inside the alternative, fields are
    // matched by name again: z keeps 6, y has no destination and w is zero. That 6-byte record
    // ends at 18, where the table starts.
    c.U32(0).U32(1).U32(4).U16(6).U32(0).U32(1).U32(8).Zeros(2);
    EXPECT_EQ(converted, c.bytes);
    EXPECT_TRUE(PackValidateImage(v1, converted.data(), unsigned(converted.size())));
}

// --- File names through the callbacks

namespace {

// Names in the order the writer asked for them. The callback gets no context argument, so it
// records into this global, which a test has to clear before its run.
std::vector<std::u16string> s_packWriterTestResolved;

// Only a.tex resolves, to 5. The writer takes 1 as unresolved: the test expects an error for such
// file names, yet still finds the path for id 1 in the image.
uint32_t PackWriterTestResolve(const char16_t* name) {
    s_packWriterTestResolved.push_back(name);
    return std::u16string(name) == u"a.tex" ? 5 : 1;
}

void PackWriterTestRename(const char16_t* name, unsigned capacity, char16_t* out) {
    const std::u16string renamed = u"new/" + std::u16string(name);
    // The size has to stay below capacity because the copy includes the terminating zero. When
    // this ASSERT fails, out stays unwritten.
    ASSERT_LT(renamed.size(), capacity);
    memcpy(out, renamed.c_str(), (renamed.size() + 1) * sizeof(char16_t));
}

const PackTypeDef kPackWriterTestNames[] = {
    {PACK_TYPE_FILENAME, "tex", nullptr, 0},
    {PACK_TYPE_FILENAME, "model", nullptr, 0},
    {PACK_TYPE_FILEREF, "sound", nullptr, 0},
    {PACK_TYPE_FILENAME, "near", nullptr, 0},
    {PACK_TYPE_FILENAME, "up", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "Names", nullptr, 20},
};

uint8_t* PackWriterTestMakeNames(CRecordHeap& heap) {
    auto* record = static_cast<uint8_t*>(heap.Alloc(20));
    // One name that resolves, one that does not, the same text again as a file reference, and two
    // paths relative to the packfile.
    const char16_t* names[] = {u"a.tex", u"b.tex", u"b.tex", u"./c.tex", u"../d.tex"};
    for (unsigned i = 0; i < 5; ++i)
        PackPtrStore(record + 4 * i, heap.StrDup(names[i]));
    return record;
}

std::u16string PackWriterTestIdPath(uint32_t id) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(id, path);
    return path;
}

}  // namespace

TEST(PackWriter, ResolvedNamesBecomeFileIdPaths) {
    CRecordHeap heap(1u << 16);
    PackSerializeArgs args = PackWriterTestArgs(kPackWriterTestNames, PackWriterTestMakeNames(heap), true);
    args.resolve = PackWriterTestResolve;
    // Names starting with ./ or ../ are taken relative to this file's folder before the callback
    // sees them, and come out with backslashes: ../d.tex becomes \data\d.tex. Plain names such as
    // a.tex pass unchanged.
    args.basePath = u"/data/maps/m.pf";
    s_packWriterTestResolved.clear();
    CLogCatcher log;
    const std::vector<uint8_t> image = PackWriterTestRun(args);
    EXPECT_EQ(s_packWriterTestResolved,
              (std::vector<std::u16string>{u"a.tex", u"b.tex", u"b.tex", u"\\data\\maps\\c.tex",
                                           u"\\data\\d.tex"}));
    // Four names fail to resolve but three errors are expected: the file reference 'sound' is not
    // reported.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Unable to resolve Id for 'b.tex', packfile type 'model'",
                  u"Unable to resolve Id for '\\data\\maps\\c.tex', packfile type 'near'",
                  u"Unable to resolve Id for '\\data\\d.tex', packfile type 'up'"}));
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(PackWriterTestWideAt(image, 0), PackWriterTestIdPath(5));
    EXPECT_EQ(PackWriterTestWideAt(image, 4), PackWriterTestIdPath(1));
    EXPECT_EQ(PackWriterTestWideAt(image, 8), PackWriterTestIdPath(1));
    // The unresolved names share one pooled string; the fileref has its own pool.
    EXPECT_EQ(PackPtrResolve(image.data() + 4), PackPtrResolve(image.data() + 12));
    // Different source names can share a string because pooling compares the replaced text, and
    // these names all became the path of id 1.
    EXPECT_EQ(PackPtrResolve(image.data() + 4), PackPtrResolve(image.data() + 16));
    EXPECT_NE(PackPtrResolve(image.data() + 4), PackPtrResolve(image.data() + 8));
}

TEST(PackWriter, NameCallbackRewritesNames) {
    CRecordHeap heap(1u << 16);
    PackSerializeArgs args = PackWriterTestArgs(kPackWriterTestNames, PackWriterTestMakeNames(heap), true);
    args.rename = PackWriterTestRename;
    const std::vector<uint8_t> image = PackWriterTestRun(args);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(PackWriterTestWideAt(image, 0), u"new/a.tex");
    EXPECT_EQ(PackWriterTestWideAt(image, 8), u"new/b.tex");
    // No basePath is set in this test, so the leading ./ reaches the callback as it was.
    EXPECT_EQ(PackWriterTestWideAt(image, 12), u"new/./c.tex");
}

// --- Round trips and checked sources

namespace {

extern const PackTypeDef kPackWriterTestTrip[];
const PackTypeDef kPackWriterTestTripLeaf[] = {
    {PACK_TYPE_DWORD, "v", nullptr, 0},
    {PACK_TYPE_POINTER, "back", kPackWriterTestTrip, 0},
    {PACK_TYPE_TERMINATOR, "TripLeaf", nullptr, 8},
};
// Combines in one record the field kinds that other tests take singly. The fields up to the table
// take 64 bytes, then come 14 for pair, 18 for three, 16 for guid, 8 for d and 3 for rgb, 123 in
// all.
const PackTypeDef kPackWriterTestTrip[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "items", kPackWriterTestItem, 0},
    {PACK_TYPE_ARRAY, "named", kPackWriterTestNamed, 0},
    {PACK_TYPE_POINTER_ARRAY, "refs", kPackWriterTestTripLeaf, 0},
    {PACK_TYPE_POINTER, "leaf", kPackWriterTestTripLeaf, 0},
    {PACK_TYPE_WSTRING, "label", nullptr, 0},
    {PACK_TYPE_FILENAME, "file", nullptr, 0},
    {PACK_TYPE_FILEREF, "ref", nullptr, 0},
    {PACK_TYPE_VARIANT, "v", kPackWriterTestAlts, 2},
    {PACK_TYPE_TABLE, "table", nullptr, 0},
    {PACK_TYPE_STRUCT, "pair", kPackWriterTestItem, 0},
    {PACK_TYPE_FIXED_ARRAY, "three", kPackWriterTestNamed, 3},
    {PACK_TYPE_GUID, "guid", nullptr, 0},
    {PACK_TYPE_DOUBLE, "d", nullptr, 0},
    {PACK_TYPE_BYTE3, "rgb", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "Trip", nullptr, 123},
};

#pragma pack(push, 1)
struct PackWriterTestTrip;
struct PackWriterTestTripLeaf {
    uint32_t v;
    TPackPtr<PackWriterTestTrip> back;
};
struct PackWriterTestTrip {
    uint32_t flags;
    TPackArray<PackWriterTestItem> items;
    TPackArray<PackWriterTestNamed> named;
    TPackArray<TPackPtr<PackWriterTestTripLeaf>> refs;
    TPackPtr<PackWriterTestTripLeaf> leaf;
    TPackPtr<char16_t> label;
    TPackPtr<char16_t> file;
    TPackPtr<char16_t> ref;
    uint32_t variantIndex;
    TPackPtr<PackWriterTestAltB> variant;
    uint32_t tableCount;
    TPackPtr<PackTableDefRecord> tableType;
    TPackPtr<PackWriterTestRow> tableRows;
    PackWriterTestItem pair;
    PackWriterTestNamed three[3];
    uint8_t guid[16];
    double d;
    uint8_t rgb[3];
};
#pragma pack(pop)
// Struct and definition are kept in step by hand, and a struct of another size stops the build
// here. Two swapped members of equal size would pass unnoticed.
static_assert(sizeof(PackWriterTestTrip) == 123);

PackWriterTestTrip* PackWriterTestMakeTrip(CRecordHeap& heap) {
    auto* root = PackWriterTestNew<PackWriterTestTrip>(heap);
    auto* items = PackWriterTestNew<PackWriterTestItem>(heap, 3);
    auto* named = PackWriterTestNew<PackWriterTestNamed>(heap, 2);
    auto* refs = PackWriterTestNew<TPackPtr<PackWriterTestTripLeaf>>(heap, 4);
    auto* leaves = PackWriterTestNew<PackWriterTestTripLeaf>(heap, 2);
    auto* alt = PackWriterTestNew<PackWriterTestAltB>(heap);
    auto* rows = PackWriterTestNew<PackWriterTestRow>(heap, 3);
    const char* shared = heap.StrDup("shared");
    for (unsigned i = 0; i < 3; ++i) {
        items[i] = {uint16_t(i), {float(i), 0.25f, -1}};
        rows[i] = {i + 100, float(i) / 2};
        root->three[i].s.Set(i == 1 ? nullptr : shared);
        root->three[i].n = uint16_t(7 * i);
    }
    named[0].s.Set(shared);
    named[1].s.Set(heap.StrDup("own"));
    named[1].n = 3;
    leaves[0].v = 1;
    leaves[0].back.Set(root);
    leaves[1].v = 2;
    // refs names leaves[1] twice, leaves refs[1] null and reaches leaves[0], which root->leaf also
    // designates. leaves[1].back stays null, so one leaf closes a cycle and the other does not.
    refs[0].Set(&leaves[1]);
    refs[2].Set(&leaves[0]);
    refs[3].Set(&leaves[1]);
    *alt = {8, 9};
    root->flags = 0xF00D;
    root->items.Set(items, 3);
    root->named.Set(named, 2);
    root->refs.Set(refs, 4);
    root->leaf.Set(&leaves[0]);
    root->label.Set(heap.StrDup(u"label"));
    root->file.Set(heap.StrDup(u"a/b.tex"));
    // The same text as file, but as a file reference it belongs to the other pool.
    root->ref.Set(heap.StrDup(u"a/b.tex"));
    root->variantIndex = 1;
    root->variant.Set(alt);
    root->tableCount = 3;
    root->tableType.Set(PackWriterTestMakeTableDef(heap));
    root->tableRows.Set(rows);
    root->pair = {4, {1, 2, 3}};
    for (unsigned i = 0; i < 16; ++i)
        root->guid[i] = uint8_t(0xA0 + i);
    root->d = 2.5;
    root->rgb[0] = 0xFF;
    return root;
}

}  // namespace

TEST(PackWriter, WrittenImagesValidateAndWriteBackIdentically) {
    CRecordHeap heap(1u << 20);
    EXPECT_EQ(PackDefSize(kPackWriterTestTrip), 123u);
    PackWriterTestTrip* trip = PackWriterTestMakeTrip(heap);
    for (bool strip : {true, false}) {
        SCOPED_TRACE(strip ? "stripped" : "with type block");
        uint32_t table = 0;
        const std::vector<uint8_t> image =
            PackWriterTestRun(PackWriterTestArgs(kPackWriterTestTrip, trip, strip), &table);
        ASSERT_FALSE(image.empty());
        EXPECT_NE(table, 0u);
        EXPECT_TRUE(PackValidateImage(kPackWriterTestTrip, image.data(), unsigned(image.size())));
        uint32_t againTable = 0;
        bool ok = false;
        // The first image is now the source. Writing it again has to place the records in the same
        // order and share the same targets, or the relative offsets would differ, so equality
        // covers the layout as well as the data.
        const std::vector<uint8_t> again =
            PackWriterTestRun(PackWriterTestImageArgs(kPackWriterTestTrip, image, strip), &againTable, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(again, image);
        EXPECT_EQ(againTable, table);
    }
}

TEST(PackWriter, CyclesInACheckedImageAreVisitedOnce) {
    const PackTypeDef node[] = {{PACK_TYPE_DWORD, "v", nullptr, 0},
                                {PACK_TYPE_POINTER, "next", node, 0},
                                {PACK_TYPE_TERMINATOR, "Node", nullptr, 8}};
    CPackWriterTestBytes source;
    // The field at 4 holds -4 and leads back to the record at 0. The output is the same 8 bytes
    // followed by the table {1, 4}.
    source.U32(1).S32(-4);
    EXPECT_TRUE(PackValidateImage(node, source.bytes.data(), 8));
    const std::vector<uint8_t> image = PackWriterTestRun(PackWriterTestImageArgs(node, source.bytes, true));
    CPackWriterTestBytes e;
    e.U32(1).S32(-4).U32(1).U32(4);
    EXPECT_EQ(image, e.bytes);
}

TEST(PackWriter, ObjectsOfTwoShapesAtOneAddress) {
    // A pointer to one record and an array of three starting at it. Placed
    // first, the single record cannot serve the array, which gets a copy of
    // its own; placed first, the array serves the pointer.
    const PackTypeDef pointerFirst[] = {{PACK_TYPE_POINTER, "one", kPackWriterTestValue, 0},
                                        {PACK_TYPE_ARRAY, "many", kPackWriterTestValue, 0},
                                        {PACK_TYPE_TERMINATOR, "PointerFirst", nullptr, 12}};
    const PackTypeDef arrayFirst[] = {{PACK_TYPE_ARRAY, "many", kPackWriterTestValue, 0},
                                      {PACK_TYPE_POINTER, "one", kPackWriterTestValue, 0},
                                      {PACK_TYPE_TERMINATOR, "ArrayFirst", nullptr, 12}};
    CPackWriterTestBytes source1;
    // The pointer at 0 and the array's pointer at 8 both lead to 12, where 1, 2, 3 lie.
    source1.U32(12).U32(3).U32(4).U32(1).U32(2).U32(3);
    const std::vector<uint8_t> image1 =
        PackWriterTestRun(PackWriterTestImageArgs(pointerFirst, source1.bytes, true));
    CPackWriterTestBytes e1;
    // The single record is placed at 12 and the array's copy at 16, so the value 1 appears twice
    // and the table starts at 28.
    e1.U32(12).U32(3).U32(8).U32(1).U32(1).U32(2).U32(3).U32(2).U32(0).U32(8);
    EXPECT_EQ(image1, e1.bytes);
    EXPECT_TRUE(PackValidateImage(pointerFirst, image1.data(), unsigned(image1.size())));

    CPackWriterTestBytes source2;
    source2.U32(3).U32(8).U32(4).U32(1).U32(2).U32(3);
    const std::vector<uint8_t> image2 =
        PackWriterTestRun(PackWriterTestImageArgs(arrayFirst, source2.bytes, true));
    CPackWriterTestBytes e2;
    // The array at 12 covers the single record: both pointers lead to 12 and the table starts at
    // 24.
    e2.U32(3).U32(8).U32(4).U32(1).U32(2).U32(3).U32(2).U32(4).U32(8);
    EXPECT_EQ(image2, e2.bytes);
}

TEST(PackWriter, EmptyImages) {
    const PackTypeDef empty[] = {{PACK_TYPE_TERMINATOR, "Empty", nullptr, 0}};
    // A null address is accepted as long as the definition needs no bytes. The 4-byte Value is
    // refused with 0 bytes and with 3.
    EXPECT_TRUE(PackValidateImage(empty, nullptr, 0));
    EXPECT_FALSE(PackValidateImage(kPackWriterTestValue, nullptr, 0));
    const uint8_t three[3] = {};
    EXPECT_FALSE(PackValidateImage(kPackWriterTestValue, three, 3));
}

// --- Corrupt sources

namespace {

// The values index the arrays in PackWriterTestImageDef and PackWriterTestMakeImage, so the three
// lists must keep one order.
enum EPackWriterTestImage { PACK_TEST_ROOT, PACK_TEST_ITEMS, PACK_TEST_VARIANT, PACK_TEST_TABLE,
                            PACK_TEST_LISTS };

// The patch is applied in each case, so a case that only wants the cut rewrites the word already
// there, such as the root's id 7 at offset 0.
struct PackWriterTestCorruption {
    const char* what;
    EPackWriterTestImage image;
    unsigned offset;  // patched u32
    uint32_t value;
    unsigned bytes;   // the image is cut to this size when not 0
};

const PackTypeDef* PackWriterTestImageDef(EPackWriterTestImage image) {
    const PackTypeDef* defs[] = {kPackWriterTestRoot, kPackWriterTestItems, kPackWriterTestVariant,
                                 kPackWriterTestTable, kPackWriterTestLists};
    return defs[image];
}

// Builds all five records and serializes the one asked for, so the caller's heap needs room for a
// full set per call.
std::vector<uint8_t> PackWriterTestMakeImage(EPackWriterTestImage which, CRecordHeap& heap) {
    const void* records[] = {PackWriterTestMakeRoot(heap), PackWriterTestMakeItems(heap),
                             PackWriterTestMakeVariant(heap), PackWriterTestMakeTabled(heap),
                             PackWriterTestMakeLists(heap)};
    return PackWriterTestRun(PackWriterTestArgs(PackWriterTestImageDef(which), records[which], false));
}

}  // namespace

TEST(PackWriter, CorruptImagesFailCleanly) {
    // Offsets refer to the images worked out above. In the root image 4 is the leaf field: 20
    // leads to 24, and an 8-byte leaf there would end at 32, past the cut at 28. A cut at 26
    // removes just the string's zero, and one at 10 falls inside the 16-byte root. In the table
    // image 12 is the first column's kind and 16 its name. In the lists image 16 is the first
    // element of the pointer array.
    const PackWriterTestCorruption cases[] = {
        {"pointer past the end", PACK_TEST_ROOT, 4, 1000, 0},
        {"pointer before the start", PACK_TEST_ROOT, 4, uint32_t(-100), 0},
        {"record running past the end", PACK_TEST_ROOT, 4, 20, 28},
        {"string without terminator", PACK_TEST_ROOT, 0, 7, 26},
        {"root larger than the image", PACK_TEST_ROOT, 0, 7, 10},
        {"array count at the limit", PACK_TEST_ITEMS, 4, 0x2000000, 0},
        {"array running past the end", PACK_TEST_ITEMS, 4, 1000, 0},
        {"array without data", PACK_TEST_ITEMS, 8, 0, 0},
        {"variant index past the alternatives", PACK_TEST_VARIANT, 0, 2, 0},
        {"table field kind without a size", PACK_TEST_TABLE, 12, PACK_TYPE_POINTER, 0},
        {"table field kind unknown", PACK_TEST_TABLE, 12, 99, 0},
        {"table rows past the end", PACK_TEST_TABLE, 0, 1000, 0},
        {"table count at the limit", PACK_TEST_TABLE, 0, 0x2000000, 0},
        {"table without definition", PACK_TEST_TABLE, 4, 0, 0},
        {"table name past the end", PACK_TEST_TABLE, 16, 1000, 0},
        {"pointer array past the end", PACK_TEST_LISTS, 0, 1000, 0},
        {"pointer array element past the end", PACK_TEST_LISTS, 16, 1000, 0},
    };
    CRecordHeap heap(1u << 20);
    for (const PackWriterTestCorruption& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = PackWriterTestMakeImage(c.image, heap);
        const PackTypeDef* def = PackWriterTestImageDef(c.image);
        // Shows the image to be valid before the damage, so the refusal below is due to the patch
        // or the cut.
        ASSERT_TRUE(PackValidateImage(def, image.data(), unsigned(image.size())));
        PackWriterTestPut32(image, c.offset, c.value);
        if (c.bytes)
            image.resize(c.bytes);
        CAssertCatcher asserts;
        CLogCatcher log;
        // Validation only answers yes or no. Reporting is left to PackSerialize, so the log must
        // still be empty here.
        EXPECT_FALSE(PackValidateImage(def, image.data(), unsigned(image.size())));
        EXPECT_EQ(log.Count(), 0u);
        bool ok = true;
        uint32_t table = 1;
        // Corrupt data is a run-time condition: one logged error, no output, a table offset of 0
        // and no assert. Mistakes in the program's own definitions and records assert instead, as
        // in MisuseAssertsAndWritesNothing.
        EXPECT_TRUE(PackWriterTestRun(PackWriterTestImageArgs(def, image, false), &table, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(table, 0u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"PackFile: corrupt chunk data"});
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// --- The program's own mistakes

namespace {

// A null dest means the definition is written as itself. asserts must not be empty, as its first
// text labels the trace; other asserts that fire are not looked at.
struct PackWriterTestMisuse {
    std::vector<PackTypeDef> def;
    std::vector<uint32_t> record;  // u32 words; a word 0xFFFFFFFF becomes a pointer to 16 zero bytes
    const PackTypeDef* dest;
    std::vector<std::string> asserts;
};

}  // namespace

TEST(PackWriter, MisuseAssertsAndWritesNothing) {
    const PackTypeDef end = {PACK_TYPE_TERMINATOR, "Misuse", nullptr, 0};
    const PackTypeDef* const oneAlt[] = {kPackWriterTestAltA};
    const PackTypeDef fewerAlts[] = {{PACK_TYPE_VARIANT, "v", oneAlt, 1}, end};
    const uint32_t data = 0xFFFFFFFF;
    // Missing references are expected to assert in pairs because one definition serves as both
    // source and destination. The count limit is exclusive, so 0x2000000 itself is refused. The
    // case with fewerAlts goes from two alternatives to one, which would leave index 1 without a
    // destination.
    const PackWriterTestMisuse cases[] = {
        {{{PACK_TYPE_ARRAY, "a", PackDefDword, 0}, end}, {0x2000000, data}, nullptr,
         {"count < MAX_VARIABLE_ARRAY_COUNT"}},
        {{{PACK_TYPE_ARRAY, "a", PackDefDword, 0}, end}, {2, 0}, nullptr, {"data"}},
        {{{PACK_TYPE_ARRAY, "a", nullptr, 0}, end}, {2, data}, nullptr,
         {"destType.referenceType", "sourceType.referenceType"}},
        {{{PACK_TYPE_FIXED_ARRAY, "f", nullptr, 2}, end}, {0, 0}, nullptr,
         {"destType.referenceType", "sourceType.referenceType"}},
        {{{PACK_TYPE_STRUCT, "s", nullptr, 0}, end}, {0}, nullptr,
         {"destType.referenceType", "sourceType.referenceType"}},
        {{{PACK_TYPE_POINTER, "p", nullptr, 0}, end}, {data}, nullptr,
         {"r.sourceType->referenceType", "r.destType->referenceType"}},
        {{{PACK_TYPE_VARIANT, "v", kPackWriterTestAlts, 2}, end}, {2, data}, nullptr,
         {"type < sourceType[match].arrayCount"}},
        {{{PACK_TYPE_VARIANT, "v", kPackWriterTestAlts, 2}, end}, {0, data}, fewerAlts,
         {"r.destType->arrayCount >= r.sourceType->arrayCount"}},
        {{{PACK_TYPE_TABLE, "t", nullptr, 0}, end}, {1, 0, data}, nullptr, {"type"}},
        {{{PACK_TYPE_TABLE, "t", nullptr, 0}, end}, {0x2000000, data, data}, nullptr,
         {"count < MAX_VARIABLE_ARRAY_COUNT"}},
        {{{40, "odd", nullptr, 0}, end}, {0}, nullptr,
         {"No valid case for switch variable 'PACK_DEF_TYPE(destType.type)'"}},
    };
    CRecordHeap heap(1u << 20);
    for (const PackWriterTestMisuse& c : cases) {
        SCOPED_TRACE(c.asserts.front());
        auto* record = static_cast<uint8_t*>(heap.Alloc(4 * unsigned(c.record.size())));
        for (unsigned i = 0; i < c.record.size(); ++i) {
            // The stored value is relative to the field's own address, so the pointer can only be
            // written once the record has its place in the heap.
            if (c.record[i] == data)
                PackPtrStore(record + 4 * i, heap.Alloc(16));
            else
                PackWriteU32(record + 4 * i, c.record[i]);
        }
        PackSerializeArgs args = PackWriterTestArgs(c.def.data(), record, false);
        if (c.dest)
            args.destDef = c.dest;
        CAssertCatcher asserts;
        bool ok = true;
        EXPECT_TRUE(PackWriterTestRun(args, nullptr, &ok).empty());
        EXPECT_FALSE(ok);
        for (const std::string& text : c.asserts)
            EXPECT_TRUE(asserts.Saw(text)) << text;
    }
}

// --- Type blocks read back

TEST(PackTypeBlock, ReadsBackTheWrittenDefinition) {
    CRecordHeap heap(1u << 20);
    const std::vector<uint8_t> image = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestItems, PackWriterTestMakeItems(heap), false));
    // Has to outlive the definitions that are read with it.
    CTempHeap scratch(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    PackWriterTestExpectSameDef(PackReadTypeBlock(image.data(), unsigned(image.size()), &scratch),
                                kPackWriterTestItems);
    const std::vector<uint8_t> variant = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestVariant, PackWriterTestMakeVariant(heap), false));
    PackWriterTestExpectSameDef(PackReadTypeBlock(variant.data(), unsigned(variant.size()), &scratch),
                                kPackWriterTestVariant);
}

TEST(PackTypeBlock, NamesAndDefinitionsAreWrittenOnce) {
    // Two variant fields share their alternatives, and the names repeat.
    const PackTypeDef twice[] = {
        {PACK_TYPE_VARIANT, "v", kPackWriterTestAlts, 2},
        {PACK_TYPE_VARIANT, "v", kPackWriterTestAlts, 2},
        {PACK_TYPE_TERMINATOR, "Twice", nullptr, 16},
    };
    // Two variants with index 0 and no data. Both pointers are null and still listed, so the
    // 12-byte table lies between the record and the type block.
    const uint8_t record[16] = {};
    const std::vector<uint8_t> image = PackWriterTestRun(PackWriterTestArgs(twice, record, false));
    ASSERT_GE(image.size(), 36u);
    // After the record: the pointer table {2, 4, 12}, then the type block.
    const unsigned block = 16 + 12;
    EXPECT_EQ(PackWriterTestGet32(image, unsigned(image.size()) - 12), block);
    // The block's zero word takes 4 bytes and the three records 48, so the records start at 32 and
    // the names at 80.
    const unsigned records = block + 4;
    const unsigned names = records + 48;
    // Field names: "v" once, pointed at by both records.
    EXPECT_EQ(int32_t(PackWriterTestGet32(image, records + 4)), int32_t(names - (records + 4)));
    // Name fields lie 4 bytes into a record, here at 36 and 52; they hold 44 and 28 and both lead
    // to 80.
    EXPECT_EQ(int32_t(PackWriterTestGet32(image, records + 20)), int32_t(names - (records + 20)));
    // Both records point at one alternatives array.
    EXPECT_EQ(records + 8 + int32_t(PackWriterTestGet32(image, records + 8)),
              records + 24 + int32_t(PackWriterTestGet32(image, records + 24)));
    CTempHeap scratch(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    PackWriterTestExpectSameDef(PackReadTypeBlock(image.data(), unsigned(image.size()), &scratch), twice);
}

TEST(PackTypeBlock, MalformedBlocksGiveNull) {
    CRecordHeap heap(1u << 20);
    const std::vector<uint8_t> good = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestItems, PackWriterTestMakeItems(heap), false));
    // The offsets below fit this exact image, so its size is checked first. The footer starts at
    // 216: 220 is its type block word and 228 its mark.
    ASSERT_EQ(good.size(), 232u);
    struct Case {
        const char* what;
        unsigned offset;
        uint32_t value;
    };
    // 213 leaves 3 bytes before the footer, too few for the zero word, and 0xFFFFFFF0 would wrap
    // to 0 if 16 were added in 32 bits. 70 is the first record's name field and 90 the second
    // record's reference field. With the terminator at 114 turned into a field, the walk runs on
    // into the names at 130.
    const Case cases[] = {
        {"no footer", 228, 0x544F4F47},
        {"block past the footer", 220, 213},
        {"block far out", 220, 0xFFFFFFF0},
        {"block not starting with 0", 62, 1},
        {"name outside", 70, 1000},
        {"name before the start", 70, uint32_t(-1000)},
        {"reference outside", 90, uint32_t(-1000)},
        {"terminator made a field", 114, PACK_TYPE_BYTE},
    };
    CTempHeap scratch(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = good;
        PackWriterTestPut32(image, c.offset, c.value);
        EXPECT_EQ(PackReadTypeBlock(image.data(), unsigned(image.size()), &scratch), nullptr);
    }
    // A zero word and a footer already take 4 + 16 = 20 bytes, so 19 cannot hold a type block.
    EXPECT_EQ(PackReadTypeBlock(good.data(), 19, &scratch), nullptr);
    EXPECT_EQ(PackReadTypeBlock(nullptr, 100, &scratch), nullptr);

    // A name that runs into the footer.
    CPackWriterTestBytes e;
    // The name starts at 20 and the footer, whose first byte is 0, at 24. A search for the
    // terminator that was not bounded by the footer would stop there and accept "abcd".
    e.U32(0).U32(0).U32(12).U32(0).U32(0).Raw({'a', 'b', 'c', 'd'}).Footer(0, 0);
    EXPECT_EQ(PackReadTypeBlock(e.bytes.data(), unsigned(e.bytes.size()), &scratch), nullptr);
    // Index 23 is the d. With a zero in its place the name ends inside the block, and the
    // otherwise same bytes are accepted.
    e.bytes[23] = 0;
    const PackTypeDef* def = PackReadTypeBlock(e.bytes.data(), unsigned(e.bytes.size()), &scratch);
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->name, "abc");

    // A variant without alternatives.
    const std::vector<uint8_t> variant = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestVariant, PackWriterTestMakeVariant(heap), false));
    // The variant's record starts at block + 4. Its count lies 12 bytes in and its reference 8
    // bytes in; clearing either one has to be refused.
    const unsigned block = PackWriterTestGet32(variant, unsigned(variant.size()) - 12);
    std::vector<uint8_t> image = variant;
    PackWriterTestPut32(image, block + 4 + 12, 0);
    EXPECT_EQ(PackReadTypeBlock(image.data(), unsigned(image.size()), &scratch), nullptr);
    image = variant;
    PackWriterTestPut32(image, block + 4 + 8, 0);
    EXPECT_EQ(PackReadTypeBlock(image.data(), unsigned(image.size()), &scratch), nullptr);
}

TEST(PackTypeBlock, NestingAndSizeAreCapped) {
    CTempHeap scratch(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    // Definitions that refer to each other are written once but cannot be
    // rebuilt without end.
    CRecordHeap heap(1u << 20);
    const std::vector<uint8_t> cyclic = PackWriterTestRun(
        PackWriterTestArgs(kPackWriterTestRoot, PackWriterTestMakeRoot(heap), false));
    ASSERT_FALSE(cyclic.empty());
    EXPECT_EQ(PackReadTypeBlock(cyclic.data(), unsigned(cyclic.size()), &scratch), nullptr);

    // A chain: 60 levels read back, 70 do not.
    std::vector<std::vector<PackTypeDef>> chain(70);
    for (std::vector<PackTypeDef>& link : chain)
        link = {{PACK_TYPE_POINTER, "p", nullptr, 0}, {PACK_TYPE_TERMINATOR, "Link", nullptr, 4}};
    // The links are connected in a second pass because assigning to a vector can move its records,
    // and the references hold the addresses that data() returns.
    for (unsigned i = 0; i + 1 < chain.size(); ++i)
        chain[i][0].referenceType = chain[i + 1].data();
    chain.back()[0].referenceType = PackDefDword;
    // Zeros serve as null pointers, so the data stays tiny while the definitions alone carry the
    // depth. The chain reads 4 of these bytes, the fork below 8.
    const uint8_t record[8] = {};
    const std::vector<uint8_t> deep = PackWriterTestRun(PackWriterTestArgs(chain[0].data(), record, false));
    EXPECT_EQ(PackReadTypeBlock(deep.data(), unsigned(deep.size()), &scratch), nullptr);
    // Starting at link 10 leaves 70 - 10 = 60 levels.
    const std::vector<uint8_t> shallow = PackWriterTestRun(PackWriterTestArgs(chain[10].data(), record, false));
    const PackTypeDef* def = PackReadTypeBlock(shallow.data(), unsigned(shallow.size()), &scratch);
    ASSERT_NE(def, nullptr);
    // 59 steps lead from link 10 to link 69, whose reference is PackDefDword. Index 1 there is the
    // terminator, which holds the name.
    for (unsigned i = 10; i + 1 < chain.size(); ++i)
        def = PackDefReference(def);
    EXPECT_STREQ(PackDefReference(def)[1].name, "dword");

    // Each level refers twice to the next: 2^20 rebuilds.
    std::vector<std::vector<PackTypeDef>> wide(20);
    for (unsigned i = 0; i < wide.size(); ++i)
        wide[i] = {{PACK_TYPE_POINTER, "a", PackDefDword, 0},
                   {PACK_TYPE_POINTER, "b", PackDefDword, 0},
                   {PACK_TYPE_TERMINATOR, "Fork", nullptr, 8}};
    // Both references of a level take the same next level, so the writer stores 20 definitions
    // while a reader that rebuilds each reference separately doubles its work at each level. The
    // last level keeps PackDefDword.
    for (unsigned i = 0; i + 1 < wide.size(); ++i)
        wide[i][0].referenceType = wide[i][1].referenceType = wide[i + 1].data();
    const std::vector<uint8_t> forked = PackWriterTestRun(PackWriterTestArgs(wide[0].data(), record, false));
    ASSERT_LT(forked.size(), 2000u);  // written once each
    EXPECT_EQ(PackReadTypeBlock(forked.data(), unsigned(forked.size()), &scratch), nullptr);
}

}  // namespace NPackFile

namespace NPackFile {

namespace {

// The platform passed in each call, so a test can tell whether and how often the function ran.
std::vector<uint32_t> s_packWriterTestOrderCalls;

// Reverses the byte array that follows the record's tag.
void PackWriterTestReverseBytes(void* record, uint32_t platform) {
    s_packWriterTestOrderCalls.push_back(platform);
    // The array's count and pointer follow the 4-byte tag. They are read in host order, so the
    // writer has to call this before it reverses the record's own fields.
    auto* bytes = reinterpret_cast<TPackArray<uint8_t>*>(static_cast<uint8_t*>(record) + 4);
    std::reverse(bytes->Data(), bytes->Data() + bytes->Count());
}

// A definition takes this up through its terminator's reference, as custom does below.
const PackByteOrder kPackWriterTestByteOrder = {PackWriterTestReverseBytes};

}  // namespace

// A custom record's byte-order function reorders a copy of the record's
// bytes for big-endian targets only; the source stays as it was.
TEST(PackWriter, CustomRecordsReorderACopyForBigEndianTargets) {
    const PackTypeDef custom[] = {
        {PACK_TYPE_DWORD, "tag", nullptr, 0},
        {PACK_TYPE_ARRAY, "bytes", PackDefByte, 0},
        {PACK_TYPE_TERMINATOR, "Custom", &kPackWriterTestByteOrder, 12},
    };
    const PackTypeDef outer[] = {
        {PACK_TYPE_EXTERNAL, "custom", custom, 0},
        {PACK_TYPE_TERMINATOR, "Outer", nullptr, 12},
    };
    // The lookup concerns one definition alone: outer has no byte-order function although it
    // embeds custom.
    EXPECT_EQ(PackDefByteOrder(custom), PackWriterTestReverseBytes);
    EXPECT_EQ(PackDefByteOrder(outer), nullptr);
    CRecordHeap heap(1u << 20);
    auto* record = static_cast<uint8_t*>(heap.Alloc(12));
    PackWriteU32(record, 0x01020304);
    auto* bytes = reinterpret_cast<TPackArray<uint8_t>*>(record + 4);
    const uint8_t source[] = {0xA1, 0xA2, 0xA3};
    bytes->Set(static_cast<uint8_t*>(heap.Dup(source, 3, 1)), 3);
    const std::vector<uint8_t> forward = {0xA1, 0xA2, 0xA3}, backward = {0xA3, 0xA2, 0xA1};
    // 1 gives little-endian output, 4 and 5 big-endian. One record serves all three runs, so a
    // change made to the source in one run would also upset the next.
    for (const uint32_t platform : {1u, 4u, 5u}) {
        SCOPED_TRACE(platform);
        s_packWriterTestOrderCalls.clear();
        PackSerializeArgs args = PackWriterTestArgs(outer, record, true);
        args.platform = platform;
        const std::vector<uint8_t> image = PackWriterTestRun(args);
        const bool big = platform != 1;
        ASSERT_GE(image.size(), 15u);
        // The function leaves the tag alone, so the writer itself reverses it: the bytes 01 02 03
        // 04, read back on a little-endian host, give 0x04030201.
        EXPECT_EQ(PackWriterTestGet32(image, 0), big ? 0x04030201u : 0x01020304u);
        // The record takes 12 bytes, so the array's three bytes start at 12.
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + 12, image.begin() + 15), big ? backward : forward);
        EXPECT_EQ(s_packWriterTestOrderCalls, big ? std::vector<uint32_t>{platform} : std::vector<uint32_t>{});
        EXPECT_EQ(std::vector<uint8_t>(bytes->Data(), bytes->Data() + 3), forward);
    }
}

// Such a record holds primitives and arrays of plain elements only.
TEST(PackWriter, CustomRecordsWithOtherFieldsAreRefused) {
    // A string field is a pointer to further data, neither a primitive nor an array of plain
    // elements.
    const PackTypeDef custom[] = {
        {PACK_TYPE_STRING, "name", nullptr, 0},
        {PACK_TYPE_TERMINATOR, "Custom", &kPackWriterTestByteOrder, 4},
    };
    const PackTypeDef outer[] = {
        {PACK_TYPE_EXTERNAL, "custom", custom, 0},
        {PACK_TYPE_TERMINATOR, "Outer", nullptr, 4},
    };
    CRecordHeap heap(1u << 20);
    auto* record = static_cast<uint8_t*>(heap.Alloc(4));
    PackPtrStore(record, heap.StrDup("text"));
    PackSerializeArgs args = PackWriterTestArgs(outer, record, true);
    // The byte-order function is used for big-endian targets, so the run needs such a platform to
    // involve it.
    args.platform = 4;
    CAssertCatcher asserts;
    bool ok = true;
    EXPECT_TRUE(PackWriterTestRun(args, nullptr, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(asserts.Saw("plain"));
}

}  // namespace NPackFile
