#pragma once
// The sound kit: a system that mixes sounds played on channels through
// channel groups and effect units into one output. Sounds come from WAV
// (PCM), Ogg Vorbis and FLAC files or memory images, from playlists (m3u,
// pls) and from a caller's PCM read callback. The mixer runs in 32-bit float
// at the output rate; 3D channels are panned and attenuated against one
// listener. Output goes to the sound card through SDL2 audio (its callback
// thread mixes), to nothing ("no sound": a clock that mixes nothing), or to
// an offline sink that the caller pulls block by block.
//
// Kit objects are 32-bit handles: a table index with a generation count, so
// a handle of an object that has gone (a stolen or ended channel, a released
// sound) is refused with FMOD_ERR_INVALID_HANDLE and never reaches another
// object. Handle 0 is "none". The wrappers below hold a handle and nothing
// else; copying one copies the handle.
//
// Every call returns an FMOD_RESULT; on failure out-arguments keep their
// values unless a call says otherwise. One thread uses a system at a time;
// the mixer thread (SDL's callback, or the offline caller) never allocates
// and never waits on a lock that a kit call holds for longer than a table
// update. Read callbacks run on the mixer thread (effect units) or the
// stream thread (PCM streams).

#include <cstddef>
#include <cstdint>

enum FMOD_RESULT : int32_t {
    FMOD_OK = 0,
    FMOD_ERR_BADCOMMAND,       // not possible on this object (e.g. seek on a stream that cannot)
    FMOD_ERR_CHANNEL_STOLEN,   // the channel was taken by a more important sound
    FMOD_ERR_DSP_NOTFOUND,     // no such effect unit or input
    FMOD_ERR_FILE_BAD,         // the file's data is damaged
    FMOD_ERR_FILE_EOF,         // read past the end
    FMOD_ERR_FILE_NOTFOUND,    // no such file
    FMOD_ERR_FORMAT,           // not a format the kit reads
    FMOD_ERR_INITIALIZED,      // not possible after init
    FMOD_ERR_INTERNAL,         // a callback or backend failed
    FMOD_ERR_INVALID_HANDLE,   // handle 0, released or of another kind
    FMOD_ERR_INVALID_PARAM,    // an argument out of range
    FMOD_ERR_MAXAUDIBLE,       // the sound group's audible limit is reached
    FMOD_ERR_MEMORY,           // out of memory
    FMOD_ERR_NOTREADY,         // a non-blocking sound is still opening
    FMOD_ERR_OUTPUT_CREATEBUFFER,  // the output refused the speaker mode
    FMOD_ERR_OUTPUT_INIT,      // the output could not start
    FMOD_ERR_TAGNOTFOUND,      // no tag of that name and index
    FMOD_ERR_UNINITIALIZED,    // not possible before init
    FMOD_ERR_UNSUPPORTED,      // an effect unit kind the kit does not have
};

// Sound and channel mode bits.
typedef uint32_t FMOD_MODE;
enum : FMOD_MODE {
    FMOD_DEFAULT = 0,
    FMOD_LOOP_OFF = 0x1,
    FMOD_LOOP_NORMAL = 0x2,
    FMOD_LOOP_BIDI = 0x4,
    FMOD_2D = 0x8,
    FMOD_3D = 0x10,
    FMOD_HARDWARE = 0x20,
    FMOD_SOFTWARE = 0x40,
    FMOD_CREATESTREAM = 0x80,
    FMOD_CREATESAMPLE = 0x100,
    FMOD_CREATECOMPRESSEDSAMPLE = 0x200,
    FMOD_OPENUSER = 0x400,
    FMOD_OPENMEMORY = 0x800,
    FMOD_ACCURATETIME = 0x4000,
    FMOD_NONBLOCKING = 0x10000,
    FMOD_3D_HEADRELATIVE = 0x40000,
    FMOD_3D_WORLDRELATIVE = 0x80000,
    FMOD_UNICODE = 0x1000000,
    FMOD_3D_CUSTOMROLLOFF = 0x4000000,
    FMOD_OPENMEMORY_POINT = 0x10000000,
};

typedef uint32_t FMOD_INITFLAGS;
enum : FMOD_INITFLAGS {
    FMOD_INIT_NORMAL = 0,
    // An occluded 3D channel also passes a low-pass filter.
    FMOD_INIT_OCCLUSION_LOWPASS = 0x100,
};

typedef uint32_t FMOD_CAPS;
enum : FMOD_CAPS {
    FMOD_CAPS_NONE = 0,
    FMOD_CAPS_HARDWARE = 0x1,
    // The user switched hardware acceleration off.
    FMOD_CAPS_HARDWARE_EMULATED = 0x2,
};

enum FMOD_SPEAKERMODE : int32_t {
    FMOD_SPEAKERMODE_RAW,
    FMOD_SPEAKERMODE_MONO,
    FMOD_SPEAKERMODE_STEREO,
    FMOD_SPEAKERMODE_QUAD,
    FMOD_SPEAKERMODE_SURROUND,
    FMOD_SPEAKERMODE_5POINT1,
    FMOD_SPEAKERMODE_7POINT1,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX,  // matrix-encoded stereo
    FMOD_SPEAKERMODE_MYEARS,         // headphone virtualisation, stereo
};

enum FMOD_SOUND_FORMAT : int32_t {
    FMOD_SOUND_FORMAT_NONE,
    FMOD_SOUND_FORMAT_PCM8,
    FMOD_SOUND_FORMAT_PCM16,
    FMOD_SOUND_FORMAT_PCM24,
    FMOD_SOUND_FORMAT_PCM32,
    FMOD_SOUND_FORMAT_PCMFLOAT,
};

enum FMOD_SOUND_TYPE : int32_t {
    FMOD_SOUND_TYPE_UNKNOWN,
    FMOD_SOUND_TYPE_FLAC,
    FMOD_SOUND_TYPE_OGGVORBIS,
    FMOD_SOUND_TYPE_PLAYLIST,
    FMOD_SOUND_TYPE_USER,
    FMOD_SOUND_TYPE_WAV,
};

enum FMOD_DSP_RESAMPLER : int32_t {
    FMOD_DSP_RESAMPLER_NOINTERP,
    FMOD_DSP_RESAMPLER_LINEAR,
    FMOD_DSP_RESAMPLER_CUBIC,
    FMOD_DSP_RESAMPLER_SPLINE,
};

enum FMOD_OUTPUTTYPE : int32_t {
    FMOD_OUTPUTTYPE_AUTODETECT,   // SDL2 audio (SDL_AUDIODRIVER picks its driver)
    FMOD_OUTPUTTYPE_NOSOUND,      // mixes nothing; the clock runs in real time
    FMOD_OUTPUTTYPE_NOSOUND_NRT,  // offline: the caller pulls blocks (System::readOffline)
};

enum FMOD_OPENSTATE : int32_t {
    FMOD_OPENSTATE_READY,
    FMOD_OPENSTATE_LOADING,
    FMOD_OPENSTATE_ERROR,
    FMOD_OPENSTATE_CONNECTING,
    FMOD_OPENSTATE_BUFFERING,
    FMOD_OPENSTATE_SEEKING,
    FMOD_OPENSTATE_PLAYING,
    FMOD_OPENSTATE_SETPOSITION,
};

typedef int32_t FMOD_CHANNELINDEX;
enum : FMOD_CHANNELINDEX {
    FMOD_CHANNEL_FREE = -1,   // any free channel, else the least important one
    FMOD_CHANNEL_REUSE = -2,  // the channel handle given
};

typedef uint32_t FMOD_TIMEUNIT;
enum : FMOD_TIMEUNIT {
    FMOD_TIMEUNIT_MS = 0x1,
    FMOD_TIMEUNIT_PCM = 0x2,
    FMOD_TIMEUNIT_PCMBYTES = 0x4,
};

enum FMOD_DELAYTYPE : int32_t {
    FMOD_DELAYTYPE_END_MS,          // silence after the sound ends, before the channel frees
    FMOD_DELAYTYPE_DSPCLOCK_START,  // start on the mixer clock (64 bits as high and low words)
    FMOD_DELAYTYPE_DSPCLOCK_END,
};

enum FMOD_TAGTYPE : int32_t {
    FMOD_TAGTYPE_UNKNOWN,
    FMOD_TAGTYPE_PLAYLIST,
    FMOD_TAGTYPE_VORBISCOMMENT,
    FMOD_TAGTYPE_FMOD,
};

enum FMOD_TAGDATATYPE : int32_t {
    FMOD_TAGDATATYPE_BINARY,
    FMOD_TAGDATATYPE_INT,
    FMOD_TAGDATATYPE_FLOAT,
    FMOD_TAGDATATYPE_STRING,
    FMOD_TAGDATATYPE_STRING_UTF16,
    FMOD_TAGDATATYPE_STRING_UTF16BE,
    FMOD_TAGDATATYPE_STRING_UTF8,
};

enum FMOD_DSP_TYPE : int32_t {
    FMOD_DSP_TYPE_UNKNOWN,
    FMOD_DSP_TYPE_MIXER,  // the kit's own heads and mix points
    FMOD_DSP_TYPE_OSCILLATOR,
    FMOD_DSP_TYPE_LOWPASS,
    FMOD_DSP_TYPE_ITLOWPASS,
    FMOD_DSP_TYPE_HIGHPASS,
    FMOD_DSP_TYPE_ECHO,
    FMOD_DSP_TYPE_FLANGE,
    FMOD_DSP_TYPE_DISTORTION,
    FMOD_DSP_TYPE_NORMALIZE,
    FMOD_DSP_TYPE_PARAMEQ,
    FMOD_DSP_TYPE_PITCHSHIFT,
    FMOD_DSP_TYPE_CHORUS,
    FMOD_DSP_TYPE_REVERB,
    FMOD_DSP_TYPE_ITECHO,
    FMOD_DSP_TYPE_COMPRESSOR,
    FMOD_DSP_TYPE_SFXREVERB,
    FMOD_DSP_TYPE_LOWPASS_SIMPLE,
    FMOD_DSP_TYPE_DELAY,
    FMOD_DSP_TYPE_TREMOLO,
    FMOD_DSP_TYPE_HIGHPASS_SIMPLE,
};

// Parameters of the simple filters (one each): the cutoff in Hz.
enum : int32_t { FMOD_DSP_LOWPASS_SIMPLE_CUTOFF = 0, FMOD_DSP_HIGHPASS_SIMPLE_CUTOFF = 0 };

// Parameters of the SFX reverb unit, in this order (levels in millibels,
// times in seconds, delays in seconds, references in Hz, diffusion and
// density in percent).
enum FMOD_DSP_SFXREVERB : int32_t {
    FMOD_DSP_SFXREVERB_DRYLEVEL,
    FMOD_DSP_SFXREVERB_ROOM,
    FMOD_DSP_SFXREVERB_ROOMHF,
    FMOD_DSP_SFXREVERB_DECAYTIME,
    FMOD_DSP_SFXREVERB_DECAYHFRATIO,
    FMOD_DSP_SFXREVERB_REFLECTIONSLEVEL,
    FMOD_DSP_SFXREVERB_REFLECTIONSDELAY,
    FMOD_DSP_SFXREVERB_REVERBLEVEL,
    FMOD_DSP_SFXREVERB_REVERBDELAY,
    FMOD_DSP_SFXREVERB_DIFFUSION,
    FMOD_DSP_SFXREVERB_DENSITY,
    FMOD_DSP_SFXREVERB_HFREFERENCE,
    FMOD_DSP_SFXREVERB_ROOMLF,
    FMOD_DSP_SFXREVERB_LFREFERENCE,
};

enum FMOD_DSP_FFT_WINDOW : int32_t {
    FMOD_DSP_FFT_WINDOW_RECT,
    FMOD_DSP_FFT_WINDOW_TRIANGLE,
    FMOD_DSP_FFT_WINDOW_HAMMING,
    FMOD_DSP_FFT_WINDOW_HANNING,
    FMOD_DSP_FFT_WINDOW_BLACKMAN,
    FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS,
};

typedef uint32_t FMOD_MEMORY_TYPE;
enum : FMOD_MEMORY_TYPE {
    FMOD_MEMORY_NORMAL = 0,
    FMOD_MEMORY_STREAM_FILE = 0x1,
    FMOD_MEMORY_STREAM_DECODE = 0x2,
    FMOD_MEMORY_SAMPLEDATA = 0x4,
    FMOD_MEMORY_XBOX360_PHYSICAL = 0x100000,  // never asked for here
    FMOD_MEMORY_ALL = 0xFFFFFFFF,
};

// Memory categories of getMemoryInfo; the sound-data bit counts decoded
// samples and held images.
enum : uint32_t { FMOD_MEMBITS_SOUND = 0x200, FMOD_MEMBITS_ALL = 0xFFFFFFFF };

struct FMOD_VECTOR {
    float x, y, z;
};

struct FMOD_GUID {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
};

typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(uint32_t size, FMOD_MEMORY_TYPE type);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, uint32_t size, FMOD_MEMORY_TYPE type);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type);

namespace FMOD {
class Sound;
}

// A user PCM stream's fill: data receives length bytes of the sound's
// format. Runs on the stream thread.
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD::Sound* sound, void* data, uint32_t length);

struct FMOD_CREATESOUNDEXINFO {
    int32_t cbsize;               // sizeof(FMOD_CREATESOUNDEXINFO)
    uint32_t length;              // bytes of a memory image; samples of a user stream
    int32_t numchannels;          // user stream
    int32_t defaultfrequency;     // user stream
    FMOD_SOUND_FORMAT format;     // user stream
    uint32_t decodebuffersize;    // user stream: samples a fill asks for
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    void* userdata;               // Sound::getUserData answers it
};

// The 13 reverb values of the system reverb and the two levels of a
// channel's send, as the kit takes them.
struct FMOD_REVERB_PROPERTIES {
    int32_t Instance;
    int32_t Environment;
    float EnvDiffusion;
    int32_t Room;          // millibels
    int32_t RoomHF;
    int32_t RoomLF;
    float DecayTime;       // seconds
    float DecayHFRatio;
    float DecayLFRatio;
    int32_t Reflections;   // millibels
    float ReflectionsDelay;
    int32_t Reverb;        // millibels
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;     // Hz
    float LFReference;
    float Diffusion;       // percent
    float Density;
    uint32_t Flags;
};

struct FMOD_REVERB_CHANNELPROPERTIES {
    int32_t Direct;  // millibels
    int32_t Room;
    uint32_t Flags;
    void* ConnectionPoint;  // no connection point: null
};

struct FMOD_ADVANCEDSETTINGS {
    int32_t cbsize;          // sizeof(FMOD_ADVANCEDSETTINGS)
    int32_t maxMPEGcodecs;   // kept; the kit decodes no MPEG
    int32_t reserved[20];
};

namespace FMOD {
class DSP;
}

struct FMOD_DSP_STATE {
    FMOD::DSP* instance;
    void* plugindata;
};

// A custom effect unit's processing: length frames of inchannels
// interleaved floats in, outchannels out. Runs on the mixer thread.
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                             uint32_t length, int32_t inchannels, int32_t outchannels);

struct FMOD_DSP_DESCRIPTION {
    char name[32];
    FMOD_DSP_READCALLBACK read;
    void* userdata;
};

struct FMOD_TAG {
    FMOD_TAGTYPE type;
    FMOD_TAGDATATYPE datatype;
    const char* name;
    const void* data;
    uint32_t datalen;
};

namespace FMOD {

// The handle shared by the wrappers.
class CHandle {
public:
    CHandle() = default;
    explicit CHandle(uint32_t handle) : m_handle(handle) {}
    uint32_t GetHandle() const { return m_handle; }
    explicit operator bool() const { return m_handle != 0; }

protected:
    uint32_t m_handle = 0;
};

class ChannelGroup;
class SoundGroup;

class DSP : public CHandle {
public:
    using CHandle::CHandle;
    FMOD_RESULT release();
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getInfo(char name[32], uint32_t* version, int32_t* channels, int32_t* configwidth,
                        int32_t* configheight);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT getNumInputs(int32_t* count);
    FMOD_RESULT getInput(int32_t index, DSP* input);
    FMOD_RESULT getNumOutputs(int32_t* count);
    FMOD_RESULT getOutput(int32_t index, DSP* output);
    // input becomes an input of this unit.
    FMOD_RESULT addInput(DSP input);
    FMOD_RESULT disconnectFrom(DSP other);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    FMOD_RESULT setParameter(int32_t index, float value);
    FMOD_RESULT getParameter(int32_t index, float* value);
};

class Sound : public CHandle {
public:
    using CHandle::CHandle;
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(class System* system);
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* state, uint32_t* percentbuffered, bool* starving);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int32_t* priority);
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int32_t* channels, int32_t* bits);
    FMOD_RESULT getLength(uint32_t* length, FMOD_TIMEUNIT unit);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT getUserData(void** userdata);
    // Bytes the sound holds in the given memory categories.
    FMOD_RESULT getMemoryInfo(uint32_t memorybits, uint32_t eventmemorybits, uint32_t* used);
    // Points (distance, volume) of the custom rolloff; the kit copies them.
    FMOD_RESULT set3DCustomRolloff(const FMOD_VECTOR* points, int32_t count);
    FMOD_RESULT setSoundGroup(SoundGroup group);
    FMOD_RESULT getNumTags(int32_t* count);
    // The index-th tag of that name (any tag when name is null); its data
    // lives as long as the sound.
    FMOD_RESULT getTag(const char* name, int32_t index, FMOD_TAG* tag);
};

class Channel : public CHandle {
public:
    using CHandle::CHandle;
    FMOD_RESULT stop();
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT setChannelGroup(ChannelGroup group);
    FMOD_RESULT getCurrentSound(Sound* sound);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getPan(float* pan);
    FMOD_RESULT setPan(float pan);  // -1 left .. 1 right
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getPriority(int32_t* priority);
    FMOD_RESULT setPriority(int32_t priority);  // 0 most important .. 256 least
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT setLoopCount(int32_t count);  // -1 for ever
    FMOD_RESULT setLoopPoints(uint32_t start, FMOD_TIMEUNIT startunit, uint32_t end, FMOD_TIMEUNIT endunit);
    FMOD_RESULT setPosition(uint32_t position, FMOD_TIMEUNIT unit);
    FMOD_RESULT getPosition(uint32_t* position, FMOD_TIMEUNIT unit);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, uint32_t high, uint32_t low);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, uint32_t* high, uint32_t* low);
    // Either pointer may be null: that value stays.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT get3DOcclusion(float* direct, float* reverb);
    FMOD_RESULT set3DOcclusion(float direct, float reverb);
    FMOD_RESULT get3DPanLevel(float* level);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT get3DSpread(float* degrees);
    FMOD_RESULT set3DSpread(float degrees);
    FMOD_RESULT setSpeakerMix(float frontleft, float frontright, float center, float lfe, float backleft,
                              float backright, float sideleft, float sideright);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT addDSP(DSP unit, void* connection);
};

class ChannelGroup : public CHandle {
public:
    using CHandle::CHandle;
    FMOD_RESULT release();
    FMOD_RESULT addGroup(ChannelGroup child);
    FMOD_RESULT addDSP(DSP unit, void* connection);
    FMOD_RESULT getDSPHead(DSP* unit);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getNumChannels(int32_t* count);
    // Sets the values on every channel of the group and its children; either
    // pointer may be null.
    FMOD_RESULT override3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
};

class SoundGroup : public CHandle {
public:
    using CHandle::CHandle;
    FMOD_RESULT release();
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getNumPlaying(int32_t* count);
    FMOD_RESULT setMaxAudible(int32_t count);  // -1 unlimited
    // 0 fail the play, 1 mute the newest beyond the limit, 2 steal the quietest.
    FMOD_RESULT setMaxAudibleBehavior(int32_t behavior);
    FMOD_RESULT setMuteFadeSpeed(float seconds);
};

class System : public CHandle {
public:
    using CHandle::CHandle;
    FMOD_RESULT release();
    FMOD_RESULT update();
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getDriverCaps(int32_t id, FMOD_CAPS* caps, int32_t* minfrequency, int32_t* maxfrequency,
                              FMOD_SPEAKERMODE* controlpanelspeakermode);
    FMOD_RESULT getDriverInfo(int32_t id, char* name, int32_t namelen, FMOD_GUID* guid);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* mode);
    FMOD_RESULT setDSPBufferSize(uint32_t bufferlength, int32_t numbuffers);
    FMOD_RESULT setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings);
    FMOD_RESULT setSoftwareChannels(int32_t count);
    FMOD_RESULT setSoftwareFormat(int32_t samplerate, FMOD_SOUND_FORMAT format, int32_t numoutputchannels,
                                  int32_t maxinputchannels, FMOD_DSP_RESAMPLER resampler);
    FMOD_RESULT getSoftwareFormat(int32_t* samplerate, FMOD_SOUND_FORMAT* format, int32_t* numoutputchannels,
                                  int32_t* maxinputchannels, FMOD_DSP_RESAMPLER* resampler, int32_t* bits);
    FMOD_RESULT init(int32_t maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);

    // nameOrData is a UTF-16 file name with FMOD_UNICODE, a UTF-8 one
    // without, or a memory image (FMOD_OPENMEMORY, FMOD_OPENMEMORY_POINT) of
    // exinfo->length bytes; with FMOD_OPENUSER it is ignored.
    FMOD_RESULT createSound(const void* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound* sound);
    FMOD_RESULT createSoundGroup(const char* name, SoundGroup* group);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup* group);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP* unit);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP* unit);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX index, Sound sound, bool paused, Channel* channel);

    FMOD_RESULT getMasterChannelGroup(ChannelGroup* group);
    FMOD_RESULT getDSPHead(DSP* unit);
    FMOD_RESULT getChannelsPlaying(int32_t* count);
    FMOD_RESULT getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total);
    FMOD_RESULT getMemoryInfo(uint32_t memorybits, uint32_t eventmemorybits, uint32_t* used);
    FMOD_RESULT getDSPClock(uint32_t* high, uint32_t* low);
    FMOD_RESULT getSpectrum(float* spectrum, int32_t count, int32_t channeloffset, FMOD_DSP_FFT_WINDOW window);
    FMOD_RESULT getWaveData(float* wave, int32_t count, int32_t channeloffset);
    FMOD_RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT set3DListenerAttributes(int32_t listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_PROPERTIES* properties);

    // Offline output (FMOD_OUTPUTTYPE_NOSOUND_NRT): mixes the next frames
    // into out (interleaved floats, the output's channel count).
    FMOD_RESULT readOffline(float* out, uint32_t frames);
};

FMOD_RESULT System_Create(System* system);
// Routes the kit's memory through the three callbacks (before the first
// System_Create); no pool.
FMOD_RESULT Memory_Initialize(void* pool, int32_t poollength, FMOD_MEMORY_ALLOCCALLBACK alloc,
                              FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,
                              FMOD_MEMORY_TYPE typeflags);
FMOD_RESULT Debug_SetLevel(uint32_t level);

}  // namespace FMOD

// What the offline output's driver 0 reports, so tests can stand in for a
// sound card: its name, capabilities, control-panel speaker mode, the
// speaker modes it refuses, and what its init answers.
struct SoundKitOfflineDriver {
    char name[256];
    FMOD_CAPS caps;
    FMOD_SPEAKERMODE controlPanelMode;
    bool capsFail;                // getDriverCaps fails
    uint32_t refusedModes;        // bit per FMOD_SPEAKERMODE: setSpeakerMode refuses it
    FMOD_RESULT initResults[3];   // what init answers the 1st, 2nd, 3rd time (FMOD_OK after)
};
// Replaces the offline driver's description (a default one has the name
// "Offline", no capabilities, stereo, every init FMOD_OK).
void SoundKitSetOfflineDriver(const SoundKitOfflineDriver& driver);
// The output a new system starts with (FMOD_OUTPUTTYPE_AUTODETECT unless
// set), so a caller that creates its own system can be run offline.
void SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE output);
// The system created last that is not released (0 when none).
FMOD::System SoundKitCurrentSystem();
