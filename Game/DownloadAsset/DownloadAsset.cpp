// The patch dialog in use, the loops that run the patchers under it, and
// the single-instance check.

#include "Game/DownloadAsset/DownloadAsset.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Dialog/DialogDownloadError.h"
#include "Engine/Dialog/DialogErrorShow.h"
#include "Engine/Event/Evt.h"
#include "Engine/Launch/Launch.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Launcher/Launcher.h"
#include "Game/Param/Param.h"

#include <cstring>

namespace {

enum : uint32_t {
    SPLASH_POLL_MS = 30,
    // Seeds lastState in SplashRunPatcher, so that the first state read counts as a change and
    // reaches the dialog.
    SPLASH_STATE_NONE = 6,
};

// The address of this stub is the mark for "no dialog made". s_dlg points here or at a heap dialog
// and is never null, so the functions below call it unchecked.
CSplashDlgStub s_dummyDlg;
ISplashDlg* s_dlg = &s_dummyDlg;
DownloadAssetStatus s_downloadStatus;

// Tells the dialog what a patcher's new state means.
void SplashShowState(uint32_t state) {
    switch (state) {
        case PATCH_STATE_NOT_STARTED: s_dlg->ShowConnecting(); break;
        // On the plain splash this keeps the connecting text but enters the downloading state, so
        // the text gives way once the byte count moves.
        case PATCH_STATE_DOWNLOADING: s_dlg->ShowReconnecting(); break;
        case PATCH_STATE_LOADING: s_dlg->ShowLoading(); break;
        case PATCH_STATE_FAILED: s_dlg->ShowDownloadFailed(); break;
        default: break;
    }
}

// The patcher's progress with the secondary job's added.
PatchProgress SplashReadProgress(IPatcher* patcher, IPatcher* secondary) {
    // The counts of both jobs are summed, so the files remaining cover both. The phase is required
    // by the call and then dropped.
    PatchProgress progress{};
    uint32_t phase = 0;
    patcher->GetProgress(&progress, &phase);
    if (secondary) {
        PatchProgress more{};
        secondary->GetProgress(&more, &phase);
        progress.bytes += more.bytes;
        progress.filesDone += more.filesDone;
        progress.filesTotal += more.filesTotal;
    }
    return progress;
}

bool SplashIsRunning(IPatcher* patcher) {
    // Relies on the order of the patch states: those still at work sort below PATCH_STATE_DONE. A
    // null job counts as ended.
    return patcher && patcher->GetState() < PATCH_STATE_DONE;
}

// Pumps the dialog; 0 once the player closed it or a quit was requested
// (SIGTERM, SIGINT), which ends every wait of the dialog alike.
int SplashAdvance(uint64_t bytes, uint32_t filesRemaining) {
    return s_dlg->Advance(bytes, filesRemaining) && !EvtIsQuitRequested();
}

// The failure stays on screen until the player closes the dialog.
void SplashShowFailureUntilClosed(const PatchProgress& progress) {
    CTelemetryZone zone("DownloadFailed");
    s_dlg->ShowDownloadFailed();
    while (SplashAdvance(progress.bytes, progress.filesTotal - progress.filesDone))
        ThreadSleep(SPLASH_POLL_MS);
}

ISplashDlg* SplashMakeDialog(const LoginRecord* loginRecord) {
    if (!ParamGetFlag(PARAM_FLAG_USEOLDLAUNCHER)) {
        if (Launcher::ILauncher* launcher = LauncherCreate(loginRecord))
            return new CLauncherDlg(launcher);
    }
    // Without a movie player the launcher cannot show: the plain splash
    // stands in for it.
    return new CSplashDlg;
}

}  // namespace

void SplashCreate(const LoginRecord* loginRecord) {
    ASSERTMSG(s_dlg == &s_dummyDlg, "s_dlg == &s_dummyDlg");
    // Where the assertion lets execution go on, a second create keeps the dialog in use instead of
    // leaking it.
    if (s_dlg != &s_dummyDlg)
        return;
    if (!DlgHasDisplay())
        return;
    s_dlg = SplashMakeDialog(loginRecord);
    ASSERTMSG(s_dlg, "s_dlg");
    // This must precede every Show call: the plain splash adds its controls only while its state
    // is STATE_NOT_SHOWN, and a Show call would move it out of that state.
    s_dlg->Advance(0, 0);
}

void SplashBeginStep(uint32_t step) {
    s_dlg->ShowDownloading(step);
}

bool SplashHasFailed(IPatcher* patcher) {
    return patcher && patcher->GetState() == PATCH_STATE_FAILED;
}

uint32_t SplashRunPatcher(IPatcher* patcher, IPatcher* secondary) {
    CTelemetryZone zone("DownloadAssetWait");
    uint32_t lastState = SPLASH_STATE_NONE;
    bool cancelled = false;
    PatchProgress progress{};
    // The body runs before the test, so the state of a patcher that has already ended is shown
    // too.
    do {
        const uint32_t state = patcher->GetState();
        if (state != lastState) {
            lastState = state;
            SplashShowState(state);
        }
        progress = SplashReadProgress(patcher, secondary);
        // The dialog is advanced before cancelled is tested, so the window stays pumped while the
        // cancelled patchers wind down, yet Cancel is called once.
        if (!SplashAdvance(progress.bytes, progress.filesTotal - progress.filesDone) && !cancelled) {
            patcher->Cancel();
            if (secondary)
                secondary->Cancel();
            cancelled = true;
        }
        CTelemetryZone sleep("Sleep");
        ThreadSleep(SPLASH_POLL_MS);
    } while (SplashIsRunning(patcher) || SplashIsRunning(secondary));
    // Cancellation outranks failure: a dialog closed in the very round that showed the failure
    // gives SPLASH_RESULT_CANCELLED.
    if (cancelled)
        return SPLASH_RESULT_CANCELLED;
    if (SplashHasFailed(patcher) || SplashHasFailed(secondary)) {
        // Shows the failure again because SplashShowState follows the main patcher alone; a failed
        // secondary job has not been shown yet.
        SplashShowFailureUntilClosed(progress);
        return SPLASH_RESULT_FAILED;
    }
    return SPLASH_RESULT_DONE;
}

uint32_t SplashWaitForPlay() {
    s_dlg->ShowDownloadComplete();
    // Readiness is asked before the first sleep, so a dialog that is ready at once costs no wait.
    while (!s_dlg->IsReadyToContinue()) {
        ThreadSleep(SPLASH_POLL_MS);
        if (!SplashAdvance(0, 0))
            return SPLASH_RESULT_CANCELLED;
    }
    return SPLASH_RESULT_DONE;
}

void SplashDestroy() {
    if (s_dlg == &s_dummyDlg)
        return;
    delete s_dlg;
    // Going back to the stub keeps later calls valid and lets SplashCreate make a new dialog.
    s_dlg = &s_dummyDlg;
}

IPatcher* SplashGetSecondaryJob(IPatcher** out) {
    *out = nullptr;
    return nullptr;
}

ISplashDlg* SplashGetDialog() {
    return s_dlg;
}

uint32_t SplashCheckSingleInstance() {
    bool noWindow = false;
    if (!InstanceGuard(s_splashCaption, &noWindow))
        return 0;
    if (noWindow)
        SplashShowAlreadyRunning();
    return 1;
}

void SplashShowAlreadyRunning() {
    const char* message = ConstTxtEmbGet(SPLASH_TEXT_ALREADY_RUNNING);
    // With no window possible the message goes to the log, and the call returns without waiting
    // for anyone.
    if (!DlgHasDisplay()) {
        LogMsg(LOG_SEVERITY_ERROR, "%s: %s", s_splashCaption, message);
        return;
    }
    ShowDownloadErrorDialog(s_splashCaption, ConstTxtEmbGet(SPLASH_TEXT_OK), message);
}

void DownloadAssetGetStatus(DownloadAssetStatus* status) {
    memcpy(status, &s_downloadStatus, sizeof(*status));
}
