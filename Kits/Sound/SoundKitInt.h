#pragma once
// Inside the sound kit: the object tables behind the handles, the state of a
// system, and the functions its parts share. Every table is guarded by one
// recursive lock (SoundKitLock): kit calls hold it for their table update,
// the mixer for one block; callbacks run by the mixer may call the kit.

#include "Kits/Sound/SoundDecoder.h"
#include "Kits/Sound/SoundEffect.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitMemory.h"
#include "Kits/Sound/SoundSpatial.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>

enum ESoundObject : uint32_t {
    SOUND_OBJECT_SYSTEM = 1,
    SOUND_OBJECT_SOUND,
    SOUND_OBJECT_CHANNEL,
    SOUND_OBJECT_CHANNELGROUP,
    SOUND_OBJECT_SOUNDGROUP,
    SOUND_OBJECT_DSP,
};

// A handle: the object kind in the top 3 bits, a 13-bit generation, a
// 16-bit table index. Never 0, since the kind is never 0.
enum : uint32_t { SOUND_HANDLE_INDEX_BITS = 16, SOUND_HANDLE_GENERATION_BITS = 13, SOUND_TABLE_MAX = 0xFFFF };

uint32_t SoundHandleMake(ESoundObject kind, uint32_t generation, uint32_t index);

struct SoundMemoryDeleter {
    void operator()(void* block) const { SoundMemoryFree(block); }
};
using TSoundBlock = std::unique_ptr<float[], SoundMemoryDeleter>;
// A block of count floats, zeroed; null when out of memory.
TSoundBlock SoundBlockMake(size_t count, FMOD_MEMORY_TYPE type = FMOD_MEMORY_NORMAL);

// One object in the kit's memory.
template <typename T>
struct TSoundObjectDeleter {
    void operator()(T* object) const {
        object->~T();
        SoundMemoryFree(object);
    }
};
template <typename T>
using TSoundObject = std::unique_ptr<T, TSoundObjectDeleter<T>>;
template <typename T>
TSoundObject<T> SoundObjectMake() {
    void* block = SoundMemoryAlloc(sizeof(T), FMOD_MEMORY_NORMAL);
    return TSoundObject<T>(block ? new (block) T() : nullptr);
}

// Objects of one kind: a slot is used or free; its generation changes each
// time it is freed or its object is replaced (a stolen channel). Objects
// stay where they are while their slot is used.
template <typename T>
class TSoundTable {
public:
    explicit TSoundTable(ESoundObject kind) : m_kind(kind) {}
    // A free slot made used with a fresh object; false when the table is
    // full or out of memory.
    bool Add(uint32_t* index) {
        uint32_t slot = 0;
        while (slot < m_slots.size() && m_slots[slot].value)
            ++slot;
        if (slot == m_slots.size()) {
            if (m_slots.size() >= SOUND_TABLE_MAX)
                return false;
            m_slots.emplace_back();
        }
        m_slots[slot].value = SoundObjectMake<T>();
        *index = slot;
        return m_slots[slot].value != nullptr;
    }
    void Remove(uint32_t index) {
        m_slots[index].value.reset();
        Renew(index);
    }
    // Old handles of the slot are refused from now on.
    void Renew(uint32_t index) { ++m_slots[index].generation; }
    uint32_t HandleOf(uint32_t index) const {
        return SoundHandleMake(m_kind, m_slots[index].generation, index);
    }
    // The object of a handle, or null with the reason (a slot that holds
    // another object of the kind answers reused).
    T* Find(uint32_t handle, FMOD_RESULT* result, FMOD_RESULT reused = FMOD_ERR_INVALID_HANDLE) {
        const uint32_t index = handle & SOUND_TABLE_MAX;
        if (handle >> (SOUND_HANDLE_INDEX_BITS + SOUND_HANDLE_GENERATION_BITS) != m_kind ||
            index >= m_slots.size() || !m_slots[index].value) {
            *result = FMOD_ERR_INVALID_HANDLE;
            return nullptr;
        }
        if (HandleOf(index) != handle) {
            *result = reused;
            return nullptr;
        }
        return m_slots[index].value.get();
    }
    uint32_t Size() const { return uint32_t(m_slots.size()); }
    bool IsUsed(uint32_t index) const { return m_slots[index].value != nullptr; }
    T& At(uint32_t index) { return *m_slots[index].value; }

private:
    struct CSlot {
        TSoundObject<T> value;
        uint32_t generation = 0;
    };
    ESoundObject m_kind;
    TSoundVector<CSlot> m_slots;
};


struct SoundTag {
    FMOD_TAGTYPE type;
    std::string name;
    std::string data;
};

// A user PCM stream's ring of decoded frames: the stream thread fills it,
// the mixer drains it.
struct SoundStreamRing {
    TSoundBlock frames;
    uint32_t capacity = 0;  // frames
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};
    TSoundVector<uint8_t> fill;  // one fill's bytes in the sound's format
};

// What an open reads: a file's name or a memory image (the caller's, or for
// the loader thread a copy of it).
struct SoundOpenRequest {
    FMOD_MODE mode = 0;
    TSoundVector<char> path;  // UTF-8; empty for an image
    TSoundVector<uint8_t> copy;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

struct SoundSound {
    uint32_t system = 0;  // index
    FMOD_MODE mode = 0;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_OPENSTATE openState = FMOD_OPENSTATE_READY;
    uint32_t channels = 0;
    uint32_t bits = 0;
    uint32_t rate = 0;
    uint64_t frames = 0;
    TSoundBlock samples;  // frames x channels, in sample memory
    void* userData = nullptr;
    uint32_t soundGroup = 0;     // handle
    TSoundVector<float> rolloff;  // (distance, volume) pairs
    TSoundVector<SoundTag> tags;
    FMOD_SOUND_PCMREADCALLBACK pcmRead = nullptr;
    uint32_t fillFrames = 0;  // frames a user stream's fill asks for
    std::unique_ptr<SoundStreamRing> ring;
    TSoundObject<SoundOpenRequest> pending;  // while LOADING, until the loader takes it
    // A stream or compressed sample keeps its encoded image, the kit's copy
    // or the caller's in place, and decodes as each channel plays it.
    TSoundVector<uint8_t> image;
    const uint8_t* callerImage = nullptr;
    size_t callerImageSize = 0;
};

// Whether the sound keeps its image and decodes as it plays.
inline bool SoundDecodesAsPlayed(const SoundSound& sound) { return !sound.image.empty() || sound.callerImage; }

// One playing instance of a stream or compressed sample: a decoder of its
// own and a ring of the source frames along the channel's play path (loops
// wrap there), which the stream thread fills ahead of the mixer. Ring frame
// tap holds the first of the four taps around the channel's position.
struct SoundStreamVoice {
    std::unique_ptr<ISoundDecoder> decoder;
    TSoundBlock frames;
    uint32_t capacity = 0;  // frames
    uint64_t written = 0;   // ring frames filled
    uint64_t tap = 0;       // the mixer's first tap; frames before it are free
    uint64_t next = 0;      // the source frame the decoder reads next
    int32_t loopsLeft = -1;  // the decoder's own count, ahead of the channel's
    uint32_t lead = 0;      // silent frames before the first (a start at frame 0)
    uint32_t tail = 0;      // silent frames still to write after the end
    bool ended = false;     // the play path has ended; only the tail is left
    bool starving = false;  // the last block ran out of decoded frames
};

struct SoundChannel {
    uint32_t system = 0;
    bool playing = false;  // a slot of the system holds idle channels too
    uint32_t sound = 0;    // handle
    uint32_t group = 0;    // channel group index
    uint32_t head = 0;     // unit index of its head, made at init
    uint32_t top = 0;      // the unit of its chain that feeds the group
    uint64_t sequence = 0;  // play order
    bool paused = false;
    FMOD_MODE mode = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    float frequency = 0.0f;
    int32_t priority = 128;
    int32_t loopCount = -1;
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0;  // the last frame of the loop
    double position = 0.0;
    int32_t direction = 1;
    bool sourceEnded = false;
    bool finished = false;  // ends after this block's mix
    uint64_t endDelayFrames = 0;  // silence left after the end
    uint32_t endDelayMs = 0;
    uint64_t startClock = 0;  // mixer clock of the start (0: at once)
    uint64_t endClock = 0;    // mixer clock of the stop (0: none)
    SoundVec position3D{0, 0, 0};
    SoundVec velocity3D{0, 0, 0};
    float dopplerLevel = 1.0f;
    float directOcclusion = 0.0f;
    float reverbOcclusion = 0.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    bool useSpeakerMix = false;
    float speakerMix[SOUND_SPEAKER_COUNT] = {};
    int32_t reverbDirect = 0;  // millibels
    int32_t reverbRoom = 0;
    float fade = 1.0f;  // the sound group's mute fade
    bool faded = false;  // fade has been set once: a new channel starts at its target
    std::optional<CSoundOnePole> occlusionFilter;
    TSoundObject<SoundStreamVoice> voice;  // a stream's or compressed sample's
};

struct SoundChannelGroup {
    uint32_t system = 0;
    std::string name;
    uint32_t parent = 0;  // index; the master group has none
    bool hasParent = false;
    uint32_t head = 0;    // unit index
    uint32_t top = 0;
    float volume = 1.0f;
    // Its playing channels (slots) and child groups (indices), so that a
    // group's calls walk its own channels rather than the system's.
    TSoundVector<uint32_t> channels;
    TSoundVector<uint32_t> children;
};

struct SoundSoundGroup {
    uint32_t system = 0;
    std::string name;
    float volume = 1.0f;
    int32_t maxAudible = -1;
    int32_t behavior = 0;
    float muteFadeSeconds = 0.0f;
};

enum ESoundUnit : uint32_t {
    SOUND_UNIT_MIXER,          // sums its inputs: the output head, the mix target
    SOUND_UNIT_CHANNEL_HEAD,   // a channel's voice
    SOUND_UNIT_GROUP_HEAD,     // sums its inputs at the group's volume
    SOUND_UNIT_LOWPASS,
    SOUND_UNIT_HIGHPASS,
    SOUND_UNIT_REVERB,         // a reverb on its inputs, dry and wet
    SOUND_UNIT_SYSTEM_REVERB,  // the wet reverb of the channels' sends
    SOUND_UNIT_CUSTOM,         // the description's read callback
};

struct SoundUnit {
    uint32_t system = 0;
    ESoundUnit kind = SOUND_UNIT_MIXER;
    char name[32] = {};
    bool active = false;
    bool kitOwned = false;  // heads and the system reverb: never released by a caller
    uint32_t owner = 0;     // the channel or group index of a head
    uint32_t below = 0;     // in a chain: the unit it was added above
    TSoundVector<uint32_t> inputs;
    TSoundVector<uint32_t> outputs;
    TSoundBlock buffer;  // one block of the output's channels
    uint64_t block = 0;  // the block whose output buffer holds
    // The block's output: buffer, or the buffer of the one input a group
    // head at full volume passes on unchanged.
    const float* output = nullptr;
    std::optional<CSoundOnePole> filter;
    std::unique_ptr<CSoundReverb> reverb;
    FMOD_DSP_READCALLBACK read = nullptr;
    void* userData = nullptr;
    FMOD::DSP self;
    FMOD_DSP_STATE state{};
};

// What a system mixes with: fixed at init, so that the mixer never allocates.
struct SoundMixBuffers {
    TSoundBlock voice;      // one channel's resampled frames (up to 8 channels)
    TSoundBlock custom;     // a custom unit's output
    TSoundBlock send;       // the reverb send bus
    TSoundBlock history;    // the last SOUND_HISTORY_FRAMES output frames
    TSoundBlock output;     // a block before its conversion to the output's format
    TSoundVector<uint32_t> order;  // channel slots by importance
};
enum : uint32_t { SOUND_HISTORY_FRAMES = 16384, SOUND_MAX_OUTPUT_CHANNELS = 8 };

struct SoundSystem {
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    uint32_t bufferLength = 1024;
    int32_t bufferCount = 4;
    int32_t softwareChannels = 64;
    int32_t rate = 48000;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int32_t forcedOutputChannels = 0;
    int32_t maxInputChannels = 6;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    int32_t maxMpegCodecs = 16;
    bool initialized = false;
    FMOD_INITFLAGS flags = 0;
    uint32_t outputChannels = 2;
    TSoundVector<uint32_t> channels;  // channel table indices
    uint32_t outputHead = 0;
    uint32_t mixTarget = 0;
    uint32_t masterGroup = 0;
    uint32_t reverbUnit = 0;
    bool hasReverb = false;
    uint64_t clock = 0;
    uint64_t block = 0;
    uint64_t sequence = 0;
    uint64_t historyFrames = 0;
    SoundListener listener;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    SoundMixBuffers mix;
    float dspUsage = 0.0f;
    float streamUsage = 0.0f;
    // Outputs.
    uint32_t sdlDevice = 0;
    std::thread clockThread;  // the no-sound output's
    std::thread streamThread;
    std::condition_variable_any wake;
    std::thread loaderThread;
    std::condition_variable_any loaderWake;
    bool loaderHeld = false;  // tests: the loader keeps what it opened until let go
    bool stopping = false;
};

std::recursive_mutex& SoundKitLock();
using TSoundLock = std::lock_guard<std::recursive_mutex>;

TSoundTable<SoundSystem>& SoundSystems();
TSoundTable<SoundSound>& SoundSounds();
TSoundTable<SoundChannel>& SoundChannels();
TSoundTable<SoundChannelGroup>& SoundChannelGroups();
TSoundTable<SoundSoundGroup>& SoundSoundGroups();
TSoundTable<SoundUnit>& SoundUnits();

// Runs fn on the object of the handle under the kit's lock, or answers why
// there is none.
template <typename T, typename TFn>
FMOD_RESULT SoundWith(TSoundTable<T>& table, uint32_t handle, TFn&& fn,
                      FMOD_RESULT reused = FMOD_ERR_INVALID_HANDLE) {
    TSoundLock lock(SoundKitLock());
    FMOD_RESULT result;
    T* object = table.Find(handle, &result, reused);
    return object ? fn(*object) : result;
}

// A channel of a handle: a stolen one answers FMOD_ERR_CHANNEL_STOLEN, an
// ended one FMOD_ERR_INVALID_HANDLE.
template <typename TFn>
FMOD_RESULT SoundWithChannel(uint32_t handle, TFn&& fn) {
    TSoundLock lock(SoundKitLock());
    FMOD_RESULT result;
    SoundChannel* channel = SoundChannels().Find(handle, &result, FMOD_ERR_CHANNEL_STOLEN);
    if (!channel)
        return result == FMOD_ERR_CHANNEL_STOLEN && !SoundChannels().At(handle & SOUND_TABLE_MAX).playing
                   ? FMOD_ERR_INVALID_HANDLE
                   : result;
    return channel->playing ? fn(*channel) : FMOD_ERR_INVALID_HANDLE;
}

// The graph (SoundDsp.cpp).
// A unit of the system, with a block buffer; false when out of memory or
// handles.
bool SoundUnitCreate(uint32_t system, ESoundUnit kind, const char* name, uint32_t* index);
void SoundUnitDestroy(uint32_t index);
// input feeds unit; false when that would make a loop.
bool SoundUnitConnect(uint32_t unit, uint32_t input);
void SoundUnitDisconnect(uint32_t unit, uint32_t input);
void SoundUnitDisconnectOutputs(uint32_t unit);
// Puts unit between top and what top feeds; unit becomes the new top.
FMOD_RESULT SoundUnitInsertAbove(uint32_t* top, uint32_t unit);
// Destroys a caller's unit and mends the graph around it: what it fed is fed
// by its inputs instead, in its place, and a chain whose top it was ends at
// the unit below it.
void SoundUnitRelease(uint32_t unit);
// One block of the unit's output (frames x the system's output channels).
const float* SoundUnitPull(SoundSystem& system, uint32_t unit, uint32_t frames);

// Channel group membership (SoundGroup.cpp). A playing channel is in its
// group's list and feeds its head; a group in its parent's children and
// feeds the parent's head. Leaving never allocates (the mixer ends channels).
void SoundGroupJoin(uint32_t group, uint32_t channelSlot);
void SoundGroupLeave(uint32_t channelSlot);
// The group (a new one or another's child) under the parent.
void SoundGroupMove(uint32_t group, uint32_t parent);

// The mixer (SoundMixer.cpp): frames (at most the buffer length) into out.
void SoundMixBlock(uint32_t system, float* out, uint32_t frames);
// Ends a channel: its handle is refused from now on.
void SoundChannelEnd(uint32_t channelIndex);
// How loud a channel is now, for choosing which to steal or mix.
float SoundChannelAudibility(const SoundChannel& channel);

// The outputs (SoundOutput.cpp).
FMOD_RESULT SoundOutputStart(uint32_t system);
// Stops the output's thread or device; called without the kit's lock held.
void SoundOutputStop(SoundSystem& system);
FMOD_RESULT SoundOutputDriverName(const SoundSystem& system, char* name, int32_t capacity);
FMOD_RESULT SoundOutputDriverCaps(const SoundSystem& system, FMOD_CAPS* caps, FMOD_SPEAKERMODE* mode);
bool SoundOutputRefusesMode(const SoundSystem& system, FMOD_SPEAKERMODE mode);
FMOD_RESULT SoundOutputInitResult(const SoundSystem& system);

// User PCM streams (SoundStream.cpp): the stream thread's work.
void SoundStreamStart(uint32_t system);
// Stops the stream thread and the loader thread.
void SoundStreamStop(SoundSystem& system);
// Frames of the ring into out (channels floats a frame); silence past what
// is there.
void SoundStreamDrain(SoundSound& sound, float* out, uint32_t frames);
// A voice for a channel of the sound (its decoder and ring), or null when out
// of memory or the image no longer opens.
TSoundObject<SoundStreamVoice> SoundStreamVoiceMake(const SoundSystem& system, const SoundSound& sound);
// The voice's ring filled anew, on the caller's thread, from the channel's
// position, loop and loop count: at the start and after each change of them.
void SoundStreamVoiceRestart(SoundChannel& channel);
// The voice's free ring frames filled along the channel's play path: by the
// stream thread, and by the mixer when a ring runs dry before it (an offline
// pull that outruns the thread, a late thread), so that no audio still to
// come is replaced by silence.
void SoundStreamVoiceFill(SoundChannel& channel);
// The channel slot of the system that plays the sound; false when none.
bool SoundStreamPlayedOn(const SoundSystem& system, uint32_t soundHandle, uint32_t* slot);
// For tests: one pass of the stream thread's fills on the caller's thread.
void SoundStreamFillNow(uint32_t systemHandle);

// Non-blocking opens (SoundLoader.cpp): the loader thread opens each sound
// with a pending request outside the kit's lock and publishes it as READY or
// ERROR, unless it was released meanwhile.
void SoundLoaderStart(uint32_t system);
void SoundLoaderWake(uint32_t system);
// For tests: while held, the loader keeps an opened sound in LOADING.
void SoundLoaderHold(uint32_t systemHandle, bool held);

uint32_t SoundSpeakerModeChannels(FMOD_SPEAKERMODE mode);

// A vector argument: null (keep) or finite.
bool SoundVectorFinite(const FMOD_VECTOR* vector);
// Sets a channel's 3D position and velocity; either may be null (kept).
FMOD_RESULT SoundChannelPlace(SoundChannel& channel, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);

// Opening (SoundSound.cpp): a request of createSound's arguments (copyImage
// keeps a copy of a memory image), then its reading and decoding.
FMOD_RESULT SoundOpenRequestMake(const void* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                                 bool copyImage, SoundOpenRequest* request);
// The request's copy of an image moves into a sound that keeps it.
FMOD_RESULT SoundOpenRequestRun(SoundOpenRequest& request, SoundSound* sound);

// Times of a sound (SoundSound.cpp).
bool SoundTimeUnitValid(FMOD_TIMEUNIT unit);
uint64_t SoundTimeToFrames(const SoundSound& sound, uint32_t value, FMOD_TIMEUNIT unit);
uint32_t SoundFramesToTime(const SoundSound& sound, uint64_t frames, FMOD_TIMEUNIT unit);
