/*
 * Checks the coded texts for clocks, spans, dates, month names and times of day by building the
 * expected text with the same formatter and comparing the two. Expected values are spelled out as
 * text ids and digits, which leaves the arithmetic, the choice of text and the padding to the
 * functions under test. Tests of rejected input hold an assertion catcher while they call, and the
 * date test switches the process's time zone for one case at a time.
 */
#include "Game/Const/ConstTime.h"

#include "Engine/Text/Text.h"
#include "Game/Const/ConstTextIds.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestPropContext.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

class ConstTimeTest : public CTestPropContext {};

// Copies the text, because EXPECT_EQ on two char16_t pointers would compare addresses. A null
// answer becomes a readable word, as building a u16string from null is undefined.
std::u16string ConstTimeTestWords(const char16_t* coded) {
    return coded ? std::u16string(coded) : std::u16string(u"(null)");
}

// The file time of a moment given in seconds since 1970 (UTC).
uint64_t ConstTimeTestFileTime(int64_t unixSeconds) {
    // File times count steps of 100 ns from 1601, and 11644473600 seconds lie between 1601 and
    // 1970. For 1625400000 the sum is 13269873600 seconds, or 132698736000000000 steps.
    return uint64_t(unixSeconds + 11644473600) * 10000000;
}

// Sets the time zone, and puts the process's zone back at the end: the
// variable is restored first, then read again.
class ConstTimeTestZone {
public:
    // Members are built before the body runs, so the variable is already set when tzset makes the
    // C library take the new zone.
    explicit ConstTimeTestZone(const char* zone) : m_zone("TZ", zone) { tzset(); }

private:
    // Members are destroyed in reverse order of declaration, so this one must stay above m_zone:
    // its destructor then runs after the old TZ value is back. Swapped, tzset would read the
    // test's zone once more and leave it in force.
    struct Reread {
        ~Reread() { tzset(); }
    } m_reread;
    CTestEnvVar m_zone;
};

TEST_F(ConstTimeTest, ClockTexts) {
    struct Case {
        uint32_t seconds;
        const char16_t* hours;  // null: the text without hours
        const char16_t* minutes;
        const char16_t* secs;
    };
    // 3599 and 3600 stand on either side of the switch to the text with hours. The largest input
    // is 4294967295 = 1193046 * 3600 + 28 * 60 + 15, which shows that hours are neither wrapped at
    // a day nor cut to two digits.
    const Case cases[] = {
        {0, nullptr, u"00", u"00"},          {59, nullptr, u"00", u"59"},
        {60, nullptr, u"01", u"00"},         {3599, nullptr, u"59", u"59"},
        {3600, u"01", u"00", u"00"},         {3725, u"01", u"02", u"05"},
        {86399, u"23", u"59", u"59"},        {360000, u"100", u"00", u"00"},
        {3600000, u"1000", u"00", u"00"},    {0xFFFFFFFF, u"1193046", u"28", u"15"},
    };
    for (const Case& c : cases) {
        const char16_t* expected =
            c.hours ? TextFormat(48612, 7, c.hours, 8, c.minutes, 9, c.secs, 0)
                    : TextFormat(46818, 8, c.minutes, 9, c.secs, 0);
        EXPECT_EQ(ConstTimeTestWords(ConstTimeFormatClock(c.seconds)), ConstTimeTestWords(expected)) << c.seconds;
    }
}

TEST_F(ConstTimeTest, SpansCountTheLargestWholeUnit) {
    // The order is that of the columns in unitTexts, which c.unit indexes.
    enum Unit : uint32_t { YEARS, MONTHS, WEEKS, DAYS, HOURS, MINUTES, SECONDS };
    struct Case {
        uint32_t seconds;
        uint32_t count;
        Unit unit;
    };
    // Neighbouring values show that counts are rounded down and that a larger unit takes over at
    // its exact length: 2591999 seconds are 4 weeks, one more is 1 month. A count of 12 months is
    // possible, as 12 months of 30 days are shorter than a year of 365.
    const Case cases[] = {
        {0, 0, SECONDS},         {59, 59, SECONDS},       {60, 1, MINUTES},        {3599, 59, MINUTES},
        {3600, 1, HOURS},        {86399, 23, HOURS},      {86400, 1, DAYS},        {604799, 6, DAYS},
        {604800, 1, WEEKS},      {2591999, 4, WEEKS},     {2592000, 1, MONTHS},    {31535999, 12, MONTHS},
        {31536000, 1, YEARS},    {0xFFFFFFFF, 136, YEARS},
    };
    // The unit texts, years to seconds, of the span and of its other form.
    const uint32_t unitTexts[2][7] = {
        {46769, 46369, 47796, 46447, 47713, 47578, 47687},
        {49318, 49161, 47307, 49355, 48222, 48963, 47546},
    };
    for (const Case& c : cases) {
        for (bool alt : {false, true}) {
            const uint32_t unitText = unitTexts[alt][c.unit];
            const char16_t* expected = TextFormat(49177, 1, c.count, 13, TextGetCoded(unitText), 0);
            const char16_t* span = alt ? ConstTimeFormatSpanAlt(c.seconds) : ConstTimeFormatSpan(c.seconds);
            EXPECT_EQ(ConstTimeTestWords(span), ConstTimeTestWords(expected)) << c.seconds << " alt " << alt;
        }
    }
}

TEST_F(ConstTimeTest, TimesOfDay) {
    struct Case {
        uint32_t hour;
        uint32_t minute;
        uint32_t flags;
        const char16_t* shownHour;
        const char16_t* shownMinute;
        uint32_t marker;  // 0: none
    };
    // Hour 0 reads 12 without the 24-hour flag, noon takes the afternoon marker and midnight the
    // morning one. Padding touches the hour alone; the minute has two digits in each case.
    const Case cases[] = {
        {0, 7, 0, u"12", u"07", 0},
        {0, 7, CONST_TIME_24_HOUR, u"0", u"07", 0},
        {0, 7, CONST_TIME_24_HOUR | CONST_TIME_PAD_HOUR, u"00", u"07", 0},
        {13, 5, 0, u"1", u"05", 0},
        {13, 5, CONST_TIME_PAD_HOUR, u"01", u"05", 0},
        {13, 5, CONST_TIME_24_HOUR, u"13", u"05", 0},
        {12, 0, CONST_TIME_AM_PM, u"12", u"00", CONST_TEXT_TIME_PM},
        {11, 59, CONST_TIME_AM_PM | CONST_TIME_PAD_HOUR, u"11", u"59", CONST_TEXT_TIME_AM},
        {0, 0, CONST_TIME_AM_PM | CONST_TIME_PAD_HOUR, u"12", u"00", CONST_TEXT_TIME_AM},
        {23, 30, CONST_TIME_AM_PM, u"11", u"30", CONST_TEXT_TIME_PM},
    };
    for (const Case& c : cases) {
        const TimeDate date = {2021, 7, 4, 0, c.hour, c.minute, 0};
        const char16_t* expected =
            c.marker ? TextFormat(CONST_TEXT_TIME_OF_DAY_MARKER, 7, c.shownHour, 8, c.shownMinute, 15,
                                  TextGetCoded(c.marker), 0)
                     : TextFormat(CONST_TEXT_TIME_OF_DAY, 7, c.shownHour, 8, c.shownMinute, 0);
        EXPECT_EQ(ConstTimeTestWords(ConstTimeFormatTimeOfDay(date, c.flags)), ConstTimeTestWords(expected))
            << c.hour << ":" << c.minute << " flags " << c.flags;
    }
}

TEST_F(ConstTimeTest, TheTwentyFourHourClockWithAMarkerAsserts) {
    // With the catcher in place the call goes on past the assertion, and its answer can be checked
    // too: hour 13 is kept and the afternoon marker added.
    CAssertCatcher asserts;
    const TimeDate date = {2021, 7, 4, 0, 13, 5, 0};
    EXPECT_EQ(ConstTimeTestWords(ConstTimeFormatTimeOfDay(date, CONST_TIME_24_HOUR | CONST_TIME_AM_PM)),
              ConstTimeTestWords(TextFormat(CONST_TEXT_TIME_OF_DAY_MARKER, 7, u"13", 8, u"05", 15,
                                            TextGetCoded(CONST_TEXT_TIME_PM), 0)));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!showAmPm || !use24"});
}

TEST_F(ConstTimeTest, DatesAndTimesInTheLocalZone) {
    struct Case {
        const char* zone;
        int64_t unixSeconds;
        uint32_t day, month, year;
        const char16_t* hour;  // 24-hour clock
    };
    // The zones are POSIX rules, where 5 means five hours behind UTC and summer time takes one
    // hour off that. So 12:00Z in July reads 8:00, and 03:00Z on 1 January reads 22:00 on the day
    // before, which changes day, month and year at once.
    const Case cases[] = {
        {"UTC0", 1625400000, 4, 7, 2021, u"12"},                   // 2021-07-04 12:00Z
        {"EST5EDT,M3.2.0,M11.1.0", 1625400000, 4, 7, 2021, u"8"},  // summer time
        {"EST5EDT,M3.2.0,M11.1.0", 1609470000, 31, 12, 2020, u"22"},  // 2021-01-01 03:00Z
        {"UTC0", 1609470000, 1, 1, 2021, u"3"},
    };
    for (const Case& c : cases) {
        ConstTimeTestZone zone(c.zone);
        const uint64_t fileTime = ConstTimeTestFileTime(c.unixSeconds);
        EXPECT_EQ(ConstTimeTestWords(ConstTimeFormatDate(fileTime)),
                  ConstTimeTestWords(TextFormat(46200, 2, c.day, 3, c.month, 4, c.year, 0)))
            << c.zone << " " << c.unixSeconds;
        EXPECT_EQ(ConstTimeTestWords(ConstTimeFormatFileTime(fileTime, CONST_TIME_24_HOUR)),
                  ConstTimeTestWords(TextFormat(CONST_TEXT_TIME_OF_DAY, 7, c.hour, 8, u"00", 0)))
            << c.zone << " " << c.unixSeconds;
    }
}

TEST_F(ConstTimeTest, MonthNames) {
    // January to December, the long names and the short ones.
    const uint32_t names[2][12] = {
        {47599, 48104, 47398, 46703, 46965, 47146, 48540, 47913, 48149, 48651, 48996, 46932},
        {48332, 49207, 47595, 49068, 47060, 46526, 47241, 48443, 46470, 49400, 46473, 48016},
    };
    for (uint32_t month = 1; month <= 12; ++month) {
        for (bool secondForm : {false, true}) {
            EXPECT_EQ(ConstTimeTestWords(ConstTimeGetMonthName(month, secondForm)),
                      ConstTimeTestWords(TextGetCoded(names[secondForm][month - 1])))
                << month << " " << secondForm;
        }
    }
    struct Case {
        uint32_t month;
        const char* assertion;
    };
    const Case cases[] = {
        {0, "month"},
        {13, "month < arrsize(s_monthStr)"},
        {0xFFFFFFFF, "month < arrsize(s_monthStr)"},
    };
    for (const Case& c : cases) {
        for (bool secondForm : {false, true}) {
            // A new catcher for each call keeps the lists apart; month 0 must raise the first
            // assertion alone.
            CAssertCatcher asserts;
            EXPECT_EQ(ConstTimeTestWords(ConstTimeGetMonthName(c.month, secondForm)), u"") << c.month;
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion}) << c.month;
        }
    }
}

}  // namespace
