#include "Tests/LogCatcher.h"

#include <algorithm>
#include <mutex>

namespace {
std::mutex s_logCatcherLock;
std::vector<LogCaughtLine>* s_logCaught = nullptr;

void RecordLogLine(LogSeverity severity, const char16_t* text) {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    if (s_logCaught)
        s_logCaught->push_back({severity, text});
}
}  // namespace

CLogCatcher::CLogCatcher() {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    s_logCaught = new std::vector<LogCaughtLine>;
    LogAddCallback(RecordLogLine);
}

CLogCatcher::~CLogCatcher() {
    LogRemoveCallback(RecordLogLine);
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    delete s_logCaught;
    s_logCaught = nullptr;
}

std::vector<LogCaughtLine> CLogCatcher::Lines() const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return *s_logCaught;
}

std::vector<std::u16string> CLogCatcher::Texts(LogSeverity severity) const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    std::vector<std::u16string> texts;
    for (const LogCaughtLine& line : *s_logCaught) {
        if (line.severity == severity)
            texts.push_back(line.text);
    }
    return texts;
}

bool CLogCatcher::Saw(LogSeverity severity, const std::u16string& text) const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return std::find(s_logCaught->begin(), s_logCaught->end(), LogCaughtLine{severity, text}) !=
           s_logCaught->end();
}

size_t CLogCatcher::Count() const {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    return s_logCaught->size();
}

void CLogCatcher::Clear() {
    std::lock_guard<std::mutex> hold(s_logCatcherLock);
    s_logCaught->clear();
}
