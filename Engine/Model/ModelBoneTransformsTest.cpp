// The root file's bone transforms in the pushed palette.

#include "Engine/Model/ModelBones.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"

#include "Engine/Gr/GrModel.h"
#include "Kits/Anim/Anim.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cstring>

using namespace NModel;

namespace {

glm::mat4 BoneXformGlm(const Transform& t) {
    glm::mat4 m(1.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[c][r] = t.m[r][c];
    return m;
}

float BoneXformDifference(const Transform& ours, const glm::mat4& expected) {
    const glm::mat4 m = BoneXformGlm(ours);
    float worst = 0.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            worst = std::max(worst, std::fabs(m[c][r] - expected[c][r]));
    return worst;
}

class ModelBoneTransformsTest : public CModelTest {
protected:
    // A model whose root file gives Hips an inverse offset that moves by 2
    // in x (Thigh_L's record is the identity and makes none), with a
    // renderer model.
    CModel* Load() {
        ModelResTestFiles::SExtras extras;
        extras.boneOffsets = {{"Hips", {0, 0, 0}, {0, 0, 0, 1}, false}, {"Thigh_L", {0, 0, 0}, {0, 0, 0, 1}, true}};
        FromMemory(u"Models/BoneXform.modl", ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
        CModel* model = Finalized(u"Models/BoneXform.modl");
        GiveRendererModel(model);
        return model;
    }
};

}  // namespace

// The push puts the record's transform before the bone's composite: a
// vertex is first moved by the inverse offset, then posed. The other bones
// keep their composites.
TEST_F(ModelBoneTransformsTest, ThePushAppliesTheRecordBeforeTheComposite) {
    CModel* model = Load();
    ASSERT_EQ(model->m_boneTransforms.Count(), 1u);
    ASSERT_EQ(model->m_boneTransforms[0].boneIndex, 1);
    // A turned and moved Hips, so that the order of the product shows.
    Matrix* world = Granny::GetWorldPose4x4Array(model->m_worldPose);
    world[1].m[0][0] = 0.0f, world[1].m[0][1] = 1.0f, world[1].m[0][2] = 0.0f;
    world[1].m[1][0] = -1.0f, world[1].m[1][1] = 0.0f, world[1].m[1][2] = 0.0f;
    world[1].m[3][1] += 3.0f;
    const uint32_t bones = model->GetBoneCount();
    std::vector<Transform> composites(bones);
    ASSERT_EQ(ModelWriteCompositePalette(model->m_skeleton, model->m_worldPose, composites.data(), bones), bones);

    model->PushTransforms();
    Transform* palette = nullptr;
    ASSERT_GE(GrModelGetTransforms(model->m_model, &palette), bones);
    const glm::mat4 expected = BoneXformGlm(composites[1]) * glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0));
    EXPECT_LT(BoneXformDifference(palette[1], expected), 1e-5f);
    for (uint32_t bone = 0; bone < bones; ++bone) {
        if (bone != 1) {
            EXPECT_EQ(std::memcmp(&palette[bone], &composites[bone], sizeof(Transform)), 0) << bone;
        }
    }
    model->Release();
}

// Records for bones the palette has no room for, or below 0, are skipped.
TEST_F(ModelBoneTransformsTest, RecordsOutsideThePaletteAreSkipped) {
    CModel* model = Load();
    const Transform moved = model->m_boneTransforms[0].transform;
    model->m_boneTransforms.Add({-1, moved});
    Transform palette[2];
    MathTransformIdentity(&palette[0]);
    MathTransformIdentity(&palette[1]);
    model->ApplyBoneTransforms(palette, 1);
    Transform identity;
    MathTransformIdentity(&identity);
    for (const Transform& m : palette)
        EXPECT_EQ(std::memcmp(&m, &identity, sizeof(Transform)), 0);
    model->ApplyBoneTransforms(palette, 2);
    EXPECT_EQ(std::memcmp(&palette[1], &moved, sizeof(Transform)), 0);
    model->Release();
}
