#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsConfigTestUtil.h"

#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Tests/ErrorReportPrinter.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string StsPortTestSide(const StsPortSideSettings& side) {
    return "{" + std::to_string(side.sendBuffer) + "," + std::to_string(side.receiveBuffer) + "," +
           std::to_string(side.nagle) + "}";
}

// The port's settings as "{send,receive,nagle} {send,receive,nagle}",
// accepted side first.
std::string StsPortTestSettings(uint16_t port) {
    const StsPortSettings settings = StsPortLookup(port);
    EXPECT_EQ(settings.port, port);
    return StsPortTestSide(settings.accepted) + " " + StsPortTestSide(settings.outgoing);
}

const char STS_PORT_TEST_DEFAULT[] = "{65535,65535,0} {65535,65535,0}";
const char STS_PORT_TEST_WEB[] = "{65535,0,0} {65535,0,0}";

struct StsPortTestCase {
    const char* name;
    std::u16string lines;  // of section "Tcpip"
    uint16_t port;
    const char* settings;
    std::vector<std::u16string> errors;
};

class StsPortTest : public ::testing::Test {
protected:
    void TearDown() override { StsPortApplyConfig(nullptr); }
};

TEST_F(StsPortTest, TheBuiltInTableAndItsDefault) {
    StsPortApplyConfig(nullptr);
    EXPECT_EQ(StsPortTestSettings(80), STS_PORT_TEST_WEB);
    EXPECT_EQ(StsPortTestSettings(6112), STS_PORT_TEST_WEB);
    EXPECT_EQ(StsPortTestSettings(6124), "{262140,262140,1} {262140,262140,1}");
    EXPECT_EQ(StsPortTestSettings(6600), STS_PORT_TEST_DEFAULT);
}

TEST_F(StsPortTest, PortLinesChangeTheTableAndBadValuesAreReportedAndKept) {
    const StsPortTestCase cases[] = {
        {"accepted side only", u"Port = 6124, 0, 0, 0\n", 6124, "{0,0,0} {262140,262140,1}", {}},
        {"buffer below range",
         u"Port = 80, 8000\n",
         80,
         STS_PORT_TEST_WEB,
         {u"StsPort: Tcpip buffer on line 2 arg 2 not in range [16384..1048576]"}},
        {"new port, base prefixes, skipped item",
         u"Port = 0x1B58, 0x8000, , 1, 16384, 1048576, 0\n",
         7000,
         "{32768,65535,1} {16384,1048576,0}",
         {}},
        {"buffer above range and nagling",
         u"Port = 6112, 1048577, 16384, 2, 0, 0, 7\n",
         6112,
         "{65535,16384,0} {0,0,0}",
         {u"StsPort: Tcpip buffer on line 2 arg 2 not in range [16384..1048576]",
          u"StsPort: Tcpip nagling on line 2 arg 4 not in range [0..1]",
          u"StsPort: Tcpip nagling on line 2 arg 7 not in range [0..1]"}},
        {"port zero",
         u"Port = 0, 16384\n",
         0,
         STS_PORT_TEST_DEFAULT,
         {u"StsPort: invalid port value in section 'Tcpip' line 2"}},
        {"port too large",
         u"Port = 65536, 16384\nPort = 65535, 0\n",
         65535,
         "{0,65535,0} {65535,65535,0}",
         {u"StsPort: invalid port value in section 'Tcpip' line 2"}},
        {"later line of a port over an earlier one",
         u"Port = 80, 16384\nPort = 80, , 32768\n",
         80,
         "{16384,32768,0} {65535,0,0}",
         {}},
    };
    for (const StsPortTestCase& test : cases) {
        SCOPED_TRACE(test.name);
        CLogCatcher log;
        StsPortApplyConfig(StsTestConfig(u"[Tcpip]\n" + test.lines).get());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), test.errors);
        EXPECT_EQ(StsPortTestSettings(test.port), test.settings);
    }
}

TEST_F(StsPortTest, EveryLoadStartsAgainFromTheBuiltInTable) {
    StsPortApplyConfig(StsTestConfig(u"[Tcpip]\nPort = 80, 0, 0, 1\nPort = 7000, 0\n").get());
    EXPECT_EQ(StsPortTestSettings(80), "{0,0,1} {65535,0,0}");
    StsPortApplyConfig(StsTestConfig(u"[Other]\nPort = 80, 0\n").get());
    EXPECT_EQ(StsPortTestSettings(80), STS_PORT_TEST_WEB);
    EXPECT_EQ(StsPortTestSettings(7000), STS_PORT_TEST_DEFAULT);
}

// ---- Listening ports ----

// This process, Auth 1 on 10.0.0.5, runs on the listed ports.
void StsPortTestLoadOwnPorts(const std::u16string& ports) {
    CStsTestDirectory::Load(u"[Datacenters]\ncenter = East, 1\n"
                            u"[Addresses]\nAddr = East, Net, 10.0.0.*\n",
                            u"[Systems]\nAddr = 10.0.0.5, Auth\n[Systems.Auth]\nServer = " + ports +
                                u", 1\nServer = 1, 2\n");
}

TEST_F(StsPortTest, TheProcessListensOnItsOwnPortsUntilTheyClose) {
    uint16_t free = 0;
    close(IoSocketTestRawListen(&free));
    CStsTestDirectory directory("Auth", 1, {"10.0.0.5"});
    const std::string port = std::to_string(free);
    StsPortTestLoadOwnPorts(std::u16string(port.begin(), port.end()));
    StsPortsOpen();
    close(IoSocketTestRawConnect(free));
    StsPortsClose();
    EXPECT_TRUE(IoSocketTestWaitNoSockets());
}

TEST_F(StsPortTest, AProcessWithoutPortsEndsWithAFatalError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CStsTestDirectory directory("Auth", 1, {"10.0.0.9"});
    StsPortTestLoadOwnPorts(u"6000");
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            StsPortsOpen();
        },
        ::testing::ExitedWithCode(1),
                "Fatal report: Sts: no ports listed in StServer.ini\n");
}

}  // namespace
