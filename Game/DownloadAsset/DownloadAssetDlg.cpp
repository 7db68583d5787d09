// The three patch dialogs: the stub, the launcher's forwarder and the plain
// splash window.

#include "Game/DownloadAsset/DownloadAsset.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Launcher/Launcher.h"

namespace {

enum : uint32_t {
    SPLASH_WIDTH = 512,
    SPLASH_HEIGHT = 360,
    SPLASH_KB = 1024,
    SPLASH_MB = 1024 * 1024,
    // A remaining count with this value leaves the files text empty.
    SPLASH_FILES_UNKNOWN = 0xFFFFFFFF,
    SPLASH_LINE_CHARS = 64,
};

constexpr uint32_t s_splashStripes[4] = {0xFF737373, 0xFF737373, 0xFF7D7D7D, 0xFF7D7D7D};
constexpr uint32_t s_splashTextColour = 0xFF601104;
constexpr uint32_t s_splashBarColour = 0xFF701104;
constexpr uint32_t s_splashBarTextColour = 0xFFFB8D04;
// The status and the files text share this rectangle: one keeps the default alignment, the other
// is set to the right, so they read as one line.
constexpr WinRect s_splashTextRect = {28, 254, 484, 278};

// The share of files done, percent, truncated; 0 while no file is known.
uint32_t SplashPercentDone(uint32_t largest, uint32_t remaining) {
    if (!largest)
        return 0;
    // The caller keeps remaining at or below largest, or the subtraction would wrap. The product
    // is 64-bit because a 32-bit one would overflow above 42949672 files.
    return uint32_t(uint64_t(largest - remaining) * 100 / largest);
}

}  // namespace

int CSplashDlgStub::Advance(uint64_t, uint32_t) {
    return m_failed ? 0 : 1;
}

void CSplashDlgStub::ShowDownloadFailed() {
    // Nothing clears the flag again, so every later Advance of this stub answers 0 for the rest of
    // its life.
    m_failed = 1;
}

void CSplashDlgStub::ShowUnableToConnect() {
    m_failed = 1;
}

int CSplashDlgStub::IsReadyToContinue() {
    ASSERTMSG(!m_failed, "!m_failed");
    return 1;
}

CLauncherDlg::~CLauncherDlg() {
    LauncherDestroy(m_launcher);
}

int CLauncherDlg::Advance(uint64_t bytes, uint32_t filesRemaining) {
    // A null launcher counts as an open dialog, so the patch loop runs on without being cancelled.
    return m_launcher ? m_launcher->Advance(bytes, filesRemaining) : 1;
}

void CLauncherDlg::ShowDownloading(uint32_t step) {
    if (m_launcher)
        m_launcher->BeginDownloading(step);
}

void CLauncherDlg::ShowLoading() {
    if (m_launcher)
        m_launcher->ShowLoading();
}

void CLauncherDlg::ShowDownloadFailed() {
    if (m_launcher)
        m_launcher->ShowDownloadFailed();
}

void CLauncherDlg::ShowUnableToConnect() {
    if (m_launcher)
        m_launcher->ShowUnableToConnect();
}

void CLauncherDlg::ShowDownloadComplete() {
    if (m_launcher)
        m_launcher->DownloadComplete();
}

int CLauncherDlg::IsReadyToContinue() {
    return m_launcher ? m_launcher->IsPlayRequested() : 1;
}

CSplashDlg::CSplashDlg() : CDlg(s_splashCaption, {SPLASH_WIDTH, SPLASH_HEIGHT}, true, false) {}

int CSplashDlg::Advance(uint64_t bytes, uint32_t filesRemaining) {
    if (m_state == STATE_NOT_SHOWN) {
        const DlgImage& image = DlgGetBackgroundImage();
        // The order fixes the control indexes: stripes 0, image 1, status 2, files 3, bar 4. The
        // null pointer ends the list.
        CCtl* const controls[] = {
            new CCtlPattern(0, {0, 0, SPLASH_WIDTH, SPLASH_HEIGHT}, 4, s_splashStripes),
            new CCtlImage(0, {0, 0, int32_t(image.width), int32_t(image.height)}, image),
            new CCtlText(SPLASH_CTL_STATUS, s_splashTextRect, s_splashTextColour, TEXT_BOLD,
                         ConstTxtEmbGet(SPLASH_TEXT_CONNECTING_FIRST)),
            new CCtlText(SPLASH_CTL_FILES, s_splashTextRect, s_splashTextColour,
                         TEXT_BOLD | TEXT_RIGHT, ""),
            new CCtlProgressPercent(SPLASH_CTL_BAR, {28, 234, 484, 254}, s_splashBarColour,
                                    s_splashBarTextColour, 0),
            nullptr};
        AddControls(controls);
        m_state = STATE_CONNECTING;
    } else if (m_state == STATE_DOWNLOADING) {
        // Only the downloading state takes progress, so the loading and failure texts are not
        // overwritten by byte counts.
        UpdateProgress(bytes, filesRemaining);
    }
    // The close box destroys the window: the player closed the dialog.
    if (m_state == STATE_CLOSED || !GetHandle()) {
        // A Show call can replace STATE_CLOSED with its own state; the missing window handle then
        // brings it back here.
        m_state = STATE_CLOSED;
        return 0;
    }
    return int(WindowPump(false));
}

void CSplashDlg::SetStatus(uint32_t textEmb, State state) {
    SetControlText(SPLASH_CTL_STATUS, ConstTxtEmbGet(textEmb));
    m_state = state;
}

void CSplashDlg::ShowDownloading(uint32_t) {
    // UpdateProgress drops any percentage below m_lastPercent and measures against m_largestFiles,
    // so values left from an earlier step would hold back this one. The step number itself is not
    // used.
    m_lastBytes = 0;
    m_lastTick = 0;
    m_rate = 0;
    m_rateStarted = false;
    m_largestFiles = 0;
    m_lastPercent = 0;
    SetControlData(SPLASH_CTL_BAR, &m_lastPercent, sizeof(m_lastPercent));
    SetStatus(SPLASH_TEXT_DOWNLOADING, STATE_DOWNLOADING);
}

void CSplashDlg::ShowLoading() {
    SetStatus(SPLASH_TEXT_LOADING, STATE_LOADING);
}

void CSplashDlg::ShowDownloadFailed() {
    SetStatus(SPLASH_TEXT_DOWNLOAD_FAILED, STATE_FAILED);
}

void CSplashDlg::ShowUnableToConnect() {
    SetStatus(SPLASH_TEXT_UNABLE_TO_CONNECT, STATE_FAILED);
}

void CSplashDlg::ShowConnecting() {
    SetStatus(SPLASH_TEXT_CONNECTING, STATE_CONNECTING);
}

void CSplashDlg::ShowReconnecting() {
    // Same text as ShowConnecting, but STATE_DOWNLOADING lets Advance pass progress on. The
    // counters keep their values, unlike in ShowDownloading.
    SetStatus(SPLASH_TEXT_CONNECTING, STATE_DOWNLOADING);
}

void CSplashDlg::UpdateProgress(uint64_t bytes, uint32_t filesRemaining) {
    // An unchanged byte count leaves everything as it is, so a new file count waits for the next
    // change in bytes.
    if (bytes == m_lastBytes)
        return;
    if (filesRemaining > m_largestFiles)
        m_largestFiles = filesRemaining;
    const uint32_t percent = SplashPercentDone(m_largestFiles, filesRemaining);
    // Leaving before UpdateRate keeps the old byte and tick marks, so the next accepted update
    // measures its rate over the whole span.
    if (percent < m_lastPercent)
        return;
    m_lastPercent = percent;
    SetControlData(SPLASH_CTL_BAR, &percent, sizeof(percent));
    UpdateRate(bytes);
    ShowByteText(bytes);
    ShowFilesText(filesRemaining);
}

void CSplashDlg::UpdateRate(uint64_t bytes) {
    const uint32_t now = TimeGetMs();
    // The first sample has no earlier tick to measure from; it only sets the marks, and the rate
    // shown is 0.
    if (!m_rateStarted) {
        m_rateStarted = true;
        m_rate = 0;
    } else if (const uint32_t elapsed = now - m_lastTick) {
        // A moving average in which a new sample weighs 1 %. From a rate of 0, 102400 bytes in 100
        // ms are 1024000 bytes per second and give 10240, shown as 10KB/sec. An elapsed time of 0
        // skips this line and so avoids the division by zero.
        m_rate = 0.01 * double(bytes - m_lastBytes) * 1000.0 / elapsed + 0.99 * m_rate;
    }
    m_lastBytes = bytes;
    m_lastTick = now;
}

void CSplashDlg::ShowByteText(uint64_t bytes) {
    char line[SPLASH_LINE_CHARS];
    const unsigned rateKb = unsigned(m_rate / double(SPLASH_KB));
    if (bytes < SPLASH_MB) {
        StrPrintf(line, sizeof(line), ConstTxtEmbGet(SPLASH_TEXT_DOWNLOADING_KB),
                  unsigned(bytes / SPLASH_KB), rateKb);
    } else {
        // Tenths come from the kilobytes beyond the whole megabytes, truncated. 1572864 bytes are
        // 1536 KB, the remainder is 512, and 512 * 10 / 1024 is 5, giving 1.5MB. The largest
        // remainder, 1023, gives 9, so the digit never reaches 10.
        const unsigned tenths = unsigned((bytes / SPLASH_KB % SPLASH_KB) * 10 / SPLASH_KB);
        StrPrintf(line, sizeof(line), ConstTxtEmbGet(SPLASH_TEXT_DOWNLOADING_MB),
                  unsigned(bytes / SPLASH_MB), tenths, rateKb);
    }
    SetControlText(SPLASH_CTL_STATUS, line);
}

void CSplashDlg::ShowFilesText(uint32_t filesRemaining) {
    // Starts empty so that a count of zero, or an unknown one, clears the text shown before.
    char line[SPLASH_LINE_CHARS] = "";
    if (filesRemaining == 1)
        StrPrintf(line, sizeof(line), ConstTxtEmbGet(SPLASH_TEXT_FILE_REMAINING), filesRemaining);
    else if (filesRemaining > 1 && filesRemaining != SPLASH_FILES_UNKNOWN)
        StrPrintf(line, sizeof(line), ConstTxtEmbGet(SPLASH_TEXT_FILES_REMAINING), filesRemaining);
    SetControlText(SPLASH_CTL_FILES, line);
}
