#pragma once
// Error reporter: assertions, fatal errors and operating-system exceptions
// all end in one report handler.

// Test support: while a recorder is set, a failed assertion is handed to it
// and the asserting call then goes on, as after a debugger continued it.
// Null restores normal reporting.
using FErrorAssertRecorder = void (*)(const char* expression, const char* file, unsigned line);
void ErrorSetAssertRecorder(FErrorAssertRecorder recorder);

// Error kinds, in the order of their report names.
enum ErrorKind : unsigned {
    ERROR_KIND_ASSERTION,
    ERROR_KIND_DEADLOCK,
    ERROR_KIND_EXCEPTION,
    ERROR_KIND_FATAL,
    ERROR_KIND_MEM_LEAK,
    ERROR_KIND_OUT_OF_MEMORY,
    ERROR_KIND_LOGGING_THREADS,
    ERROR_KIND_HANDLE_LEAK,
    ERROR_KINDS
};

// Reports an error of any kind; returns only when the configured behaviour
// lets the program go on (and at once for a deferred handle leak).
void ErrorFatal(unsigned kind, const char* message, const char* file, unsigned line,
                const char* description);
