/*
 * Checks the conversion between records and socket addresses in both directions, the system's
 * resolver on numeric names, and the list of local addresses. Records are compared byte by byte
 * against ones parsed from text, so every field counts. The local list tests put a test resolver
 * in place for their own scope, which makes their results independent of the machine's network
 * setup; the resolver test uses the system's own.
 */
#include "Core/Platform/Posix/PosixAddress.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Posix/PosixAddressTestResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace {

std::vector<NetAddress> AddressPosixTestLocalList(const char* name) {
    TFArray<NetAddress> list;
    AddressGetLocalListOf(name, &list);
    return std::vector<NetAddress>(list.begin(), list.end());
}

// The sizes are compared first because std::equal reads as many elements of b as a has.
bool AddressPosixTestSame(const std::vector<NetAddress>& a, const std::vector<NetAddress>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const NetAddress& x, const NetAddress& y) {
               return !memcmp(&x, &y, sizeof(NetAddress));
           });
}

TEST(PosixAddress, RecordsBecomeSystemSocketAddresses) {
    sockaddr_storage system;
    const NetAddress v4 = PosixAddressTestParse("10.1.2.3:6600");
    ASSERT_EQ(AddressToSockAddr(v4, &system), sizeof(sockaddr_in));
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(&system);
    EXPECT_EQ(in4->sin_family, AF_INET);
    EXPECT_EQ(ntohs(in4->sin_port), 6600);
    EXPECT_EQ(ntohl(in4->sin_addr.s_addr), 0x0A010203u);

    NetAddress v6 = PosixAddressTestParse("[fe80::1%4]:443");
    // Set by hand, since the address text carries none. It must come out as the same number,
    // because flow info is copied without a swap.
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
    // One address of each family and an IPv4-mapped one, which has to come back as the very record
    // it started as.
    for (const char* text : {"10.1.2.3:6600", "[fe80::1%4]:443", "[::ffff:1.2.3.4]:1"}) {
        const NetAddress original = PosixAddressTestParse(text);
        sockaddr_storage system;
        const socklen_t bytes = AddressToSockAddr(original, &system);
        NetAddress back;
        ASSERT_TRUE(AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&system), bytes, &back));
        EXPECT_EQ(memcmp(&back, &original, sizeof(back)), 0) << text;
        // Too short for its family, or another family: empty.
        EXPECT_FALSE(
            AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&system), bytes - 1, &back));
        // The successful call before had filled this record, so finding it empty shows that a
        // failed call clears old contents.
        EXPECT_TRUE(AddressIsEmpty(back));
    }
    sockaddr_storage other = {};
    // The size passed is that of the whole storage, large enough for either family, so only the
    // family can cause the refusal.
    other.ss_family = AF_UNIX;
    NetAddress address;
    EXPECT_FALSE(
        AddressFromSockAddr(reinterpret_cast<const sockaddr*>(&other), sizeof(other), &address));
}

// The system's resolver reads numeric names without any hosts file or
// name server, in the family asked for, and appends.
TEST(PosixAddress, SystemResolverReadsNumericNames) {
    // All four calls share one list. The second and third ask for the family that the name does
    // not have and add nothing, which leaves exactly two entries, in call order.
    TFArray<NetAddress> found;
    AddressResolve("127.0.0.1", AF_UNSPEC, &found);
    AddressResolve("127.0.0.1", AF_INET6, &found);
    AddressResolve("::1", AF_INET, &found);
    AddressResolve("::1", AF_INET6, &found);
    EXPECT_TRUE(AddressPosixTestSame(std::vector<NetAddress>(found.begin(), found.end()),
                                     PosixAddressTestParseAll({"127.0.0.1", "[::1]"})));
}

// The list holds what the name resolves to in both families, sorted by
// class (equal classes by their records), an address listed twice twice;
// a name that resolves to nothing gives 127.0.0.1.
TEST(PosixAddress, LocalListIsTheResolversSortedByClass) {
    // Declared before the lists are made, so that each name is looked up in the test's table and
    // not by the system.
    CAddressTestResolverScope resolver;
    struct Case {
        const char* name;
        std::vector<const char*> expected;
    } cases[] = {
        {"classes.test", {"10.0.0.1", "10.0.0.1", "192.168.1.5", "127.0.0.1", "[::1]"}},
        {"v6.test", {"[::1]", "[fe80::1%4]"}},
        {"missing.test", {"127.0.0.1"}},
    };
    for (const Case& test : cases) {
        EXPECT_TRUE(AddressPosixTestSame(AddressPosixTestLocalList(test.name),
                                         PosixAddressTestParseAll(test.expected)))
            << test.name;
    }
}

TEST(PosixAddress, LocalListAppends) {
    CAddressTestResolverScope resolver;
    TFArray<NetAddress> list;
    list.Add(PosixAddressTestParse("1.2.3.4"));
    AddressGetLocalListOf("once.test", &list);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(AddressGetIPv4(list[0]), 0x01020304u);
    EXPECT_EQ(AddressGetIPv4(list[1]), 0x0A000001u);
}

// The machine's list is the list of its host name when that has at most 15
// characters, else of "localhost".
TEST(PosixAddress, MachineListUsesTheComputerName) {
    // Same capacity as in AddressGetLocalList: 15 characters and the terminator. A longer name
    // leaves the first unit 0, and both then fall back to "localhost".
    char16_t wide[16];
    EnvGetComputerName(16, wide);
    const std::string name =
        wide[0] ? std::string(wide, wide + std::char_traits<char16_t>::length(wide))
                : std::string("localhost");
    CAddressTestResolverScope resolver;
    TFArray<NetAddress> list;
    AddressGetLocalList(&list);
    // The name is asked for twice because the list resolves IPv4 and IPv6 in separate calls.
    EXPECT_EQ(CAddressTestResolverScope::Asked(), (std::vector<std::string>{name, name}));
}

}  // namespace
