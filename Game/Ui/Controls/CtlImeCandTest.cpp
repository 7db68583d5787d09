// The game's input-method windows on the toolkit's, fed page and reading
// records by the tests: the candidate window's class record and the
// children it makes from it (paging buttons labelled ">" and "<", game
// entries, the game scroll bar), a list longer than a page, the backdrops
// in place of the toolkit's ground, and the edit box's edit making them.

#include "Game/Ui/Controls/CtlImeCand.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImeTestUtil.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Controls/CtlSelectableEntry.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Controls/CtlTextButton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UiImeCandTest : public CCtlSkinTestBase {
protected:
    uint32_t MakeWindow(FFrameProc proc) const {
        const uint32_t id = FrameCreate(m_parent, 0, 0, proc, nullptr);
        FrameSetPosAndSize(id, {100, 100}, {0, 0});
        Advance();
        return id;
    }
    static std::u16string LabelOf(uint32_t button) {
        TFArray<char16_t> label;
        CtlBtnGetLabel(button, &label);
        return label.Count() ? std::u16string(label.Ptr(), label.Count() - 1) : std::u16string();
    }
};

}  // namespace

// The record names the game's children and the gaps, the number column
// widths and the vertical rows' width.
TEST_F(UiImeCandTest, TheClassRecordAndTheChildrenItMakes) {
    const uint32_t window = MakeWindow(Ui::CtlImeCandProc);
    EXPECT_TRUE(FrameHasClass(window, CtlImeCandProc));
    CtlImeCandClassRecord record = {};
    FrameSendMsg(window, CTL_IME_CAND_MSG_GET_CLASS, nullptr, &record);
    EXPECT_EQ(record.nextPageProc, &Ui::CtlImeNextPageProc);
    EXPECT_EQ(record.prevPageProc, &Ui::CtlImePrevPageProc);
    EXPECT_EQ(record.rowProc, &Ui::CtlImeCandEntryProc);
    EXPECT_EQ(record.scrollProc, &CtlScrollBarProc);
    EXPECT_EQ(record.pageLabelProc, &Ui::CtlImeCandNumberProc);
    EXPECT_EQ(record.prevPageGap, 2.0f);
    EXPECT_EQ(record.scrollGap, 3.0f);
    EXPECT_EQ(record.pageLabelGap, 6.0f);
    EXPECT_EQ(record.horizontalNumberWidth, 16.0f);
    EXPECT_EQ(record.verticalMinWidth, 60.0f);
    EXPECT_EQ(record.verticalNumberWidth, 24.0f);
    const uint32_t next = FrameGetChild(window, CTL_IME_CAND_CHILD_NEXT_PAGE);
    const uint32_t prev = FrameGetChild(window, CTL_IME_CAND_CHILD_PREV_PAGE);
    EXPECT_TRUE(FrameHasClass(next, UiTextButtonProc));
    EXPECT_TRUE(FrameHasClass(prev, UiTextButtonProc));
    EXPECT_EQ(LabelOf(next), u">");
    EXPECT_EQ(LabelOf(prev), u"<");
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CHILD_CANDIDATE_FIRST), CtlSelectableEntrySkin));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_SCROLL), CtlScrollBarProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_PAGE_LABEL), CtlTextFrameProc));
}

// A list longer than a page: a horizontal page with a selection shows the
// paging buttons, a vertical one the game's scroll bar.
TEST_F(UiImeCandTest, AListLongerThanAPage) {
    const uint32_t window = MakeWindow(Ui::CtlImeCandProc);
    CtlImeTestSetPage(window, {.count = 25, .selected = 12, .start = 10});
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, CTL_IME_CAND_CHILD_NEXT_PAGE)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, CTL_IME_CAND_CHILD_PREV_PAGE)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(window, CTL_IME_CAND_CHILD_SCROLL)));
    CtlImeTestSetPage(window, {.vertical = 1, .count = 25, .selected = 12, .start = 10});
    const uint32_t bar = FrameGetChild(window, CTL_IME_CAND_CHILD_SCROLL);
    EXPECT_TRUE(FrameIsShown(bar));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(window, CTL_IME_CAND_CHILD_NEXT_PAGE)));
    EXPECT_EQ(CtlScrollGetPage(bar), 10u);
    // The selected candidate's entry takes the selected colour.
    EXPECT_EQ(CtlSelectableEntryColor(FrameGetChild(window, CHILD_CANDIDATE_FIRST + 2)),
              uint32_t(CTL_SELECTABLE_ENTRY_COLOR_SELECTED));
    EXPECT_EQ(CtlSelectableEntryColor(FrameGetChild(window, CHILD_CANDIDATE_FIRST + 3)),
              uint32_t(CTL_SELECTABLE_ENTRY_COLOR));
}

// Both windows draw one backdrop on layer 0; the reading window's ground
// part, which the frame system asks for, draws nothing.
TEST_F(UiImeCandTest, BackdropsStandForTheToolkitsGround) {
    const uint32_t reading = MakeWindow(Ui::CtlImeReadingProc);
    EXPECT_TRUE(FrameHasClass(reading, CtlImeReadingProc));
    const CtlImeTestBlock cells = CtlImeTestCells(u"ni");
    CtlImeTestSetReading(reading, 1, 2, 0, cells.data(), uint32_t(cells.size()));
    const uint32_t window = MakeWindow(Ui::CtlImeCandProc);
    CtlImeTestSetPage(window, {.count = 3, .size = 3, .current = 3});
    Paint();
    EXPECT_EQ(Drawn(reading, 0), 1u);
    EXPECT_EQ(Drawn(window, 0), 1u);
}

// The edit box's edit names the game's windows: a candidate list opened
// while it composes makes the game's candidate window.
TEST_F(UiImeCandTest, TheEditBoxMakesTheGameWindows) {
    const uint32_t box = FrameCreate(m_parent, CTL_EDIT_STYLE_ENABLE_IME, 4, CtlEditBoxProc, nullptr);
    FrameSetPosAndSize(box, {100, 100}, {200, 30});
    Advance();
    const uint32_t edit = FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT);
    CtlEditImeClasses classes = {};
    FrameSendMsg(edit, CTL_EDIT_MSG_GET_IME_CLASSES, nullptr, &classes);
    EXPECT_EQ(classes.candidates, &Ui::CtlImeCandProc);
    EXPECT_EQ(classes.reading, &Ui::CtlImeReadingProc);
    EXPECT_EQ(classes.scrollBar, &CtlScrollBarProc);
    FrameSetFocus(box);
    Status(1, IME_LANG_CHS);
    const CtlImeTestBlock block = CtlImeTestTerminated(CtlImeTestNames(0, 3));
    FrameImeCandidatesMsg page{{1, 3, 1, 0, 0, 3, 3, uint32_t(block.size())}, block.data()};
    FrameDeliver(FrameIdGet(edit), FRAME_MSG_IME_CANDIDATES_OPENED, &page, nullptr);
    const uint32_t window = FrameGetChild(edit, CTL_EDIT_CHILD_CANDIDATES);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(FrameHasClass(window, Ui::CtlImeCandProc));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(window, CTL_IME_CAND_CHILD_SCROLL)));
}
