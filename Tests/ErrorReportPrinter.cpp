#include "Tests/ErrorReportPrinter.h"

#include "Core/Platform/Common/Error.h"

#include <cstdio>

namespace {

uint32_t ErrorReportPrinterHandler(const IErrorReportInfo* info) {
    const ErrorExceptionPointers* pointers = info->GetExceptionPointers();
    if (info->GetKind() == ERROR_KIND_EXCEPTION && pointers && pointers->info)
        fprintf(stderr, "%s report: %s (signal %d)\n", ErrorGetKindName(info->GetKind()),
                info->GetMessageText(), pointers->info->si_signo);
    else
        fprintf(stderr, "%s report: %s\n", ErrorGetKindName(info->GetKind()),
                info->GetMessageText());
    return 0;
}

}  // namespace

void TestPrintErrorReports() {
    ErrorSetReportHandler(ErrorReportPrinterHandler, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
}
