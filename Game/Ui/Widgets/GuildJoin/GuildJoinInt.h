#pragma once
// The parts of the guild window's join page (GuildJoinPage.h), the one tab
// usable without a guild: the guilds the player has joined and those that
// invited him (or that he applied to) in two lists, the selected guild's
// info panel with the actions that fit his standing there (accept, leave
// or decline, represent, stop representing), or a short explanation when
// nothing is selected, and the button that opens the guild creation popup.
// The lists follow the portal's membership events. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Sizing/Sizing.h"

#include <cstdint>

namespace GuildClient {
class IGuild;
}

namespace Ui::GuildJoin {

// The texts (Apps/TextPack).
enum : uint32_t {
    GUILD_JOIN_TEXT_CREATE = 47717,
    GUILD_JOIN_TEXT_JOINED = 47697,
    GUILD_JOIN_TEXT_INVITED = 49386,
    GUILD_JOIN_TEXT_ITEM_LABEL = 49027,  // the guild's name, its tag in brackets
    GUILD_JOIN_TEXT_LITERAL = 49804,     // a literal as it stands
    GUILD_JOIN_TEXT_ACCEPT = 49180,
    GUILD_JOIN_TEXT_LEAVE = 46271,
    GUILD_JOIN_TEXT_REPRESENT = 47748,
    GUILD_JOIN_TEXT_STOP_REPRESENTING = 46755,
    GUILD_JOIN_TEXT_NO_GUILD_HEADING = 47480,
    GUILD_JOIN_TEXT_NO_GUILD_BODY = 46307,
    GUILD_JOIN_TEXT_CANCEL = 49022,
    GUILD_JOIN_TEXT_NAME_PROMPT = 46507,
    GUILD_JOIN_TEXT_TAG_PROMPT = 48385,
    GUILD_JOIN_TEXT_CREATE_HEADING = 47655,
};

// A text child showing a coded text; a text style below 0 keeps the
// control's own.
inline constexpr int32_t GUILD_JOIN_TEXT_STYLE_NONE = -1;
uint32_t GuildJoinCreateText(uint32_t parentId, uint32_t style, uint32_t childCode, const char16_t* codedText,
                             int32_t textStyle);

// Places the children by the layout owner.Layout builds, or answers its
// size.
template <class C>
void GuildJoinApplyLayout(const C& owner, const FrameSizedMsg& sized) {
    SizingLayout layout;
    owner.Layout(&layout);
    FrameRect rect = {0, 0, sized.width, sized.height};
    SizingApply(layout, &rect);
    SizingClear(&layout);
}

template <class C>
void GuildJoinMeasureLayout(const C& owner, FrameNativeSizeMsg* msg) {
    SizingLayout layout;
    owner.Layout(&layout);
    const Vec2 size = SizingMeasure(layout, {msg->maxWidth, msg->maxHeight});
    SizingClear(&layout);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// ---- The page ------------------------------------------------------------

enum : uint32_t {
    PAGE_CHILD_CREATE = 0,
    PAGE_CHILD_CREATE_POPUP = 1,
    PAGE_CHILD_GUILD_INFO = 2,
    PAGE_CHILD_NO_GUILD_INFO = 3,
    CHILD_LIST_JOINED = 4,
    CHILD_LIST_INVITED = 5,
};

// The page's layout: the lists' column, the gap between the two lists,
// the empty strip under them and the gap before the panels.
inline constexpr float PAGE_COLUMN_WIDTH = 250;
inline constexpr float PAGE_LIST_GAP = 15;
inline constexpr float PAGE_BOTTOM_STRIP = 30;
inline constexpr float PAGE_PANEL_GAP = 15;

// The watch the page holds on each tracked guild's portal group, and its
// owner tag.
inline constexpr uint32_t PAGE_GROUP_WATCH = 7;
inline constexpr char PAGE_WATCH_TAG[] = "Game/Ui/Widgets/GuildJoin/GuildJoinPage";

class IPage {
protected:
    ~IPage() = default;
};

class IListItem;

// The page hears from its list items.
class IListItemNotify {
public:
    // Null clears the selection.
    virtual void OnItemSelected(IListItem* item) = 0;

protected:
    ~IListItemNotify() = default;
};

// ---- A list item ---------------------------------------------------------

enum : uint32_t {
    LIST_ITEM_CHILD_HIGHLIGHT = 0,
    LIST_ITEM_CHILD_LABEL = 1,
    LIST_ITEM_CHILD_TOOL_TIP = 2,
};
inline constexpr float LIST_ITEM_INSET_LEFT = 10;
inline constexpr float LIST_ITEM_INSET_Y = 5;
inline constexpr int32_t LIST_ITEM_TEXT_STYLE = 3;

class IListItem {
public:
    using Notify = IListItemNotify;
    virtual GuildClient::IGuild* GetGuild() const = 0;
    // Once: the item subscribes to the guild and shows its name and tag.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() const = 0;

protected:
    ~IListItem() = default;
};

// ---- The info panels -----------------------------------------------------

enum : uint32_t {
    INFO_CHILD_ACCEPT = 0,
    INFO_CHILD_LEAVE = 1,
    INFO_CHILD_REPRESENT = 2,
    INFO_CHILD_STOP_REPRESENTING = 3,
    INFO_CHILD_HEADER = 4,
    INFO_CHILD_ROSTER = 5,
};
inline constexpr float INFO_HEADER_GAP = 15;
// The roster's columns in the info panel: 0, 2, 3, 5, 6 and 9.
inline constexpr uint32_t INFO_ROSTER_COLUMNS = 621;

class IGuildInfo {
public:
    // A guild or null; nothing when it is the guild shown already.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    // Shows the buttons that fit the player's role in the shown guild.
    virtual void Refresh() = 0;
    virtual GuildClient::IGuild* GetGuild() const = 0;

protected:
    ~IGuildInfo() = default;
};

enum : uint32_t {
    NO_GUILD_CHILD_BODY = 0,
    NO_GUILD_CHILD_HEADING = 1,
};
inline constexpr float NO_GUILD_GAP = 20;
inline constexpr int32_t NO_GUILD_HEADING_TEXT_STYLE = 9;

// ---- The creation popup --------------------------------------------------

enum : uint32_t {
    CREATE_CHILD_CANCEL = 0,
    CREATE_CHILD_CREATE = 1,
    CREATE_CHILD_NAME = 2,
    CREATE_CHILD_TAG = 3,
    CREATE_CHILD_HEADING = 4,
};
// The characters the popup reads of its lines.
inline constexpr uint32_t CREATE_NAME_CHARS = 112;
inline constexpr uint32_t CREATE_TAG_CHARS = 5;
inline constexpr float CREATE_GAP = 10;
inline constexpr float CREATE_NAME_TAG_GAP = 30;
inline constexpr float CREATE_TAG_WIDTH = 100;
inline constexpr int32_t CREATE_HEADING_TEXT_STYLE = 5;

class IGuildCreate {
public:
    // Whether a creation request waits for its result, and its id.
    virtual bool IsPending() const = 0;
    virtual uint32_t GetPendingRequest() const = 0;

protected:
    ~IGuildCreate() = default;
};

}  // namespace Ui::GuildJoin

// The parts the page creates.
void GuildJoinListItemProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildJoinGuildInfoProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildJoinNoGuildInfoProc(const FrameMsgHdr* hdr, void* param, void* out);
// The creation popup, the page of a dialog frame.
void GuildJoinCreateProc(const FrameMsgHdr* hdr, void* param, void* out);
