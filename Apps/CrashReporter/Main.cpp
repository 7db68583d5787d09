// The crash reporter: started by the crash handler of a failed process with
// the report file and what the mail needs, it shows the crash dialog and
// sends the report only when the user asks for it.
//
// Arguments: "--crash-report" <report file> <kind> <application> <build>
// <source file> <line> <reply address> <ten dialog texts>.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/CrashHandler.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/CrashDialog/CrashDialog.h"
#include "Kits/Win32/Win32.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int s_reporterArgs = 9 + ERROR_DIALOG_TEXTS;
constexpr unsigned s_reporterMaxReport = 4u << 20;

// Reads the report and deletes the file: it holds the crash details, which
// the crash log keeps already. The text is always terminated.
void ReporterTakeReport(const char* path, TFArray<char>& text) {
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        char chunk[65536];
        for (;;) {
            const ssize_t got = read(file, chunk, sizeof(chunk));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || text.Count() + unsigned(got) > s_reporterMaxReport)
                break;
            text.Add(chunk, unsigned(got));
        }
        close(file);
        unlink(path);
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "CrashReporter: cannot read the report file %s", path);
    }
    text.Add('\0');
}

}  // namespace

int main(int argc, char** argv) {
    LogAddCallback(LogToStderr);
    if (argc != s_reporterArgs || StrCmp(argv[1], "--crash-report")) {
        LogMsg(LOG_SEVERITY_ERROR, "CrashReporter: started without a crash report");
        return 2;
    }
    TFArray<char> text;
    ReporterTakeReport(argv[2], text);
    int32_t width = 0;
    int32_t height = 0;
    WinGetScreenSize(&width, &height);
    if (!width || !height) {
        LogMsg(LOG_SEVERITY_ERROR, "CrashReporter: no display, the crash report is neither shown nor sent");
        return 1;
    }
    ErrorSetDialogTexts(ERROR_DIALOG_TEXTS, argv + 9);
    char16_t reply[ERROR_REPLY_ADDRESS_CHARS];
    StrUtf8ToUnicode(reply, argv[8], arrsize(reply));
    ErrorSetReplyAddress(reply);
    const ErrorMailReport report = {argv[3], argv[4], StrToUnsigned(argv[5]), argv[6], StrToUnsigned(argv[7]),
                                    text.Ptr()};
    ErrorMailSettings settings;
    const bool haveMail = ErrorMailGetSettings(&settings);
    CrashDialogRun(report, haveMail ? &settings : nullptr);
    LogRemoveCallback(LogToStderr);
    return 0;
}
