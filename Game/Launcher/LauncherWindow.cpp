// The launcher window's procedure: keyboard and mouse go to the movie, the
// cursor is the one the movie chose, and a draggable movie moves the window.

#include "Game/Launcher/LauncherInt.h"

#include "Core/Common/Assert.h"

namespace {

// Low word is x, high word is y, both signed, because a captured mouse can be left of or above the
// window: 0xFFFB000A gives x 10 and y -5.
SfPoint LauncherPointFromParam(int64_t lParam) {
    return {int16_t(uint16_t(lParam)), int16_t(uint16_t(lParam >> 16))};
}

}  // namespace

namespace Launcher {

// The window layer keeps the process priority: activation changes nothing.
int64_t CLauncher::OnWindowMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_DESTROY)
        return 0;
    if (message == WM_SETCURSOR) {
        ASSERTMSG(m_cursor < CURSORS_COUNT, "m_cursor < CURSORS_COUNT");
        // Repeats the asserted condition, so a bad index does not read past m_cursors where
        // assertions are compiled out.
        if (m_cursor < CURSORS_COUNT)
            WinSetCursor(m_cursors[m_cursor]);
    }
    // Computed for every message, but it is a position only for the mouse messages that use it
    // below.
    const SfPoint point = LauncherPointFromParam(lParam);
    if (m_movie) {
        switch (message) {
            case WM_KEYDOWN:
            case WM_KEYUP:
                m_movie->OnKey(uint32_t(wParam), lParam, message == WM_KEYDOWN, WinIsKeyDown(VK_MENU),
                               WinIsKeyDown(VK_CONTROL), WinIsKeyDown(VK_SHIFT));
                break;
            case WM_CHAR:
                m_movie->OnChar(uint32_t(wParam));
                break;
            case WM_MOUSEMOVE:
                m_movie->OnMouseMove(point);
                break;
            case WM_LBUTTONDOWN:
                m_movie->OnMouseDown(0, point);
                break;
            case WM_LBUTTONUP:
                m_movie->OnMouseUp(0, point);
                break;
            default:
                break;
        }
    }
    if (m_draggable)
        Drag(window, message, wParam, point);
    return WinDefWindowProc(window, message, wParam, lParam);
}

// The window follows the cursor's travel since the button went down.
void CLauncher::Drag(HWND window, uint32_t message, uint64_t wParam, SfPoint point) {
    WinRect rect{};
    switch (message) {
        case WM_LBUTTONDOWN:
            // Capture keeps the moves coming when the cursor outruns the window and leaves it.
            WinSetCapture(window);
            if (!m_dragging && WinGetWindowRect(window, &rect)) {
                m_dragging = true;
                m_dragWindowStart = {rect.left, rect.top};
                // Window origin plus message point, so that it can be compared after the window
                // has moved. Any frame offset is missing here and in the move below alike, and
                // cancels out.
                m_dragCursorStart = {rect.left + point.x, rect.top + point.y};
            }
            break;
        case WM_MOUSEMOVE:
            if (m_dragging && (wParam & MK_LBUTTON) && WinGetWindowRect(window, &rect)) {
                // Works from the start positions, so errors do not add up. Window at 100, pressed
                // at 10: cursor start is 110. A move to 15 gives 100 + 115 - 110 = 105. The window
                // now being at 105, the resting cursor reads 10, and 100 + 115 - 110 is 105 again.
                WinSetWindowPos(window, m_dragWindowStart.x + (point.x + rect.left) - m_dragCursorStart.x,
                                m_dragWindowStart.y + (point.y + rect.top) - m_dragCursorStart.y);
            }
            break;
        case WM_LBUTTONUP:
            WinReleaseCapture();
            m_dragging = false;
            break;
        default:
            break;
    }
}

}  // namespace Launcher
