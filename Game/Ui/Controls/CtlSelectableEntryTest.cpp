// The selectable entry: text colours and highlight flags by state, the
// entry's hooks drawing the text and the highlight frame.

#include "Game/Ui/Controls/CtlSelectableEntry.h"

#include "Engine/Controls/CtlTextSelectable.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

namespace {

class CtlSelectableEntryTest : public CCtlSkinTestBase {
protected:
    uint32_t MakeEntry(const char16_t* text) const {
        const uint32_t id = FrameCreate(m_parent, 0, 6, CtlSelectableEntrySkin, nullptr);
        FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_SET_TEXT, const_cast<char16_t*>(text), nullptr);
        FrameSetPosAndSize(id, {100, 100}, {120, 20});
        Advance();
        return id;
    }
};

}  // namespace

// Disabled entries are grey and never highlighted; selected ones take the
// selected colour and frame; the hover frame only for a selectable entry
// under the mouse.
TEST_F(CtlSelectableEntryTest, ColoursAndHighlightByState) {
    struct Case {
        const char* what;
        bool enabled, selectable, selected, hovered;
        uint32_t color;
        bool highlightSelected, highlightHovered;
    };
    const Case cases[] = {
        {"at rest", true, true, false, false, CTL_SELECTABLE_ENTRY_COLOR, false, false},
        {"hovered", true, true, false, true, CTL_SELECTABLE_ENTRY_COLOR, false, true},
        {"selected", true, true, true, false, CTL_SELECTABLE_ENTRY_COLOR_SELECTED, true, false},
        {"selected and hovered", true, true, true, true, CTL_SELECTABLE_ENTRY_COLOR_SELECTED, true, true},
        {"not selectable, hovered", true, false, false, true, CTL_SELECTABLE_ENTRY_COLOR, false, false},
        {"disabled, hovered", false, true, false, true, CTL_SELECTABLE_ENTRY_COLOR_DISABLED, false, false},
    };
    for (const Case& c : cases) {
        const uint32_t entry = MakeEntry(u"Entry");
        if (c.selected)
            FrameSendMsg(entry, CTL_TEXT_SELECTABLE_MSG_SELECT, nullptr, nullptr);
        const uint32_t selectable = c.selectable;
        FrameSendMsg(entry, CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE, const_cast<uint32_t*>(&selectable), nullptr);
        FrameEnable(entry, c.enabled);
        Move(c.hovered ? Vec2{150, 110} : Vec2{500, 500});
        Advance();
        EXPECT_EQ(CtlSelectableEntryColor(entry), c.color) << c.what;
        const CtlSelectableEntryHighlight highlight = CtlSelectableEntryHighlightOf(entry);
        EXPECT_EQ(highlight.selected, c.highlightSelected) << c.what;
        EXPECT_EQ(highlight.hovered, c.highlightHovered) << c.what;
        // The text on layer 6, the highlight's frame on layer 5 when shown.
        Paint();
        EXPECT_EQ(Drawn(entry, 6), 1u) << c.what;
        EXPECT_EQ(Drawn(entry, 5) != 0, c.highlightSelected || c.highlightHovered) << c.what;
        EXPECT_EQ(Drawn(entry, 0), 0u) << c.what;
        FrameDestroy(entry);
    }
}
