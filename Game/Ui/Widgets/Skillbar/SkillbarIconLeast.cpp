/*
 * Answers the native size question with the same fixed size both ways and leaves every other
 * message to the default procedure.
 */
#include "Game/Ui/Widgets/Skillbar/SkillbarIconLeast.h"

#include "Engine/Frame/FrameMsg.h"

void SkillbarIconLeastProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = SKILLBAR_ICON_LEAST_SIZE;
        return;
    }
    FrameDefProc(hdr, param, out);
}
