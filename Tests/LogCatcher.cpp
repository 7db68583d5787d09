/*
 * Collects log lines and reports so that a test can look at them afterwards. One static callback
 * receives the log's lines and hands them to every live CLogCatcher through a shared table, while
 * reports go to the single CLogReportCatcher. Constructors and destructors hook these up and take
 * them down, so an object catches only during its own life.
 */
#include "Tests/LogCatcher.h"

#include "Core/Common/CoreTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {
// Guards the table, its count, the report catcher's pointer and the lines stored in every catcher.
std::mutex s_logCatcherLock;
// The live catchers, innermost last; a fixed table, so that creating one
// leaves no allocation behind.
CLogCatcher* s_logCatchers[8];
unsigned s_logCatchersCount;
CLogReportCatcher* s_logReportCatcher;
}  // namespace

void LogCatcherUnthrottle() {
    // Each reading is 60000 past the last: 60000, then 120000, and so on, wrapping as unsigned
    // numbers do. The counter is atomic because several threads may log at once.
    LogSetThrottleClock([] {
        static std::atomic<uint32_t> s_now;
        return s_now += 60000;
    });
}

CLogUnthrottled::CLogUnthrottled() {
    LogCatcherUnthrottle();
}

// Overlapping objects are not counted: the first to end takes the clock away from the others too.
CLogUnthrottled::~CLogUnthrottled() {
    LogSetThrottleClock(nullptr);
}

void CLogCatcher::Record(LogSeverity severity, const char16_t* text) {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    for (unsigned i = 0; i < s_logCatchersCount; ++i)
        s_logCatchers[i]->m_lines.push_back({severity, text});
}

CLogCatcher::CLogCatcher() {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    if (s_logCatchersCount == arrsize(s_logCatchers))
        abort();  // nested deeper than any test needs
    // Only the first catcher registers the callback; a second registration would be one too many,
    // as Record already serves the whole table.
    if (!s_logCatchersCount)
        LogAddCallback(Record);
    s_logCatchers[s_logCatchersCount++] = this;
}

CLogCatcher::~CLogCatcher() {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    unsigned index = 0;
    while (s_logCatchers[index] != this)
        ++index;
    // Closes the gap and keeps the order, so catchers may end in any order. With A, B, C and B
    // ending, C moves to slot 1 and the count drops to 2.
    std::copy(s_logCatchers + index + 1, s_logCatchers + s_logCatchersCount, s_logCatchers + index);
    --s_logCatchersCount;
    if (!s_logCatchersCount)
        LogRemoveCallback(Record);
}

std::vector<LogCaughtLine> CLogCatcher::Lines() const {
    // The copy is made under the lock, so the caller can walk it while other threads log.
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return m_lines;
}

std::vector<std::u16string> CLogCatcher::Texts(LogSeverity severity) const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    std::vector<std::u16string> texts;
    for (const LogCaughtLine& line : m_lines) {
        if (line.severity == severity)
            texts.push_back(line.text);
    }
    return texts;
}

bool CLogCatcher::Saw(LogSeverity severity, const std::u16string& text) const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return std::find(m_lines.begin(), m_lines.end(), LogCaughtLine{severity, text}) !=
           m_lines.end();
}

size_t CLogCatcher::Count() const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return m_lines.size();
}

void CLogCatcher::Clear() {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    m_lines.clear();
}

void CLogReportCatcher::Record(LogSeverity, const char16_t* text) {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    s_logReportCatcher->m_texts.push_back(text);
}

CLogReportCatcher::CLogReportCatcher() {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    if (s_logReportCatcher)
        abort();  // one at a time
    // Set before the hook, because Record uses the pointer without testing it; the destructor goes
    // the other way round.
    s_logReportCatcher = this;
    LogSetReportHook(Record);
}

CLogReportCatcher::~CLogReportCatcher() {
    LogClearReportHook(Record);
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    s_logReportCatcher = nullptr;
}

std::vector<std::u16string> CLogReportCatcher::Texts() const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return m_texts;
}
