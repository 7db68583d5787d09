#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"

#include "Game/Ui/Widgets/HeroDialog/HeroPageEmpty.h"

namespace Ui::Skills {

FFrameProc SkillsPageViewProc(uint32_t) {
    return HeroPageEmptyProc;
}

void SkillsPageSetTraitsProc(FFrameProc) {}

}  // namespace Ui::Skills

void SkillTraitViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void SkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void WeaponSkillsViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}
