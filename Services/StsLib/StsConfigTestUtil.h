#pragma once
// Test support: configurations made from text, and a server directory with
// an identity of the test's choosing, emptied again at the end.

#include "Services/StsLib/StsServer.h"

#include "Core/Platform/Common/Address.h"
#include "Services/Config/Config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct StsTestConfigDestroy {
    void operator()(CConfig* config) const { ConfigDestroy(config); }
};
using StsTestConfigPtr = std::unique_ptr<CConfig, StsTestConfigDestroy>;

inline StsTestConfigPtr StsTestConfig(const std::u16string& text) {
    return StsTestConfigPtr(ConfigCreate(u"test.ini", text.c_str()));
}

// "address:port" (the port only when not 0).
inline std::string StsTestAddressText(const NetAddress& address) {
    char text[ADDRESS_V6_TEXT_CHARS + 1];
    AddressToString(address, text, sizeof(text),
                    AddressGetPort(address) ? ADDRESS_FORMAT_WITH_PORT : ADDRESS_FORMAT_ADDRESS);
    return text;
}

// This process's "network/data centre" in the directory.
inline std::u16string StsTestOwnLocation() {
    char16_t network[32];
    char16_t datacenter[32];
    StsServerGetOwnLocation(network, 32, datacenter, 32);
    return std::u16string(network) + u"/" + datacenter;
}

// The directory sees this process as product with appIndex on the hosts.
class CStsTestDirectory {
public:
    CStsTestDirectory(const char* product, uint32_t appIndex, const std::vector<const char*>& hosts,
                      uint32_t stackIndex = 1) {
        for (const char* host : hosts) {
            NetAddress address;
            EXPECT_TRUE(AddressFromString(&address, host, 0)) << host;
            m_hosts.push_back(address);
        }
        const StsServerSelf self = {stackIndex, appIndex, product, unsigned(m_hosts.size()),
                                    m_hosts.data()};
        StsServerSetSelf(&self);
    }
    ~CStsTestDirectory() {
        StsServerReset();
        StsServerSetSelf(nullptr);
    }
    CStsTestDirectory(const CStsTestDirectory&) = delete;
    CStsTestDirectory& operator=(const CStsTestDirectory&) = delete;

    static void Load(const std::u16string& network, const std::u16string& servers) {
        StsServerApplyNetwork(StsTestConfig(network).get());
        StsServerApplyServers(StsTestConfig(servers).get());
    }

private:
    std::vector<NetAddress> m_hosts;
};
