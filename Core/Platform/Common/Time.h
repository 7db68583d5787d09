#pragma once
// Clocks and time conversions. A file time is a 64-bit count of 100-ns units
// since 1601-01-01 UTC; program seconds count from 2001-01-01 00:00:00 UTC.

#include <cstdint>

// Calendar date and time of day (month 1-12, day of week 0 = Sunday).
struct TimeDate {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t dayOfWeek;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};

// Millisecond tick; compare two ticks only by their signed difference.
uint32_t TimeGetMs();

// High-resolution counter and its ticks per second.
uint64_t TimeGetPerfCounter();
uint64_t TimeGetPerfFrequency();
uint64_t TimePerfMsToTicks(uint64_t ms);
uint64_t TimePerfTicksToMs(uint64_t ticks);
uint64_t TimePerfTicksToUs(uint64_t ticks);
float TimePerfTicksToSeconds(int64_t ticks);

// The processor time the calling thread has used, in nanoseconds; false
// where the system keeps no such clock.
bool TimeGetThreadCpuNs(uint64_t* ns);

// Current UTC file time and program seconds.
uint64_t TimeGetFileTime();
uint32_t TimeGetSeconds();

uint32_t TimeFileTimeToSeconds(uint64_t fileTime);
uint64_t TimeSecondsToFileTime(uint32_t seconds);
uint32_t TimeFileTimeToMinutes(uint64_t fileTime);

// The same instant as local file time.
uint64_t TimeFileTimeToLocal(uint64_t fileTime);

void TimeFileTimeToDate(TimeDate* desc, uint64_t fileTime);
// Milliseconds 0, day of week ignored; 0 for a date that does not exist or
// lies outside the years 1601 to 30827.
uint64_t TimeDateToFileTime(const TimeDate& date);

// "YYYY-MM-DDThh:mm:ssZ", cut to fit and always terminated.
void TimeFormatIso(char* buffer, unsigned chars, uint64_t fileTime);
void TimeFormatIso(char16_t* buffer, unsigned chars, uint64_t fileTime);
