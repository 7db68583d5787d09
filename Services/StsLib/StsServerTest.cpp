/*
 * Feeds small configuration texts to the StsServer functions and compares the logged errors, and
 * the rights, addresses, ports and servers reported afterwards, with expected values. A
 * CStsTestDirectory has to exist before a text is applied or loaded; it stands for the process and
 * is given a system type, an index and the host's addresses. What was applied is kept, so later
 * queries take no configuration and answer from the latest text. Expected lists are compared whole
 * and in order, so a surplus error fails too.
 */
#include "Services/StsLib/StsServer.h"
#include "Services/StsLib/StsConfigTestUtil.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StsServerTestCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> errors;
};

// ---- "Network.ini" ----

TEST(StsServerNetwork, FaultyLinesAreReportedAndSkipped) {
    const std::u16string head = u"[Datacenters]\ncenter = East, 1\n[Addresses]\n";
    const StsServerTestCase cases[] = {
        {"unknown center", head + u"Addr = West, Net, 10.1.2.3\n",
         {u"StsServer: invalid center on line 4"}},
        {"three parts", head + u"Addr = East, Net, 10.1.2\n",
         {u"StsServer: invalid address, line 4"}},
        {"no address", head + u"Addr = East, Net\n", {u"StsServer: invalid address, line 4"}},
        {"last part above 255", head + u"Addr = East, Net, 10.1.2.300\n",
         {u"StsServer: invalid range '300', line 4"}},
        {"range backwards", head + u"Addr = East, Net, 10.1.2.30-20\n",
         {u"StsServer: invalid range '30-20', line 4"}},
        {"further range", head + u"Addr = East, Net, 10.1.2.1, 5-9, x\n",
         {u"StsServer: invalid range 'x', line 4"}},
        {"loopback", head + u"Addr = East, Net, 127.0.0.*\n",
         {u"StServer:: invalid address (loopback), line 4"}},
        {"link-local", head + u"Addr = East, Net, 169.254.1.1\n",
         {u"StServer:: invalid address (loopback), line 4"}},
        {"IPv6", head + u"Addr = East, Net, [zz::1]\nAddr = East, Net, [2001:db8::1]\n",
         {u"StsServer: invalid IPv6 address, line 4"}},
        {"overlap", head + u"Addr = East, Net, 10.1.2.*\nAddr = East, Net, 10.1.2.20-30\n",
         {u"StsServer: address range on line 5 overlaps range on line 4"}},
        {"overlap within a line", head + u"Addr = East, Net, 10.1.2.1-9, 5\n",
         {u"StsServer: address range on line 4 overlaps range on line 4"}},
        {"empty center name", u"[Datacenters]\ncenter = , 1\n",
         {u"StsServer: invalid datacenter name, line 2"}},
        {"long center name", u"[Datacenters]\ncenter = ABCDEFGHIJKLMNOPQRSTUVWXYZ012345, 1\n",
         {u"StsServer: invalid datacenter name, line 2"}},
        {"center id", u"[Datacenters]\ncenter = A, 64\ncenter = B, 0\ncenter = C, 63\n",
         {u"StsServer: invalid datacenter id, line 2", u"StsServer: invalid datacenter id, line 3",
          u"StsServer: duplicate datacenter id, line 4"}},
        {"duplicate center", u"[Datacenters]\ncenter = A, 1\ncenter = a, 2\ncenter = B, 1\n",
         {u"StsServer: duplicate datacenter name, line 3",
          u"StsServer: duplicate datacenter id, line 4"}},
    };
    CStsTestDirectory directory("Auth", 1, {});
    // East with id 1 comes back in case after case without a duplicate error, so each apply has to
    // replace the previous tables instead of adding to them.
    for (const StsServerTestCase& test : cases) {
        SCOPED_TRACE(test.name);
        CLogCatcher log;
        StsServerApplyNetwork(StsTestConfig(test.text).get());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), test.errors);
    }
}

TEST(StsServerNetwork, AHostAddressSplitsItsRangeAndGetsServerRights) {
    CStsTestDirectory directory("Auth", 1, {"10.1.2.25", "10.9.9.9"});
    CStsTestDirectory::Load(u"[Datacenters]\ncenter = East, 1\ncenter = West, 2\n"
                            u"[Addresses]\nAddr = East, Net, 10.1.2.1-50\n"
                            u"Addr = West, Net, 10.1.3.*\nAddr = West, Other, 10.1.4.*\n",
                            u"[Rights]\nRight = Basic, Net\nRight = Server, Net, West\n"
                            u"Right = Server, Other, East\n");
    const struct {
        const char* address;
        uint32_t rights;
    } expected[] = {
        {"10.1.2.1", 1},  {"10.1.2.24", 1}, {"10.1.2.25", 2}, {"10.1.2.26", 1},
        {"10.1.2.50", 1}, {"10.1.2.51", 0}, {"10.1.3.9", 2},  {"10.1.4.9", 0},
        {"10.9.9.9", 2},  {"10.9.9.8", 0},
    };
    for (const auto& test : expected) {
        NetAddress address;
        ASSERT_TRUE(AddressFromString(&address, test.address, 0));
        EXPECT_EQ(StsServerGetRights(address), test.rights) << test.address;
    }
}

// ---- "StServer.ini" ----

TEST(StsServerSystems, FaultyLinesAreReportedAndSkipped) {
    const std::u16string auth = u"[Systems]\nAddr = 10.0.0.9, Auth\n[Systems.Auth]\n";
    const StsServerTestCase cases[] = {
        {"bad address", u"[Systems]\nAddr = 10.0.0.9 bogus, Auth\n",
         {u"StsServer: missing or invalid address on line 2"}},
        {"no address", u"[Systems]\nAddr = , Auth\n",
         {u"StsServer: missing or invalid address on line 2"}},
        {"no type", u"[Systems]\nAddr = 10.0.0.9\n",
         {u"StsServer: missing system type on line 2"}},
        {"no section", u"[Systems]\nAddr = 10.0.0.9, Lobby\n",
         {u"StsServer: no servers defined for system type, Lobby"}},
        {"port", auth + u"Server = 6000 70000, 1, a\nServer = 60x0, 1, a\n",
         {u"StsServer: invalid port number on line 4", u"StsServer: invalid port number on line 5"}},
        {"config name", auth + u"Server = 6000, 1, " + std::u16string(128, u'n') + u"\n" +
                            u"Server = 6000, 2, " + std::u16string(127, u'n') + u"\n",
         {u"StsServer: config name on line 4 was more than 63 characters"}},
        {"second matching line", u"[Systems]\nAddr = 10.0.0.5, Auth\nAddr = 127.0.0.1, Auth\n"
                                 u"Addr = 127.0.0.1, Auth, 2\n[Systems.Auth]\nServer = 6000, 1\n",
         {u"StsServer: duplicate matching system on line 3"}},
        {"program source", u"[Program]\nSource = Sometimes\n",
         {u"StsServer: invalid program source, Sometimes"}},
        {"override without number", u"[Program]\nSource = Override, x\n",
         {u"StsServer: invalid program source, Override"}},
        {"rights", u"[Rights]\nRight = Admin, Net\nRight = Basic, \nRight = None, Net, " +
                       std::u16string(32, u'd') + u"\nRight = Server, Net, \n",
         {u"StsServer: invalid rights on line 2", u"StsServer: invalid network, line 3",
          u"StsServer: invalid datacenter, line 4"}},
    };
    CStsTestDirectory directory("Auth", 1, {"10.0.0.5"});
    for (const StsServerTestCase& test : cases) {
        SCOPED_TRACE(test.name);
        CLogCatcher log;
        StsServerApplyServers(StsTestConfig(test.text).get());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), test.errors);
    }
}

std::vector<std::string> StsServerTestAddresses(const TFArray<NetAddress>& addresses) {
    std::vector<std::string> texts;
    for (const NetAddress& address : addresses)
        texts.push_back(StsTestAddressText(address));
    return texts;
}

struct StsServerHostCase {
    const char* name;
    std::u16string line;
    std::vector<std::string> hosts;
};

TEST(StsServerSystems, TheMatchingLineNamesTheHostAddresses) {
    const StsServerHostCase cases[] = {
        {"stack index given", u"Addr = 10.0.0.5 10.0.0.8, Auth, 1", {"10.0.0.5", "10.0.0.8"}},
        {"no stack index", u"Addr = 10.0.0.5 10.0.0.8, Auth", {"10.0.0.5", "10.1.0.5"}},
        {"star", u"Addr = * 10.0.0.8, Auth, 1", {"10.0.0.5", "10.1.0.5"}},
        {"loopback", u"Addr = 127.0.0.1, Auth, 1", {"127.0.0.1"}},
        {"another stack", u"Addr = 10.0.0.5, Auth, 2", {}},
        {"another host", u"Addr = 10.0.0.7, Auth, 1", {}},
    };
    CStsTestDirectory directory("Auth", 1, {"10.0.0.5", "10.1.0.5"});
    for (const StsServerHostCase& test : cases) {
        SCOPED_TRACE(test.name);
        StsServerApplyServers(
            StsTestConfig(u"[Systems]\n" + test.line + u"\n[Systems.Auth]\nServer = 1\n").get());
        TFArray<NetAddress> hosts;
        StsServerGetHostAddresses(&hosts);
        EXPECT_EQ(StsServerTestAddresses(hosts), test.hosts);
    }
}

// The steps depend on their order: the argument comes back before any source is set, an override
// replaces it with 77, and baked brings the argument back.
TEST(StsServerSystems, TheProgramSourceDerivesTheProgramId) {
    CStsTestDirectory directory("Auth", 1, {});
    EXPECT_EQ(StsServerGetProgramId(101), 101u);
    StsServerApplyServers(StsTestConfig(u"[Program]\nSource = Override, 77\n").get());
    EXPECT_EQ(StsServerGetProgramId(101), 77u);
    StsServerApplyServers(StsTestConfig(u"[Program]\nSource = baked\n").get());
    EXPECT_EQ(StsServerGetProgramId(101), 101u);
    const std::u16string servers = u"[Systems]\nAddr = 10.0.0.9, Auth\n[Systems.Auth]\nS = 1, 1\n";
    StsServerApplyServers(StsTestConfig(u"[Program]\nSource = Hash\n" + servers).get());
    const uint32_t hashed = StsServerGetProgramId(101);
    EXPECT_GE(hashed, 1000000u);
    EXPECT_LT(hashed, 10000000u);
    StsServerApplyServers(StsTestConfig(u"[Program]\nSource = Hash100\n" + servers).get());
    EXPECT_EQ(StsServerGetProgramId(101) % 100, 1u);
    // Hash gives seven digits; Hash100 folds their offset from 1000000 into the leading five. If
    // hashed were 1234567, the offset 234567 modulo 90000 is 54567, the leading digits are 64567
    // and the whole id is 6456701.
    EXPECT_EQ(StsServerGetProgramId(101) / 100, 10000 + (hashed - 1000000) % 90000);
}

// ---- Looking servers up ----

TEST(StsServerFind, LookupLettersMapToFlags) {
    // The lowercase scope letters are cumulative: each wider one contains the bits of the
    // narrower, so pa gives the same 0x1111 as a. Without a scope or preference letter the data
    // centre preference is the default, and x only adds to it. An unknown letter such as q is
    // ignored.
    const struct {
        const char* letters;
        uint32_t flags;
    } cases[] = {
        {"", STS_FIND_PREFER_DATACENTER},
        {"p", 0x1},
        {"c", 0x11},
        {"d", 0x111},
        {"a", 0x1111},
        {"pa", 0x1111},
        {"Cx", STS_FIND_PREFER_COMPUTER | STS_FIND_NOT_SELF},
        {"x", STS_FIND_PREFER_DATACENTER | STS_FIND_NOT_SELF},
        {"CD", STS_FIND_PREFER_COMPUTER | STS_FIND_PREFER_DATACENTER},
        {"Cq", STS_FIND_PREFER_COMPUTER},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(StsServerLookupFlags(test.letters), test.flags) << test.letters;
    }
}

// This process is Auth 1 on 10.0.0.5 in data centre East; Auth 1 and 2 run
// on this computer, on another one of East and in West; Far runs in West.
class StsServerFindTest : public ::testing::Test {
protected:
    // Runs after m_directory has been constructed, so each test of the fixture starts from the
    // same tables. The West computer stands first in the file, yet the tests expect this computer
    // first, so results are ordered by nearness and not by file order.
    void SetUp() override {
        CStsTestDirectory::Load(u"[Datacenters]\ncenter = East, 1\ncenter = West, 2\n"
                                u"[Addresses]\nAddr = East, Net, 10.0.0.*\n"
                                u"Addr = West, Net, 10.0.1.*\n",
                                u"[Systems]\nAddr = 10.0.1.7, Auth Far\nAddr = 10.0.0.6, Auth\n"
                                u"Addr = 10.0.0.5, Auth\n"
                                u"[Systems.Auth]\nServer = 6000, 1\nServer = 6001, 2\n"
                                u"[Systems.Far]\nServer = 7000, 1\n");
    }
    // An appIndex of 0 accepts servers of any index.
    static std::vector<std::string> Find(const char* system, const char* letters,
                                         uint32_t appIndex) {
        TFArray<StsAddress> found;
        StsServerFind("Test", system, StsServerLookupFlags(letters), appIndex, &found);
        return Texts(found);
    }
    static std::vector<std::string> Texts(const TFArray<StsAddress>& found) {
        std::vector<std::string> texts;
        for (const StsAddress& address : found) {
            EXPECT_EQ(address.productType, 0u);
            texts.push_back(StsTestAddressText(address.address) + "/" +
                            std::to_string(address.appIndex));
        }
        return texts;
    }

    CStsTestDirectory m_directory{"Auth", 1, {"10.0.0.5"}};
};

struct StsServerFindCase {
    const char* system;
    const char* letters;
    uint32_t appIndex;
    std::vector<std::string> found;
    std::u16string log;  // empty: none
};

TEST_F(StsServerFindTest, PassesWidenUntilOneFindsServers) {
    const std::u16string remote =
        u"Test: no local servers found in config file; using remote servers (";
    const StsServerFindCase cases[] = {
        {"Auth", "Cx", 0, {"10.0.0.5:6001/2"}, u""},
        {"Auth", "Cx", 1, {"10.0.0.6:6000/1"}, remote + u"Auth)"},
        {"Auth", "C", 1, {"10.0.0.5:6000/1"}, u""},
        {"Auth", "p", 0, {"10.0.0.5:6000/1"}, u""},
        {"Auth", "c", 2, {"10.0.0.5:6001/2"}, u""},
        {"Auth", "D", 1, {"10.0.0.5:6000/1", "10.0.0.6:6000/1"}, u""},
        {"Auth", "", 1, {"10.0.0.5:6000/1", "10.0.0.6:6000/1"}, u""},
        {"Auth.Qualified", "a", 2, {"10.0.0.5:6001/2", "10.0.0.6:6001/2", "10.0.1.7:6001/2"}, u""},
        {"Far", "Dx", 0, {"10.0.1.7:7000/1"}, remote + u"Far)"},
        {"Far", "CDx", 0, {"10.0.1.7:7000/1"}, remote + u"Far)"},
        {"Far", "Cx", 0, {}, u"Test: no servers found in config file (Far)"},
        {"Lobby", "a", 0, {}, u"Test: no servers found in config file (Lobby)"},
    };
    for (const StsServerFindCase& test : cases) {
        SCOPED_TRACE(std::string(test.system) + " " + test.letters + " " +
                     std::to_string(test.appIndex));
        CLogCatcher log;
        EXPECT_EQ(Find(test.system, test.letters, test.appIndex), test.found);
        const std::vector<LogCaughtLine> lines = log.Lines();
        // An ASSERT, so that lines[0] is read only when the count is right.
        ASSERT_EQ(lines.size(), test.log.empty() ? 0u : 1u);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].text, test.log);
        }
    }
}

// The part after the colon is read as lookup letters. The qualifier does not narrow the search,
// since Auth is found with Qual, but it shows up in the message as Lobby.Qual. One array serves
// all three calls, so each has to replace the former result, even with an empty one.
TEST_F(StsServerFindTest, AConfigurationNameSplitsIntoSystemAndLetters) {
    CLogCatcher log;
    TFArray<StsAddress> found;
    StsServerFindByName("Test", "Auth:Cx", "Qual", &found);
    EXPECT_EQ(Texts(found), std::vector<std::string>{"10.0.0.5:6001/2"});
    StsServerFindByName("Test", "Far", nullptr, &found);
    EXPECT_EQ(Texts(found), std::vector<std::string>{"10.0.1.7:7000/1"});
    StsServerFindByName("Test", "Lobby:a", "Qual", &found);
    EXPECT_TRUE(found.Count() == 0);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Test: no servers found in config file (Lobby.Qual)"));
}

// Port 6001 belongs to index 2 on the same computer, so it must not show up among this process's
// ports.
TEST_F(StsServerFindTest, TheProcessKnowsItsLocationAndPorts) {
    EXPECT_EQ(StsTestOwnLocation(), u"Net/East");
    TFArray<uint16_t> ports;
    StsServerGetOwnPorts(&ports);
    EXPECT_EQ(std::vector<uint16_t>(ports.begin(), ports.end()), std::vector<uint16_t>{6000});
}

TEST(StsServerFind, LoopbackServersTakeThePrimaryLocalAddress) {
    // The primary address is the host address of the earliest range line.
    CStsTestDirectory directory("Auth", 1, {"10.0.1.9", "10.0.0.5"});
    CLogCatcher log;
    CStsTestDirectory::Load(u"[Datacenters]\ncenter = East, 1\ncenter = West, 2\n"
                            u"[Addresses]\nAddr = East, Net, 10.0.0.*\n"
                            u"Addr = West, Net, 10.0.1.*\n",
                            u"[Systems]\nAddr = 127.0.0.1, Auth\nAddr = 10.5.5.5, Auth\n"
                            u"[Systems.Auth]\nA = 6000, 1\nB = 6000 6001, 1\n");
    TFArray<StsAddress> found;
    StsServerFind("Test", "Auth", StsServerLookupFlags("a"), 0, &found);
    std::vector<std::string> texts;
    for (const StsAddress& address : found)
        texts.push_back(StsTestAddressText(address.address));
    // One server per address list and application index, its ports merged.
    EXPECT_EQ(texts, (std::vector<std::string>{"10.0.0.5:6000", "10.0.0.5:6001", "10.5.5.5:6000",
                                               "10.5.5.5:6001"}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{
                  u"StsServer: server on line 3 wasn't specified in Addresses section"});
}

}  // namespace
