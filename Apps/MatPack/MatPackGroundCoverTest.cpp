// The ground cover's built-in packs read back as current records: both
// effects kept by the reader's checks, the colour effect cut out by alpha
// or blended by the pack's kind, and every pixel shader reading only what
// the vertex shader generated for an instanced model (with per-instance
// colours) and for a plain one writes.

#include "Apps/MatPack/MatPackTestUtil.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"

#include "ZoneGroundCoverPacks.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using GroundCoverWords = std::vector<uint32_t>;

// The second effect of either pack must carry this token; the first carries AMAT_TOKEN_DEFAULT.
constexpr uint64_t kGroundCoverDepthToken = 0x0052B0A55E8A40A4ull;

struct SGroundCoverPack {
    const char* name;
    const uint8_t* bytes;
    size_t size;
    // Compared as a whole map with the states read from the pack, so a state missing here fails
    // the test just as a wrong value does.
    std::map<unsigned, uint32_t> colourStates;  // render state -> value
};

std::vector<SGroundCoverPack> GroundCoverPacks() {
    return {
        {"cut out", ZONE_GROUND_COVER_PACK_GROUND_COVER, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER),
         {{15, 1}, {24, 128}, {25, 7}, {27, 0}}},  // ALPHATESTENABLE, ALPHAREF, ALPHAFUNC, ALPHABLENDENABLE
        {"no alpha", ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA),
         {{19, 5}, {20, 6}, {27, 1}}},  // SRCBLEND, DESTBLEND, ALPHABLENDENABLE
    };
}

// The values of a render-state block by state.
std::map<unsigned, uint32_t> GroundCoverStates(const GroundCoverWords& block) {
    // The block opens with two mask words, one bit for each state from 0 to 63, and the values
    // follow in ascending order of state. States 15, 24, 25 and 27 give a first mask of
    // 0x0B008000, a second of 0, and the values 1, 128, 7, 0 from word 2 on.
    std::map<unsigned, uint32_t> states;
    size_t next = 2;
    // A block too short for both masks yields an empty map. A mask bit without a value reads as
    // ~0u, so a truncated block fails the comparison instead of being read past its end.
    for (unsigned state = 0; state < 64 && block.size() >= 2; ++state) {
        if (block[state / 32] & (1u << (state % 32)))
            states[state] = next < block.size() ? block[next++] : ~0u;
    }
    return states;
}

TEST(MatPackGroundCover, ReadsBackWithBothEffectsAndTheirRenderStates) {
    for (const SGroundCoverPack& p : GroundCoverPacks()) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(PackFileGetType(uint32_t(p.size), p.bytes), AMAT_FILE_TYPE);
        IPackFile* file = PackFileCreateDefault(0, uint32_t(p.size), p.bytes);
        ASSERT_NE(file, nullptr);
        // The filter has to run before the lock, which asks for the current version of the chunk.
        EXPECT_EQ(AmatPackFilter(file), 0u);
        auto* m = static_cast<AmatDx9Material*>(const_cast<void*>(
            PackFileLockChunkChecked(file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef)));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(AmatDx9Validate(m, 1, p.name), 0u) << "no effect left out";
        ASSERT_EQ(m->techniques.Count(), 1u);
        const AmatDx9Pass& pass = AmatRecords(AmatRecords(m->techniques)[0].passes)[0];
        // Stops the test before the two indexed reads below if the count is wrong.
        ASSERT_EQ(pass.effects.Count(), 2u);
        const AmatDx9Effect& colour = *AmatRecords(pass.effects)[0].Get();
        EXPECT_EQ(uint64_t(colour.token), AMAT_TOKEN_DEFAULT);
        EXPECT_EQ(MatPackTestWords(colour.texGen), (GroundCoverWords{0, 0x110}));  // the instance colour, all four
        EXPECT_EQ(MatPackTestWords(colour.samplerIndex), GroundCoverWords{0});
        EXPECT_EQ(GroundCoverStates(MatPackTestWords(colour.renderStates)), p.colourStates);
        const AmatDx9Effect& depth = *AmatRecords(pass.effects)[1].Get();
        EXPECT_EQ(uint64_t(depth.token), kGroundCoverDepthToken);
        EXPECT_EQ(MatPackTestWords(depth.samplerIndex), GroundCoverWords{});
        // The material, pass and effects all point into the locked chunk, so nothing may use them
        // after this.
        file->UnlockChunk(AMAT_CHUNK_DX9);
        file->Release();
    }
}

TEST(MatPackGroundCover, PixelShadersReadWhatTheGeneratedVertexShadersWrite) {
    // One normal and one set of texture coordinates; the instanced format adds only the two
    // instance flags.
    const uint32_t plain = DX_FVF_POSITION | DX_FVF_NORMAL | (1u << DX_FVF_TEXCOUNT_SHIFT);
    const uint32_t instanced = plain | DX_FVF_INSTANCE | DX_FVF_INSTANCE_COLOR;
    for (const SGroundCoverPack& p : GroundCoverPacks()) {
        IPackFile* file = PackFileCreateDefault(0, uint32_t(p.size), p.bytes);
        ASSERT_NE(file, nullptr);
        AmatPackFilter(file);
        const auto* m = static_cast<const AmatDx9Material*>(
            PackFileLockChunkChecked(file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef));
        ASSERT_NE(m, nullptr);
        const AmatDx9Pass& pass = AmatRecords(AmatRecords(m->techniques)[0].passes)[0];
        for (unsigned k = 0; k < pass.effects.Count(); ++k) {
            // Both vertex formats are tried on the same effect, since the vertex shader is
            // generated from the format and its outputs may differ.
            for (uint32_t fvf : {plain, instanced}) {
                SCOPED_TRACE(std::string(p.name) + ", effect " + std::to_string(k) +
                             (fvf == instanced ? ", instanced" : ", plain"));
                MatPackTestEffectShadersMatch(*m, *AmatRecords(pass.effects)[k].Get(), fvf);
            }
        }
        file->UnlockChunk(AMAT_CHUNK_DX9);
        file->Release();
    }
}

}  // namespace
