#include "Core/Platform/Posix/PosixAddress.h"

#include "Core/Platform/Common/Env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

NetAddress AddressPosixTestParse(const char* text) {
    NetAddress address;
    EXPECT_TRUE(AddressFromString(&address, text, 0)) << text;
    return address;
}

// The records that getaddrinfo gives for a name in one family, ports 0.
std::vector<NetAddress> AddressPosixTestResolve(const char* name, int family) {
    addrinfo hints = {};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    std::vector<NetAddress> found;
    if (getaddrinfo(name, nullptr, &hints, &result))
        return found;
    for (const addrinfo* entry = result; entry; entry = entry->ai_next) {
        NetAddress address;
        EXPECT_TRUE(AddressFromSockAddr(entry->ai_addr, entry->ai_addrlen, &address));
        address.port = 0;
        found.push_back(address);
    }
    freeaddrinfo(result);
    return found;
}

std::vector<NetAddress> AddressPosixTestLocalList(const char* name) {
    TFArray<NetAddress> list;
    AddressGetLocalListOf(name, &list);
    return std::vector<NetAddress>(list.begin(), list.end());
}

bool AddressPosixTestSame(const std::vector<NetAddress>& a, const std::vector<NetAddress>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const NetAddress& x, const NetAddress& y) {
               return !memcmp(&x, &y, sizeof(NetAddress));
           });
}

TEST(PosixAddress, RecordsBecomeSystemSocketAddresses) {
    sockaddr_storage system;
    const NetAddress v4 = AddressPosixTestParse("10.1.2.3:6600");
    ASSERT_EQ(AddressToSockAddr(v4, &system), sizeof(sockaddr_in));
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(&system);
    EXPECT_EQ(in4->sin_family, AF_INET);
    EXPECT_EQ(ntohs(in4->sin_port), 6600);
    EXPECT_EQ(ntohl(in4->sin_addr.s_addr), 0x0A010203u);

    NetAddress v6 = AddressPosixTestParse("[fe80::1%4]:443");
    v6.flowInfo = 0x12345;
    ASSERT_EQ(AddressToSockAddr(v6, &system), sizeof(sockaddr_in6));
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&system);
    // The record's family 23 is the system's AF_INET6.
    EXPECT_EQ(v6.family, 23);
    EXPECT_EQ(in6->sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(in6->sin6_port), 443);
    EXPECT_EQ(in6->sin6_flowinfo, 0x12345u);
    EXPECT_EQ(in6->sin6_scope_id, 4u);
    char text[INET6_ADDRSTRLEN];
    EXPECT_STREQ(inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof(text)), "fe80::1");

    EXPECT_EQ(AddressToSockAddr(NetAddress(), &system), 0u);
    EXPECT_EQ(AddressGetSystemFamily(NetAddress()), AF_UNSPEC);
    EXPECT_EQ(AddressGetSystemFamily(v4), AF_INET);
    EXPECT_EQ(AddressGetSystemFamily(v6), AF_INET6);
}

TEST(PosixAddress, SystemSocketAddressesBecomeRecords) {
    for (const char* text : {"10.1.2.3:6600", "[fe80::1%4]:443", "[::ffff:1.2.3.4]:1"}) {
        const NetAddress original = AddressPosixTestParse(text);
        sockaddr_storage system;
        const socklen_t bytes = AddressToSockAddr(original, &system);
        NetAddress back;
        ASSERT_TRUE(AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&system), bytes, &back));
        EXPECT_EQ(memcmp(&back, &original, sizeof(back)), 0) << text;
        // Too short for its family, or another family: empty.
        EXPECT_FALSE(
            AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&system), bytes - 1, &back));
        EXPECT_TRUE(AddressIsEmpty(back));
    }
    sockaddr_storage other = {};
    other.ss_family = AF_UNIX;
    NetAddress address;
    EXPECT_FALSE(
        AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&other), sizeof(other), &address));
}

// The list is what getaddrinfo gives for each family, sorted by class.
TEST(PosixAddress, LocalListMatchesTheResolver) {
    std::vector<NetAddress> expected = AddressPosixTestResolve("localhost", AF_INET);
    const std::vector<NetAddress> v6 = AddressPosixTestResolve("localhost", AF_INET6);
    expected.insert(expected.end(), v6.begin(), v6.end());
    ASSERT_FALSE(expected.empty());
    std::sort(expected.begin(), expected.end(), [](const NetAddress& a, const NetAddress& b) {
        return AddressCompareByClass(a, b) < 0;
    });
    EXPECT_TRUE(AddressPosixTestSame(AddressPosixTestLocalList("localhost"), expected));
}

TEST(PosixAddress, UnresolvableNameGivesLoopbackOnly) {
    const std::vector<NetAddress> list = AddressPosixTestLocalList("");
    EXPECT_TRUE(AddressPosixTestSame(list, {AddressPosixTestParse("127.0.0.1")}));
}

TEST(PosixAddress, LocalListAppends) {
    TFArray<NetAddress> list;
    list.Add(AddressPosixTestParse("1.2.3.4"));
    AddressGetLocalListOf("", &list);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(AddressGetIPv4(list[0]), 0x01020304u);
    EXPECT_EQ(AddressGetIPv4(list[1]), 0x7F000001u);
}

// The machine's list is the list of its host name when that has at most 15
// characters, else of "localhost".
TEST(PosixAddress, MachineListUsesTheComputerName) {
    char16_t wide[16];
    EnvGetComputerName(16, wide);
    std::string name = wide[0] ? std::string(wide, wide + std::char_traits<char16_t>::length(wide))
                               : std::string("localhost");
    TFArray<NetAddress> list;
    AddressGetLocalList(&list);
    EXPECT_TRUE(AddressPosixTestSame(std::vector<NetAddress>(list.begin(), list.end()),
                                     AddressPosixTestLocalList(name.c_str())));
}

}  // namespace
