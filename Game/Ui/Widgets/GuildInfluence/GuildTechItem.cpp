#include "Game/Ui/Widgets/GuildInfluence/GuildTechItem.h"

#include "Engine/Controls/CtlInstance.h"

namespace Ui::GuildInfluence {

namespace {

class CTechInventoryItem final : public TFrame<CTechInventoryItem, ITechInventoryItem> {
public:
    void Refresh() override {}
    void SetActiveUpgrade(const GuildClient::IActiveUpgrade* boost) override { m_boost = boost; }
    void SetTechItem(const GuildClient::CTechInventoryItem* techItem) override { m_techItem = techItem; }
    const GuildClient::IActiveUpgrade* GetActiveUpgrade() const override { return m_boost; }

private:
    const GuildClient::IActiveUpgrade* m_boost = nullptr;
    const GuildClient::CTechInventoryItem* m_techItem = nullptr;
};

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildTechItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CTechInventoryItem::FrameProc(hdr, param, out);
}
