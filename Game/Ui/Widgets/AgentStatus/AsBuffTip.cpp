/*
 * Builds the content of a buff's tool tip from two text children, the skill's name and below it
 * the buff's description. Creation fills both texts from the skill definition, the sized message
 * stacks them, and the native size message measures them. The frame keeps no fields of its own:
 * the later handlers look the texts up by child code and pass over a missing one.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBuffTip.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"

#include <algorithm>

namespace {

constexpr uint32_t BUFF_TIP_TEXT_FRAME_STYLE = 0x30;
constexpr uint32_t BUFF_TIP_PLACE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
// From top to bottom. The codes also index the parts array in OnCreate, so they have to stay 0 and
// 1.
constexpr uint32_t BUFF_TIP_CHILDREN[] = {AGENT_STATUS_BUFF_TIP_CHILD_NAME, AGENT_STATUS_BUFF_TIP_CHILD_DESCRIPTION};

}  // namespace

// Each missing link (skill, buff, description) falls through to text id 0, which counts as no
// description. Id 61202 gives the break followed by text 61202; id 0 gives the empty text alone.
const char16_t* AgentStatusBuffTipDescription(const Content::ISkillDef* skillDef) {
    const Content::ISkillBuff* buff = skillDef ? skillDef->GetBuff() : nullptr;
    const Content::ISkillDescription* description = buff ? buff->GetDescriptionFull() : nullptr;
    const uint32_t text = description ? description->GetTextDescription() : 0;
    if (!text)
        return TextGetCoded(AGENT_STATUS_BUFF_TIP_TEXT_EMPTY);
    return TextConcatCoded(TextGetCoded(AGENT_STATUS_BUFF_TIP_TEXT_BREAK), Content::ContentTextGet(text));
}

namespace Ui::AgentStatus {

class CBuffTipFrame final : public TCtlInstance<CBuffTipFrame> {
public:
    void OnCreate(const AgentStatusBuffTipParam* param) {
        ASSERTMSG(param, "msg.createParam");
        if (!param)
            return;
        ASSERTMSG(param->skillDef, "createParam.skillDef");
        if (!param->skillDef)
            return;
        const struct {
            const char16_t* text;
            int32_t style;
        } parts[] = {{Content::ContentTextGet(param->skillDef->GetTextName()), AGENT_STATUS_BUFF_TIP_STYLE_NAME},
                     {AgentStatusBuffTipDescription(param->skillDef), AGENT_STATUS_BUFF_TIP_STYLE_DESCRIPTION}};
        const uint32_t self = ThisFrame();
        for (uint32_t code : BUFF_TIP_CHILDREN) {
            CtlTextRecord record{parts[code].text};
            const uint32_t text = FrameCreate(self, BUFF_TIP_TEXT_FRAME_STYLE, code, CtlTextFrameProc, &record);
            // Creating a child can end this frame. The id was copied to a local so that this check
            // and the return touch nothing of the object.
            if (!FrameIsValid(self))
                return;
            if (text)
                CtlTextSetStyle(text, parts[code].style);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        // Both calls share this one rectangle: the height the first text consumes is gone when the
        // second is placed. A fresh copy for each text would lay them over each other.
        FrameRect margins = {msg->x0, msg->y0, msg->x1, msg->y1};
        for (uint32_t code : BUFF_TIP_CHILDREN) {
            if (const uint32_t text = GetChildFrame(code))
                FrameSetMargins(text, BUFF_TIP_PLACE, &margins, nullptr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        for (uint32_t code : BUFF_TIP_CHILDREN) {
            const uint32_t text = GetChildFrame(code);
            if (!text)
                continue;
            const Vec2 size = FrameGetNativeSizeFit(text, {msg->maxWidth, 0});
            // The wider text sets the width and the heights add up: from a zero answer, 120 x 16
            // and 200 x 40 give 200 x 56.
            msg->answer[0] = std::max(msg->answer[0], size.x);
            msg->answer[1] += size.y;
        }
    }
};

}  // namespace Ui::AgentStatus

void AgentStatusBuffTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CBuffTipFrame::FrameProc(hdr, param, out);
}
