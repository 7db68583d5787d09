/*
 * Runs patchers to their end by polling on the calling thread, which blocks meanwhile; the splash
 * object holds no state and is only created and deleted.
 */
#include "Game/Seams/Splash.h"

#include "Core/Platform/Common/Thread.h"

class ISplash {};

namespace {

enum : uint32_t { SPLASH_POLL_MS = 10 };

// Waits for a patcher to end; 0 when it is done.
uint32_t SplashWaitPatcher(IPatcher* patcher) {
    if (!patcher)
        return 0;
    uint32_t state;
    // States below PATCH_STATE_DONE count as still running, those above it as failed.
    while ((state = patcher->GetState()) < PATCH_STATE_DONE)
        ThreadSleep(SPLASH_POLL_MS);
    return state == PATCH_STATE_DONE ? 0 : 1;
}

}  // namespace

ISplash* SplashCreate(const void*) {
    return new ISplash;
}

void SplashDestroy(ISplash* splash) {
    delete splash;
}

void SplashBeginStep(ISplash*, uint32_t) {}

uint32_t SplashRunPatcher(ISplash*, IPatcher* patcher, IPatcher* secondaryJob) {
    const uint32_t result = SplashWaitPatcher(patcher);
    // The secondary job is waited for even when the patcher failed; 1 | 0 still reports 1.
    return SplashWaitPatcher(secondaryJob) | result;
}

void SplashGetSecondaryJob(ISplash*, IPatcher** job) {
    *job = nullptr;
}

bool SplashWaitForPlay(ISplash*) {
    return true;
}

bool SplashCheckSingleInstance() {
    return false;
}
