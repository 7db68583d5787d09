// The stage tests' frame log as the client turns it on, and the controls
// it names: an edit's text is listed, a password edit's never.

#include "Game/Ui/UiFrameLog.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameLog.h"

#include "Core/Common/Prop.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"

#include <string>
#include <vector>

namespace {

class UiFrameLogTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
        FrameSystemStart(3);
        m_screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    }
    void TearDown() override {
        if (m_device) {
            FrameSystemStop();
            FontMgrGetContext()->Shutdown();
            PropContextSet(nullptr);
            PropContextDestroy(m_context);
        }
        CGrTextureDeviceTest::TearDown();
    }
    // The lines of the frame log after enough drawn frames.
    std::vector<std::u16string> Settle() {
        for (uint32_t i = 0; i < FRAME_LOG_SETTLED_RENDERS; ++i) {
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
            FrameContentPaint(1, 2);
            FrameLogRendered();
        }
        std::vector<std::u16string> lines;
        for (const std::u16string& text : m_log.Texts(LOG_SEVERITY_DEBUG))
            if (text.starts_with(u"Frame log: "))
                lines.push_back(text.substr(11));
        return lines;
    }
    uint32_t Edit(uint32_t style, const char16_t* text, float y) const {
        const uint32_t id = FrameCreate(m_screen, style, 0, CtlEdit, nullptr);
        FrameSetPosAndSize(id, {100, y}, {300, 30});
        CtlEditSetText(id, text);
        return id;
    }

    PropContext* m_context = nullptr;
    // The edits stand in one frame over the screen.
    uint32_t m_screen = 0;
    CLogCatcher m_log;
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
    const std::vector<std::u16string> lines = Settle();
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
