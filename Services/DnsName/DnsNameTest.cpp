/*
 * Checks the exact text of built names, the switching of domains, the cut to a small buffer and
 * the handling of an unknown kind. The tests go through one helper that builds into a local buffer
 * and returns a string. The domain table outlives each test, so a test that sets a domain has to
 * restore it.
 */
#include "Services/DnsName/DnsName.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// chars is the capacity reported to DnsNameBuild and must not exceed the 256 of the buffer; the
// returned string ends at the first terminator.
std::u16string DnsNameTestBuild(EDnsBase dnsBase, const char16_t* baseName, uint32_t serverIndex,
                                int32_t variant, unsigned chars = 256) {
    char16_t text[256];
    DnsNameBuild(dnsBase, baseName, serverIndex, variant, chars, text);
    return text;
}

struct DnsNameCase {
    EDnsBase dnsBase;
    const char16_t* baseName;
    uint32_t serverIndex;
    int32_t variant;
    const char16_t* expected;
};

TEST(DnsName, BuildsBaseIndexVariantAndDomain) {
    // The index 4000000000 does not fit a signed 32-bit integer, so it shows that the index is
    // printed unsigned, while -7 shows that the variant is signed.
    const DnsNameCase cases[] = {
        {DNS_BASE_GAME, u"Auth", 2, 1, u"Auth2.game.kx2.example."},
        {DNS_BASE_GAME, u"Auth", 0, 1, u"Auth.game.kx2.example."},
        {DNS_BASE_GAME, u"Auth", 2, 101, u"Auth2.101.game.kx2.example."},
        {DNS_BASE_GAME, u"assetcdn", 0, 101, u"assetcdn.101.game.kx2.example."},
        {DNS_BASE_PORTAL, u"cligate", 0, 101, u"cligate.101.portal.kx2.example."},
        {DNS_BASE_GAME, u"Auth", 4000000000u, 0, u"Auth4000000000.0.game.kx2.example."},
        // The variant keeps the dot and at most three characters.
        {DNS_BASE_GAME, u"Auth", 0, 12345, u"Auth.123.game.kx2.example."},
        {DNS_BASE_GAME, u"Auth", 0, -7, u"Auth.-7.game.kx2.example."},
        {DNS_BASE_GAME, u"Auth", 0, -1234, u"Auth.-12.game.kx2.example."},
    };
    for (const DnsNameCase& test : cases) {
        // The failure label narrows the first four characters of the base name, so each case needs
        // a name at least that long.
        EXPECT_EQ(DnsNameTestBuild(test.dnsBase, test.baseName, test.serverIndex, test.variant),
                  test.expected)
            << std::string(test.baseName, test.baseName + 4) << " " << test.variant;
    }
}

TEST(DnsName, SetDomainReplacesOneKindUntilReset) {
    DnsNameSetDomain(DNS_BASE_PORTAL, "gate.test");
    EXPECT_EQ(DnsNameTestBuild(DNS_BASE_PORTAL, u"cligate", 0, 101), u"cligate.101.gate.test.");
    EXPECT_EQ(DnsNameTestBuild(DNS_BASE_GAME, u"Auth", 1, 101), u"Auth1.101.game.kx2.example.");
    // Besides testing the reset, this puts the default back for the tests that run later.
    DnsNameSetDomain(DNS_BASE_PORTAL, nullptr);
    EXPECT_EQ(DnsNameTestBuild(DNS_BASE_PORTAL, u"cligate", 0, 101),
              u"cligate.101.portal.kx2.example.");
}

TEST(DnsName, CutsToCapacityAndTerminates) {
    // A capacity of 8 leaves seven characters and the terminator.
    EXPECT_EQ(DnsNameTestBuild(DNS_BASE_GAME, u"Auth", 2, 101, 8), u"Auth2.1");
}

TEST(DnsName, UnknownKindAssertsAndWritesNothing) {
    CAssertCatcher asserts;
    // 2 is DNS_BASES, the first value past the table.
    EXPECT_EQ(DnsNameTestBuild(static_cast<EDnsBase>(2), u"Auth", 2, 101), u"");
    // The text must match the asserted expression in DnsNameBuild character for character.
    EXPECT_TRUE(asserts.Saw("static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames)"));
}

}  // namespace
