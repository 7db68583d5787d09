#pragma once
// The parts of the crash report text; every one writes with no arena memory.

#include "Core/Platform/Common/CrashReport.h"

#include <cstddef>
#include <cstdint>

namespace Error::Posix {

// The application block: program, command line, failing module, time.
void CrashReportApplication(CErrorReport* report, const IErrorReportInfo* info,
                            uintptr_t failingInstruction);
// The machine: name, addresses, processors, system and process memory.
void CrashReportSystem(CErrorReport* report);
// The stack walker's path and version.
void CrashReportWalker(CErrorReport* report);
// One thread: name, stack trace and, unless dumps is false, registers and
// the memory around them. callLocation, when given, stands in for the
// context's instruction, stack and frame pointers.
void CrashReportThread(CErrorReport* report, const IErrorReportInfo* info, unsigned index,
                       const ErrorCallLocation* callLocation, bool dumps);

// Registered by the crash handler.
uint32_t CrashReportGetProgramId();
uint32_t CrashReportGetFlags();

// Copies bytes of this process's memory; false when any of them cannot be
// read.
bool CrashReportReadMemory(uintptr_t address, void* dest, size_t bytes);
// Reads up to bytes - 1 bytes of a small file and terminates them; answers
// the length (0 when the file cannot be read).
unsigned CrashReportReadFile(const char* path, char* dest, unsigned bytes);
// The number after "key" at the start of a line of text; 0 when absent.
uint64_t CrashReportFindNumber(const char* text, const char* key);

}  // namespace Error::Posix
