// A data-link text on EGL, through the capture-mode harness: a line with
// an item link in its own colour, an NPC link in the text's colour, a coins
// link without a colour of its own in the text's link colour, and a token
// that decodes to nothing shown as it stands.

#include "Engine/Controls/CtlTextBtn.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Tests/TestPicture.h"

#include <functional>
#include <string>

namespace {

class CtlDataLinkTextGlTest : public CCtlReplayGameTest {
protected:
    // The decoder and the link table are globals, so both are put back for the tests that follow.
    void TearDown() override {
        CCtlReplayGameTest::TearDown();
        DataLinkSetDecoder(DataLinkDecodeRecord);
        s_dlTestLinks.clear();
    }
    // Whether a pixel of the link button's rectangle passes the test.
    static bool AnyPixel(const std::string& picture, uint32_t button, const std::function<bool(uint32_t)>& test) {
        const FrameRect rect = FrameGetRect(button);
        for (float y = rect.y0; y < rect.y1; y += 1)
            for (float x = rect.x0; x < rect.x1; x += 1)
                if (test(CtlReplayTestColourAt(picture, {x, y})))
                    return true;
        return false;
    }
    // One byte of a packed colour: shift 16 is red, 8 green and 0 blue.
    static uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

    // The text decoder for the coded text, not the table of links.
    CDlTestDecoder m_links;
};

}  // namespace

TEST_F(CtlDataLinkTextGlTest, LinksInTheirColours) {
    StartGame();
    TextSetDecoder(&m_links);
    // One link for each way of colouring. The NPC's green must not show, and the coins' zero top
    // byte asks for the link colour. "Nope" is left out, so its token decodes to nothing.
    s_dlTestLinks = {
        {u"Item1", {DATA_LINK_TYPE_ITEM, DlTestName(u"Sunsteel Sword"), 0xFFFF8000, false}},
        {u"Npc2", {DATA_LINK_TYPE_NPC, DlTestName(u"Keeper Ona"), 0xFF00FF00, false}},
        {u"Coin3", {DATA_LINK_TYPE_COINS, DlTestName(u"5 gold"), 0x00000000, false}},
    };
    DataLinkSetDecoder(DlTestDecode);
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    const uint32_t frame = FrameCreate(m_screen, 0, 1, CtlTextDataLinkProc, nullptr);
    FrameSetPosAndSize(frame, {100, 400}, {820, 60});
    CtlInstanceFromFrame<Ui::ICtlTextDataLink>(frame)->SetText(TextFormat(
        49787, TEXT_PARAM_LITERAL1, u"Buy [Item1] from [Npc2] for [Coin3], not [Nope].", TEXT_PARAM_END));
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());

    const uint32_t text = FrameGetChild(frame, Ui::CTL_DATA_LINK_CHILD_TEXT);
    // Indexed by link id, which the link button holds as its user data. Ids count decoded links,
    // not tokens: the item is 0, the NPC 1, the coins 2, and [Nope] has none.
    uint32_t buttons[3] = {};
    for (uint32_t child = FrameGetRelated(text, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(text, FRAME_REL_NEXT_CHILD, child)) {
        const auto id = uint32_t(reinterpret_cast<uintptr_t>(FrameGetUserData(child)));
        if (FrameGetChildCode(child) == CTL_TEXT_CHILD_LINK && id < 3)
            buttons[id] = child;
    }
    ASSERT_NE(buttons[0], 0u);
    ASSERT_NE(buttons[1], 0u);
    ASSERT_NE(buttons[2], 0u);
    // Ranges instead of exact values, and one matching pixel is enough, as glyph edges blend with
    // what is behind them. The item's 0xFF8000 has red 255, green 128 and blue 0, which fits.
    const auto orange = [](uint32_t p) {
        return Channel(p, 16) > 200 && Channel(p, 8) > 80 && Channel(p, 8) < 170 && Channel(p, 0) < 60;
    };
    // The limit on red keeps white text from passing as the link colour.
    const auto sky = [](uint32_t p) { return Channel(p, 0) > 180 && Channel(p, 16) < 140 && Channel(p, 8) > 140; };
    // The NPC's own 0x00FF00 would fail here on red and blue, so a pass shows that the surrounding
    // colour was used.
    const auto light = [](uint32_t p) { return Channel(p, 16) > 200 && Channel(p, 8) > 200 && Channel(p, 0) > 200; };
    EXPECT_TRUE(AnyPixel(picture, buttons[0], orange)) << "the item in its own colour";
    EXPECT_TRUE(AnyPixel(picture, buttons[1], light)) << "the NPC in the text's colour";
    // Guards against the item's colour running on into the text behind it.
    EXPECT_FALSE(AnyPixel(picture, buttons[1], orange));
    EXPECT_TRUE(AnyPixel(picture, buttons[2], sky)) << "the coins in the link colour";
    EXPECT_TRUE(TestComparePicture(GamePicture("DataLinkText"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}
