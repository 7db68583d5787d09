/*
 * Runs reserved address ranges through commit, decommit and release, and checks both the contents
 * and the failure paths. A range has to be reserved, then committed before it is touched. The
 * failing calls and the write to decommitted memory run in death-test children, because each is
 * expected to end the process with code 1.
 */
#include "Core/Platform/Common/MemAllocator.h"

#include "Tests/ErrorReportPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualMemory, ReserveCommitDecommitRelease) {
    const size_t bytes = 1 << 20;
    char* range = static_cast<char*>(MemVirtualReserve(bytes));
    ASSERT_NE(range, nullptr);
    MemVirtualCommit(range, bytes);
    range[0] = 1;
    range[bytes - 1] = 2;
    // A length of zero decommits nothing, so the 1 written above survives.
    MemVirtualDecommit(range, 0);
    EXPECT_EQ(range[0], 1);
    MemVirtualDecommit(range, bytes);
    MemVirtualCommit(range, bytes);
    // Decommit drops the contents: the 1 and the 2 are gone, and the recommitted pages read as
    // zero.
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[bytes - 1], 0);
    MemVirtualRelease(range);
}

TEST(VirtualMemoryDeathTest, FailuresAreFatal) {
    int local = 0;
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            MemVirtualRelease(&local);
        },
        ::testing::ExitedWithCode(1),
        "Fatal report: Failed to release memory to the OS \\(code 22\\)\n");  // EINVAL
    // Nothing was reserved at this address, so there is no range to commit.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            MemVirtualCommit(reinterpret_cast<void*>(uintptr_t{0x1000}), 4096);
        },
        ::testing::ExitedWithCode(1),
        "Fatal report: Failed to commit memory from the OS \\(code 12\\)\n");  // ENOMEM
}

TEST(VirtualMemoryDeathTest, DecommittedMemoryIsNotAccessible) {
    char* range = static_cast<char*>(MemVirtualReserve(4096));
    MemVirtualCommit(range, 4096);
    MemVirtualDecommit(range, 4096);
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            *static_cast<volatile char*>(range) = 1;
        },
        ::testing::ExitedWithCode(1), "Exception report: Exception \\(signal 11\\)\n");  // SIGSEGV
    MemVirtualRelease(range);
}

}  // namespace
