// The contacts list: its grid, its rows of contacts and users, their
// filtering by tab and text, the columns' sort functions and the rows'
// mouse behaviour.

#include "Game/Ui/Widgets/Contacts/CntList.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Contacts/CntCell.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/User/UsrTooltip.h"

#include <algorithm>
#include <optional>

namespace Ui::Contacts {

namespace {

// Shared by the two filter rule functions and CList::SetFilter, so a bad filter reports the same
// text wherever it is caught.
constexpr const char* LIST_FILTER_ASSERT = "No valid case for switch variable 'IList::EFilter'";
// Column flag: the column has no text header (an icon or nothing).
constexpr uint32_t LIST_COLUMN_NO_TEXT_HEADER = 0x10;
// What a row hears of the mouse: the buttons and hovering.
constexpr uint32_t ROW_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;
// The two button codes are compared with the message's button field, while the double click value
// is a bit tested in its flag field.
constexpr uint32_t ROW_BUTTON_LEFT = 0;
constexpr uint32_t ROW_BUTTON_RIGHT = 2;
constexpr uint32_t ROW_MOUSE_DOUBLE_CLICK = 1;
// The characters of a text sort key compared.
constexpr uint32_t LIST_KEY_CHARS = 80;

// One column of the list: its cells for contact rows and user rows, its
// sort function, header and grid flags.
struct ListColumn {
    // The two cell procs also act as class identities: the sort keys use them through
    // FrameHasClass to tell a contact cell from a user cell of the same column.
    FFrameProc contactCell;
    FFrameProc userCell;
    FCtlGridCellCompare compare;
    const char16_t* header;
    // 0 means no icon; AddColumns looks at it only for a column flagged as having no text header.
    uint32_t headerArt;
    uint32_t flags;
};

// Indexed by the LIST_COLUMN_ values, so the entries must stay in the order of that enum.
// ListInitUserCell repeats the user cell types by column and has to change together with this
// table.
constexpr ListColumn LIST_COLUMN_TABLE[LIST_COLUMNS] = {
    {ContactsStatusCellProc, UserStatusGridCellProc, ContactsCompareStatus, u"Status", 0, 0x12},
    {ContactsNameCellProc, UserNameGridCellProc, ContactsCompareName, u"Name", 0, 0x9},
    {ContactsLfgCellProc, UserLfgGridCellProc, ContactsCompareLfg, u"LFG", 0, 0x12},
    {ContactsLocationCellProc, UserLocationGridCellProc, ContactsCompareLocation, u"Location", 0, 0x1},
    {ContactsAchPointsCellProc, UserAchPointsGridCellProc, ContactsCompareAchPoints, u"Achievement Points",
     LIST_ART_ACH_POINTS, 0x10},
};

// ---- Sort keys of the cells of both kinds of rows ----

struct ListText {
    // Texts that differ only beyond this length get equal keys.
    char16_t chars[LIST_KEY_CHARS];
};

// Null for a zero cell or one of another class. The class test comes before the cast, so callers
// can try the contact cell first and then the user cell on the same frame without knowing which
// kind of row it is in.
template <class I>
I* ListCell(uint32_t cell, FFrameProc proc) {
    return cell && FrameHasClass(cell, proc) ? CtlInstanceFromFrame<I>(cell) : nullptr;
}

// Both kinds of cells give a raw status here, and ContactsStatusRank turns it into the sort order.
// An empty result means that the cell is missing or of neither class.
std::optional<uint32_t> ListStatusKey(uint32_t cell) {
    if (auto* contact = ListCell<IStatusGridCell>(cell, ContactsStatusCellProc))
        return ContactsStatusRank(contact->GetSortKey());
    if (auto* user = ListCell<User::IStatusGridCell>(cell, UserStatusGridCellProc))
        return ContactsStatusRank(user->GetSortValue());
    return std::nullopt;
}

std::optional<uint32_t> ListLfgKey(uint32_t cell) {
    if (auto* contact = ListCell<ILfgGridCell>(cell, ContactsLfgCellProc))
        return contact->GetSortKey();
    // The user cell's value is reduced to 1 or 0, to be compared as a number with the contact
    // cell's key.
    if (auto* user = ListCell<User::ILfgGridCell>(cell, UserLfgGridCellProc))
        return user->GetSortValue() ? 1u : 0u;
    return std::nullopt;
}

// Unknown points (and any other negative value) count as 0.
std::optional<uint32_t> ListPointsKey(uint32_t cell) {
    std::optional<int32_t> points;
    if (auto* contact = ListCell<IAchPointsGridCell>(cell, ContactsAchPointsCellProc))
        points = contact->GetSortKey();
    else if (auto* user = ListCell<User::IAchPointsGridCell>(cell, UserAchPointsGridCellProc))
        points = user->GetSortValue();
    if (!points)
        return std::nullopt;
    // The clamp must come before the conversion to unsigned: -1 would otherwise become 4294967295
    // and sort as the highest score instead of as 0.
    return uint32_t(std::max(*points, 0));
}

// The text of a contact cell (C) or a user cell (U) of a text column.
template <class C, class U>
std::optional<ListText> ListTextKey(uint32_t cell, FFrameProc contactProc, FFrameProc userProc) {
    // Zeroed first, so the key is an empty string if the cell writes nothing.
    ListText text{};
    if (auto* contact = ListCell<C>(cell, contactProc))
        contact->GetSortKey(text.chars, LIST_KEY_CHARS);
    else if (auto* user = ListCell<U>(cell, userProc))
        user->GetText(text.chars, LIST_KEY_CHARS);
    else
        return std::nullopt;
    return text;
}

std::optional<ListText> ListNameKey(uint32_t cell) {
    return ListTextKey<INameGridCell, User::INameGridCell>(cell, ContactsNameCellProc, UserNameGridCellProc);
}

std::optional<ListText> ListLocationKey(uint32_t cell) {
    return ListTextKey<ILocationGridCell, User::ITextGridCell>(cell, ContactsLocationCellProc,
                                                                UserLocationGridCellProc);
}

// Positive when key a belongs after key b (compare answers the order of
// two keys); a missing key after an existing one.
template <class K, class F>
int32_t ListCompareKeys(const std::optional<K>& a, const std::optional<K>& b, F compare) {
    // With a key missing, the difference decides without calling compare: a missing and b present
    // gives 1 - 0 = 1, the reverse gives -1, and both missing gives 0, a tie.
    if (!a || !b)
        return int32_t(b.has_value()) - int32_t(a.has_value());
    const int32_t order = compare(*a, *b);
    // Reduces whatever compare returned to -1, 0 or 1, so a compare function only has to get the
    // sign right.
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

int32_t ListCompareNumbers(uint32_t a, uint32_t b) {
    // Compared rather than subtracted, because the keys are unsigned: 0 - 30 would wrap round to a
    // large number instead of going negative.
    return a > b ? 1 : a < b ? -1 : 0;
}

int32_t ListCompareTexts(const ListText& a, const ListText& b) {
    return CtlTextSelectableCompareNumeric(a.chars, b.chars);
}

// ---- Text filter ----

// Calls match on every space-separated word of text (its characters and
// length) until one fails; true when none failed.
template <class F>
bool ListEveryWord(const char16_t* text, F match) {
    // For "ann  bob" the first pass hands over "ann" and steps past one space, the second finds an
    // empty word at the other space and skips it, and the third hands over "bob". Null, empty or
    // all-space text never calls match and so gives true.
    for (const char16_t* at = text; at && *at;) {
        const char16_t* end = at;
        while (*end && *end != u' ')
            ++end;
        if (end != at && !match(std::u16string(at, end)))
            return false;
        // Steps over the space, but stays on the terminator at the end of the text; going one
        // further would read past the string.
        at = *end ? end + 1 : end;
    }
    return true;
}

// A null name holds no word, so callers can pass on names that are not set.
bool ListNameHolds(const char16_t* name, const std::u16string& word) {
    return name && StrStrI(name, word.c_str()) != nullptr;
}

bool ListUserHolds(PortalClient::IUser* user, const std::u16string& word) {
    return ListNameHolds(user->GetCharacterName(), word) || ListNameHolds(user->GetName(), word);
}

// Each word is looked for on its own, so the words of one filter text may be found in different
// names: "ann smith" matches a contact with the nickname "Ann" whose account name holds "Smith".
// The user is optional, and without one only the contact's own two names count.
bool ListContactHolds(PortalClient::IContact* contact, const std::u16string& word) {
    if (ListNameHolds(contact->GetNickname(), word) || ListNameHolds(contact->GetContactName(), word))
        return true;
    PortalClient::IUser* user = contact->GetUser();
    return user && ListUserHolds(user, word);
}

// The user's name to hand a menu or a whisper: the portal's, else the
// contact's.
const char16_t* ListRawName(const Guid& userId) {
    PortalClient::IContext* portal = PlCliContextGet();
    if (PortalClient::IUser* user = portal->FindUser(userId))
        return user->GetName();
    PortalClient::IContact* contact = portal->FindContact(userId);
    if (!contact)
        return nullptr;
    // An empty contact name counts as none and falls back to the display name. The result can
    // still be null or empty, which the caller has to check.
    const char16_t* name = contact->GetContactName();
    return name && *name ? name : contact->GetDisplayName();
}

// Binds a user row's cell of the column to the user.
void ListInitUserCell(uint32_t cell, int32_t col, PortalClient::IUser* user) {
    // The cast picks the interface by column alone, without a class test, so each case must agree
    // with the userCell of that column in LIST_COLUMN_TABLE. The default case serves the
    // achievement points column, and a new column would land there too until it gets its own case.
    switch (col) {
    case LIST_COLUMN_STATUS: CtlInstanceFromFrame<User::IStatusGridCell>(cell)->Init(user, nullptr); break;
    case LIST_COLUMN_NAME: CtlInstanceFromFrame<User::INameGridCell>(cell)->Init(user, nullptr); break;
    case LIST_COLUMN_LFG: CtlInstanceFromFrame<User::ILfgGridCell>(cell)->Init(user); break;
    case LIST_COLUMN_LOCATION: CtlInstanceFromFrame<User::ITextGridCell>(cell)->Init(user); break;
    default: CtlInstanceFromFrame<User::IAchPointsGridCell>(cell)->Init(user); break;
    }
}

}  // namespace

// ---- The rules ----

int32_t ContactsRowKey(uint32_t serial) {
    // Serials above 2147483647 become negative codes, but different serials still give different
    // codes. Contacts and users share this one code space, so the grid takes a contact and a user
    // with equal serials for the same row.
    const auto key = int32_t(serial);
    return key == ICtlGridView::INVALID_ROW ? ICtlGridView::INVALID_ROW : key;
}

// Contact rows show under every filter but looking for group, and user rows under that one alone,
// so the two kinds are never on view together. A contact kind below following that is neither
// follower nor blocked shows under no filter.
bool ContactsFilterAdmitsContact(uint32_t filter, uint32_t kind) {
    switch (filter) {
    case LIST_FILTER_FRIENDS: return kind >= PortalClient::PORTAL_CONTACT_KIND_FOLLOWING;
    case LIST_FILTER_LOOKING_FOR_GROUP: return false;
    case LIST_FILTER_KIND_4: return kind == PortalClient::PORTAL_CONTACT_KIND_FOLLOWER;
    case LIST_FILTER_KIND_0: return kind == PortalClient::PORTAL_CONTACT_KIND_BLOCKED;
    default: ASSERTMSG(false, LIST_FILTER_ASSERT); return false;
    }
}

// The counterpart for user rows: a user who is also a contact has two rows, and the other tabs
// show the contact one.
bool ContactsFilterAdmitsUser(uint32_t filter, uint32_t status) {
    switch (filter) {
    case LIST_FILTER_LOOKING_FOR_GROUP: return status == PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP;
    case LIST_FILTER_FRIENDS:
    case LIST_FILTER_KIND_4:
    case LIST_FILTER_KIND_0: return false;
    default: ASSERTMSG(false, LIST_FILTER_ASSERT); return false;
    }
}

// A null contact is refused before the text is looked at, so even an empty filter text does not
// match it.
bool ContactsTextMatchesContact(const char16_t* text, PortalClient::IContact* contact) {
    if (!contact)
        return false;
    return ListEveryWord(text, [&](const std::u16string& word) { return ListContactHolds(contact, word); });
}

bool ContactsTextMatchesUser(const char16_t* text, PortalClient::IUser* user) {
    if (!user)
        return false;
    return ListEveryWord(text, [&](const std::u16string& word) { return ListUserHolds(user, word); });
}

uint32_t ContactsStatusRank(uint32_t status) {
    switch (status) {
    case PortalClient::PORTAL_STATUS_OFFLINE: return 10;
    case PortalClient::PORTAL_STATUS_AWAY: return 20;
    case PortalClient::PORTAL_STATUS_ONLINE:
    // Online and looking for group share a rank, so changing between them does not move a row in
    // the status order.
    case PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP: return 0;
    default: return 30;
    }
}

int32_t ContactsCompareStatus(uint32_t cellA, uint32_t cellB) {
    return ListCompareKeys(ListStatusKey(cellA), ListStatusKey(cellB), ListCompareNumbers);
}

int32_t ContactsCompareName(uint32_t cellA, uint32_t cellB) {
    return ListCompareKeys(ListNameKey(cellA), ListNameKey(cellB), ListCompareTexts);
}

int32_t ContactsCompareLfg(uint32_t cellA, uint32_t cellB) {
    return ListCompareKeys(ListLfgKey(cellA), ListLfgKey(cellB), ListCompareNumbers);
}

int32_t ContactsCompareLocation(uint32_t cellA, uint32_t cellB) {
    return ListCompareKeys(ListLocationKey(cellA), ListLocationKey(cellB), [](const ListText& a, const ListText& b) {
        // Empty locations are settled before the texts are compared: a empty and b "Town" gives 1
        // - 0 = 1, which puts a last, and two empty ones tie.
        const bool emptyA = !a.chars[0], emptyB = !b.chars[0];
        if (emptyA || emptyB)
            return int32_t(emptyA) - int32_t(emptyB);
        return ListCompareTexts(a, b);
    });
}

int32_t ContactsCompareAchPoints(uint32_t cellA, uint32_t cellB) {
    return ListCompareKeys(ListPointsKey(cellA), ListPointsKey(cellB),
                           [](uint32_t a, uint32_t b) { return ListCompareNumbers(b, a); });
}

// ---- The list ----

CList::CList() {
    PortalClient::IContext* portal = PlCliContextGet();
    portal->AddNotify(this);
    for (PortalClient::IUser* user = portal->EnumUsers(nullptr); user; user = portal->EnumUsers(user))
        user->AddWatch(PortalClient::PORTAL_USER_WATCH_STATUS, LIST_WATCH_TAG);
}

CList::~CList() {
    PortalClient::IContext* portal = PlCliContextGet();
    portal->RemoveNotify(this);
    // Takes back the watches of the constructor and OnUserAdded, with the same watch kind and tag.
    // Users already gone lost theirs in OnUserRemoved.
    for (PortalClient::IUser* user = portal->EnumUsers(nullptr); user; user = portal->EnumUsers(user))
        user->RemoveWatch(PortalClient::PORTAL_USER_WATCH_STATUS, LIST_WATCH_TAG);
}

void CList::OnCreate(const void*) {
    // The grid has a fixed child code, so one left from an earlier creation is removed before the
    // new one takes its place.
    if (const uint32_t old = GetChildFrame(LIST_CHILD_GRID))
        FrameDestroy(old);
    const uint32_t grid = FrameCreate(ThisFrame(), LIST_GRID_STYLE, LIST_CHILD_GRID, CtlGridViewProc,
                                      static_cast<ICtlGridViewNotify*>(this));
    if (!FrameIsValid(grid))
        return;
    ICtlGridView* view = Grid();
    // The columns come before the rows, because AddRow creates a cell in each of them.
    AddColumns(view);
    view->SetSortColumn(LIST_COLUMN_STATUS, false);
    PortalClient::IContext* portal = PlCliContextGet();
    for (PortalClient::IContact* contact = portal->EnumContacts(nullptr); contact;
         contact = portal->EnumContacts(contact))
        AddContactRow(contact);
    for (PortalClient::IUser* user = portal->EnumUsers(nullptr); user; user = portal->EnumUsers(user))
        AddUserRow(user);
    FilterAll();
}

// Null until OnCreate has made the grid. It is looked up on every call rather than kept, so no
// stale pointer remains when the grid is destroyed.
ICtlGridView* CList::Grid() const {
    const uint32_t grid = GetChildFrame(LIST_CHILD_GRID);
    return grid ? CtlInstanceFromFrame<ICtlGridView>(grid) : nullptr;
}

void CList::AddColumns(ICtlGridView* grid) const {
    const uint32_t gridFrame = GetChildFrame(LIST_CHILD_GRID);
    for (int32_t col = 0; col < LIST_COLUMNS; ++col) {
        const ListColumn& column = LIST_COLUMN_TABLE[col];
        // Three kinds of header: flags 0x9 and 0x1 lack the bit and get text, 0x10 with an icon
        // gets an image, and 0x12 without one gets no content and skips the rest of the loop.
        if (!(column.flags & LIST_COLUMN_NO_TEXT_HEADER)) {
            grid->AddColumn(col, column.compare, CtlTextFrameProc, column.flags);
        } else if (column.headerArt) {
            grid->AddColumn(col, column.compare, SimpleImageFrameProc, column.flags);
        } else {
            grid->AddColumn(col, column.compare, column.flags);
            continue;
        }
        // The header of a column is the grid's child with the column number plus one, so the name
        // column, 1, has its header at child 2.
        const uint32_t header = FrameGetChild(gridFrame, uint32_t(col + 1));
        const uint32_t content = header ? FrameGetChild(header, CTL_COLUMN_HEADER_CHILD_CONTENT) : 0;
        if (!content)
            continue;
        if (column.headerArt) {
            const CUiArtName art{column.headerArt};
            const float size[2] = {LIST_HEADER_ICON_SIZE, LIST_HEADER_ICON_SIZE};
            CtlInstanceFromFrame<ISimpleImageFrame>(content)->SetImageFull(art.Get(), size);
        } else {
            CtlTextSetRawText(content, column.header);
        }
    }
}

IRow* CList::AddRow(int32_t rowCode, bool contactRow) {
    ICtlGridView* grid = Grid();
    // Refusing a code that the grid already has makes repeated reports harmless: the callers get
    // null, skip the binding and only filter the row again.
    if (!grid || rowCode == ICtlGridView::INVALID_ROW || grid->HasRow(rowCode))
        return nullptr;
    // The background frame is what carries the CRow, so it has to be set before its frame can be
    // fetched on the next line.
    grid->SetRowBackground(rowCode, ContactsRowProc);
    const uint32_t rowFrame = grid->GetRowBackgroundFrame(rowCode);
    if (!rowFrame)
        return nullptr;
    FrameSetNotifyTarget(rowFrame, static_cast<IRowNotify*>(this));
    IRow* row = CtlInstanceFromFrame<IRow>(rowFrame);
    // IRow and IUserCellNotify are unrelated bases of CRow, so the cast goes down to CRow and up
    // again. It holds because the frame was just created with ContactsRowProc.
    auto* cellOwner = static_cast<User::IUserCellNotify*>(static_cast<CRow*>(row));
    for (int32_t col = 0; col < LIST_COLUMNS; ++col) {
        const ListColumn& column = LIST_COLUMN_TABLE[col];
        // Cells report to their row, not to the list, so that CRow::OnUserCellChanged can sort
        // that one row again.
        if (const uint32_t cell = grid->CreateCell(rowCode, col, contactRow ? column.contactCell : column.userCell))
            FrameSetNotifyTarget(cell, cellOwner);
    }
    return row;
}

// A second report of the same contact or user keeps its row.
void CList::AddContactRow(PortalClient::IContact* contact) {
    const int32_t code = ContactsRowKey(contact->GetSerial());
    if (IRow* row = AddRow(code, true)) {
        row->SetContact(contact);
        for (int32_t col = 0; col < LIST_COLUMNS; ++col) {
            // Every contact cell class in LIST_COLUMN_TABLE must implement IContactCell, since the
            // cast does not depend on the column.
            if (const uint32_t cell = Grid()->GetCellFrame(code, col))
                CtlInstanceFromFrame<IContactCell>(cell)->SetContact(contact);
        }
    }
    // Runs for a row that was already there too, so a repeated report still brings its visibility
    // up to date.
    FilterContactRow(contact);
}

void CList::AddUserRow(PortalClient::IUser* user) {
    const int32_t code = ContactsRowKey(user->GetSerial());
    if (IRow* row = AddRow(code, false)) {
        row->SetUser(user);
        for (int32_t col = 0; col < LIST_COLUMNS; ++col) {
            if (const uint32_t cell = Grid()->GetCellFrame(code, col))
                ListInitUserCell(cell, col, user);
        }
    }
    FilterUserRow(user);
}

void CList::FilterContactRow(PortalClient::IContact* contact) {
    ICtlGridView* grid = Grid();
    const int32_t code = ContactsRowKey(contact->GetSerial());
    if (!grid || !grid->HasRow(code))
        return;
    const bool shown = ContactsFilterAdmitsContact(m_filter, contact->GetKind()) &&
                       ContactsTextMatchesContact(m_filterText.c_str(), contact);
    // Rows that do not pass are hidden, not removed, so they keep their cells and a change of tab
    // only switches visibility.
    grid->ShowRow(code, shown);
}

void CList::FilterUserRow(PortalClient::IUser* user) {
    ICtlGridView* grid = Grid();
    const int32_t code = ContactsRowKey(user->GetSerial());
    if (!grid || !grid->HasRow(code))
        return;
    // The client's own user is ruled out first, whatever the filter or text.
    const bool shown = !user->IsClient() && ContactsFilterAdmitsUser(m_filter, user->GetStatus()) &&
                       ContactsTextMatchesUser(m_filterText.c_str(), user);
    grid->ShowRow(code, shown);
}

// Both rows depend on the user: his status decides whether the user row passes the filter, and his
// names are also searched for the contact row.
void CList::FilterRowsOf(PortalClient::IUser* user) {
    if (!user)
        return;
    FilterUserRow(user);
    if (PortalClient::IContact* contact = PlCliContextGet()->FindContact(user->GetId()))
        FilterContactRow(contact);
}

void CList::FilterAll() {
    PortalClient::IContext* portal = PlCliContextGet();
    for (PortalClient::IContact* contact = portal->EnumContacts(nullptr); contact;
         contact = portal->EnumContacts(contact))
        FilterContactRow(contact);
    for (PortalClient::IUser* user = portal->EnumUsers(nullptr); user; user = portal->EnumUsers(user))
        FilterUserRow(user);
}

void CList::SetFilterText(const char16_t* text) {
    // Null is stored as empty text, which matches every row. The text is copied, because later
    // notifications filter with it again.
    m_filterText = text ? text : u"";
    FilterAll();
}

void CList::SetFilter(uint32_t filter) {
    ASSERTMSG(filter < FILTERS, LIST_FILTER_ASSERT);
    // Tested again after the assertion, so a bad value is not stored even where the assertion does
    // not stop the program. Choosing the current filter again does no work.
    if (filter >= FILTERS || filter == m_filter)
        return;
    m_filter = filter;
    FilterAll();
}

void CList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t grid = GetChildFrame(LIST_CHILD_GRID);
    // The list adds no size of its own: it passes the limits on to the grid and answers with the
    // grid's size, or 0 by 0 without a grid.
    const Vec2 size = grid ? FrameGetNativeSizeFit(grid, {msg->maxWidth, msg->maxHeight}) : Vec2{};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CList::OnContactAdded(PortalClient::IContact* contact) {
    if (contact)
        AddContactRow(contact);
}

void CList::OnContactRemoved(PortalClient::IContact* contact) {
    ICtlGridView* grid = Grid();
    // A null contact becomes INVALID_ROW, which the row test below is expected to turn down.
    const int32_t code = contact ? ContactsRowKey(contact->GetSerial()) : ICtlGridView::INVALID_ROW;
    if (grid && grid->HasRow(code))
        grid->RemoveRow(code);
}

void CList::OnContactUpdated(PortalClient::IContact* contact) {
    if (contact)
        FilterContactRow(contact);
}

void CList::OnUserAdded(PortalClient::IUser* user) {
    if (!user)
        return;
    // Needed for each new user, since the constructor could only watch those known at the time.
    user->AddWatch(PortalClient::PORTAL_USER_WATCH_STATUS, LIST_WATCH_TAG);
    AddUserRow(user);
}

void CList::OnUserRemoved(PortalClient::IUser* user) {
    if (!user)
        return;
    user->RemoveWatch(PortalClient::PORTAL_USER_WATCH_STATUS, LIST_WATCH_TAG);
    // Only the user row goes; a contact with this user as its target keeps its own row.
    ICtlGridView* grid = Grid();
    const int32_t code = ContactsRowKey(user->GetSerial());
    if (grid && grid->HasRow(code))
        grid->RemoveRow(code);
}

void CList::OnUserStatusChanged(PortalClient::IUser* user) {
    FilterRowsOf(user);
}

void CList::OnUserNameChanged(PortalClient::IUser* user) {
    FilterRowsOf(user);
}

void CList::OnUserCharacterNameChanged(PortalClient::IUser* user, const char16_t*) {
    FilterRowsOf(user);
}

void CList::OnRenameContact(PortalClient::IContact* contact) {
    ICtlGridView* grid = Grid();
    const int32_t code = contact ? ContactsRowKey(contact->GetSerial()) : ICtlGridView::INVALID_ROW;
    if (!grid || !grid->HasRow(code))
        return;
    const uint32_t cell = grid->GetCellFrame(code, LIST_COLUMN_NAME);
    // A user row's name cell is of another class and has no rename box, hence the class test
    // before the cast.
    if (cell && FrameHasClass(cell, ContactsNameCellProc))
        CtlInstanceFromFrame<INameGridCell>(cell)->StartRename();
}

// ---- The rows ----

void CRow::OnCreate(const void*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_MOUSE_OVER_CHANGED);
    FrameEnableMouse(ThisFrame(), ROW_MOUSE);
}

void CRow::SetContact(PortalClient::IContact* contact) {
    // The row keeps the id and not a pointer, so the mouse handlers look the user up at each event
    // and cope with one who has since gone.
    m_userId = contact ? contact->GetTargetUserId() : Guid{};
    // Set even for a null contact and never cleared, as a row stays of one kind for its lifetime.
    m_flags |= FLAG_CONTACT;
}

void CRow::SetUser(PortalClient::IUser* user) {
    m_userId = user ? user->GetId() : Guid{};
}

// The tool tip shows while the pointer is over the row itself.
void CRow::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const auto* pair = static_cast<const FramePairMsg*>(param);
    const uint32_t over = pair ? pair->first : 0;
    FrameInvalidate(ThisFrame());
    // The old tool tip goes on every change, both when the pointer leaves and before a new one is
    // made under the same child code.
    if (const uint32_t tip = GetChildFrame(ROW_CHILD_TOOL_TIP))
        FrameDestroy(tip);
    if (over != ThisFrame())
        return;
    if (PortalClient::IUser* user = PlCliContextGet()->FindUser(m_userId))
        CtlDialogCreateToolTip(ThisFrame(), ROW_CHILD_TOOL_TIP, {0, UserTooltipProc, user});
}

void CRow::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    if (msg->button != ROW_BUTTON_LEFT || !(msg->flag & ROW_MOUSE_DOUBLE_CLICK))
        return;
    // A row whose user is not a contact ignores the double click.
    if (!PlCliContextGet()->FindContact(m_userId))
        return;
    const char16_t* name = ListRawName(m_userId);
    if (name && *name)
        CtCliContextGet()->OpenWhisper(m_userId, name);
}

void CRow::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    // A right button released outside the row opens nothing, so a press can be called off by
    // dragging away.
    if (msg->button != ROW_BUTTON_RIGHT || !msg->inside)
        return;
    PortalClient::IUser* user = PlCliContextGet()->FindUser(m_userId);
    // The menu opens even if the portal does not know the user; it then gets the id with a null
    // name. The row passes itself to receive the owner command.
    UserMenuOpen(ThisFrame(), ROW_CHILD_MENU, {msg->x, msg->y}, m_userId, user ? user->GetName() : nullptr, this,
                 IsContactRow());
}

void CRow::OnUserMenuOwnerCommand() {
    // Looked up again, because the contact may have been removed while the menu was open. The list
    // then starts the rename in its name cell.
    PortalClient::IContact* contact = PlCliContextGet()->FindContact(m_userId);
    if (contact && GetNotifyTarget())
        GetNotifyTarget()->OnRenameContact(contact);
}

void CRow::OnUserCellChanged(uint32_t) {
    // This frame is the row's background, so the grid row is its parent. The child code is not
    // needed, as the row is sorted again as a whole whichever cell changed.
    if (GridView::IGridRow* row = CtlInstanceFromFrame<GridView::IGridRow>(FrameGetParent(ThisFrame())))
        row->ResortSelf();
}

}  // namespace Ui::Contacts

void ContactsListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CList::FrameProc(hdr, param, out);
}

// Besides running the row, this is the proc that AddRow gives the grid for a row's background,
// which is why the frame it gets back can be taken for a CRow.
void ContactsRowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CRow::FrameProc(hdr, param, out);
}
