#pragma once
// What the game's control classes share: the answer to the frame system's
// class query (FRAME_MSG_GET_BASE_CLASS) naming the class below.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

// True when the message was the class query, answered with base.
inline bool CtlAnswerBaseClass(const FrameMsgHdr* hdr, void* param, FFrameProc base) {
    if (hdr->msgId != FRAME_MSG_GET_BASE_CLASS)
        return false;
    if (const auto* query = static_cast<const FrameClassQuery*>(param))
        *query->baseProcOut = base;
    return true;
}
