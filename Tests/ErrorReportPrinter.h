#pragma once
// For death tests: makes the error reporter print each report to stderr, so
// that the test can match what was reported. The line reads
// "<kind name> report: <message>", with " (signal N)" after an exception's.
// The process then ends with exit code 1, as after a default report.
void TestPrintErrorReports();
