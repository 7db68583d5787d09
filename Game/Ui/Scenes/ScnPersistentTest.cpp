/*
 * Checks the persistent scene inside a whole root: its key, its mouse flags, its user messages and
 * the watermark it carries. The fixture looks up the scene and its dialog by child code at each
 * call, so a helper never answers with the id of an earlier root. The paint fixture asks for a
 * device before the test body makes the root, because its test reads the layers that painting
 * leaves on the frame.
 */
#include "Game/Ui/Scenes/ScnPersistent.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Services/Watermark/Watermark.h"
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
    // Codes 0, 14 and 25 stand for the whole range; with 26 absent below, the list ends at 25.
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
    // An id in the user range that the switch does not list, so it gets past the early return and
    // reaches the default branch.
    FrameSendMsg(Persistent(), 0x10000099, nullptr, nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"No valid case for switch variable 'hdr.msgId'"});
    EXPECT_TRUE(FrameIsValid(Persistent()));
}

}  // namespace

namespace {

class ScnPersistentPaintTest : public ScnPersistentTest {
protected:
    ScnPersistentPaintTest() { m_withDevice = true; }
};

// Above every scene, the persistent scene carries the watermark: the
// identity text over the whole screen for an account the connection marks,
// nothing for another (before a sign-in there is no account).
TEST_F(ScnPersistentPaintTest, ItDrawsTheWatermarkOfAMarkedAccountOverTheScreen) {
    const struct {
        const char* name;
        std::vector<GcAccountRecord> records;
        bool drawn;
    } cases[] = {
        {"no account", {}, false},
        {"an account the connection marks", {GcAccountRecord{12, 1, {}}}, true},
        {"another account", {GcAccountRecord{1, 2, {}}}, false},
    };
    // The login name is the same for the three cases, so the account records alone decide whether
    // anything is drawn.
    GcAccountMaskLoginName(u"someone@example.com");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GcAccountSetRecords(c.records.data(), uint32_t(c.records.size()));
        MakeRoot();
        Advance();
        FrameContentPaint(1, 2);
        const CFrame* frame = FrameIdGet(Persistent());
        ASSERT_NE(frame, nullptr);
        // The size test comes first because a frame may have fewer layers than the watermark's
        // index; such a frame counts as not drawn.
        const bool drawn = frame->content.layers.size() > UI_WATERMARK_LAYER &&
                           !frame->content.layers[UI_WATERMARK_LAYER].empty();
        EXPECT_EQ(drawn, c.drawn);
        const FrameRect rect = FrameGetRect(Persistent());
        EXPECT_EQ(rect.x1 - rect.x0, FrameGetScreenSize().x);
        EXPECT_EQ(rect.y1 - rect.y0, FrameGetScreenSize().y);
        // The next case makes a root of its own after setting its records, so this one has to go
        // first.
        FrameDestroy(m_root);
    }
    // The records are not part of the root and would outlast it, so they are emptied for the tests
    // that follow.
    GcAccountSetRecords(nullptr, 0);
    GcAccountMaskLoginName(u"");
}

}  // namespace
