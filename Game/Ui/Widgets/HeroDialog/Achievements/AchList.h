#pragma once
// The right side of the achievements page (Ui::Achievements::CListFrame):
// a header that names the selected category with its points, or the
// progress of the daily and monthly rotations, above a scrolling list of
// the category's achievements, one entry each. While the player searches,
// every achievement whose decoded name holds the search text is listed,
// once. The list keeps the selected achievement scrolled into view, as
// soon as its entry has a height. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

enum : uint32_t {
    // The list's children.
    ACH_LIST_CHILD_HEADER = 0,
    ACH_LIST_CHILD_BACKGROUND = 1,
    ACH_LIST_CHILD_DIALOG = 2,
    ACH_LIST_CHILD_POINTS = 3,
    ACH_LIST_CHILD_CAPTION = 4,
    ACH_LIST_ART_BACKGROUND = 154960,
    ACH_LIST_TEXT_CAPTION = 167401,
    // The header's children.
    ACH_HEADER_CHILD_ICON = 0,
    ACH_HEADER_CHILD_ROTATION = 1,
    ACH_HEADER_CHILD_POINTS = 2,
    ACH_HEADER_CHILD_NAME = 3,
    ACH_HEADER_CHILD_COUNT = 4,
    ACH_HEADER_CHILD_BAR = 5,
    ACH_HEADER_ART_ICON = 155059,
    ACH_HEADER_ART_ROTATION_DONE = 155064,
    ACH_HEADER_ART_ROTATION_OPEN = 155063,
    ACH_HEADER_TEXT_COUNT = 46926,
    ACH_HEADER_TEXT_MONTH = 60827,
};

namespace Ui::Achievements {

class IListFrame {
public:
    // The entry of the achievement; 0 when the list holds none.
    virtual uint32_t GetEntry(uint32_t achievementId) const = 0;
    // The list's scroll view.
    virtual uint32_t GetView() const = 0;

protected:
    ~IListFrame() = default;
};

class IHeaderFrame {
protected:
    ~IHeaderFrame() = default;
};

}  // namespace Ui::Achievements

void AchListProc(const FrameMsgHdr* hdr, void* param, void* out);
void AchHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
