#pragma once
// Start-up and shut-down of the platform layer. Start-up is lazy: every
// platform service runs PlatformInit before its first use. PlatformShutdown
// runs at process exit.

// Starts the pools and the wake-up thread once, and registers
// PlatformShutdown to run at process exit. After shut-down it only logs.
void PlatformInit();

// Runs the registered shut-down procedures in registration order, then shuts
// down files, sockets, address lookup and the change monitor, then stops the
// pools and the watchdog. A second caller waits
// until the first has finished.
void PlatformShutdown();

using FPlatformShutdownProc = void (*)();
void PlatformAddShutdownProc(FPlatformShutdownProc proc);

// The quit event: the main thread waits for it after start-up.
void PlatformWaitQuit();
void PlatformSignalQuit();
