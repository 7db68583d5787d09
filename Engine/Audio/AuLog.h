#pragma once
// The sound engine's own log: lines of four kinds filtered by one level,
// written to up to three sinks (the file "Audio.log" in the user data
// folder, a memory buffer the engine's owner reads back, and the program's
// debug output) or handed to a callback instead of the debug output. Both
// engine threads may log; a lock orders the lines.

#include "Core/Collections/Allocator.h"
#include "Core/Collections/Array.h"
#include "Engine/Audio/Audio.h"
#include "Services/Token/Token.h"

#include <cstdint>

// Kinds of LogPrint. Any kind above AUDIO_LOG_ERROR (or below
// AUDIO_LOG_NONE) is raw text, written at every level but 0.
enum : int {
    AUDIO_LOG_NONE = 0,
    AUDIO_LOG_INFO = 1,
    AUDIO_LOG_WARNING = 2,
    AUDIO_LOG_ERROR = 3,
};

// Sink flags of AudioLogInit.
enum : uint32_t {
    AUDIO_LOG_SINK_FILE = 0x1,
    AUDIO_LOG_SINK_UNUSED = 0x2,
    AUDIO_LOG_SINK_MEMORY = 0x4,
    AUDIO_LOG_SINK_DEBUG = 0x8,
};

enum : unsigned {
    AUDIO_LOG_LINE_CHARS = 512,          // a line with its prefix, terminator included
    AUDIO_LOG_MEMORY_LIMIT = 32768,      // the frame header empties a larger buffer
    AUDIO_LOG_TOKEN_CHARS = 32,
};

namespace Audio {


// Formats and writes one line; level 1 writes every kind, 2 warnings and
// errors, 3 errors only, 4 and above none but raw text; level 0 nothing.
void LogPrint(int kind, const char16_t* format, ...);

// The text of a token for one log line. Each call has its own buffer, which
// lives as long as the returned value (for a LogPrint argument: the whole
// call), so both engine threads may ask at once.
class CLogTokenText {
public:
    explicit CLogTokenText(Token64 token);
    const char16_t* Str() const { return m_text; }

private:
    char16_t m_text[AUDIO_LOG_TOKEN_CHARS];
};

// The display form of a file name for the log: an archive file reference
// as its file id ("%#08x"), any other name as it stands.
class CFileDisplayName {
public:
    explicit CFileDisplayName(const char16_t* name);
    ~CFileDisplayName();
    CFileDisplayName(const CFileDisplayName&) = delete;
    CFileDisplayName& operator=(const CFileDisplayName&) = delete;
    const char16_t* Str() const { return m_text ? m_text : u""; }

private:
    char16_t* m_text;
};

}  // namespace Audio

// Only the first call does anything: stores the sinks and, with the file
// sink, creates "Audio.log" anew in the user data folder. A log shut down
// stays initialised, so a later start keeps level and memory buffer.
void AudioLogInit(uint32_t sinkFlags);
// Closes the file; the memory buffer, level and callback stay.
void AudioLogShutdown();
// Once per engine pass: counts the frame, writes the frame line to the file
// when anything was written since the last one, and empties a memory buffer
// that has grown past AUDIO_LOG_MEMORY_LIMIT units. clockSeconds is the audio
// clock's total time.
void AudioLogFrameHeader(double clockSeconds);
// Moves the memory buffer into dest: the lines, each with its terminator.
void AudioLogGetText(TFArray<char16_t, CArenaAllocator>& dest);
void AudioLogSetLevel(int level);
// Null restores the debug output.
// The callback receives each written line (and its kind) instead of the
// debug output, called under the log lock.
void AudioLogSetCallback(Audio::FAudioLogCallback callback);
// Closes the file and forgets everything, as in a process that has not
// logged yet (for tests, which share one process).
void AudioLogReset();
