/*
 * Runs the URI helpers on small inputs and compares complete results, mostly from tables of cases.
 * Escaped and unescaped text is flattened from a chunked buffer to a string, and a parameter table
 * to a list of pairs in table order. The two parameter tests differ in who owns the entries, and
 * so in how they empty the table.
 */
#include "Services/InetMsg/InetUri.h"

#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/InetMsg/InetUriParams.h"
#include "Services/RapidXml/XParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string InetBufferText(const CChunkedBuffer& buffer) {
    std::string text(buffer.Bytes(), '\0');
    buffer.CopyOut(text.data(), 0, buffer.Bytes());
    return text;
}

// Every byte's class, from the character sets of RFC 3986: the
// unreserved ones may stand anywhere, ':' and '@' in a path segment, '/'
// and '?' in a query, and '+' is escaped in a query (it means a space).
TEST(InetUri, ByteClassesFollowTheUriCharacterSets) {
    // Bytes in none of the sets keep 0, among them the space, '%', control bytes and everything
    // from 0x80 up.
    uint8_t expected[256] = {};
    const std::pair<const char*, uint8_t> sets[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~", 0x19},
        {":@", 0x1A},
        {"/?", 0x12},
        {"#[]", 0x02},
        {"!$&'()*,;=", 0x1C},
        {"+", 0x0C},
    };
    for (const auto& [chars, bits] : sets) {
        for (const char* c = chars; *c; ++c)
            expected[uint8_t(*c)] = bits;
    }
    for (unsigned byte = 0; byte < 256; ++byte)
        EXPECT_EQ(InetUriClass(uint8_t(byte)), expected[byte]) << "byte " << byte;
}

TEST(InetUri, FormEscapeKeepsFormSafeBytes) {
    CChunkedBuffer buffer(0, nullptr, 0);
    // The space becomes '+', so a real '+' must become %2B to stay distinct. The two bytes of the
    // UTF-8 letter are escaped one by one, as %C3 and %A9.
    const std::string text = "a b+c/?~:@!=&\xC3\xA9%";
    InetFormEscape(&buffer, text.data(), unsigned(text.size()));
    EXPECT_EQ(InetBufferText(buffer), "a+b%2Bc/?~:@!=&%C3%A9%25");
}

struct InetUnescapeCase {
    const char* text;
    bool plusIsSpace;
    bool ok;
    const char* decoded;  // what was appended, also on failure
};

TEST(InetUri, FormUnescape) {
    const InetUnescapeCase cases[] = {
        {"a+b%2bc%41", true, true, "a b+cA"},
        {"a+b%2Bc", false, true, "a+b+c"},
        {"x%4", true, false, "x"},
        {"x%G1y", true, false, "x"},
        {"%", true, false, ""},
        {"", true, true, ""},
    };
    for (const InetUnescapeCase& c : cases) {
        CChunkedBuffer buffer(0, nullptr, 0);
        EXPECT_EQ(InetFormUnescape(unsigned(strlen(c.text)), c.text, &buffer, c.plusIsSpace), c.ok) << c.text;
        EXPECT_EQ(InetBufferText(buffer), c.decoded) << c.text;
    }
}

std::vector<std::pair<std::string, std::string>> InetParamPairs(const InetUriParamTable& table) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const InetUriParam* param = table.Head(); param; param = table.Next(param))
        pairs.emplace_back(param->GetName(), param->GetValue());
    return pairs;
}

TEST(InetUri, QueryParametersInTheArena) {
    InetUriParamTable table;
    // The lone '&' after '?' is skipped, %21 decodes to '!', and "e=" yields an entry with an
    // empty value. The name "a" comes twice and both entries stay.
    const char text[] = "?&a=1&b=x+y%21&a=2&e=";
    EXPECT_TRUE(InetParseUriParams(&table, text, unsigned(strlen(text)), nullptr));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(InetParamPairs(table), (Pairs{{"a", "1"}, {"b", "x y!"}, {"a", "2"}, {"e", ""}}));
    // With a repeated name the lookup yields the entry added first, here "1" and not "2"; names
    // differ by case.
    const InetUriParam* found = table.Find(InetUriParamKey("a"));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetValue(), "1");
    EXPECT_EQ(table.Find(InetUriParamKey("A")), nullptr);
    table.Destroy();
}

TEST(InetUri, QueryParametersFromAHeapStopAtAPairWithoutEquals) {
    // Declared before the table, so it is destroyed after it and the entries' memory outlasts the
    // table.
    RapidXml::CXParser heap(1024, 1024);
    InetUriParamTable table;
    // Both bad escapes only shorten their own text, giving "n" and "v". The pair "b" has no '=',
    // which ends the parse before "c=3" is read.
    const char text[] = "n%ZZx=v%4&b&c=3";
    EXPECT_FALSE(InetParseUriParams(&table, text, unsigned(strlen(text)), &heap));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(InetParamPairs(table), (Pairs{{"n", "v"}}));
    for (InetUriParam* param = table.Head(); param; param = table.Head())
        table.Remove(param);  // the heap holds them
}

struct InetRangeCase {
    const char* text;
    bool ok;
    uint64_t first, last, total;
};

TEST(InetUri, ContentRange) {
    // 5000000000 does not fit 32 bits, and the last total, 99999999999999999999, is above the
    // 64-bit maximum of 18446744073709551615. A trailing space, a capital B, a missing first
    // number and '*' as the total are refused.
    const InetRangeCase cases[] = {
        {"bytes 0-9/100", true, 0, 9, 100},
        {"bytes 5000000000-5000000001/9000000000", true, 5000000000, 5000000001, 9000000000},
        {"bytes 0-9/100 ", false, 0, 0, 0},
        {"bytes 0-9", false, 0, 0, 0},
        {"Bytes 0-9/100", false, 0, 0, 0},
        {"bytes -9/100", false, 0, 0, 0},
        {"bytes 0-9/*", false, 0, 0, 0},
        {"bytes 0-9/99999999999999999999", false, 0, 0, 0},
    };
    for (const InetRangeCase& c : cases) {
        uint64_t first = 0, last = 0, total = 0;
        EXPECT_EQ(InetParseContentRange(c.text, &first, &last, &total), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::vector<uint64_t>({first, last, total}), std::vector<uint64_t>({c.first, c.last, c.total}));
        }
    }
}

TEST(InetUri, XmlContentTypes) {
    // "a+xml" passes and "+xml" does not: the suffix needs something before it. The match is
    // case-sensitive and must reach the end of the text.
    const std::pair<const char*, bool> cases[] = {
        {"application/xml", true}, {"text/xml", true}, {"application/atom+xml", true},
        {"a+xml", true}, {"+xml", false}, {"text/XML", false}, {"application/xml2", false},
        {"text/plain", false}, {"", false},
    };
    for (const auto& [text, xml] : cases)
        EXPECT_EQ(InetIsXmlContentType(text, unsigned(strlen(text))), xml) << text;
}

}  // namespace
