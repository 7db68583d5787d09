/*
 * Checks the time conversions against fixed known moments and against the C library's own results
 * from time, gmtime_r and timegm. Most inputs are written as Unix seconds and turned into file
 * times by one helper, so the expected values do not depend on the code under test. Clock tests
 * check order and bounds rather than exact values, because the clocks run on between two reads.
 * The time zone test changes the process environment and has to make the C library read it again
 * afterwards.
 */
#include "Core/Platform/Common/Time.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace {

// Stated here on its own, so a wrong constant in the conversions cannot also be the expected
// value.
constexpr uint64_t TIME_TEST_FILETIME_2001 = 0x01C07385C89DC000;
constexpr int64_t TIME_TEST_UNIX_TO_1601 = 11644473600;

// Takes whole seconds from -11644473600, which gives file time 0.
uint64_t FileTimeFromUnix(int64_t seconds) {
    return static_cast<uint64_t>(seconds + TIME_TEST_UNIX_TO_1601) * 10000000;
}

TEST(Time, ProgramSecondsStartIn2001) {
    EXPECT_EQ(TimeFileTimeToSeconds(TIME_TEST_FILETIME_2001), 0u);
    EXPECT_EQ(TimeSecondsToFileTime(0), TIME_TEST_FILETIME_2001);
    EXPECT_EQ(TimeFileTimeToSeconds(TimeSecondsToFileTime(123456789)), 123456789u);
    // 9999999 units are one short of a second, so the result must round down to 0.
    EXPECT_EQ(TimeFileTimeToSeconds(TIME_TEST_FILETIME_2001 + 9999999), 0u);
    EXPECT_EQ(TimeFileTimeToMinutes(TIME_TEST_FILETIME_2001), 0u);
    EXPECT_EQ(TimeFileTimeToMinutes(TIME_TEST_FILETIME_2001 + 60 * 10000000ull), 1u);
    // 2001-01-01 is 978307200 seconds after the Unix epoch.
    EXPECT_EQ(FileTimeFromUnix(978307200), TIME_TEST_FILETIME_2001);
}

TEST(Time, CurrentTimeAgreesWithTheCLibrary) {
    const time_t before = time(nullptr);
    const uint32_t seconds = TimeGetSeconds();
    const time_t after = time(nullptr);
    // The reading lies between two calls of time, with one second of slack on each side because
    // the two clocks may be read at different precision. The 1 is added on the left so that
    // nothing is subtracted from an unsigned value.
    EXPECT_GE(seconds + 1, static_cast<uint32_t>(before - 978307200));
    EXPECT_LE(seconds, static_cast<uint32_t>(after - 978307200) + 1);
}

TEST(Time, TickAndCounterAdvance) {
    const uint32_t tick = TimeGetMs();
    const uint64_t counter = TimeGetPerfCounter();
    // The signed view of the difference stays correct if the millisecond count wraps between the
    // calls.
    EXPECT_GE(static_cast<int32_t>(TimeGetMs() - tick), 0);
    EXPECT_GE(TimeGetPerfCounter(), counter);
    EXPECT_EQ(TimeGetPerfFrequency(), 1000000000u);
}

// The processor clock counts the calling thread's own work: a thread that
// waits while another works has not used the other's time.
TEST(Time, ThreadProcessorClockIsTheThreadsOwn) {
    // 20 ms of processor time.
    constexpr uint64_t kWorkNs = 20'000'000;
    uint64_t waiterBefore = 0;
    ASSERT_TRUE(TimeGetThreadCpuNs(&waiterBefore));
    uint64_t workerUsed = 0;
    std::thread worker([&workerUsed] {
        uint64_t start = 0;
        uint64_t now = 0;
        TimeGetThreadCpuNs(&start);
        // Bounded by the wall clock too, so the test ends on any machine.
        const uint64_t deadline = TimeGetPerfCounter() + TimePerfMsToTicks(10'000);
        // The body runs first, so now holds a reading before start is subtracted from it.
        do
            TimeGetThreadCpuNs(&now);
        while (now - start < kWorkNs && TimeGetPerfCounter() < deadline);
        workerUsed = now - start;
    });
    // This thread sleeps here while the worker computes, so its own clock should advance by far
    // less than the worker's 20 ms.
    worker.join();
    uint64_t waiterAfter = 0;
    ASSERT_TRUE(TimeGetThreadCpuNs(&waiterAfter));
    EXPECT_GE(workerUsed, kWorkNs);
    EXPECT_GE(waiterAfter, waiterBefore);
    EXPECT_LT(waiterAfter - waiterBefore, kWorkNs);
}

TEST(Time, CounterConversionsDoNotOverflow) {
    EXPECT_EQ(TimePerfMsToTicks(1500), 1500000000u);
    // One tick short of 3000 ms, so rounding down gives 2999.
    EXPECT_EQ(TimePerfTicksToMs(2999999999), 2999u);
    EXPECT_EQ(TimePerfTicksToUs(1999), 1u);
    // A year of uptime in nanoseconds times a million exceeds 64 bits.
    const uint64_t yearOfTicks = 365ull * 86400 * 1000000000;
    EXPECT_EQ(TimePerfTicksToUs(yearOfTicks), 365ull * 86400 * 1000000);
    EXPECT_EQ(TimePerfTicksToMs(yearOfTicks), 365ull * 86400 * 1000);
    EXPECT_FLOAT_EQ(TimePerfTicksToSeconds(-500000000), -0.5f);
}

TEST(Time, FormatIso) {
    char narrow[32];
    TimeFormatIso(narrow, sizeof(narrow), TIME_TEST_FILETIME_2001);
    EXPECT_STREQ(narrow, "2001-01-01T00:00:00Z");
    char16_t wide[32];
    // 951782400 is midnight, and 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    TimeFormatIso(wide, 32, FileTimeFromUnix(951782400 + 3723));  // 2000-02-29 01:02:03
    EXPECT_EQ(std::u16string(wide), u"2000-02-29T01:02:03Z");
    // Five characters hold the year and the terminator; the rest must be cut, not written past the
    // end.
    char cut[5];
    TimeFormatIso(cut, sizeof(cut), TIME_TEST_FILETIME_2001);
    EXPECT_STREQ(cut, "2001");
    char16_t wideCut[5];
    TimeFormatIso(wideCut, 5, TIME_TEST_FILETIME_2001);
    EXPECT_EQ(std::u16string(wideCut), u"2001");
}

TEST(Time, FileTimeToDateMatchesGmtime) {
    // Covers both ends of the four-digit range and the seconds around leap days. 2100 has no
    // February 29, so its March 1 shows whether the century rule is kept.
    const int64_t moments[] = {
        -TIME_TEST_UNIX_TO_1601,  // 1601-01-01, a Monday
        -2208988800,              // 1900-01-01
        0,
        951782399,                // 2000-02-28 23:59:59
        951782400,                // 2000-02-29
        978307200,
        1709251199,               // 2024-02-29 23:59:59
        4107542400,               // 2100-03-01
        253402300799,             // 9999-12-31 23:59:59
    };
    for (int64_t moment : moments) {
        const time_t unixTime = static_cast<time_t>(moment);
        tm expected;
        ASSERT_NE(gmtime_r(&unixTime, &expected), nullptr);
        TimeDate date;
        // 1234567 units are about 0.12 seconds, too little to change a field.
        TimeFileTimeToDate(&date, FileTimeFromUnix(moment) + 1234567);  // sub-second ignored
        EXPECT_EQ(date.year, static_cast<uint32_t>(expected.tm_year + 1900)) << moment;
        EXPECT_EQ(date.month, static_cast<uint32_t>(expected.tm_mon + 1)) << moment;
        EXPECT_EQ(date.day, static_cast<uint32_t>(expected.tm_mday)) << moment;
        EXPECT_EQ(date.dayOfWeek, static_cast<uint32_t>(expected.tm_wday)) << moment;
        EXPECT_EQ(date.hour, static_cast<uint32_t>(expected.tm_hour)) << moment;
        EXPECT_EQ(date.minute, static_cast<uint32_t>(expected.tm_min)) << moment;
        EXPECT_EQ(date.second, static_cast<uint32_t>(expected.tm_sec)) << moment;
    }
}

TEST(Time, FileTimeToDateOfNullAsserts) {
    // Collects the texts of failed assertions. The call must also return without writing through
    // the null pointer.
    CAssertCatcher catcher;
    TimeFileTimeToDate(nullptr, 0);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"desc"});
}

TEST(Time, DateToFileTimeMatchesTimegm) {
    // The fourth value is the day of the week, left at 0 throughout because the conversion to a
    // file time does not read it.
    const TimeDate dates[] = {
        {1601, 1, 1, 0, 0, 0, 0},     {1601, 12, 31, 0, 23, 59, 59}, {1899, 12, 31, 0, 12, 0, 0},
        {1970, 1, 1, 0, 0, 0, 0},     {2000, 2, 29, 0, 1, 2, 3},     {2001, 1, 1, 0, 0, 0, 0},
        {2024, 2, 29, 0, 23, 59, 59}, {2038, 1, 19, 0, 3, 14, 8},    {2100, 3, 1, 0, 0, 0, 0},
        {9999, 12, 31, 0, 23, 59, 59}, {30827, 12, 31, 0, 23, 59, 59},
    };
    for (const TimeDate& date : dates) {
        tm source = {};
        source.tm_year = static_cast<int>(date.year) - 1900;
        source.tm_mon = static_cast<int>(date.month) - 1;
        source.tm_mday = static_cast<int>(date.day);
        source.tm_hour = static_cast<int>(date.hour);
        source.tm_min = static_cast<int>(date.minute);
        source.tm_sec = static_cast<int>(date.second);
        // timegm reads the fields as UTC, so the zone of the machine does not matter.
        const int64_t expected = timegm(&source);
        EXPECT_EQ(TimeDateToFileTime(date), FileTimeFromUnix(expected)) << date.year;
        // Converts back as well, so an error in one direction cannot hide behind the comparison
        // above.
        TimeDate back;
        TimeFileTimeToDate(&back, TimeDateToFileTime(date));
        EXPECT_EQ(back.day, date.day);
        EXPECT_EQ(back.second, date.second);
    }
}

TEST(Time, DateToFileTimeRefusesWhatDoesNotExist) {
    // Each row breaks exactly one limit. 1900 and 2100 are divisible by 100 but not by 400, so
    // they have no February 29, while 2000 has one but no 30th.
    const TimeDate dates[] = {
        {1600, 12, 31, 0, 0, 0, 0}, {30828, 1, 1, 0, 0, 0, 0}, {2001, 0, 1, 0, 0, 0, 0},
        {2001, 13, 1, 0, 0, 0, 0},  {2001, 1, 0, 0, 0, 0, 0},  {2001, 4, 31, 0, 0, 0, 0},
        {2001, 2, 29, 0, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0}, {2100, 2, 29, 0, 0, 0, 0},
        {2000, 2, 30, 0, 0, 0, 0},  {2001, 1, 1, 0, 24, 0, 0}, {2001, 1, 1, 0, 0, 60, 0},
        {2001, 1, 1, 0, 0, 0, 60},
    };
    for (const TimeDate& date : dates)
        EXPECT_EQ(TimeDateToFileTime(date), 0u)
            << date.year << "-" << date.month << "-" << date.day << " " << date.hour << ":"
            << date.minute << ":" << date.second;
}

TEST(Time, FileTimeToLocalFollowsTheZoneOfThatInstant) {
    {
        // A POSIX rule: five hours behind UTC, with daylight time from the second Sunday in March
        // to the first Sunday in November. Spelling it out avoids the need for an installed zone
        // database.
        CTestEnvVar zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
        // localtime_r need not look at TZ itself, so the change has to be announced.
        tzset();
        TimeDate date;
        TimeFileTimeToDate(&date, TimeFileTimeToLocal(FileTimeFromUnix(1609502400)));  // 2021-01-01 12:00Z
        // Noon UTC minus five hours in winter; the July case below is minus four.
        EXPECT_EQ(date.hour, 7u);
        TimeFileTimeToDate(&date, TimeFileTimeToLocal(FileTimeFromUnix(1625140800)));  // 2021-07-01 12:00Z
        EXPECT_EQ(date.hour, 8u);
        // The shift is whole seconds, so the 5 extra units must survive.
        EXPECT_EQ(TimeFileTimeToLocal(FileTimeFromUnix(1609502400) + 5) % 10000000, 5u);
    }
    // Runs after the variable's scope has ended, so the zone set for the block does not stay in
    // the C library.
    tzset();
}

}  // namespace
