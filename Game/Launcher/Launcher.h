#pragma once
// The launcher window: a borderless, per-pixel transparent window that
// plays the launcher movie, shows download progress, signs the player in
// to the portal and tells the download splash when the player wants to
// play. It runs on the thread that creates it; that thread advances it.

#include <cstdint>

struct LoginRecord;

namespace Launcher {

class ILauncher {
public:
    virtual ~ILauncher() = default;
    // One step with the download progress: pumps the window, runs the
    // queued sign-in results and draws a frame. 1 to go on, 0 when the
    // launcher is finished (closed, quit, or no graphics device).
    virtual int Advance(uint64_t bytes, uint32_t files) = 0;
    // Download phase `kind`; kind 2 also requests play.
    virtual void BeginDownloading(uint32_t kind) = 0;
    // Shown by the movie on its own: does nothing.
    virtual void ShowLoading() = 0;
    virtual void ShowDownloadFailed() = 0;
    // Shown by the movie on its own: does nothing.
    virtual void ShowUnableToConnect() = 0;
    virtual void DownloadComplete() = 0;
    // Non-zero while the player wants to play.
    virtual int IsPlayRequested() = 0;
};

}  // namespace Launcher

// Creates the launcher window with the start record (may be null). Null when
// no movie player is available: the caller then shows its plain splash.
// Without a graphics device the launcher is still made (after an error
// box) and its first Advance returns 0.
Launcher::ILauncher* LauncherCreate(const LoginRecord* loginRecord);
// Destroys the launcher; null is allowed.
void LauncherDestroy(Launcher::ILauncher* launcher);
