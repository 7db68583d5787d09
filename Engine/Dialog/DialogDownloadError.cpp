/*
 * Builds a fixed 512 by 360 dialog and holds up the caller until it is dismissed. The constructor
 * adds the controls, OnCommand sets m_done when the button's id arrives, and
 * ShowDownloadErrorDialog pumps the window until it sees that flag or WindowPump returns false.
 */
#include "Engine/Dialog/DialogDownloadError.h"

#include "Core/Platform/Common/Thread.h"

namespace {

constexpr uint32_t s_errorStripes[4] = {0xFF737373, 0xFF737373, 0xFF7D7D7D, 0xFF7D7D7D};
constexpr unsigned s_errorButtonId = 1;

}  // namespace

namespace DownloadDialog {

CErrorDlg::CErrorDlg(const char* title, const char* buttonLabel, const char* message)
    : CDlg(title, {512, 360}, false, false) {
    const DlgImage& image = DlgGetBackgroundImage();
    const WinRect imageRect = DlgPlaceRect({28, 50, 488, 186}, {image.width, image.height}, {512, 360});
    // The closing nullptr ends the list, which is passed on without a count.
    CCtl* const controls[] = {
        new CCtlPattern(0, {0, 0, 512, 360}, 4, s_errorStripes),
        new CCtlImage(0, imageRect, image),
        new CCtlFill(0, {32, 158, 480, 294}, 0xF0804040),
        new CCtlFrame(0, {32, 158, 480, 294}, 0xFF000000),
        new CCtlText(0, {36, 162, 476, 290}, 0xFFFFFFFF, TEXT_BOLD | TEXT_WRAP, message),
        new CCtlButton(s_errorButtonId, {388, 258, 468, 282}, 0xFFD4D0C8, 0xFF000000, 0, buttonLabel),
        nullptr};
    AddControls(controls);
}

void CErrorDlg::OnCommand(unsigned id) {
    if (id == s_errorButtonId)
        m_done = true;
}

}  // namespace DownloadDialog

void ShowDownloadErrorDialog(const char* title, const char* buttonLabel, const char* message) {
    DownloadDialog::CErrorDlg dialog(title, buttonLabel, message);
    // The sleep between two pumps keeps the wait from spinning.
    while (!dialog.IsDone() && WindowPump(false))
        ThreadSleep(10);
}
