#include "Game/Main/Main.h"

#include "Game/Main/MainTestParams.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

// The seed is the core's byte hash of (t << 16) ^ ~t; the expected seeds
// come from a python3 version of that hash.
TEST(ClientRandomSeedTest, HashesTheMixedTick) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0x3DABB075},          {1, 0x0E9DDEBC},          {2, 0x9D2529F3},
        {0x12345678, 0x721C9113}, {0xFFFFFFFF, 0xB753E207},
    };
    for (const auto& [tick, seed] : cases)
        EXPECT_EQ(ClientRandomSeed(tick), seed) << std::hex << tick;
}

TEST(ClientAssetServerTest, DefaultBuildsTheServiceNameElseTakesTheText) {
    struct Case {
        std::initializer_list<const char*> args;
        std::u16string start;
    };
    const Case cases[] = {
        {{}, u"assetcdn.101."},  // neither assetsrv nor filesrv: "default"
        {{"-assetsrv", "DEFAULT"}, u"assetcdn.101."},
        {{"-assetsrv", "Default"}, u"assetcdn.101."},
        {{"-assetsrv", "cdn.example.net"}, u"cdn.example.net"},
        {{"-filesrv", "files.example.net"}, u""},
    };
    for (const Case& c : cases) {
        CMainTestParams params(c.args);
        char16_t text[100];
        ClientGetAssetServer(text, 100);
        const std::u16string server = text;
        EXPECT_TRUE(server.starts_with(c.start)) << std::string(server.begin(), server.end());
        if (c.start.empty()) {
            EXPECT_TRUE(server.empty());
        }
    }
}

}  // namespace

namespace {

// SIGTERM and SIGINT request the quit instead of ending the process.
TEST(ClientSignalDeathTest, SignalRequestsTheQuit) {
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                ClientInstallSignals();
                raise(signal);
                _exit(EvtIsQuitRequested() ? 0 : 2);
            },
            ::testing::ExitedWithCode(0), "")
            << signal;
    }
}

// A second signal ends the process the usual way.
TEST(ClientSignalDeathTest, SecondSignalEndsTheProcess) {
    EXPECT_EXIT(
        {
            ClientInstallSignals();
            raise(SIGTERM);
            raise(SIGTERM);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
