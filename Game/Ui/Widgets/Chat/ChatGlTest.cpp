// The chat window and each of its menus on EGL, through the capture-mode
// harness, with a test chat context: two tabs, three lines in the log, the
// active look. The test's game data has no string files, so each text
// shows its id.

#include "Engine/Controls/CtlBtn.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/Chat/ChatTestUtil.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Tests/TestPicture.h"

#include <functional>
#include <string>

namespace {

using namespace Ui::Chat;

// Shoot's two colour probes rest on these numbers: (40 + 200, 40 + 120) = (240, 160) falls inside
// the rectangle and (600, 450) outside it, so a changed rectangle has to keep both true.
constexpr FrameRect CHAT_GL_TEST_RECT = {40, 40, 460, 330};

class ChatGlTest : public CCtlReplayGameTest {
protected:
    // The test context is installed only after the base fixture is up, and before a window exists,
    // because the chat code gets its data through CtCliContextGet and a log registers there on
    // creation.
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        PrefInit();
        CtCliContextSet(&m_chat);
        SetActive(true);
    }
    // The context is set to null last: a log's destructor calls RemoveNotify on it without a null
    // check, and m_chat must not stay installed once the fixture is gone.
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        SetActive(false);
        CtCliContextSet(nullptr);
    }
    // A hundred steps of 0.05 advance the controller by 5 seconds, so that the change of activity
    // has time to play out and is not caught halfway in a picture.
    static void SetActive(bool active) {
        UiAnimController()->OnChatActivityChanged(active);
        for (int i = 0; i < 100; ++i)
            UiAnimController()->Advance(0.05f, 0.05f);
    }
    // The window with its lines; open(window) opens what the picture shows.
    void Shoot(const char* name, const std::function<void(uint32_t)>& open) {
        StartGame(std::vector<FrameReplayTestStep>(4));
        m_chat.Tab(0)->m_name = u"General";
        ChatTest::CTestTab* trade = m_chat.AddTab();
        trade->m_name = u"Trade";
        for (const char16_t* line : {u"Ann: hello there", u"Bo: well met", u"Ann: shall we go?"})
            m_chat.Line(m_chat.Channel(CHAT_CHANNEL_SAY),
                        TextFormat(CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, line, TEXT_PARAM_END));
        // The lines were added before the window exists, so a log created with it can only read
        // them from the channels in its refill, not through OnChannelLine.
        const uint32_t window = FrameCreate(m_screen, CHAT_SCENE_STYLE, CHAT_SCENE_CHILD, ChatContainerProc, nullptr);
        ASSERT_TRUE(window);
        FrameSetRect(window, CHAT_GL_TEST_RECT);
        // One advance comes before open, so that the new window's children have had a pass when
        // they are clicked, and one after it for whatever open created.
        FrameSystemAdvance(0.016f, 0.016f, 0.016f);
        open(window);
        FrameSystemAdvance(0.016f, 0.016f, 0.016f);
        RunReplay(6);
        const std::string picture = Capture(3);
        // An empty capture ends Shoot here, before the probes below read pixels from it.
        ASSERT_FALSE(picture.empty());
        const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
        EXPECT_NE(CtlReplayTestColourAt(picture, {CHAT_GL_TEST_RECT.x0 + 200, CHAT_GL_TEST_RECT.y0 + 120}), ground)
            << "the window's background";
        EXPECT_EQ(CtlReplayTestColourAt(picture, {600, 450}), ground) << "nothing beside the window";
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Chat/Pictures/" + name + ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
        FrameDestroy(window);
    }

    // Each test has its own fixture object and so a fresh context; tabs, channels and lines do not
    // carry over.
    ChatTest::CTestContext m_chat;
};

uint32_t ChatGlTestBar(uint32_t window) {
    return FrameGetChild(window, CHAT_CHILD_TAB_BAR);
}

TEST_F(ChatGlTest, TheChatWindow) {
    Shoot("ChatWindow", [](uint32_t) {});
}

TEST_F(ChatGlTest, TheOptionsMenu) {
    Shoot("ChatOptionsMenu", [](uint32_t window) {
        CtlBtnClick(FrameGetChild(ChatGlTestBar(window), CHAT_TAB_BAR_CHILD_OPTIONS));
        EXPECT_NE(FrameGetChild(ChatGlTestBar(window), CHAT_TAB_BAR_CHILD_OPTIONS_MENU), 0u);
    });
}

TEST_F(ChatGlTest, TheSelectionMenu) {
    Shoot("ChatSelectMenu", [](uint32_t window) {
        const uint32_t button = FrameGetChild(ChatGlTestBar(window), CHAT_TAB_BAR_CHILD_SELECT);
        // Shown by hand before the click, so the test does not depend on the bar having decided to
        // show the button.
        FrameShow(button, true);
        CtlBtnClick(button);
        EXPECT_NE(FrameGetChild(ChatGlTestBar(window), CHAT_TAB_BAR_CHILD_SELECT_MENU), 0u);
    });
}

TEST_F(ChatGlTest, TheTargetMenu) {
    // Added before Shoot creates the window, so the whisper conversation exists by the time the
    // menu is opened.
    m_chat.AddChannel(CHAT_CHANNEL_WHISPER, true, u"Ann");
    Shoot("ChatTargetMenu", [](uint32_t window) {
        const uint32_t edit = FrameGetChild(window, CHAT_CHILD_EDIT);
        CtlBtnClick(FrameGetChild(edit, CHAT_EDIT_CHILD_CHANNEL));
        EXPECT_NE(FrameGetChild(edit, CHAT_EDIT_CHILD_TARGET_MENU), 0u);
    });
}

TEST_F(ChatGlTest, TheTabOptionsMenu) {
    Shoot("ChatTabOptionsMenu", [this](uint32_t window) {
        // The bar's child code for a tab is the tab's id plus CHAT_TAB_BAR_CHILD_TAB.
        const uint32_t tab = FrameGetChild(ChatGlTestBar(window), m_chat.Tab(0)->GetId() + CHAT_TAB_BAR_CHILD_TAB);
        CtlInstanceFromFrame<ITab>(tab)->OpenOptions();
        EXPECT_NE(FrameGetChild(tab, CHAT_TAB_CHILD_OPTIONS_MENU), 0u);
    });
}

}  // namespace
