#pragma once
// The cinema log: lines of three kinds filtered by one level, written to the
// file "Cinema.log" in the user data folder, a memory buffer, a host's
// callback or the standard output, as the open flags say. Silent unless a
// host asks for it. Client context thread only.

#include <cstdint>

// Kinds of CinLogPrint. Any other kind is emitted as formatted, with no
// prefix, at every level but 0.
enum : int {
    CIN_LOG_INFO = 1,
    CIN_LOG_WARNING = 2,
    CIN_LOG_ERROR = 3,
};

// Sink flags of CinLogOpen.
enum : uint32_t {
    CIN_LOG_FILE = 0x1,
    CIN_LOG_DEBUGGER = 0x2,  // kept for the flag word; writes nowhere
    CIN_LOG_MEMORY = 0x4,
    CIN_LOG_CONSOLE = 0x8,
};

enum : unsigned {
    CIN_LOG_LINE_CHARS = 1024,       // a formatted message, terminator included
    CIN_LOG_MEMORY_LIMIT = 32768,    // the frame hook empties a larger buffer
    CIN_LOG_DEFAULT_LEVEL = 3,
};

// The host's callback: the kind and the finished line; its result is what
// the emit returns.
using FCinLogCallback = int (*)(int kind, const char16_t* line);

void CinLogOpen(uint32_t flags);
void CinLogClose();
bool CinLogIsOpen();
// Formats (the core's UTF-16 formatting) and emits a message of the kind.
void CinLogPrint(int kind, const char16_t* format, ...);
// Writes one finished line to the sinks; the callback's result, else 0.
int CinLogEmit(int kind, const char16_t* line);
// Once per context update: counts the frame, writes the frame header after
// a frame that logged, and empties an overgrown memory buffer.
void CinLogFrame();

void CinLogSetLevel(int level);
int CinLogGetLevel();
void CinLogSetCallback(FCinLogCallback callback);
// The memory buffer: its lines one after the other, each with its
// terminator (empty when none), and its length in characters.
const char16_t* CinLogMemoryText();
uint32_t CinLogMemoryChars();
// The frame counter of the frame hook.
uint32_t CinLogFrameCount();
