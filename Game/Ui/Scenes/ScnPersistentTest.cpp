#include "Game/Ui/Scenes/ScnPersistent.h"

#include "Game/Ui/UiRootTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScnPersistentTest : public CUiRootTestBase {
protected:
    uint32_t Persistent() const { return Child(UI_ROOT_CHILD_PERSISTENT); }
    uint32_t TextStyles() const { return FrameGetChild(Persistent(), SCN_PERSISTENT_CHILD_TEXT_STYLES); }
};

// The key opens the text-style list in a dialog, one line a style, and
// closes it again.
TEST_F(ScnPersistentTest, TheTextStyleKeyOpensAndClosesTheSampleList) {
    MakeRoot();
    PressCode(SCN_PERSISTENT_KEY_TEXT_STYLES);
    const uint32_t dialog = TextStyles();
    ASSERT_TRUE(dialog);
    const uint32_t page = CtlDialogGetPage(dialog);
    ASSERT_TRUE(page);
    for (const uint32_t style : {0u, 14u, 25u})
        EXPECT_TRUE(FrameGetChild(page, style)) << style;
    EXPECT_FALSE(FrameGetChild(page, 26));
    PressCode(SCN_PERSISTENT_KEY_TEXT_STYLES);
    EXPECT_FALSE(FrameIsValid(dialog));
    PressCode(SCN_PERSISTENT_KEY_TEXT_STYLES);
    EXPECT_TRUE(TextStyles());
}

TEST_F(ScnPersistentTest, ItTakesNoMouseButtons) {
    MakeRoot();
    EXPECT_EQ(FrameIdGet(Persistent())->mouseFlags, 0u);
}

// Its three user messages pass without effect; another one is a mistake.
TEST_F(ScnPersistentTest, UnknownUserMessagesAreAsserted) {
    MakeRoot();
    CAssertCatcher catcher;
    for (const uint32_t msgId : {SCN_PERSISTENT_MSG_ACCEPTED_A, SCN_PERSISTENT_MSG_SCENE_CHANGED,
                                 SCN_PERSISTENT_MSG_HIDE})
        FrameSendMsg(Persistent(), msgId, nullptr, nullptr);
    EXPECT_EQ(catcher.Count(), 0u);
    FrameSendMsg(Persistent(), 0x10000099, nullptr, nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"No valid case for switch variable 'hdr.msgId'"});
    EXPECT_TRUE(FrameIsValid(Persistent()));
}

}  // namespace
