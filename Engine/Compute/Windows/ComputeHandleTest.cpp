/*
 * Tests TComputeHandleTable without a driver: the handles Alloc gives, what Free and Clear leave
 * behind and how a bad handle is answered. Several tests fill a table with three known pointers
 * and then compare literal handles, whose high 16 bits are the type and low 16 the index, so
 * 0x40002 is index 2 of the stream table. CAssertCatcher collects the assertion texts for
 * comparison.
 */
#include "Engine/Compute/Windows/ComputeHandle.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CComputeTestTable = TComputeHandleTable<void*>;

// A table that kept only 32 bits would fail: 0x7F0000000002 would come back as 2.
void* ComputeTestPointer(uintptr_t number) {
    return reinterpret_cast<void*>(uintptr_t(0x7F0000000000) | number);
}

// Three handles whose entries hold pointers above 4 GiB.
void ComputeTestFill(CComputeTestTable* table) {
    for (uintptr_t number = 1; number <= 3; ++number) {
        void** entry = nullptr;
        // Expects indices 1 to 3, so the table passed in has to be new and of the stream type.
        ASSERT_EQ(table->Alloc(&entry), 0x40000u | number);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(*entry, nullptr);
        *entry = ComputeTestPointer(number);
    }
}

TEST(ComputeHandleTest, AFreedIndexIsTakenAgainFirst) {
    CComputeTestTable table(COMPUTE_HANDLE_STREAM);
    ComputeTestFill(&table);
    EXPECT_EQ(*table.Lookup(0x40002u), ComputeTestPointer(2));  // all 64 bits
    table.Free(0x40002u);
    EXPECT_EQ(*table.Lookup(0x40002u), nullptr);  // zeroed
    void** entry = nullptr;
    // Free lowered m_firstFree from 4 to 2, so index 2 is taken first. The next Alloc starts at 3,
    // finds it used and adds index 4.
    EXPECT_EQ(table.Alloc(&entry), 0x40002u);
    EXPECT_EQ(*entry, nullptr);
    // An entry that holds 0 is still taken until it is freed.
    EXPECT_EQ(table.Alloc(&entry), 0x40004u);
    EXPECT_EQ(*table.Lookup(0x40003u), ComputeTestPointer(3));
}

struct ComputeBadHandle {
    uint32_t handle;
    std::vector<std::string> lookupAsserts;
};

const std::string kComputeTestType = "(rawIndex >> TYPE_SHIFT) == m_type";
const std::string kComputeTestLookupIndex = "index > 0 && index < m_data.Count()";
// Free reports a text of its own, with a cast that the condition itself lacks.
const std::string kComputeTestFreeIndex = "index > 0 && (unsigned)index < m_data.Count()";

TEST(ComputeHandleTest, ABadHandleIsAssertedAndReadsOrWritesNothing) {
    // The filled table has four slots, the reserved one included, so index 4 is the first past its
    // end. 0xFFFF0002 fails on the type alone, since its index 2 is in range.
    const ComputeBadHandle cases[] = {
        {0, {kComputeTestType, kComputeTestLookupIndex}},
        {0x30001u, {kComputeTestType}},  // another type, an index in range
        {0x40000u, {kComputeTestLookupIndex}},
        {0x40004u, {kComputeTestLookupIndex}},
        {0x4FFFFu, {kComputeTestLookupIndex}},
        {0xFFFF0002u, {kComputeTestType}},
    };
    CComputeTestTable table(COMPUTE_HANDLE_STREAM);
    ComputeTestFill(&table);
    for (const ComputeBadHandle& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(table.Lookup(c.handle), nullptr) << c.handle;
        EXPECT_EQ(asserts.Texts(), c.lookupAsserts) << c.handle;
        asserts.Clear();
        table.Free(c.handle);
        std::vector<std::string> freeAsserts = c.lookupAsserts;
        for (std::string& text : freeAsserts)
            if (text == kComputeTestLookupIndex)
                text = kComputeTestFreeIndex;
        EXPECT_EQ(asserts.Texts(), freeAsserts) << c.handle;
    }
    // Some bad handles carried the indices 1 and 2 of live entries; Free must not have zeroed
    // those.
    for (uintptr_t number = 1; number <= 3; ++number)
        EXPECT_EQ(*table.Lookup(0x40000u | uint32_t(number)), ComputeTestPointer(number));
}

TEST(ComputeHandleTest, AnEmptyTableHasNoHandle) {
    CComputeTestTable table(COMPUTE_HANDLE_MODULE);
    CAssertCatcher asserts;
    EXPECT_EQ(table.Lookup(0x30001u), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{kComputeTestLookupIndex});
}

TEST(ComputeHandleTest, ClearFreesEveryHandle) {
    CComputeTestTable table(COMPUTE_HANDLE_STREAM);
    ComputeTestFill(&table);
    table.Clear();
    {
        CAssertCatcher asserts;
        EXPECT_EQ(table.Lookup(0x40001u), nullptr);
        EXPECT_EQ(asserts.Count(), 1u);
    }
    void** entry = nullptr;
    EXPECT_EQ(table.Alloc(&entry), 0x40001u);
    EXPECT_EQ(*entry, nullptr);
}

// Past 65,535 live handles an index would run into the type bits.
TEST(ComputeHandleTest, AFullTableAnswersZero) {
    CComputeTestTable table(COMPUTE_HANDLE_KERNEL);
    void** entry = nullptr;
    uint32_t last = 0;
    for (unsigned i = 0; i < CComputeTestTable::INDEX_MASK; ++i)
        last = table.Alloc(&entry);
    EXPECT_EQ(last, 0x2FFFFu);
    {
        CAssertCatcher asserts;
        EXPECT_EQ(table.Alloc(&entry), 0u);
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"index <= INDEX_MASK"});
    }
    // Moves m_firstFree back from 0x10000 to 0x10, so Alloc works again without growing the table.
    table.Free(0x20010u);
    EXPECT_EQ(table.Alloc(&entry), 0x20010u);
}

}  // namespace
