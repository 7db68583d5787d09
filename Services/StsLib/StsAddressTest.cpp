/*
 * Pins down the text form, ordering and defaults of StsAddress, a network address carrying four
 * identity numbers. A helper builds addresses from plain numbers, and another turns one into text
 * while checking the returned length, so tests can compare whole values and print them on failure.
 * Parsing is checked against a table of accepted and refused texts, then writing and parsing are
 * run against each other for IPv4 and IPv6. The remaining tests cover a short buffer, the order of
 * comparison and an address made without identity.
 */
#include "Services/StsLib/StsAddress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The IPv4 number has its first octet in the highest byte: 0x0A010203 is 10.1.2.3.
StsAddress StsAddressTestMake(uint32_t ipv4, uint16_t port, uint32_t productType, uint32_t appIndex,
                              uint32_t deployment, uint32_t epoch) {
    NetAddress net;
    AddressSetIPv4(&net, ipv4, port);
    StsAddress address = StsAddressFromNet(net);
    address.productType = productType;
    address.appIndex = appIndex;
    address.deployment = deployment;
    address.epoch = epoch;
    return address;
}

std::string StsAddressTestText(const StsAddress& address) {
    char text[STS_ADDRESS_TEXT_CHARS];
    const unsigned length = StsAddressToText(address, text, sizeof(text));
    // The returned length leaves out the terminator; every test that formats through this helper
    // checks that too.
    EXPECT_EQ(length, strlen(text));
    return text;
}

// One row of the parsing table. The four numbers are product type, application index, deployment
// and epoch, in text order; extra is the optional fifth number, 0 when the text has none. Refused
// rows leave the expected values zero because they are not compared.
struct StsAddressTextCase {
    const char* text;
    bool ok;
    uint32_t ipv4;
    uint16_t port;
    uint32_t numbers[4];
    uint32_t extra;
};

TEST(StsAddress, ReadsTheTextForm) {
    // The port may be missing, and a written port of 9 or 0 also reads as 0. Repeated spaces
    // between numbers are accepted, but a space after the last one is not. Four or five numbers
    // are required, each fitting 32 bits: 4294967296 is one past the largest and is refused.
    const StsAddressTextCase cases[] = {
        {"10.1.2.3:6600 7 2 0 123456", true, 0x0A010203, 6600, {7, 2, 0, 123456}, 0},
        {"10.1.2.3 7 2 5 4000000000", true, 0x0A010203, 0, {7, 2, 5, 4000000000u}, 0},
        {"10.1.2.3:9 1 2 3 4", true, 0x0A010203, 0, {1, 2, 3, 4}, 0},
        {"10.1.2.3:0 1 2 3 4", true, 0x0A010203, 0, {1, 2, 3, 4}, 0},
        {"127.0.0.1:80 1 2 3 4 99", true, 0x7F000001, 80, {1, 2, 3, 4}, 99},
        {"127.0.0.1:80  1  2 3 4", true, 0x7F000001, 80, {1, 2, 3, 4}, 0},
        {"127.0.0.1:80 1 2 3", false, 0, 0, {}, 0},
        {"127.0.0.1:80", false, 0, 0, {}, 0},
        {"", false, 0, 0, {}, 0},
        {"127.0.0.1:80 1 2 3 4 5 6", false, 0, 0, {}, 0},
        {"127.0.0.1:80 1 2 3 4x", false, 0, 0, {}, 0},
        {"127.0.0.1:80 1 2 3 4 ", false, 0, 0, {}, 0},
        {"127.0.0.1:80 1 2 3 4 5 trailing", false, 0, 0, {}, 0},
        {"127.0.0.1:80 1 -2 3 4", false, 0, 0, {}, 0},
        {"127.0.0.1:80 1 2 3 4294967296", false, 0, 0, {}, 0},
        {"nohost 1 2 3 4", false, 0, 0, {}, 0},
    };
    for (const StsAddressTextCase& test : cases) {
        SCOPED_TRACE(test.text);
        // The address starts with values no row expects, so a refused text that wrote even part of
        // its result would show in the comparison below.
        StsAddress address = StsAddressTestMake(0x01010101, 1, 11, 12, 13, 14);
        // No row expects 77, so a successful read must store extra even when the text has no fifth
        // number.
        uint32_t extra = 77;
        ASSERT_EQ(StsAddressFromText(test.text, &address, &extra), test.ok);
        if (!test.ok) {
            EXPECT_TRUE(StsAddressEqual(address, StsAddressTestMake(0x01010101, 1, 11, 12, 13, 14)));
            continue;
        }
        const StsAddress expected = StsAddressTestMake(test.ipv4, test.port, test.numbers[0],
                                                       test.numbers[1], test.numbers[2],
                                                       test.numbers[3]);
        EXPECT_TRUE(StsAddressEqual(address, expected)) << StsAddressTestText(address);
        EXPECT_EQ(AddressGetPort(address.address), test.port);
        EXPECT_EQ(extra, test.extra);
    }
}

TEST(StsAddress, WritesThePortOnlyWhenSetAndReadsItsOwnText) {
    const StsAddress withPort = StsAddressTestMake(0xC0A80001, 6600, 1, 2, 3, 4);
    // 4294967295 is the largest 32-bit value, so the epoch must be written and read as unsigned.
    const StsAddress noPort = StsAddressTestMake(0xC0A80001, 0, 0, 1, 0, 4294967295u);
    EXPECT_EQ(StsAddressTestText(withPort), "192.168.0.1:6600 1 2 3 4");
    EXPECT_EQ(StsAddressTestText(noPort), "192.168.0.1 0 1 0 4294967295");
    for (const StsAddress& address : {withPort, noPort}) {
        StsAddress back{};
        // The extra argument is left out here, as a caller that expects no fifth number may do.
        ASSERT_TRUE(StsAddressFromText(StsAddressTestText(address).c_str(), &back));
        EXPECT_TRUE(StsAddressEqual(back, address));
    }
}

TEST(StsAddress, IPv6TextRoundTrips) {
    StsAddress address{};
    // The brackets set the colons of the IPv6 address apart from the one before the port.
    ASSERT_TRUE(StsAddressFromText("[::1]:6600 5 6 7 8", &address));
    EXPECT_TRUE(AddressIsIPv6(address.address));
    EXPECT_EQ(AddressGetPort(address.address), 6600);
    StsAddress back{};
    ASSERT_TRUE(StsAddressFromText(StsAddressTestText(address).c_str(), &back));
    EXPECT_TRUE(StsAddressEqual(back, address));
}

TEST(StsAddress, WritingCutsToTheBuffer) {
    const StsAddress address = StsAddressTestMake(0xC0A80001, 6600, 1, 2, 3, 4);
    char text[8];
    // The full text has 24 characters. Eight bytes hold seven and the terminator, and the result
    // counts what was written, not what was needed.
    EXPECT_EQ(StsAddressToText(address, text, sizeof(text)), 7u);
    EXPECT_STREQ(text, "192.168");
}

TEST(StsAddress, ComparesAddressThenPortThenEachIdentityNumber) {
    const StsAddress base = StsAddressTestMake(0x0A000002, 100, 5, 5, 5, 5);
    // Each row is greater in one field and no greater in the fields after it, so only the first
    // difference may decide. The first row has the higher address but port 1 against 100, and must
    // still compare greater.
    const StsAddress greater[] = {
        StsAddressTestMake(0x0A000003, 1, 0, 0, 0, 0),
        StsAddressTestMake(0x0A000002, 101, 0, 0, 0, 0),
        StsAddressTestMake(0x0A000002, 100, 6, 0, 0, 0),
        StsAddressTestMake(0x0A000002, 100, 5, 6, 0, 0),
        StsAddressTestMake(0x0A000002, 100, 5, 5, 6, 0),
        StsAddressTestMake(0x0A000002, 100, 5, 5, 5, 6),
    };
    for (const StsAddress& other : greater) {
        SCOPED_TRACE(StsAddressTestText(other));
        EXPECT_LT(StsAddressCompare(base, other), 0);
        EXPECT_GT(StsAddressCompare(other, base), 0);
        EXPECT_FALSE(StsAddressEqual(base, other));
    }
    EXPECT_EQ(StsAddressCompare(base, StsAddressTestMake(0x0A000002, 100, 5, 5, 5, 5)), 0);
}

TEST(StsAddress, FromNetHasNoIdentity) {
    NetAddress net;
    AddressSetIPv4(&net, 0x7F000001, 80);
    const StsAddress address = StsAddressFromNet(net);
    EXPECT_EQ(address.productType, 0u);
    EXPECT_EQ(address.appIndex, 0u);
    EXPECT_EQ(address.deployment, 0u);
    EXPECT_EQ(address.epoch, 0u);
    // Identity numbers of zero are still written, so the text has all four and can be parsed.
    EXPECT_EQ(StsAddressTestText(address), "127.0.0.1:80 0 0 0 0");
}

}  // namespace
