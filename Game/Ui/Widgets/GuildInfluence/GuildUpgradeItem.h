#pragma once
// One row of the upgrade list: an upgrade definition with its icon, name,
// description, influence cost and build time, and either a button that
// queues it (while its prerequisites are met) or the research level it
// still needs. The row greys out while the upgrade is not available and
// shows the cost in red while the guild cannot pay it. Created by the
// list with GuildUpgradeListItemProc, driven through
// Ui::GuildInfluence::IGuildUpgradeListItem (CtlInstanceFromFrame).
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Content {
class IGuildUpgradeDef;
}

namespace GuildClient {
class IGuild;
}

namespace Ui::GuildInfluence {

enum : uint32_t {
    GUILD_UPGRADE_ITEM_CHILD_QUEUE = 0,
    GUILD_UPGRADE_ITEM_CHILD_COST = 1,
    GUILD_UPGRADE_ITEM_CHILD_LEVEL = 2,
    GUILD_UPGRADE_ITEM_CHILD_DESCRIPTION = 3,
    GUILD_UPGRADE_ITEM_CHILD_NAME = 4,
    GUILD_UPGRADE_ITEM_CHILD_BUILD_TIME = 5,
    GUILD_UPGRADE_ITEM_CHILD_ICON = 6,
};

// The row's colours (ARGB words).
enum : uint32_t {
    GUILD_UPGRADE_COLOR_AVAILABLE = 0xFFFFFFFF,
    GUILD_UPGRADE_COLOR_UNAVAILABLE = 0xFFA0A0A0,
    GUILD_UPGRADE_COLOR_UNAFFORDABLE = 0xFFFF1919,
    GUILD_UPGRADE_COLOR_REQUIRED_LEVEL = 0xFFFF0000,
};

class IGuildUpgradeListItem {
public:
    virtual const Content::IGuildUpgradeDef* GetUpgradeDef() const = 0;
    // Once, with both: the row follows the guild's influence, tech items
    // and queue from then on.
    virtual void SetUpgradeDef(GuildClient::IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) = 0;

protected:
    ~IGuildUpgradeListItem() = default;
};

}  // namespace Ui::GuildInfluence

void GuildUpgradeListItemProc(const FrameMsgHdr* hdr, void* param, void* out);
