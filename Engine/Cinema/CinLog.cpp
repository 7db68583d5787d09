/*
 * Formats log lines and hands them to the sinks chosen at opening, all through one static state.
 * CinLogPrint checks that the log is open and the level lets the kind through, formats into stack
 * buffers and calls CinLogEmit, which itself checks neither. Each print also marks the state as
 * written, which is how CinLogFrame knows that the past frame logged something.
 */
#include "Engine/Cinema/CinLog.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

enum : unsigned { CIN_LOG_PATH_BYTES = 1024 };

// Closing resets only open, written and file. Level, callback, flags and the memory text outlast
// it, so a host can set the level before opening and read the memory after closing.
struct CinLogState {
    bool open = false;
    uint32_t flags = 0;
    int level = CIN_LOG_DEFAULT_LEVEL;
    uint32_t frame = 0;
    bool written = false;
    FILE* file = nullptr;
    FCinLogCallback callback = nullptr;
    std::u16string memory;
};

CinLogState& CinLogGetState() {
    static CinLogState s_state;
    return s_state;
}

// The prefix format of a kind at the level, or null when the level hides it.
const char16_t* CinLogPrefix(int kind, int level) {
    // A higher level shows less: at 2 warnings and errors pass, at the default 3 only errors and
    // lines of other kinds. Those other kinds also get no newline, so the caller supplies it.
    switch (kind) {
        case CIN_LOG_INFO: return level <= 1 ? u"Info: %s\n" : nullptr;
        case CIN_LOG_WARNING: return level <= 2 ? u"Warning: %s\n" : nullptr;
        case CIN_LOG_ERROR: return level <= 3 ? u"Error: %s\n" : nullptr;
        default: return u"%s";
    }
}

void CinLogWriteFile(FILE* file, const char16_t* line) {
    // A UTF-16 unit takes at most three bytes in UTF-8: a message of 1023 units needs 3069, and
    // the spare 32 hold the ASCII prefix, the newline and the terminator.
    char utf8[CIN_LOG_LINE_CHARS * 3 + 32];
    StrUnicodeToUtf8(utf8, line, sizeof(utf8));
    fputs(utf8, file);
    fflush(file);
}

void CinLogPrintV(int kind, const char16_t* format, va_list args) {
    CinLogState& state = CinLogGetState();
    if (!state.open || !state.level)
        return;
    const char16_t* prefix = CinLogPrefix(kind, state.level);
    if (!prefix)
        return;
    char16_t text[CIN_LOG_LINE_CHARS];
    StrPrintfV(text, CIN_LOG_LINE_CHARS, format, args);
    // The longest prefix with its newline adds 10 characters, so 16 more keep a full message from
    // being cut.
    char16_t line[CIN_LOG_LINE_CHARS + 16];
    StrPrintf(line, CIN_LOG_LINE_CHARS + 16, prefix, text);
    CinLogEmit(kind, line);
    state.written = true;
}

}  // namespace

void CinLogOpen(uint32_t flags) {
    CinLogState& state = CinLogGetState();
    if (state.open)
        return;
    state.open = true;
    state.frame = 0;
    state.flags = flags;
    if (flags & CIN_LOG_FILE) {
        char path[CIN_LOG_PATH_BYTES];
        ErrorGetUserDataFilePath(path, sizeof(path), "Cinema.log");
        // A failed open leaves the file null; CinLogEmit tests for that, and the other sinks still
        // work.
        state.file = fopen(path, "wt");
    }
    CinLogPrint(CIN_LOG_INFO, u"Initializing cinema log.");
}

void CinLogClose() {
    CinLogPrint(CIN_LOG_INFO, u"Shutting down cinema log.");
    CinLogState& state = CinLogGetState();
    if (!state.open)
        return;
    if (state.file) {
        fclose(state.file);
        state.file = nullptr;
    }
    state.written = false;
    state.open = false;
}

bool CinLogIsOpen() {
    return CinLogGetState().open;
}

void CinLogPrint(int kind, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    CinLogPrintV(kind, format, args);
    va_end(args);
}

int CinLogEmit(int kind, const char16_t* line) {
    CinLogState& state = CinLogGetState();
    if ((state.flags & CIN_LOG_FILE) && state.file)
        CinLogWriteFile(state.file, line);
    // The terminator is stored too: a line of two characters adds three to the buffer.
    if (state.flags & CIN_LOG_MEMORY)
        state.memory.append(line, StrLen(line) + 1);
    // A callback takes the place of the console, while the file and the memory have already had
    // the line.
    if (state.callback)
        return state.callback(kind, line);
    if (state.flags & CIN_LOG_CONSOLE) {
        char utf8[CIN_LOG_LINE_CHARS * 3 + 32];
        StrUnicodeToUtf8(utf8, line, sizeof(utf8));
        fputs(utf8, stdout);
    }
    return 0;
}

void CinLogFrame() {
    CinLogState& state = CinLogGetState();
    if (!state.open)
        return;
    ++state.frame;
    if (state.written && (state.flags & CIN_LOG_FILE)) {
        CinLogPrint(CIN_LOG_INFO, u"=== CContext::Update() - Frame %d, Time = %.2f ===\n", int(state.frame),
                    double(TimeGetMs()) / 1000.0);
        // Has to follow the header's print, which sets the mark itself; cleared earlier, one
        // logged line would bring a header on every later frame.
        state.written = false;
    }
    // The swap gives the storage back, which clearing would keep.
    if ((state.flags & CIN_LOG_MEMORY) && state.memory.size() > CIN_LOG_MEMORY_LIMIT)
        std::u16string().swap(state.memory);
}

void CinLogSetLevel(int level) {
    CinLogGetState().level = level;
}

int CinLogGetLevel() {
    return CinLogGetState().level;
}

void CinLogSetCallback(FCinLogCallback callback) {
    CinLogGetState().callback = callback;
}

const char16_t* CinLogMemoryText() {
    return CinLogGetState().memory.c_str();
}

uint32_t CinLogMemoryChars() {
    return uint32_t(CinLogGetState().memory.size());
}

uint32_t CinLogFrameCount() {
    return CinLogGetState().frame;
}
