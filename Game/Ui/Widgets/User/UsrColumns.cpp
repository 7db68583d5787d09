/*
 * Holds the fixed table that defines the roster's columns and hands it out as a read-only view, so
 * adding, removing or reordering a column is a change to one row here.
 */
#include "Game/Ui/Widgets/User/UsrColumns.h"

#include "Game/Ui/Widgets/User/UsrGridCell.h"

namespace Ui::User {

namespace {

// The craft columns' and the points column's header icons.
enum : uint32_t {
    USER_COLUMN_ICON_CRAFT = 156383,
    USER_COLUMN_ICON_POINTS = 156382,
};

// Text columns take a share of the spare width, the others are centred.
constexpr uint32_t USER_COLUMN_TEXT = CTL_GRID_COLUMN_STRETCH;
constexpr uint32_t USER_COLUMN_ICON = CTL_GRID_COLUMN_CENTER;

// Row position and column id are independent: id 1 comes first and id 0 fifth. The two craft rows
// share a cell class and comparison and differ in id and discipline index, 0 and 1.
const UserColumn USER_ROSTER_COLUMNS[] = {
    {1, UserRankGridCellProc, UserCellCompareRank, 0, 0, USER_COLUMN_ICON, 0},
    {2, UserNameGridCellProc, UserCellCompareName, 140017, 0, USER_COLUMN_TEXT, 0},
    {6, UserLevelGridCellProc, UserCellCompareLevel, 141290, 0, USER_COLUMN_ICON, 0},
    {5, UserProfGridCellProc, UserCellCompareProfession, 141291, 0, USER_COLUMN_ICON, 0},
    {0, UserStatusGridCellProc, UserCellCompareStatus, 0, 0, USER_COLUMN_ICON, 0},
    {7, UserCraftGridCellProc, UserCellCompareCraft, 0, USER_COLUMN_ICON_CRAFT, USER_COLUMN_ICON, 0},
    {8, UserCraftGridCellProc, UserCellCompareCraft, 0, USER_COLUMN_ICON_CRAFT, USER_COLUMN_ICON, 1},
    {3, UserLocationGridCellProc, UserCellCompareText, 141288, 0, USER_COLUMN_TEXT, 0},
    {9, UserAchPointsGridCellProc, UserCellCompareAchPoints, 0, USER_COLUMN_ICON_POINTS, USER_COLUMN_ICON, 0},
    {4, UserShardGridCellProc, UserCellCompareText, 194257, 0, USER_COLUMN_TEXT, 0},
};

}  // namespace

std::span<const UserColumn> UserRosterColumns() {
    // The view refers to a static array, so it stays valid after the call and the caller frees
    // nothing.
    return USER_ROSTER_COLUMNS;
}

}  // namespace Ui::User
