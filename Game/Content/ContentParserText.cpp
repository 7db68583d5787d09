/*
 * Turns the text of content fields into times, number lists, pairs, ranges and points. Both time
 * readers first cut their text at the colons with SplitColons and then check the parts digit by
 * digit, while the list, pair and range readers share ReadNumbers, which hands each token to a
 * small conversion function. The functions share no state and write into arrays of the caller. A
 * result of false or a low count tells the caller that the text did not fit the form, and the
 * output may then hold defaults or the values read so far.
 */
#include "Game/Content/ContentParserText.h"

#include "Core/Basics/Str.h"
#include "Game/Content/ContentTokens.h"
#include "Game/Content/ContentValue.h"

namespace Content {

namespace {

enum : unsigned {
    TIME_PARTS = 3,
    TIME_PART_CHARS = CONTENT_TOKEN_CHARS,
};

bool IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// The digits before the first "." of a time part (wrapping in 64 bits);
// *fraction gets the milliseconds of the digits after it.
bool ReadTimePart(const char16_t* part, uint64_t* whole, uint64_t* fraction) {
    *whole = 0;
    *fraction = 0;
    const char16_t* cursor = part;
    // An empty part has no digits and so reads as 0, which lets "1:" pass as one minute.
    for (; IsDigit(*cursor); ++cursor)
        *whole = *whole * 10 + unsigned(*cursor - u'0');
    if (*cursor == u'.') {
        ++cursor;
        unsigned digits = 0;
        for (; IsDigit(*cursor); ++cursor) {
            // Digits after the third are stepped over without rounding, so ".1239" gives 123.
            if (digits < 3) {
                *fraction = *fraction * 10 + unsigned(*cursor - u'0');
                ++digits;
            }
        }
        // Short fractions are padded to milliseconds: ".5" becomes 5, then 50, then 500.
        for (; digits < 3; ++digits)
            *fraction *= 10;
    }
    // The rest may hold further dots and digits, which are accepted but add nothing: "1.5.2" reads
    // as 1 and 500.
    for (; *cursor; ++cursor) {
        if (!IsDigit(*cursor) && *cursor != u'.')
            return false;
    }
    return true;
}

// Splits text at ":" into at most maxParts parts of at most
// TIME_PART_CHARS - 1 characters (longer ones are cut); answers the count,
// 0 when there are more parts.
unsigned SplitColons(const char16_t* text, char16_t parts[][TIME_PART_CHARS], unsigned maxParts) {
    unsigned count = 0;
    for (const char16_t* cursor = text;; ++cursor) {
        // The loop comes back here only after a ":", so a full array means that one more part
        // follows. With three parts allowed, "1:2:3:" fails just as "1:2:3:4" does.
        if (count == maxParts)
            return 0;
        unsigned length = 0;
        for (; *cursor && *cursor != u':'; ++cursor) {
            if (length + 1 < TIME_PART_CHARS)
                parts[count][length++] = *cursor;
        }
        // The part is stored even when empty, so an empty text counts as one part and 0 is left to
        // mean too many.
        parts[count++][length] = 0;
        if (!*cursor)
            return count;
    }
}

template <class T, class FRead>
unsigned ReadNumbers(const char16_t* text, const char16_t* separators, T* out, unsigned max,
                     FRead read) {
    if (!text)
        return 0;
    char16_t token[CONTENT_TOKEN_CHARS];
    unsigned count = 0;
    // The count is tested first, so no token is taken once out is full. StrToken advances the
    // local text pointer, and entries of out past the returned count keep their old values.
    while (count < max && StrToken(&text, token, CONTENT_TOKEN_CHARS, separators))
        out[count++] = read(token);
    return count;
}

int32_t ReadInteger(const char16_t* token) {
    return StrToInt(token, nullptr, 0);
}

float ReadFloat(const char16_t* token) {
    return StrToFloat(token);
}

}  // namespace

bool ContentReadTime(const char16_t* text, Time64* out) {
    *out = {0, 0};
    if (!text || !StrCmpI(text, u"infinite"))
        return true;
    char16_t parts[TIME_PARTS][TIME_PART_CHARS];
    const unsigned count = SplitColons(text, parts, TIME_PARTS);
    if (!count)
        return false;
    // Parts are aligned to the right, so the last is the seconds. "2:03.5" has two parts that land
    // in slots 1 and 2: 2 * 60000 + 3 * 1000 + 500 = 123500.
    uint64_t values[TIME_PARTS] = {};  // hours, minutes, seconds
    uint64_t milliseconds = 0;
    for (unsigned index = 0; index < count; ++index) {
        const char16_t* part = parts[index];
        // The sign is dropped, not applied, and only in the first part; a "-" in a later part
        // makes ReadTimePart fail.
        if (index == 0 && *part == u'-')
            ++part;
        uint64_t fraction = 0;
        if (!ReadTimePart(part, &values[TIME_PARTS - count + index], &fraction))
            return false;
        // Fractions of earlier parts are read but dropped, so "1.5:00" is one minute.
        if (index == count - 1)
            milliseconds = fraction;
    }
    // Seconds and minutes of 60 or more carry over by the sum itself.
    const uint64_t value =
        values[0] * 3600000u + values[1] * 60000u + values[2] * 1000u + milliseconds;
    *out = {uint32_t(value), uint32_t(value >> 32)};
    return true;
}

bool ContentReadTimeOfDay(const char16_t* text, TimeOfDay* out) {
    *out = TimeOfDayClear();
    char16_t parts[TIME_PARTS][TIME_PART_CHARS];
    const unsigned count = text ? SplitColons(text, parts, TIME_PARTS) : 0;
    if (count < 2)
        return false;
    static const unsigned s_limits[TIME_PARTS] = {23, 59, 59};
    unsigned values[TIME_PARTS] = {};
    // Parts are aligned to the left here, unlike in ContentReadTime: "7:30" is hour 7, minute 30,
    // and the seconds keep their 0.
    for (unsigned index = 0; index < count; ++index) {
        const char16_t* part = parts[index];
        if (!*part)
            return false;
        for (; *part; ++part) {
            if (!IsDigit(*part))
                return false;
            values[index] = values[index] * 10 + unsigned(*part - u'0');
            // Testing after each digit stops a long number before it can overflow, since the value
            // never passes 59 * 10 + 9.
            if (values[index] > s_limits[index])
                return false;
        }
    }
    *out = TimeOfDaySet(values[0], values[1], values[2]);
    return true;
}

unsigned ContentReadIntegers(const char16_t* text, const char16_t* separators, int32_t* out,
                             unsigned max) {
    return ReadNumbers(text, separators, out, max, ReadInteger);
}

unsigned ContentReadFloats(const char16_t* text, const char16_t* separators, float* out,
                           unsigned max) {
    return ReadNumbers(text, separators, out, max, ReadFloat);
}

unsigned ContentReadBytes(const char16_t* text, uint8_t* out, unsigned max) {
    // The cast keeps the low eight bits, so 300 is stored as 44.
    return ReadNumbers(text, u", ", out, max,
                       [](const char16_t* token) { return uint8_t(StrToUnsigned(token, nullptr, 0)); });
}

namespace {

// "a[,b]": the second defaults to the first; false without a number.
template <class T, class FRead>
bool ReadPair(const char16_t* text, T out[2], FRead read) {
    // Both are cleared first because ReadNumbers leaves out alone when it finds no token.
    out[0] = out[1] = T(0);
    const unsigned count = ReadNumbers(text, u",", out, 2, read);
    if (count == 1)
        out[1] = out[0];
    return count != 0;
}

template <class T, class FRead>
bool ReadRange(const char16_t* text, T out[2], FRead read) {
    if (!ReadPair(text, out, read))
        return false;
    // The minimum wins over a smaller maximum: "5,3" becomes {5, 5}, where ReadPair alone gives
    // {5, 3}.
    if (out[1] < out[0])
        out[1] = out[0];
    return true;
}

}  // namespace

bool ContentReadIntegerRange(const char16_t* text, int32_t out[2]) {
    return ReadRange(text, out, ReadInteger);
}

bool ContentReadNumberRange(const char16_t* text, float out[2]) {
    return ReadRange(text, out, ReadFloat);
}

bool ContentReadIntegerPair(const char16_t* text, int32_t out[2]) {
    return ReadPair(text, out, ReadInteger);
}

bool ContentReadNumberPair(const char16_t* text, float out[2]) {
    return ReadPair(text, out, ReadFloat);
}

bool ContentReadPoint3Radius(const char16_t* text, float out[4]) {
    // The defaults go in before the null test, so a caller that ignores the result still gets the
    // origin and the default radius.
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = CONTENT_NUMBER_RANDOM;
    if (!text)
        return false;
    char16_t token[CONTENT_TOKEN_CHARS];
    unsigned count = 0;
    while (count < 4 && StrToken(&text, token, CONTENT_TOKEN_CHARS, u",")) {
        // The letter counts only in the fourth place; a coordinate that starts with "r" still goes
        // through StrToFloat.
        const bool radiusWord = count == 3 && (token[0] == u'r' || token[0] == u'R');
        out[count++] = radiusWord ? CONTENT_NUMBER_RANDOM : StrToFloat(token);
    }
    // After a failure the coordinates already read stay stored: "1,2" leaves 1, 2, 0.
    return count >= 3;
}

}  // namespace Content
