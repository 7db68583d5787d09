#pragma once
// The download error dialog: the built-in image, the message in a dark red
// box and one button that closes it.

#include "Engine/Dialog/Dialog.h"

namespace DownloadDialog {

class CErrorDlg : public CDlg {
public:
    CErrorDlg(const char* title, const char* buttonLabel, const char* message);
    void OnCommand(unsigned id) override;
    bool IsDone() const { return m_done; }

private:
    bool m_done = false;
};

}  // namespace DownloadDialog

// Shows the dialog until its button is pressed or its window is closed.
void ShowDownloadErrorDialog(const char* title, const char* buttonLabel, const char* message);
