// The gameplay scene's conversation part over a test context: a window
// for each conversation made current, one for a conversation already
// current when the part is attached (which repeats its state), its place
// at the scene's top and the target frame hidden while a window is open.

#include "Game/Ui/Scenes/Gameplay/GpConversation.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Conversation/ConvTestUtil.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kGpConversationChild = 9;
constexpr uint32_t kGpConversationLayer = 300011;

class GpConversationTest : public CCtlSkinTestBase {
protected:
    Ui::CConversationFrame* Window() const {
        return CtlDialogTestInstance<Ui::CConversationFrame>(FrameGetChild(m_parent, kGpConversationChild), ConversationFrameProc);
    }

    CConvTestContext m_context;
    CConvTestSounds m_sounds;
};

}  // namespace

TEST_F(GpConversationTest, EachConversationMadeCurrentGetsAFreshWindow) {
    Ui::Gameplay::CConversation part;
    part.OnCreate(m_parent, kGpConversationChild, kGpConversationLayer);
    EXPECT_FALSE(part.GetWindow());
    CConvTestConversation first, second;
    m_context.Start(&first);
    const uint32_t window = part.GetWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(FrameGetLayer(window), int32_t(kGpConversationLayer));
    EXPECT_EQ(Window()->GetInstance(), &first);
    m_context.Start(&second);
    EXPECT_EQ(Window()->GetInstance(), &second);
    EXPECT_EQ(first.GetRefCount(), 1u) << "the old window let go";
    part.Layout({0, 0, 1600, 900});
    const Vec2 at = FrameGetPosition(part.GetWindow()), size = FrameGetSize(part.GetWindow());
    EXPECT_FLOAT_EQ(at.x + size.x / 2, 800) << "centred";
    EXPECT_FLOAT_EQ(at.y + size.y, 900) << "at the top";
    FrameDestroy(part.GetWindow());
}

TEST_F(GpConversationTest, AConversationAlreadyCurrentShowsAndRepeatsItsState) {
    CConvTestConversation current;
    current.durationMs = 20000;
    current.timeLeftMs = 19750;
    current.responses.push_back(std::make_unique<CConvTestResponse>(1, u"Yes"));
    m_context.current = &current;
    Ui::Gameplay::CConversation part;
    part.OnCreate(m_parent, kGpConversationChild, kGpConversationLayer);
    ASSERT_TRUE(part.GetWindow());
    EXPECT_TRUE(FrameGetChild(part.GetWindow(), CONVERSATION_CHILD_LINE)) << "the state came again";
    FrameDestroy(part.GetWindow());
}

TEST_F(GpConversationTest, TheTargetFrameHidesWhileAWindowIsOpen) {
    Ui::Gameplay::CConversation part;
    part.OnCreate(m_parent, kGpConversationChild, kGpConversationLayer);
    const uint32_t target = FrameCreate(m_parent, 0, GAMEPLAY_CHILD_TARGET_FRAME, CtlTextTestParentProc, nullptr);
    const FrameMsgHdr hdr = {};
    FrameMsgHdr hidden = hdr;
    hidden.msgId = UI_MSG_CONVERSATION_HIDDEN;
    for (const uint32_t flag : {0u, 1u}) {
        uint32_t value = flag;
        EXPECT_TRUE(part.OnControlMsg(hidden, &value));
        EXPECT_EQ(FrameIsShown(target), flag == 1);
    }
    FrameMsgHdr other = hdr;
    other.msgId = UI_MSG_CONVERSATION_HIDDEN + 1;
    EXPECT_FALSE(part.OnControlMsg(other, nullptr));
}
