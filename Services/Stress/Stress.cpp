/*
 * Connects the self-test to the process. StressRun forwards to one shared runner, while
 * StressSetup and StressSetMessageProc store the name and message procedure that StressFail uses
 * to inform the user before it ends the process.
 */
#include "Services/Stress/Stress.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/CrashHandler.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Stress/StressRunner.h"
#include "Services/Url/Url.h"

#include <unistd.h>

namespace {

// Holds a name of 255 characters together with the fixed text, which is under 200.
constexpr unsigned kStressFailTextBytes = 512;

char s_stressAppName[STRESS_APP_NAME_CHARS] = "The application";

void StressLogMessage(const char* caption, const char* text) {
    LogMsg(LOG_SEVERITY_ERROR, "%s: %s", caption, text);
}

FStressShowMessage s_stressShowMessage = StressLogMessage;

// Made on the first run; the buffer is freed at process exit.
CStressRunner& StressGetRunner() {
    static CStressRunner s_runner(TimeGetMs);
    return s_runner;
}

}  // namespace

// The flag is only ever added: a later call with enabled false changes the name and leaves the bit
// set.
void StressSetup(const char* name, bool enabled) {
    StrCopy(s_stressAppName, name, STRESS_APP_NAME_CHARS);
    if (enabled)
        ErrorSetReportFlags(ErrorGetReportFlags() | STRESS_REPORT_FLAG);
}

bool StressRun(uint32_t budgetMs) {
    return StressGetRunner().Run(budgetMs);
}

void StressFail() {
    if (s_stressAppName[0])
        UrlOpen(URL_ID_SUPPORT_HARDWARE_FAILURE);
    char text[kStressFailTextBytes];
    StrPrintf(text, sizeof(text),
              "%s detected a possible hardware malfunction. This may be due to a faulty or "
              "overheating processor or memory chip. The application will now terminate.",
              s_stressAppName);
    s_stressShowMessage(s_stressAppName, text);
    MemSetFatalFlag();
    // Unlike exit, this runs no static destructors or atexit handlers.
    _exit(1);
}

void StressSetMessageProc(FStressShowMessage proc) {
    s_stressShowMessage = proc ? proc : StressLogMessage;
}
