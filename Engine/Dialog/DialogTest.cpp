/*
 * Drives real dialogs on a test X server: a client sends keys, pointer moves and clicks to the
 * dialog's native window, the test pumps the thread's windows until a control's flags or the
 * recorded commands change, and then compares the state. Events arrive asynchronously, so a check
 * follows a wait for something the event must cause. Paint tests redraw, flush and read a
 * screenshot back. The button and focus fixtures build their dialog in SetUp and wait until it is
 * shown before the test body runs.
 */
#include "Engine/Dialog/Dialog.h"
#include "Engine/Dialog/DialogDownloadError.h"
#include "Engine/Dialog/DialogTestBase.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t s_face = 0xFFD4D0C8;
constexpr uint32_t s_black = 0xFF000000;

// Keeps the ids it is sent in order and does nothing else with them, so a fired button leaves the
// dialog open for the next step.
class CTestDlg : public CDlg {
public:
    CTestDlg() : CDlg("Dialog test", {200, 120}, true, false) {}
    void OnCommand(unsigned id) override { m_commands.push_back(id); }
    Window Native() const { return Window(WinGetNativeWindow(GetHandle())); }

    std::vector<unsigned> m_commands;
};

class DialogTest : public CDialogTestBase {};

// One button and one text: the usual small dialog.
class DialogButtonTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A failed or skipped requirement only returns from the base's SetUp, so it is asked for
        // here before a window is made.
        if (HasFatalFailure() || IsSkipped())
            return;
        m_dlg = std::make_unique<CTestDlg>();
        m_button = new CCtlButton(7, {20, 60, 100, 84}, s_face, s_black, 0, "OK");
        // A null pointer ends the list, as AddControls is given no count.
        CCtl* const controls[] = {new CCtlText(0, {0, 0, 200, 40}, s_black, 0, "Hello"), m_button,
                                  nullptr};
        m_dlg->AddControls(controls);
        ASSERT_TRUE(WaitShown(*m_dlg));
    }
    void TearDown() override { m_dlg.reset(); }

    std::unique_ptr<CTestDlg> m_dlg;
    CCtlButton* m_button = nullptr;
};

TEST_F(DialogButtonTest, TheButtonStartsFocusedAndEnterFiresItOnKeyUp) {
    EXPECT_EQ(m_button->GetFlags() & (CTL_FOCUS | CTL_DEFAULT_MARK), CTL_FOCUS | CTL_DEFAULT_MARK);
    m_client.Key(m_dlg->Native(), XK_Return, true);
    // The wait proves that the key press has been handled; without it the empty command list could
    // just mean that the event is still on its way.
    ASSERT_TRUE(PumpUntil([&] { return (m_button->GetFlags() & CTL_PRESSED) != 0; }));
    EXPECT_TRUE(m_dlg->m_commands.empty());
    m_client.Key(m_dlg->Native(), XK_Return, false);
    ASSERT_TRUE(PumpUntil([&] { return !m_dlg->m_commands.empty(); }));
    EXPECT_EQ(m_dlg->m_commands, std::vector<unsigned>{7});
    EXPECT_FALSE(m_button->GetFlags() & CTL_PRESSED);
}

TEST_F(DialogButtonTest, SpaceFiresTheFocusedButton) {
    m_client.Tap(m_dlg->Native(), XK_space);
    ASSERT_TRUE(PumpUntil([&] { return !m_dlg->m_commands.empty(); }));
    EXPECT_EQ(m_dlg->m_commands, std::vector<unsigned>{7});
}

TEST_F(DialogButtonTest, ClickFiresOnlyWhenPressAndReleaseHitTheButton) {
    m_client.Button(m_dlg->Native(), 30, 70, true);
    ASSERT_TRUE(PumpUntil([&] { return (m_button->GetFlags() & CTL_PRESSED) != 0; }));
    // (150, 100) lies outside the button's 20 to 100 by 60 to 84, so this release must end the
    // press without a command.
    m_client.Move(m_dlg->Native(), 150, 100);
    m_client.Button(m_dlg->Native(), 150, 100, false);
    ASSERT_TRUE(PumpUntil([&] { return !(m_button->GetFlags() & CTL_PRESSED); }));
    EXPECT_TRUE(m_dlg->m_commands.empty());

    m_client.Button(m_dlg->Native(), 30, 70, true);
    // The right and bottom edges are exclusive, so (99, 83) is the last pixel still on the button.
    m_client.Button(m_dlg->Native(), 99, 83, false);
    ASSERT_TRUE(PumpUntil([&] { return !m_dlg->m_commands.empty(); }));
    EXPECT_EQ(m_dlg->m_commands, std::vector<unsigned>{7});
}

TEST_F(DialogButtonTest, ThePaintShowsTheMarkedButton) {
    m_dlg->Redraw();
    WinFlush();
    const std::string shot = m_client.Screenshot(m_dlg->Native(), 200, 120);
    ASSERT_EQ(shot.size(), 200u * 120 * 3);
    auto pixel = [&](unsigned x, unsigned y) {
        // The screenshot has three bytes to a pixel, red first. Going through uint8_t keeps a char
        // above 127 from sign-extending into the other channels.
        const size_t at = (y * 200 + x) * 3;
        return uint32_t(uint8_t(shot[at])) << 16 | uint32_t(uint8_t(shot[at + 1])) << 8 |
               uint8_t(shot[at + 2]);
    };
    EXPECT_EQ(pixel(20, 60), 0u);              // the black default frame
    // The face channels 212, 208 and 200 plus 64 all pass 255, which makes the highlight pure
    // white.
    EXPECT_EQ(pixel(21, 61), 0xFFFFFFu);       // highlight: face + 64, clamped
    EXPECT_EQ(pixel(60, 61), 0xFFFFFFu);
    EXPECT_EQ(pixel(60, 62), s_face & 0xFFFFFF);  // highlight 1 pixel wide
    EXPECT_EQ(pixel(5, 50), s_face & 0xFFFFFF);  // the window face around
    // The dots' rectangle starts at (20 + 4, 60 + 4), so y = 71 is 7 steps down and drawn, while y
    // = 70 is 6 steps down and left bare.
    EXPECT_EQ(pixel(24, 71), 0u);  // the focus dots, inset 4: odd steps from the corner
    EXPECT_EQ(pixel(24, 70), s_face & 0xFFFFFF);
}

TEST_F(DialogButtonTest, UnknownControlIdIsAnAssertion) {
    CAssertCatcher catcher;
    m_dlg->SetControlText(99, "nothing");
    EXPECT_TRUE(catcher.Saw("control"));
    m_dlg->SetControlText(7, "Go");
    EXPECT_STREQ(reinterpret_cast<const char*>(m_button->GetData()), "Go");
    EXPECT_TRUE(m_dlg->IsDirty());
}

class DialogFocusTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_dlg = std::make_unique<CTestDlg>();
        m_first = new CCtlTextButton(1, {0, 0, 100, 20}, s_black, 0xFF0000FF, 0, 0, "First");
        m_second = new CCtlButton(2, {0, 30, 100, 50}, s_face, s_black, 0, "Second");
        m_third = new CCtlTextButton(3, {0, 60, 100, 80}, s_black, 0xFF0000FF, 0, 0, "Third");
        CCtl* const controls[] = {m_first, m_second, m_third, nullptr};
        m_dlg->AddControls(controls);
        ASSERT_TRUE(WaitShown(*m_dlg));
    }
    void TearDown() override { m_dlg.reset(); }

    CCtl* Focused() {
        for (CCtl* control : {m_first, m_second, m_third}) {
            if (control->GetFlags() & CTL_FOCUS)
                return control;
        }
        return nullptr;
    }

    std::unique_ptr<CTestDlg> m_dlg;
    CCtl* m_first = nullptr;
    CCtl* m_second = nullptr;
    CCtl* m_third = nullptr;
};

TEST_F(DialogFocusTest, TabAndArrowsMoveTheFocusAndWrap) {
    ASSERT_EQ(Focused(), m_first);
    const Window window = m_dlg->Native();
    m_client.Tap(window, XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return Focused() == m_second; }));
    m_client.Tap(window, XK_Down);
    ASSERT_TRUE(PumpUntil([&] { return Focused() == m_third; }));
    m_client.Tap(window, XK_Right);  // wraps to the first
    ASSERT_TRUE(PumpUntil([&] { return Focused() == m_first; }));
    // Shift+Tab on the first tab stop goes to the last.
    m_client.Key(window, XK_Shift_L, true);
    m_client.Tap(window, XK_Tab, ShiftMask);
    // X reports the modifiers as they were just before the event, so the release of Shift still
    // carries ShiftMask while its press did not.
    m_client.Key(window, XK_Shift_L, false, ShiftMask);
    ASSERT_TRUE(PumpUntil([&] { return Focused() == m_third; }));
    m_client.Tap(window, XK_Up);
    ASSERT_TRUE(PumpUntil([&] { return Focused() == m_second; }));
    EXPECT_TRUE(m_second->GetFlags() & CTL_DEFAULT_MARK);
    EXPECT_FALSE(m_third->GetFlags() & CTL_DEFAULT_MARK);
}

TEST_F(DialogFocusTest, HoveringATextButtonMovesTheFocusToIt) {
    m_client.Move(m_dlg->Native(), 10, 70);
    ASSERT_TRUE(PumpUntil([&] { return (m_third->GetFlags() & CTL_HOVER) != 0; }));
    // Hovering alone does not move the focus; this is read as soon as the flag appears, ahead of
    // the timer.
    EXPECT_EQ(Focused(), m_first);
    // The hover timer (500 ms) hands over the focus; the default mark stays.
    ASSERT_TRUE(PumpUntil([&] { return Focused() == m_third; }));
    EXPECT_TRUE(m_first->GetFlags() & CTL_DEFAULT_MARK);
    // Leaving for a plain button clears the hover.
    m_client.Move(m_dlg->Native(), 10, 40);
    ASSERT_TRUE(PumpUntil([&] { return !(m_third->GetFlags() & CTL_HOVER); }));
    EXPECT_FALSE(m_second->GetFlags() & CTL_HOVER);
}

TEST_F(DialogFocusTest, FocusKeysAreIgnoredWhileAControlIsPressed) {
    m_client.Key(m_dlg->Native(), XK_space, true);
    ASSERT_TRUE(PumpUntil([&] { return (m_first->GetFlags() & CTL_PRESSED) != 0; }));
    m_client.Tap(m_dlg->Native(), XK_Tab);
    m_client.Key(m_dlg->Native(), XK_space, false);
    // Events are handled in order, so once the release has fired the command, the Tab before it
    // has been handled too and has moved nothing.
    ASSERT_TRUE(PumpUntil([&] { return !m_dlg->m_commands.empty(); }));
    EXPECT_EQ(Focused(), m_first);
    EXPECT_EQ(m_dlg->m_commands, std::vector<unsigned>{1});
}

TEST_F(DialogTest, PercentTextIsClampedTo100) {
    // The percent control draws "100%" for 150: the same pixels as the text.
    CTestDlg dlg;
    CCtl* const percent[] = {new CCtlProgressPercent(5, {10, 10, 190, 40}, 0xFF00FF00, s_black, 150),
                             nullptr};
    dlg.AddControls(percent);
    std::string drawn[2];
    auto capture = [&](std::string& into) {
        dlg.Redraw();
        // The drawing must reach the X server before the picture is taken, hence the flush after
        // the redraw.
        WinFlush();
        into = m_client.Screenshot(Window(WinGetNativeWindow(dlg.GetHandle())), 200, 120);
    };
    ASSERT_TRUE(WaitShown(dlg));
    capture(drawn[0]);
    // The value goes in as four raw bytes, low byte first; the size leaves out the literal's own
    // terminator.
    dlg.SetControlData(5, "\x64\0\0\0", 4);  // 100
    capture(drawn[1]);
    EXPECT_EQ(drawn[0], drawn[1]);
    // A different value must change the picture, or the equality above would also hold for a
    // control that draws nothing.
    dlg.SetControlData(5, "\x32\0\0\0", 4);  // 50 differs
    std::string half;
    capture(half);
    EXPECT_NE(half, drawn[1]);
}

// The download error dialog against its expected picture.
TEST_F(DialogTest, DownloadErrorDialogLooksAsExpected) {
    DownloadDialog::CErrorDlg dlg("Download error", "OK",
                                  "The download failed. Check the network connection and try again.");
    ASSERT_TRUE(WaitShown(dlg));
    dlg.Redraw();
    WinFlush();
    const std::string shot = m_client.Screenshot(Window(WinGetNativeWindow(dlg.GetHandle())), 512, 360);
    ASSERT_EQ(shot.size(), 512u * 360 * 3);
    // Glyph edges may differ between FreeType versions: a few pixels may.
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Dialog/DialogDownloadError.ppm", 512,
                                   360, shot, 48, 512u * 360 / 100));
}

TEST_F(DialogTest, DownloadErrorDialogEndsWithItsButton) {
    // The dialog runs on a thread of its own; the test presses Enter once it
    // shows.
    unsigned pumpAfter = 1;
    // The call blocks until the dialog is dismissed, and the pump runs in the same thread because
    // it serves the calling thread's windows. As pumpAfter starts at 1, a 0 shows that the pump
    // was reached and returned 0.
    CTestCall show("ShowDownloadErrorDialog", [&] {
        ShowDownloadErrorDialog("Error test", "OK", "Something went wrong.");
        pumpAfter = WindowPump(false);
    });
    Window shown = 0;
    ASSERT_TRUE(m_client.WaitMapped("Error test", &shown));
    m_client.Tap(shown, XK_Return);
    show.Finish();
    // pumpAfter is written by the other thread, so it is read only after Finish.
    EXPECT_EQ(pumpAfter, 0u);
}

}  // namespace
