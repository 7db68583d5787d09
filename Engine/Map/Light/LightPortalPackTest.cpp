#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/GrMaterialPack.h"
#include "Services/Packfile/PackFile.h"

#include "MapLightPacks.h"

#include <gtest/gtest.h>

namespace {

// The portal glow's pack reads back as current records, checks out, and
// sets only render states the device layer has defaults for (one without
// would stop the client at its first draw).
TEST(LightPortalPack, ReadsBackWithStatesTheDeviceKnows) {
    const uint32_t size = uint32_t(sizeof(MAP_LIGHT_PACK_PORTAL_LIGHT));
    ASSERT_EQ(PackFileGetType(size, MAP_LIGHT_PACK_PORTAL_LIGHT), AMAT_FILE_TYPE);
    IPackFile* file = PackFileCreateDefault(0, size, MAP_LIGHT_PACK_PORTAL_LIGHT);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(AmatPackFilter(file), 0u);
    auto* material = static_cast<AmatDx9Material*>(const_cast<void*>(
        PackFileLockChunkChecked(file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef)));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(AmatDx9Validate(material, 0, "PortalLight"), 0u);
    ASSERT_EQ(material->techniques.Count(), 1u);
    const AmatDx9Technique& technique = AmatRecords(material->techniques)[0];
    ASSERT_EQ(technique.passes.Count(), 1u);
    const AmatDx9Pass& pass = AmatRecords(technique.passes)[0];
    ASSERT_EQ(pass.effects.Count(), 1u);
    const AmatDx9Effect& effect = *AmatRecords(pass.effects)[0].Get();
    EXPECT_EQ(uint64_t(effect.token), AMAT_TOKEN_DEFAULT);
    const uint32_t* block = effect.renderStates.Data();
    ASSERT_GE(effect.renderStates.Count(), 2u);
    uint32_t states = 0;
    for (uint32_t word = 0; word < 2; ++word) {
        for (uint32_t bit = 0; bit < 32; ++bit) {
            if (!(block[word] >> bit & 1))
                continue;
            ++states;
            EXPECT_NE(DxShaderRenderStateDefault(word * 32 + bit), DX_STATE_NODEF) << word * 32 + bit;
        }
    }
    EXPECT_EQ(states, 3u);  // blending on, one and one
    file->UnlockChunk(AMAT_CHUNK_DX9);
    file->Release();
}

}  // namespace
