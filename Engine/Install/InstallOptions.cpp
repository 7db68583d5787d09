// The options dialog of "-uninstall" and the uninstallation.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Dialog/MessageBox.h"
#include "Engine/Install/Install.h"
#include "Kits/Win32/Win32.h"
#include "Services/Url/Url.h"

namespace {

constexpr uint32_t s_optionWhites[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
constexpr uint32_t s_optionRed = 0xFFCF0000;

// Each choice from 0 to 2 is a button's id less one; the open and closed states lie outside that
// range.
enum : int {
    INSTALL_CHOICE_OPEN = -1,
    INSTALL_CHOICE_GO_ON = 0,
    INSTALL_CHOICE_STOP = 1,
    INSTALL_CHOICE_UNINSTALL = 2,
    INSTALL_CHOICE_CLOSED = 3,
};

class COptionDlg : public CDlg {
public:
    COptionDlg() : CDlg(InstallGetString(INSTALL_STRING_OPTIONS_TITLE), {512, 360}, true, false) {
        const DlgImage& image = DlgGetBackgroundImage();
        const WinRect imageRect =
            DlgPlaceRect({28, 50, 488, 186}, {image.width, image.height}, {512, 360});
        CCtl* const controls[] = {
            new CCtlPattern(0, {0, 0, 512, 360}, 4, s_optionWhites),
            new CCtlImage(0, imageRect, image),
            new CCtlTextButton(3, {54, 240, 502, 312}, s_optionRed, s_optionRed, TEXT_MEDIUM, 0,
                               InstallGetString(INSTALL_STRING_UNINSTALL_OPTION)),
            nullptr};
        AddControls(controls);
    }

    void OnCommand(unsigned id) override {
        // Id 3, the uninstall button, becomes 2 (INSTALL_CHOICE_UNINSTALL); other ids outside 1 to
        // 3 leave the dialog open.
        if (id >= 1 && id <= 3)
            m_choice = int(id) - 1;
    }

    int GetChoice() const { return m_choice; }

private:
    int m_choice = INSTALL_CHOICE_OPEN;
};

bool InstallHasDisplay() {
    int32_t width = 0;
    int32_t height = 0;
    WinGetScreenSize(&width, &height);
    // A width or height that is still zero is taken to mean that there is no display.
    return width && height;
}

// The dialog's choice; closed when its window goes (or none can be made).
int InstallAskOptions() {
    if (!InstallHasDisplay())
        return INSTALL_CHOICE_CLOSED;
    COptionDlg dialog;
    while (dialog.GetChoice() == INSTALL_CHOICE_OPEN) {
        // A false result ends the wait without a choice, which counts as closing the dialog.
        if (!WindowPump(true))
            return INSTALL_CHOICE_CLOSED;
    }
    return dialog.GetChoice();
}

}  // namespace

bool InstallShowOptions() {
    const int inst = InstallAskOptions();
    // False is returned just for going on; stopping, closing and a finished uninstallation all
    // return true.
    switch (inst) {
        case INSTALL_CHOICE_GO_ON:
            return false;
        case INSTALL_CHOICE_UNINSTALL:
            InstallUninstall();
            return true;
        case INSTALL_CHOICE_STOP:
        case INSTALL_CHOICE_CLOSED:
            return true;
        default:
            ASSERT_SWITCH_DEFAULT(inst);
            return true;
    }
}

void InstallUninstall() {
    // The list's registry commands use this folder as their key, so it has to be set beforehand.
    ASSERTMSG(InstallGetRegistryFolder()[0], "s_registryFolder[0]");
    unsigned found;
    char16_t path[ENV_MAX_PATH];
    InstallGetPath(ENV_MAX_PATH, path, &found);
    // No recorded path means there is nothing to undo, and no message is shown.
    if (!path[0])
        return;
    CInstallList list;
    // Built as the installation builds it but never run: the null bytes add the marks, and nothing
    // is written.
    InstallBuildList(&list, path, path, nullptr, 0);
    // Starting at the tail covers the whole list. The found value serves as the alternative, so
    // entries of the other one are left alone, and the list is empty afterwards.
    InstallUndo(list.Tail(), &list, found);
    InstallShowMessage(InstallGetString(INSTALL_STRING_PRODUCT),
                       InstallGetString(INSTALL_STRING_UNINSTALLED));
}

void InstallShowMessage(const char* caption, const char* text) {
    // With no display the message goes to the log, so the text is not lost.
    if (!InstallHasDisplay()) {
        LogMsg(LOG_SEVERITY_ERROR, "%s: %s", caption, text);
        return;
    }
    ShowErrorMessageBox(caption, text, InstallGetString(INSTALL_STRING_OK), URL_ID_NONE);
}
