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
#include <string>

namespace NModel {

// A small mesh skinned to "Pelvis", which every foot-test rig has.
inline constexpr const char* kModelIKFootTestMesh = R"(mesh Body skinned material 0
material-name Skin
bind Pelvis
vertex 0 0 -1    0 0 -1   0 0   0 1
vertex 0.2 0 -1  0 0 -1   1 0   0 1
vertex 0 0.2 -1  0 0 -1   0 1   0 1
tri 0 1 2
)";

class CModelIKFootTest : public CModelTest {
protected:
    // The model of the rig's bones under name, with the test mesh, finalized.
    void Load(const char16_t* name, const char* bones) {
        m_model = Finalized(Put(name, std::string(bones) + kModelIKFootTestMesh));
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
