#include "Game/Ui/Widgets/GuildInfluence/GuildTechInventory.h"

#include "Engine/Controls/CtlInstance.h"

namespace Ui::GuildInfluence {

namespace {

class CTechInventory final : public TFrame<CTechInventory, ITechInventory> {
public:
    void SetGuild(GuildClient::IGuild*) override {}
};

class CTechInventoryList final : public TFrame<CTechInventoryList, ITechInventoryList> {
public:
    void SetGuild(GuildClient::IGuild*) override {}
};

}  // namespace

uint32_t GuildTechInventorySection(uint32_t) {
    return TECH_INVENTORY_SECTION_NONE;
}

}  // namespace Ui::GuildInfluence

void GuildTechInventoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CTechInventory::FrameProc(hdr, param, out);
}

void GuildTechInventoryListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CTechInventoryList::FrameProc(hdr, param, out);
}
