#pragma once
// The demo servers' log: one line per message received and sent,
// "<UTC time> <service> <recv|send|note> <message> <result>", written to
// standard error and to a log file when they are set, and kept in memory
// for tests. The fields come from the servers, never a password, verifier,
// token or key; text that came from a client is cut short and every byte
// outside printable ASCII becomes '?', so no client can forge a line.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

inline constexpr char DEMO_LOG_RECV[] = "recv";
inline constexpr char DEMO_LOG_SEND[] = "send";
inline constexpr char DEMO_LOG_NOTE[] = "note";

// Field text as it may stand in a line: at most this many bytes.
// The lines kept in memory: the latest this many.
enum : unsigned { DEMO_LOG_FIELD_BYTES = 96, DEMO_LOG_KEPT_LINES = 4096 };

class CDemoLog {
public:
    CDemoLog() = default;
    ~CDemoLog();
    CDemoLog(const CDemoLog&) = delete;
    CDemoLog& operator=(const CDemoLog&) = delete;

    // Appends to the file from now on; false with the reason in *error.
    bool OpenFile(const std::string& path, std::string* error);
    void SetEcho(bool toStderr);
    void Close();

    void Write(const char* service, const char* direction, const std::string& message,
               const std::string& result);

    std::vector<std::string> Lines() const;
    // Waits at most limit for a line that holds text.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_added;
    std::vector<std::string> m_lines;
    FILE* m_file = nullptr;
    bool m_echo = false;
};

// The field as a log line takes it (see above).
std::string DemoLogField(const std::string& text);
