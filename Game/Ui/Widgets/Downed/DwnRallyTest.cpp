#include "Game/Ui/Widgets/Downed/DwnRally.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::Downed;

// A frame message straight to the frame, as the frame system delivers it.
void DwnRallyTestDeliver(uint32_t frame, uint32_t msgId, void* param, void* out = nullptr) {
    FrameDeliver(FrameIdGet(frame), msgId, param, out);
}

class DwnRallyTest : public CCtlSkinTestBase {
protected:
    uint32_t Make(FFrameProc proc) {
        const uint32_t frame = FrameCreate(m_parent, DOWNED_STYLE, m_nextCode++, proc, nullptr);
        FrameSetPosAndSize(frame, {100, 100}, FrameGetNativeSize(frame));
        return frame;
    }
    static void Advance(float seconds, float step = 0.05f) {
        for (float t = 0; t < seconds; t += step)
            FrameSystemAdvance(step, step, step);
    }
    static void Mouse(uint32_t frame, uint32_t msgId, uint32_t button, uint32_t inside) {
        FrameMouseMsg mouse{button, 0, 10, 10, inside, 0, 0};
        DwnRallyTestDeliver(frame, msgId, &mouse);
    }
    // How many respawn requests the controlled character asked for: each
    // is dropped with its Error line without a game connection.
    static size_t Requests(const CLogCatcher& log) {
        size_t count = 0;
        for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
            count += line.find(u"Respawn(62) dropped") != std::u16string::npos;
        return count;
    }

    uint32_t m_nextCode = 10;
};

}  // namespace

// The round button and its clickable part scale with the frame: two thirds
// of the smaller ratio to the natural size.
TEST(DwnRallyLayoutTest, TheButtonAndItsClickablePartScaleWithTheFrame) {
    const struct {
        Vec2 size;
        float scale;
        FrameRect button, clickable;
    } cases[] = {
        {DOWNED_RALLY_SIZE, 2.0f / 3.0f, {-16, -64.0f / 3, 208.0f / 3, 64}, {-4, -6, 160.0f / 3, 52}},
        {{DOWNED_RALLY_SIZE.x * 2, DOWNED_RALLY_SIZE.y * 2}, 4.0f / 3.0f, {-32, -128.0f / 3, 416.0f / 3, 128},
         {-8, -12, 320.0f / 3, 104}},
        // The smaller ratio counts.
        {{DOWNED_RALLY_SIZE.x * 3, DOWNED_RALLY_SIZE.y}, 2.0f / 3.0f, {-16, -64.0f / 3, 208.0f / 3, 64},
         {-4, -6, 160.0f / 3, 52}},
    };
    for (const auto& c : cases) {
        const DownedRallyGeometry g = DownedRallyLayout(c.size);
        EXPECT_FLOAT_EQ(g.scale, c.scale) << c.size.x;
        for (const auto& [got, want] : {std::pair{g.button, c.button}, std::pair{g.clickable, c.clickable}}) {
            EXPECT_NEAR(got.x0, want.x0, 1e-4f) << c.size.x;
            EXPECT_NEAR(got.y0, want.y0, 1e-4f) << c.size.x;
            EXPECT_NEAR(got.x1, want.x1, 1e-4f) << c.size.x;
            EXPECT_NEAR(got.y1, want.y1, 1e-4f) << c.size.x;
        }
    }
}

TEST(DwnRallyLayoutTest, TheCaptionsOpacityIsTheWipesFourthPower) {
    const struct {
        float in, out, opacity;
    } cases[] = {{1, 0, 1}, {0.5f, 0, 0.0625f}, {1, 0.5f, 0.0625f}, {0, 0, 0}, {1, 1, 0}, {0.5f, 0.75f, 1.0f / 256}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DownedRallyCaptionOpacity(c.in, c.out), c.opacity) << c.in << " " << c.out;
}

// A release on the pressed button asks the controlled character to
// respawn; moving off before the release, a cancelled release, another
// button or a button wiping out asks nothing. A close request only wipes
// it out.
TEST_F(DwnRallyTest, AReleaseOnThePressedButtonAsksToRespawn) {
    ChCliTest::CChCliTestControlled controlled;
    controlled.Get()->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    const uint32_t button = Make(DownedRallyProc);
    Advance(1.0f);
    const struct {
        const char* name;
        uint32_t pressButton;
        bool moveOff;
        uint32_t inside;
        size_t requests;
    } cases[] = {
        {"press and release", 0, false, 1, 1},
        {"moved off before the release", 0, true, 1, 0},
        {"a cancelled release", 0, false, 0, 0},
        {"another button", 1, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        Mouse(button, FRAME_MSG_MOUSE_DOWN, c.pressButton, 1);
        if (c.moveOff)
            DwnRallyTestDeliver(button, FRAME_MSG_MOUSE_OVER, nullptr, nullptr);
        Mouse(button, FRAME_MSG_MOUSE_UP, c.pressButton, c.inside);
        EXPECT_EQ(Requests(log), c.requests);
    }
    void* veto = nullptr;
    DwnRallyTestDeliver(button, FRAME_MSG_CLOSE, nullptr, &veto);
    EXPECT_NE(veto, nullptr) << "the close is refused";
    CLogCatcher log;
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, 1);
    Mouse(button, FRAME_MSG_MOUSE_UP, 0, 1);
    EXPECT_EQ(Requests(log), 0u) << "wiping out";
    Advance(1.0f);
    EXPECT_TRUE(FrameIsValid(button)) << "the manager removes it";
    FrameSendMsg(button, DOWNED_MSG_SHOW, nullptr, nullptr);
    Advance(1.0f);
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, 1);
    Mouse(button, FRAME_MSG_MOUSE_UP, 0, 1);
    EXPECT_EQ(Requests(log), 1u) << "shown again";
}

// The hit test takes the clickable part of the round button alone.
TEST_F(DwnRallyTest, OnlyTheRoundButtonTakesTheMouse) {
    const uint32_t button = Make(DownedRallyProc);
    const struct {
        float x, y;
        uint32_t inside;
    } cases[] = {{10, 10, 1}, {50, 40, 1}, {60, 20, 0}, {150, 20, 0}};
    for (const auto& c : cases) {
        uint32_t answer = 1;
        FrameHitTestMsg hit{c.x, c.y, DOWNED_RALLY_SIZE.x, DOWNED_RALLY_SIZE.y, &answer};
        DwnRallyTestDeliver(button, FRAME_MSG_HIT_TEST, &hit, nullptr);
        EXPECT_EQ(answer, c.inside) << c.x << " " << c.y;
    }
}

// The rally banner wipes in (0.75 s), stays a second, wipes out (0.75 s)
// and goes.
TEST_F(DwnRallyTest, TheRallyBannerStaysASecondAndGoes) {
    const uint32_t banner = Make(DownedRallyBannerProc);
    EXPECT_EQ(FrameGetNativeSize(banner).x, DOWNED_RALLY_BANNER_ART.x);
    EXPECT_EQ(FrameGetNativeSize(banner).y, DOWNED_RALLY_BANNER_ART.y);
    Advance(1.5f);
    EXPECT_TRUE(FrameIsValid(banner));
    Advance(1.3f);
    EXPECT_FALSE(FrameIsValid(banner));
}
