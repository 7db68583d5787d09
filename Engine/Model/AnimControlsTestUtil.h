/*
 * SetUp builds a two-bone kit model into a byte block and instantiates it. Records then builds one
 * animation blob per duration and puts them into a bank, whose records a test can hand to the
 * controls. Model and clips meet by the name "Hero", which the model shares with the one track
 * group of each clip.
 */
#pragma once
// A kit model, an instance of it and animation records of chosen durations
// for the tests of the plain and compound controls.

#include "Engine/Model/AnimControls.h"
#include "Engine/Model/ModelGlueTestUtil.h"

#include "Kits/Anim/AnimTestData.h"

#include <gtest/gtest.h>

#include <vector>

class AnimControlsTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        Granny::ModelDesc desc;
        desc.name = "Hero";
        desc.skeleton.name = "Hero";
        Granny::MakeIdentity(&desc.initialPlacement);
        for (const char* name : {"Root", "Arm"}) {
            Granny::BoneDesc bone;
            bone.name = name;
            // The first bone finds the list still empty and becomes the root; the second gets
            // parent index 0, so Root has to come before Arm.
            bone.parentIndex = desc.skeleton.bones.empty() ? Granny::NO_PARENT : 0;
            Granny::MakeIdentity(&bone.localTransform);
            MathMatrixIdentity(&bone.inverseWorld4x4);
            desc.skeleton.bones.push_back(bone);
        }
        const uint32_t offset = Granny::BuildModel(desc, &m_modelBlock);
        // Taken only after the build has filled the vector: resizing the block later would leave
        // this pointer dangling.
        m_model = reinterpret_cast<const Granny::Model*>(m_modelBlock.data() + offset);
        m_instance.reset(Granny::InstantiateModel(m_model));
        m_skeletonData = m_records.New<ModelSkeletonData>();
        ModelAnimRequestInitToken(&m_request, Token64FromStr("Clip"));
    }

    // One record per duration, each playing one track group on "Hero".
    std::vector<const ModelAnimationData*> Records(const std::vector<float>& durations,
                                                   float moveSpeed = 0.0f) {
        std::vector<ModelGlueTestAnim> anims;
        for (size_t i = 0; i < durations.size(); ++i) {
            Granny::AnimationDesc desc;
            desc.name = "Clip";
            desc.duration = durations[i];
            desc.defaultLoopCount = 1;
            desc.trackGroups.push_back({"Hero", {}, {}});
            // Tokens count from 1, so durations {2, 3} give clips with tokens 1 and 2, none of
            // them zero.
            ModelGlueTestAnim anim{Token64(i + 1), moveSpeed};
            Granny::BuildAnimation(desc, &anim.blob);
            anims.push_back(anim);
        }
        const ModelFileAnimationBank* bank = m_records.Bank(anims);
        std::vector<const ModelAnimationData*> records;
        for (uint32_t i = 0; i < bank->animations.Count(); ++i)
            records.push_back(bank->animations.Data()[i].Get());
        return records;
    }

    // Declared before m_instance, so it is destroyed after it and the model's bytes outlast the
    // instance.
    std::vector<uint8_t> m_modelBlock;
    const Granny::Model* m_model = nullptr;
    AnimTest::InstancePtr m_instance;
    CModelGlueTestRecords m_records;
    ModelSkeletonData* m_skeletonData = nullptr;
    ModelAnimRequest m_request{};
};
