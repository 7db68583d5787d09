#pragma once
// The tech inventory: what the guild owns of its bought upgrades and which
// boosts run, in three collapsible sections (boosts; consumables and
// outsourced queues; bank bags, queue slots and unlocks), each entry a
// tech inventory item (GuildTechItem.h) that a player with the right
// permission can activate. The influence page creates the pane with
// GuildTechInventoryProc (a title over a scroll view of the sections) and
// gives it the guild through Ui::GuildInfluence::ITechInventory
// (CtlInstanceFromFrame). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace GuildClient {
class IGuild;
}

namespace Ui::GuildInfluence {

enum : uint32_t {
    // The pane's children.
    TECH_INVENTORY_CHILD_TITLE = 0,
    TECH_INVENTORY_CHILD_VIEW = 1,
    // The sections' list: its sections and the footnote.
    TECH_INVENTORY_LIST_CHILD_BOOSTS = 0,
    TECH_INVENTORY_LIST_CHILD_CONSUMABLES = 1,
    TECH_INVENTORY_LIST_CHILD_UNLOCKS = 2,
    TECH_INVENTORY_LIST_CHILD_FOOTNOTE = 3,
    TECH_INVENTORY_SECTIONS = 3,
    // The section of an upgrade type that is not listed.
    TECH_INVENTORY_SECTION_NONE = TECH_INVENTORY_SECTIONS,
};

class ITechInventory {
public:
    // Passed on to the sections' list; null shows nothing.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~ITechInventory() = default;
};

class ITechInventoryList {
public:
    // A different guild rebuilds the sections; the same one does nothing.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~ITechInventoryList() = default;
};

// The section (TECH_INVENTORY_LIST_CHILD_*) of an upgrade type;
// TECH_INVENTORY_SECTION_NONE for research levels. A type above the known
// ones is refused with a Warning line and answers none too.
uint32_t GuildTechInventorySection(uint32_t upgradeType);

}  // namespace Ui::GuildInfluence

void GuildTechInventoryProc(const FrameMsgHdr* hdr, void* param, void* out);
// The sections' list, the pane's scroll view content.
void GuildTechInventoryListProc(const FrameMsgHdr* hdr, void* param, void* out);
