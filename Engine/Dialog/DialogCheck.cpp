// The automatic check box of the dialogs.

#include "Engine/Dialog/Dialog.h"

#include "Core/Basics/Str.h"

#include <algorithm>

namespace {

constexpr int32_t s_checkBoxSize = 13;
constexpr int32_t s_checkLabelGap = 4;
constexpr uint32_t s_checkBlack = 0xFF000000;
constexpr uint32_t s_checkGrey = 0xFF808080;
constexpr uint32_t s_checkWhite = 0xFFFFFFFF;
constexpr uint32_t s_checkDisabledFill = 0xFFD4D0C8;

// The tick: a short stroke down to the right, then a long one up.
void CheckPaintTick(const DlgSurface& surface, int32_t left, int32_t top, uint32_t colour) {
    // Each entry is the top of a 3-pixel-high column, so the tick covers 7 by 7 pixels: the lowest
    // column starts at 4 and ends before 7. Drawn 3 pixels inside the 13-pixel box, it leaves 3
    // free on each side.
    constexpr int32_t rows[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int32_t column = 0; column < 7; ++column) {
        const int32_t y = top + rows[column];
        SurfaceFill(surface, colour, {left + column, y, left + column + 1, y + 3});
    }
}

}  // namespace

CCtlCheck::CCtlCheck(unsigned id, const WinRect& rect, uint32_t textColour, unsigned textFlags,
                     const char* label)
    : CCtl(id, rect, CTL_TABSTOP | CTL_TOGGLE | CTL_CLICK_FOCUS), m_textColour(textColour),
      m_textFlags(textFlags) {
    SetData(label, label ? StrBytes(label) : 0);
}

void CCtlCheck::OnClick() {
    m_checked = !m_checked;
}

// The check mark is kept outside the data and flags that the base copies, so it is carried over
// separately. A control of another kind leaves it unchanged.
void CCtlCheck::CopyState(const CCtl& from) {
    CCtl::CopyState(from);
    if (const CCtlCheck* check = dynamic_cast<const CCtlCheck*>(&from))
        m_checked = check->m_checked;
}

void CCtlCheck::Paint(const DlgSurface& surface) {
    const bool disabled = m_flags & CTL_DISABLED;
    // A 20-pixel height puts the box (20 - 13) / 2 = 3 pixels down; a control lower than the box
    // starts at its own top instead of above it.
    const int32_t top = m_rect.top + std::max(0, (m_height - s_checkBoxSize) / 2);
    const WinRect box = {m_rect.left, top, m_rect.left + s_checkBoxSize, top + s_checkBoxSize};
    const bool pressed = m_flags & CTL_PRESSED;
    SurfaceFill(surface, disabled || pressed ? s_checkDisabledFill : s_checkWhite, box);
    SurfaceFrame(surface, s_checkGrey, box, 1);
    if (m_checked)
        CheckPaintTick(surface, box.left + 3, box.top + 3, disabled ? s_checkGrey : s_checkBlack);
    const WinRect label = {box.right + s_checkLabelGap, m_rect.top, m_rect.right, m_rect.bottom};
    SurfaceDrawText(surface, disabled ? s_checkGrey : m_textColour, label, m_textFlags | TEXT_VCENTER, Text());
    // Measuring the label needs the window, so a surface without one gets the box and label but no
    // focus rectangle.
    if (!(m_flags & CTL_FOCUS) || !surface.window)
        return;
    const unsigned font = SurfaceFont(surface, m_textFlags);
    const int32_t width = int32_t(surface.window->MeasureText(font, Text()));
    const int32_t height = int32_t(surface.window->GetFontHeight(font));
    const int32_t textTop = m_rect.top + std::max(0, (m_height - height) / 2);
    // The rectangle surrounds the text, not the control, and is cut at the control's right and
    // bottom edges when the label is too long.
    SurfaceDottedRect(surface, s_checkBlack,
                      {label.left - 1, textTop - 1, std::min(label.left + width + 2, m_rect.right),
                       std::min(textTop + height + 2, m_rect.bottom)});
}
