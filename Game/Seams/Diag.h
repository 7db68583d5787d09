#pragma once
// The network diagnostics, until they exist: the log file is written with
// one line that says no tests ran.

// Runs the diagnostics and writes their log to logPath.
void DiagRun(const char16_t* logPath);
