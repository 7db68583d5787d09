#pragma once
// The sound engine: the one context behind AudioContext(). The interface
// thread (the caller of Init) creates objects and posts requests as cues;
// the "Audio Update" thread owns the device, loads the settings, runs the
// passes and carries out the cues.

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AuVolume.h"

#include "Core/Platform/Common/Sync.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class IThread;
class IThreadContext;

namespace Audio {

// Times of the engine's threads, in milliseconds.
enum : uint32_t {
    AUDIO_PASS_WAIT_MS = 33,           // longest sleep between two passes
    AUDIO_VOICE_CHAT_CHECK_MS = 5000,  // between two looks for voice-chat programs
    // How long Init waits for the update thread to open the device and load
    // the settings, and Shutdown for it to finish; past them the thread is
    // given up with an Error line.
    AUDIO_START_WAIT_MS = 10000,
    AUDIO_STOP_WAIT_MS = 10000,
};

// Cue kinds of the context's own queue.
enum EContextCue : int32_t {
    CONTEXT_CUE_LOAD_PLAYLISTS = 1,
    CONTEXT_CUE_FLUSH_CACHE = 2,
    CONTEXT_CUE_PLAY_MUSIC = 10,  // + priority, up to 14
    CONTEXT_CUE_RELEASE_SNAPSHOT = 15,
    CONTEXT_CUE_SET_SNAPSHOT = 17,
    CONTEXT_CUE_SKIP_MUSIC = 18,
    CONTEXT_CUE_STOP_SCRIPTS = 20,
    CONTEXT_CUE_STOP_MUSIC = 21,
};

// Option flags of Init's options text.
enum : uint32_t {
    AUDIO_OPTION_FORCE_STEREO = 0x1,
    AUDIO_OPTION_LARGE_BUFFER = 0x2,
    AUDIO_OPTION_LOG = 0x4,
    AUDIO_OPTION_NO_DSP = 0x8,
};
// The flags of the options text (null: none): each name anywhere in it, in
// any case of A to Z.
uint32_t AudioParseOptions(const char16_t* options);

// Where the engine looks for running programs (a test's stand-in for
// /proc; copied; null: /proc).
void AudioSetProcRoot(const char* procRoot);
// The limits of Init's and Shutdown's waits (tests shorten them).
void AudioSetThreadWaits(uint32_t startMs, uint32_t stopMs);
// The option flags of the running engine (nodsp is read by sounds and
// reverb).
uint32_t AudioGetOptions();
// The master volume the last pass set (0 muted, the voice-chat volume while
// a voice-chat program runs, else 1).
float AudioGetMasterVolume();

// What sounds and meta sounds read on the update thread: the solo id (0:
// off), a request for another pass at once, the listener (world units) and
// its reference point, and the engine's property entry of a name (created
// when missing; null while the engine does not run).
class CPropertyEntry;
Token64 AudioGetSolo();
void AudioRequestPass();
void AudioGetListener(Vec3* position, Vec3* forward);
Vec3 AudioGetListenerReference();
CPropertyEntry* AudioGetGlobalProperty(Token64 name);

// A cue of the context's own queue (EContextCue) from byte code, due after
// delaySeconds; a delay of 0 wakes the update thread. Nothing while the
// engine does not run.
void AudioPostEngineCue(int32_t kind, Token64 token, float delaySeconds);

}  // namespace Audio
