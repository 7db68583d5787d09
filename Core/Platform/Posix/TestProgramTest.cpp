// The programs the tests start beside them keep none of the test process's
// descriptors but their output: a program that outlives the test's child
// (a display server) must not hold the child's death-test pipe open.

#include "Tests/TestProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int TEST_PROGRAM_TEST_HIGH_FD = 200;

TEST(TestProgramTest, AStartedProgramKeepsNoneOfTheTestsDescriptors) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    const int inherited = fcntl(ends[1], F_DUPFD, TEST_PROGRAM_TEST_HIGH_FD);
    ASSERT_GE(inherited, TEST_PROGRAM_TEST_HIGH_FD);
    const std::string listing = TestProgramOutput({"ls", "/proc/self/fd"});
    EXPECT_NE(listing.find('1'), std::string::npos) << "its output is there: " << listing;
    EXPECT_EQ(("\n" + listing + "\n").find("\n" + std::to_string(inherited) + "\n"), std::string::npos) << listing;
    close(inherited);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
