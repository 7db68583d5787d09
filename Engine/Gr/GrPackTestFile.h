#pragma once
// Test support of the built-in packs: a pack opened and checked with its
// two chunks locked while it lives, and the words of a pack array.

#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using GrPackTestWords = std::vector<uint32_t>;

inline GrPackTestWords GrPackTestArray(const NPackFile::TPackArray<uint32_t>& array) {
    GrPackTestWords words;
    for (unsigned i = 0; i < array.Count(); ++i)
        words.push_back(AmatArrayWord(array, i));
    return words;
}

class CGrPackTestFile {
public:
    explicit CGrPackTestFile(const GrMaterialPackBytes& pack)
        : m_file(pack.data ? PackFileCreateDefault(0, pack.bytes, pack.data) : nullptr) {
        if (!m_file)
            return;
        m_filtered = AmatPackFilter(m_file);
        m_gr = static_cast<const AmatGr*>(PackFileLockChunkChecked(m_file, AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
        m_dx9 = static_cast<AmatDx9Material*>(const_cast<void*>(
            PackFileLockChunkChecked(m_file, AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef)));
    }
    ~CGrPackTestFile() {
        if (!m_file)
            return;
        if (m_gr)
            m_file->UnlockChunk(AMAT_CHUNK_GR);
        if (m_dx9)
            m_file->UnlockChunk(AMAT_CHUNK_DX9);
        m_file->Release();
    }
    CGrPackTestFile(const CGrPackTestFile&) = delete;
    CGrPackTestFile& operator=(const CGrPackTestFile&) = delete;

    IPackFile* m_file;
    uint32_t m_filtered = 0;
    const AmatGr* m_gr = nullptr;
    AmatDx9Material* m_dx9 = nullptr;
};

// Effect k of the first pass of the first technique.
inline const AmatDx9Effect& GrPackTestEffect(const AmatDx9Material& m, unsigned k) {
    const AmatDx9Technique& technique = AmatRecords(m.techniques)[0];
    return *AmatRecords(AmatRecords(technique.passes)[0].effects)[k].Get();
}

// The layout every built-in pack shares: sampler i reads samplerTextures[i]
// with the states samplerStates[i]; one technique "medium_base" for shader
// model 3 with one pass of effectCount effects.
inline void GrPackTestCheckLayout(const AmatDx9Material& m, const std::vector<GrPackTestWords>& samplerStates,
                                  const GrPackTestWords& samplerTextures, size_t effectCount) {
    ASSERT_EQ(m.samplers.Count(), samplerStates.size());
    for (unsigned i = 0; i < m.samplers.Count(); ++i) {
        const AmatDx9Sampler& sampler = AmatRecords(m.samplers)[i];
        EXPECT_EQ(uint64_t(sampler.textureIndex), samplerTextures[i]) << i;
        EXPECT_EQ(GrPackTestArray(sampler.state), samplerStates[i]) << i;
    }
    ASSERT_EQ(m.techniques.Count(), 1u);
    const AmatDx9Technique& technique = AmatRecords(m.techniques)[0];
    EXPECT_STREQ(technique.name.Get(), "medium_base");
    EXPECT_EQ(uint64_t(technique.maxPsVersion), 0x300u);
    EXPECT_EQ(uint64_t(technique.maxVsVersion), 0x300u);
    ASSERT_EQ(technique.passes.Count(), 1u);
    ASSERT_EQ(AmatRecords(technique.passes)[0].effects.Count(), effectCount);
}

// What an effect of a built-in pack holds; both its shaders are in the
// pack, for shader model 3.
struct SGrPackTestEffect {
    uint64_t token;
    GrPackTestWords samplers;
    GrPackTestWords renderStates;
    uint32_t passFlags;
    GrPackTestWords pixelConstants;
    GrPackTestWords vertexConstants;
};

inline void GrPackTestCheckEffect(const AmatDx9Material& m, const AmatDx9Effect& e, const SGrPackTestEffect& want) {
    EXPECT_EQ(uint64_t(e.token), want.token);
    EXPECT_EQ(GrPackTestArray(e.samplerIndex), want.samplers);
    EXPECT_EQ(GrPackTestArray(e.renderStates), want.renderStates);
    EXPECT_EQ(uint64_t(e.passFlags), want.passFlags);
    EXPECT_EQ(e.texGen.Count(), 0u);
    EXPECT_EQ(e.texTransform.Count(), 0u);
    EXPECT_EQ(uint64_t(e.vsGenFlags), 0u);
    ASSERT_LT(uint64_t(e.pixelShader), m.shaders.Count());
    ASSERT_LT(uint64_t(e.vertexShader), m.shaders.Count());  // none generated
    const AmatDx9Shader& ps = AmatRecords(m.shaders)[e.pixelShader];
    const AmatDx9Shader& vs = AmatRecords(m.shaders)[e.vertexShader];
    EXPECT_EQ(AmatArrayWord(ps.shader, 0), 0xFFFF0300u);
    EXPECT_EQ(AmatArrayWord(vs.shader, 0), 0xFFFE0300u);
    EXPECT_EQ(GrPackTestArray(ps.constTokens), want.pixelConstants);
    EXPECT_EQ(GrPackTestArray(vs.constTokens), want.vertexConstants);
}

// The render states that some effect of the pack sets and the device layer
// has no default for (restoring one would stop the client at its first
// draw): depth writes and culling go through the pass flags instead.
inline GrPackTestWords GrPackTestStatesWithoutDefault(const AmatDx9Material& m) {
    GrPackTestWords states;
    for (unsigned t = 0; t < m.techniques.Count(); ++t) {
        const AmatDx9Technique& technique = AmatRecords(m.techniques)[t];
        for (unsigned p = 0; p < technique.passes.Count(); ++p) {
            const AmatDx9Pass& pass = AmatRecords(technique.passes)[p];
            for (unsigned e = 0; e < pass.effects.Count(); ++e) {
                const GrPackTestWords block = GrPackTestArray(AmatRecords(pass.effects)[e].Get()->renderStates);
                for (uint32_t state = 0; block.size() >= 2 && state < 64; ++state)
                    if ((block[state / 32] >> (state % 32) & 1) && DxShaderRenderStateDefault(state) == DX_STATE_NODEF)
                        states.push_back(state);
            }
        }
    }
    return states;
}
