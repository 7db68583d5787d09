// The party frame on EGL with the demonstration content's art: two other
// members, Brannoc (warrior, level 12) and Cai (elementalist, level 7),
// neither on the player's map, so each row shows the portrait art in its
// slot with the border, a full health bar and the profession badge with the
// level; the compact form names them instead of the portraits.

#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterGlTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/Party/PtyParty.h"
#include "Game/Ui/Widgets/Party/PtyTestUtil.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t PTY_GL_FRAMES = 6;

class PartyGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_frame)
            FrameDestroy(std::exchange(m_frame, 0));
        PrefSetFlag(PREF_FLAG_SIMPLE_PARTY_UI, 0);
        PlCliContextSet(nullptr);
        CAsDemoArtGlTest::ReleaseResources();
    }
    void Start(bool compact) {
        StartGame(std::vector<FrameReplayTestStep>(PTY_GL_FRAMES));
        TextSetDecoder(&m_decoder);
        PrefInit();
        PrefSetFlag(PREF_FLAG_SIMPLE_PARTY_UI, compact ? 1 : 0);
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
        PlCliContextSet(&m_portal);
        m_portal.m_client = &m_ann;
        m_bo.m_characterName = u"Brannoc";
        m_bo.m_profession = 2;
        m_bo.m_level = 12;
        m_cai.m_characterName = u"Cai";
        m_cai.m_profession = 6;
        m_cai.m_level = 7;
        m_portal.SetRole(&m_party, &m_ann, PortalClient::PORTAL_CHANNEL_ROLE_LEADER);
        m_portal.SetRole(&m_party, &m_bo, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
        m_portal.SetRole(&m_party, &m_cai, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
        m_frame = FrameCreate(m_screen, 0x30, 1, PartyFrameProc, &m_party);
        const Vec2 size = FrameGetNativeSize(m_frame);
        FrameSetPosAndSize(m_frame, {40, 700 - size.y}, size);
        // The rows have faded in.
        FrameSystemAdvance(1.1f, 1.1f, 1.1f);
    }
    void Expect(const char* picture, const std::string& seen) const {
        ASSERT_FALSE(seen.empty());
        const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
        EXPECT_EQ(CtlReplayTestColourAt(seen, {1000, 10}), ground) << "nothing in the corner";
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Party/Pictures/" + picture,
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, seen, 64, 40));
    }

    PartyTestLog m_log;
    CPartyTestUser m_ann{1, u"Ann", &m_log, true};
    CPartyTestUser m_bo{2, u"Brannoc.4821", &m_log};
    CPartyTestUser m_cai{3, u"Cai.1177", &m_log};
    CPartyTestChannel m_party{PortalClient::PORTAL_CHANNEL_TYPE_PARTY, u"kx2:Party-1", &m_log};
    CPartyTestPortal m_portal;
    CAsFloaterGlDecoder m_decoder;
    uint32_t m_frame = 0;
};

}  // namespace

TEST_F(PartyGlTest, TwoRowsWithPortraits) {
    Start(false);
    Expect("PartyFrame.ppm", CaptureWhenArtIn(PTY_GL_FRAMES));
}

TEST_F(PartyGlTest, TwoCompactRowsWithNames) {
    Start(true);
    Expect("PartyFrameCompact.ppm", CaptureWhenArtIn(PTY_GL_FRAMES));
}
