/*
 * Sends key and mouse button events to a shown dialog and checks the check box's toggling, focus,
 * commands and pixels. The fixture creates a new dialog for each test, and the dialog records the
 * command ids it receives. Input arrives through the window's event queue, so a test has to pump
 * events until the expected command or focus change appears. Direct calls such as EnableControl
 * and SetFocusControl are checked at once, without pumping.
 */
#include "Engine/Dialog/Dialog.h"
#include "Engine/Dialog/DialogTestBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned s_checkId = 5;
constexpr unsigned s_checkButtonId = 7;
constexpr unsigned s_otherId = 8;

// A check box, then the default button and a second button.
class CCheckTestDlg : public CDlg {
public:
    CCheckTestDlg() : CDlg("Check test", {240, 120}, true, false) {
        // The dialog takes the control over in AddControls; this pointer only gives the tests
        // access to it.
        m_check = new CCtlCheck(s_checkId, {10, 10, 200, 30}, 0xFF000000, 0, "Include");
        // The order fixes the indexes used with GetControl (0 is the check box, 1 OK, 2 Other) and
        // the Tab order. The check box comes first and so gets the initial focus.
        CCtl* const controls[] = {
            m_check,
            new CCtlButton(s_checkButtonId, {10, 80, 90, 104}, 0xFFD4D0C8, 0xFF000000, CTL_DEFAULT, "OK"),
            new CCtlButton(s_otherId, {100, 80, 180, 104}, 0xFFD4D0C8, 0xFF000000, 0, "Other"),
            nullptr};
        AddControls(controls);
    }
    void OnCommand(unsigned id) override { m_commands.push_back(id); }
    CCtl* Focused() {
        for (unsigned i = 0; i < GetControlCount(); ++i) {
            if (GetControl(i)->GetFlags() & CTL_FOCUS)
                return GetControl(i);
        }
        return nullptr;
    }

    CCtlCheck* m_check;
    std::vector<unsigned> m_commands;
};

class DialogCheckTest : public CDialogTestBase {
protected:
    void SetUp() override {
        CDialogTestBase::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function, so it is
        // tested again before a window is created.
        if (HasFatalFailure() || IsSkipped())
            return;
        m_dlg = std::make_unique<CCheckTestDlg>();
        ASSERT_TRUE(WaitShown(*m_dlg));
    }
    void TearDown() override { m_dlg.reset(); }

    void Click(int x, int y) {
        m_client.Button(Native(*m_dlg), x, y, true);
        m_client.Button(Native(*m_dlg), x, y, false);
    }
    // Waits for one more command.
    void WaitCommand() {
        // The count is taken on entry, so call this right after sending the input; a command
        // already handled by then would not be counted.
        const size_t before = m_dlg->m_commands.size();
        ASSERT_TRUE(PumpUntil([&] { return m_dlg->m_commands.size() > before; }));
    }

    std::unique_ptr<CCheckTestDlg> m_dlg;
};

TEST_F(DialogCheckTest, SpaceAndClicksToggleItEnterPressesTheDefaultButton) {
    CCtlCheck& check = *m_dlg->m_check;
    EXPECT_FALSE(check.IsChecked());
    ASSERT_EQ(m_dlg->Focused(), &check);
    // Focused and not pushable: the default button keeps the mark.
    EXPECT_FALSE(check.GetFlags() & CTL_DEFAULT_MARK);
    EXPECT_TRUE(m_dlg->GetControl(1)->GetFlags() & CTL_DEFAULT_MARK);

    m_client.Tap(Native(*m_dlg), XK_space);
    WaitCommand();
    EXPECT_TRUE(check.IsChecked());
    m_client.Tap(Native(*m_dlg), XK_Return);
    WaitCommand();
    EXPECT_TRUE(check.IsChecked());
    EXPECT_EQ(m_dlg->m_commands, (std::vector<unsigned>{s_checkId, s_checkButtonId}));

    // A click on the label toggles it and brings the focus back to it.
    m_client.Tap(Native(*m_dlg), XK_Tab);
    // Waiting until the focus has really left makes the later check prove that the click brought
    // it back.
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->Focused() != &check; }));
    // x = 150 is far right of the box, which ends at 23, but still inside the control's rectangle.
    Click(150, 20);
    WaitCommand();
    EXPECT_FALSE(check.IsChecked());
    EXPECT_EQ(m_dlg->Focused(), &check);
}

TEST_F(DialogCheckTest, TheTickIsPainted) {
    auto shot = [&] {
        // SetChecked only stores the state, so the window is repainted and flushed before its
        // pixels are read.
        m_dlg->Redraw();
        WinFlush();
        return m_client.Screenshot(Native(*m_dlg), 240, 120);
    };
    auto pixel = [](const std::string& image, unsigned x, unsigned y) {
        // The screenshot has three bytes per pixel, red first, in rows of 240 pixels.
        const size_t at = (size_t(y) * 240 + x) * 3;
        return uint32_t(uint8_t(image[at])) << 16 | uint32_t(uint8_t(image[at + 1])) << 8 | uint8_t(image[at + 2]);
    };
    // The 13-pixel box is centred on the 20-pixel height: rows 13 to 25.
    const std::string clear = shot();
    EXPECT_EQ(pixel(clear, 10, 13), 0x808080u);
    EXPECT_EQ(pixel(clear, 16, 21), 0xFFFFFFu);
    m_dlg->m_check->SetChecked(true);
    const std::string ticked = shot();
    // The tick starts at (13, 16). x = 16 is its column 3, which starts 3 lower and covers rows 19
    // to 21.
    EXPECT_EQ(pixel(ticked, 16, 21), 0u);  // the bottom of the tick
    EXPECT_EQ(pixel(ticked, 10, 13), 0x808080u);
}

TEST_F(DialogCheckTest, DisabledOrHiddenControlsTakeNoInputOrFocus) {
    CCtlCheck& check = *m_dlg->m_check;
    m_dlg->EnableControl(s_checkId, false);
    EXPECT_EQ(m_dlg->Focused(), m_dlg->GetControl(1));  // the focus moved on
    // The click is queued before the Tab, so once the Tab has moved the focus the click has been
    // handled too, and the unchanged state below means something.
    Click(150, 20);
    m_client.Tap(Native(*m_dlg), XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->Focused() == m_dlg->GetControl(2); }));
    m_client.Tap(Native(*m_dlg), XK_Tab);  // wraps past the disabled box
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->Focused() == m_dlg->GetControl(1); }));
    EXPECT_FALSE(check.IsChecked());
    EXPECT_FALSE(check.GetFlags() & CTL_PRESSED);

    // A hidden default button is not pressed by Enter.
    m_dlg->EnableControl(s_checkId, true);
    m_dlg->ShowControl(s_checkButtonId, false);
    EXPECT_EQ(m_dlg->Focused(), m_dlg->GetControl(2));
    m_dlg->SetFocusControl(s_checkId);
    // Enter goes first: had it pressed anything, its command would stand in the list before the
    // one from Space.
    m_client.Tap(Native(*m_dlg), XK_Return);
    m_client.Tap(Native(*m_dlg), XK_space);
    WaitCommand();
    EXPECT_EQ(m_dlg->m_commands, std::vector<unsigned>{s_checkId});
    EXPECT_TRUE(check.IsChecked());
    // Focus never goes to a hidden control.
    m_dlg->SetFocusControl(s_checkButtonId);
    EXPECT_EQ(m_dlg->Focused(), &check);
}

}  // namespace
