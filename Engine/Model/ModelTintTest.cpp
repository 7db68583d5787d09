// The tint: stored in the submodel records of a finalized model, kept in the
// effect component when it must wait or pass on, answered by GetTint.

#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace NModel {

namespace {

using TintValue = std::array<float, 4>;

const Token64 kTintTechnique = Token64FromStr("Glow");
const TintValue kTintValue = {0.25f, 0.5f, 0.75f, 1.0f};
const TintValue kTintZeros = {};

std::string TintTestText() {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
           "permutation A\nmaterial Skin -\npermutation B\nmaterial Skin -\n";
}

class ModelTintTest : public CModelTest {
protected:
    CModel* Built() {
        CModel* model = Finalized(Put(u"Models/Tint.modl", TintTestText()));
        model->CreateGrResources();
        EXPECT_GE(model->m_submodelData.Count(), 2u);
        for (ModelSubmodelData& record : model->m_submodelData)
            record.flags &= ~uint32_t(ModelSubmodelData::FLAG_CONSTANTS_CHANGED);
        model->m_appearanceLink.Unlink();
        return model;
    }
    // Every submodel record holds the tint; changed tells the flag bit 6.
    static void ExpectRecords(const CModel* model, Token64 technique, const TintValue& value, bool changed) {
        for (uint32_t i = 0; i < model->m_submodelData.Count(); ++i) {
            const ModelSubmodelData& record = model->m_submodelData[i];
            EXPECT_EQ(record.constantToken, technique) << i;
            EXPECT_EQ(TintValue({record.constantValue[0], record.constantValue[1], record.constantValue[2],
                                 record.constantValue[3]}),
                      value)
                << i;
            EXPECT_EQ(bool(record.flags & ModelSubmodelData::FLAG_CONSTANTS_CHANGED), changed) << i;
        }
    }
    static TintValue Tint(const CModel* model, Token64* technique) {
        TintValue value;
        model->GetTint(technique, value.data());
        return value;
    }
};

}  // namespace

// A finalized model without effect component takes the tint into every
// submodel record at once, marks them and joins the appearance list; the
// same tint again changes nothing.
TEST_F(ModelTintTest, AFinalizedModelStoresTheTintInEverySubmodel) {
    CModel* model = Built();
    ExpectRecords(model, CModel::MODEL_TINT_DEFAULT_TECHNIQUE, kTintZeros, false);
    model->SetTint(kTintTechnique, kTintValue.data(), false);
    EXPECT_EQ(model->m_effectc, nullptr);
    ExpectRecords(model, kTintTechnique, kTintValue, true);
    EXPECT_TRUE(model->m_appearanceLink.IsLinked());
    Token64 technique = 0;
    EXPECT_EQ(Tint(model, &technique), kTintValue);
    EXPECT_EQ(technique, kTintTechnique);

    for (ModelSubmodelData& record : model->m_submodelData)
        record.flags &= ~uint32_t(ModelSubmodelData::FLAG_CONSTANTS_CHANGED);
    model->m_appearanceLink.Unlink();
    model->SetTint(kTintTechnique, kTintValue.data(), false);
    ExpectRecords(model, kTintTechnique, kTintValue, false);
    EXPECT_FALSE(model->m_appearanceLink.IsLinked());
    model->Release();
}

// A model without submodels answers the default technique and zeros; the
// default tint creates nothing on it.
TEST_F(ModelTintTest, AModelWithoutSubmodelsKeepsTheDefaultTint) {
    CModel* model = ModelTestNewEmpty();
    model->SetTint(CModel::MODEL_TINT_DEFAULT_TECHNIQUE, kTintZeros.data(), false);
    EXPECT_EQ(model->m_effectc, nullptr);
    Token64 technique = 0;
    EXPECT_EQ(Tint(model, &technique), kTintZeros);
    EXPECT_EQ(technique, 183330u);
    model->Release();
}

// Before finalization another tint waits in the effect component; the
// records take it when the renderer resources are built.
TEST_F(ModelTintTest, ATintBeforeFinalizationReachesTheNewResources) {
    CModel* model = ModelTestCreate(Put(u"Models/Tint.modl", TintTestText()));
    ASSERT_FALSE(model->IsLoadFinalized());
    model->SetTint(kTintTechnique, kTintValue.data(), false);
    ASSERT_NE(model->m_effectc, nullptr);
    EXPECT_EQ(model->m_effectc->m_tintTechnique, kTintTechnique);
    EXPECT_EQ(model->m_effectc->m_flags & CEffectComponent::EFFECT_FLAG_PROPAGATE_TINT, 0u);
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    model->m_appearanceLink.Unlink();
    model->CreateGrResources();
    ExpectRecords(model, kTintTechnique, kTintValue, true);
    EXPECT_TRUE(model->m_appearanceLink.IsLinked());
    model->Release();
}

// A tint to pass on is kept in the component with its flag and still
// reaches the model's own records; a later one without clears the flag.
TEST_F(ModelTintTest, APropagatedTintIsKeptWithItsFlag) {
    CModel* model = Built();
    model->SetTint(kTintTechnique, kTintValue.data(), true);
    ASSERT_NE(model->m_effectc, nullptr);
    EXPECT_NE(model->m_effectc->m_flags & CEffectComponent::EFFECT_FLAG_PROPAGATE_TINT, 0u);
    ExpectRecords(model, kTintTechnique, kTintValue, true);
    model->SetTint(CModel::MODEL_TINT_DEFAULT_TECHNIQUE, kTintZeros.data(), false);
    EXPECT_EQ(model->m_effectc->m_flags & CEffectComponent::EFFECT_FLAG_PROPAGATE_TINT, 0u);
    ExpectRecords(model, CModel::MODEL_TINT_DEFAULT_TECHNIQUE, kTintZeros, true);
    model->Release();
}

// A tint passed on reaches the children of link flag 0x20 and theirs, in
// their records and, after their appearance update, in what the renderer
// draws; a tint kept to the parent, or a child without the flag, keeps the
// default.
TEST_F(ModelTintTest, ATintPassesDownLinkFlag0x20) {
    const struct {
        uint32_t linkFlags;
        bool propagate;
        bool reaches;
    } cases[] = {{0x20, true, true}, {0x20, false, false}, {0, true, false}};
    const SModelTestTechnique tinted = {kTintTechnique, kTintValue};
    const SModelTestTechnique plain = {CModel::MODEL_TINT_DEFAULT_TECHNIQUE, kTintZeros};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << test.linkFlags << " propagate " << test.propagate);
        CModel* body = Built();
        const SModelTestSwords swords = LinkSwords(body, "Hips", test.linkFlags);
        body->SetTint(kTintTechnique, kTintValue.data(), test.propagate);
        for (CModel* child : {swords.child, swords.grandchild, swords.plain}) {
            const bool reached = test.reaches && child != swords.plain;
            Token64 technique = 0;
            EXPECT_EQ(Tint(child, &technique), reached ? kTintValue : kTintZeros);
            EXPECT_EQ(technique, reached ? kTintTechnique : CModel::MODEL_TINT_DEFAULT_TECHNIQUE);
            child->UpdateAppearance(0);
            EXPECT_EQ(ModelTestSubmodelTechnique(child, 0), reached ? tinted : plain);
        }
        UnlinkSwords(body, swords);
        body->Release();
    }
}

}  // namespace NModel
