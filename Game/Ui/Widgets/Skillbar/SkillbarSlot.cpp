#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"

namespace Ui::Skillbar {

namespace {

constexpr uint32_t SKILLBAR_SLOT_SHADER = 1;
// A disabled slot is drawn at this share of its brightness.
constexpr uint32_t SKILLBAR_SLOT_DISABLED_COLOR = 0xFF606060;

}  // namespace

void CSkillbarSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    if (!FrameIsEnabled(ThisFrame()))
        params.SetColor(SKILLBAR_SLOT_DISABLED_COLOR);
    UiArtDrawQuad(ThisFrame(), SKILLBAR_SLOT_ART_EMPTY, SKILLBAR_SLOT_SHADER,
                  {SKILLBAR_SLOT_ART_SIZE, SKILLBAR_SLOT_ART_SIZE}, params,
                  {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
}

void CSkillbarSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
    FrameInvalidate(ThisFrame());
}

void CSkillbarSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = SKILLBAR_SLOT_ART_SIZE;
}

void CSkillbarSlotFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case SKILLBAR_SLOT_MSG_SET_CHARACTER:
        m_character = static_cast<CharClient::CCharacter*>(param);
        break;
    case SKILLBAR_SLOT_MSG_SET_SLOT:
        ASSERTMSG(param, "data");
        if (param)
            m_slot = *static_cast<const uint32_t*>(param);
        break;
    default:
        return;
    }
    FrameInvalidate(ThisFrame());
}

}  // namespace Ui::Skillbar

void SkillbarSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skillbar::CSkillbarSlotFrame::FrameProc(hdr, param, out);
}
