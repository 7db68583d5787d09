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

// By usage index, the components of the texcoords a pixel shader declares
// as inputs, or that a vertex shader's instructions write to the outputs
// it declares as texcoords (a declaration alone writes nothing).
inline std::map<unsigned, uint32_t> MatPackTestTexcoords(const SD3dShaderProgram& program) {
    const bool pixel = program.kind == D3D_SHADER_PIXEL;
    std::map<unsigned, uint32_t> masks;
    for (const SD3dShaderDecl& decl : program.decls) {
        if (decl.reg.type != (pixel ? D3DSPR_INPUT : D3DSPR_OUTPUT) || decl.usage != D3DDECLUSAGE_TEXCOORD)
            continue;
        uint32_t written = 0;
        for (const SD3dShaderInstr& instr : program.instrs)
            if (instr.hasDst && instr.dst.type == decl.reg.type && instr.dst.number == decl.reg.number)
                written |= instr.dst.writeMask;
        masks[decl.usageIndex] = pixel ? decl.reg.writeMask : decl.reg.writeMask & written;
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
