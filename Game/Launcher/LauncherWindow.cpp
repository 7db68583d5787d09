// The launcher window's procedure: keyboard and mouse go to the movie.

#include "Game/Launcher/LauncherInt.h"

namespace {

SfPoint LauncherPointFromParam(int64_t lParam) {
    return {int16_t(uint16_t(lParam)), int16_t(uint16_t(lParam >> 16))};
}

}  // namespace

namespace Launcher {

// The window layer keeps the process priority and has no cursor shapes
// yet: activation changes nothing and the cursor index is only kept.
int64_t CLauncher::OnWindowMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_DESTROY)
        return 0;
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
                m_movie->OnMouseMove(LauncherPointFromParam(lParam));
                break;
            case WM_LBUTTONDOWN:
                m_movie->OnMouseDown(0, LauncherPointFromParam(lParam));
                break;
            case WM_LBUTTONUP:
                m_movie->OnMouseUp(0, LauncherPointFromParam(lParam));
                break;
            default:
                break;
        }
    }
    return WinDefWindowProc(window, message, wParam, lParam);
}

}  // namespace Launcher
