#pragma once
// The HUD's leave button (dialog 22): while the story leads out of the
// instance, an icon button with an attention burst; a press completes the
// leaving hint while it is not done, removes the button and asks the instance
// client to leave. The dialog manager makes it as a plain frame on the
// scene's layer. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::DialogInstanceLeave {

enum : uint32_t {
    INSTANCE_LEAVE_CHILD_ATTENTION = 0,
    INSTANCE_LEAVE_CHILD_BUTTON = 1,
    INSTANCE_LEAVE_TEXT = 46795,
    // The leave icon, 64 x 64.
    INSTANCE_LEAVE_ART = 162300,
    INSTANCE_LEAVE_ATTENTION_STYLE = 0x4200,
};

inline constexpr int32_t INSTANCE_LEAVE_ATTENTION_LAYER = 1;
// The hint a press completes.
inline constexpr char16_t INSTANCE_LEAVE_HINT[] = u"Kx2.Common.Hint.Exiting Story Maps";
inline constexpr uint32_t INSTANCE_LEAVE_HINT_TYPE = 14;

}  // namespace Ui::DialogInstanceLeave

void InstanceLeaveButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
