#pragma once
// The guild window's roster tab: the page, the bar over the list (a name
// box that filters the list and invites the typed name, and a columns
// button whose menu chooses the shown columns) and the list, a sortable
// grid with a row for every member of the player's guild. The list keeps
// its shown columns (a column mask, bit n for column id n) and its sort (a
// sort word: the column id, bit 31 set when descending) in the preferences
// GuildRosterFilter and GuildRosterSortColumn when it is made with
// GUILD_ROSTER_STYLE_PREFS. Column ids are those of the user columns
// (Ui::User::UserRosterColumns). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t GUILD_ROSTER_COLUMNS = 10;

// The column ids.
enum : uint32_t {
    GUILD_ROSTER_COLUMN_STATUS = 0,
    GUILD_ROSTER_COLUMN_RANK = 1,
    GUILD_ROSTER_COLUMN_NAME = 2,
    GUILD_ROSTER_COLUMN_LOCATION = 3,
    GUILD_ROSTER_COLUMN_HOME_WORLD = 4,
    GUILD_ROSTER_COLUMN_PROFESSION = 5,
    GUILD_ROSTER_COLUMN_LEVEL = 6,
    GUILD_ROSTER_COLUMN_CRAFT_0 = 7,
    GUILD_ROSTER_COLUMN_CRAFT_1 = 8,
    GUILD_ROSTER_COLUMN_POINTS = 9,
};

enum : uint32_t {
    // The list keeps its column mask and sort in the preferences.
    GUILD_ROSTER_STYLE_PREFS = 0x100,
    // The page's children.
    GUILD_ROSTER_PAGE_CHILD_HEADER = 0,
    GUILD_ROSTER_PAGE_CHILD_LIST = 1,
    // The list's child.
    GUILD_ROSTER_CHILD_GRID = 0,
    // A row's children.
    GUILD_ROSTER_ROW_CHILD_MENU = 0,
    GUILD_ROSTER_ROW_CHILD_TOOL_TIP = 1,
    // The header's children.
    GUILD_ROSTER_HEADER_CHILD_MENU = 0,
    GUILD_ROSTER_HEADER_CHILD_COLUMNS = 1,
    GUILD_ROSTER_HEADER_CHILD_INVITE = 2,
    GUILD_ROSTER_HEADER_CHILD_EDIT = 3,
};

// The sort word's direction bit.
inline constexpr uint32_t GUILD_ROSTER_SORT_DESCENDING = 0x80000000;

// Texts: the name box's hint, the columns and invite buttons' labels.
enum : uint32_t {
    GUILD_ROSTER_TEXT_HINT = 49528,
    GUILD_ROSTER_TEXT_COLUMNS = 141292,
    GUILD_ROSTER_TEXT_INVITE = 48234,
};

// The buttons' art (archive file ids): 32 x 32 with the picture at
// (3, 3) - (29, 29), normal, hovered, pushed, disabled; the menu's check
// marks (16 x 16), off and on.
enum : uint32_t {
    GUILD_ROSTER_ART_INVITE_FIRST = 0x7360,
    GUILD_ROSTER_ART_COLUMNS_FIRST = 0x7364,
    GUILD_ROSTER_ART_BUTTONS = 4,
    GUILD_ROSTER_ART_CHECK_OFF = 0x7368,
    GUILD_ROSTER_ART_CHECK_ON = 0x7369,
};

// Layout: the bar's space under its controls, the name box's least width.
inline constexpr float GUILD_ROSTER_HEADER_PAD = 10;
inline constexpr float GUILD_ROSTER_EDIT_MIN_WIDTH = 200;
// The typed name's limit, terminator included.
inline constexpr uint32_t GUILD_ROSTER_NAME_CHARS = 64;

// ---- The rules ----

// The menu's columns, in its order; the others are always shown.
inline constexpr uint32_t GUILD_ROSTER_MENU_COLUMNS[] = {0, 1, 3, 4, 5, 6, 7, 9};
// The column's label in the menu (its header text).
uint32_t GuildRosterColumnLabel(uint32_t column);
// The mask as the menu opens it: the columns without an entry set, column
// 8 following column 7.
uint32_t GuildRosterMenuMask(uint32_t mask);
// The mask with the column shown or hidden; column 7 takes column 8 with
// it. A column of GUILD_ROSTER_COLUMNS or more is refused (asserted).
uint32_t GuildRosterSetColumn(uint32_t mask, uint32_t column, bool shown);
// A stored sort word's column and direction; a column of
// GUILD_ROSTER_COLUMNS or more is column 0, ascending.
struct GuildRosterSort {
    uint32_t column;
    bool descending;
};
GuildRosterSort GuildRosterSortFromWord(uint32_t word);
uint32_t GuildRosterSortWord(uint32_t column, bool descending);
// Whether the name shown holds the filter (letters in any case, the rest
// exactly); an empty filter holds everything.
bool GuildRosterNameMatches(const char16_t* name, const char16_t* filter);

namespace Ui {

class IGuildRosterPage {
protected:
    ~IGuildRosterPage() = default;
};

class IGuildRoster {
public:
    // Shows the columns whose bits are set.
    virtual void SetColumnMask(uint32_t mask) = 0;
    // Null shows nothing; the guild shown already changes nothing.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    // Only the rows whose names hold the text.
    virtual void SetFilter(const char16_t* text) = 0;

protected:
    ~IGuildRoster() = default;
};

namespace GuildRoster {

class IGuildRosterHeader;

class IGuildRosterHeaderNotify {
public:
    virtual void OnFilterChanged(IGuildRosterHeader* header) = 0;

protected:
    ~IGuildRosterHeaderNotify() = default;
};

class IGuildRosterHeader {
public:
    using Notify = IGuildRosterHeaderNotify;

    // The name box's whole text.
    virtual void GetFilterText(std::u16string* text) const = 0;

protected:
    ~IGuildRosterHeader() = default;
};

class IGuildRosterRow {
public:
    virtual PortalClient::IUser* GetUser() const = 0;
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IGuildRosterRow() = default;
};

class IFilterMenu {
public:
    // The mask the menu shows.
    virtual uint32_t GetMask() const = 0;

protected:
    ~IFilterMenu() = default;
};

}  // namespace GuildRoster

}  // namespace Ui

// The page (the guild window's roster tab); the list (IGuildRoster); a
// row (IGuildRosterRow, a grid row's background frame); the header
// (IGuildRosterHeader, its notify target given as the create parameter
// with FRAME_STYLE_NOTIFY); the column menu (IFilterMenu).
void GuildRosterPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRosterProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRosterRowProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRosterHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRosterFilterMenuProc(const FrameMsgHdr* hdr, void* param, void* out);
