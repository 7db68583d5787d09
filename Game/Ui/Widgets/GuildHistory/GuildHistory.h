#pragma once
// The guild's history feed: a list of the recorded events of the player's
// guild (influence gained or spent, messages of the day, upgrade actions),
// newest first, filtered to one kind or showing all; each row shows the
// event and how long ago it happened, counting up. The guild main page
// hosts the list in its history panel and names its feeds by the filters'
// label texts. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace GuildClient {
class IGuildHistoryListEvent;
}  // namespace GuildClient

namespace Ui::GuildHistory {

// The filter types: which events the list shows.
enum : uint32_t {
    HISTORY_LIST_UI_TYPE_ALL = 0,
    HISTORY_LIST_UI_TYPE_INFLUENCE = 1,
    HISTORY_LIST_UI_TYPE_MOTD = 2,
    HISTORY_LIST_UI_TYPE_UPGRADES = 3,
    // Also the filter of a new list: it matches no event.
    HISTORY_LIST_UI_TYPES = 4,
};

enum : uint32_t {
    // The list's frame list of rows.
    LIST_CHILD_ROWS = 0,
    // A row's event widget and its age (a Ui::ISimpleTime).
    ROW_CHILD_EVENT = 0,
    ROW_CHILD_AGE = 1,
    // An event widget's text; the influence widget's gain or loss icon and
    // the upgrade widget's influence display; the influence tool-tip.
    ENTRY_CHILD_TEXT = 0,
    ENTRY_CHILD_ICON = 1,
    ENTRY_CHILD_AMOUNT = 1,
    ENTRY_CHILD_TOOL_TIP = 2,
};

// The label text of a filter type below HISTORY_LIST_UI_TYPES; 0 (asserted)
// for any other.
uint32_t GuildHistoryFilterTextId(uint32_t filterType);

// The list of the player's guild, created with GuildHistoryListProc.
class IList {
public:
    // Another filter than the shown one lists the guild's events anew.
    virtual void SetFilter(uint32_t filterType) = 0;
    virtual uint32_t GetFilter() const = 0;

protected:
    ~IList() = default;
};

// One row: an event and its age.
class IEntryWrapper {
public:
    virtual const GuildClient::IGuildHistoryListEvent* GetEvent() const = 0;
    // Another event than the shown one builds the row anew; null empties it.
    virtual void SetEvent(const GuildClient::IGuildHistoryListEvent* event) = 0;

protected:
    ~IEntryWrapper() = default;
};

// What every event widget is told: the event it shows.
class IEntryCommon {
public:
    virtual void SetEvent(const GuildClient::IGuildHistoryListEvent* event) = 0;

protected:
    ~IEntryCommon() = default;
};

// An influence event (combined or single); it shows its event once.
class IInfluence : public IEntryCommon {
protected:
    ~IInfluence() = default;
};

// A message-of-the-day event; it shows its event once.
class IMotd : public IEntryCommon {
protected:
    ~IMotd() = default;
};

// An upgrade event; a new event rebuilds it.
class IUpgrade : public IEntryCommon {
protected:
    ~IUpgrade() = default;
};

// The tool-tip of a combined influence event: one line per activity.
class ICombinedInfluenceTooltip {
public:
    virtual void SetEvent(const GuildClient::IGuildHistoryListEvent* event) = 0;

protected:
    ~ICombinedInfluenceTooltip() = default;
};

// The seconds clock the rows' ages start from (seconds since 2001-01-01
// UTC: TimeGetSeconds unless a test sets its own; null restores it).
using FGuildHistoryClock = uint32_t (*)();
void GuildHistorySetClock(FGuildHistoryClock clock);

}  // namespace Ui::GuildHistory

// The list (IList) of the player's guild; empty until a filter is set.
void GuildHistoryListProc(const FrameMsgHdr* hdr, void* param, void* out);
// A row (IEntryWrapper).
void GuildHistoryEntryWrapperProc(const FrameMsgHdr* hdr, void* param, void* out);
// The event widgets (IInfluence, IMotd, IUpgrade) and the combined
// influence tool-tip's content (ICombinedInfluenceTooltip).
void GuildHistoryInfluenceProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildHistoryMotdProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildHistoryUpgradeProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildHistoryCombinedInfluenceTooltipProc(const FrameMsgHdr* hdr, void* param, void* out);
