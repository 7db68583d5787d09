#pragma once
// One row of the guild upgrade queue: the queued upgrade's name and, while
// it is being built, its remaining time counting down, a progress bar and a
// speed-up button that spends influence (a quarter of the build time at
// most). In edit mode it offers remove, move-up and move-down buttons as
// far as the player's rank allows: a waiting upgrade needs the queue
// permission, one being built the upgrade-editing one; built items cannot
// be passed. The queue is the item's notify target. Client context thread
// only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Content {
class IGuildUpgradeDef;
}

namespace GuildClient {
class CUpgradeQueued;
}

enum : uint32_t {
    GUILD_QUEUE_ITEM_CHILD_REMOVE = 0,
    GUILD_QUEUE_ITEM_CHILD_MOVE_DOWN = 1,
    GUILD_QUEUE_ITEM_CHILD_SPEED_UP = 2,
    GUILD_QUEUE_ITEM_CHILD_MOVE_UP = 3,
    GUILD_QUEUE_ITEM_CHILD_NAME = 4,
    GUILD_QUEUE_ITEM_CHILD_TIME = 5,
    GUILD_QUEUE_ITEM_CHILD_PROGRESS = 6,
    // The speed-up label: percent (1) and influence cost (2).
    GUILD_QUEUE_ITEM_TEXT_SPEED_UP = 59878,
    // The sound of a speed-up.
    GUILD_QUEUE_ITEM_SOUND_SPEED_UP = 69,
    // The buttons' art (16 x 16): the arrow is drawn unrotated for up and
    // turned half round for down.
    GUILD_QUEUE_ITEM_ART_REMOVE = 297483,
    GUILD_QUEUE_ITEM_ART_ARROW = 297484,
    GUILD_QUEUE_ITEM_ART_SPEED_UP = 297485,
};

namespace Ui::GuildInfluence {

// What the items ask of their queue; itemFrame is the asking item's frame.
class IGuildUpgradeQueueItemNotify {
public:
    // Listed items whose upgrade is being built.
    virtual uint32_t GetRunningCount() const = 0;
    virtual uint32_t GetItemCount() const = 0;
    virtual void RemoveItem(uint32_t itemFrame) = 0;
    virtual void MoveItemDown(uint32_t itemFrame) = 0;
    virtual void MoveItemUp(uint32_t itemFrame) = 0;

protected:
    ~IGuildUpgradeQueueItemNotify() = default;
};

class IGuildUpgradeQueueItem {
public:
    using Notify = IGuildUpgradeQueueItemNotify;

    // The 1-based position in the queue.
    virtual uint32_t GetIndex() const = 0;
    virtual const GuildClient::CUpgradeQueued* GetUpgrade() const = 0;
    virtual void SetEditMode(bool editMode) = 0;
    virtual void SetUpgrade(const GuildClient::CUpgradeQueued* upgrade) = 0;
    virtual void SetIndex(uint32_t index) = 0;

protected:
    ~IGuildUpgradeQueueItem() = default;
};

// The speed-up offer of an upgrade being built with remainingMs left: the
// share of the build time it takes off in percent (at least 1 while there
// is a build time; 0 without one) and its influence cost.
struct GuildQueueSpeedUp {
    uint32_t percent;
    uint32_t cost;
};
GuildQueueSpeedUp GuildQueueItemSpeedUp(const Content::IGuildUpgradeDef* upgradeDef, uint32_t remainingMs);

// A 16 x 16 icon button of the art file as the parent's child; its frame.
uint32_t GuildInfluenceCreateButton(uint32_t parentId, uint32_t childCode, uint32_t artFileId);

}  // namespace Ui::GuildInfluence

void GuildUpgradeQueueItemProc(const FrameMsgHdr* hdr, void* param, void* out);
