// The stage tests' frame log as the client turns it on, and the controls
// it names: an edit's text is listed, a password edit's never; a drop list
// shows its selection's text, and while open its popup's entries.

#include "Game/Ui/UiFrameLog.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Frame/FrameLogTestUtil.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Tests/TestEnvVar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class UiFrameLogTest : public CFrameLogTest {
protected:
    // Makes an edit 300 wide and 30 high at x 100; the tests vary only its style, text and height
    // on the screen.
    uint32_t Edit(uint32_t style, const char16_t* text, float y) const {
        const uint32_t id = FrameCreate(m_screen, style, 0, CtlEdit, nullptr);
        FrameSetPosAndSize(id, {100, y}, {300, 30});
        CtlEditSetText(id, text);
        return id;
    }
};

}  // namespace

TEST_F(UiFrameLogTest, TheSettingTurnsTheLogOn) {
    // Without a device the test ends here and counts as passed.
    if (!m_device)
        return;
    struct Case {
        const char* value;
        bool on;
    };
    // A null value stands for the variable not being set, as the failure text "unset" shows.
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true}}) {
        // UiFrameLogStart only ever turns the log on. Without this reset the round for "yes" would
        // pass on what the round for "1" left behind.
        FrameLogEnable(false);
        const CTestEnvVar setting("KX_STAGE_FRAME_LOG", c.value);
        UiFrameLogStart();
        EXPECT_EQ(FrameLogIsEnabled(), c.on) << (c.value ? c.value : "unset");
    }
}

TEST_F(UiFrameLogTest, AnEditIsListedWithItsTextAndAPasswordEditWithout) {
    if (!m_device)
        return;
    UiFrameLogNameClasses();
    FrameLogEnable(true);
    // y counts from the bottom here but from the top in the log: with a screen height of 768 this
    // edit is listed at 768 - 100 - 30 = 638 and the next one at 538.
    Edit(0, u"stage@example.com", 100);
    Edit(CTL_EDIT_STYLE_PASSWORD, u"Stage-Pass-77", 200);
    // The log lists a picture only once it has settled, so a single frame would not be enough.
    DrawFrames(FRAME_LOG_SETTLED_RENDERS);
    const std::vector<std::u16string> lines = Logged();
    ASSERT_FALSE(lines.empty());
    std::vector<std::u16string> edits;
    for (const std::u16string& line : lines) {
        // Checked on every line, not just the edits', as the password could also leak through a
        // child frame. The next check rules out a masked form as well, which would give away the
        // length.
        EXPECT_EQ(line.find(u"Pass"), std::u16string::npos);
        EXPECT_EQ(line.find(u"***"), std::u16string::npos);
        // The blank after the name keeps the class "EditBox" out.
        if (line.starts_with(u"Edit "))
            edits.push_back(line);
    }
    // Of siblings the newest first.
    EXPECT_EQ(edits, (std::vector<std::u16string>{u"Edit 100 538 300 30 \"\"",
                                                  u"Edit 100 638 300 30 \"stage@example.com\""}));
}

TEST_F(UiFrameLogTest, ADropListShowsItsSelectionAndWhileOpenItsEntries) {
    if (!m_device)
        return;
    CCtlTextTestDecoder decoder;
    decoder.m_atOnce = true;
    TextSetDecoder(&decoder);
    // Started before the drop list is made and shut down only after it is destroyed.
    UiMaterialCache()->Startup();
    UiFrameLogNameClasses();
    FrameLogEnable(true);
    const uint32_t id = FrameCreate(m_screen, 0, 0, UiDropListProc, nullptr);
    FrameSetPosAndSize(id, {100, 500}, {200, 30});
    for (const uint32_t code : {1u, 2u, 3u}) {
        // A coded text of one character: entry 2 is 0x102, which the decoder turns into "En 2".
        const char16_t coded[] = {char16_t(0x100 + code), 0};
        CtlDropListAddEntry(id, code, coded);
    }
    CtlDropListSelect(id, 2);
    // The listed texts of the frames, and whether a popup is listed.
    const auto listed = [this](bool* popup) {
        DrawFrames(FRAME_LOG_SETTLED_RENDERS + 1);
        std::vector<std::u16string> texts;
        *popup = false;
        for (const std::u16string& line : Logged()) {
            *popup = *popup || line.starts_with(u"DropListPopup ");
            // Keeps the text from its opening quote on, so the position and size in the line do
            // not enter the comparison.
            const size_t quote = line.find(u'"');
            if (line.starts_with(u"Text ") && quote != std::u16string::npos)
                texts.push_back(line.substr(quote));
        }
        // Empties the log, so that the second call sees only the frames drawn with the popup open.
        m_log.Clear();
        return texts;
    };
    // Starts as true, so the false expected below must have been written by the call.
    bool popup = true;
    EXPECT_EQ(listed(&popup), (std::vector<std::u16string>{u"\"En 2\""}));
    EXPECT_FALSE(popup);
    FrameMouseMsg press{};
    press.inside = 1;
    // Delivered straight to the drop list, so the test does not depend on where the cursor is.
    FrameDeliver(FrameIdGet(id), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    ASSERT_TRUE(CtlDropListIsOpen(id));
    std::vector<std::u16string> open = listed(&popup);
    // Sorted because the order of the entries in the log is not what is tested.
    std::sort(open.begin(), open.end());
    // "En 2" appears twice: once as the selection in the drop list and once as an entry of its
    // popup.
    EXPECT_EQ(open, (std::vector<std::u16string>{u"\"En 1\"", u"\"En 2\"", u"\"En 2\"", u"\"En 3\""}));
    EXPECT_TRUE(popup);
    // The frame goes before the cache and the decoder it draws with, and the decoder is unset
    // before the local object ends.
    FrameDestroy(id);
    UiMaterialCache()->Shutdown();
    TextSetDecoder(nullptr);
}
