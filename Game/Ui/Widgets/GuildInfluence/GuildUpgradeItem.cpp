#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeItem.h"

#include "Engine/Controls/CtlInstance.h"

namespace Ui::GuildInfluence {

namespace {

class CGuildUpgradeListItem final : public TFrame<CGuildUpgradeListItem, IGuildUpgradeListItem> {
public:
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    void SetUpgradeDef(GuildClient::IGuild*, const Content::IGuildUpgradeDef* upgradeDef) override {
        m_upgradeDef = upgradeDef;
    }

private:
    const Content::IGuildUpgradeDef* m_upgradeDef = nullptr;
};

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildUpgradeListItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeListItem::FrameProc(hdr, param, out);
}
