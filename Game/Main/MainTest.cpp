#include "Game/Main/Main.h"

#include "Core/Collections/Hash.h"
#include "Game/Main/MainTestParams.h"
#include "Game/Seams/Asset.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

// The seed is the core's byte hash of (t << 16) ^ ~t, lowest byte first.
TEST(ClientRandomSeedTest, HashesTheMixedTick) {
    const uint32_t ticks[] = {0, 1, 0x12345678, 0xFFFFFFFF};
    for (uint32_t tick : ticks) {
        const uint32_t mixed = (tick << 16) ^ ~tick;
        uint32_t h = 0x325D1EAE;
        for (unsigned i = 0; i < 4; ++i) {
            const uint8_t b = uint8_t(mixed >> (8 * i));
            h = h + (HASH_BYTE_TABLE[h >> 24] ^ HASH_BYTE_TABLE[b] ^ (h >> 6));
        }
        EXPECT_EQ(ClientRandomSeed(tick), h) << tick;
    }
    EXPECT_NE(ClientRandomSeed(1), ClientRandomSeed(2));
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
        ClientSelectAssetServer();
        const std::u16string server = AssetGetServer();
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
