#pragma once
// Crash report text: one report-information object becomes the plain text
// that goes to the crash log, the crash dialog and the mail. A report never
// takes memory from the arenas: its block comes straight from virtual memory
// and all formatting is done on the stack, so it can be written from a
// signal handler and when the arenas are spent or damaged.

#include "Core/Platform/Common/Error.h"

#include <cstdarg>
#include <cstdint>

// What a custom report procedure writes into.
class IErrorCustomReport {
public:
    // Appends "*--> title <--*" and a line end.
    virtual void Section(const char* title) = 0;
    // Appends printf-style text (the core's formatter), cut to the space
    // left; a bare line feed becomes a blank.
    virtual void Printf(const char* format, ...) = 0;

protected:
    ~IErrorCustomReport() = default;
};

namespace Error::Posix {

// The report text follows the object in the same memory block.
class CErrorReport final : public IErrorCustomReport {
public:
    CErrorReport(uint32_t build, uint32_t capacity);
    void Section(const char* title) override;
    void Printf(const char* format, ...) override;
    void PrintfV(const char* format, va_list args);

    const char* GetText() const { return m_text; }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetBuild() const { return m_build; }
    const char* GetApp() const { return m_app; }

    // The 16-character text column of a memory row: appended only when it
    // fits whole; bytes outside 32..126 show as ".".
    void AppendTextColumn(const uint8_t* bytes);

private:
    uint32_t m_length = 0;
    char m_app[64];
    uint32_t m_build;
    uint32_t m_capacity;  // the most characters the text may hold
    char* m_text;         // follows the object in its block; always terminated
};

}  // namespace Error::Posix

// Builds the report of one failure; null when no memory block could be had.
// logText (the newest log lines) may be null.
Error::Posix::CErrorReport* ErrorReportCreate(const IErrorReportInfo* info, const char* logText);
void ErrorReportFree(Error::Posix::CErrorReport* report);
const char* ErrorReportGetText(const Error::Posix::CErrorReport* report);

// Builds the report and writes its text to a file descriptor; false when
// there was no memory for it or the write failed.
bool ErrorReportWrite(const IErrorReportInfo* info, const char* logText, int fd);
// Appends the report to "Corvanth.log" in the user data folder.
bool ErrorReportAppendToCrashLog(const IErrorReportInfo* info, const char* logText);

// Replaces the custom section that ends every report with
// "*--> title <--*", a line end, text and a line end.
void ErrorSetCustomSection(const char16_t* title, const char16_t* text);

// The signed-in account name, shown after the program's name on the "App"
// line of later reports: at most ERROR_USER_NAME_CHARS - 1 characters,
// control characters (line ends) dropped; null or empty clears it. Only the
// name: never a password.
enum : unsigned { ERROR_USER_NAME_CHARS = 64 };
void ErrorSetUserName(const char16_t* name);
const char16_t* ErrorGetUserName();

// Registered by the crash handler: program id and build number (shown when
// non-zero) and the crash-report flags.
void ErrorReportSetProgram(uint32_t programId, uint32_t build, uint32_t flags);

// The stack walker. Linked in; Load records its path and version once and
// logs them, and answers whether it is there.
bool DebugHelpLoad();
bool DebugHelpIsLoaded();
void DebugHelpGetPath(char* dest, unsigned bytes);
void DebugHelpGetVersion(uint32_t version[4]);
