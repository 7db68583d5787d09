#pragma once
// The log hook that keeps the last ten log lines for crash reports, until
// the core has it.

enum : unsigned {
    LOG_LINES_KEPT = 10,
    LOG_LINES_CHARS = 4096,
};

void LogLinesHookInstall();
void LogLinesHookRemove();
// The index-th newest kept line (0 the newest); empty when there is none.
const char16_t* LogLinesGet(unsigned index);
