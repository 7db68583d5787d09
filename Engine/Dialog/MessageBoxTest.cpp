/*
 * Runs the error message box in a real window on a test display. The fixture tests build the box,
 * wait until it shows, send keys or pointer moves from a separate client and pump the dialog until
 * the control flags change. The opener and driver members stand by to record what the link starts,
 * so a test can check the browser call and the graphics commands. Two tests without the fixture
 * cover a box with no link and the blocking call, which needs a thread of its own.
 */
#include "Engine/Dialog/MessageBox.h"
#include "Engine/Dialog/DialogTestBase.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Services/Url/UrlTestOpener.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestRequire.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char s_title[] = "Message box test";

class MessageBoxTest : public CDialogTestBase {
protected:
    void SetUp() override {
        CDialogTestBase::SetUp();
        // A failed assertion or a skip in the base only leaves the base's function, so it is
        // checked again before a window is built.
        if (HasFatalFailure() || IsSkipped())
            return;
        UrlSetLanguage(0);
        m_dlg = std::make_unique<MessageBox::CErrorDlg>(s_title, "The graphics device could not start.", "OK",
                                                        URL_ID_SUPPORT_GRAPHICS_DRIVER_FAILURE);
        ASSERT_TRUE(WaitShown(*m_dlg));
    }
    // The box goes first, while the opener and driver members still exist.
    void TearDown() override { m_dlg.reset(); }

    Window Native() const { return CDialogTestBase::Native(*m_dlg); }
    // GetControl takes a position, not an id: the button has id 2 at position 2, but the link has
    // id 1 at position 3.
    MessageBox::CCtl* Button() { return m_dlg->GetControl(2); }
    MessageBox::CCtl* Link() { return m_dlg->GetControl(3); }
    // The window's pixel as 0xRRGGBB.
    uint32_t Pixel(const std::string& shot, unsigned x, unsigned y) {
        // Rows are 600 pixels of 3 bytes: pixel (17, 128) starts at (128 * 600 + 17) * 3 = 230451.
        // The uint8_t casts keep bytes above 127 from being sign-extended.
        const size_t at = (size_t(y) * 600 + x) * 3;
        return uint32_t(uint8_t(shot[at])) << 16 | uint32_t(uint8_t(shot[at + 1])) << 8 | uint8_t(shot[at + 2]);
    }
    std::string Shot() {
        m_dlg->Redraw();
        WinFlush();
        return m_client.Screenshot(Native(), 600, 200);
    }

    CUrlTestOpener m_opener;
    CGrTestDriver m_driver;
    std::unique_ptr<MessageBox::CErrorDlg> m_dlg;
};

TEST_F(MessageBoxTest, TheControlsAreLaidOutWithTheButtonFocused) {
    ASSERT_EQ(m_dlg->GetControlCount(), 4u);
    struct Expected {
        unsigned id;
        WinRect rect;
        unsigned flags;
    };
    // In control order. The button is centred: 262 and 338 lie 38 to each side of 300. The link
    // starts at y 128, where the message ends.
    const Expected expected[] = {
        {0, {0, 0, 600, 200}, 0},
        {0, {16, 16, 584, 128}, 0},
        {2, {262, 167, 338, 190},
         CTL_DEFAULT | CTL_PUSHABLE | CTL_HOVERABLE | CTL_TABSTOP | CTL_FOCUS | CTL_DEFAULT_MARK},
        {1, {16, 128, 584, 144}, 0x19},
    };
    for (unsigned i = 0; i < 4; ++i) {
        const MessageBox::CCtl* control = m_dlg->GetControl(i);
        EXPECT_EQ(control->GetId(), expected[i].id) << i;
        EXPECT_EQ(control->GetFlags(), expected[i].flags) << i;
        const WinRect& rect = control->GetRect();
        EXPECT_EQ(rect.left, expected[i].rect.left) << i;
        EXPECT_EQ(rect.top, expected[i].rect.top) << i;
        EXPECT_EQ(rect.right, expected[i].rect.right) << i;
        EXPECT_EQ(rect.bottom, expected[i].rect.bottom) << i;
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(Link()->GetData()),
                 "https://www.corvanth.com/support/graphics-driver-failure.html");
    EXPECT_EQ(m_dlg->GetWidth(), 600u);
    EXPECT_EQ(m_dlg->GetHeight(), 200u);
}

TEST_F(MessageBoxTest, EnterPressesTheButtonAndItsReleaseClosesTheBox) {
    // Press and release are sent apart, to show that the press alone leaves the box open.
    m_client.Key(Native(), XK_Return, true);
    ASSERT_TRUE(PumpUntil([&] { return (Button()->GetFlags() & CTL_PRESSED) != 0; }));
    EXPECT_FALSE(m_dlg->IsDone());
    m_client.Key(Native(), XK_Return, false);
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->IsDone(); }));
    EXPECT_EQ(m_dlg->GetHandle(), nullptr);
}

TEST_F(MessageBoxTest, TabThenEnterOpensTheLinkAndKeepsTheBox) {
    m_client.Tap(Native(), XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return (Link()->GetFlags() & CTL_FOCUS) != 0; }));
    EXPECT_FALSE(Button()->GetFlags() & CTL_FOCUS);
    m_client.Tap(Native(), XK_Return);
    // The press is awaited before the release; waiting for the cleared flag alone could succeed
    // before the key arrived.
    ASSERT_TRUE(PumpUntil([&] { return (Link()->GetFlags() & CTL_PRESSED) != 0; }));
    ASSERT_TRUE(PumpUntil([&] { return !(Link()->GetFlags() & CTL_PRESSED); }));
    EXPECT_EQ(m_opener.NextRun(), (std::vector<std::string>{
                                      "1", "https://www.corvanth.com/support/graphics-driver-failure.html"}));
    EXPECT_FALSE(m_dlg->IsDone());
    EXPECT_NE(m_dlg->GetHandle(), nullptr);
    // No graphics device: nothing reached a driver.
    EXPECT_TRUE(m_driver.Records().empty());
}

TEST_F(MessageBoxTest, TheLinkMinimisesTheGraphicsDeviceFirst) {
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    // Drops what creating the device recorded, so the records below come from the command.
    m_driver.ClearRecords();
    m_dlg->OnCommand(1);
    const std::vector<uint32_t> types = m_driver.Types();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), uint32_t(GR_CMD_MINIMIZE));
    EXPECT_EQ(m_opener.NextRun().size(), 2u);
    GrDevRelease(device);
}

TEST_F(MessageBoxTest, HoveringTheLinkTurnsItRedAndThenFocusesIt) {
    const std::string before = Shot();
    // Also keeps the offsets that Pixel computes within the picture.
    ASSERT_EQ(before.size(), 600u * 200 * 3);
    EXPECT_EQ(Pixel(before, 1, 1), 0xECE9D8u);
    EXPECT_EQ(Pixel(before, 17, 128), 0xECE9D8u);  // no focus rectangle yet

    // Inside the link's rectangle, 16 to 584 by 128 to 144.
    m_client.Move(Native(), 30, 136);
    ASSERT_TRUE(PumpUntil([&] { return (Link()->GetFlags() & CTL_HOVER) != 0; }));
    // The hover timer moves the focus after 500 ms.
    ASSERT_TRUE(PumpUntil([&] { return (Link()->GetFlags() & CTL_FOCUS) != 0; }));
    EXPECT_FALSE(Button()->GetFlags() & CTL_FOCUS);
    const std::string after = Shot();
    EXPECT_EQ(Pixel(after, 17, 128), 0u);         // the dotted rectangle
    EXPECT_EQ(Pixel(after, 16, 128), 0xECE9D8u);  // its gaps
    // Some of the link's text is drawn in the hover colour.
    bool red = false;
    // Rows start at 129, below the rectangle's top edge, and both loops end at the first match.
    for (unsigned x = 16; x < 200 && !red; ++x) {
        for (unsigned y = 129; y < 144 && !red; ++y)
            red = Pixel(after, x, y) == 0xFF3300u;
    }
    EXPECT_TRUE(red);
}

TEST(MessageBoxNoLinkTest, WithoutAUrlTheBoxHasNoLink) {
    TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
    CAssertCatcher catcher;
    MessageBox::CErrorDlg dlg(s_title, "Message", "OK", URL_ID_NONE);
    // The link is the last control, so leaving it out keeps the button at position 2.
    ASSERT_EQ(dlg.GetControlCount(), 3u);
    EXPECT_EQ(dlg.GetControl(2)->GetId(), 2u);
    EXPECT_TRUE(dlg.GetControl(2)->GetFlags() & CTL_FOCUS);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MessageBoxShowTest, ReturnsWhenTheButtonIsPressed) {
    TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
    UrlSetLanguage(0);
    // The box runs on a thread of its own; the test presses Enter once it
    // shows.
    unsigned pumpAfter = 1;
    CTestCall show("ShowErrorMessageBox", [&] {
        ShowErrorMessageBox(s_title, "Message", "OK", URL_ID_SUPPORT);
        // Pumps on the box's own thread after the call has returned. The variable starts at 1, so
        // the final check for 0 fails if this line is not reached.
        pumpAfter = WindowPump(false);
    });
    CWin32TestClient client;
    Window box = 0;
    ASSERT_TRUE(client.WaitMapped(s_title, &box));
    client.Tap(box, XK_Return);
    // The other thread writes pumpAfter, so it is read only after this.
    show.Finish();
    EXPECT_EQ(pumpAfter, 0u);
}

}  // namespace
