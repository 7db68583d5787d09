#pragma once
// The columns of a sortable list of a group's users (the guild roster): in
// list order, each with its column id, its cells' class and comparison,
// its header (a coded text, an icon or none) and the grid column flags.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include <cstdint>
#include <span>

namespace Ui::User {

struct UserColumn {
    uint32_t columnId;
    FFrameProc cellProc;
    FCtlGridCellCompare compare;
    // 0 for no text header.
    uint32_t headerTextId;
    // 0 for no icon header.
    uint32_t headerIconFileId;
    // CTL_GRID_COLUMN_*.
    uint32_t flags;
    // The craft cells' discipline index.
    uint32_t disciplineIndex;
};

// The header icons' side on the screen and in their art.
inline constexpr float USER_COLUMN_ICON_SIZE = 28;
inline constexpr float USER_COLUMN_ART_SIZE = 32;

std::span<const UserColumn> UserRosterColumns();

}  // namespace Ui::User
