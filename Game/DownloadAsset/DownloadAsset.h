#pragma once
// The start-up dialog of the patch steps: it shows what the patchers do,
// runs each patcher while pumping the dialog, waits for the player's play
// request, and shows the "Already Running" error of the single-instance
// check. The dialog is the launcher window when a movie player exists, the
// plain splash window otherwise, and nothing at all with nopatchui.

#include "Engine/Dialog/Dialog.h"
#include "Engine/Patch/Patcher.h"

#include <cstdint>

struct LoginRecord;

namespace Launcher {
class ILauncher;
}

// Patch steps passed to SplashBeginStep.
enum : uint32_t {
    SPLASH_STEP_EXE = 2,
    SPLASH_STEP_MANIFESTS = 4,
    SPLASH_STEP_ARCHIVE = 5,
};

// The built-in texts of the patch dialogs.
enum : uint32_t {
    SPLASH_TEXT_UNABLE_TO_CONNECT = 8,
    SPLASH_TEXT_ALREADY_RUNNING = 11,
    SPLASH_TEXT_OK = 13,
    SPLASH_TEXT_CONNECTING_FIRST = 14,
    SPLASH_TEXT_CONNECTING = 15,
    SPLASH_TEXT_DOWNLOADING = 16,
    SPLASH_TEXT_DOWNLOADING_MB = 17,
    SPLASH_TEXT_DOWNLOADING_KB = 18,
    SPLASH_TEXT_LOADING = 20,
    SPLASH_TEXT_DOWNLOAD_FAILED = 21,
    SPLASH_TEXT_FILE_REMAINING = 22,
    SPLASH_TEXT_FILES_REMAINING = 23,
};

// The caption of the patch dialogs.
inline constexpr char s_splashCaption[] = "Vessari 2";

// Results of SplashRunPatcher and SplashWaitForPlay.
enum : uint32_t {
    SPLASH_RESULT_DONE = 0,
    SPLASH_RESULT_FAILED = 1,
    SPLASH_RESULT_CANCELLED = 2,
};

class ISplashDlg {
public:
    virtual ~ISplashDlg() = default;
    // Pumps and redraws with the progress; 0 once the player closed it.
    virtual int Advance(uint64_t bytes, uint32_t filesRemaining) = 0;
    virtual void ShowDownloading(uint32_t step) = 0;
    virtual void ShowLoading() = 0;
    virtual void ShowDownloadFailed() = 0;
    virtual void ShowUnableToConnect() = 0;
    virtual void ShowConnecting() = 0;
    virtual void ShowReconnecting() = 0;
    virtual void ShowDownloadComplete() = 0;
    // Non-zero when the start may go on.
    virtual int IsReadyToContinue() = 0;
};

// Shows nothing; once a failure was shown, Advance answers 0.
class CSplashDlgStub : public ISplashDlg {
public:
    int Advance(uint64_t bytes, uint32_t filesRemaining) override;
    void ShowDownloading(uint32_t) override {}
    void ShowLoading() override {}
    void ShowDownloadFailed() override;
    void ShowUnableToConnect() override;
    void ShowConnecting() override {}
    void ShowReconnecting() override {}
    void ShowDownloadComplete() override {}
    int IsReadyToContinue() override;

private:
    uint32_t m_failed = 0;
};

// Forwards to the launcher window, which it owns.
class CLauncherDlg : public ISplashDlg {
public:
    explicit CLauncherDlg(Launcher::ILauncher* launcher) : m_launcher(launcher) {}
    ~CLauncherDlg() override;
    CLauncherDlg(const CLauncherDlg&) = delete;
    CLauncherDlg& operator=(const CLauncherDlg&) = delete;

    int Advance(uint64_t bytes, uint32_t filesRemaining) override;
    void ShowDownloading(uint32_t step) override;
    void ShowLoading() override;
    void ShowDownloadFailed() override;
    void ShowUnableToConnect() override;
    void ShowConnecting() override {}
    void ShowReconnecting() override {}
    void ShowDownloadComplete() override;
    int IsReadyToContinue() override;

private:
    Launcher::ILauncher* m_launcher;
};

// Control ids of the plain splash.
enum : unsigned {
    SPLASH_CTL_BAR = 2,
    SPLASH_CTL_STATUS = 3,
    SPLASH_CTL_FILES = 4,
};

// The plain splash window: the splash image, a status line, the files
// remaining and a percentage bar. Its window is made on construction; the
// first Advance adds the controls.
class CSplashDlg : public ISplashDlg, public CDlg {
public:
    enum State : uint32_t {
        STATE_NOT_SHOWN = 0,
        STATE_CONNECTING = 1,
        STATE_DOWNLOADING = 2,
        STATE_LOADING = 3,
        STATE_FAILED = 4,
        STATE_CLOSED = 5,
    };

    CSplashDlg();

    int Advance(uint64_t bytes, uint32_t filesRemaining) override;
    void ShowDownloading(uint32_t step) override;
    void ShowLoading() override;
    void ShowDownloadFailed() override;
    void ShowUnableToConnect() override;
    void ShowConnecting() override;
    void ShowReconnecting() override;
    void ShowDownloadComplete() override {}
    int IsReadyToContinue() override { return 1; }

    State GetState() const { return m_state; }
    // The bar's value, percent.
    uint32_t GetPercent() const { return m_lastPercent; }

private:
    void SetStatus(uint32_t textEmb, State state);
    void UpdateProgress(uint64_t bytes, uint32_t filesRemaining);
    void UpdateRate(uint64_t bytes);
    void ShowByteText(uint64_t bytes);
    void ShowFilesText(uint32_t filesRemaining);

    State m_state = STATE_NOT_SHOWN;
    uint64_t m_lastBytes = 0;
    uint32_t m_lastTick = 0;
    double m_rate = 0;  // bytes per second
    uint32_t m_largestFiles = 0;
    uint32_t m_lastPercent = 0;
    bool m_rateStarted = false;
};

// The 32-byte download status record that the view reads at the start of
// gameplay; nothing fills it yet.
struct DownloadAssetStatus {
    uint32_t a;
    uint32_t b;
    uint32_t value1;
    uint32_t reserved1;
    uint64_t value2;
    uint32_t value3;
    uint32_t reserved2;
};
static_assert(sizeof(DownloadAssetStatus) == 32);

// The patch dialog, on the client context thread. Without nopatchui the
// create handler makes it: the plain splash with useoldlauncher or when no
// movie player exists, the launcher otherwise. Without a display nothing
// can be shown and the stub stays.
void SplashCreate(const LoginRecord* loginRecord);
void SplashBeginStep(uint32_t step);
// Runs the patcher (and the secondary job, may be null) to its end while
// pumping the dialog: SPLASH_RESULT_DONE, _FAILED once the player closed the
// failure shown, or _CANCELLED when the dialog was closed while patching
// (the patchers are cancelled and have ended). A quit request (SIGTERM,
// SIGINT) counts as closing the dialog here and in SplashWaitForPlay.
uint32_t SplashRunPatcher(IPatcher* patcher, IPatcher* secondary);
// True when the patcher (which may be null) ended failed, not cancelled.
bool SplashHasFailed(IPatcher* patcher);
// SPLASH_RESULT_DONE once the dialog allows play, _CANCELLED when it was
// closed instead.
uint32_t SplashWaitForPlay();
void SplashDestroy();
// There is none: *out is set to null, and null is returned.
IPatcher* SplashGetSecondaryJob(IPatcher** out);
// The dialog in use; the stub when none was made.
ISplashDlg* SplashGetDialog();

// Main thread: non-zero when another client runs. It is brought to the
// front, or, when it shows no window, the "Already Running" error is shown
// until the player dismisses it.
uint32_t SplashCheckSingleInstance();
// The "Already Running" error dialog, until dismissed or closed.
void SplashShowAlreadyRunning();

void DownloadAssetGetStatus(DownloadAssetStatus* status);
