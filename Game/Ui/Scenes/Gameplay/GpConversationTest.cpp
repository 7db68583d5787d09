// The gameplay scene's conversation part over a test context: a window
// for each conversation made current, one for a conversation already
// current when the part is attached (which repeats its state), its place
// at the scene's top and the target frame hidden while a window is open;
// and a conversation of the thread's own client shown in the window.

#include "Game/Ui/Scenes/Gameplay/GpConversation.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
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

// The thread's own conversation client, driven as its messages would: the
// window reads the line, the speaker, the two responses and the timer from
// the values as the client keeps them.
TEST_F(GpConversationTest, TheClientsConversationShowsInTheWindow) {
    ConvCliContextSet(nullptr);  // the thread's own client in place of the test context
    Ui::Gameplay::CConversation part;
    part.OnCreate(m_parent, kGpConversationChild, kGpConversationLayer);
    ConversationClient::IContext* context = ConvCliContextGet();
    ConversationClient::IConversationInstance* conversation = context->StartConversation(57, 1, 44, 0, u"");
    ASSERT_TRUE(conversation);
    const uint32_t window = part.GetWindow();
    ASSERT_TRUE(window) << "the conversation became current";
    ConversationClient::ConversationLineRecord line;
    line.lineId = 1;
    line.durationMs = 20000;
    line.valueE = CONV_COST_NONE;
    line.valueF = 57;
    line.text = u"Well met.";
    line.speakerName = u"Warden Oskel";
    conversation->SetLine(line);
    for (const uint32_t id : {1u, 2u}) {
        ConversationClient::ConversationResponseRecord response;
        response.responseId = id;
        response.value2 = CONV_PERSONALITY_NONE;
        response.value3 = CONV_NAME_KIND_PLAIN;
        response.value4 = 3;
        response.valueC = CONV_COST_NONE;
        response.text = id == 1 ? u"Yes" : u"No";
        conversation->AddResponse(response);
    }
    EXPECT_FALSE(FrameGetChild(window, CONVERSATION_CHILD_LINE)) << "not before the line is finished";
    conversation->FinishLine(1);
    EXPECT_TRUE(FrameGetChild(window, CONVERSATION_CHILD_LINE));
    EXPECT_TRUE(FrameGetChild(window, CONVERSATION_CHILD_SPEAKER));
    EXPECT_TRUE(FrameGetChild(window, CONVERSATION_CHILD_TIMER));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, CONVERSATION_CHILD_CLOSE)));
    const uint32_t list = FrameGetChild(window, CONVERSATION_CHILD_RESPONSES);
    ASSERT_TRUE(list);
    for (const int32_t id : {1, 2}) {
        const uint32_t item = FrameGetChild(list, ConvResponseChildCode(id));
        ASSERT_TRUE(item) << id;
        EXPECT_TRUE(FrameIsEnabled(item)) << "answerable: " << id;
    }
    context->EndAll();
    conversation->Release();
    FrameDestroy(window);
}
