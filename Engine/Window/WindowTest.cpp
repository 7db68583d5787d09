/*
 * Runs real windows on an Xvfb display and checks sizing, closing, painting, input, timers and
 * text drawing. CTestWindow records what the window code calls on it, while a separate test client
 * reaches the same window by its native handle to send input and take screenshots. Tests pump
 * messages until a condition holds, since what the client sends arrives through the display
 * server. Redraw paints within the call, so the text tests draw inside it and read the results
 * straight after.
 */
#include "Engine/Window/Window.h"
#include "Kits/Win32/Win32FontTestUtil.h"
#include "Kits/Win32/Win32TestDisplay.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class CTestWindow : public CWindow {
public:
    explicit CTestWindow(WindowSize size = {100, 60}, bool closeBox = true, bool layered = false)
        : CWindow("Window test", size, closeBox, layered) {}

    void Update() override { ++m_updates; }
    void OnEvent(const InputEvent& event) override { m_events.push_back(event); }
    void OnPaint(uint8_t* pixels, unsigned pitch) override {
        ++m_paints;
        m_pitch = pitch;
        // Taken before m_onPaint runs, so it holds the background the window code put there and
        // not what the test draws.
        m_firstPixel.assign(reinterpret_cast<const char*>(pixels), 3);
        if (m_onPaint)
            m_onPaint(pixels);
    }

    Window Native() const { return Window(WinGetNativeWindow(GetHandle())); }
    bool Saw(uint32_t kind) const {
        for (const InputEvent& event : m_events) {
            if (event.kind == kind)
                return true;
        }
        return false;
    }

    unsigned m_updates = 0;
    unsigned m_paints = 0;
    unsigned m_pitch = 0;
    std::string m_firstPixel;
    std::vector<InputEvent> m_events;
    std::function<void(uint8_t*)> m_onPaint;
};

void WindowTestStep() {
    WindowPump(false);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed"); }

    // Pumps until the window is on the screen and painted there.
    [[nodiscard]] ::testing::AssertionResult WaitShown(CTestWindow& window) {
        return Win32TestWaitShown(m_client, window.Native(), WindowTestStep);
    }
    template <class F>
    [[nodiscard]] static ::testing::AssertionResult PumpUntil(F done) {
        return Win32TestPumpUntil("the condition", done, WindowTestStep);
    }

    CWin32TestClient m_client;
};

TEST_F(WindowTest, SizeIsRoundedUpAndCentred) {
    // 510 becomes 512 and 357 becomes 360, both the next multiple of four. The 100 by 60 default
    // is already one, so the other tests keep their exact size.
    CTestWindow window({510, 357});
    EXPECT_EQ(window.GetWidth(), 512u);
    EXPECT_EQ(window.GetHeight(), 360u);
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    WinFlush();
    ASSERT_TRUE(m_client.Geometry(window.Native(), &x, &y, &width, &height));
    EXPECT_EQ(width, 512u);
    EXPECT_EQ(height, 360u);
    // The position is centred from the rounded size on a 1024 by 768 screen: x is 256 and y is
    // 204.
    EXPECT_EQ(x, (1024 - 512) / 2);
    EXPECT_EQ(y, (768 - 360) / 2);
}

TEST_F(WindowTest, ClosingTheOnlyWindowEndsThePump) {
    CTestWindow window;
    ASSERT_TRUE(WaitShown(window));
    m_client.Close(window.Native());
    ASSERT_TRUE(PumpUntil([&] { return !window.GetHandle(); }));
    // With no window left the pump returns 0 even when called with true, and Close reports 0
    // because there is nothing left to close.
    EXPECT_EQ(WindowPump(true), 0u);
    EXPECT_EQ(window.Close(), 0);
}

TEST_F(WindowTest, WithoutCloseBoxTheCloseRequestIsIgnored) {
    CTestWindow window({100, 60}, false);
    ASSERT_TRUE(WaitShown(window));
    m_client.Close(window.Native());
    WinFlush();
    ASSERT_TRUE(WaitShown(window));
    EXPECT_NE(window.GetHandle(), nullptr);
    // Code can still close a window that has no close box; 1 tells that this call closed it.
    EXPECT_EQ(window.Close(), 1);
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(WindowPump(false), 0u);
}

TEST_F(WindowTest, IndicesAreReusedAndTheTableReleased) {
    // The window's table index is kept in the OS window's user data, which makes it readable here.
    auto index = [](const CWindow& window) { return WinGetUserData(window.GetHandle()); };
    {
        CTestWindow a;
        auto b = std::make_unique<CTestWindow>();
        auto c = std::make_unique<CTestWindow>();
        EXPECT_EQ(index(a), 0u);
        EXPECT_EQ(index(*b), 1u);
        EXPECT_EQ(index(*c), 2u);
        // Index 1 is freed first and 2 last, so last-in, first-out reuse hands out 2 next.
        b.reset();
        c.reset();
        CTestWindow d;  // the most recently freed index first
        EXPECT_EQ(index(d), 2u);
    }
    CTestWindow e;  // the table was released: the count starts again
    EXPECT_EQ(index(e), 0u);
}

TEST_F(WindowTest, PaintFillsTheFaceAndShowsTheBitmap) {
    CTestWindow window;
    window.m_onPaint = [](uint8_t* pixels) {
        pixels[0] = 1;  // the top-left pixel becomes blue 1, green 2, red 3
        pixels[1] = 2;
        pixels[2] = 3;
    };
    ASSERT_TRUE(WaitShown(window));
    ASSERT_GT(window.m_paints, 0u);
    // The pitch counts pixels, not bytes: 100 for a row of 100 pixels with 3 bytes each.
    EXPECT_EQ(window.m_pitch, 100u);
    const uint32_t face = WinGetBtnFaceColour();
    // Pixels are stored blue first, and the face colour has blue in its lowest byte and red in
    // bits 16 to 23.
    EXPECT_EQ(uint8_t(window.m_firstPixel[0]), uint8_t(face));
    EXPECT_EQ(uint8_t(window.m_firstPixel[2]), uint8_t(face >> 16));
    window.Redraw();
    WinFlush();
    const std::string shot = m_client.Screenshot(window.Native(), 100, 60);
    ASSERT_EQ(shot.size(), 100u * 60 * 3);
    // The screenshot is red first, so the bytes 1, 2, 3 come back as 3, 2, 1. The neighbouring
    // pixel still shows the face colour.
    EXPECT_EQ(shot.substr(0, 3), std::string("\x03\x02\x01"));
    EXPECT_EQ(uint8_t(shot[3]), uint8_t(face >> 16));
    EXPECT_EQ(uint8_t(shot[5]), uint8_t(face));
}

TEST_F(WindowTest, LayeredWindowShowsItsImage) {
    std::vector<uint8_t> image(100 * 60 * 4);
    // Four bytes a pixel, blue first and alpha last; 255 makes the image opaque, so the screenshot
    // shows its colour unblended.
    for (size_t i = 0; i < image.size(); i += 4) {
        image[i] = 200;  // blue
        image[i + 3] = 255;
    }
    CTestWindow window({100, 60}, true, true);
    window.SetLayeredImage(image.data());
    ASSERT_TRUE(WaitShown(window));
    window.Redraw();
    WinFlush();
    const std::string shot = m_client.Screenshot(window.Native(), 100, 60);
    ASSERT_EQ(shot.size(), 100u * 60 * 3);
    // 200 is 0xC8, now in the last place. The explicit length is needed because the string begins
    // with zero bytes.
    EXPECT_EQ(shot.substr(0, 3), std::string("\x00\x00\xC8", 3));
    EXPECT_EQ(window.m_paints, 0u);
}

TEST_F(WindowTest, UpdateRunsWhenTheQueueIsEmpty) {
    CTestWindow window;
    ASSERT_TRUE(WaitShown(window));
    const unsigned before = window.m_updates;
    EXPECT_EQ(WindowPump(false), 1u);
    EXPECT_EQ(window.m_updates, before + 1);
}

TEST_F(WindowTest, TimerReachesOnEvent) {
    CTestWindow window;
    window.StartTimer(1);
    ASSERT_TRUE(PumpUntil([&] { return window.Saw(INPUT_EVENT_TIMER); }));
    window.StopTimer();
    // The timer has id 1; killing it again fails, which shows that StopTimer removed it.
    EXPECT_FALSE(WinKillTimer(window.GetHandle(), 1));
}

TEST_F(WindowTest, InputReachesOnEventAndTheMouseIsCaptured) {
    CTestWindow window;
    ASSERT_TRUE(WaitShown(window));
    m_client.Button(window.Native(), 10, 20, true);
    ASSERT_TRUE(PumpUntil([&] { return window.Saw(INPUT_EVENT_MOUSE_DOWN); }));
    // A press captures the mouse, so that the release reaches the window even when the pointer has
    // left it.
    EXPECT_EQ(WinGetCapture(), window.GetHandle());
    EXPECT_EQ(window.m_events.back().a, 10u);
    EXPECT_EQ(window.m_events.back().b, 20u);
    m_client.Button(window.Native(), 10, 20, false);
    m_client.Tap(window.Native(), XK_Return);
    // The key is sent after the button release, so once its KEY_UP has arrived the release has
    // been handled too and the capture must be gone.
    ASSERT_TRUE(PumpUntil([&] { return window.Saw(INPUT_EVENT_KEY_UP); }));
    EXPECT_EQ(WinGetCapture(), nullptr);
    EXPECT_EQ(window.m_events.back().a, KEY_ENTER);
}

TEST_F(WindowTest, AltAloneLeavesTheWindowAlone) {
    CTestWindow window;
    ASSERT_TRUE(WaitShown(window));
    m_client.Tap(window.Native(), XK_Alt_L);
    ASSERT_TRUE(PumpUntil([&] { return window.Saw(INPUT_EVENT_KEY_UP); }));
    EXPECT_NE(window.GetHandle(), nullptr);
    EXPECT_EQ(window.m_events.back().a, KEY_ALT);
}

TEST_F(WindowTest, DestructionDuringAPaintIsRefusedSafely) {
    // The window deletes itself while it paints: the OS window goes at once,
    // the record when the paint ends.
    CTestWindow* window = new CTestWindow();
    // Saved first, because the window pointer is dangling once Redraw returns.
    HWND handle = window->GetHandle();
    window->m_onPaint = [window](uint8_t*) { delete window; };
    CAssertCatcher catcher;
    window->Redraw();
    EXPECT_TRUE(catcher.Saw("!data->memDc"));
    EXPECT_FALSE(WinDestroyWindow(handle));
    EXPECT_EQ(WindowPump(false), 0u);
    CTestWindow next;  // the table was released
    EXPECT_EQ(WinGetUserData(next.GetHandle()), 0u);
}

// Draws text in a paint and records what DrawTextLine hands back.
class WindowTextTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it must be
        // tested here before a window is created.
        if (HasFatalFailure() || IsSkipped())
            return;
        m_window = std::make_unique<CTestWindow>(WindowSize{200, 60});
        m_font = m_window->AddFont(-15, false, false);
    }
    void TearDown() override { m_window.reset(); }

    template <class F>
    void InPaint(F f) {
        // Holds f by reference, so the function is cleared again after Redraw; a later paint would
        // otherwise call into a dead object.
        m_window->m_onPaint = [&f](uint8_t*) { f(); };
        m_window->Redraw();
        m_window->m_onPaint = nullptr;
    }

    std::unique_ptr<CTestWindow> m_window;
    unsigned m_font = 0;
    const uint8_t m_black[3] = {0, 0, 0};
};

TEST_F(WindowTextTest, MeasureOnlyDuringAPaint) {
    WIN32_TEST_REQUIRE_FONT();
    EXPECT_EQ(m_window->MeasureText(m_font, "Hello"), 0u);
    unsigned inside = 0;
    // Starts at 1 so that the 0 expected below has to come from MeasureText.
    unsigned unknownFont = 1;
    InPaint([&] {
        inside = m_window->MeasureText(m_font, "Hello");
        unknownFont = m_window->MeasureText(m_font + 1, "Hello");
    });
    EXPECT_GT(inside, 20u);
    EXPECT_EQ(unknownFont, 0u);
    EXPECT_EQ(m_window->GetFontHeight(m_font), 15u);
}

TEST_F(WindowTextTest, WrapBreaksAtTheLastSpaceThatFits) {
    WIN32_TEST_REQUIRE_FONT();
    const char* text = "aaaa bbbb cccc dddd eeee ffff";  // 29 characters and a space
    const std::string line = std::string(text) + " ";
    const char* next = nullptr;
    std::string first;
    InPaint([&] {
        // The longest prefix that fits 100 pixels.
        unsigned fits = 0;
        while (fits < line.size() &&
               m_window->MeasureText(m_font, line.substr(0, fits + 1).c_str()) <= 100)
            ++fits;
        first = line.substr(0, fits);
        m_window->DrawTextLine(m_font, m_black, {0, 0, 100, 40}, TEXT_WRAP, line.c_str(), &next);
    });
    ASSERT_NE(next, nullptr);
    // The cut is at the last space inside the fitting prefix; spaces skipped.
    const size_t space = first.find_last_of(' ');
    ASSERT_NE(space, std::string::npos);
    // If "aaaa bbbb ccc" is what fits, its last space is at 9 and the next line starts at 10, with
    // the whole word cccc.
    EXPECT_EQ(next - line.c_str(), ptrdiff_t(space + 1));
}

TEST_F(WindowTextTest, WrapWithoutSpacesBreaksAtTheFitCount) {
    WIN32_TEST_REQUIRE_FONT();
    const std::string line(40, 'm');
    const char* next = nullptr;
    unsigned fits = 0;
    InPaint([&] {
        while (fits < line.size() &&
               m_window->MeasureText(m_font, line.substr(0, fits + 1).c_str()) <= 100)
            ++fits;
        m_window->DrawTextLine(m_font, m_black, {0, 0, 100, 40}, TEXT_WRAP, line.c_str(), &next);
    });
    ASSERT_GT(fits, 0u);
    // With no space to break at, the line ends after the last character that fits, and none is
    // skipped.
    EXPECT_EQ(next - line.c_str(), ptrdiff_t(fits));
}

TEST_F(WindowTextTest, NewlineEndsTheLine) {
    const char* text = "a\nb";
    const char* next = nullptr;
    std::vector<int> inked;
    InPaint([&] {
        m_window->DrawTextLine(m_font, m_black, {0, 0, 200, 60}, 0, text, &next);
    });
    EXPECT_EQ(next, text + 2);
    // Outside a paint nothing is drawn, and the text comes back as it is.
    m_window->DrawTextLine(m_font, m_black, {0, 0, 200, 60}, 0, text, &next);
    EXPECT_EQ(next, text);
}

TEST_F(WindowTextTest, AlignmentPlacesTheText) {
    WIN32_TEST_REQUIRE_FONT();
    // Left, centred and right text: the inked columns move accordingly.
    const struct {
        unsigned flags;
        int expectLeft;   // first inked column at least
        int expectRight;  // last inked column at most
    } cases[] = {{0, 0, 60}, {TEXT_CENTER, 70, 130}, {TEXT_RIGHT, 140, 199}};
    for (const auto& c : cases) {
        int first = -1;
        int last = -1;
        m_window->m_onPaint = [&](uint8_t* pixels) {
            m_window->DrawTextLine(m_font, m_black, {0, 0, 200, 60}, c.flags | TEXT_VCENTER, "Wide",
                                   nullptr);
            for (int x = 0; x < 200; ++x) {
                for (int y = 0; y < 60; ++y) {
                    // Black text is told from the lighter face by the blue byte. Columns are
                    // scanned from the left, so first stays at the leftmost inked one and last
                    // ends at the rightmost. If nothing is drawn, first stays -1 and the check
                    // below fails.
                    if (pixels[(y * 200 + x) * 3] < 100) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
                }
            }
        };
        m_window->Redraw();
        EXPECT_GE(first, c.expectLeft) << c.flags;
        EXPECT_LE(last, c.expectRight) << c.flags;
    }
    m_window->m_onPaint = nullptr;
}

TEST_F(WindowTextTest, LineGapDependsOnCodePageAndLanguage) {
    const unsigned small = m_window->AddFont(-11, false, false);
    const unsigned large = m_window->AddFont(-22, true, true);
    CTestEnvVar locale("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(m_window->GetLineGap(small), 0u);
    EXPECT_EQ(m_window->GetLineGap(m_font), 0u);
    EXPECT_EQ(m_window->GetLineGap(large), 0u);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // English and German share code page class 1, so the gaps of 1, 2 and 3 for heights 11, 15 and
    // 22 come from the text language alone.
    EXPECT_EQ(m_window->GetLineGap(small), 1u);
    EXPECT_EQ(m_window->GetLineGap(m_font), 2u);
    EXPECT_EQ(m_window->GetLineGap(large), 3u);
}

}  // namespace
