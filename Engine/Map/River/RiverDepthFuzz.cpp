// Arbitrary bytes as a reach's depth file: the first byte picks the reach's
// box (and so the image dims the file must have), the rest is the file. The
// file depth reads it, is sampled inside and past its box, and feeds a depth
// grid over flat ground and the grid's flow image.
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/River/RiverDepth.h"

#include <cstdint>
#include <vector>

namespace {

class CRiDepthFuzzGround final : public IRiDepthHeights {
public:
    const float* GetChunkHeights(uint32_t, uint32_t) override { return m_block.data(); }

private:
    std::vector<float> m_block = std::vector<float>(TRN_CHUNK_BLOCK_FLOATS, -12.0f);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    // Boxes from 1 x 1 to 16 x 16 cells of the image.
    const float width = 24.0f * float(data[0] & 0xF);
    const float length = 24.0f * float(data[0] >> 4);
    const Aabb box = {{-100.0f, -200.0f, -40.0f}, {-100.0f + width, -200.0f + length, -10.0f}};
    RiDepthFile file;
    file.Setup(box, RIVER_DEPTH_MARGIN);
    file.LoadImage(data + 1, uint32_t(size - 1));
    volatile float sum = 0.0f;
    for (float y = box.min.y - 60.0f; y <= box.max.y + 60.0f; y += 17.0f) {
        for (float x = box.min.x - 60.0f; x <= box.max.x + 60.0f; x += 17.0f)
            sum = sum + RiDepthSample(file, x, y);
    }

    RiReachGeometry reach;
    reach.start = {box.min.x, box.min.y, -20.0f};
    reach.straightEnd = reach.bendEnd = reach.corner = {box.max.x, box.max.y, -20.0f};
    reach.frame = RiFrameFromPoints(reach.start, reach.straightEnd);
    reach.nextFrame = reach.frame;
    RiDepth depth;
    depth.Setup(box, reach.start, reach.bendEnd, 96.0f, RIVER_DEPTH_MARGIN);
    CRiDepthFuzzGround ground;
    depth.ComputeFrom({-3072.0f, -3072.0f, 3072.0f, 3072.0f}, &ground, file);
    depth.ComputeFlow(reach);
    return 0;
}
