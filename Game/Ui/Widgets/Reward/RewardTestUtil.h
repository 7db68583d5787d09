#pragma once
// The reward window's tests: frame messages delivered straight to one
// frame (a mouse press and release as the frame system hands them on).

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

inline void RewardTestDeliver(uint32_t frameId, uint32_t msgId, void* param) {
    if (CFrame* frame = FrameIdGet(frameId))
        FrameDeliver(frame, msgId, param, nullptr);
}

inline void RewardTestMouse(uint32_t frameId, uint32_t msgId, uint32_t button, uint32_t repeat = 0) {
    FrameMouseMsg msg = {};
    msg.button = button;
    msg.flag = repeat;
    RewardTestDeliver(frameId, msgId, &msg);
}
