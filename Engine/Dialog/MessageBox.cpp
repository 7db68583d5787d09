/*
 * Builds the modal error box and runs it until it is dismissed. The constructor lays down a filled
 * background, the message and one button, and adds a link line when an address id is given.
 * ShowErrorMessageBox then pumps the windows; a click or key reaches OnCommand from inside the
 * pump, and the flag set there for the button ends the loop.
 */
#include "Engine/Dialog/MessageBox.h"

#include "Core/Basics/Str.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Services/Url/Url.h"

namespace {

// OnCommand tells the controls apart by these ids; the fill and the text, which it does not
// handle, share 0.
constexpr unsigned s_msgBoxLinkId = 1;
constexpr unsigned s_msgBoxButtonId = 2;
constexpr uint32_t s_msgBoxFace = 0xFFECE9D8;
constexpr uint32_t s_msgBoxBlack = 0xFF000000;
constexpr uint32_t s_msgBoxLinkColour = 0xFF003399;
constexpr uint32_t s_msgBoxLinkHover = 0xFFFF3300;

}  // namespace

namespace MessageBox {

// The leading :: names the kit's button as the base, since CCtlButton alone means this class here.
CCtlButton::CCtlButton(unsigned id, const WinRect& rect, uint32_t face, uint32_t textColour,
                       unsigned flags, const char* label)
    : ::CCtlButton(id, rect, face, textColour, flags | CTL_HOVERABLE, label) {}

CCtlLink::CCtlLink(unsigned id, const WinRect& rect, uint32_t colour, uint32_t hoverColour,
                   unsigned textFlags, const char* text)
    : CCtl(id, rect, CTL_PUSHABLE | CTL_HOVERABLE | CTL_TABSTOP), m_colour(colour),
      m_hoverColour(hoverColour), m_textFlags(textFlags) {
    SetData(text, text ? StrBytes(text) : 0);
}

void CCtlLink::Paint(const DlgSurface& surface) {
    const unsigned flags = m_textFlags | TEXT_UNDERLINE;
    SurfaceDrawText(surface, (m_flags & CTL_HOVER) ? m_hoverColour : m_colour, m_rect, flags, Text());
    if (!(m_flags & CTL_FOCUS) || !surface.window)
        return;
    // Measured with the same flags as the drawing, so that the dots fit the underlined text from
    // the top left of m_rect.
    const unsigned font = SurfaceFont(surface, flags);
    const int32_t width = int32_t(surface.window->MeasureText(font, Text()));
    const int32_t height = int32_t(surface.window->GetFontHeight(font));
    SurfaceDottedRect(surface, s_msgBoxBlack,
                      {m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height});
}

CErrorDlg::CErrorDlg(const char* title, const char* message, const char* buttonLabel, unsigned urlId)
    : CDlg(title, {600, 200}, false, false), m_urlId(urlId) {
    CCtl* const controls[] = {
        new CCtlFill(0, {0, 0, 600, 200}, s_msgBoxFace),
        new CCtlText(0, {16, 16, 584, 128}, s_msgBoxBlack, TEXT_WRAP, message),
        new CCtlButton(s_msgBoxButtonId, {262, 167, 338, 190}, s_msgBoxFace, s_msgBoxBlack, CTL_DEFAULT,
                       buttonLabel),
        nullptr};
    AddControls(controls);
    if (urlId == URL_ID_NONE)
        return;
    char url[260];
    UrlFormatId(urlId, sizeof(url), url);
    CCtl* const link[] = {
        new CCtlLink(s_msgBoxLinkId, {16, 128, 584, 144}, s_msgBoxLinkColour, s_msgBoxLinkHover, 0, url),
        nullptr};
    AddControls(link);
}

void CErrorDlg::OnCommand(unsigned id) {
    // Opening the link leaves m_done unset, so the box stays up and can be used again.
    if (id == s_msgBoxLinkId) {
        if (GrDeviceIsAvailable())
            GrDevMinimizeWindow();
        UrlOpen(m_urlId);
    } else if (id == s_msgBoxButtonId) {
        Close();
        m_done = true;
    }
}

}  // namespace MessageBox

void ShowErrorMessageBox(const char* title, const char* message, const char* buttonLabel, unsigned urlId) {
    MessageBox::CErrorDlg dialog(title, message, buttonLabel, urlId);
    // The pump comes before the test, so events are handled at least once; the loop also ends when
    // the pump returns false.
    while (WindowPump(true) && !dialog.IsDone()) {
    }
}
