// The hint bubbles, the hint picture, the close button and the movement
// overlay: texts with their key names, children, clicks, the arrow's
// place and the overlay's labels of remapped keys.

#include "Game/Ui/Widgets/Hint/HintTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <algorithm>

namespace {

constexpr Vec2 HINT_TEST_POS = {100, 100};

// Builds bubbles in the order they need: create, give the hint, set the side, then size and place.
// The natural size comes from the children, so placing before the hint is set would measure an
// empty bubble.
class HintFramesTest : public CHintTestBase {
protected:
    // A bubble of the procedure at its natural size, with the recorder as
    // its notify target.
    uint32_t Bubble(FFrameProc proc) {
        // The target travels as an untyped pointer, hence the cast to the exact interface. EXPECT
        // is used because gtest's ASSERT macros cannot stand in a function that returns a value.
        const uint32_t bubble = FrameCreate(m_parent, 0x14 | FRAME_STYLE_NOTIFY, 0, proc,
                                            static_cast<Ui::IHintFrameNotify*>(&m_notify));
        EXPECT_NE(bubble, 0u);
        return bubble;
    }
    uint32_t Floating(uint32_t hintId) {
        const uint32_t bubble = Bubble(HintFloatingFrameProc);
        CtlInstanceFromFrame<Ui::IHintFloatingFrame>(bubble)->SetHint(hintId);
        Place(bubble);
        return bubble;
    }
    uint32_t Attached(uint32_t hintId, uint32_t side) {
        const uint32_t bubble = Bubble(HintAttachedFrameProc);
        auto* attached = CtlInstanceFromFrame<Ui::IHintAttachedFrame>(bubble);
        attached->Init(hintId, HINT_TEST_ANCHOR);
        attached->SetPointerSide(side);
        Place(bubble);
        return bubble;
    }
    static void Place(uint32_t bubble) {
        // The width limit of 450 leaves 350 for the content after the sides. Advance comes last so
        // that the tests read rectangles after the layout has run.
        FrameSetPosAndSize(bubble, HINT_TEST_POS, FrameGetNativeSizeFit(bubble, {450, 1000}));
        Advance();
    }
    static FrameRect Rect(uint32_t frame) { return FrameGetRect(frame); }

    CHintTestFrameNotify m_notify;
};

TEST_F(HintFramesTest, TheTextNamesTheHintsKeyOrSaysThereIsNone) {
    const std::string autoRun = KeyName(HintFirstOsKey(ConstKeyGetControlByIndex(0)));
    // A precondition: without a default key the keyed case would expect the same name as the plain
    // one and prove nothing.
    ASSERT_NE(HintFirstOsKey(ConstKeyGetControlByIndex(0)), uint32_t(KEY_NONE)) << "auto-run has a default key";
    // Decoded prints a text id with its parameters, so 5001(s1=[49789]) is text 5001 with
    // HINT_TEXT_NO_KEY in the place of the key's name.
    const struct {
        uint32_t hint;
        std::string text;
    } cases[] = {
        {HINT_TEST_PLAIN, "5001(s1=[49789])"},
        {HINT_TEST_KEYED, "5002(s1=[" + autoRun + "])"},
    };
    for (const auto& c : cases) {
        const uint32_t bubble = Floating(c.hint);
        EXPECT_EQ(Decoded(FrameGetChild(bubble, HINT_FLOATING_CHILD_TEXT)), c.text) << c.hint;
        FrameDestroy(bubble);
    }
}

TEST_F(HintFramesTest, AKeyWithNothingMappedToItIsNamedAsNone) {
    // More than one key can be mapped to the control, and the lookup returns the first, so the
    // loop unmaps until none is left. This has to come before Floating, since SetHint builds the
    // text and the label from the current table.
    while (HintFirstOsKey(ConstKeyGetControlByIndex(0)) != KEY_NONE)
        CHintTestKeyRemap::Map(HintFirstOsKey(ConstKeyGetControlByIndex(0)), KEY_NONE);
    ASSERT_EQ(HintFirstOsKey(ConstKeyGetControlByIndex(0)), uint32_t(KEY_NONE));
    const uint32_t bubble = Floating(HINT_TEST_KEYED);
    EXPECT_EQ(Decoded(FrameGetChild(bubble, HINT_FLOATING_CHILD_TEXT)), "5002(s1=[49789])");
    const uint32_t image = FrameGetChild(bubble, HINT_FLOATING_CHILD_IMAGE);
    ASSERT_NE(image, 0u);
    // The hint still has its picture and its flag; the missing key alone takes the label away.
    EXPECT_EQ(FrameGetChild(image, HINT_IMAGE_CHILD_LABEL), 0u) << "no label without a mapped key";
}

TEST_F(HintFramesTest, APictureWithTheKeyFlagLabelsItsKeyAndAHintWithoutPictureHasNone) {
    const uint32_t plain = Floating(HINT_TEST_PLAIN);
    // The expected codes are 0, 1, 2 and 5: no picture (3) and no overlay (4).
    EXPECT_EQ(Codes(plain), (std::vector<uint32_t>{HINT_FLOATING_CHILD_BACKGROUND, HINT_FLOATING_CHILD_ATTENTION,
                                                   HINT_FLOATING_CHILD_TEXT, HINT_FLOATING_CHILD_CLOSE}));
    const uint32_t keyed = Floating(HINT_TEST_KEYED);
    const uint32_t image = FrameGetChild(keyed, HINT_FLOATING_CHILD_IMAGE);
    ASSERT_NE(image, 0u);
    const uint32_t label = FrameGetChild(image, HINT_IMAGE_CHILD_LABEL);
    EXPECT_EQ(Decoded(label), KeyName(HintFirstOsKey(ConstKeyGetControlByIndex(0))));
    const FrameRect picture = Rect(image);
    const FrameRect placed = Rect(label);
    // The label starts a third of the way across the picture and 0.45 of the way up, counted from
    // the lower left corner.
    EXPECT_NEAR(placed.x0 - picture.x0, 0.33f * (picture.x1 - picture.x0), 0.01f);
    EXPECT_NEAR(placed.y0 - picture.y0, 0.45f * (picture.y1 - picture.y0), 0.01f);
    // This hint has a picture but not the key flag, which separates the two conditions.
    const uint32_t movement = Floating(HINT_TEST_MOVEMENT);
    const uint32_t unflagged = FrameGetChild(movement, HINT_FLOATING_CHILD_IMAGE);
    ASSERT_NE(unflagged, 0u);
    EXPECT_EQ(FrameGetChild(unflagged, HINT_IMAGE_CHILD_LABEL), 0u) << "the flag asks for the label";
}

TEST_F(HintFramesTest, ThePictureWidensTheBubbleByItsWidthAndTheGap) {
    // The variable keyed holds the movement hint here, used for its picture. The texts are
    // measured alone within 1000 but get 868 and 762 inside the bubbles, so the sums hold as long
    // as both fit those widths without wrapping further.
    const uint32_t plain = Floating(HINT_TEST_PLAIN);
    const uint32_t keyed = Floating(HINT_TEST_MOVEMENT);
    const Vec2 text = FrameGetNativeSizeFit(FrameGetChild(plain, HINT_FLOATING_CHILD_TEXT), {1000, 1000});
    const Vec2 movementText = FrameGetNativeSizeFit(FrameGetChild(keyed, HINT_FLOATING_CHILD_TEXT), {1000, 1000});
    const Vec2 plainSize = FrameGetNativeSizeFit(plain, {1000, 1000});
    const Vec2 keyedSize = FrameGetNativeSizeFit(keyed, {1000, 1000});
    // 32 is the close button, 100 the two side insets of 50, 70 the insets of 40 and 30 above and
    // below.
    EXPECT_FLOAT_EQ(plainSize.x, text.x + 32 + 100);
    EXPECT_FLOAT_EQ(plainSize.y, text.y + 70);
    // The picture adds its own 96 and the gap of 10; in height the taller of picture and text
    // counts.
    EXPECT_FLOAT_EQ(keyedSize.x, movementText.x + 96 + 10 + 32 + 100);
    EXPECT_FLOAT_EQ(keyedSize.y, std::max(96.0f, movementText.y) + 70);
    const uint32_t attached = Attached(HINT_TEST_PLAIN, HINT_POINTER_NONE);
    // 70 + 50: the attached bubble reserves the arrow's edge even with the side set to none.
    EXPECT_FLOAT_EQ(FrameGetNativeSizeFit(attached, {1000, 1000}).y, text.y + 120) << "the arrow's edge";
}

TEST_F(HintFramesTest, ClickingTheBubbleOrItsCloseButtonClosesTheHint) {
    const uint32_t bubble = Floating(HINT_TEST_PLAIN);
    const FrameRect rect = Rect(bubble);
    // This point lies inside the side inset of 50 and the bottom inset of 30, clear of the text
    // and the close button, so the bubble itself takes the click.
    const Vec2 inside = {rect.x0 + 20, rect.y0 + 10};
    Click(inside);
    EXPECT_EQ(m_notify.closed, (std::vector<uint32_t>{HINT_TEST_PLAIN}));
    // Emptied so that the next check sees just what the close button reports.
    m_notify.closed.clear();
    const FrameRect close = Rect(FrameGetChild(bubble, HINT_FLOATING_CHILD_CLOSE));
    const Vec2 onClose = {(close.x0 + close.x1) / 2, (close.y0 + close.y1) / 2};
    Move(onClose);
    Down(0, onClose, 1);
    // Checked before the release, while the bubble's own handler reports on the release. A single
    // entry also shows that the press was not reported twice.
    EXPECT_EQ(m_notify.closed, (std::vector<uint32_t>{HINT_TEST_PLAIN})) << "the close button acts on the press";
    Up(0, onClose, 0);
}

TEST_F(HintFramesTest, APressOutsideTheBubbleReleasedOverItDoesNotClose) {
    const uint32_t bubble = Floating(HINT_TEST_PLAIN);
    const FrameRect rect = Rect(bubble);
    // Beyond the top right corner. The bubble is not armed by a press out here, so the release
    // over it must report nothing.
    const Vec2 outside = {rect.x1 + 50, rect.y1 + 50};
    const Vec2 inside = {rect.x0 + 20, rect.y0 + 10};
    Move(outside);
    Down(0, outside, 1);
    Move(inside, 1);
    Up(0, inside, 0);
    EXPECT_TRUE(m_notify.closed.empty());
}

TEST_F(HintFramesTest, TheArrowSitsInItsCornerAndTheBackgroundClearsItsEdge) {
    const struct {
        uint32_t side;
        bool right, top;
    } cases[] = {
        {HINT_POINTER_BOTTOM_LEFT, false, false},
        {HINT_POINTER_BOTTOM_RIGHT, true, false},
        {HINT_POINTER_TOP_LEFT, false, true},
        {HINT_POINTER_TOP_RIGHT, true, true},
    };
    // A fresh bubble for each side, so no case inherits an arrow from the one before.
    for (const auto& c : cases) {
        const uint32_t bubble = Attached(HINT_TEST_PLAIN, c.side);
        const FrameRect rect = Rect(bubble);
        const uint32_t arrow = FrameGetChild(bubble, HINT_ATTACHED_CHILD_ARROW);
        ASSERT_NE(arrow, 0u) << c.side;
        const FrameRect box = Rect(arrow);
        EXPECT_FLOAT_EQ(box.x1 - box.x0, 128) << c.side;
        // Compares the edges that should touch: the right or left edges by side, and in the next
        // line the top or bottom ones.
        EXPECT_FLOAT_EQ(c.right ? box.x1 : box.x0, c.right ? rect.x1 : rect.x0) << c.side;
        EXPECT_FLOAT_EQ(c.top ? box.y1 : box.y0, c.top ? rect.y1 : rect.y0) << c.side;
        const FrameRect background = Rect(FrameGetChild(bubble, HINT_ATTACHED_CHILD_BACKGROUND));
        // The background gives up 50 on the arrow's side and reaches the bubble's edge on the
        // other.
        EXPECT_FLOAT_EQ(background.y0, c.top ? rect.y0 : rect.y0 + 50) << c.side;
        EXPECT_FLOAT_EQ(background.y1, c.top ? rect.y1 - 50 : rect.y1) << c.side;
        // Taking the arrow away must also give the background its full height back, which needs
        // the layout pass of Advance.
        CtlInstanceFromFrame<Ui::IHintAttachedFrame>(bubble)->SetPointerSide(HINT_POINTER_NONE);
        Advance();
        EXPECT_EQ(FrameGetChild(bubble, HINT_ATTACHED_CHILD_ARROW), 0u) << "side 4 has no arrow";
        EXPECT_FLOAT_EQ(Rect(FrameGetChild(bubble, HINT_ATTACHED_CHILD_BACKGROUND)).y0, rect.y0) << c.side;
        FrameDestroy(bubble);
    }
}

TEST_F(HintFramesTest, ABubbleOfAHintWithoutDefinitionIsAssertedAndStaysEmpty) {
    // Has to exist before SetHint, which raises the assertion.
    CAssertCatcher asserts;
    const uint32_t bubble = Bubble(HintFloatingFrameProc);
    // No definition has this id, so BuildChildren returns before it creates the first child. The
    // bubble is not placed, as there is nothing to measure.
    CtlInstanceFromFrame<Ui::IHintFloatingFrame>(bubble)->SetHint(77);
    EXPECT_TRUE(asserts.Saw("hintDef"));
    EXPECT_TRUE(Codes(bubble).empty());
}

class HintMovementOverlayTest : public HintFramesTest {
protected:
    // The overlay is set after the bubble has been placed, so a further Advance is needed before
    // its rectangles can be read.
    uint32_t Movement() {
        const uint32_t bubble = Floating(HINT_TEST_MOVEMENT);
        CtlInstanceFromFrame<Ui::IHintFloatingFrame>(bubble)->SetOverlay(HintMovementOverlayProc);
        Advance();
        return bubble;
    }
};

TEST_F(HintMovementOverlayTest, TheDefaultKeysAreLabelledAndNamedInTheText) {
    const uint32_t bubble = Movement();
    const uint32_t overlay = FrameGetChild(bubble, HINT_FLOATING_CHILD_OVERLAY);
    ASSERT_NE(overlay, 0u);
    EXPECT_EQ(Codes(overlay), (std::vector<uint32_t>{0, 1, 2, 3}));
    // The order of the overlay's children: forward, left, back, right.
    const std::array<uint32_t, 4> letters = {'W', 'A', 'S', 'D'};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Decoded(FrameGetChild(overlay, i)), KeyName(letters[i])) << i;
    // SetHint alone would leave one parameter in this text; the four names show that the overlay
    // has replaced it through the bubble's interface.
    EXPECT_EQ(Decoded(FrameGetChild(bubble, HINT_FLOATING_CHILD_TEXT)),
              "5004(s1=[" + KeyName('W') + "],s2=[" + KeyName('A') + "],s3=[" + KeyName('S') + "],s4=[" +
                  KeyName('D') + "])");
    const FrameRect area = Rect(overlay);
    EXPECT_EQ(Rect(bubble).x1, area.x1) << "the overlay covers the bubble";
    const FrameRect forward = Rect(FrameGetChild(overlay, 0));
    const FrameRect left = Rect(FrameGetChild(overlay, 1));
    const FrameRect back = Rect(FrameGetChild(overlay, 2));
    // The block of labels hangs from the overlay's top right corner: left starts 166 in from the
    // right edge and 109 below the top.
    EXPECT_FLOAT_EQ(left.x0, area.x1 - 166);
    EXPECT_FLOAT_EQ(left.y0, area.y1 - 109);
    // Back stands 27.5 to the right of left, with forward straight above it by 29.
    EXPECT_FLOAT_EQ(back.x0, area.x1 - 166 + 27.5f);
    EXPECT_FLOAT_EQ(forward.x0, back.x0);
    EXPECT_FLOAT_EQ(forward.y0, back.y0 + 29);
}

TEST_F(HintMovementOverlayTest, AForwardKeyRemappedOffItsLetterHasNoLabelAndTheTextNamesTheNewKey) {
    // Mapped before the bubble is built, because the labels and the text are made from the table
    // at that moment.
    CHintTestKeyRemap::Map('W', KEY_NONE);
    const uint32_t bubble = Movement();
    const uint32_t overlay = FrameGetChild(bubble, HINT_FLOATING_CHILD_OVERLAY);
    ASSERT_NE(overlay, 0u);
    // The label stands for the letter printed in the picture's place, so forward loses it although
    // another key still works; the text names that other key.
    EXPECT_EQ(Codes(overlay), (std::vector<uint32_t>{1, 2, 3}));
    // Forward keeps the other key the default bindings give it.
    const uint32_t other = HintFirstOsKey(201);
    ASSERT_NE(other, uint32_t(KEY_NONE));
    EXPECT_EQ(Decoded(FrameGetChild(bubble, HINT_FLOATING_CHILD_TEXT)),
              "5004(s1=[" + KeyName(other) + "],s2=[" + KeyName('A') + "],s3=[" + KeyName('S') + "],s4=[" +
                  KeyName('D') + "])");
}

TEST_F(HintMovementOverlayTest, AMovementKeyWithNothingMappedIsNamedAsNone) {
    // Clears the keys of the fourth movement direction until the lookup finds none; the other
    // three keep theirs.
    while (HintFirstOsKey(184) != KEY_NONE)
        CHintTestKeyRemap::Map(HintFirstOsKey(184), KEY_NONE);
    const uint32_t bubble = Movement();
    const std::string text = Decoded(FrameGetChild(bubble, HINT_FLOATING_CHILD_TEXT));
    // 47388 is HINT_TEXT_NO_MOVEMENT_KEY, a different text from the 49789 of a hint without a key.
    EXPECT_NE(text.find("s4=[47388]"), std::string::npos) << text;
}

TEST_F(HintMovementOverlayTest, AnOverlayOutsideAFloatingBubbleLabelsNothing) {
    const uint32_t attached = Attached(HINT_TEST_MOVEMENT, HINT_POINTER_NONE);
    // Code 9 is free among the attached bubble's children, which use 0 to 5. The null parameter
    // means the overlay has no floating bubble to write to.
    const uint32_t overlay = FrameCreate(attached, 0x90, 9, HintMovementOverlayProc, nullptr);
    ASSERT_NE(overlay, 0u);
    EXPECT_TRUE(Codes(overlay).empty());
    // The text keeps the single parameter that BuildChildren gave it.
    EXPECT_EQ(Decoded(FrameGetChild(attached, HINT_ATTACHED_CHILD_TEXT)), "5004(s1=[49789])");
}

TEST_F(HintMovementOverlayTest, SettingTheOverlayTwiceRemovesIt) {
    const uint32_t bubble = Movement();
    ASSERT_NE(FrameGetChild(bubble, HINT_FLOATING_CHILD_OVERLAY), 0u);
    // The same procedure is passed again, yet the call removes the overlay, since SetOverlay looks
    // at the existing child and not at its argument.
    CtlInstanceFromFrame<Ui::IHintFloatingFrame>(bubble)->SetOverlay(HintMovementOverlayProc);
    EXPECT_EQ(FrameGetChild(bubble, HINT_FLOATING_CHILD_OVERLAY), 0u);
}

}  // namespace
