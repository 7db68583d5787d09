/*
 * Runs the replaced global operators through real new and delete expressions and watches the live
 * count of the default arena. Each test takes the count first and compares against it, since other
 * code of the process holds blocks there too. Sizes over the limit are tried in the form that
 * answers null and in the form that ends the process.
 */
#include "Core/Platform/Common/Mem.h"

#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"

#include <gtest/gtest.h>

#include <new>

namespace {

unsigned DefaultArenaCount() {
    unsigned count, maxCount, bytes, maxBytes;
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
    return count;
}

// The alignment exceeds what plain new promises, so new expressions choose the align_val_t
// operators. The 200 bytes are padded to a sizeof of 256, which makes an array of three 768 bytes.
struct alignas(128) WideRecord {
    char bytes[200];
};

TEST(MemApi, NewAndDeleteUseArenaDefault) {
    const unsigned before = DefaultArenaCount();
    int* value = new int(5);
    EXPECT_GE(MemSize(value), sizeof(int));
    EXPECT_EQ(DefaultArenaCount(), before + 1);
    // Freed before the array is made, so that a count of one more proves both the release and the
    // new block.
    delete value;
    int* values = new int[100];
    EXPECT_GE(MemSize(values), 100 * sizeof(int));
    EXPECT_EQ(DefaultArenaCount(), before + 1);
    delete[] values;
    void* raw = operator new(10, std::nothrow);
    EXPECT_EQ(DefaultArenaCount(), before + 1);
    operator delete(raw, std::nothrow);
    EXPECT_EQ(DefaultArenaCount(), before);
}

TEST(MemApi, AlignedNewHonoursTheAlignment) {
    const unsigned before = DefaultArenaCount();
    WideRecord* record = new WideRecord;
    WideRecord* records = new WideRecord[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 128, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(records) % 128, 0u);
    EXPECT_GE(MemSize(record), sizeof(WideRecord));
    EXPECT_GE(MemSize(records), 3 * sizeof(WideRecord));
    EXPECT_EQ(DefaultArenaCount(), before + 2);
    delete record;
    delete[] records;
    void* raw = operator new(64, std::align_val_t{256}, std::nothrow);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 256, 0u);
    // Released through the form without nothrow, which reaches the same MemFree.
    operator delete(raw, std::align_val_t{256});
    EXPECT_EQ(DefaultArenaCount(), before);
}

TEST(MemApi, RequestsBeyondTheLimitAreRefused) {
    CAssertCatcher catcher;
    EXPECT_EQ(operator new(size_t{1} << 40, std::nothrow), nullptr);
    EXPECT_EQ(operator new[](size_t{1} << 40, std::align_val_t{64}, std::nothrow), nullptr);
    // The nothrow forms refuse the size before MemAlloc can assert.
    EXPECT_EQ(catcher.Count(), 0u);
}

// The plain form may not answer null: a refused request is out of memory.
TEST(MemApiDeathTest, APlainNewBeyondTheLimitIsOutOfMemory) {
    // The statement runs in a child process, which has to end with code 1 and print the report.
    // The volatile pointer keeps the allocation from being optimised away.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            CAssertCatcher catcher;  // "bytes < MAX_ALLOC" is recorded; the call goes on
            [[maybe_unused]] void* volatile refused = operator new(size_t{1} << 40);
        },
        ::testing::ExitedWithCode(1), "Out of Memory report: Out of memory: operator new\n");
}

}  // namespace
