/*
 * Checks reading, writing, typing, comparing and arithmetic on NetAddress records against tables
 * of fixed cases and against the C library's inet_aton, inet_pton and inet_ntop. The helpers build
 * a record from text or from a host-order number, and turn it back into text or test it for zero
 * bytes; the tests share no changing state. Many checks compare the raw 28 bytes with memcmp, so a
 * stray value in a field the family does not use counts as a failure. Where a log line or an
 * assertion is expected, the catcher is created before the call that causes it and read
 * afterwards. The local address list comes from the machine running the tests, so only its size
 * and first entry are checked.
 */
#include "Core/Platform/Common/Address.h"

#include "Core/Common/CoreTypes.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Narrows each UTF-16 unit to one char, which loses nothing because the case texts are ASCII. Used
// only to name the failing case.
std::string AddressTestLabel(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
// function that returns one. After a failed parse the test therefore goes on with an empty record.
NetAddress AddressTestParse(const char16_t* text, uint16_t defaultPort = 0) {
    NetAddress address;
    EXPECT_TRUE(AddressFromString(&address, text, defaultPort)) << AddressTestLabel(text);
    return address;
}

// Takes the address in host order, so 0x01020304 is 1.2.3.4.
NetAddress AddressTestV4(uint32_t ip, uint16_t port = 0) {
    NetAddress address;
    AddressSetIPv4(&address, ip, port);
    return address;
}

// chars may be at most the buffer's 55 units; smaller values test how text is cut. The buffer
// starts uninitialised, so the length check also needs the writer to have placed a terminator
// exactly where its answer says.
std::u16string AddressTestText(const NetAddress& address, unsigned format,
                               unsigned chars = ADDRESS_V6_TEXT_CHARS + 1) {
    char16_t text[ADDRESS_V6_TEXT_CHARS + 1];
    const unsigned written = AddressToString(address, text, chars, format);
    EXPECT_EQ(written, std::char_traits<char16_t>::length(text));
    return text;
}

// Comparing raw bytes is sound because the members (2 + 2 + 4 + 16 + 4) fill the 28 bytes with no
// padding.
bool AddressTestIsZero(const NetAddress& address) {
    static const NetAddress s_zero{};
    return !memcmp(&address, &s_zero, sizeof(address));
}

// ip and port are read only when ok is true; failing rows leave them 0.
struct AddressParseCase {
    const char16_t* text;
    uint16_t defaultPort;
    bool ok;
    uint32_t ip;  // host order
    uint16_t port;
};

const AddressParseCase ADDRESS_IPV4_CASES[] = {
    {u"10.1", 80, true, 0x0A010000, 80},
    {u"1.2.3.4:70000", 80, false, 0, 0},
    {u"0.0.0.0", 80, false, 0, 0},
    {u"0", 80, false, 0, 0},
    {u"1.2.3.4", 5, true, 0x01020304, 5},
    {u"1.2.3.4:80", 5, true, 0x01020304, 80},
    {u"1.2.3.4:65535", 5, true, 0x01020304, 65535},
    {u"1.2.3.4:65536", 5, false, 0, 0},
    {u"1.2.3.4:0x50", 5, true, 0x01020304, 80},
    {u"1.2.3.4:", 5, true, 0x01020304, 5},
    {u" \t\r\n1.2.3.4", 5, true, 0x01020304, 5},
    {u"1.2.3.4 trailing words", 5, true, 0x01020304, 5},
    {u"0x7f.0.0.1", 0, true, 0x7F000001, 0},
    {u"010.0.0.1", 0, true, 0x08000001, 0},
    {u"192.168.1", 0, true, 0xC0A80100, 0},
    {u"1.2.3.4.5", 0, false, 0, 0},
    {u"1.2.3.4.", 0, false, 0, 0},
    {u"256.1.1.1", 0, false, 0, 0},
    {u"1.2.3.4x", 0, false, 0, 0},
    {u"08.1.1.1", 0, false, 0, 0},
    {u"0x.1.1.1", 0, false, 0, 0},
    {u"1..2", 0, false, 0, 0},
    {u".1.2.3", 0, false, 0, 0},
    {u"localhost", 0, false, 0, 0},
    {u"", 0, false, 0, 0},
    {u"::1", 0, false, 0, 0},
};

TEST(Address, ParsesIPv4Text) {
    for (const AddressParseCase& test : ADDRESS_IPV4_CASES) {
        const std::string label = AddressTestLabel(test.text);
        NetAddress address;
        // A leftover family makes the zero check below meaningful: a failed parse has to clear the
        // record, not merely leave it alone.
        address.family = 99;
        ASSERT_EQ(AddressFromString(&address, test.text, test.defaultPort), test.ok) << label;
        if (!test.ok) {
            EXPECT_TRUE(AddressTestIsZero(address)) << label;
            continue;
        }
        EXPECT_TRUE(AddressIsIPv4(address)) << label;
        EXPECT_EQ(AddressGetIPv4(address), test.ip) << label;
        EXPECT_EQ(AddressGetPort(address), test.port) << label;
        // The IPv6 half has to stay zero, or two equal IPv4 addresses would differ wherever whole
        // records are compared.
        EXPECT_TRUE(std::all_of(std::begin(address.ipv6), std::end(address.ipv6),
                                [](uint8_t byte) { return !byte; }));
        EXPECT_EQ(address.scopeId, 0u);
    }
}

// Four-part addresses in C notation read as the C library's inet_aton reads
// them.
TEST(Address, FourPartTextMatchesInetAton) {
    // Only four-part texts appear, since the two parsers read shorter forms differently.
    // 0377.0377.0377.0376 is octal for 255.255.255.254.
    const char* texts[] = {"1.2.3.4",       "0x0A.0x0B.0xC.0xd", "0377.0377.0377.0376",
                           "127.0.0.1",     "10.020.0x30.40",    "0.0.0.1",
                           "255.255.255.255", "192.168.000.001"};
    for (const char* text : texts) {
        in_addr reference;
        ASSERT_NE(inet_aton(text, &reference), 0) << text;
        NetAddress address;
        ASSERT_TRUE(AddressFromString(&address, text, 0)) << text;
        // Both sides are in network byte order, so the words are compared without conversion.
        EXPECT_EQ(address.ipv4, reference.s_addr) << text;
    }
}

// address is null in failing rows, which are left before inet_pton would read it.
struct AddressV6ParseCase {
    const char16_t* text;
    bool ok;
    const char* address;  // inet_pton text
    uint16_t port;
    uint32_t scope;
};

const AddressV6ParseCase ADDRESS_IPV6_CASES[] = {
    {u"[::1]:6600", true, "::1", 6600, 0},
    {u"[::1]", true, "::1", 7, 0},
    {u"[2001:db8::42]:0x50", true, "2001:db8::42", 80, 0},
    {u"[fe80::1%3]:80", true, "fe80::1", 80, 3},
    {u"[::ffff:10.1.2.3]", true, "::ffff:10.1.2.3", 7, 0},
    {u"[::1]:70000", false, nullptr, 0, 0},
    {u"[::1", false, nullptr, 0, 0},
    {u"[]", false, nullptr, 0, 0},
    {u"[zz::1]", false, nullptr, 0, 0},
    {u"[fe80::1%]", false, nullptr, 0, 0},
    {u"[fe80::1%x]", false, nullptr, 0, 0},
    {u"[1.2.3.4]", false, nullptr, 0, 0},
    {u"[0000:0000:0000:0000:0000:0000:0000:0000:0000:0000:0001]", false, nullptr, 0, 0},
};

TEST(Address, ParsesBracketedIPv6Text) {
    for (const AddressV6ParseCase& test : ADDRESS_IPV6_CASES) {
        const std::string label = AddressTestLabel(test.text);
        NetAddress address;
        ASSERT_EQ(AddressFromString(&address, test.text, 7), test.ok) << label;
        if (!test.ok) {
            EXPECT_TRUE(AddressTestIsZero(address)) << label;
            continue;
        }
        in6_addr reference;
        ASSERT_EQ(inet_pton(AF_INET6, test.address, &reference), 1);
        EXPECT_EQ(address.family, NET_ADDRESS_FAMILY_IPV6) << label;
        EXPECT_EQ(memcmp(address.ipv6, reference.s6_addr, 16), 0) << label;
        EXPECT_EQ(AddressGetPort(address), test.port) << label;
        EXPECT_EQ(address.scopeId, test.scope) << label;
        EXPECT_EQ(address.flowInfo, 0u) << label;
    }
}

TEST(Address, NarrowFormsMatchWideForms) {
    NetAddress narrow;
    ASSERT_TRUE(AddressFromString(&narrow, "[::1]:80", 0));
    // AddressCompare ignores ports, so this covers family and address bytes; the port shows in the
    // full text written at the end of the test.
    EXPECT_EQ(AddressCompare(narrow, AddressTestParse(u"[::1]:80")), 0);
    // Bytes of 0x80 and above are dropped on the way.
    ASSERT_TRUE(AddressFromString(&narrow, "1.2.3.\xC3\xA9" "4", 0));
    EXPECT_EQ(AddressGetIPv4(narrow), 0x01020304u);
    char text[8];
    EXPECT_EQ(AddressToString(AddressTestV4(0x01020304, 80), text, sizeof(text), 1), 7u);
    EXPECT_STREQ(text, "1.2.3.4");
    char full[32];
    AddressToString(AddressTestParse(u"[::1]:80"), full, sizeof(full), 1);
    EXPECT_STREQ(full, "[::1]:80");
}

TEST(Address, WritesText) {
    EXPECT_EQ(AddressTestText(AddressTestV4(0x01020304, 80), 1), u"1.2.3.4:80");
    EXPECT_EQ(AddressTestText(AddressTestV4(0x01020304, 80), 0), u"1.2.3.4");
    // IPv4 text shows a port of 0, whereas IPv6 text leaves it out.
    EXPECT_EQ(AddressTestText(AddressTestV4(0xFFFFFFFF, 0), 1), u"255.255.255.255:0");
    // The port only when all of it fits.
    EXPECT_EQ(AddressTestText(AddressTestV4(0x01020304, 80), 1, 10), u"1.2.3.4");
    EXPECT_EQ(AddressTestText(AddressTestV4(0x01020304, 80), 1, 11), u"1.2.3.4:80");
    // The address itself, unlike the port, is cut: four units leave room for "1.2".
    EXPECT_EQ(AddressTestText(AddressTestV4(0x01020304, 80), 0, 4), u"1.2");
    EXPECT_EQ(AddressTestText(NetAddress(), 1), u"0.0.0.0");
    NetAddress other;
    other.family = 7;
    EXPECT_EQ(AddressTestText(other, 0), u"InvalidAddr v?");
}

TEST(Address, WritesIPv6TextBracketed) {
    EXPECT_EQ(AddressTestText(AddressTestParse(u"[::1]:80"), 1), u"[::1]:80");
    EXPECT_EQ(AddressTestText(AddressTestParse(u"[::1]:80"), 0), u"[::1]");
    // Omitting port 0 loses nothing when the text is read back with a default port of 0.
    EXPECT_EQ(AddressTestText(AddressTestParse(u"[::1]"), 1), u"[::1]");
    EXPECT_EQ(AddressTestText(AddressTestParse(u"[fe80::1%3]:80"), 1), u"[fe80::1%3]:80");
    EXPECT_EQ(AddressTestText(AddressTestParse(u"[::ffff:1.2.3.4]:9"), 1), u"[::ffff:1.2.3.4]:9");
    // Text that would not fit the record's text is not written.
    NetAddress wide = AddressTestParse(u"[ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255]:65535");
    // Eight full groups take 39 characters, "%4294967295" 11, the brackets 2 and ":65535" 6. That
    // makes 58, above the 54 of ADDRESS_V6_TEXT_CHARS.
    wide.scopeId = 0xFFFFFFFF;
    EXPECT_EQ(AddressTestText(wide, 1), u"InvalidAddr v6");
}

// The address part of the text is the C library's inet_ntop text, and the
// text reads back as the same record.
TEST(Address, IPv6TextMatchesInetNtopAndReadsBack) {
    // The texts place zero runs at the start, middle and end. 2001:db8:0:0:1::1 has two runs of
    // equal length, so the writer must shorten the same one as inet_ntop.
    const char* texts[] = {"2001:db8::1", "::", "fe80::abcd:1", "1:2:3:4:5:6:7:8",
                           "2001:db8:0:0:1::1", "::ffff:10.1.2.3", "fc00::"};
    for (const char* text : texts) {
        in6_addr bytes;
        ASSERT_EQ(inet_pton(AF_INET6, text, &bytes), 1);
        char reference[INET6_ADDRSTRLEN];
        inet_ntop(AF_INET6, &bytes, reference, sizeof(reference));
        NetAddress address;
        // The record is built from inet_pton's bytes, not by the parser, so a parser error cannot
        // hide a matching writer error.
        AddressV6FromBytes(&address, bytes.s6_addr);
        // The port must not be 0, or the text would end at the bracket.
        AddressSetPort(&address, 443);
        const std::u16string written = AddressTestText(address, 1);
        EXPECT_EQ(std::string(written.begin(), written.end()),
                  "[" + std::string(reference) + "]:443");
        NetAddress back;
        // With a default port of 0, the 443 can only come from the text.
        ASSERT_TRUE(AddressFromString(&back, written.c_str(), 0));
        EXPECT_EQ(memcmp(&back, &address, sizeof(address)), 0) << text;
    }
}

TEST(Address, TextAssertsOnMisuse) {
    CAssertCatcher asserts;
    // Starts non-empty so that the refused call can be seen to leave an empty string.
    char16_t text[16] = u"x";
    // ADDRESS_FORMATS is the first value past the valid formats.
    EXPECT_EQ(AddressToString(AddressTestV4(1), text, arrsize(text), ADDRESS_FORMATS), 0u);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(AddressToString(AddressTestV4(1), static_cast<char16_t*>(nullptr), 16, 0), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"format < ADDRESS_FORMATS", "buffer"}));
}

// type is the answer of AddressGetType and addressClass that of AddressGetClass; they differ for
// some IPv6 addresses.
struct AddressTypeCase {
    const char16_t* text;
    uint32_t type;
    uint32_t addressClass;
};

const AddressTypeCase ADDRESS_TYPE_CASES[] = {
    {u"8.8.8.8", 0, 0},
    {u"10.200.1.1", 1, 1},
    {u"172.16.0.1", 2, 2},
    {u"172.31.255.255", 2, 2},
    {u"172.32.0.1", 0, 0},
    {u"192.168.3.4", 3, 3},
    {u"127.0.0.1", 4, 4},
    {u"127.0.0.255", 4, 4},
    {u"127.0.1.1", 0, 0},
    {u"127.1.2.3", 0, 0},
    {u"169.254.9.9", 5, 5},
    {u"[2001:db8::1]", 0, 0},
    {u"[fc00::1]", 3, 1},
    {u"[fd00::1]", 3, 1},
    {u"[::1]", 4, 4},
    {u"[fe80::1]", 5, 5},
    {u"[fec0::1]", 5, 5},
    {u"[fe40::1]", 0, 0},
    // A mapped address is typed as IPv4 but classed as IPv6.
    {u"[::ffff:10.1.2.3]", 1, 0},
};

TEST(Address, TypesAndClasses) {
    for (const AddressTypeCase& test : ADDRESS_TYPE_CASES) {
        const std::string label = AddressTestLabel(test.text);
        const NetAddress address = AddressTestParse(test.text);
        EXPECT_EQ(AddressGetType(address), test.type) << label;
        EXPECT_EQ(AddressGetClass(address), test.addressClass) << label;
    }
    CLogCatcher lines;
    EXPECT_EQ(AddressGetType(NetAddress()), 0u);
    EXPECT_EQ(AddressGetClass(NetAddress()), 0u);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"Unrecognized NetAddress in AddressGetType"));
}

TEST(Address, ComparesByClassThenBytes) {
    const NetAddress linkLocal = AddressTestParse(u"[fe80::1]");
    const NetAddress loopback = AddressTestParse(u"127.0.0.1");
    const NetAddress publicV4 = AddressTestParse(u"8.8.8.8");
    const NetAddress publicV6 = AddressTestParse(u"[2001:db8::1]");
    // Class 0 minus class 4 is negative, so the public address sorts first.
    EXPECT_LT(AddressCompareByClass(publicV4, loopback), 0);
    EXPECT_LT(AddressCompareByClass(loopback, linkLocal), 0);
    EXPECT_GT(AddressCompareByClass(linkLocal, publicV6), 0);
    // Equal classes: the whole records, family first.
    EXPECT_LT(AddressCompareByClass(publicV4, publicV6), 0);
    EXPECT_EQ(AddressCompareByClass(publicV6, publicV6), 0);
}

TEST(Address, ComparesNormalisedAddresses) {
    const NetAddress mapped = AddressTestParse(u"[::ffff:10.1.2.3]:80");
    const NetAddress v4 = AddressTestParse(u"10.1.2.3:80");
    EXPECT_EQ(AddressCompare(mapped, v4), 0);
    EXPECT_TRUE(AddressEqual(mapped, v4));
    EXPECT_EQ(AddressHash(mapped), AddressHash(v4));
    // Host order, not the order of the stored words.
    const NetAddress low = AddressTestParse(u"1.0.0.2");
    const NetAddress high = AddressTestParse(u"2.0.0.1");
    // Host order compares 0x01000002 with 0x02000001. On a little-endian machine the stored words
    // read 0x02000001 and 0x01000002, which would reverse the answer.
    EXPECT_EQ(AddressCompare(low, high), -1);
    EXPECT_TRUE(AddressLess(low, high));
    EXPECT_TRUE(AddressGreater(high, low));
    // Ports are not compared; IPv4 sorts before IPv6.
    EXPECT_EQ(AddressCompare(AddressTestParse(u"1.0.0.2:1"), AddressTestParse(u"1.0.0.2:2")), 0);
    EXPECT_EQ(AddressCompare(low, AddressTestParse(u"[::1]")), -1);
    EXPECT_EQ(AddressCompare(AddressTestParse(u"[::2]"), AddressTestParse(u"[::1]")), 1);
}

TEST(Address, EqualAndMatchRespectPorts) {
    const NetAddress v6a = AddressTestParse(u"[2001:db8::1]:80");
    // A port of 0 agrees with any port, so equality is not transitive: port 80 equals 0 and 0
    // equals 81, yet 80 does not equal 81.
    EXPECT_TRUE(AddressEqual(v6a, AddressTestParse(u"[2001:db8::1]")));
    EXPECT_FALSE(AddressEqual(v6a, AddressTestParse(u"[2001:db8::1]:81")));
    EXPECT_TRUE(AddressMatch(v6a, AddressTestParse(u"[2001:db8::1]:0")));
    EXPECT_FALSE(AddressMatch(v6a, AddressTestParse(u"[2001:db8::2]:80")));
    EXPECT_FALSE(AddressMatch(v6a, AddressTestParse(u"[2001:db8::1]:81")));
    const NetAddress v4 = AddressTestParse(u"1.2.3.4:80");
    EXPECT_TRUE(AddressMatch(v4, AddressTestParse(u"1.2.3.4:80")));
    EXPECT_TRUE(AddressMatch(v4, AddressTestParse(u"1.2.3.4")));
    EXPECT_FALSE(AddressMatch(v4, AddressTestParse(u"1.2.3.4:81")));
    EXPECT_FALSE(AddressMatch(v4, AddressTestParse(u"1.2.3.5:80")));
    EXPECT_TRUE(AddressMatch(v4, AddressTestParse(u"[::ffff:1.2.3.4]:80")));
    EXPECT_FALSE(AddressMatch(v4, NetAddress()));
    EXPECT_TRUE(AddressMatch(NetAddress(), NetAddress()));
}

TEST(Address, PortsOfEachFamily) {
    NetAddress address = AddressTestV4(0x01020304, 80);
    AddressSetPort(&address, 0x1234);
    EXPECT_EQ(AddressGetPort(address), 0x1234);
    // The field keeps network byte order while the functions take and return host order, so the
    // raw field must be compared with htons.
    EXPECT_EQ(address.port, htons(0x1234));
    // An empty record becomes the unspecified IPv6 address with the port.
    NetAddress empty;
    EXPECT_EQ(AddressGetPort(empty), 0);
    AddressSetPort(&empty, 6600);
    // Setting a port changes the family here, so the record no longer counts as empty.
    EXPECT_TRUE(AddressIsIPv6(empty));
    EXPECT_EQ(AddressGetPort(empty), 6600);
    NetAddress other;
    other.family = 5;
    CLogCatcher lines;
    AddressSetPort(&other, 1);
    // An unknown family is only logged; its port field stays as it was.
    EXPECT_EQ(other.port, 0);
    EXPECT_EQ(AddressGetPort(other), 0);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR,
                          u"Failed to set port number, unrecognized NetAddress contents!"));
}

TEST(Address, IPv4OfMappedAndOtherAddresses) {
    const NetAddress mapped = AddressTestParse(u"[::ffff:10.1.2.3]:80");
    EXPECT_TRUE(AddressIsMappedIPv4(mapped));
    EXPECT_EQ(AddressGetIPv4(mapped), 0x0A010203u);
    NetAddress normal;
    AddressNormalize(&normal, mapped);
    const NetAddress v4 = AddressTestParse(u"10.1.2.3:80");
    // The whole record must match, so normalising also has to clear the mapped address's 16 bytes.
    EXPECT_EQ(memcmp(&normal, &v4, sizeof(normal)), 0);
    const NetAddress v6 = AddressTestParse(u"[::1]");
    AddressNormalize(&normal, v6);
    EXPECT_EQ(memcmp(&normal, &v6, sizeof(normal)), 0);
    CLogCatcher lines;
    EXPECT_FALSE(AddressIsMappedIPv4(v6));
    EXPECT_EQ(AddressGetIPv4(v6), 0u);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"Cannot convert IPv6 address to IPv4!"));
}

TEST(Address, SubnetsAndArithmetic) {
    EXPECT_EQ(AddressTestText(AddressSubnet(AddressTestParse(u"1.2.3.4:80")), 1), u"1.2.3.0:0");
    EXPECT_EQ(AddressTestText(AddressSubnet(AddressTestParse(u"[::ffff:1.2.3.4]:80")), 1),
              u"1.2.3.0:0");
    // The first four groups are the 64-bit prefix. The port is cleared as well, which IPv6 text
    // shows by having none.
    EXPECT_EQ(AddressTestText(AddressSubnet(AddressTestParse(u"[2001:db8:1:2:3:4:5:6]:80")), 1),
              u"[2001:db8:1:2::]");
    CLogCatcher lines;
    EXPECT_TRUE(AddressIsEmpty(AddressSubnet(NetAddress())));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"Unrecognized IP address version"));

    // 0x010203FF + 2 is 0x01020401: the carry runs into the third part, as the address is one
    // 32-bit number.
    EXPECT_EQ(AddressTestText(AddressAdd(AddressTestParse(u"1.2.3.255:9"), 2), 1), u"1.2.4.1:9");
    EXPECT_EQ(AddressTestText(AddressAdd(AddressTestParse(u"255.255.255.255:9"), 1), 1),
              u"0.0.0.0:9");
    EXPECT_EQ(AddressTestText(AddressSub(AddressTestParse(u"1.2.4.1:9"), 2), 1), u"1.2.3.255:9");
    // IPv6 wraps within its last 16 bits.
    EXPECT_EQ(AddressTestText(AddressAdd(AddressTestParse(u"[2001:db8::1:fffe]:9"), 3), 1),
              u"[2001:db8::1:1]:9");
    // 0x0001 - 3 wraps to 0xfffe, and the group to its left stays 1 because nothing is borrowed
    // from it.
    EXPECT_EQ(AddressTestText(AddressSub(AddressTestParse(u"[2001:db8::1:1]:9"), 3), 1),
              u"[2001:db8::1:fffe]:9");
}

TEST(Address, HashesIgnoreIPv6Ports) {
    // The hash is the stored network-order word, hence the comparison with the field and not with
    // AddressGetIPv4.
    EXPECT_EQ(AddressHash(AddressTestParse(u"1.2.3.4:80")), AddressTestParse(u"1.2.3.4").ipv4);
    // Addresses that differ only in port can be equal when one port is 0, so the port must not
    // enter the hash.
    EXPECT_EQ(AddressHash(AddressTestParse(u"[2001:db8::1]:80")),
              AddressHash(AddressTestParse(u"[2001:db8::1]:81")));
    EXPECT_NE(AddressHash(AddressTestParse(u"[2001:db8::1]")),
              AddressHash(AddressTestParse(u"[2001:db8::2]")));
}

TEST(Address, LoopbackAndLocalLists) {
    TFArray<NetAddress> list;
    // An old entry shows that the list is replaced, not added to.
    list.Add(AddressTestV4(5));
    AddressGetLoopbackList(6600, &list);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(AddressTestText(list[0], 1), u"127.0.0.1:6600");

    TFArray<NetAddress> all;
    AddressGetAll(&all);
    ASSERT_GE(all.Count(), 1u);
    NetAddress first[2];
    const unsigned written = AddressGetLocal(1, first);
    ASSERT_EQ(written, 1u);
    EXPECT_EQ(memcmp(&first[0], &all[0], sizeof(NetAddress)), 0);

    CAssertCatcher asserts;
    // Each call has exactly one bad argument, so each is expected to add one text, in call order.
    EXPECT_EQ(AddressGetLocal(0, first), 0u);
    EXPECT_EQ(AddressGetLocal(1, nullptr), 0u);
    AddressGetAll(nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"count", "destAddresses", "addrs"}));
}

TEST(Address, IPv6FunctionsAssertOnOtherFamilies) {
    const NetAddress v4 = AddressTestV4(0x7F000001, 80);
    const NetAddress v6 = AddressTestParse(u"[::1]:80");
    CAssertCatcher asserts;
    // The bad record is passed once in each position, so that both parameter checks are seen.
    AddressV6Compare(v4, v6);
    AddressV6Compare(v6, v4);
    // The assertion does not stop the read: the port lies at the same place in both families, so
    // 80 still comes back.
    EXPECT_EQ(AddressV6GetPort(v4), 80);
    NetAddress changed = v4;
    AddressV6AddToLow(&changed, 1);
    char16_t text[16];
    AddressV6ToText(v4, arrsize(text), text, 0);
    EXPECT_EQ(std::u16string(text), u"InvalidAddr v6");
    // The last three texts come from the port, the addition and the text call, in that order.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"IsSockAddrV6(a1)", "IsSockAddrV6(a2)",
                                                         "IsSockAddrV6(addr)", "IsSockAddrV6(addr)",
                                                         "IsSockAddrV6(addr)"}));
}

}  // namespace
