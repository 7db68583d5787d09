#pragma once
// One entry of the tech inventory: an owned guild upgrade or a running
// boost, with its icon, name and description, the time left of a running
// boost, the stock of a consumable, and an activate button for upgrades
// that activation uses up. Created by the tech inventory with
// GuildTechItemProc, driven through Ui::GuildInfluence::ITechInventoryItem
// (CtlInstanceFromFrame): the setters only store, Refresh shows.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace GuildClient {
class CTechInventoryItem;
class IActiveUpgrade;
}

namespace Ui::GuildInfluence {

enum : uint32_t {
    TECH_ITEM_CHILD_ICON = 0,
    TECH_ITEM_CHILD_DESCRIPTION = 1,
    TECH_ITEM_CHILD_NAME = 2,
    TECH_ITEM_CHILD_STOCK = 4,
    TECH_ITEM_CHILD_ACTIVATE = 5,
    TECH_ITEM_CHILD_BOOST_TIME = 6,
};

class ITechInventoryItem {
public:
    virtual void Refresh() = 0;
    // The running boost of the entry's upgrade, or null.
    virtual void SetActiveUpgrade(const GuildClient::IActiveUpgrade* boost) = 0;
    // The guild's stock of the entry's upgrade, or null.
    virtual void SetTechItem(const GuildClient::CTechInventoryItem* techItem) = 0;
    virtual const GuildClient::IActiveUpgrade* GetActiveUpgrade() const = 0;

protected:
    ~ITechInventoryItem() = default;
};

}  // namespace Ui::GuildInfluence

void GuildTechItemProc(const FrameMsgHdr* hdr, void* param, void* out);
