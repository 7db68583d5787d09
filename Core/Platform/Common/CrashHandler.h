#pragma once
// The program's crash handler: writes the report to "Corvanth.log" and the
// dump to "Crash.dmp", then starts the crash reporter process, which shows
// the dialog and sends the report by mail. The handler may run in a signal
// handler, so it only writes files and starts that process.

#include "Core/Platform/Common/Error.h"

#include <cstdint>

// Crash-report flags.
enum : uint32_t {
    ERROR_REPORT_FLAG_NO_DIALOG   = 4,  // neither dialog nor mail
    ERROR_REPORT_FLAG_SILENT_SEND = 8,  // asks for mail without dialog; never honoured
};

enum : unsigned {
    ERROR_DIALOG_TEXTS       = 10,
    ERROR_REPLY_ADDRESS_CHARS = 128,
    ERROR_LOG_RING_BYTES     = 2048,
    ERROR_LOG_LINE_CHARS     = 1021,
    ERROR_MAIL_TIMEOUT_MS    = 60000,
    ERROR_MAIL_NOTES_CHARS   = 512,
    ERROR_MAIL_NOTES_BYTES   = 1536,
};

// The registered report handler; answers 0.
uint32_t ErrorCrashHandler(const IErrorReportInfo* info);
// The registered log hook: keeps the newest "Error" lines for the report.
void ErrorLogRingAppend(const char16_t* line);
// The newest error lines, CR LF after each; always terminated.
const char* ErrorLogRingGetText();
// Registers ErrorCrashHandler and ErrorLogRingAppend with program id 101 and
// build number 14058; the executable calls it at start.
void ErrorCrashHandlerInstall();

void ErrorSetReportConfig(uint32_t build, uint32_t programId, uint32_t flags);
void ErrorSetReportFlags(uint32_t flags);
uint32_t ErrorGetReportFlags();
// Characters above 127 become "?", CR and LF are dropped.
void ErrorSetReplyAddress(const char16_t* address);
const char* ErrorGetReplyAddress();
// Replaces the whole table when count is ERROR_DIALOG_TEXTS; the texts must
// live for the rest of the run.
void ErrorSetDialogTexts(unsigned count, const char* const* texts);
const char* ErrorGetDialogText(unsigned index);

// Appends the report text to a file (a relative name lies in the user data
// folder); false when it cannot be opened or written.
bool ErrorAppendToLog(const char* text, unsigned length, const char* name);
// Writes the program's own dump (docs/core-crash.md); nothing without
// exception pointers or threads. A relative name lies in the user data
// folder. False when nothing was written.
bool ErrorWriteDump(const IErrorReportInfo* info, const char* name);

// Test seam: the executable started as crash reporter (default: "CrashReporter"
// beside the executable). The text is kept, not copied.
void ErrorSetReporterPath(const char* path);

// Everything the mail says about one report.
struct ErrorMailReport {
    const char* kindName;
    const char* app;
    uint32_t build;
    const char* file;  // the failing source file; named after its last separator
    unsigned line;
    const char* text;  // the report text
};

// The mail server settings: "KX_CRASH_MAIL_SERVER" (host, optionally ":"
// and port), "KX_CRASH_MAIL_TO" (addresses separated by ";"),
// "KX_CRASH_MAIL_FROM" (the no-reply sender) and "KX_CRASH_MAIL_DOMAIN"
// (named in the greeting). False when the server or recipient is missing.
struct ErrorMailSettings {
    char server[256];
    char recipients[512];
    char sender[ERROR_REPLY_ADDRESS_CHARS];
    char domain[128];
};
bool ErrorMailGetSettings(ErrorMailSettings* settings);

class CErrorMailJob;
// Starts a mail job for the report (the caller keeps the report and
// settings alive until the job is done). notes are UTF-8 and may be null.
// Asynchronous: answers the running job. Synchronous: runs it on the
// calling thread, answers null and stores the exit code in *syncExitCode.
CErrorMailJob* ErrorMailStart(const ErrorMailSettings& settings, const ErrorMailReport& report,
                              const char* notes, bool synchronous, bool includeReply,
                              uint32_t* syncExitCode = nullptr);
// A null job counts as done with exit code 0; exit code 0 = sent, 1 = failed.
bool ErrorMailIsDone(CErrorMailJob* job, uint32_t* exitCode);
// Stops a job (closing its connection), waits for it and frees it; a done
// job is only freed.
void ErrorMailAbort(CErrorMailJob* job);
