#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeList.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

namespace Ui::Equipment {

class CAttributeListFrame final : public TCtlInstance<CAttributeListFrame> {};

}  // namespace Ui::Equipment

uint32_t EqpAttributeListCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpAttributeListProc, nullptr);
}

void EqpAttributeListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CAttributeListFrame::FrameProc(hdr, param, out);
}
