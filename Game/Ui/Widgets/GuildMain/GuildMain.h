#pragma once
// The guild main page, the guild window's first tab: a header with the
// guild's crest, name, tag and influence; on the left the list of the four
// history feeds, the message of the day and the upgrade queue; on the
// right the history panel of the feed chosen in the list. Without a guild,
// or while the guild's portal group is unknown, the page is empty (the
// window makes it anew the next time its tab is selected). Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace GuildClient {
class IGuild;
}

namespace Ui::GuildMain {

enum : uint32_t {
    GUILD_MAIN_CHILD_FEEDS_INSET = 0,
    GUILD_MAIN_CHILD_HEADER = 1,
    GUILD_MAIN_CHILD_MOTD = 2,
    GUILD_MAIN_CHILD_PANEL_INSET = 3,
    GUILD_MAIN_CHILD_UPGRADE_QUEUE = 4,
};

enum : uint32_t {
    // The feed types: the history list's types, in this order.
    GUILD_FEED_TYPES = 4,
    GUILD_FEED_NONE = GUILD_FEED_TYPES,
    GUILD_MAIN_TEXT_FEEDS_TITLE = 189990,
    // The panel's title: parameter 13 is the feed's name.
    GUILD_MAIN_TEXT_PANEL_TITLE = 189989,
    // The tag line: parameter 13 is the tag.
    GUILD_MAIN_TEXT_TAG = 189995,
};

// The name text of a feed type below GUILD_FEED_TYPES; 0 for any other.
uint32_t GuildMainFeedTextId(uint32_t feedType);

class IGuildMainHeader {
public:
    // The guild shown (null: none); the same guild again does nothing.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~IGuildMainHeader() = default;
};

class IGuildMainMotd {
public:
    // Once, with a guild.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    // Whether a click on the caption opens the editor (the player may set
    // the message).
    virtual bool IsEditable() const = 0;

protected:
    ~IGuildMainMotd() = default;
};

class IFeedsEntry;

// A selection of one entry among a list's entries.
class ISelectable {
public:
    virtual void SetSelected(bool on) = 0;

protected:
    ~ISelectable() = default;
};

// What the feed list reports to its notify target.
class IFeedsNotify {
public:
    virtual void OnFeedSelected(uint32_t feedType) = 0;

protected:
    ~IFeedsNotify() = default;
};

// The owner becomes the notify target with FrameSetNotifyTarget.
class IFeeds {
public:
    using Notify = IFeedsNotify;

    // Fills the list with the four feeds; the first fill selects feed 0.
    virtual void Populate() = 0;
    // The selected entry's feed type; GUILD_FEED_NONE for none.
    virtual uint32_t GetSelectedFeed() const = 0;

protected:
    ~IFeeds() = default;
};

class IGuildMainPanel {
public:
    // Shows that feed in the history list.
    virtual void ShowFeed(uint32_t feedType) = 0;

protected:
    ~IGuildMainPanel() = default;
};

}  // namespace Ui::GuildMain

void GuildMainProc(const FrameMsgHdr* hdr, void* param, void* out);
// The header (crest, name, tag line, influence and the emblem editor's
// button) of a guild given through Ui::GuildMain::IGuildMainHeader; other
// guild widgets show a guild with it too.
void GuildMainHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
