#pragma once
// The guild upgrade queue: the upgrades in the guild's build queue, in
// queue order, one queue item each, in an inset view. In full mode a header
// in the title bar lets a player whose rank may edit or queue upgrades
// enter an edit mode: items move up and down or go, and saving sends the
// new order (removed items are left out), cancelling rebuilds from the
// guild. In compact mode (GUILD_UPGRADE_QUEUE_STYLE_COMPACT) only upgrades
// being built are listed and there is no header. Client context thread
// only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Guild/GuildConst.h"

#include <cstdint>

namespace GuildClient {
class IGuild;
}

inline constexpr uint32_t GUILD_UPGRADES_MAX_QUEUED_ITEMS = GuildConst::UPGRADE_QUEUE_MAX;

enum : uint32_t {
    GUILD_UPGRADE_QUEUE_STYLE_COMPACT = 0x100,
    GUILD_UPGRADE_QUEUE_CHILD_INSET = 0,
    GUILD_UPGRADE_QUEUE_TEXT_TITLE = 173621,
    // The header's buttons.
    GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE = 0,
    GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL = 1,
    GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT = 2,
    GUILD_UPGRADE_QUEUE_HEADER_TEXT_EDIT = 146501,
    GUILD_UPGRADE_QUEUE_HEADER_ART_SAVE = 297486,
    GUILD_UPGRADE_QUEUE_HEADER_ART_CANCEL = 297487,
    GUILD_UPGRADE_QUEUE_HEADER_ART_EDIT = 297488,
    // The header's states.
    GUILD_UPGRADE_QUEUE_STATE_NORMAL = 0,
    GUILD_UPGRADE_QUEUE_STATE_EDITING = 1,
    GUILD_UPGRADE_QUEUE_STATE_NONE = 2,
};

namespace Ui::GuildInfluence {

// What the header tells the queue.
class IGuildUpgradeQueueHeaderNotify {
public:
    virtual void OnQueueEditCancelled() = 0;
    virtual void OnQueueEditSaved() = 0;
    virtual void OnQueueEditStateChanged(uint32_t previousState) = 0;

protected:
    ~IGuildUpgradeQueueHeaderNotify() = default;
};

class IGuildUpgradeQueueHeader {
public:
    using Notify = IGuildUpgradeQueueHeaderNotify;

    virtual uint32_t GetState() const = 0;

protected:
    ~IGuildUpgradeQueueHeader() = default;
};

class IGuildUpgradeQueue {
public:
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    virtual GuildClient::IGuild* GetGuild() const = 0;
    // The list of queue items, 0 before creation ends.
    virtual uint32_t GetListFrame() const = 0;

protected:
    ~IGuildUpgradeQueue() = default;
};

}  // namespace Ui::GuildInfluence

void GuildUpgradeQueueProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildUpgradeQueueHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
