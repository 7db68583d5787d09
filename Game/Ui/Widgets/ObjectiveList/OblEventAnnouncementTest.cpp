// The announcement of a finished event: the status line and medal by
// outcome and participation, the meters of the non-zero amounts, the
// sounds, the minimum height, what closes it (a press and release on it or
// on its medal, its five minutes) and what does not, and its tool tip.

#include "Game/Ui/Widgets/ObjectiveList/OblEventAnnouncement.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEventManager.h"
#include "Game/Ui/Widgets/ObjectiveList/OblFramesTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ObjectiveList;

constexpr Vec2 ANNOUNCE_TEST_POS = {300, 300};
constexpr Vec2 ANNOUNCE_TEST_SIZE = {280, 110};

class OblEventAnnouncementTest : public CCtlSkinTestBase {
protected:
    uint32_t Make(uint32_t level, uint32_t outcome, uint32_t amountA = 0, uint32_t amountB = 0,
                  uint32_t amountC = 0) {
        OblEventAnnouncement record;
        record.outcome = outcome;
        record.amountA = amountA;
        record.amountB = amountB;
        record.amountC = amountC;
        record.eventKey = 7;
        const std::u16string name = u"Wolves at the mill";
        record.eventName.Add(name.c_str(), unsigned(name.size() + 1));
        record.participationLevel = level;
        const uint32_t frame = FrameCreate(m_parent, 0x30, 2, OblEventCompleteFrameProc, &record);
        FrameSetPosAndSize(frame, ANNOUNCE_TEST_POS, ANNOUNCE_TEST_SIZE);
        Advance();
        return frame;
    }
    static std::u16string Coded(uint32_t frame, uint32_t child) {
        TFArray<char16_t> text;
        CtlInstanceFromFrame<ICtlText>(FrameGetChild(frame, child))->GetCodedText(&text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // A point of the frame, from its bottom-left corner.
    static Vec2 At(float x, float y) { return {ANNOUNCE_TEST_POS.x + x, ANNOUNCE_TEST_POS.y + y}; }

    COblTestSounds m_sounds;
};

}  // namespace

// The status line by outcome and participation, the medal by level, and
// the level's name in the tool tip; a level past gold has neither.
TEST_F(OblEventAnnouncementTest, StatusMedalAndLevelTextFollowTheResult) {
    struct Case {
        uint32_t level, outcome;
        uint32_t status, medal, levelText;
    };
    const Case cases[] = {
        {0, 1, 48028, 0, 47072},      {1, 1, 49515, 156940, 47991}, {2, 0, 49116, 156944, 47999},
        {3, 1, 49515, 156941, 47933}, {3, 0, 49116, 156941, 47933},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OblEventResultText(c.outcome, c.level), c.status) << c.level << " " << c.outcome;
        EXPECT_EQ(OblEventMedalArt(c.level), c.medal) << c.level;
        EXPECT_EQ(OblEventParticipationText(c.level), c.levelText) << c.level;
        const uint32_t frame = Make(c.level, c.outcome);
        EXPECT_EQ(Coded(frame, EVENT_COMPLETE_CHILD_STATUS), TextGetCoded(c.status));
        EXPECT_EQ(Coded(frame, EVENT_COMPLETE_CHILD_NAME), u"Wolves at the mill");
        FrameDestroy(frame);
    }
    CAssertCatcher asserts;
    EXPECT_EQ(OblEventParticipationText(4), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'participationLevel'"));
    EXPECT_EQ(OblEventMedalArt(4), 0u);
}

// A meter for each non-zero amount (C, B, then the coins A); without any
// the box keeps its minimum height of 64. Success and failure sound apart.
TEST_F(OblEventAnnouncementTest, MetersShowTheNonZeroAmounts) {
    struct Case {
        uint32_t a, b, c;
        bool meterA, meterB, meterC;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, false},
        {120, 0, 0, true, false, false},
        {0, 15, 300, false, true, true},
        {120, 15, 300, true, true, true},
    };
    for (const Case& c : cases) {
        const uint32_t frame = Make(1, 1, c.a, c.b, c.c);
        EXPECT_EQ(FrameGetChild(frame, EVENT_COMPLETE_CHILD_AMOUNT_A) != 0, c.meterA);
        EXPECT_EQ(FrameGetChild(frame, EVENT_COMPLETE_CHILD_AMOUNT_B) != 0, c.meterB);
        EXPECT_EQ(FrameGetChild(frame, EVENT_COMPLETE_CHILD_AMOUNT_C) != 0, c.meterC);
        if (!c.a && !c.b && !c.c) {
            EXPECT_GE(FrameGetNativeSizeFit(frame, {280, 0}).y, 64.0f);
        }
        FrameDestroy(frame);
    }
    m_sounds.played.clear();
    FrameDestroy(Make(2, 1));
    FrameDestroy(Make(2, 0));
    EXPECT_EQ(m_sounds.played, (std::vector<uint32_t>{10, 11}));
}

// A press and release of button 0 on the box, or on the medal that stands
// out of it, closes it; a press that began elsewhere does not, nor a
// release while the button is still held; the five minutes do.
TEST_F(OblEventAnnouncementTest, APressAndReleaseOnItClosesIt) {
    const float top = ANNOUNCE_TEST_SIZE.y;
    struct Case {
        const char* what;
        uint32_t level;
        Vec2 press, release;
        bool closes;
    };
    const Case cases[] = {
        {"inside", 1, At(140, 40), At(150, 40), true},
        {"on the medal", 1, At(-60, top - 20), At(-60, top - 20), true},
        {"on the medal's place without a medal", 0, At(-60, top - 20), At(-60, top - 20), false},
        {"a press from outside", 1, At(500, 40), At(140, 40), false},
        {"released outside", 1, At(140, 40), At(500, 40), false},
    };
    for (const Case& c : cases) {
        const uint32_t frame = Make(c.level, 1, 0, 0, 300);
        Move(c.press);
        Down(0, c.press, 1);
        Move(c.release, 1);
        Up(0, c.release, 0);
        Advance();
        EXPECT_EQ(!FrameIsValid(frame), c.closes) << c.what;
        if (FrameIsValid(frame))
            FrameDestroy(frame);
    }
    const uint32_t frame = Make(1, 1);
    FrameSystemAdvance(299, 299, 299);
    EXPECT_TRUE(FrameIsValid(frame));
    FrameSystemAdvance(1.5f, 1.5f, 1.5f);
    EXPECT_FALSE(FrameIsValid(frame)) << "five minutes";
}

// The tool tip opens as the cursor enters and goes as it leaves; the box
// and its close button look brighter under the cursor.
TEST_F(OblEventAnnouncementTest, TheToolTipFollowsTheCursor) {
    const uint32_t frame = Make(2, 1, 120, 15, 300);
    Paint();
    const size_t background = Drawn(frame, 0);
    EXPECT_EQ(background, 1u);
    EXPECT_EQ(Drawn(frame, 2), 1u) << "the glow";
    EXPECT_EQ(Drawn(frame, 3), 1u) << "the rays";
    EXPECT_EQ(Drawn(frame, 4), 1u) << "the medal";
    EXPECT_EQ(Drawn(frame, 5), 1u) << "the close button";
    Move(At(100, 20));
    Advance();
    EXPECT_NE(FrameGetChild(frame, EVENT_COMPLETE_CHILD_TOOL_TIP), 0u);
    Move(At(600, 20));
    Advance();
    EXPECT_EQ(FrameGetChild(frame, EVENT_COMPLETE_CHILD_TOOL_TIP), 0u);
    FrameDestroy(frame);
    // Without a medal nothing is drawn on the medal's layers.
    const uint32_t plain = Make(0, 1);
    Paint();
    EXPECT_EQ(Drawn(plain, 2) + Drawn(plain, 3) + Drawn(plain, 4), 0u);
    FrameDestroy(plain);
}

// A frame made without its record reports it and builds nothing.
TEST_F(OblEventAnnouncementTest, ARecordIsRequired) {
    CAssertCatcher asserts;
    const uint32_t frame = FrameCreate(m_parent, 0x30, 2, OblEventCompleteFrameProc, nullptr);
    EXPECT_TRUE(asserts.Saw("msg.createParam"));
    EXPECT_EQ(FrameGetChild(frame, EVENT_COMPLETE_CHILD_NAME), 0u);
    FrameDestroy(frame);
}
