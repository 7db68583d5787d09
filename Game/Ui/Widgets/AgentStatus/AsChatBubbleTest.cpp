// The chat bubble: its looks by kind, its times, its size and text inset,
// its textures' rectangles, and its life from wiping in to destroying
// itself.

#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only kind 4 may differ. Kind 9 has no named constant, so its row pins down the fallback: an
// unknown kind must get the same look as kind 5 and must not fail.
TEST(AsChatBubbleLookTest, KindFourHasLightTextOnItsOwnBodyOthersDarkText) {
    struct Case {
        uint32_t kind;
        uint32_t textColor, body;
    };
    const Case cases[] = {{4, 0xFFFFFFFF, 156156}, {5, 0xFF000000, 156155}, {2, 0xFF000000, 156155},
                          {0, 0xFF000000, 156155}, {9, 0xFF000000, 156155}};
    for (const Case& c : cases) {
        const ChatBubbleLook look = AgentStatusChatBubbleLook(c.kind);
        EXPECT_EQ(look.textColor, c.textColor) << c.kind;
        EXPECT_EQ(look.bodyFile, c.body) << c.kind;
    }
}

TEST(AsChatBubbleLookTest, TimesSizesAndTheTextsPlace) {
    struct TimeCase {
        float duration, shown;
    };
    // The two wipes take 0.25 s each, so 3 s leaves 2.5 s shown. The result is not clamped: 0.2 s
    // gives -0.3, and callers must accept zero or less as no shown time.
    for (const TimeCase& c : {TimeCase{3, 2.5f}, TimeCase{0.5f, 0}, TimeCase{0.2f, -0.3f}})
        EXPECT_FLOAT_EQ(AgentStatusChatBubbleShownSeconds(c.duration), c.shown) << c.duration;
    struct WidthCase {
        float maxWidth, textWidth;
    };
    // The limit works as a minimum: 1000 is cut to 200, while a narrower 150 passes through
    // unchanged.
    for (const WidthCase& c : {WidthCase{1000, 200}, WidthCase{200, 200}, WidthCase{150, 150}})
        EXPECT_FLOAT_EQ(AgentStatusChatBubbleTextWidth(c.maxWidth), c.textWidth) << c.maxWidth;
    // The padding of 40 by 50 turns a 200 by 20 text into a 240 by 70 bubble. The insets take the
    // same amounts back, 30 + 10 across and 40 + 10 up, so the text rectangle is again 200 by 20.
    const Vec2 size = AgentStatusChatBubbleSize({200, 20});
    EXPECT_FLOAT_EQ(size.x, 240);
    EXPECT_FLOAT_EQ(size.y, 70);
    const FrameRect text = AgentStatusChatBubbleTextRect({0, 0, 240, 70});
    EXPECT_FLOAT_EQ(text.x0, 30);
    EXPECT_FLOAT_EQ(text.y0, 40);
    EXPECT_FLOAT_EQ(text.x1, 230);
    EXPECT_FLOAT_EQ(text.y1, 60);
}

// One texel per unit: the body and the tail from the lower left, the top
// strip centred on the top edge, the right strip on the right edge.
TEST(AsChatBubbleLookTest, EachTextureCoversItsPartOfTheBubble) {
    FrameRect rects[AGENT_STATUS_CHAT_BUBBLE_TEXTURES];
    AgentStatusChatBubbleTextureRects({240, 70}, rects);
    // A strip centred on an edge has texture coordinate 0.5 there. With a strip 64 texels high and
    // the top edge at 70, the bottom of the bubble lies at (32 - 70) / 64 = -38/64. The right
    // strip works alike across: (32 - 240) / 64 = -208/64.
    const FrameRect expected[AGENT_STATUS_CHAT_BUBBLE_TEXTURES] = {
        {0, 0, 240.0f / 256, 70.0f / 256},
        {0, -38.0f / 64, 240.0f / 256, 0.5f},
        {-208.0f / 64, 0, 0.5f, 70.0f / 256},
        {0, 0, 240.0f / 1024, 70.0f / 1024},
    };
    for (uint32_t i = 0; i < AGENT_STATUS_CHAT_BUBBLE_TEXTURES; ++i) {
        EXPECT_FLOAT_EQ(rects[i].x0, expected[i].x0) << i;
        EXPECT_FLOAT_EQ(rects[i].y0, expected[i].y0) << i;
        EXPECT_FLOAT_EQ(rects[i].x1, expected[i].x1) << i;
        EXPECT_FLOAT_EQ(rects[i].y1, expected[i].y1) << i;
    }
}

class AsChatBubbleFrameTest : public CAsFloaterTest {
protected:
    // The literal-text string.
    static constexpr uint32_t AGENT_STATUS_TEST_LITERAL = 49787;
    static constexpr uint32_t CODE = 7;
    uint32_t Bubble(float duration, uint32_t kind, const char16_t* text = u"Hello there") {
        const uint32_t bubble = FrameCreate(m_parent, 0x30, CODE, AgentStatusChatBubbleProc, nullptr);
        ChatBubbleParams params = {duration, TextFormat(AGENT_STATUS_TEST_LITERAL, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END),
                                   kind, nullptr};
        FrameSendMsg(bubble, AGENT_STATUS_CHAT_BUBBLE_MSG_SHOW, &params, nullptr);
        return bubble;
    }
    // Advances the bubble by steps of 50 ms; false once it is gone.
    bool Advance(uint32_t steps) {
        // The bubble destroys its own frame, so its id is looked up by child code before each step
        // instead of being kept from Bubble().
        for (uint32_t i = 0; i < steps; ++i) {
            const uint32_t bubble = FrameGetChild(m_parent, CODE);
            if (!bubble)
                return false;
            FrameAdvanceMsg advance = {0.05f, 0.05f, 0.05f};
            AgentStatusTestDeliver(bubble, FRAME_MSG_ADVANCE, &advance);
        }
        return FrameGetChild(m_parent, CODE) != 0;
    }
    // Call this only while the bubble exists, for instance after Advance has returned true.
    float TextOpacity() const {
        return FrameGetOpacity(FrameGetChild(FrameGetChild(m_parent, CODE), AGENT_STATUS_CHAT_BUBBLE_CHILD_TEXT));
    }
};

// Wiping in a quarter second, shown for the rest less the wipe out, then
// wiping out and gone.
TEST_F(AsChatBubbleFrameTest, ItWipesInStaysWipesOutAndDestroysItself) {
    const uint32_t bubble = Bubble(3, 2);
    ASSERT_TRUE(FrameGetChild(bubble, AGENT_STATUS_CHAT_BUBBLE_CHILD_TEXT));
    // Two steps make 0.1 s of the 0.25 s wipe, about 0.4 of the way, hence the loose bounds of 0.2
    // and 0.6.
    ASSERT_TRUE(Advance(2));
    EXPECT_GT(TextOpacity(), 0.2f);
    EXPECT_LT(TextOpacity(), 0.6f) << "wiping in";
    ASSERT_TRUE(Advance(8));
    EXPECT_FLOAT_EQ(TextOpacity(), 1) << "shown at 0.5 s";
    // This makes 54 steps, or 2.7 s, just short of the wipe out that begins at 0.25 + 2.5 = 2.75
    // s.
    ASSERT_TRUE(Advance(44));
    EXPECT_FLOAT_EQ(TextOpacity(), 1) << "still shown at 2.7 s";
    ASSERT_TRUE(Advance(3));
    EXPECT_LT(TextOpacity(), 1) << "wiping out at 2.85 s";
    EXPECT_FALSE(Advance(8)) << "gone by 3.25 s";
}

TEST_F(AsChatBubbleFrameTest, AShortLineGoesStraightFromWipingInToWipingOut) {
    Bubble(0.5f, 5);
    uint32_t fullSteps = 0, steps = 0;
    // Both wipes together last 0.5 s, ten steps of 50 ms; the bounds below allow one step either
    // way. The limit of 40 ends the loop if the bubble never goes.
    while (Advance(1) && steps < 40) {
        ++steps;
        fullSteps += TextOpacity() == 1 ? 1 : 0;
    }
    EXPECT_LE(fullSteps, 1u) << "no time shown between the wipes";
    EXPECT_LE(steps, 11u) << "gone after both wipes";
    EXPECT_GE(steps, 9u);
}

// The bubble is its text, measured within 200 units however wide it may
// be, and the room around it.
TEST_F(AsChatBubbleFrameTest, ABubbleIsItsTextMeasuredWithin200AndTheRoomAroundIt) {
    const uint32_t bubble = Bubble(
        3, 4, u"A rather long line that a creature says, far longer than fits in two hundred units of width");
    const uint32_t text = FrameGetChild(bubble, AGENT_STATUS_CHAT_BUBBLE_CHILD_TEXT);
    // The height of 100000 is no real limit, so only the width of 200 makes the text wrap.
    const Vec2 measured = FrameGetNativeSizeFit(text, {200, 100000});
    const Vec2 size = FrameGetNativeSize(bubble);
    EXPECT_FLOAT_EQ(size.x, measured.x + 40);
    EXPECT_FLOAT_EQ(size.y, measured.y + 50);
    EXPECT_LE(size.x, 240);
    FrameSetPosAndSize(bubble, {0, 0}, size);
    // The test delivers the sized message itself, since the text's rectangle is checked right
    // after it.
    AgentStatusTestDeliver(bubble, FRAME_MSG_SIZED, nullptr);
    const Vec2 textSize = FrameGetSize(text);
    EXPECT_FLOAT_EQ(textSize.x, size.x - 40) << "inset 30 on the left, 10 on the right";
    EXPECT_FLOAT_EQ(textSize.y, size.y - 50) << "inset 40 at the tail, 10 at the top";
    CAssertCatcher asserts;
    // The id after the bubble's message has no case, so it must reach the assert, which the
    // catcher records.
    FrameSendMsg(bubble, AGENT_STATUS_CHAT_BUBBLE_MSG_SHOW + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    FrameDestroy(bubble);
}

}  // namespace
