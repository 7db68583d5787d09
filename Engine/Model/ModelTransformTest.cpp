// The world transform, the pose push and the level-of-detail request.

#include "Engine/Model/ModelBones.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelTestUtil.h"

#include "Engine/Gr/GrModel.h"
#include "Kits/Anim/Anim.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace NModel;

namespace {

// Exercises the world matrix, the pose push and the level-of-detail calls on a finalized skinned
// model that has a renderer model. The tests write the model's fields directly to set up states,
// call one method, then read back fields, palette and log. The report flags are process-wide, so a
// test that expects a report saves the flag, clears it and restores it at the end; otherwise an
// earlier report would silence the expected one. Each test releases the model it made.
class ModelTransformTest : public CModelTest {
protected:
    // A finalized skinned model with a renderer model whose palette holds
    // its bones.
    CModel* NewModel() {
        CModel* model = Finalized(Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText()));
        GiveRendererModel(model);
        return model;
    }
};

// The report line of an invalid matrix.
std::u16string ModelTransformTestReport(const CModel* model, const char* what, const std::string& text) {
    char line[256];
    std::snprintf(line, sizeof(line), "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(model)), what,
                  text.c_str());
    // Widens byte by byte, which gives the right UTF-16 only for ASCII text; the log catcher
    // returns UTF-16 strings to compare with.
    return std::u16string(line, line + std::strlen(line));
}

bool ModelTransformTestIsIdentity(const Transform& m) {
    Transform identity;
    MathTransformIdentity(&identity);
    // A bitwise comparison, stricter than comparing floats: an element of -0.0 would not pass for
    // 0.0.
    return std::memcmp(&m, &identity, sizeof(m)) == 0;
}

TEST_F(ModelTransformTest, AValidMatrixBecomesTheWorldTransform) {
    CModel* model = NewModel();
    const struct {
        float scale;
        float expectedScale;
    } cases[] = {{1.0f, 1.0f}, {2.0f, 2.0f}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.scale);
        Transform m;
        // Fills the matrix first; the translation then goes into the last column, so row 0 at
        // scale 2 reads {2, 0, 0, 1}.
        MathTransformScale(&m, Vec3{item.scale, item.scale, item.scale});
        m.m[0][3] = 1;
        m.m[1][3] = 2;
        m.m[2][3] = 3;
        // Cleared on each pass, so the check after the call proves that this SetTransform set the
        // flag.
        model->m_flags &= ~MODEL_FLAG_TRANSFORM_DIRTY;
        model->SetTransform(m);
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
        Vec4 rows[3];
        model->GetTransform(&rows[0], &rows[1], &rows[2]);
        EXPECT_EQ(rows[0], (Vec4{item.scale, 0, 0, 1}));
        EXPECT_EQ(rows[1], (Vec4{0, item.scale, 0, 2}));
        EXPECT_EQ(rows[2], (Vec4{0, 0, item.scale, 3}));
        EXPECT_FLOAT_EQ(model->GetScale(), item.expectedScale);
    }
    model->Release();
}

// An invalid matrix is replaced by identity; the report is made once per
// process (the flag stays set after the first).
TEST_F(ModelTransformTest, AnInvalidMatrixBecomesIdentity) {
    CModel* model = NewModel();
    const bool reported = CModel::s_transformReported;
    CModel::s_transformReported = false;
    CLogReportCatcher log;
    // One input for each kind of rejection: a zero y scale, a translation that is finite but too
    // large, and a NaN on the diagonal.
    const struct {
        const char* what;
        float diagonal;
        float translation;
    } cases[] = {
        {"singular", 0.0f, 1.0f},
        {"far away", 1.0f, 2e10f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        Transform m;
        MathTransformScale(&m, Vec3{1.0f, item.diagonal, 1.0f});
        m.m[0][3] = item.translation;
        model->SetTransform(m);
        EXPECT_TRUE(ModelTransformTestIsIdentity(model->m_transform));
        EXPECT_TRUE(CModel::s_transformReported);
        // Identity is what gets stored, so the scaled flag is clear and the scale is exactly 1.
        EXPECT_EQ(model->GetScale(), 1.0f);
    }
    // Three bad matrices give one line: the first sets the flag and the other two are replaced
    // silently.
    EXPECT_EQ(log.Texts(),
              std::vector<std::u16string>{ModelTransformTestReport(model, "Input", "SetTransform, \n")});
    CModel::s_transformReported = reported;
    model->Release();
}

// The context is the test's own vector, so it must outlive any push made while the callback is
// set.
void ModelTransformTestPrePush(IModel* model, void* context, uint32_t phase) {
    auto* calls = static_cast<std::vector<std::pair<IModel*, uint32_t>>*>(context);
    calls->push_back({model, phase});
}

// The push calls the pre-push callback, writes each bone's composite into
// the renderer's palette (an invalid one as identity, reported once) and
// hands the instance transforms over.
TEST_F(ModelTransformTest, ThePushWritesTheCompositePalette) {
    CModel* model = NewModel();
    std::vector<std::pair<IModel*, uint32_t>> calls;
    model->SetPrePushCallback(ModelTransformTestPrePush, &calls);
    Transform rest[2];
    // Taken before the pose is disturbed, as the reference for bones 0 and 1. The two-entry array
    // also shows that the write stops at the room given and returns 2.
    ASSERT_EQ(ModelWriteCompositePalette(model->m_skeleton, model->m_worldPose, rest, 2), 2u);
    Matrix* world = Granny::GetWorldPose4x4Array(model->m_worldPose);
    // Row 3 holds the translation here, so this moves bone 1 by 5 along x and shows up as m[0][3]
    // in the palette.
    world[1].m[3][0] += 5.0f;
    // Makes bone 2 invalid while bones 0 and 1 stay valid, so the replacement can be seen to touch
    // one entry alone.
    world[2].m[0][0] = std::numeric_limits<float>::quiet_NaN();
    Transform instances[2];
    MathTransformTranslation(&instances[0], Vec3{1, 0, 0});
    MathTransformTranslation(&instances[1], Vec3{0, 1, 0});
    model->m_instanceTransforms.Add(instances, 2);
    const bool reported = CModel::s_poseReported;
    CModel::s_poseReported = false;
    model->m_flags &= ~MODEL_FLAG_POSE_PUSHED;
    CLogReportCatcher log;

    model->PushTransforms();
    EXPECT_EQ(calls, (std::vector<std::pair<IModel*, uint32_t>>{{model, 0}}));
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_POSE_PUSHED);
    Transform* palette = nullptr;
    ASSERT_GE(GrModelGetTransforms(model->m_model, &palette), model->GetBoneCount());
    // Bone 0 was not altered, so its entry must match the reference byte for byte.
    EXPECT_EQ(std::memcmp(&palette[0], &rest[0], sizeof(Transform)), 0);
    EXPECT_FLOAT_EQ(palette[1].m[0][3], rest[1].m[0][3] + 5.0f);
    EXPECT_TRUE(ModelTransformTestIsIdentity(palette[2]));
    EXPECT_TRUE(CModel::s_poseReported);
    // The expected text names bone 2 alone, in the same "bone(index,name)" form that the push
    // builds.
    const std::string bone = std::string("bone(2,") + model->m_skeleton->Bones.Data()[2].Name.Get() + "), \n";
    const std::vector<std::u16string> once{ModelTransformTestReport(model, "PushTransforms", bone)};
    EXPECT_EQ(log.Texts(), once);
    // The flag set by the first push keeps this one from adding a line to the log.
    model->PushTransforms();
    EXPECT_EQ(log.Texts(), once) << "once per process";
    uint32_t count = 0;
    const Transform* given = nullptr;
    const uint32_t* words = nullptr;
    uint32_t visible = 0;
    const uint32_t* bits = nullptr;
    IGrModelGetInstances(model->m_model, &count, &given, &words, &visible, &bits);
    ASSERT_EQ(count, 2u);
    // The second instance was a translation of 1 along y, which lands in row 1 of the last column.
    EXPECT_EQ(given[1].m[1][3], 1.0f);
    CModel::s_poseReported = reported;
    model->Release();
}

TEST_F(ModelTransformTest, TheLevelOfDetailAnswersAndRequests) {
    CModel* model = NewModel();
    const struct {
        float current;
        uint64_t flags;
        uint32_t level;
        bool reduced;
    } answers[] = {
        {0.0f, CModel::MODEL_FLAG_LOD1_ONLY_MESH, 0, false},
        {1.5f, CModel::MODEL_FLAG_LOD1_ONLY_MESH, 1, true},
        {1.5f, CModel::MODEL_FLAG_LOD2_ONLY_MESH, 1, false},
        {2.0f, CModel::MODEL_FLAG_LOD2_ONLY_MESH, 2, true},
        {2.0f, 0, 2, false},
    };
    // Each case adds its flags to this saved set, so a LOD flag from one case cannot leak into the
    // next.
    const uint64_t kept = model->m_flags;
    for (const auto& item : answers) {
        SCOPED_TRACE(item.current);
        model->m_lod[CModel::MODEL_LOD_CURRENT] = item.current;
        model->m_flags = kept | item.flags;
        // Starts as the opposite of the expected answer, so a GetLod that left it unwritten would
        // fail.
        bool reduced = !item.reduced;
        EXPECT_EQ(model->GetLod(&reduced), item.level);
        EXPECT_EQ(reduced, item.reduced);
    }
    model->m_flags = kept;
    model->m_lod[CModel::MODEL_LOD_CURRENT] = 0.0f;

    // The first request shows at once; a later one fades from the level shown.
    model->SetLod(7);
    // The request for 7 is limited to level 2, and with nothing to fade from, all three levels
    // take that value.
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_CURRENT], 2.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 2.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_PREVIOUS], 2.0f);
    model->SetLod(0);
    // The level shown stays at 2 while only the target drops to 0.
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_CURRENT], 2.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 0.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TRANSITION], 0.5f);
    // A model sampled this frame without level 1 meshes asks for level 0.
    model->m_flags |= MODEL_FLAG_SAMPLED_THIS_FRAME;
    model->m_flags |= CModel::MODEL_FLAG_LOD1_ONLY_MESH;
    model->SetLod(2);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 0.0f);
    // With this flag added the same request for level 2 is granted, although the two flags that
    // held it at 0 are still set.
    model->m_flags |= CModel::MODEL_FLAG_GLOW_PROPERTY;
    model->SetLod(2);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 2.0f);
    // Puts back the model's real flags before the release, dropping the ones forced on above.
    model->m_flags = kept;
    model->Release();
}

}  // namespace
