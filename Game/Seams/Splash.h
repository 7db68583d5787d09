#pragma once
// The download splash and the single-instance guard, until they exist: no
// window; a patcher runs until it is done or has failed, play is allowed
// at once, and no other client is ever found running.

#include "Engine/Patch/Patcher.h"

#include <cstdint>

class ISplash;

ISplash* SplashCreate(const void* loginRecord);
void SplashDestroy(ISplash* splash);
void SplashBeginStep(ISplash* splash, uint32_t step);
// Waits until the patcher (and the secondary job, may be null) are done;
// 0 when both succeeded.
uint32_t SplashRunPatcher(ISplash* splash, IPatcher* patcher, IPatcher* secondaryJob);
// None: *job is set to null.
void SplashGetSecondaryJob(ISplash* splash, IPatcher** job);
// Waits until the dialog allows play; false when it was closed instead.
// The plain splash (and no splash) allows play at once.
bool SplashWaitForPlay(ISplash* splash);
// True when another client is running.
bool SplashCheckSingleInstance();
