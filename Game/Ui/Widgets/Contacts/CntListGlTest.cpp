// The contacts list on EGL, through the capture-mode harness: four
// friends (looking for a group, online, away, offline) with their points,
// sorted by status, under the headers of the name and location columns and
// the points icon. Names show as the decoder gives their literals; art the
// test's game data lacks shows the missing-art colour.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

using namespace Ui::Contacts;

constexpr FrameRect CNT_GL_TEST_RECT = {100, 200, 560, 500};

class CntListGlTest : public CCtlReplayGameTest {
protected:
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        PlCliContextSet(&m_portal);
    }
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        PlCliContextSet(nullptr);
    }
    void Friend(const char16_t* name, uint32_t status, int32_t points) {
        CContactsTestUser& user = m_portal.AddUser(name, status);
        user.points = points;
        m_portal.AddContact(user, PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
    }

    CContactsTestPortal m_portal;
    CContactsTestDecoder m_names;
};

}  // namespace

TEST_F(CntListGlTest, FourFriendsByStatus) {
    StartGame(std::vector<FrameReplayTestStep>(4));
    TextSetDecoder(&m_names);
    m_portal.AddOwnUser();
    Friend(u"Kx2:Brannoc.4821", PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP, 2310);
    Friend(u"Kx2:Mira.1200", PortalClient::PORTAL_STATUS_ONLINE, 845);
    Friend(u"Kx2:Tolv.0042", PortalClient::PORTAL_STATUS_AWAY, -1);
    Friend(u"Kx2:Essa.9001", PortalClient::PORTAL_STATUS_OFFLINE, 12);
    const uint32_t list = FrameCreate(m_screen, 0, 1, ContactsListProc, nullptr);
    ASSERT_TRUE(list);
    FrameSetRect(list, CNT_GL_TEST_RECT);
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    RunReplay(6);
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {700, 600}), ground) << "nothing beside the list";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {CNT_GL_TEST_RECT.x0 + 200, CNT_GL_TEST_RECT.y0 + 20}), ground)
        << "below the four rows";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Contacts/Pictures/ContactsList.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(list);
}
