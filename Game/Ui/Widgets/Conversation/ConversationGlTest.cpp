// The conversation window on EGL, through the capture-mode harness, with
// the demonstration set's art (Apps/ArtPack/Art/Ui.art) in the test's
// game data: the first state of a conversation once it has faded in (the
// speaker's name, the line, two responses and the timer bar), and a karma
// conversation after the server's selection (the selected response marked,
// the other greyed, the karma and coins the player holds). Also: a portrait
// art name from the server counts only as a file the archives hold.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Game/Ui/Widgets/Conversation/ConvTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

// 100 advances of 16 ms: every fade of the first state has settled.
constexpr uint32_t CONV_GL_TEST_STEPS = 100;
// Each entry indexes MATERIAL_SHADER_TABLE, and SetUp turns it into the file id the archive filter
// has to let through. LoadArt passes 9 and 32 by number for the masked and the three-layer
// materials, so a shader added there needs its entry here too.
constexpr uint32_t CONV_GL_TEST_SHADERS[] = {1, 9, 24, 32};
// 912 - 112 gives the 800 of CONVERSATION_WIDTH. The stored pictures depend on this placement.
constexpr FrameRect CONV_GL_TEST_WINDOW = {112, 0, 912, 768};
// The shared widgets' art the window shows: the attention animation's,
// the karma meter's icon and the small coins.
constexpr uint32_t CONV_GL_TEST_SHARED_ART[] = {ATTENTION_ART_BURST,     ATTENTION_ART_BURST_COUNTER,
                                                ATTENTION_ART_GLOW,      ATTENTION_ART_GLOW_OVERLAY,
                                                ATTENTION_ART_PLAIN,     COUNT_METER_ART_KARMA,
                                                MONEY_METER_ART_SMALL[0], MONEY_METER_ART_SMALL[1],
                                                MONEY_METER_ART_SMALL[2]};

// Fixture that owns the conversation the window is pointed at. A test starts the game, loads the
// art, opens the window, fills in the conversation and only then notifies it, because the window
// reads the state when it is told that the state is complete.
class ConversationGlTest : public CUiArtGlTest {
protected:
    // The filter picks the files by base id: the shaders, the shared widgets' art, and one
    // inclusive run of conversation art. The run relies on the art ids from CONV_ART_ICON_FIRST to
    // CONV_ART_TIMER_CAP being contiguous; art numbered outside it has to be listed separately.
    void SetUp() override {
        SetUpArt([](uint32_t baseId) {
            for (const uint32_t shader : CONV_GL_TEST_SHADERS)
                if (baseId == Ui::MATERIAL_SHADER_TABLE[shader].fileId)
                    return true;
            for (const uint32_t art : CONV_GL_TEST_SHARED_ART)
                if (baseId == art)
                    return true;
            return baseId >= CONV_ART_ICON_FIRST && baseId <= CONV_ART_TIMER_CAP;
        });
    }
    // Requests the materials up front, so that a load failure stops the test at its ASSERT_TRUE
    // instead of showing up as a picture difference. It is called after StartGame and before the
    // window opens.
    static ::testing::AssertionResult LoadArt() {
        std::vector<CIGrMaterial*> materials;
        for (uint32_t art = CONV_ART_ICON_FIRST; art <= CONV_ART_TIMER_CAP; ++art)
            materials.push_back(UiArtMaterial(art, 1));
        for (const uint32_t art : CONV_GL_TEST_SHARED_ART)
            materials.push_back(UiArtMaterial(art, 1));
        // The line's pieces are drawn with a second texture as mask, which is a different material
        // from the plain one requested above, so these pairs are requested as well. The name
        // objects are kept in locals because Get hands out a pointer.
        const CUiArtName mask(CONV_ART_LINE_MASK);
        for (const uint32_t art : {CONV_ART_LINE_BACKGROUND, CONV_ART_LINE_BAR, CONV_ART_LINE_ASPECT_0,
                                   CONV_ART_LINE_ASPECT_1, CONV_ART_LINE_ASPECT_2}) {
            const CUiArtName name(art);
            materials.push_back(UiMaterialCache()->GetFileMaterial2(name.Get(), mask.Get(), 9));
        }
        const CUiArtName list0(CONV_ART_LIST_BACKGROUND_0), list1(CONV_ART_LIST_BACKGROUND_1),
            list2(CONV_ART_LIST_BACKGROUND_2);
        materials.push_back(UiMaterialCache()->GetFileMaterial3(list0.Get(), list1.Get(), list2.Get(), 32));
        return LoadMaterials(materials);
    }
    // The window gets its instance before its size, so the first layout at the test rectangle
    // already has a conversation. It is given the address of m_conversation, not ownership.
    uint32_t OpenWindow() {
        PrefReinit();  // the response list reads the game-pad preference
        const uint32_t window = FrameCreate(m_screen, 16, 9, ConversationFrameProc, nullptr);
        FrameSendMsg(window, CONVERSATION_MSG_SET_INSTANCE, &m_conversation, nullptr);
        FrameSetRect(window, CONV_GL_TEST_WINDOW);
        return window;
    }
    // The ids 1 and 2 are what ConvResponseChildCode and Select take later to find these
    // responses. The conversation owns the objects, and back() reaches the one just added.
    void AddResponses() {
        m_conversation.responses.push_back(std::make_unique<CConvTestResponse>(1, u"Tell me about the ruins."));
        m_conversation.responses.back()->icon = 3;
        m_conversation.responses.push_back(std::make_unique<CConvTestResponse>(2, u"Farewell."));
        m_conversation.responses.back()->icon = 8;
    }
    // The frame's own rectangle starts at its origin, so its size is enough to build it; the
    // conversion gives the screen position at which the picture is sampled.
    static FrameRect Rect(uint32_t frame) { return FrameLocalToScreenRect(frame, {0, 0, FrameGetSize(frame).x,
                                                                                  FrameGetSize(frame).y}); }
    static Vec2 Centre(const FrameRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

    // Members are destroyed in reverse order, so the context outlives the conversation.
    CConvTestContext m_context;
    CConvTestConversation m_conversation;
};

}  // namespace

TEST_F(ConversationGlTest, TheFirstStateFadedIn) {
    StartGame(std::vector<FrameReplayTestStep>(CONV_GL_TEST_STEPS));
    ASSERT_TRUE(LoadArt());
    const uint32_t window = OpenWindow();
    // The bar is still nearly full at the capture: even with the whole 1600 ms of the run taken
    // off, 18150 of 20000 ms remain, about nine tenths. The sample 30 units from its left end
    // therefore falls on the filled part.
    m_conversation.durationMs = 20000;
    m_conversation.timeLeftMs = 19750;
    AddResponses();
    m_conversation.NotifyLineFinished();

    // The run goes ten steps past the captured one, which is index 99, the last of the 100.
    RunReplay(CONV_GL_TEST_STEPS + 10);
    const std::string picture = Capture(CONV_GL_TEST_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    // The top byte is masked off so that the comparison is on the 24 colour bits alone.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const uint32_t list = FrameGetChild(window, CONVERSATION_CHILD_RESPONSES);
    ASSERT_TRUE(list);
    const FrameRect name = Rect(FrameGetChild(window, CONVERSATION_CHILD_SPEAKER));
    const FrameRect timer = Rect(FrameGetChild(window, CONVERSATION_CHILD_TIMER));
    const FrameRect first = Rect(FrameGetChild(FrameGetChild(list, ConvResponseChildCode(1)), CONV_ITEM_CHILD_ICON));
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(name)), ground) << "the name plate";
    EXPECT_NE(CtlReplayTestColourAt(picture, {timer.x0 + 30, (timer.y0 + timer.y1) / 2}), ground) << "the bar";
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(first)), ground) << "the first response's icon";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/Conversation/Pictures/FirstState.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 60));
    // The window goes while m_conversation, which it points at, still exists.
    FrameDestroy(window);
}

TEST_F(ConversationGlTest, AKarmaConversationAfterTheServersSelection) {
    StartGame(std::vector<FrameReplayTestStep>(CONV_GL_TEST_STEPS));
    ASSERT_TRUE(LoadArt());
    // Being a local, the player is destroyed after the FrameDestroy at the end of the body, so the
    // window is gone before the character it may be registered with.
    ChCliTest::CChCliTestControlledPlayer player(31);
    ASSERT_TRUE(player.Ready());
    player.Character()->GetCoreStats()->SetKarma(1200);
    player.Inventory().SetCoins(340);
    // The kind is set before the window receives the instance, unlike the times and responses,
    // which only have to be there by NotifyLineFinished.
    m_conversation.kind = 1;
    const uint32_t window = OpenWindow();
    m_conversation.durationMs = 20000;
    m_conversation.timeLeftMs = 19750;
    AddResponses();
    m_conversation.responses.front()->karma = 500;
    // Matches the 1200 karma given to the player above, so the response's 500 is within reach.
    m_conversation.responses.front()->available = 1200;
    m_conversation.responses.front()->personality = 4;
    m_conversation.NotifyLineFinished();
    // The selection follows the finished line, since it names a response the list must already
    // hold.
    m_conversation.Select(1);

    RunReplay(CONV_GL_TEST_STEPS + 10);
    const std::string picture = Capture(CONV_GL_TEST_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const uint32_t list = FrameGetChild(window, CONVERSATION_CHILD_RESPONSES);
    ASSERT_TRUE(list);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(list, ConvResponseChildCode(1))));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(list, ConvResponseChildCode(2))));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, CONVERSATION_CHILD_KARMA)));
    EXPECT_FALSE(FrameGetChild(window, CONVERSATION_CHILD_TIMER)) << "the selection retired the timer";
    const FrameRect chosen = Rect(FrameGetChild(list, ConvResponseChildCode(1)));
    EXPECT_NE(CtlReplayTestColourAt(picture, {chosen.x0 + 300, (chosen.y0 + chosen.y1) / 2}), ground)
        << "the marked response's highlight";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/Conversation/Pictures/KarmaSelected.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 60));
    FrameDestroy(window);
}

TEST_F(ConversationGlTest, APortraitArtNameCountsOnlyAsAFileTheArchivesHold) {
    StartGame();
    char16_t missing[ARCHIVE_FILE_ID_PATH_CHARS];
    // A well-formed path whose id the archives do not hold, so the form of the name alone must not
    // be enough.
    MakeArchiveFileIdPath(0x7FFF0001, missing);
    char16_t stream[ARCHIVE_FILE_ID_PATH_CHARS + 1];
    // The file itself exists, but this names a stream inside it, which must give 0 as well. The
    // buffer is one character longer than for a plain file path.
    MakeArchiveFileIdStreamPath(CONV_ART_CLOSE, 2, stream);
    const CUiArtName close(CONV_ART_CLOSE);
    // Only the first name yields its id. The rest must give 0: a disk path, the archive's own
    // name, an empty string and a null pointer, which the function has to accept.
    const struct {
        const char16_t* name;
        uint32_t fileId;
    } cases[] = {{close.Get(), CONV_ART_CLOSE},
                 {missing, 0},
                 {stream, 0},
                 {u"/etc/passwd", 0},
                 {u"Ui.art", 0},
                 {u"", 0},
                 {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvPortraitArtFileId(c.name), c.fileId);
}
