#pragma once
// The controls' clipboard tests: the clipboard of a virtual X server
// (Xvfb; the test is skipped without it), empty at the start, let go of
// after each test, and read back as text.

#include "Services/Clipboard/Clipboard.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros clash with its names.
#include "Kits/Win32/Win32TestDisplay.h"

#include <string>

template <class Base>
class TCtlClipboardTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        ASSERT_EQ(ClipboardSetText(u""), 1);
    }
    // The clipboard lets go of the display before the next test.
    void TearDown() override {
        ClipboardShutdown();
        Base::TearDown();
    }
    static std::u16string Clipboard() {
        TFArray<char16_t> text;
        ClipboardGetText(1000, &text);
        return text.Count() ? std::u16string(text.Ptr(), text.Count() - 1) : u"<none>";
    }

private:
    CTestEnvVar m_wayland{"WAYLAND_DISPLAY", nullptr};
};
