#pragma once
// The screen notices of the tracker's task regions and dungeon section: a
// broadcast of OBL_NOTICE_MSG with an OblScreenNotice record, which the
// gameplay scene's announcement area shows. Client context thread only.

#include <cstdint>

namespace Ui::ObjectiveList {

enum : uint32_t {
    OBL_NOTICE_MSG = 0x1000001A,
    // The kinds of notice.
    OBL_NOTICE_KIND_DUNGEON_EVENT = 5,
    OBL_NOTICE_KIND_TASK = 10,
    // Where a notice shows: the anchor point at 0.7 of the screen's height.
    OBL_NOTICE_ANCHOR = 55,
    // The colour of the tracker's notices, ARGB.
    OBL_NOTICE_COLOR = 0xFFF8C56E,
};

struct OblScreenNotice {
    uint32_t first;  // 0, or 120 for task notices
    const char16_t* codedText;
    uint32_t kind;
    uint32_t anchor;
    uint32_t flags;  // 0, or 24 for task notices
    uint32_t color;  // ARGB
};

// Broadcasts the notice.
void OblShowScreenNotice(const OblScreenNotice& notice);

}  // namespace Ui::ObjectiveList
