// The MatPack tool end to end: files in, files out, exit codes, the header.

#include "Apps/MatPack/MatPackTool.h"

#include "Apps/MatPack/MatPack.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Writes a small pack description, its include and its shader into a folder, runs the built tool
// on them through the shell, and compares the printed text, exit code and output files with what
// is expected. The fixture writes the three files again before each of its tests, so a test adds
// just the inputs it needs. The array naming function is called directly, without the fixture.
const char s_matPackToolPack[] =
    "include body.inc\n"
    "dx9s 10\n"
    "  shader p file p.psh\n    const 0x30463360 c3\n  end\n"
    "  technique \"medium_base\" ps 0x300\n    pass\n"
    "      effect 0x2CC22\n        ps p\n      end\n    end\n  end\nend\n";
const char s_matPackToolBody[] = "grmt 4\n  texCount 1\nend\n";
const char s_matPackToolShader[] = "ps_3_0\nmov oC0, c3\n";

std::vector<uint8_t> MatPackToolBytes(const char* text) {
    return std::vector<uint8_t>(text, text + strlen(text));
}

class MatPackTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // missing folder.
        ASSERT_TRUE(m_folder.Valid());
        TestWriteFile(m_folder.Path("pack.matpack"), MatPackToolBytes(s_matPackToolPack));
        TestWriteFile(m_folder.Path("body.inc"), MatPackToolBytes(s_matPackToolBody));
        TestWriteFile(m_folder.Path("p.psh"), MatPackToolBytes(s_matPackToolShader));
    }
    // The program path is quoted but the arguments are not, so a test can add redirections or ";
    // echo $?"; folder paths with spaces would be split.
    std::string Run(const std::string& arguments) {
        return TestCommandOutput(std::string("'") + KX_MAT_PACK + "' " + arguments);
    }

    CTestFolder m_folder{"MatPackTool"};
};

TEST_F(MatPackTool, BuildsThePackOfTheDescriptionWithItsFiles) {
    // "built" appears after exit code 0 alone, and the exact comparison also proves that the tool
    // printed nothing to stdout.
    EXPECT_EQ(Run(m_folder.Path("pack.matpack") + " " + m_folder.Path("pack.amat") +
                  " && echo built"),
              "built\n");
    const auto read = [](const std::string& path, std::string* text) {
        const std::vector<uint8_t> bytes = TestReadFile(path);
        text->assign(bytes.begin(), bytes.end());
        return !bytes.empty();
    };
    std::vector<uint8_t> expected;
    std::string error;
    ASSERT_TRUE(MatPackBuild(s_matPackToolPack, m_folder.Path(""), read, &expected, &error))
        << error;
    EXPECT_EQ(TestReadFile(m_folder.Path("pack.amat")), expected);
    // Keeps the equality above from passing on two empty results.
    EXPECT_GT(expected.size(), 100u);
}

TEST_F(MatPackTool, FaultsNameTheFileAndLineAndExit) {
    TestWriteFile(m_folder.Path("bad.matpack"), MatPackToolBytes("grmt 4\n  colour 1\nend\n"));
    const std::string bad = m_folder.Path("bad.matpack");
    EXPECT_EQ(Run(bad + " " + m_folder.Path("bad.amat") + " 2>&1; echo $?"),
              bad + ": line 2: unknown field colour\n1\n");
    EXPECT_TRUE(TestReadFile(m_folder.Path("bad.amat")).empty());
    EXPECT_EQ(Run(m_folder.Path("none.matpack") + " x 2>&1; echo $?"),
              "MatPack: cannot read " + m_folder.Path("none.matpack") + "\n2\n");
    EXPECT_EQ(Run("-h 9x out.h a.matpack 2>/dev/null; echo $?"), "2\n");
    EXPECT_EQ(Run("2>/dev/null; echo $?"), "2\n");
}

TEST_F(MatPackTool, HeaderHoldsPacksAndShaders) {
    const std::string header = m_folder.Path("Packs.h");
    EXPECT_EQ(Run("-h GR " + header + " " + m_folder.Path("pack.matpack") + " " +
                  m_folder.Path("p.psh") + " && echo built"),
              "built\n");
    const std::vector<uint8_t> bytes = TestReadFile(header);
    const std::string text(bytes.begin(), bytes.end());
    // The name joins the prefix GR, PACK for the kind and PACK from pack.matpack; the bytes are
    // the signature 0x4650, low byte first, then the start of the flags.
    EXPECT_NE(text.find("inline constexpr uint8_t GR_PACK_PACK[] = {\n    0x50, 0x46, 0x00,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("inline constexpr uint32_t GR_SHADER_P_PSH[] = {\n    0xFFFF0300,"),
              std::string::npos)
        << text;
    // A vertex shader in a .psh file is refused.
    TestWriteFile(m_folder.Path("v.psh"), MatPackToolBytes("vs_2_0\nmov oPos, c0\n"));
    EXPECT_EQ(Run("-h GR " + header + " " + m_folder.Path("v.psh") + " 2>&1; echo $?"),
              m_folder.Path("v.psh") + ": not a valid pixel shader\n1\n");
}

TEST(MatPackToolNames, ArrayWordsOfFileNames) {
    EXPECT_EQ(MatPackArrayWords("OneTexture.matpack"), "ONE_TEXTURE");
    EXPECT_EQ(MatPackArrayWords("Engine/Gr/BuiltinPacks/LinearDepthIntz.psh"),
              "LINEAR_DEPTH_INTZ");
    // The dot in the folder name must not be taken for the start of the extension.
    EXPECT_EQ(MatPackArrayWords("a.b/Black.vsh"), "BLACK");
    // A digit stays with the word before it, and the capital after it starts a new one.
    EXPECT_EQ(MatPackArrayWords("Pass2Depth.psh"), "PASS2_DEPTH");
}

}  // namespace
