// The mail window on EGL, through the capture-mode harness, over a mailbox
// of the test's own: the inbox with the newest mail open on the read page
// (sender, subject, body, two attached items, coins), the compose page
// with an address, a subject, a body and one attachment, and an empty
// mailbox's picture alone. The art is not in the test's game data, so the
// pictures and slots show the missing-art colour; the texts show the test
// decoder's "En <id>".

#include "Engine/Controls/CtlEdit.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"
#include "Game/Ui/Widgets/Mail/MailTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

using namespace Ui::Mail;

constexpr Vec2 MAIL_GL_POS = {140, 90};
constexpr uint32_t MAIL_GL_SWORD = 1;
// The advances replayed; the last one's frame is compared.
constexpr uint32_t MAIL_GL_STEPS = 60;

class MailDialogGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }
    void Start() {
        // Long enough for the wide window to wipe in.
        StartGame(std::vector<FrameReplayTestStep>(MAIL_GL_STEPS));
        PrefReinit();
        m_world.Load("<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Rare'>"
                     "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>");
        ASSERT_TRUE(m_world.Inventory()->SetBag(0, &m_bag));
        ASSERT_TRUE(m_world.Inventory()->SetInventorySlotCount(m_world.Inventory()->GetInventorySlotCount()));
    }
    uint32_t Open() {
        const uint32_t dialog = CtlDialogCreate(m_screen, 0x914, 1, 0, MailDialogProc, nullptr);
        EXPECT_NE(dialog, 0u);
        if (dialog)
            FrameSetPosAndSize(dialog, MAIL_GL_POS, FrameGetNativeSize(dialog));
        return dialog;
    }
    // The captured picture against the expected one of that name.
    void Compare(const char* name) {
        RunReplay();
        const std::string picture = Capture(MAIL_GL_STEPS - 1);
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Mail/Pictures/" + name + ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    CMailTestContext m_mail;
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
};

TEST_F(MailDialogGlTest, TheInboxAndTheReadPage) {
    Start();
    m_mail.Add(4)->flags = MailClient::PARCEL_FLAG_READ;
    CMailTestParcel* parcel = m_mail.Add(9);
    parcel->coins = 12345;
    parcel->items = {{71, {MAIL_GL_SWORD, 1, 0}}, {72, {MAIL_GL_SWORD, 3, 0}}};
    const uint32_t dialog = Open();
    ASSERT_NE(dialog, 0u);
    const uint32_t page = CtlDialogGetPage(dialog);
    ASSERT_TRUE(FrameIsShown(FrameGetChild(page, MAIL_DIALOG_CHILD_READ_PAGE)));
    EXPECT_EQ(CtlInstanceFromFrame<IReadPageFrame>(FrameGetChild(page, MAIL_DIALOG_CHILD_READ_PAGE))->GetParcel(),
              parcel);
    Compare("MailInboxAndRead");
}

TEST_F(MailDialogGlTest, TheComposePage) {
    Start();
    ItemClient::CItem* sword = CItemWidgetsTestWorld::Item(m_world.MakeItem(MAIL_GL_SWORD));
    ASSERT_TRUE(m_world.Inventory()->AddInventoryItem(sword, 0, 0));
    const uint32_t dialog = Open();
    ASSERT_NE(dialog, 0u);
    Ui::IMailDialogFrame* mail = CtlInstanceFromFrame<Ui::IMailDialogFrame>(CtlDialogGetPage(dialog));
    mail->ComposeToName(u"Brannoc");
    mail->ComposeAttachItem(sword);
    const uint32_t compose = FrameGetChild(CtlDialogGetPage(dialog), MAIL_DIALOG_CHILD_COMPOSE_PAGE);
    CtlEditSetText(FrameGetChild(compose, COMPOSE_CHILD_SUBJECT), u"Supplies");
    CtlEditSetText(FrameGetChild(compose, COMPOSE_CHILD_BODY), u"The ore you asked for.");
    ASSERT_TRUE(FrameIsShown(compose));
    Compare("MailCompose");
}

TEST_F(MailDialogGlTest, AnEmptyMailbox) {
    Start();
    const uint32_t dialog = Open();
    ASSERT_NE(dialog, 0u);
    const uint32_t page = CtlDialogGetPage(dialog);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(page, MAIL_DIALOG_CHILD_READ_PAGE)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(page, MAIL_DIALOG_CHILD_COMPOSE_PAGE)));
    Compare("MailEmpty");
}

}  // namespace
