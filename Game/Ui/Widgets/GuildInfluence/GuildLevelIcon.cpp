#include "Game/Ui/Widgets/GuildInfluence/GuildLevelIcon.h"

#include "Engine/Controls/CtlInstance.h"

namespace Ui::GuildInfluence {

namespace {

class CGuildUpgradeLevelIcon final : public TFrame<CGuildUpgradeLevelIcon, IGuildUpgradeLevelIcon> {
public:
    void SetLevel(uint32_t level) override { m_level = level; }
    void SetRequiredLevel(uint32_t level, uint32_t) override { m_level = level; }
    uint32_t GetLevel() const override { return m_level; }

private:
    uint32_t m_level = 0;
};

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildLevelIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeLevelIcon::FrameProc(hdr, param, out);
}
