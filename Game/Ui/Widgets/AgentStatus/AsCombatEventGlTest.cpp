// Floating combat text on EGL with the demonstration content's glyph
// atlases: a dealt hit of 1234 (light digits), a taken critical hit of 81
// (red digits after the minus mark, the word below) and a heal of 250
// (green digits), each held at its full scale a tenth of a second in.

#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t AS_COMBAT_EVENT_GL_FRAMES = 6;

class AsCombatEventGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        for (const uint32_t text : std::exchange(m_texts, {}))
            FrameDestroy(text);
        CAsDemoArtGlTest::ReleaseResources();
    }
    // A text of the type and value centred on the point.
    void Text(uint32_t type, uint32_t value, Vec2 centre) {
        const uint32_t code = uint32_t(m_texts.size()) + 1;
        const uint32_t text = FrameCreate(m_screen, 0, code, AgentStatusCombatEventProc, nullptr);
        FrameSendMsg(text, COMBAT_EVENT_MSG_TYPE, reinterpret_cast<void*>(uintptr_t(type)), nullptr);
        CombatEventValues values = {value, 0};
        FrameSendMsg(text, COMBAT_EVENT_MSG_VALUES, &values, nullptr);
        const Vec2 size = FrameGetNativeSize(text);
        FrameSetPosAndSize(text, {centre.x - size.x / 2, centre.y - size.y / 2}, size);
        m_texts.push_back(text);
    }

    std::vector<uint32_t> m_texts;
};

}  // namespace

TEST_F(AsCombatEventGlTest, DamageDealtDamageTakenAndAHeal) {
    StartGame(std::vector<FrameReplayTestStep>(AS_COMBAT_EVENT_GL_FRAMES));
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    Text(20, 1234, {250, 500});
    Text(14, 81, {750, 500});
    Text(12, 250, {500, 250});
    const std::string picture = CaptureWhenArtIn(AS_COMBAT_EVENT_GL_FRAMES);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {10, 10}), ground) << "nothing in the corner";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/CombatText.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
