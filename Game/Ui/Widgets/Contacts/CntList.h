#pragma once
// The contacts list, the body of the contacts window: a sortable grid of
// five columns (status, name, looking for group, location, achievement
// points) with a row for every portal contact and every portal user. Only
// the rows that the selected filter (the window's tab) admits and whose
// names hold every word of the typed filter text are shown; the player's
// own user never is. A row opens the user tool tip while hovered, a
// whisper on a double click and the user menu on a right click; the menu's
// owner command of a contact row starts the rename box in its name cell.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/ContextMenu/CmUser.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"

#include <cstdint>
#include <string>

namespace Ui::Contacts {

// The filters, one a tab: contacts of kind 5 and above, users looking
// for a group, contacts of kind 4, contacts of kind 0.
enum : uint32_t {
    LIST_FILTER_FRIENDS,
    LIST_FILTER_LOOKING_FOR_GROUP,
    LIST_FILTER_KIND_4,
    LIST_FILTER_KIND_0,
};

// The columns, in list order.
enum : int32_t {
    LIST_COLUMN_STATUS,
    LIST_COLUMN_NAME,
    LIST_COLUMN_LFG,
    LIST_COLUMN_LOCATION,
    LIST_COLUMN_ACH_POINTS,
    LIST_COLUMNS,
};

enum : uint32_t {
    LIST_CHILD_GRID = 0,
    // Children of a row: the user menu and the user tool tip.
    ROW_CHILD_MENU = 0,
    ROW_CHILD_TOOL_TIP = 1,
};

// The grid's style and the header icon of the achievement points column
// (the user lists' points icon, an archive file id, shown 28 x 28).
inline constexpr uint32_t LIST_GRID_STYLE = 0x88;
inline constexpr uint32_t LIST_ART_ACH_POINTS = 156382;
inline constexpr float LIST_HEADER_ICON_SIZE = 28;

// The portal's requester tag of the list's watches.
inline constexpr const char* LIST_WATCH_TAG = "Game/Ui/Widgets/Contacts/CntList";

class IList {
public:
    static constexpr uint32_t FILTERS = 4;

    // Only the rows whose names hold every space-separated word of the
    // text (any case); empty shows all.
    virtual void SetFilterText(const char16_t* text) = 0;
    // A filter of FILTERS or more is refused (asserted).
    virtual void SetFilter(uint32_t filter) = 0;

protected:
    ~IList() = default;
};

// What a row tells its list.
class IRowNotify {
public:
    virtual void OnRenameContact(PortalClient::IContact* contact) = 0;

protected:
    ~IRowNotify() = default;
};

// A row of the grid: its user (a contact's target, or a portal user).
class IRow {
public:
    using Notify = IRowNotify;

    virtual void SetContact(PortalClient::IContact* contact) = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;
    virtual const Guid& GetUserId() const = 0;
    virtual bool IsContactRow() const = 0;

protected:
    ~IRow() = default;
};

// ---- The rules, as the list applies them ----

// The grid's row code of a portal object's serial; INVALID_ROW for one the
// grid cannot take.
int32_t ContactsRowKey(uint32_t serial);
// Whether the filter shows a contact of the kind, a user of the status; a
// filter of FILTERS or more shows nothing (asserted).
bool ContactsFilterAdmitsContact(uint32_t filter, uint32_t kind);
bool ContactsFilterAdmitsUser(uint32_t filter, uint32_t status);
// Whether every space-separated word of text occurs (any case) in the
// contact's nickname or in one of its user's names; in one of the user's
// names (account and character). An empty or null text matches.
bool ContactsTextMatchesContact(const char16_t* text, PortalClient::IContact* contact);
bool ContactsTextMatchesUser(const char16_t* text, PortalClient::IUser* user);
// The sort rank of a status: online and looking for group first, then
// offline, away, and last no status (User::USER_STATUS_NONE or more).
uint32_t ContactsStatusRank(uint32_t status);

// The sort functions of the columns (FCtlGridCellCompare, for the cells of
// both kinds of rows): positive when cell a belongs after cell b; a missing
// cell a after an existing b. Names and locations compare digit runs as
// numbers, an empty location after every other; more achievement points
// first, unknown points as 0.
int32_t ContactsCompareStatus(uint32_t cellA, uint32_t cellB);
int32_t ContactsCompareName(uint32_t cellA, uint32_t cellB);
int32_t ContactsCompareLfg(uint32_t cellA, uint32_t cellB);
int32_t ContactsCompareLocation(uint32_t cellA, uint32_t cellB);
int32_t ContactsCompareAchPoints(uint32_t cellA, uint32_t cellB);

class CList final : public TFrame<CList, IList>,
                    public PortalClient::IContextNotify,
                    public ICtlGridViewNotify,
                    public IRowNotify {
public:
    CList();
    ~CList();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // IList
    void SetFilterText(const char16_t* text) override;
    void SetFilter(uint32_t filter) override;

    // PortalClient::IContextNotify
    void OnContactAdded(PortalClient::IContact* contact) override;
    void OnContactRemoved(PortalClient::IContact* contact) override;
    void OnContactUpdated(PortalClient::IContact* contact) override;
    void OnUserAdded(PortalClient::IUser* user) override;
    void OnUserRemoved(PortalClient::IUser* user) override;
    void OnUserStatusChanged(PortalClient::IUser* user) override;
    void OnUserNameChanged(PortalClient::IUser* user) override;
    void OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t* oldName) override;

    // ICtlGridViewNotify
    void OnGridViewChanged(int32_t, bool) override {}

    // IRowNotify
    void OnRenameContact(PortalClient::IContact* contact) override;

    uint32_t GetFilter() const { return m_filter; }

private:
    ICtlGridView* Grid() const;
    void AddColumns(ICtlGridView* grid) const;
    void AddContactRow(PortalClient::IContact* contact);
    void AddUserRow(PortalClient::IUser* user);
    // A new row of the code: the row class and the cells of a contact row
    // or of a user row, owned by the row; null when the grid has that row
    // already or takes none.
    IRow* AddRow(int32_t rowCode, bool contactRow);
    void FilterContactRow(PortalClient::IContact* contact);
    void FilterUserRow(PortalClient::IUser* user);
    // The user's row and the row of the contact whose target he is.
    void FilterRowsOf(PortalClient::IUser* user);
    void FilterAll();

    uint32_t m_filter = LIST_FILTER_FRIENDS;
    std::u16string m_filterText;
};

class CRow final : public TFrame<CRow, IRow>, public IUserMenuNotify, public User::IUserCellNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr& hdr, void* param, void* out);

    // IRow
    void SetContact(PortalClient::IContact* contact) override;
    void SetUser(PortalClient::IUser* user) override;
    const Guid& GetUserId() const override { return m_userId; }
    bool IsContactRow() const override { return m_flags & FLAG_CONTACT; }

    // IUserMenuNotify
    void OnUserMenuOwnerCommand() override;
    // User::IUserCellNotify: a cell's value changed, the row sorts again.
    void OnUserCellChanged(uint32_t childCode) override;

private:
    enum : uint32_t { FLAG_CONTACT = 1 };

    Guid m_userId{};
    uint32_t m_flags = 0;
};

}  // namespace Ui::Contacts

// The list (IList); the row (IRow), a grid row's background frame.
void ContactsListProc(const FrameMsgHdr* hdr, void* param, void* out);
void ContactsRowProc(const FrameMsgHdr* hdr, void* param, void* out);
