#pragma once
// The error file of protocol errors in received messages. A report logs
// "code (server:module:line): text" at severity Error and writes that line,
// the message's start line and headers and its head and body lengths (never
// the body, which may carry credentials) into a new file
// "StsInetSocket_<key>_{<n>}.log" in the user data folder, readable by the
// user alone. Reports are thinned out: the key hashes protocol, command and
// the record's line, and a key among the last four reported is skipped; at
// most one report is made per 60,001 ms (every one in a program whose id is
// 2 modulo 100); a report that starts while another is written is skipped.

#include "Services/StsLib/StsError.h"

#include <cstdarg>
#include <cstdint>

class IInetMsg;

// The text is the format expanded (at most 1,024 characters). msg may be
// null (then protocol and command are empty and no head is written).
void StsInetErrorFileReport(const StsError& error, IInetMsg* msg, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void StsInetErrorFileReportV(const StsError& error, IInetMsg* msg, const char* format, va_list args);

// The process's program id (it decides whether reports are rate limited);
// the message layer sets it when it makes a manager.
void StsInetErrorFileSetProgram(uint32_t programId);
// Test support: forgets the keys and the time of the last report.
void StsInetErrorFileReset();
