#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"

#include "Game/Ui/Controls/CtlTooltip.h"

void SkillTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void SkillTipLearningFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

void TraitTipFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

uint32_t SkillTipOpen(uint32_t parentId, uint32_t childCode, CharClient::CCharacter*, const Content::ISkillDef*) {
    return CtlDialogCreateToolTip(parentId, childCode, {0, SkillTipFrameProc, nullptr});
}

uint32_t SkillTipOpenForSlot(uint32_t parentId, uint32_t childCode, CharClient::CCharacter*, uint32_t) {
    return CtlDialogCreateToolTip(parentId, childCode, {0, SkillTipFrameProc, nullptr});
}

uint32_t SkillTipLearningOpen(uint32_t parentId, uint32_t childCode, CharClient::CCharacter*, uint32_t) {
    return CtlDialogCreateToolTip(parentId, childCode, {0, SkillTipLearningFrameProc, nullptr});
}

uint32_t TraitTipOpen(uint32_t parentId, uint32_t childCode, const TraitTipCreateParam&) {
    return CtlDialogCreateToolTip(parentId, childCode, {0, TraitTipFrameProc, nullptr});
}

uint32_t SkillTipGetContent(uint32_t) {
    return 0;
}
