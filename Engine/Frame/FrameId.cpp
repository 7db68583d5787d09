// The frame id table: slot 0 is never used; a slot holds null (free), a
// record (live) or the retired marker. Ids of destroyed frames stay retired
// until the next advance, then are reused, most recently released first.

#include "Engine/Frame/FrameInt.h"

namespace {

TFArray<CFrame*> s_slots;
TFArray<uint32_t> s_free;
TFArray<uint32_t> s_pending;

bool IsLive(uint32_t id) {
    return id < s_slots.Count() && s_slots[id] && s_slots[id] != FRAME_RETIRED;
}

}  // namespace

uint32_t FrameIdRegister(CFrame* frame) {
    if (!s_slots.Count())
        s_slots.Add(nullptr);
    if (s_free.Count()) {
        const uint32_t id = s_free[s_free.Count() - 1];
        s_free.SetCount(s_free.Count() - 1);
        s_slots[id] = frame;
        return id;
    }
    return s_slots.Add(frame);
}

void FrameIdRetire(uint32_t id) {
    ASSERT(IsLive(id));
    if (!IsLive(id))
        return;
    s_slots[id] = FRAME_RETIRED;
    s_pending.Add(id);
}

void FrameIdReleasePending() {
    for (const uint32_t id : s_pending) {
        s_slots[id] = nullptr;
        s_free.Add(id);
    }
    s_pending.SetCount(0);
}

void FrameIdReset() {
    s_slots.SetCount(0);
    s_free.SetCount(0);
    s_pending.SetCount(0);
}

CFrame* FrameIdGet(uint32_t id) {
    return IsLive(id) ? s_slots[id] : nullptr;
}

CFrame* FrameLookup(uint32_t id) {
    ASSERTMSG(id, "frameId");
    if (!id)
        return nullptr;
    ASSERTMSG(IsLive(id), "Validate(id)");
    return FrameIdGet(id);
}

bool FrameIsValid(uint32_t frameId) {
    return IsLive(frameId);
}
