#pragma once
// Test support for dialogs on the virtual X server: the test needs Xvfb;
// the helpers pump the thread's windows until something holds.

#include "Engine/Window/Window.h"
#include "Kits/Win32/Win32TestDisplay.h"

#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

class CDialogTestBase : public ::testing::Test {
protected:
    void SetUp() override { TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed"); }

    static Window Native(const CWindow& window) { return Window(WinGetNativeWindow(window.GetHandle())); }
    // Pumps until the window is on the screen and everything is handled.
    // Use as ASSERT_TRUE(WaitShown(...)).
    [[nodiscard]] ::testing::AssertionResult WaitShown(CWindow& window) {
        return Win32TestWaitShown(m_client, Native(window), Step);
    }
    // Pumps until pred holds. Use as ASSERT_TRUE(PumpUntil(...)).
    template <class F>
    [[nodiscard]] static ::testing::AssertionResult PumpUntil(F pred) {
        return Win32TestPumpUntil("the condition", pred, Step);
    }

    CWin32TestClient m_client;

private:
    static void Step() { WindowPump(false); }
};
