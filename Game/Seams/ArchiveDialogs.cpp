#include "Game/Seams/ArchiveDialogs.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Dialog/MessageBox.h"
#include "Kits/Win32/Win32.h"
#include "Services/Url/Url.h"

namespace {

// The plain windows need an X display that answers; without one no window
// may be made.
bool DialogHasDisplay() {
    int32_t width = 0;
    int32_t height = 0;
    WinGetScreenSize(&width, &height);
    return width && height;
}

}  // namespace

void RepairProgress(unsigned, unsigned) {}

bool CopyDatIfNeeded(const char16_t*) {
    return true;
}

void ErrorDialogShow(const char* caption, const char* buttonText, const char* message) {
    if (!DialogHasDisplay()) {
        LogMsg(LOG_SEVERITY_ERROR, "%s: %s", caption, message);
        return;
    }
    ShowErrorMessageBox(caption, message, buttonText, URL_ID_NONE);
}
