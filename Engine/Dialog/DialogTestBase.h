#pragma once
// Test support for dialogs on the virtual X server: the test skips without
// Xvfb; the helpers pump the thread's windows until something holds.

#include "Engine/Window/Window.h"
#include "Kits/Win32/Win32TestDisplay.h"

#include <gtest/gtest.h>

class CDialogTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CWin32TestDisplay::Start())
            GTEST_SKIP() << "Xvfb is not installed";
    }

    static Window Native(const CWindow& window) { return Window(WinGetNativeWindow(window.GetHandle())); }
    // Pumps until the window is on the screen and everything is handled.
    void WaitShown(CWindow& window) {
        while (!m_client.IsMapped(Native(window)))
            WindowPump(true);
        Settle();
    }
    void Settle() {
        WinMsg msg;
        while (WinPeekMessage(&msg, false))
            WindowPump(false);
    }
    // Pumps until pred holds.
    template <class F>
    void PumpUntil(F pred) {
        while (!pred())
            WindowPump(true);
    }

    CWin32TestClient m_client;
};
