/*
 * Keeps the last applied key bindings in a static array and copies only whole sets in or out. A
 * count other than FRAME_KEY_BINDINGS trips the assert and is never copied; before the first set,
 * the getter gives zeros.
 */
#include "Game/Seams/FrameKeys.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace {

uint32_t s_frameKeyBindings[FRAME_KEY_BINDINGS];

}  // namespace

void FrameSetKeyBindings(uint32_t count, const uint32_t* bindings) {
    ASSERTMSG(count == FRAME_KEY_BINDINGS, "count == arrsize(s_remapTable)");
    if (count == FRAME_KEY_BINDINGS)
        std::memcpy(s_frameKeyBindings, bindings, sizeof(s_frameKeyBindings));
}

void FrameGetKeyBindings(uint32_t count, uint32_t* bindings) {
    ASSERTMSG(count == FRAME_KEY_BINDINGS, "count == arrsize(s_remapTable)");
    if (count == FRAME_KEY_BINDINGS)
        std::memcpy(bindings, s_frameKeyBindings, sizeof(s_frameKeyBindings));
}
