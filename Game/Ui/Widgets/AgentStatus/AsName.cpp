#include "Game/Ui/Widgets/AgentStatus/AsName.h"

#include <algorithm>

namespace {

constexpr uint32_t AsNameRgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

}  // namespace

uint32_t AgentStatusNameKindColor(uint32_t kind) {
    switch (kind) {
        case 0:
        case 9: return AsNameRgb(240, 240, 240);
        case 1: return AsNameRgb(255, 0, 255);
        case 2: return AsNameRgb(255, 187, 102);
        case 3: return AsNameRgb(32, 153, 242);
        case 4: return AsNameRgb(6, 217, 174);
        case 5:
        case 6: return AsNameRgb(80, 224, 80);
        case 7: return AsNameRgb(233, 80, 80);
        case 8: return AsNameRgb(241, 230, 48);
        default: return AsNameRgb(241, 230, 48);
    }
}

float AgentStatusNameDistanceFade(uint32_t kind, float depth) {
    if (kind != 3)
        return 0;
    return 0.6f * (1 - std::clamp((depth - 1000) / 5500, 0.0f, 1.0f));
}

void AgentStatusNameFrameProc(const FrameMsgHdr*, void*, void*) {}
