/*
 * Picks on each call between the log and the modal message box by asking WinHasDisplay, and gives
 * the box no link to show.
 */
#include "Engine/Dialog/DialogErrorShow.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Dialog/MessageBox.h"
#include "Kits/Win32/Win32.h"
#include "Services/Url/Url.h"

bool DlgHasDisplay() {
    return WinHasDisplay();
}

void ErrorDialogShow(const char* caption, const char* buttonText, const char* message) {
    if (!DlgHasDisplay()) {
        LogMsg(LOG_SEVERITY_ERROR, "%s: %s", caption, message);
        return;
    }
    ShowErrorMessageBox(caption, message, buttonText, URL_ID_NONE);
}
