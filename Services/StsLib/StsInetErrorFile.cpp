/*
 * Turns a protocol error into a small file and a log line, and thins out repeats on the way. A
 * report claims the busy flag, passes two filters (the ring of recent keys and the minimum
 * interval), and is then remembered, formatted, written and logged. The filter state and the file
 * number live in one static record that busy guards in place of a lock: a report that finds it set
 * gives up instead of waiting.
 */
#include "Services/StsLib/StsInetErrorFile.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"
#include "Services/InetMsg/InetMsgInterface.h"
#include "Services/StsLib/StsTimer.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned STS_INET_ERROR_FILE_KEYS = 4;
constexpr int32_t STS_INET_ERROR_FILE_INTERVAL_MS = 60001;
constexpr unsigned STS_INET_ERROR_FILE_TEXT_CHARS = 1024;
constexpr uint32_t STS_INET_ERROR_FILE_EVERY_PROGRAM = 2;  // program id modulo 100

// A report touches the plain fields only while it holds busy. program is atomic because it is
// stored without taking busy.
struct StsInetErrorFileState {
    std::atomic<bool> busy{false};
    std::atomic<uint32_t> program{0};
    // A ring: the first keyCount slots are valid and nextKey is the slot written next.
    uint32_t keys[STS_INET_ERROR_FILE_KEYS] = {};
    unsigned keyCount = 0;
    unsigned nextKey = 0;
    // Kept apart from lastReportMs, since 0 is also a possible clock reading.
    bool reported = false;
    uint32_t lastReportMs = 0;
    uint32_t fileNumber = 0;  // the last file's; 0 before the first
};

StsInetErrorFileState s_errorFile;

uint32_t StsInetErrorFileKey(IInetMsg* msg, int32_t line) {
    char text[STS_INET_ERROR_FILE_TEXT_CHARS];
    const unsigned bytes = StrPrintf(text, arrsize(text), "%s-%s-%u", msg ? msg->GetProtocol() : "",
                                     msg ? msg->GetCommand() : "", unsigned(line));
    return HashBytes(text, bytes);
}

bool StsInetErrorFileKnown(uint32_t key) {
    for (unsigned i = 0; i < s_errorFile.keyCount; ++i) {
        if (s_errorFile.keys[i] == key)
            return true;
    }
    return false;
}

// Once four keys are held, nextKey is back at 0, so a fifth overwrites slot 0, the oldest.
void StsInetErrorFileRemember(uint32_t key, uint32_t now) {
    s_errorFile.keys[s_errorFile.nextKey] = key;
    s_errorFile.nextKey = (s_errorFile.nextKey + 1) % STS_INET_ERROR_FILE_KEYS;
    if (s_errorFile.keyCount < STS_INET_ERROR_FILE_KEYS)
        ++s_errorFile.keyCount;
    s_errorFile.reported = true;
    s_errorFile.lastReportMs = now;
}

bool StsInetErrorFileDue(uint32_t now) {
    if (s_errorFile.program.load() % 100 == STS_INET_ERROR_FILE_EVERY_PROGRAM || !s_errorFile.reported)
        return true;
    // The unsigned subtraction keeps the elapsed time right when the clock wraps between two
    // reports.
    return int32_t(now - s_errorFile.lastReportMs) >= STS_INET_ERROR_FILE_INTERVAL_MS;
}

void StsInetErrorFileAppend(TFArray<char>* out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Formats twice: once to measure, once into the grown array. The first pass uses up its va_list,
// hence the copy.
void StsInetErrorFileAppend(TFArray<char>* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int bytes = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (bytes > 0) {
        const unsigned start = out->Count();
        // Room for the terminator vsnprintf writes; the count is cut back afterwards so that the
        // next append overwrites it.
        out->SetCount(start + unsigned(bytes) + 1);
        vsnprintf(out->Ptr() + start, unsigned(bytes) + 1, format, args);
        out->SetCount(start + unsigned(bytes));
    }
    va_end(args);
}

// The start line, the headers and the transaction header as they came, then
// the lengths; never the body.
void StsInetErrorFileWriteHead(TFArray<char>* out, IInetMsg* msg) {
    const unsigned start = out->Count();
    if (msg->IsRequest())
        StsInetErrorFileAppend(out, "%s %s %s\r\n", msg->GetMethod(), msg->GetUri(), msg->GetVersion());
    else
        StsInetErrorFileAppend(out, "%s %u %s\r\n", msg->GetVersion() ? msg->GetVersion() : "",
                               msg->GetStatusCode(), msg->GetReason() ? msg->GetReason() : "");
    for (IInetHeader* header = msg->GetFirstHeader(); header; header = header->GetNext())
        StsInetErrorFileAppend(out, "%.*s:%s\r\n", int(header->GetNameBytes()), header->GetName(),
                               msg->GetHeaderText(header));
    // The precision of 0 prints nothing for reply number 0: a final reply to 12 gives "s:12R", or
    // "s:12R3" with number 3.
    if (msg->GetTxnId())
        StsInetErrorFileAppend(out, "s:%u%s%.0u\r\n", msg->GetTxnId(),
                               msg->IsReply() ? (msg->IsFinalReply() ? "R" : "r") : "",
                               msg->GetReplyNumber());
    // The 2 stands for the blank line's "\r\n", which the next append writes.
    const unsigned headBytes = out->Count() - start + 2;
    StsInetErrorFileAppend(out, "\r\n(%u head + %u body bytes)\r\n", headBytes, msg->GetBodyBytes());
}

void StsInetErrorFileWrite(uint32_t key, const TFArray<char>& text) {
    // Seconds give the starting number; counting up from there keeps names distinct even for two
    // files in one second.
    if (!s_errorFile.fileNumber)
        s_errorFile.fileNumber = TimeGetSeconds();
    else
        ++s_errorFile.fileNumber;
    char name[64];
    StrPrintf(name, arrsize(name), "StsInetSocket_%u_{%u}.log", key, s_errorFile.fileNumber);
    char path[ENV_MAX_PATH * 3 + 64];
    ErrorGetUserDataFilePath(path, arrsize(path), name);
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    // The mode given to open is cut by the umask and ignored for an existing file, so it is set
    // again here.
    fchmod(file, 0600);
    unsigned written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (written < text.Count()) {
        const ssize_t bytes = write(file, text.Ptr() + written, text.Count() - written);
        if (bytes <= 0)
            break;
        written += unsigned(bytes);
    }
    close(file);
}

void StsInetErrorFileMake(uint32_t key, const StsError& error, IInetMsg* msg, const char* format,
                          va_list args) {
    char text[STS_INET_ERROR_FILE_TEXT_CHARS + 1];
    StrPrintfV(text, arrsize(text), format, args);
    TFArray<char> file;
    StsInetErrorFileAppend(&file, "%u (%u:%u:%u): %s\r\n", unsigned(error.code), error.server,
                           error.module, unsigned(error.line), text);
    if (msg)
        StsInetErrorFileWriteHead(&file, msg);
    StsInetErrorFileWrite(key, file);
    // Logged even when the file could not be opened.
    LogMsg(LOG_SEVERITY_ERROR, "%u (%u:%u:%u): %s", unsigned(error.code), error.server, error.module,
           unsigned(error.line), text);
}

}  // namespace

void StsInetErrorFileReport(const StsError& error, IInetMsg* msg, const char* format, ...) {
    va_list args;
    va_start(args, format);
    StsInetErrorFileReportV(error, msg, format, args);
    va_end(args);
}

void StsInetErrorFileReportV(const StsError& error, IInetMsg* msg, const char* format, va_list args) {
    // Also ends a report started from within another on the same thread.
    if (s_errorFile.busy.exchange(true, std::memory_order_acquire))
        return;
    const uint32_t key = StsInetErrorFileKey(msg, error.line);
    const uint32_t now = StsTimeNow();
    // A key held back by the interval is not remembered, so it can still be reported later.
    if (!StsInetErrorFileKnown(key) && StsInetErrorFileDue(now)) {
        StsInetErrorFileRemember(key, now);
        StsInetErrorFileMake(key, error, msg, format, args);
    }
    s_errorFile.busy.store(false, std::memory_order_release);
}

void StsInetErrorFileSetProgram(uint32_t programId) {
    s_errorFile.program.store(programId);
}

// The old keys may stay in the array, as keyCount 0 hides them. The program id and file number are
// kept. Busy is not taken, so no report may be running.
void StsInetErrorFileReset() {
    s_errorFile.keyCount = 0;
    s_errorFile.nextKey = 0;
    s_errorFile.reported = false;
    s_errorFile.lastReportMs = 0;
}
