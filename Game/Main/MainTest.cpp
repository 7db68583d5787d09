#include "Game/Main/Main.h"

#include "Game/Main/MainTestParams.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>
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

// The restart keeps every argument but the sign-in token options and
// their values, in whichever form they were given.
TEST(ClientRestartTest, LeavesTheTokenOptionsOut) {
    struct Case {
        std::vector<const char16_t*> args;
        std::vector<std::u16string> kept;
    };
    const Case cases[] = {
        {{u"-windowed", u"-token", u"abc", u"-email", u"a@b"}, {u"-windowed", u"-email", u"a@b"}},
        {{u"-tokenpassword", u"tp", u"-token=abc", u"/TOKEN:x"}, {}},
        {{u"-TokenPassword", u"tp", u"-autologin"}, {u"-autologin"}},
        {{u"-tokenabc", u"token", u"-map", u"15"}, {u"token", u"-map", u"15"}},
        {{u"-windowed", u"-token"}, {u"-windowed"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<const char16_t*> args = c.args;
        args.push_back(nullptr);
        TFArray<const char16_t*> kept;
        ClientRestartArgs(args.data(), &kept);
        ASSERT_EQ(kept.Count(), c.kept.size() + 1);
        EXPECT_EQ(kept[kept.Count() - 1], nullptr);
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(std::u16string(kept[unsigned(i)]), c.kept[i]);
    }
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
