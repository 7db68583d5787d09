#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsConfigTestUtil.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Posix/PosixAddressTestResolver.h"
#include "Tests/TestRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One report of a monitor: "none", "closed", or the addresses.
struct StsAddressMonitorTestReport {
    std::vector<StsAddress> addresses;
    std::string kind;
    std::string thread;
};

class CStsAddressMonitorTestNotify : public IStsAddressNotify {
public:
    void OnNoAddresses() override { m_reports.Add({{}, "none", Thread()}); }
    void OnAddresses(const StsAddress* addresses, unsigned count) override {
        m_reports.Add({std::vector<StsAddress>(addresses, addresses + count), "addresses",
                       Thread()});
    }
    void OnMonitorClosed() override { m_reports.Add({{}, "closed", Thread()}); }

    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const StsAddressMonitorTestReport& report : m_reports.Records())
            kinds.push_back(report.kind);
        return kinds;
    }

    TTestRecorder<StsAddressMonitorTestReport> m_reports;

private:
    static std::string Thread() {
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        const std::u16string wide(name);
        return std::string(wide.begin(), wide.end());
    }
};

std::string StsAddressMonitorTestText(const StsAddress& address) {
    return StsTestAddressText(address.address) + " " + std::to_string(address.productType) + " " +
           std::to_string(address.appIndex) + " " + std::to_string(address.deployment) + " " +
           std::to_string(address.epoch);
}

struct StsAddressMonitorLiteralCase {
    const char* name;
    const char* expected;
};

TEST(StsAddressMonitor, ALiteralAddressReportsAtOnceWithoutALookup) {
    const StsAddressMonitorLiteralCase cases[] = {
        {"10.1.2.3", "10.1.2.3:6600 0 0 0 0"},
        {"10.1.2.3:7000", "10.1.2.3:7000 0 0 0 0"},
        {"[2001:db8::1]", "[2001:db8::1]:6600 0 0 0 0"},
        {"10.1.2.3:80 5 6 7 8", "10.1.2.3:80 5 6 7 8"},
    };
    CAddressTestResolverScope resolver;
    for (const StsAddressMonitorLiteralCase& test : cases) {
        SCOPED_TRACE(test.name);
        CStsAddressMonitorTestNotify notify;
        IStsAddressMonitor* monitor = StsAddressMonitorCreate(&notify, test.name, 6600, nullptr);
        std::vector<StsAddressMonitorTestReport> reports = notify.m_reports.Records();
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_EQ(reports[0].addresses.size(), 1u);
        EXPECT_EQ(StsAddressMonitorTestText(reports[0].addresses[0]), test.expected);
        EXPECT_EQ(std::string(monitor->GetName()), test.name);
        EXPECT_TRUE(monitor->QueryDestroy());
        monitor->Refresh();
        EXPECT_EQ(notify.Kinds(), (std::vector<std::string>{"addresses", "addresses"}));
        monitor->Close();
        EXPECT_EQ(notify.Kinds(), (std::vector<std::string>{"addresses", "addresses", "closed"}));
    }
    EXPECT_TRUE(CAddressTestResolverScope::Asked().empty());
}

TEST(StsAddressMonitor, LocalhostResolvesOnASocketPoolThread) {
    CStsAddressMonitorTestNotify notify;
    IStsAddressMonitor* monitor = StsAddressMonitorCreate(&notify, "localhost", 6600, nullptr);
    ASSERT_TRUE(notify.m_reports.Wait(1));
    const StsAddressMonitorTestReport report = notify.m_reports.Records()[0];
    EXPECT_EQ(report.kind, "addresses");
    EXPECT_EQ(report.thread.rfind("ThreadPoolSocket", 0), 0u) << report.thread;
    ASSERT_FALSE(report.addresses.empty());
    for (const StsAddress& address : report.addresses) {
        EXPECT_EQ(AddressGetType(address.address), unsigned(ADDRESS_TYPE_LOOPBACK));
        EXPECT_EQ(AddressGetPort(address.address), 6600);
        EXPECT_EQ(address.appIndex, 0u);
    }
    EXPECT_TRUE(TestWaitUntil("the report's end", [&] { return monitor->QueryDestroy(); }));
    monitor->Close();
    ASSERT_TRUE(notify.m_reports.Wait(2));
    EXPECT_EQ(notify.Kinds(), (std::vector<std::string>{"addresses", "closed"}));
}

TEST(StsAddressMonitor, APortInTheNameWinsAndAnUnknownNameReportsNone) {
    CAddressTestResolverScope resolver;
    CStsAddressMonitorTestNotify twice;
    CStsAddressMonitorTestNotify missing;
    IStsAddressMonitor* twiceMonitor = StsAddressMonitorCreate(&twice, "twice.test:7000", 6600, nullptr);
    IStsAddressMonitor* missingMonitor =
        StsAddressMonitorCreate(&missing, "missing.test", 6600, nullptr);
    ASSERT_TRUE(twice.m_reports.Wait(1));
    ASSERT_TRUE(missing.m_reports.Wait(1));
    const StsAddressMonitorTestReport report = twice.m_reports.Records()[0];
    ASSERT_EQ(report.addresses.size(), 2u);
    EXPECT_EQ(StsAddressMonitorTestText(report.addresses[0]), "10.0.0.1:7000 0 0 0 0");
    EXPECT_EQ(StsAddressMonitorTestText(report.addresses[1]), "10.0.0.1:7000 0 0 0 0");
    EXPECT_EQ(missing.Kinds(), std::vector<std::string>{"none"});

    // Refresh looks the name up again.
    EXPECT_TRUE(TestWaitUntil("the report's end", [&] { return missingMonitor->QueryDestroy(); }));
    missingMonitor->Refresh();
    ASSERT_TRUE(missing.m_reports.Wait(2));
    EXPECT_EQ(missing.Kinds(), (std::vector<std::string>{"none", "none"}));

    // Shutting down closes both for their holders.
    StsAddressMonitorsClose();
    EXPECT_EQ(twice.Kinds(), (std::vector<std::string>{"addresses", "closed"}));
    EXPECT_EQ(missing.Kinds(), (std::vector<std::string>{"none", "none", "closed"}));
    (void)twiceMonitor;
}

}  // namespace
