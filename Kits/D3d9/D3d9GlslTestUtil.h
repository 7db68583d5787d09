#pragma once
// Test support for the GLSL texts: glslangValidator's verdict on a text.

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include "Kits/D3d9/D3d9Glsl.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A GLSL text and its stage ("vert" or "frag").
struct SD3dGlslTestText {
    std::string text;
    const char* stage;
};

// glslangValidator's messages for the texts, each compiled on its own in
// one run; empty when it accepts them all. The texts are checked as GLSL
// source for a GL driver: no SPIR-V target, whose rules (a location for
// every uniform) the texts do not follow.
inline std::string D3dGlslTestValidatorErrors(const std::vector<SD3dGlslTestText>& texts) {
    CTestFolder folder("kx-glsl");
    if (!folder.Valid())
        return "no temporary folder";
    std::string files;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string path = folder.Path(std::to_string(i) + "." + texts[i].stage);
        TestWriteFile(path, std::vector<uint8_t>(texts[i].text.begin(), texts[i].text.end()));
        files += " " + path;
    }
    const std::string output = TestCommandOutput("glslangValidator" + files + " 2>&1; echo \"exit $?\"");
    if (output.size() >= 7 && output.compare(output.size() - 7, 7, "exit 0\n") == 0)
        return std::string();
    return output.empty() ? std::string("glslangValidator did not run") : output;
}

inline std::string D3dGlslTestValidatorErrors(const std::string& text, const char* stage) {
    return D3dGlslTestValidatorErrors(std::vector<SD3dGlslTestText>{{text, stage}});
}

// Checks a text with glslangValidator; the test skips when it is missing.
#define D3D_GLSL_TEST_VALID(text, stage)                                                    \
    do {                                                                                    \
        TEST_REQUIRE(TestHasProgram("glslangValidator"), "glslangValidator is not installed"); \
        EXPECT_EQ(D3dGlslTestValidatorErrors(text, stage), "") << (text);                   \
    } while (0)

// Assembly text read into a program through the assembler and the parser;
// false (and a test failure) when either refuses it.
inline bool D3dGlslTestProgram(const std::string& assembly, SD3dShaderProgram* program) {
    std::vector<uint32_t> tokens;
    std::string error;
    if (!D3dShaderAssemble(assembly.data(), assembly.size(), &tokens, &error)) {
        ADD_FAILURE() << error << "\n" << assembly;
        return false;
    }
    const ED3dShaderKind kind = (tokens[0] >> 16) == D3D_PS_VERSION_TAG ? D3D_SHADER_PIXEL : D3D_SHADER_VERTEX;
    if (D3dShaderParse(tokens.data(), kind, program) != D3D_OK) {
        ADD_FAILURE() << "refused by the parser\n" << assembly;
        return false;
    }
    return true;
}

// The GLSL text of a vertex or pixel program in assembly; empty when the
// program or its translation fails (a test failure either way).
inline SD3dGlslStage D3dGlslTestTranslate(const std::string& assembly, const SD3dGlslOptions& options = {},
                                          const std::vector<uint16_t>& varyings = {}) {
    SD3dShaderProgram program;
    SD3dGlslStage stage;
    if (!D3dGlslTestProgram(assembly, &program))
        return stage;
    bool written = program.kind == D3D_SHADER_PIXEL
                       ? D3dGlslWritePixel(program, options, varyings, &stage)
                       : D3dGlslWriteVertex(program, options, &stage);
    EXPECT_TRUE(written) << assembly;
    if (!written)
        stage.text.clear();
    return stage;
}
