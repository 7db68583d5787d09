#pragma once
// The guild window, dialog 14: the content of a dialog frame with five tabs
// (main, roster, influence, ranks, join) and the page of the shown tab.
// A page is a frame of its own, made anew under the content frame each time
// its tab is selected (style GUILD_DIALOG_PAGE_STYLE, child code
// GUILD_DIALOG_CHILD_PAGE, no create parameter) and destroyed when another
// tab is selected or the window closes; the window places it over its whole
// rectangle. A page finds the guild itself (the guild context's player
// guild) and follows it through its own subscriptions: the window only
// switches to the join page when the guild is lost, and closes itself when
// the guild is destroyed. Tabs that need a guild are marked and show no
// page while the player has none. The title shows the guild's name and the
// home world. The last shown tab goes to preference GuildDialogLastTab
// when the window closes; a change of that preference while it is open
// selects the tab. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    GUILD_DIALOG_TAB_MAIN = 0,
    GUILD_DIALOG_TAB_ROSTER = 1,
    GUILD_DIALOG_TAB_INFLUENCE = 2,
    GUILD_DIALOG_TAB_RANKS = 3,
    GUILD_DIALOG_TAB_JOIN = 4,
    GUILD_DIALOG_TABS = 5,
};

enum : uint32_t {
    // The shown page's child code under the window's content frame.
    GUILD_DIALOG_CHILD_PAGE = 0,
    GUILD_DIALOG_PAGE_STYLE = 0x10,
    GUILD_DIALOG_STYLE = 0x914,
    // The titles: the guild with its world, and no guild.
    GUILD_DIALOG_TEXT_TITLE_WORLD = 195573,
    GUILD_DIALOG_TEXT_TITLE_NO_GUILD = 46688,
    // The game key whose binding the title shows (the guild key).
    GUILD_DIALOG_TITLE_KEY = 156,
};

// The window's native size before the dialog's margins are taken off.
inline constexpr float GUILD_DIALOG_WIDTH = 950;
inline constexpr float GUILD_DIALOG_HEIGHT = 700;

// One row of the tab table; the row index is the tab id. Icons are archive
// file ids of the UI material cache. A null page procedure is a tab whose
// page this client does not have yet: it shows no page.
struct GuildDialogTabInfo {
    uint32_t tabId;
    FFrameProc pageProc;
    uint32_t iconActive;    // selected and hovered
    uint32_t iconInactive;  // not selected
    uint32_t iconMarked;    // marked: the tab needs a guild the player lacks
    uint32_t textId;
    float margins[4];       // the dialog's content margins while shown
    bool needsGuild;
};

// The row of a tab below GUILD_DIALOG_TABS; null for any other.
const GuildDialogTabInfo* GuildDialogGetTabInfo(uint32_t tab);

namespace Ui::GuildDialog {

class IGuildDialog {
public:
    // The selected tab; GUILD_DIALOG_TABS before the first.
    virtual uint32_t GetActiveTab() const = 0;

protected:
    ~IGuildDialog() = default;
};

}  // namespace Ui::GuildDialog

// The dialog page's frame procedure (the dialog manager's table, dialog 14).
void GuildDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
