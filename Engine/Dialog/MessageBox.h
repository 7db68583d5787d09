#pragma once
// The program's error message box: a wrapped message, an underlined web
// link and one button, shown when the graphics device cannot start or
// fails. It is built from the dialog kit's window, controls and focus rules.

#include "Engine/Dialog/Dialog.h"

namespace MessageBox {

using CDlg = ::CDlg;
using CCtl = ::CCtl;
using CCtlFill = ::CCtlFill;
using CCtlText = ::CCtlText;

// A dialog button that also takes the focus when hovered.
class CCtlButton : public ::CCtlButton {
public:
    CCtlButton(unsigned id, const WinRect& rect, uint32_t face, uint32_t textColour, unsigned flags,
               const char* label);
};

// Underlined text in the hover colour while hovered; a dotted rectangle
// around the text while focused.
class CCtlLink : public CCtl {
public:
    CCtlLink(unsigned id, const WinRect& rect, uint32_t colour, uint32_t hoverColour, unsigned textFlags,
             const char* text);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
    uint32_t m_hoverColour;
    unsigned m_textFlags;
};

class CErrorDlg : public CDlg {
public:
    // URL_ID_NONE: no link.
    CErrorDlg(const char* title, const char* message, const char* buttonLabel, unsigned urlId);
    // 1: the link opens the URL id in the browser; 2: the button closes.
    void OnCommand(unsigned id) override;
    bool IsDone() const { return m_done; }

private:
    bool m_done = false;
    unsigned m_urlId;
};

}  // namespace MessageBox

// Shows the box until its button is pressed or its window is closed; with
// URL_ID_NONE it has no link. Runs
// on the thread that owns the plain windows and blocks it meanwhile.
void ShowErrorMessageBox(const char* title, const char* message, const char* buttonLabel, unsigned urlId);
