// Non-blocking opens: one loader thread a system takes the pending request
// of each sound in LOADING, reads and decodes it without the kit's lock, and
// publishes the result under it. A sound released meanwhile is found gone by
// its handle and what was opened for it is dropped.
#include "Kits/Sound/SoundKitInt.h"

namespace {

// The first sound of the system with a request the loader has not taken,
// as its handle; 0 when there is none.
uint32_t SoundLoaderNext(uint32_t index) {
    auto& sounds = SoundSounds();
    for (uint32_t slot = 0; slot < sounds.Size(); ++slot)
        if (sounds.IsUsed(slot) && sounds.At(slot).system == index && sounds.At(slot).pending)
            return sounds.HandleOf(slot);
    return 0;
}

// The opened sound's decoded data into the one in the table; what the caller
// set while it was loading (group, rolloff, user data) stays.
void SoundLoaderPublish(SoundSound& sound, SoundSound& opened, FMOD_RESULT result) {
    sound.type = opened.type;
    sound.format = opened.format;
    sound.channels = opened.channels;
    sound.bits = opened.bits;
    sound.rate = opened.rate;
    sound.frames = opened.frames;
    sound.samples = std::move(opened.samples);
    sound.tags = std::move(opened.tags);
    sound.image = std::move(opened.image);
    sound.callerImage = opened.callerImage;
    sound.callerImageSize = opened.callerImageSize;
    sound.openState = result == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
}

void SoundLoaderRun(uint32_t index) {
    std::unique_lock<std::recursive_mutex> lock(SoundKitLock());
    SoundSystem& system = SoundSystems().At(index);
    while (!system.stopping) {
        const uint32_t handle = SoundLoaderNext(index);
        if (!handle) {
            system.loaderWake.wait(lock);
            continue;
        }
        const TSoundObject<SoundOpenRequest> request = std::move(SoundSounds().At(handle & SOUND_TABLE_MAX).pending);
        lock.unlock();
        TSoundObject<SoundSound> opened = SoundObjectMake<SoundSound>();
        const FMOD_RESULT result = opened ? SoundOpenRequestRun(*request, opened.get()) : FMOD_ERR_MEMORY;
        lock.lock();
        while (system.loaderHeld && !system.stopping)
            system.loaderWake.wait(lock);
        FMOD_RESULT gone;
        SoundSound* sound = SoundSounds().Find(handle, &gone);
        if (sound && opened)
            SoundLoaderPublish(*sound, *opened, result);
        else if (sound)
            sound->openState = FMOD_OPENSTATE_ERROR;
    }
}

}  // namespace

void SoundLoaderStart(uint32_t index) {
    TSoundLock lock(SoundKitLock());
    SoundSystems().At(index).loaderThread = std::thread(SoundLoaderRun, index);
}

void SoundLoaderWake(uint32_t index) {
    TSoundLock lock(SoundKitLock());
    SoundSystems().At(index).loaderWake.notify_all();
}

void SoundLoaderHold(uint32_t systemHandle, bool held) {
    SoundWith(SoundSystems(), systemHandle, [&](SoundSystem& system) {
        system.loaderHeld = held;
        system.loaderWake.notify_all();
        return FMOD_OK;
    });
}
