#pragma once
// For death tests: makes the error reporter print each report to stderr, so
// that the test can match what was reported. A report takes two lines:
//   "<kind name> report: <message>", with " (signal N)" after an exception's;
//   "  at <file>(<line>)", with ": <description>" when there is one.
// The process then ends with exit code 1, as after a default report.

#include <cstdint>

class IErrorReportInfo;

void TestPrintErrorReports();
// The handler that prints, for a test that registers it with other
// behaviours or calls it from a handler of its own. Answers 0.
uint32_t TestPrintErrorReport(const IErrorReportInfo* info);
