// The outputs: SDL2 audio (its callback thread mixes), no sound (a thread
// that mixes into nothing at the pace of real time) and the offline sink
// that the caller pulls (System::readOffline), with its stand-in driver.
#include "Kits/Sound/SoundKitInt.h"

#include <SDL.h>

#include <chrono>
#include <cstring>

namespace {

// One record for the whole process: any system whose output is FMOD_OUTPUTTYPE_NOSOUND_NRT answers
// from it. As it stands it reports stereo, refuses no speaker mode, and its zeroed init results
// read as FMOD_OK.
SoundKitOfflineDriver s_offlineDriver = {"Offline", FMOD_CAPS_NONE, FMOD_SPEAKERMODE_STEREO, false, 0, {}};
uint32_t s_offlineInits;  // inits of the offline output since its driver was set

// Mixes frames into out in the system's output format.
void SoundOutputMix(uint32_t index, uint8_t* out, uint32_t frames) {
    // Takes no lock itself; SoundOutputSdlCallback holds the kit lock around the call.
    SoundSystem& system = SoundSystems().At(index);
    const uint32_t channels = system.outputChannels;
    while (frames != 0) {
        // A request may be longer than the mixer's block, so it is cut up: 2500 frames at a
        // bufferLength of 1024 are mixed as 1024, 1024 and 452.
        const uint32_t block = frames < system.bufferLength ? frames : system.bufferLength;
        const size_t samples = size_t(block) * channels;
        if (system.format == FMOD_SOUND_FORMAT_PCMFLOAT) {
            // Float output is mixed straight into the caller's memory and not clamped, so peaks
            // beyond 1 pass on as they are.
            SoundMixBlock(index, reinterpret_cast<float*>(out), block);
            out += samples * sizeof(float);
        } else {
            float* mixed = system.mix.output.get();
            SoundMixBlock(index, mixed, block);
            for (size_t i = 0; i < samples; ++i, out += sizeof(int16_t)) {
                // Converting a float outside the int16_t range is undefined, so the clamp has to
                // come first. 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16383, as the
                // conversion drops the fraction.
                const float clamped = mixed[i] < -1.0f ? -1.0f : mixed[i] > 1.0f ? 1.0f : mixed[i];
                const int16_t value = int16_t(clamped * 32767.0f);
                std::memcpy(out, &value, sizeof(value));
            }
        }
        frames -= block;
    }
}

void SDLCALL SoundOutputSdlCallback(void* userdata, Uint8* stream, int len) {
    // The pointer carries the system's index by value, so there is no object behind it to keep
    // alive or free.
    const uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(userdata));
    // Held for the whole mix on SDL's thread: kit calls that take this lock wait for the block,
    // and the callback waits for them.
    TSoundLock lock(SoundKitLock());
    const SoundSystem& system = SoundSystems().At(index);
    // SDL counts len in bytes. In stereo a frame is 4 bytes as 16-bit and 8 as float, so 4096
    // bytes are 1024 or 512 frames.
    const uint32_t frameBytes =
        system.outputChannels * (system.format == FMOD_SOUND_FORMAT_PCMFLOAT ? sizeof(float) : sizeof(int16_t));
    SoundOutputMix(index, stream, uint32_t(len) / frameBytes);
}

// SDL keeps its error text in storage of the calling thread, which it frees
// only on threads of its own: a kit call on the caller's thread frees it
// before it returns, so a thread that ends leaves nothing behind.
class CSoundSdlCallScope {
public:
    CSoundSdlCallScope() = default;
    ~CSoundSdlCallScope() { SDL_TLSCleanup(); }
    CSoundSdlCallScope(const CSoundSdlCallScope&) = delete;
    CSoundSdlCallScope& operator=(const CSoundSdlCallScope&) = delete;
};

FMOD_RESULT SoundOutputOpenSdl(uint32_t index, SoundSystem& system) {
    // Declared first so that it is destroyed last, after any SDL call on each return path.
    const CSoundSdlCallScope scope;
    // SDL counts the inits of a subsystem. On success this one stays open until SoundOutputStop
    // pairs it with a quit.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return FMOD_ERR_OUTPUT_INIT;
    SDL_AudioSpec want{}, have{};
    want.freq = system.rate;
    want.format = system.format == FMOD_SOUND_FORMAT_PCMFLOAT ? AUDIO_F32SYS : AUDIO_S16SYS;
    want.channels = uint8_t(system.outputChannels);
    want.samples = uint16_t(system.bufferLength);
    want.callback = SoundOutputSdlCallback;
    want.userdata = reinterpret_cast<void*>(uintptr_t(index));
    // With no allowed changes (the last 0) SDL converts to the device's own format, so the
    // callback gets exactly what want asks for and have need not be read.
    system.sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (system.sdlDevice == 0) {
        // The id is 0 here, so SoundOutputStop will skip its SDL part; the init has to be undone
        // now.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return FMOD_ERR_OUTPUT_INIT;
    }
    // SDL opens a device paused; the callback starts running from here on.
    SDL_PauseAudioDevice(system.sdlDevice, 0);
    return FMOD_OK;
}

// The no-sound output: mixes what real time asks for, a block at a time.
void SoundOutputClock(uint32_t index) {
    // Started by SoundOutputStart under the same lock, so the thread gets past this line only once
    // that call has let go.
    std::unique_lock<std::recursive_mutex> lock(SoundKitLock());
    SoundSystem& system = SoundSystems().At(index);
    const auto start = std::chrono::steady_clock::now();
    const auto blockTime = std::chrono::duration<double>(double(system.bufferLength) / system.rate);
    uint64_t mixed = 0;
    while (!system.stopping) {
        // Measured from the start rather than summed from the waits, so a late wake-up is made
        // good. At 48000 Hz with blocks of 1024, 50 ms make 2400 frames due: two blocks are mixed
        // and 352 frames stay for a later round.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const uint64_t due = uint64_t(elapsed * system.rate); mixed + system.bufferLength <= due;
             mixed += system.bufferLength)
            SoundMixBlock(index, nullptr, system.bufferLength);
        // The wait gives up the lock so that other calls can get in, and SoundOutputStop cuts it
        // short. A wake-up for no reason does no harm, since the frames due are worked out again.
        system.wake.wait_for(lock, blockTime);
    }
}

// SDL's audio subsystem for a question about driver 0.
template <typename TFn>
FMOD_RESULT SoundOutputAskSdl(TFn&& fn) {
    const CSoundSdlCallScope scope;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return FMOD_ERR_OUTPUT_INIT;
    // Text that SDL owns must be copied inside fn, before the subsystem closes.
    const FMOD_RESULT result = fn();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return result;
}

FMOD_SPEAKERMODE SoundOutputModeOf(int channels) {
    switch (channels) {
    case 1:
        return FMOD_SPEAKERMODE_MONO;
    case 4:
        return FMOD_SPEAKERMODE_QUAD;
    case 6:
        return FMOD_SPEAKERMODE_5POINT1;
    case 8:
        return FMOD_SPEAKERMODE_7POINT1;
    default:
        // Counts without a case, such as 3, also read as stereo.
        return FMOD_SPEAKERMODE_STEREO;
    }
}

}  // namespace

void SoundKitSetOfflineDriver(const SoundKitOfflineDriver& driver) {
    TSoundLock lock(SoundKitLock());
    s_offlineDriver = driver;
    s_offlineDriver.name[sizeof(s_offlineDriver.name) - 1] = '\0';
    // The next offline init takes initResults[0] again.
    s_offlineInits = 0;
}

FMOD_RESULT SoundOutputInitResult(const SoundSystem& system) {
    if (system.output != FMOD_OUTPUTTYPE_NOSOUND_NRT)
        return FMOD_OK;
    const uint32_t init = s_offlineInits++;
    // Results are scripted for the first three inits; later ones succeed. An error in slot 0 alone
    // fails the first init and lets a retry through.
    return init < 3 ? s_offlineDriver.initResults[init] : FMOD_OK;
}

bool SoundOutputRefusesMode(const SoundSystem& system, FMOD_SPEAKERMODE mode) {
    // One bit for each mode value: a mode of value 3 is refused when bit 3 (mask 8) is set.
    return system.output == FMOD_OUTPUTTYPE_NOSOUND_NRT && (s_offlineDriver.refusedModes >> mode & 1) != 0;
}

FMOD_RESULT SoundOutputDriverName(const SoundSystem& system, char* name, int32_t capacity) {
    auto copy = [&](const char* text) {
        // Needs a capacity of at least 1. Longer text is cut, and the last byte is set by hand
        // because strncpy adds no terminator then; null text gives an empty name.
        std::strncpy(name, text ? text : "", size_t(capacity) - 1);
        name[capacity - 1] = '\0';
        return FMOD_OK;
    };
    switch (system.output) {
    case FMOD_OUTPUTTYPE_NOSOUND_NRT:
        return copy(s_offlineDriver.name);
    case FMOD_OUTPUTTYPE_NOSOUND:
        return copy("No sound");
    default:
        return SoundOutputAskSdl([&] {
            return copy(SDL_GetNumAudioDevices(0) > 0 ? SDL_GetAudioDeviceName(0, 0) : SDL_GetCurrentAudioDriver());
        });
    }
}

FMOD_RESULT SoundOutputDriverCaps(const SoundSystem& system, FMOD_CAPS* caps, FMOD_SPEAKERMODE* mode) {
    *caps = FMOD_CAPS_NONE;
    *mode = FMOD_SPEAKERMODE_STEREO;
    switch (system.output) {
    case FMOD_OUTPUTTYPE_NOSOUND_NRT:
        // On this failure the caller still finds no caps and stereo in its outputs.
        if (s_offlineDriver.capsFail)
            return FMOD_ERR_INTERNAL;
        *caps = s_offlineDriver.caps;
        *mode = s_offlineDriver.controlPanelMode;
        return FMOD_OK;
    case FMOD_OUTPUTTYPE_NOSOUND:
        return FMOD_OK;
    default:
        return SoundOutputAskSdl([&] {
            SDL_AudioSpec spec{};
            // A missing device or a failed query is no error: the mode stays stereo.
            if (SDL_GetNumAudioDevices(0) > 0 && SDL_GetAudioDeviceSpec(0, 0, &spec) == 0)
                *mode = SoundOutputModeOf(spec.channels);
            return FMOD_OK;
        });
    }
}

FMOD_RESULT SoundOutputStart(uint32_t index) {
    TSoundLock lock(SoundKitLock());
    SoundSystem& system = SoundSystems().At(index);
    // Cleared before the thread starts; left set by an earlier stop, it would end the clock loop
    // at once.
    system.stopping = false;
    switch (system.output) {
    case FMOD_OUTPUTTYPE_NOSOUND:
        system.clockThread = std::thread(SoundOutputClock, index);
        return FMOD_OK;
    case FMOD_OUTPUTTYPE_NOSOUND_NRT:
        return FMOD_OK;
    default:
        return SoundOutputOpenSdl(index, system);
    }
}

void SoundOutputStop(SoundSystem& system) {
    {
        // The lock covers just the flag and the wake-up. The caller must not hold it either: the
        // clock thread needs it to leave its wait, and closing the SDL device waits for a callback
        // that may want it.
        TSoundLock lock(SoundKitLock());
        system.stopping = true;
        system.wake.notify_all();
    }
    if (system.clockThread.joinable())
        system.clockThread.join();
    if (system.sdlDevice != 0) {
        const CSoundSdlCallScope scope;
        SDL_CloseAudioDevice(system.sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // With the id back at 0 a second stop closes nothing and does not quit the subsystem
        // twice.
        system.sdlDevice = 0;
    }
}
