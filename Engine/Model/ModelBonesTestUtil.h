#pragma once
// A model instance posed on a small kit skeleton for the bone-matrix and
// billboard tests, with a renderer model whose palette holds every bone and
// a root bank file whose skeleton data carries bone flags.
//
// Bones (parent space): Root at (1, 2, 3) turned 90 degrees about z, Arm
// under it at (0, 1, 0), Rig:Hand under Arm at (0, 0.5, 0), Tip under the
// hand at (0.25, 0, 0). With the identity placement Root's world origin is
// (1, 2, 3), Arm's (0, 2, 3), the hand's (-0.5, 2, 3), Tip's (-0.5, 2.25, 3).

#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGlueTestUtil.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

inline constexpr uint32_t kBonesTestBoneCount = 4;
inline constexpr unsigned kBonesTestFileCategory = 93;  // "Model Assets"

struct ModelBonesTestWorldPoseFree {
    void operator()(Granny::WorldPose* pose) const { Granny::FreeWorldPose(pose); }
};

class CModelBonesTestRig : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrModelTestDevice::SetUp();
        BuildSkeleton();
        m_localMemory.assign(Granny::GetLocalPoseSize(kBonesTestBoneCount) / sizeof(uint64_t) + 1, 0);
        m_localPose = Granny::NewLocalPoseInPlace(kBonesTestBoneCount, m_localMemory.data());
        for (uint32_t i = 0; i < kBonesTestBoneCount; ++i)
            *Granny::GetLocalPoseTransform(m_localPose, int32_t(i)) = Skeleton()->Bones.Data()[i].LocalTransform;
        m_worldPose.reset(Granny::NewWorldPose(kBonesTestBoneCount));
        m_renderer = Make(1, m_geoset.get(), kBonesTestBoneCount);
        ASSERT_NE(m_renderer, nullptr);
        m_model = new (NModel::MODEL_MEM_ARENA, NModel::MODEL_MEM_CATEGORY) NModel::CModel;
        m_model->m_skeleton = Skeleton();
        m_model->m_localPose = m_localPose;
        m_model->m_worldPose = m_worldPose.get();
        m_model->m_model = m_renderer.get();
        MathTransformIdentity(&m_model->m_transform);
    }

    void TearDown() override {
        // The model holds none of the rig's objects when it goes.
        m_model->m_skeleton = nullptr;
        m_model->m_localPose = nullptr;
        m_model->m_worldPose = nullptr;
        m_model->m_model = nullptr;
        m_model->m_animationBanks = nullptr;
        m_model->m_refCount = 1;
        m_model->Release();
        if (m_bank) {
            m_bank->bankModelFile = nullptr;
            delete m_bank;
        }
        delete m_bankFile;
        m_renderer.reset();
        GrModelTestDevice::TearDown();
    }

    const Granny::Skeleton* Skeleton() const {
        return reinterpret_cast<const Granny::Skeleton*>(m_skeletonBytes.data() + m_skeletonOffset);
    }

    // The world pose of the local pose under the model's transform, marked built.
    void Pose() {
        Matrix offset;
        ModelMatrixToGranny(&offset, m_model->m_transform);
        Granny::BuildWorldPose(Skeleton(), 0, kBonesTestBoneCount, m_localPose, &offset, m_worldPose.get());
        m_model->m_flags |= MODEL_FLAG_WORLD_POSE_VALID;
    }

    Matrix* World(int32_t bone) { return Granny::GetWorldPose4x4(m_worldPose.get(), bone); }

    // A ready root bank file whose skeleton data has these bone flags.
    void SetBoneFlags(const std::vector<uint32_t>& flags) {
        auto* data = m_records.New<ModelSkeletonData>();
        auto* words = m_records.New<uint32_t>(unsigned(flags.size()));
        if (!flags.empty())
            std::memcpy(words, flags.data(), flags.size() * sizeof(uint32_t));
        data->boneFlags.Set(words, uint32_t(flags.size()));
        if (!m_bankFile) {
            m_bankFile = new (MEM_ARENA_DEFAULT) NModel::CModelFile(u"Models/Billboard.modl", kBonesTestFileCategory,
                                                                    MEM_ARENA_DEFAULT);
            m_bank = new NModel::ModelAnimBankDirectory(u"Models/Billboard.modl");
            m_bank->bankModelFile = m_bankFile;
        }
        m_bankFile->SetLoadStage(NModel::LOAD_STAGE_LOADED);
        m_bankFile->m_skeletonData = data;
        m_model->m_animationBanks = m_bank;
    }

    NModel::CModel* m_model = nullptr;
    Granny::LocalPose* m_localPose = nullptr;
    std::unique_ptr<Granny::WorldPose, ModelBonesTestWorldPoseFree> m_worldPose;
    GrModelTestPtr m_renderer;
    NModel::CModelFile* m_bankFile = nullptr;
    NModel::ModelAnimBankDirectory* m_bank = nullptr;

private:
    static Granny::Transform BoneAt(const Vec3& position, const Quat& orientation) {
        Granny::Transform t;
        Granny::MakeIdentity(&t);
        t.Flags = Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_ORIENTATION;
        t.Position = position;
        t.Orientation = orientation;
        return t;
    }

    // Built twice: first for the rest world matrices, then with their inverses.
    void BuildSkeleton() {
        const float h = 0.70710678f;
        Granny::SkeletonDesc desc;
        desc.name = "Rig";
        desc.bones = {
            {"Root", Granny::NO_PARENT, BoneAt({1, 2, 3}, {0, 0, h, h}), {}, 0},
            {"Arm", 0, BoneAt({0, 1, 0}, MATH_QUAT_IDENTITY), {}, 0},
            {"Rig:Hand", 1, BoneAt({0, 0.5f, 0}, MATH_QUAT_IDENTITY), {}, 0},
            {"Tip", 2, BoneAt({0.25f, 0, 0}, MATH_QUAT_IDENTITY), {}, 0},
        };
        for (Granny::BoneDesc& bone : desc.bones)
            MathMatrixIdentity(&bone.inverseWorld4x4);
        std::vector<uint8_t> first;
        const uint32_t offset = Granny::BuildSkeleton(desc, &first);
        const auto* skeleton = reinterpret_cast<const Granny::Skeleton*>(first.data() + offset);
        std::unique_ptr<Granny::WorldPose, ModelBonesTestWorldPoseFree> rest(Granny::NewWorldPose(kBonesTestBoneCount));
        Granny::BuildRestWorldPose(skeleton, 0, kBonesTestBoneCount, nullptr, rest.get());
        for (uint32_t i = 0; i < kBonesTestBoneCount; ++i) {
            desc.bones[i].inverseWorld4x4 = *Granny::GetWorldPose4x4(rest.get(), int32_t(i));
            MathMatrixInvert(&desc.bones[i].inverseWorld4x4);
        }
        m_skeletonOffset = Granny::BuildSkeleton(desc, &m_skeletonBytes);
    }

    std::vector<uint8_t> m_skeletonBytes;
    uint32_t m_skeletonOffset = 0;
    std::vector<uint64_t> m_localMemory;
    CModelGlueTestRecords m_records;
};
