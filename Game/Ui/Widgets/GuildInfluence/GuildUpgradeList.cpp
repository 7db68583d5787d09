#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeList.h"

#include "Engine/Controls/CtlInstance.h"

namespace Ui::GuildInfluence {

namespace {

class CGuildUpgradeList final : public TFrame<CGuildUpgradeList, IGuildUpgradeList> {
public:
    void SetCategory(uint32_t category) override { m_category = category; }
    uint32_t GetCategory() const override { return m_category; }
    void SetGuild(GuildClient::IGuild* guild) override { m_guild = guild; }

private:
    uint32_t m_category = GUILD_RESEARCH_CATEGORY_NONE;
    GuildClient::IGuild* m_guild = nullptr;
};

}  // namespace

uint32_t GuildUpgradeListCategoryTitle(uint32_t) {
    return 0;
}

}  // namespace Ui::GuildInfluence

void GuildUpgradeListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeList::FrameProc(hdr, param, out);
}
