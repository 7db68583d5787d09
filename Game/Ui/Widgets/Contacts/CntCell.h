#pragma once
// The cells of a contact row of the contacts list: status, name, looking
// for group, location and achievement points. Each shows one value of a
// portal contact and of the contact's user (looked up through the contact
// every time: the portal may not hold it), follows the portal's reports of
// them, asks the portal to keep the user's data current while the cell
// lives (the watch bits below) and tells its owner (notify target,
// User::IUserCellNotify) after a refresh, so that the list sorts again.
// The cell keeps the contact by its user id: a contact the portal dropped
// leaves the cell showing its last value. Client context thread only.

#include "Core/Common/Guid.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"
#include "Game/Ui/Widgets/User/UsrName.h"

#include <cstdint>

namespace Ui::Contacts {

enum : uint32_t {
    CELL_CHILD_CONTENT = 0,
    // The name cell's rename box while it is open.
    CELL_CHILD_RENAME = 1,
};

// What each cell watches of its user.
enum : uint32_t {
    CELL_WATCH_STATUS = PortalClient::PORTAL_USER_WATCH_STATUS,
    CELL_WATCH_LFG = PortalClient::PORTAL_USER_WATCH_STATUS | PortalClient::PORTAL_USER_WATCH_APP_DATA,
    CELL_WATCH_LOCATION = PortalClient::PORTAL_USER_WATCH_APP_DATA,
    CELL_WATCH_NAME = PortalClient::PORTAL_USER_WATCH_STATUS | PortalClient::PORTAL_USER_WATCH_APP_DATA,
    CELL_WATCH_NONE = 0,
};

// The name's colours (packed ARGB): a member of the player's party, and
// a contact that is no friend or is offline; 0 is the name's own colour.
inline constexpr uint32_t CELL_NAME_COLOR_PARTY = 0xFFF29920;
inline constexpr uint32_t CELL_NAME_COLOR_INACTIVE = 0xFF808080;
inline constexpr uint32_t CELL_NAME_COLOR_DEFAULT = 0;
// The rename box takes at most this many characters.
inline constexpr uint32_t CELL_RENAME_CHARS = 20;
// The name cell's least height.
inline constexpr float CELL_NAME_MIN_HEIGHT = 25;
// The location text's width when measured.
inline constexpr float CELL_LOCATION_MEASURE_WIDTH = 200;
inline constexpr float CELL_LFG_SIZE = 16;

// Text ids: the achievement points number ("%num1%") and the text of an
// unknown value.
enum : uint32_t {
    CELL_TEXT_NUMBER = 49780,
    CELL_TEXT_UNKNOWN = 49789,
};

// The colour of a contact's name, with its user (null: none): the party
// colour when the user shares the player's party, the name's own colour
// for a contact that is not blocked and not offline, else grey.
uint32_t ContactsNameColor(PortalClient::IContact* contact, PortalClient::IUser* user);

// Every contact cell: the contact it shows.
class IContactCell {
public:
    using Notify = User::IUserCellNotify;

    virtual void SetContact(PortalClient::IContact* contact) = 0;
    virtual const Guid& GetContactUserId() const = 0;

protected:
    ~IContactCell() = default;
};

class IStatusGridCell : public IContactCell {
public:
    // The contact's status as the portal reports it.
    virtual uint32_t GetSortKey() const = 0;

protected:
    ~IStatusGridCell() = default;
};

class ILfgGridCell : public IContactCell {
public:
    // 1 while the contact's user looks for a group.
    virtual uint32_t GetSortKey() const = 0;

protected:
    ~ILfgGridCell() = default;
};

class ILocationGridCell : public IContactCell {
public:
    // The shown text (plain; empty for an unknown location), cut to
    // chars - 1 characters and ended.
    virtual void GetSortKey(char16_t* text, uint32_t chars) const = 0;

protected:
    ~ILocationGridCell() = default;
};

class INameGridCell : public IContactCell {
public:
    virtual void GetSortKey(char16_t* text, uint32_t chars) const = 0;
    // Opens the rename box over the name.
    virtual void StartRename() = 0;

protected:
    ~INameGridCell() = default;
};

class IAchPointsGridCell : public IContactCell {
public:
    // The user's points; User::USER_POINTS_UNKNOWN when the portal has
    // none, 0 without a user.
    virtual int32_t GetSortKey() const = 0;

protected:
    ~IAchPointsGridCell() = default;
};

}  // namespace Ui::Contacts

void ContactsStatusCellProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContactsNameCellProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContactsLfgCellProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContactsLocationCellProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContactsAchPointsCellProc(const FrameMsgHdr* hdr, void* param, void* out);
