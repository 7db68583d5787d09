// The seeds of the limited cinematic's fuzz program
// (FuzzCorpus/CinCliLimitedFuzz): each holds a cinematic that the program's
// own run plays to its end, with every model released.

#include "Game/Cinematic/Cli/CinCliLimitedFuzzRun.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace CinematicClient {
namespace {

TEST(LimitedCinematicFuzzSeeds, EverySeedPlaysItsCinematicsToTheirEnd) {
    const char* const seeds[] = {"meet-play.bin", "meet-steps.bin", "proxies.bin", "broken.bin", "unnamed-progress.bin"};
    for (const char* seed : seeds) {
        const std::string path = std::string(KX_SOURCE_DIR) + "/Game/Cinematic/Cli/FuzzCorpus/CinCliLimitedFuzz/" + seed;
        const std::vector<uint8_t> bytes = TestReadFile(path);
        ASSERT_GT(bytes.size(), size_t(CLcFuzzRun::CONTROL_BYTES)) << seed;
        CAssertCatcher asserts;
        CLogCatcher log;
        CLcFuzzRun run;
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size())) << seed;
        EXPECT_EQ(run.GetPlayed(), 1u) << seed;
    }
}

}  // namespace
}  // namespace CinematicClient
