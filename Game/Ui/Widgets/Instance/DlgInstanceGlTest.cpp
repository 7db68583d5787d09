// The instance dialogs on EGL, through the capture-mode harness: the
// dungeon join dialog with both entries, the plain join dialog with two
// rows, the pending dialog as a member sees it, the boundary and closing
// notices, the kick dialog asking the player out, and the leave button.
// The art is not in the test's game data, so the images show the
// missing-art colour; the texts show the test decoder's "En <id>".

#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Instance/DlgDungeonInstanceJoin.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceJoin.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceKick.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceLeaveButton.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceNotices.h"
#include "Game/Ui/Widgets/Instance/DlgInstancePending.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceTestUtil.h"
#include "Tests/TestPicture.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr Vec2 DLG_INSTANCE_GL_POS = {80, 80};
// Steps count from 0, so the picture is taken at step 29, the last one.
constexpr uint32_t DLG_INSTANCE_GL_STEPS = 30;
constexpr uint32_t DLG_INSTANCE_GL_DIALOG_STYLE = 0x14;

// Each test calls Start, sets up the offer or the instance context its dialog reads, and ends in
// ExpectPicture. The dialogs find the character, maps and instance context through globals, which
// is why Start installs them and ReleaseResources takes them away again.
class DlgInstanceGlTest : public CCtlReplayGameTest {
protected:
    // The screen goes first, while the character and the instance context still exist: a join
    // dialog's destructor unregisters from both. The exchange leaves m_screen at 0, so the same
    // frame is not destroyed a second time.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_controlled.reset();
        InsCliContextSet(nullptr);
        MsCliSetMapId(0);
        MsnSetMapSource(nullptr);
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    // Has to run before a dialog is created and before a test looks up a map, since it loads the
    // content and installs the globals. Preferences are reset here as well as on release, so a
    // picture does not depend on what ran before.
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(DLG_INSTANCE_GL_STEPS));
        PrefReinit();
        DlgInstanceTestLoadContent(&m_packs);
        m_controlled.emplace();
        MsnSetMapSource(&m_maps);
        MsCliSetMapId(DLG_INSTANCE_TEST_MAP_CRYPT);
        InsCliContextSet(&m_instance);
    }
    // Appends to m_offer without clearing it, so a second call in one test would add to the first.
    // Order is kept, and the plain dialog's rows follow it.
    void Offer(std::initializer_list<std::pair<uint32_t, const char16_t*>> entries) {
        for (const auto& [id, name] : entries) {
            InstanceClient::CInstanceEntry entry{};
            // Copies the terminator too: "Story" is 5 characters, so 6 units or 12 bytes. The name
            // has to fit the entry's array with that terminator.
            std::memcpy(entry.name, name, (std::char_traits<char16_t>::length(name) + 1) * sizeof(char16_t));
            entry.instanceEntryDataId = id;
            m_offer.validInstanceEntries.Push(entry);
        }
        m_offer.instanceEntryGroupIndex = 1;
    }
    // The dialog at its natural size, or the plain frame for the leave
    // button, against the expected picture of the name.
    void ExpectPicture(FFrameProc proc, void* createParam, uint32_t childCode, const char* name, bool plain = false) {
        const uint32_t frame = plain ? FrameCreate(m_screen, 0x10, childCode, proc, createParam)
                                     : CtlDialogCreate(m_screen, DLG_INSTANCE_GL_DIALOG_STYLE, childCode, 0, proc,
                                                       createParam);
        ASSERT_NE(frame, 0u);
        // The native size is asked of the frame itself, so the picture covers the dialog's own
        // size calculation as well as its placing of children.
        FrameSetPosAndSize(frame, DLG_INSTANCE_GL_POS, FrameGetNativeSize(frame));
        RunReplay();
        const std::string picture = Capture(DLG_INSTANCE_GL_STEPS - 1);
        // Stops before the comparison when nothing was captured.
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Instance/Pictures/" + name +
                                           ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    // Optional so that the player is made in Start, after the content is loaded, and can be
    // dropped in ReleaseResources before the globals are cleared.
    std::optional<CDlgInstanceTestPlayer> m_controlled;
    CDlgInstanceTestMaps m_maps;
    CDlgInstanceTestContext m_instance;
    // A member rather than a local, because its address is the create parameter and must stay
    // valid while the dialog is created.
    InstanceClient::CInstanceJoinable m_offer;
    CharClient::CPlayer m_brann{12, u"Brann", CharClient::PlayerGuid{}.bytes};
    CharClient::CPlayer m_cora{13, u"Cora", CharClient::PlayerGuid{}.bytes};
};

TEST_F(DlgInstanceGlTest, TheDungeonJoinDialog) {
    Start();
    // With both kinds offered, the picture covers the side-by-side buttons and the title taken
    // from the repeatable entry.
    Offer({{DLG_INSTANCE_TEST_ENTRY_STORY, u"Story"}, {DLG_INSTANCE_TEST_ENTRY_REPEAT, u"Explore"}});
    ExpectPicture(DungeonInstanceJoinDialogProc, &m_offer, 19, "DungeonJoin");
}

TEST_F(DlgInstanceGlTest, ThePlainJoinDialog) {
    Start();
    Offer({{DLG_INSTANCE_TEST_ENTRY_REPEAT, u"Sunken Vault"}, {DLG_INSTANCE_TEST_ENTRY_HOME, u"Home Hall"}});
    // Names the plain dialog's proc directly, so this picture does not depend on how
    // InstanceJoinDialogProcFor chooses.
    ExpectPicture(InstanceJoinDialogProc, &m_offer, 19, "InstanceJoin");
}

TEST_F(DlgInstanceGlTest, ThePendingDialog) {
    Start();
    m_instance.requestMap = CnContextGet()->GetMap(DLG_INSTANCE_TEST_MAP_CRYPT);
    m_instance.requester = &m_brann;
    m_instance.members = {&m_brann, &m_cora};
    // 12 is the number m_brann is built with, so one of the two members has accepted and m_cora
    // has not.
    m_instance.accepted = {12};
    m_instance.timeLeft = 9000;
    ExpectPicture(InstancePendingDialogProc, nullptr, 23, "InstancePending");
}

TEST_F(DlgInstanceGlTest, TheBoundaryNotice) {
    Start();
    ExpectPicture(InstanceBoundaryDialogProc, nullptr, 17, "InstanceBoundary");
}

TEST_F(DlgInstanceGlTest, TheClosingNotice) {
    Start();
    ExpectPicture(InstanceClosingDialogProc, nullptr, 18, "InstanceClosing");
}

TEST_F(DlgInstanceGlTest, TheKickDialog) {
    Start();
    // Set before the dialog is created, so it is in place from the dialog's first read of the
    // context.
    m_instance.exitRequired = true;
    ExpectPicture(InstanceKickDialogProc, nullptr, 20, "InstanceKick");
}

TEST_F(DlgInstanceGlTest, TheLeaveButton) {
    Start();
    ExpectPicture(InstanceLeaveButtonProc, nullptr, 22, "InstanceLeaveButton", true);
}

}  // namespace
