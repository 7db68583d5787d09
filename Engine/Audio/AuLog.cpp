/*
 * Turns a kind, a format and its arguments into one finished line and hands it to the sinks chosen
 * at AudioLogInit. The log functions share one static state and take its lock, so a line is
 * formatted and written as a whole before another thread's. AudioLogFrameHeader calls LogPrint
 * with that lock held, which therefore has to be one the same thread can enter again. Nothing is
 * written until the log is initialised and a level other than 0 is set.
 */
#include "Engine/Audio/AuLog.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/File.h"

#include <cstdarg>
#include <cstdio>

namespace {

enum : unsigned { AUDIO_LOG_PATH_BYTES = 1024 };

struct AudioLogState {
    CCritSect lock;
    bool initialized = false;
    int level = 0;
    uint32_t sinks = 0;
    FILE* file = nullptr;
    TFArray<char16_t, CArenaAllocator> memory{MEM_ARENA_AUDIO};
    unsigned frame = 0;
    bool lineWritten = false;
    Audio::FAudioLogCallback callback = nullptr;
};

AudioLogState& AudioLogGetState() {
    static AudioLogState s_state;
    return s_state;
}

// The result doubles as the format for the finished text, whose own percent signs are thus not
// read again; null means the level filters the kind out.
const char16_t* AudioLogPrefix(int kind, int level) {
    switch (kind) {
        case AUDIO_LOG_INFO: return level < 2 ? u"Info: %s" : nullptr;
        case AUDIO_LOG_WARNING: return level < 3 ? u"Warning: %s" : nullptr;
        case AUDIO_LOG_ERROR: return level < 4 ? u"Error: %s" : nullptr;
        default: return u"%s";
    }
}

void AudioLogWriteFile(FILE* file, const char16_t* line) {
    // One UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units),
    // so 1536 bytes hold a full line with its terminator.
    char utf8[AUDIO_LOG_LINE_CHARS * 3];
    StrUnicodeToUtf8(utf8, line, sizeof(utf8));
    fputs(utf8, file);
    fputc('\n', file);
    fflush(file);
}

// Writes one finished line to the sinks; the lock is held.
void AudioLogWriteLine(AudioLogState& state, int kind, const char16_t* line) {
    if ((state.sinks & AUDIO_LOG_SINK_FILE) && state.file)
        AudioLogWriteFile(state.file, line);
    // The terminator goes in too, as the only mark between lines in the buffer.
    if (state.sinks & AUDIO_LOG_SINK_MEMORY)
        state.memory.Add(line, StrLen(line) + 1);
    if (state.callback)
        state.callback(kind, line);
    else if (state.sinks & AUDIO_LOG_SINK_DEBUG)
        LogMsg(LOG_SEVERITY_DEBUG, u"%s", line);
    // Set whatever the sinks, and read by AudioLogFrameHeader to leave out headers for quiet
    // frames.
    state.lineWritten = true;
}

void AudioLogPrintV(int kind, const char16_t* format, va_list args) {
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    if (!state.initialized || !state.level || kind == AUDIO_LOG_NONE)
        return;
    const char16_t* prefix = AudioLogPrefix(kind, state.level);
    if (!prefix)
        return;
    char16_t text[AUDIO_LOG_LINE_CHARS];
    StrPrintfV(text, AUDIO_LOG_LINE_CHARS, format, args);
    char16_t line[AUDIO_LOG_LINE_CHARS];
    StrPrintf(line, AUDIO_LOG_LINE_CHARS, prefix, text);
    AudioLogWriteLine(state, kind, line);
}

}  // namespace

namespace Audio {

void LogPrint(int kind, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    AudioLogPrintV(kind, format, args);
    va_end(args);
}

CLogTokenText::CLogTokenText(Token64 token) {
    Token64ToStr(token, m_text, AUDIO_LOG_TOKEN_CHARS);
}

CFileDisplayName::CFileDisplayName(const char16_t* name) : m_text(FileRefFormatName(name)) {}

CFileDisplayName::~CFileDisplayName() {
    MemFree(m_text);
}

}  // namespace Audio

void AudioLogInit(uint32_t sinkFlags) {
    AudioLogState& state = AudioLogGetState();
    {
        CCritSectScope scope(state.lock);
        if (state.initialized)
            return;
        state.frame = 0;
        state.initialized = true;
        state.sinks = sinkFlags;
        if (sinkFlags & AUDIO_LOG_SINK_FILE) {
            char path[AUDIO_LOG_PATH_BYTES];
            ErrorGetUserDataFilePath(path, sizeof(path), "Audio.log");
            state.file = fopen(path, "wt");
        }
    }
    // Printed once the state is filled in, so it can reach the new file; at the initial level 0 it
    // is dropped.
    Audio::LogPrint(AUDIO_LOG_INFO, u"Initializing audio log.");
}

void AudioLogShutdown() {
    // Comes before the file is closed so that it is still written there.
    Audio::LogPrint(AUDIO_LOG_INFO, u"Shutting down audio log.");
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    if (state.file) {
        fclose(state.file);
        state.file = nullptr;
    }
    state.lineWritten = false;
}

void AudioLogFrameHeader(double clockSeconds) {
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    if (!state.initialized)
        return;
    ++state.frame;
    if (state.lineWritten && (state.sinks & AUDIO_LOG_SINK_FILE)) {
        Audio::LogPrint(AUDIO_LOG_INFO, u"=== System::Update() - Frame %d, Time = %.2f ===\n",
                      int(state.frame), clockSeconds);
        // LogPrint may just have set this flag for the header itself; without the reset each frame
        // would write a header because of the one before.
        state.lineWritten = false;
    }
    if ((state.sinks & AUDIO_LOG_SINK_MEMORY) && state.memory.Count() > AUDIO_LOG_MEMORY_LIMIT)
        state.memory.SetCount(0);
}

void AudioLogGetText(TFArray<char16_t, CArenaAllocator>& dest) {
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    // Emptied first, since the swap leaves the log with what dest held.
    dest.SetCount(0);
    dest.Swap(state.memory);
}

void AudioLogSetLevel(int level) {
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    state.level = level;
}

void AudioLogReset() {
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    if (state.file)
        fclose(state.file);
    // AudioLogShutdown leaves this set; clearing it here lets the next AudioLogInit open a file
    // again.
    state.initialized = false;
    state.level = 0;
    state.sinks = 0;
    state.file = nullptr;
    state.memory.Free();
    state.frame = 0;
    state.lineWritten = false;
    state.callback = nullptr;
}

void AudioLogSetCallback(Audio::FAudioLogCallback callback) {
    AudioLogState& state = AudioLogGetState();
    CCritSectScope scope(state.lock);
    state.callback = callback;
}
