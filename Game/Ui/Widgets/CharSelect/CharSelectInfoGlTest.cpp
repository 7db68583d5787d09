// The info panel on EGL, through the capture-mode harness: a character in
// a guild on a light backdrop, the five lines stacked from the top left in
// the panel's black text (shown as the structure of their coded texts).

#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInfo.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"
#include "Tests/TestPicture.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr uint32_t CHAR_SELECT_PICTURE_BACKDROP = 0xFFE8E0D0;

// Paints the solid colour on a paint message, then hands every message, paint included, to the
// default procedure.
void CharSelectPictureBackdropProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_PAINT) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        UiCommonDrawSolid(hdr->frameId, {paint->x0, paint->y0, paint->x1, paint->y1}, 0, CHAR_SELECT_PICTURE_BACKDROP);
    }
    FrameDefProc(hdr, param, out);
}

// A guild context holding one guild, with id 1; the test writes the same id into its record so
// that the panel finds it.
class CCharSelectPictureGuilds final : public GuildClient::CGldCliTestContext {
public:
    CCharSelectPictureGuilds() { Add(&m_guild); }
    GuildClient::CGldCliTestGuild m_guild{1, u"Iron Pact", u"IP"};
};

class CharSelectInfoGlTest : public CCtlReplayGameTest {
protected:
    // Clears the global context pointer before the fixture's m_guilds goes away, then drops the
    // content ahead of the base's own release.
    void ReleaseResources() override {
        GldCliContextSet(nullptr);
        m_content.reset();
        CCtlReplayGameTest::ReleaseResources();
    }

    CErrorTestDecoder m_render;
    CCharSelectPictureGuilds m_guilds;
    // Optional so that the content can be built after StartGame and dropped in ReleaseResources,
    // not with the fixture.
    std::optional<CCharSelectTestContent> m_content;
};

}  // namespace

TEST_F(CharSelectInfoGlTest, ACharacterInAGuild) {
    StartGame();
    // Set before SetCharacter builds the lines, so that the coded texts appear as their structure.
    TextSetDecoder(&m_render);
    m_content.emplace();
    ASSERT_TRUE(m_content->Loaded());
    // SetCharacter looks the guild up as it runs. Without the context in place by then, the guild
    // line would stay hidden.
    GldCliContextSet(&m_guilds);
    const FrameRect area = {100, 200, 700, 500};
    const uint32_t backdrop = FrameCreate(m_screen, 0, 1, CharSelectPictureBackdropProc, nullptr);
    FrameSetRect(backdrop, area);
    const uint32_t panel = CharSelectInfoCreate(backdrop);
    // The backdrop is 600 by 300, so a 560 by 260 panel at 20, 20 leaves a rim of 20 on every
    // side.
    FrameSetPosAndSize(panel, {20, 20}, {560, 260});
    CharSelectSummaryFields fields = CharSelectTestFields();
    fields.m_guildId[0] = 1;
    const GcCharacter record = CharSelectTestRecord(u"Abc", fields);
    CtlInstanceFromFrame<Ui::ICharSelectInfo>(panel)->SetCharacter(&record);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    // The point is (690, 210), on the backdrop's rim. A colour other than the cleared background
    // shows that the backdrop was drawn, before the whole picture is compared.
    EXPECT_NE(CtlReplayTestColourAt(picture, {area.x1 - 10, area.y0 + 10}), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharSelect/Pictures/Info.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
