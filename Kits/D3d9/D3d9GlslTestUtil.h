#pragma once
// Test support for the GLSL texts: glslangValidator's verdict on a text.

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include "Kits/D3d9/D3d9Glsl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// glslangValidator's messages for a text of the stage ("vert" or "frag"),
// empty when it accepts the text. The text is checked as GLSL source for a
// GL driver: no SPIR-V target, whose rules (a location for every uniform)
// the texts do not follow.
inline std::string D3dGlslTestValidatorErrors(const std::string& text, const char* stage) {
    CTestFolder folder("kx-glsl");
    if (!folder.Valid())
        return "no temporary folder";
    const std::string path = folder.Path(std::string("stage.") + stage);
    TestWriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    const std::string output = TestCommandOutput("glslangValidator -S " +
                                                 std::string(stage) + " " + path +
                                                 " 2>&1; echo \"exit $?\"");
    if (output.size() >= 7 && output.compare(output.size() - 7, 7, "exit 0\n") == 0)
        return std::string();
    return output.empty() ? std::string("glslangValidator did not run") : output;
}

// Checks a text with glslangValidator; the test skips when it is missing.
#define D3D_GLSL_TEST_VALID(text, stage)                                                    \
    do {                                                                                    \
        TEST_REQUIRE(TestHasProgram("glslangValidator"), "glslangValidator is not installed"); \
        EXPECT_EQ(D3dGlslTestValidatorErrors(text, stage), "") << (text);                   \
    } while (0)
