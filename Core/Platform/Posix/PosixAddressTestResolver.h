#pragma once
// Test support: a resolver that answers from a fixed table in place of the
// machine's hosts file and name servers, and remembers the names asked.

#include "Core/Platform/Posix/PosixAddress.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The names the table knows and the addresses each lists, in order.
// "twice.test" lists one address twice, as a hosts file can.
inline const std::map<std::string, std::vector<const char*>>& AddressTestNames() {
    static const std::map<std::string, std::vector<const char*>> names = {
        {"once.test", {"10.0.0.1"}},
        {"twice.test", {"10.0.0.1", "10.0.0.1"}},
        {"mixed.test", {"[::1]", "10.0.0.2", "127.0.0.1", "[fe80::1%4]", "10.0.0.1"}},
        {"v6.test", {"[fe80::1%4]", "[::1]"}},
        {"classes.test", {"[::1]", "127.0.0.1", "192.168.1.5", "10.0.0.1", "10.0.0.1"}},
    };
    return names;
}

inline NetAddress PosixAddressTestParse(const char* text) {
    NetAddress address;
    EXPECT_TRUE(AddressFromString(&address, text, 0)) << text;
    return address;
}

inline std::vector<NetAddress> PosixAddressTestParseAll(const std::vector<const char*>& texts) {
    std::vector<NetAddress> addresses;
    for (const char* text : texts)
        addresses.push_back(PosixAddressTestParse(text));
    return addresses;
}

struct AddressTestAsked {
    std::mutex mutex;
    std::vector<std::string> hosts;
};
inline AddressTestAsked& AddressTestAskedHosts() {
    static AddressTestAsked asked;
    return asked;
}

// The table's addresses of host in one family (AF_UNSPEC: both).
inline void AddressTestResolve(const char* host, int family, TFArray<NetAddress>* found) {
    {
        AddressTestAsked& asked = AddressTestAskedHosts();
        std::lock_guard<std::mutex> hold(asked.mutex);
        asked.hosts.push_back(host);
    }
    const auto entry = AddressTestNames().find(host);
    if (entry == AddressTestNames().end())
        return;
    for (const NetAddress& address : PosixAddressTestParseAll(entry->second)) {
        if (family == AF_UNSPEC || AddressGetSystemFamily(address) == family)
            found->Add(address);
    }
}

// The table resolver for the life of the object; the names asked start
// empty.
class CAddressTestResolverScope {
public:
    explicit CAddressTestResolverScope(FAddressResolver resolver = AddressTestResolve) {
        Asked();
        AddressSetResolver(resolver);
    }
    ~CAddressTestResolverScope() { AddressSetResolver(nullptr); }
    CAddressTestResolverScope(const CAddressTestResolverScope&) = delete;
    CAddressTestResolverScope& operator=(const CAddressTestResolverScope&) = delete;

    // The names asked so far, in order; forgets them.
    static std::vector<std::string> Asked() {
        AddressTestAsked& asked = AddressTestAskedHosts();
        std::lock_guard<std::mutex> hold(asked.mutex);
        std::vector<std::string> hosts;
        hosts.swap(asked.hosts);
        return hosts;
    }
};
