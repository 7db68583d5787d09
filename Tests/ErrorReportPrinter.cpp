/*
 * Prints a report in pieces, adding the signal and description only when present, and registers
 * that printer with terminating behaviour for both assertions and exceptions.
 */
#include "Tests/ErrorReportPrinter.h"

#include "Core/Platform/Common/Error.h"

#include <cstdio>

uint32_t TestPrintErrorReport(const IErrorReportInfo* info) {
    fprintf(stderr, "%s report: %s", ErrorGetKindName(info->GetKind()), info->GetMessageText());
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    // Both pointers are checked first, so an exception without signal details still prints its
    // message.
    if (info->GetKind() == ERROR_KIND_EXCEPTION && pointers && pointers->info)
        fprintf(stderr, " (signal %d)", pointers->info->si_signo);
    fprintf(stderr, "\n  at %s(%u)", info->GetFile(), info->GetLine());
    if (info->GetDescription())
        fprintf(stderr, ": %s", info->GetDescription());
    fprintf(stderr, "\n");
    return 0;
}

void TestPrintErrorReports() {
    ErrorSetReportHandler(TestPrintErrorReport, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
}
