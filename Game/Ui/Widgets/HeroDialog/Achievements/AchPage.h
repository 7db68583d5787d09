#pragma once
// The hero window's achievements page (Ui::Achievements::CPageFrame, tab
// 4): at the left the summary (the total points, the displayed title, the
// search box) above the category list, the daily and monthly rotations
// first, the others by ascending id; at the right the achievement list of
// the selected category or of the search. The page is a view over the
// controlled player's achievement manager, which keeps the selection: a
// page opened for the first time selects the daily category, a page
// opened again shows what was selected last. See docs/achievements-page.md.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    ACH_PAGE_CHILD_LIST = 0,
    ACH_PAGE_CHILD_CATEGORIES = 1,
    ACH_PAGE_CHILD_SUMMARY = 2,
    ACH_PAGE_TEXT_CATEGORIES = 167400,
    // The summary's children.
    ACH_SUMMARY_CHILD_POINTS = 0,
    ACH_SUMMARY_CHILD_TITLES = 1,
    ACH_SUMMARY_CHILD_CAPTION = 2,
    ACH_SUMMARY_CHILD_SEARCH = 3,
    ACH_SUMMARY_TEXT_CAPTION = 46653,
    ACH_SUMMARY_TEXT_NO_TITLE = 59787,
    ACH_SUMMARY_TEXT_SEARCH_PROMPT = 59788,
    // The most characters of a search.
    ACH_SEARCH_MAX_CHARS = 15,
};

namespace Ui::Achievements {

class IPageFrame {
protected:
    ~IPageFrame() = default;
};

class ISummaryFrame {
protected:
    ~ISummaryFrame() = default;
};

}  // namespace Ui::Achievements

// Whether category a comes after category b in the category list: the
// daily category first, the monthly one second, then by ascending id.
bool AchPageCategoryComesAfter(uint32_t a, uint32_t b);

void AchPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void AchSummaryProc(const FrameMsgHdr* hdr, void* param, void* out);
