/*
 * Runs both forms of EmailCheck over tables of addresses and compares the cleaned copy as well as
 * the message. Further cases fix the units of the messages, the effect of a small capacity and the
 * answers to unusable arguments.
 */
#include "Services/GameLib/EmailCheck.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned EMAIL_TEST_CAPACITY = 64;

// Building a string from a null pointer is undefined, so null gets a text of its own and shows up
// as an ordinary mismatch.
std::u16string EmailTestMessage(const char16_t* message) {
    return message ? std::u16string(message) : u"(null)";
}

TEST(EmailCheckTest, AddressesAndTheirMessages) {
    struct Case {
        std::u16string src;
        unsigned options;
        std::u16string dst;
        const char16_t* message;
    };
    // Each row gives the source, the options, the expected copy and the expected message. The copy
    // keeps the length of the source, since a refused unit is replaced and not dropped.
    const Case cases[] = {
        {u"a@b.com", 0, u"a@b.com", EMAIL_CHECK_VALID},
        {u"first.last+tag@mail.example.org", 0, u"first.last+tag@mail.example.org", EMAIL_CHECK_VALID},
        {u"a_b-c9@x-y.io", 0, u"a_b-c9@x-y.io", EMAIL_CHECK_VALID},
        {u"a@b", EMAIL_CHECK_FLAG_NO_DOMAIN_DOT, u"a@b", EMAIL_CHECK_VALID},
        // Rejected characters: upper case, anything outside the set, and the
        // units of a surrogate pair.
        {u"A@b.com", 0, u"#@b.com", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@b.cöm", 0, u"a@b.c#m", EMAIL_CHECK_REJECTED_CHAR},
        {u"a b@c.de", 0, u"a#b@c.de", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@b.c\U0001F600d", 0, u"a@b.c##d", EMAIL_CHECK_REJECTED_CHAR},
        // Characters in a place where they are not allowed.
        {u"a@b@c.com", 0, u"a@b#c.com", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@b+c.com", 0, u"a@b#c.com", EMAIL_CHECK_REJECTED_CHAR},
        {u"a..b@c.com", 0, u"a.#b@c.com", EMAIL_CHECK_REJECTED_CHAR},
        {u"a.@b.com", 0, u"a.#b.com", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@.com", 0, u"a@#com", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@b.com.", 0, u"a@b.com#", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@b.c-", 0, u"a@b.c#", EMAIL_CHECK_REJECTED_CHAR},
        {u"a@", EMAIL_CHECK_FLAG_NO_DOMAIN_DOT, u"a#", EMAIL_CHECK_REJECTED_CHAR},
        // The pattern incomplete, or a part before a literal empty.
        {u"", 0, u"", EMAIL_CHECK_INCOMPLETE},
        {u"abc", 0, u"abc", EMAIL_CHECK_INCOMPLETE},
        {u"a@b", 0, u"a@b", EMAIL_CHECK_INCOMPLETE},
        {u"@b.com", 0, u"@b.com", EMAIL_CHECK_EMPTY_PART},
        {u"@b", EMAIL_CHECK_FLAG_NO_DOMAIN_DOT, u"@b", EMAIL_CHECK_EMPTY_PART},
    };
    for (const Case& c : cases) {
        char16_t dst[EMAIL_TEST_CAPACITY];
        const char16_t* message = EmailCheck(dst, c.src.c_str(), EMAIL_TEST_CAPACITY, c.options);
        EXPECT_EQ(std::u16string(dst), c.dst);
        // The messages are compared by their units, not by address. The streamed source is
        // narrowed unit by unit and serves only to identify the failing row.
        EXPECT_EQ(EmailTestMessage(message), EmailTestMessage(c.message))
            << std::string(c.src.begin(), c.src.end());
    }
}

// Each string is built up to the first 0, so a message that lost its terminator or gained a unit
// would not compare equal.
TEST(EmailCheckTest, MessagesAreTheirFourWords) {
    EXPECT_EQ(std::u16string(EMAIL_CHECK_VALID), (std::u16string{30, 46, 7003, 173}));
    EXPECT_EQ(std::u16string(EMAIL_CHECK_REJECTED_CHAR), (std::u16string{28, 46, 7003, 166}));
    EXPECT_EQ(std::u16string(EMAIL_CHECK_INCOMPLETE), (std::u16string{27, 46, 7003, 145}));
    EXPECT_EQ(std::u16string(EMAIL_CHECK_EMPTY_PART), (std::u16string{27, 46, 7003, 156}));
}

TEST(EmailCheckTest, TheCapacityCutsTheAddress) {
    // The filler holds no 0, so the string comparison below depends on the terminator that the
    // call writes.
    char16_t dst[4] = {u'?', u'?', u'?', u'?'};
    // Four units hold three characters and the terminator. The copy stops at "a@b" with the '.'
    // still awaited, hence the incomplete answer.
    EXPECT_EQ(EmailCheck(dst, u"a@b.com", 4, 0), EMAIL_CHECK_INCOMPLETE);
    EXPECT_EQ(std::u16string(dst), u"a@b");
    // The same cut text passes when '@' is the whole pattern; the cut itself is not reported.
    EXPECT_EQ(EmailCheck(dst, u"a@b.com", 4, EMAIL_CHECK_FLAG_NO_DOMAIN_DOT), EMAIL_CHECK_VALID);

    CAssertCatcher catcher;
    EXPECT_EQ(EmailCheck(dst, u"a@b.com", 0, 0), EMAIL_CHECK_INCOMPLETE);
    EXPECT_EQ(EmailCheck(static_cast<char16_t*>(nullptr), u"a@b.com", 4, 0),
              EMAIL_CHECK_INCOMPLETE);
    // The two calls above fail one assertion each, so the texts stand in call order: the zero
    // capacity first, then the null dst.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"cchMaxDst", "dst"}));
}

TEST(EmailCheckTest, NarrowTextReadsEachByteAsAUnit) {
    struct Case {
        std::string src;
        std::string dst;
        const char16_t* message;
    };
    // The bytes C3 A9 are one character in UTF-8 but two units here, so they give two '#'.
    const Case cases[] = {
        {"ab@c.de", "ab@c.de", EMAIL_CHECK_VALID},
        {"ab\xC3\xA9@c.de", "ab##@c.de", EMAIL_CHECK_REJECTED_CHAR},
        {"ab\x7F@c.de", "ab#@c.de", EMAIL_CHECK_REJECTED_CHAR},
        {"abc", "abc", EMAIL_CHECK_INCOMPLETE},
    };
    for (const Case& c : cases) {
        char dst[EMAIL_TEST_CAPACITY];
        // This compares addresses: the narrow form has to answer the very same message arrays as
        // the wide one.
        EXPECT_EQ(EmailCheck(dst, c.src.c_str(), EMAIL_TEST_CAPACITY, 0), c.message) << c.src;
        EXPECT_EQ(std::string(dst), c.dst);
    }
}

}  // namespace
