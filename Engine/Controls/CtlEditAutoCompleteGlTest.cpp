// An auto-complete edit on EGL, through the capture-mode harness: a typed
// "i" completed to the first candidate, and the open list hanging below
// the edit with the row walked to by Down twice selected.

#include "Engine/Controls/CtlEditAutoComplete.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlView.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

// Must equal CTL_EDIT_AUTOCOMPLETE_KEY_DOWN, which is local to the class's own source and can't be
// used here.
constexpr uint32_t CTL_EDIT_AUTOCOMPLETE_GL_TEST_DOWN = 28;

FrameReplayTestStep CtlEditAutoCompleteGlTestPress(uint32_t key) {
    return {FrameReplayTestKey(EVENT_KEY_DOWN, key), FrameReplayTestKey(EVENT_KEY_UP, key)};
}

using CtlEditAutoCompleteGlTest = CCtlReplayTest;

}  // namespace

TEST_F(CtlEditAutoCompleteGlTest, TheOpenListHangsBelowTheEditWithTheWalkedToRowSelected) {
    // Counted from 0, the last of the five steps is number 4, the number given to Capture below.
    // It has no input of its own and follows both Down presses.
    StartReplay(FrameReplayTestRecord({
        {},
        {FrameReplayTestKey(EVENT_CHAR, u'i')},
        CtlEditAutoCompleteGlTestPress(CTL_EDIT_AUTOCOMPLETE_GL_TEST_DOWN),
        CtlEditAutoCompleteGlTestPress(CTL_EDIT_AUTOCOMPLETE_GL_TEST_DOWN),
        {},
    }));
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t id = FrameCreate(screen, 0, 0, CtlEditAutoCompleteFrameProc, nullptr);
    FrameSetPosAndSize(id, {100, 600}, {200, 30});
    TFArray<char16_t> candidates;
    // "Other" doesn't begin with "i" and must not be listed. The rest is given out of order and in
    // mixed case, so the picture also depends on sorting by number and on matching without case.
    for (const char16_t* text : {u"Item 10", u"item 1", u"Item 2", u"Other"}) {
        for (const char16_t* unit = text; *unit; ++unit)
            candidates.Add(*unit);
        // The inner loop stops before the terminator, so the separator is added by hand.
        candidates.Add(0);
    }
    CtlEditAutoCompleteSetCandidates(id, candidates);
    // Refresh opens no list for an edit without focus.
    FrameSetFocus(id);
    RunReplay();
    char16_t text[32] = {};
    CtlEditGetText(id, text, 32);
    EXPECT_EQ(std::u16string(text), u"Item 10");
    const uint32_t view = FrameGetChild(id, CTL_EDIT_AUTOCOMPLETE_CHILD_LIST);
    ASSERT_TRUE(view);
    uint32_t selected = 0;
    // The selection belongs to the content frame inside the scroll view, not to the view itself.
    EXPECT_TRUE(CtlFrameListGetSelection(CtlViewGetContentFrameId(view), &selected));
    EXPECT_TRUE(TestComparePicture(Picture("CtlEditAutoCompleteOpen"), FRAME_REPLAY_TEST_WIDTH,
                                   FRAME_REPLAY_TEST_HEIGHT, Capture(4), 2, 4));
}
