/*
 * Lays out four skill slots on a backdrop and passes the bar's character and enabled state down to
 * them. Creation makes the slots first and binds the character afterwards; later messages find the
 * slots again by their child codes 0 to 3. The bar keeps no state of its own: the character lives
 * in the slots, and their places are worked out anew from the size at each SIZED message. It also
 * keeps a shared anchor point in step with its position and enabled state.
 */
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include <algorithm>

namespace Ui::Downed {

namespace {

constexpr uint32_t DOWNED_SKILLBAR_SHADER = 1;

class CDownedSkillbarFrame final : public TCtlInstance<CDownedSkillbarFrame> {
public:
    void OnCreate(const DownedCreateRecord* record) {
        const uint32_t self = ThisFrame();
        for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i) {
            // The loop index is the child code that GetChildFrame uses later, while the slot
            // number sent below is 5 + i, so child 0 shows slot 5 and child 3 slot 8.
            const uint32_t slot = FrameCreate(self, DOWNED_SKILLBAR_SLOT_STYLE, i, SkillbarSlotProc, nullptr);
            uint32_t skillbarSlot = DOWNED_SKILLBAR_FIRST_SLOT + i;
            FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, &skillbarSlot, nullptr);
        }
        // Binding must follow the loop, since Bind reaches only slots that exist. Without a record
        // or character the slots stay unbound until DOWNED_MSG_CHARACTER arrives.
        if (record && record->character)
            Bind(record->character);
        AnchorPointSetFlags(DOWNED_SKILLBAR_ANCHOR_POINT, ANCHOR_POINT_FLAG_USABLE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // The part of the art that fills the frame is 282 x 76 of 512 x 128, so the whole art is
        // drawn on a rectangle larger than the frame and its border lies outside.
        const FrameRect art =
            UiImageRectForSubRect({paint->x0, paint->y0, paint->x1, paint->y1}, DOWNED_SKILLBAR_ART, DOWNED_SKILLBAR_IN_ART);
        UiArtDrawQuad(ThisFrame(), DOWNED_ART_SKILLBAR_BACKGROUND, DOWNED_SKILLBAR_SHADER, DOWNED_SKILLBAR_ART, params,
                      art, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
        const bool enabled = param != nullptr;
        for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i) {
            if (const uint32_t slot = GetChildFrame(i))
                FrameEnable(slot, enabled);
        }
        AnchorPointSetFlags(DOWNED_SKILLBAR_ANCHOR_POINT, enabled ? uint32_t(ANCHOR_POINT_FLAG_USABLE) : 0u);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {
        const Vec2 size = FrameGetSize(ThisFrame());
        // An eighth of the width is half of a quarter: 300 x 75 gives (37.5, 37.5), the middle of
        // the first slot. This matches the slot for a bar four times as wide as high.
        AnchorPointSetFromFrame(ThisFrame(), DOWNED_SKILLBAR_ANCHOR_POINT, {size.x / 8, size.y / 2});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i) {
            if (const uint32_t slot = GetChildFrame(i))
                FrameSetRect(slot, DownedSkillbarSlotRect({sized->width, sized->height}, i));
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        DownedAnswerNativeSize(param, DOWNED_SKILLBAR_SIZE);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != DOWNED_MSG_CHARACTER)
            return;
        ASSERTMSG(param, "data");
        ASSERTMSG(!param || *static_cast<CharClient::CCharacter**>(param), "character");
        // The param is the address of a character pointer, not the pointer itself. The test is
        // repeated after the asserts so that a null leaves the old character bound.
        if (param && *static_cast<CharClient::CCharacter**>(param))
            Bind(*static_cast<CharClient::CCharacter**>(param));
    }

private:
    void Bind(CharClient::CCharacter* character) const {
        for (uint32_t i = 0; i < DOWNED_SKILLBAR_SLOTS; ++i) {
            if (const uint32_t slot = GetChildFrame(i))
                FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, character, nullptr);
        }
    }
};

}  // namespace

FrameRect DownedSkillbarSlotRect(Vec2 size, uint32_t index) {
    const float slots = float(DOWNED_SKILLBAR_SLOTS);
    // The lower bound keeps a negative size from giving a negative side. For 400 x 50 the side is
    // min(100, 50) = 50 and the gap (400 - 200) / 3 = 66.67, so slot 1 starts at 116.67 and slot 3
    // ends exactly at 400.
    const float d = std::max(0.0f, std::min(size.x / slots, size.y));
    const float gap = (size.x - slots * d) / (slots - 1);
    const float x0 = float(index) * (d + gap);
    // y grows upwards, so the square hangs from the top edge: in 200 x 100 it spans y from 50 to
    // 100.
    return {x0, size.y - d, x0 + d, size.y};
}

}  // namespace Ui::Downed

void DownedSkillbarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Downed::CDownedSkillbarFrame>::FrameProc(hdr, param, out);
}
