// The stage tests' frame log as the client turns it on, and the controls
// it names: an edit's text is listed, a password edit's never.

#include "Game/Ui/UiFrameLog.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameLogTestUtil.h"
#include "Tests/TestEnvVar.h"

#include <string>
#include <vector>

namespace {

class UiFrameLogTest : public CFrameLogTest {
protected:
    uint32_t Edit(uint32_t style, const char16_t* text, float y) const {
        const uint32_t id = FrameCreate(m_screen, style, 0, CtlEdit, nullptr);
        FrameSetPosAndSize(id, {100, y}, {300, 30});
        CtlEditSetText(id, text);
        return id;
    }
};

}  // namespace

TEST_F(UiFrameLogTest, TheSettingTurnsTheLogOn) {
    if (!m_device)
        return;
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true}}) {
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
    Edit(0, u"stage@example.com", 100);
    Edit(CTL_EDIT_STYLE_PASSWORD, u"Stage-Pass-77", 200);
    DrawFrames(FRAME_LOG_SETTLED_RENDERS);
    const std::vector<std::u16string> lines = Logged();
    ASSERT_FALSE(lines.empty());
    std::vector<std::u16string> edits;
    for (const std::u16string& line : lines) {
        EXPECT_EQ(line.find(u"Pass"), std::u16string::npos);
        EXPECT_EQ(line.find(u"***"), std::u16string::npos);
        if (line.starts_with(u"Edit "))
            edits.push_back(line);
    }
    // Of siblings the newest first.
    EXPECT_EQ(edits, (std::vector<std::u16string>{u"Edit 100 538 300 30 \"\"",
                                                  u"Edit 100 638 300 30 \"stage@example.com\""}));
}
