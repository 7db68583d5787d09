#pragma once
// The log page of the guild bank window: the open bank session's events,
// newest first (events of one second by the server's sequence, higher
// first), each as a line with chat links for who acted and for the item or
// the coins, the bags' names, and the time since the event counting up.
// The page follows the session and sends nothing. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Guild/Cli/GldCliBankSession.h"

#include <cstdint>

namespace Ui::GuildBank {

// The texts (Apps/TextPack): a line for each of the event types 0..4 (item
// deposited, item withdrawn, coins deposited, coins withdrawn, item moved
// between bags), the line of any other type, the literal piece a name link
// is made of, and a bag the session does not have.
enum : uint32_t {
    LOG_TEXT_DEPOSIT_ITEM = 190815,
    LOG_TEXT_WITHDRAW_ITEM = 190816,
    LOG_TEXT_DEPOSIT_COINS = 190817,
    LOG_TEXT_WITHDRAW_COINS = 190818,
    LOG_TEXT_MOVE_ITEM = 190819,
    LOG_TEXT_GENERIC = 49789,
    LOG_TEXT_LITERAL = 49787,
    LOG_TEXT_NO_BAG = 49800,
};
inline constexpr uint32_t LOG_EVENT_TYPES_NAMED = 5;
// The name shown for an actor the portal does not know.
inline constexpr char16_t LOG_UNKNOWN_USER[] = u"Unknown User (mkstr)";

// The line's text id for the event type: LOG_TEXT_GENERIC beyond the
// named types.
uint32_t GuildBankLogTextOf(uint32_t eventType);
// Milliseconds since the event's time stamp at now (both in seconds since
// 2001-01-01 UTC): 0 for a stamp after now, at most UINT32_MAX.
uint32_t GuildBankLogElapsedMs(uint32_t eventTime, uint32_t now);
// The event's line as a coded text: the type's text with the quantity
// (number 2), the actor's user link or the unknown user's name link
// (segment 1), the coins' link for a coin event or else the item's link
// (segment 2), the names of the first and second bag (segments 3 and 4;
// text LOG_TEXT_NO_BAG for a bag the session lacks) and the generic text
// (segment 5). A text of the calling thread's pool.
const char16_t* GuildBankLogLine(const GuildClient::IBankEvent& event, const GuildClient::IBankSession* session);
// Whether the left event belongs after the right one in the log: it is
// older, or of the same second and lower in the server's sequence.
bool GuildBankLogIsOlder(const GuildClient::IBankEvent& left, const GuildClient::IBankEvent& right);

enum : uint32_t {
    LOG_CHILD_INSET = 0,
};
enum : uint32_t {
    LOG_LIST_CHILD_LIST = 0,
};
enum : uint32_t {
    LOG_ENTRY_CHILD_LINE = 0,
    LOG_ENTRY_CHILD_TIME = 1,
};
inline constexpr int32_t LOG_ENTRY_TEXT_STYLE = 3;
inline constexpr float LOG_ENTRY_INSET = 2;
inline constexpr float LOG_ENTRY_GAP = 8;
inline constexpr float LOG_ENTRY_MIN_HEIGHT = 4;

class ILog {
protected:
    ~ILog() = default;
};

class ILogList {
protected:
    ~ILogList() = default;
};

class ILogEntry {
public:
    virtual GuildClient::IBankEvent* GetEvent() const = 0;
    // Rebuilds the line; null empties the entry.
    virtual void SetEvent(GuildClient::IBankEvent* event) = 0;

protected:
    ~ILogEntry() = default;
};

}  // namespace Ui::GuildBank

void GuildBankLogListProc(const FrameMsgHdr* hdr, void* param, void* out);
// One row; the create parameter is its event (IBankEvent*, may be null).
void GuildBankLogEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
