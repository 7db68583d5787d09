/*
 * Copies an address unit by unit while matching it against a short row of literals, then answers
 * one of four constant messages. EmailCheckT runs the loop; EmailStep judges each unit and moves
 * an EmailWalk on, and EmailMessage turns the state left in it into the answer. A rejected unit
 * leaves the walk unchanged, so the next one is judged as if it followed the last accepted unit.
 */
#include "Services/GameLib/EmailCheck.h"

#include "Core/Common/Assert.h"

#include <type_traits>

const char16_t EMAIL_CHECK_VALID[] = {30, 46, 7003, 173, 0};
const char16_t EMAIL_CHECK_REJECTED_CHAR[] = {28, 46, 7003, 166, 0};
const char16_t EMAIL_CHECK_INCOMPLETE[] = {27, 46, 7003, 145, 0};
const char16_t EMAIL_CHECK_EMPTY_PART[] = {27, 46, 7003, 156, 0};

namespace {

constexpr char16_t EMAIL_REJECTED_CHAR = u'#';

bool EmailIsLetterOrDigit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
}

bool EmailIsSeparator(char16_t unit) {
    return unit == u'.' || unit == u'@';
}

// The walk of the text against the pattern's literals.
struct EmailWalk {
    const char16_t* literal;   // the pattern's next literal; 0 when all were taken
    unsigned partChars = 0;    // accepted characters since the last literal
    bool sawAt = false;
    char16_t previous = 0;     // the last accepted character
    bool rejected = false;
    bool emptyPart = false;
};

bool EmailAccepts(const EmailWalk& walk, char16_t unit) {
    if (!EmailIsLetterOrDigit(unit) && unit != u'+' && unit != u'-' && unit != u'.' &&
        unit != u'@' && unit != u'_')
        return false;
    if (unit == u'@' && *walk.literal != u'@')
        return false;
    if (unit == u'+' && walk.sawAt)
        return false;
    // At the start previous is 0, so a leading '@' passes here and is reported later as an empty
    // part.
    return !(EmailIsSeparator(unit) && EmailIsSeparator(walk.previous));
}

// Answers the unit to write.
char16_t EmailStep(EmailWalk& walk, char16_t unit) {
    if (!EmailAccepts(walk, unit)) {
        walk.rejected = true;
        return EMAIL_REJECTED_CHAR;
    }
    walk.previous = unit;
    // Once the literals are used up this compares with their terminating 0, which no copied unit
    // equals, so the pointer stays in the string and further dots count as ordinary characters.
    if (unit != *walk.literal) {
        ++walk.partChars;
        return unit;
    }
    walk.emptyPart |= walk.partChars == 0;
    walk.sawAt |= unit == u'@';
    walk.partChars = 0;
    ++walk.literal;
    return unit;
}

const char16_t* EmailMessage(const EmailWalk& walk) {
    if (walk.rejected)
        return EMAIL_CHECK_REJECTED_CHAR;
    if (walk.emptyPart)
        return EMAIL_CHECK_EMPTY_PART;
    return *walk.literal ? EMAIL_CHECK_INCOMPLETE : EMAIL_CHECK_VALID;
}

// C is char16_t, or char whose bytes stand for the units of the same value.
template <typename C>
const char16_t* EmailCheckT(C* dst, const C* src, unsigned cchMaxDst, unsigned options) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(cchMaxDst);
    if (!dst || !src || !cchMaxDst)
        return EMAIL_CHECK_INCOMPLETE;
    EmailWalk walk{(options & EMAIL_CHECK_FLAG_NO_DOMAIN_DOT) ? u"@" : u"@."};
    unsigned chars = 0;
    for (; chars + 1 < cchMaxDst && src[chars]; ++chars) {
        using Unit = std::make_unsigned_t<C>;
        // Going through the unsigned type turns byte 0xC3 into 0x00C3, where a signed char would
        // give 0xFFC3.
        dst[chars] = C(EmailStep(walk, char16_t(Unit(src[chars]))));
    }
    dst[chars] = 0;
    // emptyPart looks only before a literal, so an address ending in '@' or '.' is caught here:
    // "a@" becomes "a#". A '#' at the end has already set rejected.
    if (chars && !EmailIsLetterOrDigit(char16_t(dst[chars - 1])) &&
        dst[chars - 1] != C(EMAIL_REJECTED_CHAR)) {
        dst[chars - 1] = C(EMAIL_REJECTED_CHAR);
        walk.rejected = true;
    }
    return EmailMessage(walk);
}

}  // namespace

const char16_t* EmailCheck(char16_t* dst, const char16_t* src, unsigned cchMaxDst,
                           unsigned options) {
    return EmailCheckT(dst, src, cchMaxDst, options);
}

const char16_t* EmailCheck(char* dst, const char* src, unsigned cchMaxDst, unsigned options) {
    return EmailCheckT(dst, src, cchMaxDst, options);
}
