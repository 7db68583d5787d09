#include "Game/Seams/ArchiveDialogs.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Dialog/MessageBox.h"
#include "Services/Url/Url.h"

namespace {

// The plain windows need an X display; without one no window may be made.
bool DialogHasDisplay() {
    char16_t display[ENV_MAX_PATH];
    EnvGetVariable(u"DISPLAY", ENV_MAX_PATH, display);
    return display[0] != 0;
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
