// One-shot frame timers, fired as FRAME_MSG_TIMER by the advance.

#include "Engine/Frame/FrameInt.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<CFrame*> s_timed;  // frames with timers, in the order they got one
uint64_t s_serial;             // timers are numbered as they are set

void Leave(CFrame* frame) {
    s_timed.erase(std::find(s_timed.begin(), s_timed.end(), frame));
}

void LeaveWhenIdle(CFrame* frame) {
    if (frame->timers.empty())
        Leave(frame);
}

// The first timer set after `after` and before the walk began.
FrameTimerRec* NextTimer(CFrame* frame, uint64_t after, uint64_t walkStart) {
    auto at = std::find_if(frame->timers.begin(), frame->timers.end(),
                           [after](const FrameTimerRec& timer) { return timer.serial > after; });
    return at != frame->timers.end() && at->serial < walkStart ? &*at : nullptr;
}

void FireDue(uint32_t frameId, float dt, uint64_t walkStart) {
    uint64_t cursor = 0;
    for (CFrame* frame; (frame = FrameIdGet(frameId));) {
        FrameTimerRec* timer = NextTimer(frame, cursor, walkStart);
        if (!timer)
            return;
        cursor = timer->serial;
        timer->elapsed += dt;
        if (timer->elapsed < timer->duration)
            continue;
        FrameTimerMsg msg{timer->id, timer->elapsed};
        frame->timers.erase(frame->timers.begin() + (timer - frame->timers.data()));
        LeaveWhenIdle(frame);
        FrameDeliver(frame, FRAME_MSG_TIMER, &msg, nullptr);
    }
}

}  // namespace

void FrameSetTimer(uint32_t frameId, uint32_t timerId, float seconds) {
    ASSERTMSG(seconds >= 0, "seconds >= 0");
    ASSERTMSG(seconds < (float)HUGE_VAL, "seconds < (float)HUGE_VAL");
    CFrame* frame = FrameLookup(frameId);
    if (!frame || !(seconds >= 0 && seconds < (float)HUGE_VAL))
        return;
    if (frame->timers.empty())
        s_timed.push_back(frame);
    frame->timers.push_back({timerId, seconds, 0, ++s_serial});
}

void FrameKillTimer(uint32_t frameId, uint32_t timerId) {
    CFrame* frame = FrameLookup(frameId);
    if (!frame || frame->timers.empty())
        return;
    std::erase_if(frame->timers, [timerId](const FrameTimerRec& timer) { return timer.id == timerId; });
    LeaveWhenIdle(frame);
}

// Timers set by the handlers wait for the next advance, so a handler that
// sets a timer of 0 seconds again cannot keep the walk going.
void FrameTimerAdvance(float dt) {
    const uint64_t walkStart = s_serial + 1;
    std::vector<uint32_t> ids;
    ids.reserve(s_timed.size());
    for (const CFrame* frame : s_timed)
        ids.push_back(frame->id);
    for (const uint32_t id : ids)
        FireDue(id, dt, walkStart);
}

void FrameTimerForget(CFrame* frame) {
    if (!frame->timers.empty()) {
        frame->timers.clear();
        Leave(frame);
    }
}
