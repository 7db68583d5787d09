// The edit box: keys, selection and compositions reach the inner edit and
// its notifications the box's parent; focus, enabled state and read-only
// through the box; placement and natural size; the skin's colours, caps-lock
// warning and input-method indicator cells; the auto-completing box's list
// look; the label's text style.

#include "Game/Ui/Controls/CtlEditBox.h"

#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Input/InputIme.h"
#include "Game/Ui/Controls/CtlEditBoxInt.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Controls/CtlSelectableEntry.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t EDIT_BOX_TEST_CODE = 4;
constexpr Vec2 EDIT_BOX_TEST_POS = {100, 100};
constexpr Vec2 EDIT_BOX_TEST_SIZE = {200, 30};

class CtlEditBoxTest : public CCtlSkinTestBase {
protected:
    uint32_t MakeBox(uint32_t style = 0, FFrameProc proc = CtlEditBoxProc) const {
        const uint32_t id = FrameCreate(m_parent, style, EDIT_BOX_TEST_CODE, proc, nullptr);
        FrameSetPosAndSize(id, EDIT_BOX_TEST_POS, EDIT_BOX_TEST_SIZE);
        Advance();
        return id;
    }
    static uint32_t Edit(uint32_t boxId) { return FrameGetChild(boxId, CTL_EDIT_BOX_CHILD_EDIT); }
};

}  // namespace

// Typing, moving and selecting work in the inner edit; its notifications
// reach the box's parent as the box's, and the edit's messages sent to the
// box answer for the edit.
TEST_F(CtlEditBoxTest, KeysAndSelectionGoThroughTheBox) {
    const uint32_t box = MakeBox();
    const uint32_t edit = Edit(box);
    ASSERT_NE(edit, 0u);
    EXPECT_TRUE(FrameHasClass(edit, CtlEdit));
    EXPECT_TRUE(FrameHasClass(edit, CtlEditSkin));
    FrameSetFocus(box);
    EXPECT_EQ(FrameGetFocus(), edit);
    Notices();
    Type(u"hello");
    EXPECT_EQ(Text(box), u"hello");
    EXPECT_EQ(s_ctlTextTestChild, box);
    const CtlBtnTestNotices typed = Notices();
    ASSERT_EQ(typed.size(), 5u);
    EXPECT_EQ(typed[0], (CtlTextTestNotify{CTL_EDIT_NOTIFY_CHANGED, 0}));
    // Shift+Left twice selects "lo"; typing replaces it.
    Press(CTL_EDIT_KEY_LEFT, EVT_OS_MOD_SHIFT);
    Press(CTL_EDIT_KEY_LEFT, EVT_OS_MOD_SHIFT);
    EXPECT_EQ(Selection(edit), (std::pair{3u, 5u}));
    Type(u"p");
    EXPECT_EQ(Text(box), u"help");
    // The selection message sent to the box.
    CtlEditSetSelection(box, 0, 4);
    EXPECT_EQ(Selection(edit), (std::pair{0u, 4u}));
    Press(CTL_EDIT_KEY_BACKSPACE);
    EXPECT_EQ(Text(box), u"");
    Notices();
    // Enter, Tab and Shift+Tab.
    Press(CTL_EDIT_KEY_ENTER);
    Press(CTL_EDIT_KEY_TAB);
    Press(CTL_EDIT_KEY_TAB, EVT_OS_MOD_SHIFT);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_ENTER, 0},
                                            {CTL_EDIT_NOTIFY_NEXT_FIELD, 0},
                                            {CTL_EDIT_NOTIFY_NEXT_FIELD, 1}}));
}

// The skin draws the text on layer 6 and, with the focus, the selection and
// the caret on the edit's layer 7; the edit's own ground stays out, the
// box draws its background.
TEST_F(CtlEditBoxTest, TheCaretAndTheSelectionOfAFocusedBox) {
    const uint32_t box = MakeBox();
    const uint32_t edit = Edit(box);
    CtlEditSetText(box, u"hello world");
    Paint();
    EXPECT_EQ(Drawn(edit, 6), 1u);
    EXPECT_EQ(Drawn(edit, 7), 0u);
    EXPECT_EQ(Drawn(edit, 0), 0u);
    FrameSetFocus(box);
    CtlEditSetSelection(box, 11, 11);
    Paint();
    EXPECT_EQ(Drawn(edit, 7), 1u);
    CtlEditSetSelection(box, 5, 0);
    Paint();
    EXPECT_EQ(Drawn(edit, 7), 2u);
    EXPECT_EQ(Drawn(edit, 6), 1u);
    EXPECT_EQ(Drawn(edit, 0), 0u);
}

// The box's style bits from 0x100 up are the edit's: a password box masks
// its text.
TEST_F(CtlEditBoxTest, ThePasswordStyleReachesTheEdit) {
    const uint32_t box = MakeBox(CTL_EDIT_STYLE_PASSWORD);
    EXPECT_TRUE(FrameTestStyles(Edit(box), CTL_EDIT_STYLE_PASSWORD));
    EXPECT_TRUE(FrameTestStyles(Edit(box), FRAME_STYLE_NATIVE_TO_PARENT));
    FrameSetFocus(box);
    Type(u"secret");
    EXPECT_EQ(Text(box), u"secret");
    EXPECT_EQ(Display(box), u"******");
}

// Disabling the box disables the edit, whose text turns grey; the hint keeps
// its own colour.
TEST_F(CtlEditBoxTest, TheEnabledStateAndTheTextColours) {
    const uint32_t box = MakeBox();
    const uint32_t edit = Edit(box);
    EXPECT_EQ(CtlEditSkinTextColor(edit, false), uint32_t(CTL_EDIT_SKIN_COLOR_TEXT));
    FrameEnable(box, false);
    EXPECT_FALSE(FrameIsEnabled(edit));
    EXPECT_EQ(CtlEditSkinTextColor(edit, false), uint32_t(CTL_EDIT_SKIN_COLOR_DISABLED));
    EXPECT_EQ(CtlEditSkinTextColor(edit, true), uint32_t(CTL_EDIT_SKIN_COLOR_HINT));
    FrameEnable(box, true);
    EXPECT_TRUE(FrameIsEnabled(edit));
    EXPECT_EQ(CtlEditSkinTextColor(edit, false), uint32_t(CTL_EDIT_SKIN_COLOR_TEXT));
}

// The focused background shows only while the box has the focus and the
// edit is writable.
TEST_F(CtlEditBoxTest, TheBackgroundFollowsTheFocusAndReadOnly) {
    const uint32_t box = MakeBox();
    EXPECT_EQ(CtlEditBoxBackgroundArt(box), uint32_t(CTL_EDIT_BOX_ART_BACKGROUND));
    FrameSetFocus(box);
    EXPECT_EQ(CtlEditBoxBackgroundArt(box), uint32_t(CTL_EDIT_BOX_ART_BACKGROUND_FOCUSED));
    const uint32_t readOnly = 1;
    FrameSendMsg(box, CTL_EDIT_MSG_SET_READ_ONLY, const_cast<uint32_t*>(&readOnly), nullptr);
    EXPECT_TRUE(CtlEditIsReadOnly(Edit(box)));
    EXPECT_EQ(CtlEditBoxBackgroundArt(box), uint32_t(CTL_EDIT_BOX_ART_BACKGROUND));
    // The box paints its background and its edges on its own layers.
    Paint();
    EXPECT_EQ(Drawn(box, 0), 1u);
    EXPECT_EQ(Drawn(box, 1), 2u);
}

// The edit fills the box less 6 on the sides and 3 above and below; the
// box's natural size is the edit's for the room left, plus the padding.
TEST_F(CtlEditBoxTest, PlacementAndNaturalSize) {
    const uint32_t box = MakeBox();
    const FrameRect rect = FrameGetRect(Edit(box));
    EXPECT_FLOAT_EQ(rect.x0, EDIT_BOX_TEST_POS.x + 6);
    EXPECT_FLOAT_EQ(rect.x1, EDIT_BOX_TEST_POS.x + EDIT_BOX_TEST_SIZE.x - 6);
    EXPECT_FLOAT_EQ(rect.y0, EDIT_BOX_TEST_POS.y + 3);
    EXPECT_FLOAT_EQ(rect.y1, EDIT_BOX_TEST_POS.y + EDIT_BOX_TEST_SIZE.y - 3);
    CtlEditSetText(box, u"some text");
    struct Case {
        Vec2 max, room;
    };
    const Case cases[] = {{{400, 100}, {388, 94}}, {{5, 2}, {0.01f, 0.01f}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        const Vec2 inner = FrameGetNativeSizeFit(Edit(box), c.room);
        const Vec2 outer = FrameGetNativeSizeFit(box, c.max);
        EXPECT_FLOAT_EQ(outer.x, inner.x + 12) << c.max.x;
        EXPECT_FLOAT_EQ(outer.y, inner.y + 6) << c.max.x;
        EXPECT_GE(outer.x, 12);
        EXPECT_GE(outer.y, 6);
    }
}

// A composition of the input method goes into the box's edit and is
// reported by the box; the indicator shows only with the focus and a
// language of the input method's own.
TEST_F(CtlEditBoxTest, ACompositionThroughTheBox) {
    const uint32_t box = MakeBox(CTL_EDIT_STYLE_ENABLE_IME);
    const uint32_t edit = Edit(box);
    FrameSetFocus(box);
    EvtOsSetImeStatus(0x10001, IME_LANG_CHS);
    Status(1, IME_LANG_CHS);
    Notices();
    Composition(u"你好", 0, 2, true, false, {{0, 2, 1}});
    EXPECT_EQ(Text(box), u"你好");
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_CHANGED, 0}}));
    Composition(u"你好", 2, 2, false);
    EXPECT_EQ(Text(box), u"你好");
    Paint();
    const size_t shown = Drawn(edit, 9);
    EXPECT_EQ(shown, 1u);
    // The toolkit's placeholder language shows no cell.
    EvtOsSetImeStatus(1, 5);
    FrameInvalidate(edit);
    Paint();
    EXPECT_EQ(Drawn(edit, 9), 0u);
}

// The cell by language and conversion mode: Chinese input methods by the
// mode's high word, every other language its own number while converting.
TEST(CtlEditSkinImeCell, CellsByLanguageAndMode) {
    struct Case {
        uint32_t language, mode;
        std::optional<uint32_t> cell;
    };
    const Case cases[] = {
        {IME_LANG_NONE, 1, std::nullopt}, {5, 1, std::nullopt},
        {IME_LANG_KOR, 0, 0},             {IME_LANG_KOR, 1, IME_LANG_KOR},
        {IME_LANG_JPN, 1, IME_LANG_JPN},  {IME_LANG_CHT, 1, IME_LANG_CHT},
        {IME_LANG_CHT, 0x10001, 5},       {IME_LANG_CHT, 0x30000, 7},
        {IME_LANG_CHS, 0x10001, 16},      {IME_LANG_CHS, 0x70001, 22},
        // Past the image list's 23 cells: nothing rather than another image.
        {IME_LANG_CHS, 0x80001, std::nullopt}, {IME_LANG_CHT, 0xFFFF0000, std::nullopt},
        {30, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        uint32_t cell = 99;
        const bool shown = CtlEditSkinImeCell(c.language, c.mode, &cell);
        EXPECT_EQ(shown, c.cell.has_value()) << c.language << " " << c.mode;
        if (c.cell) {
            EXPECT_EQ(cell, *c.cell) << c.language << " " << c.mode;
        }
    }
    // A high-word mode of another language is asserted and shows nothing.
    CAssertCatcher asserts;
    uint32_t cell = 99;
    EXPECT_FALSE(CtlEditSkinImeCell(IME_LANG_JPN, 0x10001, &cell));
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(cell, 99u);
}

// The caps-lock warning is a text control of text 47879 on a backdrop.
TEST_F(CtlEditBoxTest, TheCapsLockWarningClass) {
    const uint32_t box = MakeBox(CTL_EDIT_STYLE_PASSWORD);
    CtlEditWarningClass warning = {};
    FrameSendMsg(Edit(box), CTL_EDIT_MSG_GET_WARNING_CLASS, nullptr, &warning);
    EXPECT_EQ(warning.proc, &CtlEditSkinWarningProc);
    ASSERT_NE(warning.createParam, nullptr);
    const auto* record = static_cast<const CtlTextRecord*>(warning.createParam);
    EXPECT_EQ(std::u16string(record->codedText), std::u16string(TextGetCoded(CTL_EDIT_SKIN_TEXT_CAPS_LOCK)));
    const uint32_t shown = FrameCreate(m_parent, 0, 9, warning.proc, warning.createParam);
    EXPECT_TRUE(FrameHasClass(shown, CtlTextFrameProc));
}

// The auto-completing box's list takes the game's look, and its candidates
// come through the box.
TEST_F(CtlEditBoxTest, TheAutoCompletingBox) {
    const uint32_t box = MakeBox(0, CtlEditBoxAutoCompleteProc);
    const uint32_t edit = Edit(box);
    EXPECT_TRUE(FrameHasClass(edit, CtlEditAutoCompleteFrameProc));
    CtlEditAutoCompleteLook look = {};
    FrameSendMsg(edit, CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK, nullptr, &look);
    EXPECT_EQ(look.rowProc, &CtlSelectableEntrySkin);
    EXPECT_EQ(look.listProc, &CtlEditBoxListViewProc);
    EXPECT_EQ(look.xOffset, 1.0f);
    EXPECT_EQ(look.widthExtra, -1.0f);
    EXPECT_EQ(look.flippedY, 0.0f);
    EXPECT_EQ(look.y, 0.0f);
    EXPECT_EQ(look.maxHeight, 100.0f);
    TFArray<char16_t> candidates;
    for (const std::u16string name : {u"Alder", u"Aspen", u"Birch"}) {
        for (const char16_t c : name)
            candidates.Add(c);
        candidates.Add(0);
    }
    FrameSendMsg(box, CTL_EDIT_AUTOCOMPLETE_MSG_SET_CANDIDATES, &candidates, nullptr);
    FrameSetFocus(box);
    Type(u"b");
    // The first candidate completes the typed text, its rest selected.
    EXPECT_EQ(Text(box), u"Birch");
    EXPECT_EQ(Selection(edit), (std::pair{5u, 1u}));
    const uint32_t list = FrameGetChild(edit, CTL_EDIT_AUTOCOMPLETE_CHILD_LIST);
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(FrameHasClass(list, CtlScrollViewProc));
}

// The label is a text control in the label style.
TEST_F(CtlEditBoxTest, TheLabelTakesItsTextStyle) {
    const CtlTextRecord record{TextGetCoded(12)};
    const uint32_t label = FrameCreate(m_parent, 0, 8, CtlEditLabelProc, const_cast<CtlTextRecord*>(&record));
    int32_t style = 0;
    FrameSendMsg(label, CTL_TEXT_MSG_GET_STYLE, nullptr, &style);
    EXPECT_EQ(style, int32_t(CTL_EDIT_LABEL_TEXT_STYLE));
}
