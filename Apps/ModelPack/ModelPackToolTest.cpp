// The ModelPack tool end to end: the example of docs/model-pack.md in, the
// model file and its glTF out; faults and usage.

#include "Apps/ModelPack/ModelPack.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

namespace {

// The rotations are quaternions with w last: 0 0 -0.3826834 0.9238795 is a turn of -45 degrees
// about z. The animation starts and ends at the bone's own rest rotation and passes through no
// rotation at 0.5.
const char s_modelPackToolExample[] = R"(skeleton Arm
bone Shoulder - 0 1.5 0
bone Elbow Shoulder 0.3 0 0  0 0 -0.3826834 0.9238795
mesh Sleeve skinned material 0
bind Shoulder Elbow
vertex 0 1.5 0    0 1 0  0 0   0 1
vertex 0.3 1.5 0  0 1 0  1 0   0 0.5 1 0.5
vertex 0.6 1.3 0  0 1 0  1 1   1 1
tri 0 1 2
lod 0 1 2
permutation Default
material Cloth Materials/cloth.amat sort 2
texture Textures/cloth.tex
animation Wave 1
rot Elbow 0    0 0 -0.3826834 0.9238795
rot Elbow 0.5  0 0 0 1
rot Elbow 1    0 0 -0.3826834 0.9238795
event 0.5 Top
mask ArmOnly 0
weight Elbow 1
mirror x
)";

class ModelPackTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        // The array ends with the literal's zero byte; the - 1 keeps it out of the file, so the
        // tool reads text only.
        TestWriteFile(m_folder.Path("arm.txt"), std::vector<uint8_t>(std::begin(s_modelPackToolExample),
                                                                     std::end(s_modelPackToolExample) - 1));
    }
    // Only the program's path is quoted. The arguments reach the shell as they are, which lets a
    // test append redirections, && or echo $?.
    std::string Run(const std::string& arguments) {
        return TestCommandOutput(std::string("'") + KX_MODEL_PACK + "' " + arguments);
    }

    CTestFolder m_folder{"ModelPackTool"};
};

TEST_F(ModelPackTool, WritesTheModelFileAndItsGltf) {
    for (const char* gltf : {"arm.glb", "arm.gltf"}) {
        // The echo runs only on exit code 0, so this exact output shows both that the tool
        // succeeded and that it printed nothing to stdout.
        EXPECT_EQ(Run(m_folder.Path("arm.txt") + " " + m_folder.Path("arm.modl") + " --gltf " + m_folder.Path(gltf) +
                      " && echo built"),
                  "built\n");
        SModelPackDesc desc;
        std::vector<uint8_t> expected;
        std::string error;
        ASSERT_TRUE(ModelPackParse(s_modelPackToolExample, &desc, &error)) << error;
        ASSERT_TRUE(ModelPackBuild(desc, &expected, &error)) << error;
        // The same text built in this process must give the same bytes as the tool's file.
        EXPECT_EQ(TestReadFile(m_folder.Path("arm.modl")), expected);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(m_folder.Path(gltf), 0);
        ASSERT_NE(scene, nullptr) << gltf << ": " << importer.GetErrorString();
        EXPECT_EQ(scene->mNumAnimations, 1u) << gltf;
        EXPECT_NE(scene->mRootNode->FindNode("Elbow"), nullptr) << gltf;
    }
}

TEST_F(ModelPackTool, FaultsAndUsageExitWithAMessage) {
    TestWriteFile(m_folder.Path("bad.txt"), {'b', 'o', 'n', 'e', '\n'});
    // With stderr joined to stdout, the output holds the message first and then the exit code on
    // its own line.
    EXPECT_EQ(Run(m_folder.Path("bad.txt") + " " + m_folder.Path("bad.modl") + " 2>&1; echo $?"),
              "ModelPack: line 1: wrong number of words: \"bone\"\n1\n");
    // Parsing fails before the tool opens its output, so there is nothing to read back.
    EXPECT_TRUE(TestReadFile(m_folder.Path("bad.modl")).empty());
    EXPECT_EQ(Run(m_folder.Path("none.txt") + " x.modl 2>&1; echo $?"),
              "ModelPack: cannot read " + m_folder.Path("none.txt") + "\n1\n");
    // Five arguments are the right count for a glTF, but --glb is not the expected word, so no
    // mode matches and x.modl is not written.
    EXPECT_EQ(Run(m_folder.Path("arm.txt") + " x.modl --glb y.glb 2>/dev/null; echo $?"), "1\n");
    EXPECT_EQ(Run("2>/dev/null; echo $?"), "1\n");
}

}  // namespace
