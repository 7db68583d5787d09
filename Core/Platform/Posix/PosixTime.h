#pragma once
// Conversions between system time stamps and the 64-bit file time.

#include <cstdint>
#include <ctime>

// 100-ns units since 1601-01-01 UTC of a system time stamp.
uint64_t TimeFileTimeFromTimespec(const timespec& when);

// The system time stamp of a 64-bit file time.
timespec TimeFileTimeToTimespec(uint64_t fileTime);
