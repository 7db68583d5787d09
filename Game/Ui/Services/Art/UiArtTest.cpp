// The highlight art by state.

#include "Game/Ui/Services/Art/UiArt.h"

#include <gtest/gtest.h>

TEST(UiArtHighlight, TheArtOfEachState) {
    struct Case {
        bool selected, hovered;
        uint32_t file;
    };
    // The rows cover all four combinations of the two flags, among them the one without art, which
    // must give 0.
    const Case cases[] = {{false, false, 0},
                          {false, true, UI_ART_HIGHLIGHT_HOVERED},
                          {true, false, UI_ART_HIGHLIGHT_SELECTED},
                          {true, true, UI_ART_HIGHLIGHT_SELECTED_HOVERED}};
    // The two flags are streamed so that a failure tells which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(UiArtHighlightFile(c.selected, c.hovered), c.file) << c.selected << c.hovered;
}
