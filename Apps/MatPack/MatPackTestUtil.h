#pragma once
// Tests of material packs: a stored word array's words, and whether a pixel
// shader reads only the texture coordinates (and components) that the
// vertex shader generated for an effect's texGen writes.

#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/GrMaterialPack.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

inline std::vector<uint32_t> MatPackTestWords(const NPackFile::TPackArray<uint32_t>& array) {
    std::vector<uint32_t> words;
    for (unsigned i = 0; i < array.Count(); ++i)
        words.push_back(AmatArrayWord(array, i));
    return words;
}

// Write masks of the texcoord declarations of a program's inputs (pixel)
// or outputs (vertex), by usage index.
inline std::map<unsigned, uint32_t> MatPackTestTexcoords(const SD3dShaderProgram& program) {
    std::map<unsigned, uint32_t> masks;
    for (const SD3dShaderDecl& decl : program.decls) {
        const bool io = decl.reg.type == (program.kind == D3D_SHADER_PIXEL ? D3DSPR_INPUT : D3DSPR_OUTPUT);
        if (io && decl.usage == D3DDECLUSAGE_TEXCOORD)
            masks[decl.usageIndex] = decl.reg.writeMask;
    }
    return masks;
}

// The effect's vertex shader generated for the vertex format, and its
// pixel shader, parse; every texcoord the pixel shader reads is written.
inline void MatPackTestEffectShadersMatch(const AmatDx9Material& m, const AmatDx9Effect& e, uint32_t fvf) {
    const std::vector<uint32_t> texGen = MatPackTestWords(e.texGen);
    TFArray<uint32_t> output, bindings;
    ASSERT_TRUE(DxGenVS(&output, &bindings, 0, fvf, uint32_t(texGen.size()), texGen.data(), 0, 0, 0x300));
    SD3dShaderProgram vs, ps;
    ASSERT_EQ(D3dShaderParse(output.Ptr(), D3D_SHADER_VERTEX, &vs), D3D_OK);
    const std::vector<uint32_t> tokens = MatPackTestWords(AmatRecords(m.shaders)[uint32_t(e.pixelShader)].shader);
    ASSERT_EQ(D3dShaderParse(tokens.data(), D3D_SHADER_PIXEL, &ps), D3D_OK);
    const std::map<unsigned, uint32_t> written = MatPackTestTexcoords(vs);
    for (const auto& [index, mask] : MatPackTestTexcoords(ps)) {
        ASSERT_EQ(written.count(index), 1u) << "texcoord" << index;
        EXPECT_EQ(mask & ~written.at(index), 0u) << "texcoord" << index;
    }
}
