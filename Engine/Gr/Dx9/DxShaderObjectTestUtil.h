#pragma once
// Shader ids of material packs written for the tests: a DX9S chunk of any
// number of samplers, shaders and techniques, on the recording device of
// DxShaderDeviceTest with a shader model 3 adapter.

#include "Engine/Gr/Amat/AmatPackTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderBinary.h"
#include "Engine/Gr/Dx9/DxShaderStateTestUtil.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct DxObjTestSampler {
    uint32_t textureIndex = 0;
    AmatTestWords state;
};

struct DxObjTestTechnique {
    const char* name = "high";
    uint16_t maxPsVersion = 0x300;
    uint16_t maxVsVersion = 0x300;
    std::vector<std::vector<AmatTestEffect>> passes;
};

struct DxObjTestPack {
    std::vector<DxObjTestSampler> samplers;
    std::vector<AmatTestShader> shaders;
    std::vector<DxObjTestTechnique> techniques;
};

// Bytecode the recording backend accepts.
inline const AmatTestWords kDxObjTestPixelCode = {0xFFFF0200u, 0x0000FFFFu};
inline const AmatTestWords kDxObjTestVertexCode = {0xFFFE0200u, 0x0000FFFFu};

// An effect of a token drawn with pixel shader 0 and a generated vertex
// shader.
inline AmatTestEffect DxObjTestEffect(uint64_t token, uint32_t passFlags = 0) {
    AmatTestEffect effect;
    effect.token = token;
    effect.vertexShader = 0xFFFFFFFF;
    effect.passFlags = passFlags;
    return effect;
}

// The DX9S chunk of the pack, version 10.
inline CAmatTestChunk DxObjTestDx9Chunk(const DxObjTestPack& p) {
    CAmatTestChunk c;
    const uint32_t root = c.Reserve(24);
    const uint32_t samplers = c.Reserve(12 * p.samplers.size());
    c.Array(root, uint32_t(p.samplers.size()), samplers);
    for (size_t i = 0; i < p.samplers.size(); ++i) {
        c.U32(samplers + uint32_t(12 * i), p.samplers[i].textureIndex);
        c.Words(samplers + uint32_t(12 * i) + 4, p.samplers[i].state);
    }
    const uint32_t shaders = c.Reserve(26 * p.shaders.size());
    c.Array(root + 8, uint32_t(p.shaders.size()), shaders);
    for (size_t i = 0; i < p.shaders.size(); ++i) {
        const uint32_t at = shaders + uint32_t(26 * i);
        c.Words(at, p.shaders[i].shader);
        c.Words(at + 8, p.shaders[i].constRegisters);
        c.Words(at + 16, p.shaders[i].constTokens);
        c.U16(at + 24, p.shaders[i].instructionCount);
    }
    const uint32_t techniques = c.Reserve(16 * p.techniques.size());
    c.Array(root + 16, uint32_t(p.techniques.size()), techniques);
    for (size_t t = 0; t < p.techniques.size(); ++t) {
        const DxObjTestTechnique& technique = p.techniques[t];
        const uint32_t at = techniques + uint32_t(16 * t);
        c.String(at, technique.name);
        c.U16(at + 12, technique.maxPsVersion);
        c.U16(at + 14, technique.maxVsVersion);
        const uint32_t passes = c.Reserve(8 * technique.passes.size());
        c.Array(at + 4, uint32_t(technique.passes.size()), passes);
        for (size_t k = 0; k < technique.passes.size(); ++k) {
            const std::vector<AmatTestEffect>& effects = technique.passes[k];
            const uint32_t entries = c.Reserve(4 * effects.size());
            c.Array(passes + uint32_t(8 * k), uint32_t(effects.size()), entries);
            for (size_t e = 0; e < effects.size(); ++e) {
                const uint32_t record = c.Reserve(56);
                AmatTestWriteEffect(&c, record, effects[e], true);
                c.Ptr(entries + uint32_t(4 * e), record);
            }
        }
    }
    return c;
}

// One pixel shader of instructionCount instructions and one technique of
// one pass of the effects.
inline DxObjTestPack DxObjTestOnePass(std::vector<AmatTestEffect> effects, uint16_t instructions = 0) {
    DxObjTestPack p;
    p.samplers = {{0, {0x20, 2}}};
    p.shaders = {{kDxObjTestPixelCode, {}, {}, instructions}};
    p.techniques = {{"high", 0x300, 0x300, {std::move(effects)}}};
    return p;
}

// The shader-state device with a shader model 3 adapter; Shader() makes
// shader ids that live until the fixture ends.
class DxShaderObjectTest : public DxShaderDeviceTest {
protected:
    void SetUp() override {
        DxShaderDeviceTest::SetUp();
        m_context.desc.pixelShaderVersion = 0xFFFF0300;
        m_context.desc.vertexShaderVersion = 0xFFFE0300;
        m_context.shaderQuality = 3;
    }
    void TearDown() override {
        DxShaderReleaseAll(&m_context);
        DxFvfDestroyCache(&m_context);
        for (CIGrShader* shader : m_shaders)
            shader->DecRef();
        DxShaderDeviceTest::TearDown();
    }

    // The shader id of the pack with the material flags' variant bits.
    int32_t Shader(const DxObjTestPack& pack, uint32_t materialFlags = 0) {
        AmatTestHeader header;
        header.texCount = 4;
        const CAmatTestChunk gr = AmatTestGrChunk(header, AMAT_GR_VERSION);
        const CAmatTestChunk dx9 = DxObjTestDx9Chunk(pack);
        m_packs.push_back(std::make_unique<AmatTestBytes>(
            AmatTestPack({{AMAT_CHUNK_GR, AMAT_GR_VERSION, &gr}, {AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &dx9}})));
        const AmatTestBytes& bytes = *m_packs.back();
        CIGrShader* shader =
            GrShaderGet(GrShaderDataGetFromData(uint32_t(bytes.size()), bytes.data()), materialFlags, 0);
        shader->IncRef();
        m_shaders.push_back(shader);
        return shader->DdiId();
    }

    // Applies a pass; 0 when none applied.
    uint32_t Begin(int32_t id, uint64_t token, uint32_t itemFlags = 0, uint32_t pass = 0) {
        m_outputs = {};
        return DxShaderBeginPass(&m_context, id, token, itemFlags, pass, &m_outputs);
    }

    std::vector<std::unique_ptr<AmatTestBytes>> m_packs;
    std::vector<CIGrShader*> m_shaders;
    DxShaderPassOutputs m_outputs;
};
