#pragma once
// The cells of sortable lists of portal users (a grid view's rows): one
// cell a user and column, each showing one value of its user. A cell binds
// its user with Init, asks the portal to keep the user's data current
// (IPortalObject::AddWatch) while it lives, follows the portal's reports
// of that user and, after every refresh that changed what it shows, tells
// its owner (IUserCellNotify, or else its parent with
// USER_CELL_NOTIFY_CHANGED) so that the list sorts again. A user the
// portal drops leaves the cell showing its last value. The status and name
// cells may be bound within a portal group (a guild): members without a
// real role show no status and a grey name. The comparison functions sort
// the cells of one column for the grid view (CtlGridView.h). Client
// context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/Cli/PlCliUser.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include <cstdint>
#include <vector>

namespace Ui::User {

// The parent's notification of a changed cell without a notify target.
inline constexpr uint32_t USER_CELL_NOTIFY_CHANGED = 3;

// The grey of a group member without a real role.
inline constexpr uint32_t USER_CELL_COLOR_NOT_MEMBER = 0xFFBBBBBB;
inline constexpr uint32_t USER_CELL_COLOR_MEMBER = 0xFFFFFFFF;

// What every user cell shows for an unknown value.
inline constexpr uint32_t USER_CELL_TEXT_UNKNOWN = 49789;
// "%num1%".
inline constexpr uint32_t USER_CELL_TEXT_NUMBER = 49780;

// Art: the looking-for-group marker (16 x 16).
inline constexpr uint32_t USER_CELL_ART_LFG = 156100;

class IUserCellNotify {
public:
    virtual void OnUserCellChanged(uint32_t childCode) = 0;

protected:
    ~IUserCellNotify() = default;
};

// Every cell's binding; a null user is refused (an Error line).
class IUserCell {
public:
    using Notify = IUserCellNotify;

    virtual PortalClient::IUser* GetUser() const = 0;

protected:
    ~IUserCell() = default;
};

class IStatusGridCell : public IUserCell {
public:
    // The shown status (USER_STATUS_NONE for a member without a real role).
    virtual uint32_t GetSortValue() const = 0;
    // group may be null.
    virtual void Init(PortalClient::IUser* user, PortalClient::IGroup* group) = 0;

protected:
    ~IStatusGridCell() = default;
};

class INameGridCell : public IUserCell {
public:
    virtual void GetText(char16_t* text, uint32_t chars) const = 0;
    virtual void Init(PortalClient::IUser* user, PortalClient::IGroup* group) = 0;

protected:
    ~INameGridCell() = default;
};

class ILfgGridCell : public IUserCell {
public:
    virtual bool GetSortValue() const = 0;
    virtual void Init(PortalClient::IUser* user) = 0;

protected:
    ~ILfgGridCell() = default;
};

// The guild rank cell: the member's rank name in the bound group; a right
// click offers the ranks the client user may give the member (a context
// menu, child USER_RANK_CELL_CHILD_MENU) and asks the portal for the one
// chosen.
class IRankGridCell : public IUserCell {
public:
    // The rank order of the member's role (lower is higher);
    // USER_RANK_NONE without a real role.
    virtual uint32_t GetSortValue() const = 0;
    // A null group is refused (an Error line).
    virtual void Init(PortalClient::IUser* user, PortalClient::IGroup* group) = 0;

protected:
    ~IRankGridCell() = default;
};

inline constexpr uint32_t USER_RANK_NONE = 0xFFFFFFFF;
inline constexpr uint32_t USER_RANK_CELL_CHILD_MENU = 1;
// "%str1%": a rank menu entry with the rank's name.
inline constexpr uint32_t USER_RANK_TEXT_ENTRY = 49804;
// The role permission that lets a member change ranks.
inline constexpr uint32_t USER_RANK_PERMISSION_SET_ROLES = 1;

// The ranks the local member may give the member, in the group's order:
// none when the local member lacks the permission, when the member is
// another of the same or a higher rank, or when the member is the local
// leader alone in the group; never the member's own rank nor one above the
// local member's.
std::vector<PortalClient::IRole*> UserRankChoices(PortalClient::IGroup* group, PortalClient::IUser* member,
                                                  PortalClient::IUser* local);

// The location and home world cells.
class ITextGridCell : public IUserCell {
public:
    // The shown text (plain; empty for an unknown value).
    virtual void GetText(char16_t* text, uint32_t chars) const = 0;
    virtual void Init(PortalClient::IUser* user) = 0;

protected:
    ~ITextGridCell() = default;
};

class IAchPointsGridCell : public IUserCell {
public:
    // USER_POINTS_UNKNOWN when the portal has none.
    virtual int32_t GetSortValue() const = 0;
    virtual void Init(PortalClient::IUser* user) = 0;

protected:
    ~IAchPointsGridCell() = default;
};

class ICraftGridCell : public IUserCell {
public:
    // PORTAL_DISCIPLINE_NONE when the user tracks none there.
    virtual uint32_t GetDiscipline() const = 0;
    virtual uint32_t GetRating() const = 0;
    // index below PORTAL_TRACKED_CRAFTING_DISCIPLINES; another is refused.
    virtual void Init(PortalClient::IUser* user, uint32_t index) = 0;

protected:
    ~ICraftGridCell() = default;
};

// The profession and level cells.
class INumberGridCell : public IUserCell {
public:
    virtual uint32_t GetSortValue() const = 0;
    virtual void Init(PortalClient::IUser* user) = 0;

protected:
    ~INumberGridCell() = default;
};

// 1 when cell A sorts after cell B, -1 before, 0 when they tie; a missing
// cell (0 or without a user cell) sorts after every cell.
int32_t UserCellCompareStatus(uint32_t cellA, uint32_t cellB);
// Names and other texts digit runs as numbers; an empty text after every
// other.
int32_t UserCellCompareName(uint32_t cellA, uint32_t cellB);
int32_t UserCellCompareText(uint32_t cellA, uint32_t cellB);
// Higher ranks first; members without a real role last.
int32_t UserCellCompareRank(uint32_t cellA, uint32_t cellB);
// More points first; unknown points last.
int32_t UserCellCompareAchPoints(uint32_t cellA, uint32_t cellB);
// Higher level first.
int32_t UserCellCompareLevel(uint32_t cellA, uint32_t cellB);
// Player professions first, each group by profession number.
int32_t UserCellCompareProfession(uint32_t cellA, uint32_t cellB);
// By discipline number (none last); one discipline by rating, highest first.
int32_t UserCellCompareCraft(uint32_t cellA, uint32_t cellB);

}  // namespace Ui::User

// IRankGridCell.
void UserRankGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// IStatusGridCell.
void UserStatusGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// INameGridCell.
void UserNameGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// ILfgGridCell.
void UserLfgGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// ITextGridCell: the map the user is on.
void UserLocationGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// IAchPointsGridCell.
void UserAchPointsGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// ITextGridCell: the user's home world.
void UserShardGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// ICraftGridCell.
void UserCraftGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// INumberGridCell: the profession's icon.
void UserProfGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
// INumberGridCell.
void UserLevelGridCellProc(const FrameMsgHdr* hdr, void* param, void* out);
