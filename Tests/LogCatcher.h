#pragma once
// Collects the lines delivered by the log for the life of the object.
// Catchers may nest: each live one receives every line.

#include "Core/Platform/Common/Log.h"

#include <string>
#include <vector>

struct LogCaughtLine {
    LogSeverity severity;
    std::u16string text;

    bool operator==(const LogCaughtLine&) const = default;
};

class CLogCatcher {
public:
    CLogCatcher();
    ~CLogCatcher();
    CLogCatcher(const CLogCatcher&) = delete;
    CLogCatcher& operator=(const CLogCatcher&) = delete;

    // Delivered lines, oldest first.
    std::vector<LogCaughtLine> Lines() const;
    // Texts of the lines of one severity, oldest first.
    std::vector<std::u16string> Texts(LogSeverity severity) const;
    bool Saw(LogSeverity severity, const std::u16string& text) const;
    size_t Count() const;
    void Clear();

private:
    static void Record(LogSeverity severity, const char16_t* text);

    std::vector<LogCaughtLine> m_lines;
};

// Every throttled line is delivered until LogSetThrottleClock(nullptr): the
// throttle's clock moves a minute a line. A set-up that calls it has its
// tear-down give the clock back; within one scope, CLogUnthrottled does both.
void LogCatcherUnthrottle();

// While it lives, every throttled line is delivered; its end gives the
// throttle the system's clock back, so that no later test of the process
// finds the throttle open (and its own throttled lines delivered twice).
class CLogUnthrottled {
public:
    CLogUnthrottled();
    ~CLogUnthrottled();
    CLogUnthrottled(const CLogUnthrottled&) = delete;
    CLogUnthrottled& operator=(const CLogUnthrottled&) = delete;
};

// Takes the "Report" lines while it lives (one at a time), so that none is
// kept for delivery at exit.
class CLogReportCatcher {
public:
    CLogReportCatcher();
    ~CLogReportCatcher();
    CLogReportCatcher(const CLogReportCatcher&) = delete;
    CLogReportCatcher& operator=(const CLogReportCatcher&) = delete;

    // The report texts, oldest first.
    std::vector<std::u16string> Texts() const;

private:
    static void Record(LogSeverity severity, const char16_t* text);

    std::vector<std::u16string> m_texts;
};
