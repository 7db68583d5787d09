// Millisecond times, times of day, typed values and the text forms of
// content values.
#include "Game/Content/ContentValue.h"

#include "Game/Content/ContentParserText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

// The content names for this file only: a unity batch goes on past it.
namespace ContentValueTesting {
using namespace Content;

namespace {

TEST(ContentValue, MillisecondTimes) {
    // The rows sit on both sides of the half second and at the ends of the range. INT64_MAX leaves
    // a remainder of 807 and INT64_MIN one of -808, so both round away from zero.
    const struct {
        int64_t ms;
        int64_t seconds;
    } rounding[] = {{1499, 1}, {1500, 2}, {-1499, -1}, {-1500, -2}, {0, 0}, {999, 1}, {-499, 0},
                    {INT64_MAX, INT64_MAX / 1000 + 1}, {INT64_MIN, INT64_MIN / 1000 - 1}};
    for (const auto& c : rounding)
        EXPECT_EQ(TimeMsToSecondsRounded(c.ms), c.seconds) << c.ms;
    // 3600000 + 120000 + 3000 + 4.
    EXPECT_EQ(Time64Get(Time64FromHmsMs(1, 2, 3, 4)), 3723004);
    // The first whole hour count past 32 bits: 1193 hours is 4294800000 ms, below 4294967296, and
    // 1194 hours is above it.
    const Time64 big = Time64FromHmsMs(1194, 0, 0, 0);
    EXPECT_EQ(Time64Get(big), 4298400000ll);
    EXPECT_EQ(big.high, 1u);
    EXPECT_TRUE(Time64IsZero(Time64Set(0, 0)));
    // A time with an empty low half is not zero, so both halves must be tested.
    EXPECT_FALSE(Time64IsZero(Time64Set(0, 1)));
    EXPECT_EQ(Time64Get(Time64Set(0xFFFFFFFF, 0xFFFFFFFF)), -1);
    EXPECT_EQ(Time64Get(Time64FromValue(-5)), -5);
}

TEST(ContentValue, TimesOfDay) {
    EXPECT_EQ(TimeOfDayGetSeconds(TimeOfDaySet(20, 0, 0)), 72000.0f);
    // 36 / 3600. The comparison is exact, so it also holds the precision of the sum.
    EXPECT_EQ(TimeOfDayGetHours(TimeOfDaySet(0, 0, 36)), 0.01f);
    EXPECT_EQ(TimeOfDayGetHours(TimeOfDaySet(6, 30, 0)), 6.5f);
    const TimeOfDay late = TimeOfDaySet(23, 59, 0);
    const TimeOfDay midnight = TimeOfDayClear();
    // Times do not wrap at midnight: 0:00 is the start of the day and sorts before 23:59.
    EXPECT_FALSE(TimeOfDayLess(late, midnight));
    EXPECT_TRUE(TimeOfDayLess(midnight, late));
    EXPECT_TRUE(TimeOfDayLessEqual(late, late));
    EXPECT_TRUE(TimeOfDayGreaterEqual(late, late));
    // Differs in the second alone, which must therefore take part in the order.
    EXPECT_TRUE(TimeOfDayLess(TimeOfDaySet(1, 2, 3), TimeOfDaySet(1, 2, 4)));
    // The second sits in bits 0-7 both ways.
    const TimeOfDay time = TimeOfDaySet(13, 45, 59);
    EXPECT_EQ(TimeOfDayPack(time), (13u << 24) | (45u << 16) | 59u);
    const TimeOfDay back = TimeOfDayUnpack(TimeOfDayPack(time));
    EXPECT_EQ(back.hour, 13);
    EXPECT_EQ(back.minute, 45);
    EXPECT_EQ(back.second, 59);
    EXPECT_EQ(TimeOfDaySet(0x105, 0, 0).hour, 5);  // the low byte, unchecked
}

TEST(ContentValue, TypedValuesAnswerOnlyTheirType) {
    // Not const, so the loop below uses std::as_const to give all entries of its braced list one
    // pointer type.
    ContentValue integer = ContentValueInitInteger(3);
    EXPECT_EQ(integer.m_type, 120u);
    EXPECT_EQ(ContentValueGetEnum(integer), 0xFFFFFFFFu);
    EXPECT_EQ(ContentValueGetInteger(integer), 3);
    EXPECT_EQ(ContentValueGetNumber(integer), 0.0f);
    EXPECT_EQ(ContentValueGetSkill(integer), nullptr);
    const ContentValue number = ContentValueInitNumber(2.5f);
    EXPECT_EQ(ContentValueGetNumber(number), 2.5f);
    EXPECT_EQ(ContentValueGetInteger(number), 0);
    const ContentValue range = ContentValueInitIntegerRange(-1, 4);
    EXPECT_EQ(range.m_type, 122u);
    EXPECT_EQ(range.m_value.i32x2[1], 4);
    // Starting at 9 proves that the zeros below were written by the accessor.
    int32_t a = 9, b = 9;
    ContentValueGetIntegerPair(range, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    const ContentValue pair = ContentValueInitNumberPair(1.0f, 2.0f);
    EXPECT_EQ(pair.m_type, 124u);
    const ContentValue time = ContentValueInitTime(Time64FromHmsMs(1194, 0, 0, 0));
    EXPECT_EQ(Time64Get(ContentValueGetTime(time)), 4298400000ll);
    EXPECT_TRUE(Time64IsZero(ContentValueGetTime(integer)));
    // The bytes a type does not use are 0.
    for (const ContentValue* value : {&std::as_const(integer), &number, &range, &pair, &time}) {
        // The payloads built above fill at most eight bytes, so this range must still hold the
        // zeros set at construction.
        for (unsigned i = 12; i < 24; ++i)
            EXPECT_EQ(value->m_value.bytes[i], 0);
    }
    // The number 30 is the tag ContentValueGetSkill compares with. The value's own address serves
    // as a known non-null pointer and is not followed.
    ContentValue skill = ContentValueInitType(30);
    skill.m_value.ref = &skill;
    EXPECT_EQ(ContentValueGetSkill(skill), &skill);
    EXPECT_EQ(ContentValueGetTrait(skill), nullptr);
    ContentValue variable = ContentValueInitType(CONTENT_TYPE_VARIABLE);
    // Stored in the member that strings use too, so the null string below depends on the tag
    // alone.
    variable.m_value.str = CStrPtr::Make(u"Foo");
    EXPECT_EQ(std::u16string(ContentValueGetVariable(variable).m_str), u"Foo");
    EXPECT_EQ(ContentValueGetString(variable).m_str, nullptr);
}

TEST(ContentValue, TimeTexts) {
    // Fields count from the right as seconds, minutes and hours, and may exceed 59: "0:90" is
    // 90000. A fraction counts in the seconds, cut to whole milliseconds ("0.1234" is 123), but
    // not in the minutes: "1.5:30" is 60000 + 30000. Empty fields and "infinite" read as 0, while
    // a fourth field or a trailing blank fails.
    const struct {
        const char16_t* text;
        bool read;
        int64_t ms;
    } cases[] = {
        {u"45", true, 45000},       {u"1:30", true, 90000},     {u"2:00:00", true, 7200000},
        {u"1:30.5", true, 90500},   {u"90", true, 90000},       {u"-5", true, 5000},
        {u"1:3x", false, 0},        {u"infinite", true, 0},     {u"INFINITE", true, 0},
        {u"0.25", true, 250},       {u"0.1234", true, 123},     {u"1.5:30", true, 90000},
        {u"0:90", true, 90000},     {u"1:2:3:4", false, 0},     {u"", true, 0},
        {u"::", true, 0},           {u"5:-3", false, 0},        {u"1194:00:00", true, 4298400000ll},
        {u"1 ", false, 0},
    };
    for (const auto& c : cases) {
        // Starts nonzero in both halves, so a failed read passes only if the reader itself writes
        // zero.
        Time64 time{1, 1};
        // On failure the message shows the length of the text, which helps to find the row.
        EXPECT_EQ(ContentReadTime(c.text, &time), c.read) << std::u16string(c.text).size();
        EXPECT_EQ(Time64Get(time), c.ms);
    }
}

TEST(ContentValue, TimeOfDayTexts) {
    // Two or three fields are needed, each with digits and within 23:59:59. The last row has an
    // hour too big for 32 bits, which must fail rather than wrap into range.
    const struct {
        const char16_t* text;
        bool read;
        int hour, minute, second;
    } cases[] = {
        {u"0:00", true, 0, 0, 0},   {u"6:30", true, 6, 30, 0},   {u"23:59:59", true, 23, 59, 59},
        {u"24:00", false, 0, 0, 0}, {u"12:60", false, 0, 0, 0},  {u"12", false, 0, 0, 0},
        {u"1:2:3:4", false, 0, 0, 0}, {u"a:00", false, 0, 0, 0}, {u":30", false, 0, 0, 0},
        {u"1:30:", false, 0, 0, 0}, {u"99999999999:00", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at 9:09:09, so rows that fail also check that the fields are cleared.
        TimeOfDay time = TimeOfDaySet(9, 9, 9);
        EXPECT_EQ(ContentReadTimeOfDay(c.text, &time), c.read);
        EXPECT_EQ(time.hour, c.hour);
        EXPECT_EQ(time.minute, c.minute);
        EXPECT_EQ(time.second, c.second);
    }
}

TEST(ContentValue, NumberTexts) {
    int32_t pair[2];
    // The range reader puts the larger number last, whatever the order in the text.
    EXPECT_TRUE(ContentReadIntegerRange(u"5,3", pair));
    EXPECT_EQ(pair[1], 5);
    // A single number is enough for a pair and is used for the second value too.
    EXPECT_TRUE(ContentReadIntegerPair(u"-3", pair));
    EXPECT_EQ(pair[1], -3);
    EXPECT_FALSE(ContentReadIntegerPair(u"", pair));
    float point[4];
    // The letter R in the place of the radius stands for 1e30.
    EXPECT_TRUE(ContentReadPoint3Radius(u"1,2,3,R", point));
    EXPECT_EQ(point[3], 1e30f);
    EXPECT_FALSE(ContentReadPoint3Radius(u"1,2", point));
    uint8_t bytes[3] = {};
    // Blanks and commas both separate, and 0x marks hexadecimal. The text has four numbers but the
    // array three slots, so reading stops at 3.
    EXPECT_EQ(ContentReadBytes(u"1 0x20,3,4", bytes, 3), 3u);
    EXPECT_EQ(bytes[1], 0x20);
    // A token longer than the buffer is cut inside it: 79 characters count.
    const std::u16string longToken = u"5," + std::u16string(77, u'0') + u"12" + std::u16string(100, u'7');
    // The second token has 179 characters: 77 zeros, "12" and 100 sevens. The 79 kept end right
    // after "12", and the leading zero makes them octal, so the value is 10. A seven let through
    // would change it.
    EXPECT_EQ(ContentReadIntegers(longToken.c_str(), u",", pair, 2), 2u);
    EXPECT_EQ(pair[1], 012);  // the zeros and "12": octal
}

}  // namespace
}  // namespace ContentValueTesting
