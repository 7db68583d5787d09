/*
 * Builds one cleaned line per event and gives it to up to three places: standard error, an open
 * file and a list in memory. Write does the formatting before it takes m_lock, which guards the
 * file, the echo flag and the list. Each added line wakes the threads in WaitFor, which search the
 * list again.
 */
#include "Apps/DemoServers/DemoLog.h"

#include <ctime>

namespace {

std::string DemoLogTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Seconds and milliseconds come from the same clock reading; the remainder keeps the part
    // below a second, so 61234 ms gives 234.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, int(millis));
    return text;
}

}  // namespace

std::string DemoLogField(const std::string& text) {
    std::string field = text.substr(0, DEMO_LOG_FIELD_BYTES);
    for (char& c : field) {
        // Spaces go too, so the message stays one word. Bytes from 0x80 up are caught whether char
        // is signed (below 0x21) or not (above 0x7E).
        if (c < 0x21 || c > 0x7E)
            c = '?';
    }
    return field.empty() ? std::string("-") : field;
}

CDemoLog::~CDemoLog() {
    Close();
}

bool CDemoLog::OpenFile(const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        *error = "cannot open the log file " + path;
        return false;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    return true;
}

void CDemoLog::SetEcho(bool toStderr) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_echo = toStderr;
}

void CDemoLog::Close() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void CDemoLog::Write(const char* service, const char* direction, const std::string& message,
                     const std::string& result) {
    // The result is the servers' own words: spaces stay.
    std::string tail = result.substr(0, DEMO_LOG_FIELD_BYTES);
    for (char& c : tail) {
        if (c < 0x20 || c > 0x7E)
            c = '?';
    }
    const std::string line = DemoLogTime() + " " + service + " " + direction + " " + DemoLogField(message) + " " +
                             (tail.empty() ? std::string("-") : tail);
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_echo)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (m_file) {
        std::fprintf(m_file, "%s\n", line.c_str());
        std::fflush(m_file);
    }
    // At 4096 lines the older 2048 go in one step, so 2049 are kept after the new one and the next
    // 2047 writes erase nothing.
    if (m_lines.size() >= DEMO_LOG_KEPT_LINES)
        m_lines.erase(m_lines.begin(), m_lines.begin() + DEMO_LOG_KEPT_LINES / 2);
    m_lines.push_back(line);
    m_added.notify_all();
}

std::vector<std::string> CDemoLog::Lines() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines;
}

bool CDemoLog::WaitFor(const std::string& text, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> hold(m_lock);
    // The test runs before the first wait, so a line written earlier counts at once.
    return m_added.wait_for(hold, limit, [&] {
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    });
}
