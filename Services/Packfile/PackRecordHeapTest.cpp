#include "Services/Packfile/PackRecordHeap.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace NPackFile {

namespace {

bool PackRecordHeapTestAllZero(const void* data, unsigned bytes) {
    const auto* byte = static_cast<const uint8_t*>(data);
    for (unsigned i = 0; i < bytes; ++i) {
        if (byte[i])
            return false;
    }
    return true;
}

}  // namespace

TEST(PackRecordHeap, AllocationsAreZeroedAlignedAndInOneRange) {
    CRecordHeap heap(1u << 20);
    auto* first = static_cast<uint8_t*>(heap.Alloc(3, 1));
    auto* second = static_cast<uint8_t*>(heap.Alloc(8, 8));
    auto* third = static_cast<uint8_t*>(heap.Alloc(5, 0));
    auto* big = static_cast<uint8_t*>(heap.Alloc(200000, 16));
    ASSERT_TRUE(first && second && third && big);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    EXPECT_EQ(second, first + 8);
    EXPECT_EQ(third, second + 8);
    EXPECT_TRUE(PackRecordHeapTestAllZero(big, 200000));
    EXPECT_EQ(heap.Bytes(), unsigned(big + 200000 - first));
    memset(big, 0xAB, 200000);
}

TEST(PackRecordHeap, FullHeapAnswersNull) {
    CRecordHeap heap(64u << 10);
    EXPECT_NE(heap.Alloc(60000), nullptr);
    EXPECT_EQ(heap.Alloc(10000), nullptr);
    EXPECT_NE(heap.Alloc(5000), nullptr);
    EXPECT_EQ(heap.Alloc(0xFFFFFFF0u), nullptr);
}

TEST(PackRecordHeap, FreeAllStartsAgainWithZeros) {
    CRecordHeap heap(1u << 20);
    auto* first = static_cast<uint8_t*>(heap.Alloc(100000));
    memset(first, 0x5A, 100000);
    heap.FreeAll();
    EXPECT_EQ(heap.Bytes(), 0u);
    auto* again = static_cast<uint8_t*>(heap.Alloc(100000));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(PackRecordHeapTestAllZero(again, 100000));
}

TEST(PackRecordHeap, CopiesOfBytesAndStrings) {
    CRecordHeap heap(1u << 16);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    auto* copy = static_cast<uint8_t*>(heap.Dup(bytes, sizeof(bytes), 4));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(memcmp(copy, bytes, sizeof(bytes)), 0);
    char* text = heap.StrDup("abc");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text, reinterpret_cast<char*>(copy) + 5);
    char16_t* wide = heap.StrDup(u"wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 2, 0u);
    EXPECT_EQ(std::u16string(wide), u"wide");
    // Wide text of a record image at an odd address.
    uint8_t odd[9] = {0xFF, 'o', 0, 'd', 0, 'd', 0, 0, 0};
    char16_t* copied = heap.StrDup(reinterpret_cast<const char16_t*>(odd + 1));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::u16string(copied), u"odd");
    EXPECT_EQ(heap.StrDup(static_cast<const char*>(nullptr)), nullptr);
}

TEST(PackRecordHeap, BadAlignmentAsserts) {
    CRecordHeap heap(1u << 16);
    CAssertCatcher asserts;
    EXPECT_EQ(heap.Alloc(4, 3), nullptr);
    EXPECT_EQ(heap.Alloc(4, 32), nullptr);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(heap.Bytes(), 0u);
}

}  // namespace NPackFile
