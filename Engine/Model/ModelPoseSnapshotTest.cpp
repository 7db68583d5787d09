// The animate step's snapshot of an unsampled local pose.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelPoseSnapshot.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/ModelTestFiles.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;

namespace {

// The pushes' own pose change, made after the IK step: a quarter turn of
// the left thigh about x each push.
void PoseSnapTurnThigh(IModel* model, void* context, uint32_t) {
    CModel* self = static_cast<CModel*>(model);
    Granny::Transform* thigh = Granny::GetLocalPoseTransform(self->m_localPose, 2);
    thigh->Orientation = MathQuatMultiply({0.7071068f, 0, 0, 0.7071068f}, thigh->Orientation);
    ++*static_cast<int*>(context);
}

std::vector<Granny::Transform> PoseSnapLocal(const CModel* model) {
    std::vector<Granny::Transform> pose;
    for (uint32_t bone = 0; bone < model->GetBoneCount(); ++bone)
        pose.push_back(*Granny::GetLocalPoseTransform(model->m_localPose, int32_t(bone)));
    return pose;
}

bool PoseSnapSame(const std::vector<Granny::Transform>& a, const std::vector<Granny::Transform>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Granny::Transform)) == 0;
}

class ModelPoseSnapshotTest : public CModelTest {
protected:
    void TearDown() override {
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    CModel* Load() {
        const std::u16string name = u"Models/PoseSnap" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh));
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }

    int m_files = 0;
};

}  // namespace

// A snapshot is taken only of an unsampled pose while IK (or terrain
// orientation, whose spine counter-rotation turns bones) is active; the
// restore puts the pose back as it was.
TEST_F(ModelPoseSnapshotTest, ASnapshotIsTakenOfAnUnsampledPoseUnderIK) {
    const struct {
        const char* what;
        bool ik, terrain, sampled, taken;
    } cases[] = {
        {"IK, unsampled", true, false, false, true},
        {"IK, sampled", true, false, true, false},
        {"terrain orientation, unsampled", false, true, false, true},
        {"no IK", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* model = Load();
        if (c.ik)
            model->EnsureIKComponent()->ikData = ModelIKDataCreate(model);
        if (c.terrain)
            model->TerrainOrientEnable(true);
        if (c.sampled)
            model->m_flags |= MODEL_FLAG_SAMPLED_THIS_FRAME;
        else
            model->m_flags &= ~MODEL_FLAG_SAMPLED_THIS_FRAME;
        const std::vector<Granny::Transform> before = PoseSnapLocal(model);
        CModelPoseSnapshot snapshot(model);
        EXPECT_EQ(snapshot.IsTaken(), c.taken);
        int pushes = 0;
        PoseSnapTurnThigh(model, &pushes, 0);
        snapshot.Restore();
        EXPECT_FALSE(snapshot.IsTaken());
        EXPECT_EQ(PoseSnapSame(PoseSnapLocal(model), before), c.taken);
        Drop(model);
    }
}

// Two unsampled frames under IK end with the local pose they started from,
// although each push turned it; without IK the turns add up.
TEST_F(ModelPoseSnapshotTest, UnsampledFramesUnderIKKeepTheirLocalPose) {
    for (const bool ik : {true, false}) {
        SCOPED_TRACE(ik);
        CModel* model = Load();
        if (ik)
            model->EnsureIKComponent()->ikData = ModelIKDataCreate(model);
        int pushes = 0;
        model->SetPrePushCallback(PoseSnapTurnThigh, &pushes);
        const std::vector<Granny::Transform> start = PoseSnapLocal(model);
        for (int frame = 0; frame < 2; ++frame) {
            model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
            model->AnimateNow();
            ASSERT_FALSE(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME);
        }
        EXPECT_EQ(pushes, 2);
        EXPECT_EQ(PoseSnapSame(PoseSnapLocal(model), start), ik);
        if (!ik) {
            // A half turn about x by now.
            const Quat turned = PoseSnapLocal(model)[2].Orientation;
            const Quat rest = start[2].Orientation;
            const Quat expected = MathQuatMultiply({1, 0, 0, 0}, rest);
            EXPECT_NEAR(std::fabs(turned.x * expected.x + turned.y * expected.y + turned.z * expected.z +
                                  turned.w * expected.w),
                        1.0f, 1e-5f);
        }
        model->SetPrePushCallback(nullptr, nullptr);
        Drop(model);
    }
}
