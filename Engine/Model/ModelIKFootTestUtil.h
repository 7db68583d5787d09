#pragma once
// The fixture of the foot-IK tests: one finalized model over a scripted
// ground, solved from its rest pose under a root transform.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKFoot.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/ScriptedGround.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cstring>

namespace NModel {

inline void ModelIKFootExpectNear(const Vec3& got, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

class CModelIKFootTest : public CModelTest {
protected:
    // The model of description under name, finalized.
    void Load(const char16_t* name, const char* description) {
        m_model = Finalized(Put(name, description));
        MathTransformIdentity(&m_root);
    }
    void TearDown() override {
        m_model->m_animateLink.Unlink();
        m_model->Release();
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    // A freshly sampled rest pose under the root, then the IK step.
    void Solve(float dt = 0.1f) {
        const Granny::Skeleton* skeleton = m_model->m_skeleton;
        for (uint32_t i = 0; i < skeleton->Bones.Count(); ++i)
            std::memcpy(Granny::GetLocalPoseTransform(m_model->m_localPose, int32_t(i)),
                        &skeleton->Bones.Data()[i].LocalTransform, sizeof(Granny::Transform));
        m_model->BuildWorldPose(m_root);
        m_model->IKMarkNewPose();
        Matrix root;
        ModelMatrixToGranny(&root, m_root);
        ModelIkUpdate(m_model, root, dt);
    }
    Vec3 Position(const char* bone) const {
        Vec3 position;
        return *m_model->GetBoneWorldPosition(&position, uint32_t(m_model->GetBoneIndex(Token64FromStr(bone))));
    }
    ModelIKFootData& Foot() const { return m_model->m_ikc->ikData->foot; }

    CModel* m_model = nullptr;
    CScriptedGround m_ground;
    Transform m_root;
};

}  // namespace NModel
