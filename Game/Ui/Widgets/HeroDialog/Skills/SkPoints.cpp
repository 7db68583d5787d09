/*
 * Messages get the default frame handling; SkillPointsCreate answers null, which callers must
 * check.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"

void SkillPointsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

Ui::ISkillPoints* SkillPointsCreate(uint32_t, uint32_t, uint32_t) {
    return nullptr;
}
