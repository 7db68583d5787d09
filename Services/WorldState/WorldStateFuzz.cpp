// Reads arbitrary pasted text (pairs of bytes as UTF-16 units) into a world
// state, writes what was read and reads that again: every field but the
// vectors must come back the same, and the counters never come back.
#include "Services/WorldState/WorldState.h"

#include "Core/Basics/Str.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t WORLD_STATE_FUZZ_VECTORS = 0x38000003;
constexpr uint32_t WORLD_STATE_FUZZ_READ_BACK = 0x3FF00003;

// The record with its vectors zeroed, for an exact comparison.
WorldState WorldStateFuzzWithoutVectors(const WorldState& data) {
    WorldState copy = data;
    copy.CameraPos = copy.CameraFwd = copy.PlayerFacing = copy.PlayerPos =
        copy.PlayerVelocity = Vec3{};
    copy.flags &= ~WORLD_STATE_FUZZ_VECTORS;
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 14))
        return 0;
    TFArray<char16_t> text;
    text.SetCount(unsigned(size / 2) + 1);
    memcpy(text.Ptr(), data, size / 2 * 2);
    text[text.Count() - 1] = 0;

    WorldState first;
    WorldStateFromText(&first, text.Ptr());
    if (first.flags & ~WORLD_STATE_FUZZ_READ_BACK)
        abort();

    *WorldStateGet() = first;
    TFArray<char16_t> written;
    WorldStateToXml(written, WORLD_STATE_MASK_ALL);
    WorldState second;
    WorldStateFromText(&second, written.Ptr());
    const WorldState a = WorldStateFuzzWithoutVectors(first);
    const WorldState b = WorldStateFuzzWithoutVectors(second);
    if (second.flags != first.flags || memcmp(&a, &b, sizeof(a)))
        abort();
    WorldStateClear();
    return 0;
}
