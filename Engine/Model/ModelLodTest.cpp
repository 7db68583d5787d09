// Level of detail: requests and their cross-fade, what each submodel shows
// through the renderer, the distance rule and the switch distances.

#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace NModel {
namespace {

using LodValues = std::array<float, 4>;

// The body with two reduced index lists (submodels of kinds 0, 1, 2) on
// one material of the given flags, with extra lines after it.
std::string LodBodyText(uint32_t materialFlags = 0, const std::string& extra = {}) {
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
           "permutation Default\nmaterial Skin - id 0 flags " + std::to_string(materialFlags) + "\n" + extra;
}

// A body without reduced lists and a mesh drawn only at level 1.
const char* const kLodReducedOnlyMeshes = R"(
skeleton Rig
bone Root - 0 0 0
mesh Near rigid material 0
vertex 0 0 0  0 0 1  0 0
vertex 1 0 0  0 0 1  1 0
vertex 0 1 0  0 0 1  0 1
tri 0 1 2
mesh Far rigid material 0
mesh-flags 4
vertex 0 0 0  0 0 1  0 0
vertex 1 0 0  0 0 1  1 0
vertex 0 1 0  0 0 1  0 1
tri 0 1 2
permutation Default
material Mat - id 0
)";

// What the renderer shows of one submodel.
struct LodShown {
    bool enabled;
    Token64 technique;
    LodValues value;
    bool operator==(const LodShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LodShown& shown) {
    return out << (shown.enabled ? "on" : "off") << " 0x" << std::hex << shown.technique << std::dec << " ("
               << shown.value[0] << ", " << shown.value[1] << ", " << shown.value[2] << ", " << shown.value[3] << ")";
}

constexpr Token64 kLodDefault = MODEL_TECHNIQUE_DEFAULT;
constexpr Token64 kLodFadeA = MODEL_TECHNIQUE_FADE_A;
constexpr Token64 kLodFadeB = MODEL_TECHNIQUE_FADE_B;
constexpr LodValues kLodZeros = {0, 0, 0, 0};

class ModelLodTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
    }
    void TearDown() override {
        ModelSetLodEnabled(true);
        CModelTest::TearDown();
    }
    CModel* Make(const std::string& description) {
        const std::u16string name = u"Models/Lod" + std::u16string(1, char16_t(u'A' + m_made++)) + u".modl";
        CModel* model = Finalized(Put(name, description));
        EXPECT_NE(model->m_model, nullptr);
        return model;
    }
    static LodShown Shown(CModel* model, uint32_t submodel) {
        const SModelTestTechnique drawn = ModelTestSubmodelTechnique(model, submodel);
        return {(model->m_model->m_submodel[submodel].flags & GrSubmodel::ENABLED) != 0, drawn.technique, drawn.value};
    }
    static std::array<float, 2> Distances(const CModel* model) {
        std::array<float, 2> distances = {};
        model->GetLodDistances(&distances[0], &distances[1]);
        return distances;
    }
    static std::vector<LodShown> AllShown(CModel* model) {
        std::vector<LodShown> shown;
        for (uint32_t i = 0; i < model->m_submodelCount; ++i)
            shown.push_back(Shown(model, i));
        return shown;
    }
    // The first request shows at once; a level request that starts a fade
    // from level 0 to level.
    static void StartFade(CModel* model, uint32_t level) {
        model->SetLod(0);
        model->SetLod(level);
        ASSERT_EQ(model->m_lod[CModel::MODEL_LOD_TRANSITION], 0.5f);
    }
    uint32_t m_made = 0;
};

// Halfway from level 0 to 1 the full and the first reduced submodel fade
// against each other with technique B; at the end the reduced one alone
// shows the default technique. A request during the fade is dropped.
TEST_F(ModelLodTest, AFadeFromLevelZeroToOneCrossesTheTwoSubmodels) {
    CModel* model = Make(LodBodyText());
    ASSERT_EQ(model->m_submodelCount, 3u);
    const LodShown off = {false, kLodDefault, kLodZeros};
    const LodShown full = {true, kLodDefault, kLodZeros};
    EXPECT_EQ(AllShown(model), (std::vector<LodShown>{full, off, off}));

    StartFade(model, 1);
    EXPECT_EQ(model->UpdateAppearance(0.25f), 1u);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_CURRENT], 0.5f);
    EXPECT_EQ(AllShown(model), (std::vector<LodShown>{{true, kLodFadeB, {1, 1, 1, 0.5f}},
                                                      {true, kLodFadeB, {0, 1, 1, 0.5f}},
                                                      off}));
    model->SetLod(2);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 1.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TRANSITION], 0.25f);

    EXPECT_EQ(model->UpdateAppearance(0.25f), 0u);
    EXPECT_EQ(AllShown(model), (std::vector<LodShown>{off, full, off}));
    model->Release();
}

// A steady model gives the renderer nothing again; a changed tint is sent
// once and the change mark is cleared.
TEST_F(ModelLodTest, TheRendererIsToldOnlyWhatChanged) {
    CModel* model = Make(LodBodyText());
    const float other[4] = {9, 9, 9, 9};
    GrModelSetSubmodelConstant(model->m_model, 0, GR_MODEL_CONSTANT_SHADER_KEY, GrVec4A{{9, 9, 9, 9}});
    EXPECT_EQ(model->UpdateAppearance(0.0f), 0u);
    EXPECT_EQ(Shown(model, 0).value, (LodValues{9, 9, 9, 9}));

    ModelSubmodelData& record = model->m_submodelData[0];
    record.constantToken = 0x1234;
    std::copy(other, other + 4, record.constantValue);
    record.constantValue[0] = 2;
    record.flags |= ModelSubmodelData::FLAG_CONSTANTS_CHANGED;
    EXPECT_EQ(model->UpdateAppearance(0.0f), 0u);
    EXPECT_EQ(Shown(model, 0), (LodShown{true, 0x1234, {2, 9, 9, 9}}));
    EXPECT_FALSE(record.flags & ModelSubmodelData::FLAG_CONSTANTS_CHANGED);
    EXPECT_EQ(record.appliedTechnique, kLodDefault);
    model->Release();
}

// The first request (2) shows at once; the next (0) passes 1.5 after
// 0.125 s and reaches 0 after 0.5 s, each submodel fading in its range.
TEST_F(ModelLodTest, ALaterRequestFadesOverHalfASecond) {
    CModel* model = Make(LodBodyText());
    model->SetLod(2);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_CURRENT], 2.0f);
    EXPECT_EQ(model->UpdateAppearance(0.0f), 0u);
    const LodShown off = {false, kLodDefault, kLodZeros};
    EXPECT_EQ(AllShown(model), (std::vector<LodShown>{off, off, {true, kLodDefault, kLodZeros}}));
    model->SetLod(0);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_PREVIOUS], 2.0f);
    const struct {
        float seconds;
        float level;
        uint32_t again;
        std::array<bool, 3> enabled;
    } steps[] = {
        {0.125f, 1.5f, 1, {false, true, true}},
        {0.125f, 1.0f, 1, {false, true, false}},
        {0.25f, 0.0f, 0, {true, false, false}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        EXPECT_EQ(model->UpdateAppearance(step.seconds), step.again);
        EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_CURRENT], step.level);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(model, i).enabled, step.enabled[i]) << i;
    }
    model->Release();
}

// Model bits 13 and 14 and the process switch: at once, or no switching.
TEST_F(ModelLodTest, SwitchesTakeTheLevelAtOnceOrKeepFullDetail) {
    const struct {
        const char* what;
        void (*set)(CModel* model);
        float level;
    } cases[] = {
        {"bit 14: at once", [](CModel* m) { m->SetFlag14Clear(false); }, 1.0f},
        {"bit 13: off", [](CModel* m) { m->SetFlag13Clear(false); }, 0.0f},
        {"off for the process", [](CModel*) { ModelSetLodEnabled(false); }, 0.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Make(LodBodyText());
        StartFade(model, 1);
        item.set(model);
        EXPECT_EQ(model->UpdateAppearance(0.0f), 0u);
        EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_CURRENT], item.level);
        EXPECT_EQ(Shown(model, 1).enabled, item.level == 1.0f);
        EXPECT_EQ(Shown(model, 0).enabled, item.level == 0.0f);
        ModelSetLodEnabled(true);
        model->Release();
    }
}

// The hide conditions: the whole model off, the update asked again for
// the first three; alpha between 0 and 1 on every visible submodel.
TEST_F(ModelLodTest, HiddenModelsAndAlphaChangeWhatIsShown) {
    const struct {
        const char* what;
        uint64_t flags;
        float alpha;
        uint32_t mode;
        uint32_t again;
        LodShown full;
    } cases[] = {
        {"parent hidden", MODEL_FLAG_PARENT_HIDDEN, 1, 0, 1, {false, kLodDefault, kLodZeros}},
        {"no compute", MODEL_FLAG_NO_COMPUTE, 1, 0, 1, {false, kLodDefault, kLodZeros}},
        {"pose not sampled", MODEL_FLAG_IGNORE_ZERO_POSE, 1, 0, 1, {false, kLodDefault, kLodZeros}},
        {"zero pose ignored after a sample", MODEL_FLAG_IGNORE_ZERO_POSE | MODEL_FLAG_POSE_SAMPLED, 1, 0, 0,
         {true, kLodDefault, kLodZeros}},
        {"hidden", MODEL_FLAG_HIDDEN, 1, 0, 0, {false, kLodDefault, kLodZeros}},
        {"alpha 0", 0, 0, 1, 0, {false, kLodDefault, kLodZeros}},
        {"alpha mode 1", 0, 0.5f, 1, 0, {true, kLodFadeB, {0, 0, 0, 0.5f}}},
        {"alpha mode 2", 0, 0.5f, 2, 0, {true, kLodFadeA, {1, 1, 1, 0.5f}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Make(LodBodyText());
        model->m_flags |= item.flags;
        model->SetAlpha(item.alpha, item.mode);
        EXPECT_EQ(model->UpdateAppearance(0.0f), item.again);
        EXPECT_EQ(Shown(model, 0), item.full);
        EXPECT_FALSE(Shown(model, 1).enabled);
        model->Release();
    }
}

// The material's fade flags reach the submodels: snapping hides a fade of
// 0.5 and shows 0.51 fully; drawing only below level 1 fades with
// technique A. A submodel whose visibility bone is off is not drawn.
TEST_F(ModelLodTest, FadeFlagsAndBonesDecideEachSubmodel) {
    const struct {
        const char* what;
        uint32_t materialFlags;
        float seconds;  // from 0.5 s into a fade to level 1
        std::array<LodShown, 2> shown;
    } cases[] = {
        {"snap at 0.5", 0x400, 0.25f, {{{false, kLodDefault, kLodZeros}, {false, kLodDefault, kLodZeros}}}},
        {"snap at 0.51", 0x400, 0.245f, {{{true, kLodDefault, kLodZeros}, {false, kLodDefault, kLodZeros}}}},
        {"below level 1", 0x1000, 0.25f,
         {{{true, kLodFadeA, {1, 1, 1, 0.5f}}, {true, kLodFadeA, {1, 1, 1, 0.5f}}}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Make(LodBodyText(item.materialFlags));
        StartFade(model, 1);
        model->UpdateAppearance(item.seconds);
        EXPECT_EQ(Shown(model, 0), item.shown[0]);
        EXPECT_EQ(Shown(model, 1), item.shown[1]);
        model->Release();
    }
    // Only the fade flags of the material, not its other bits.
    CModel* model = Make(LodBodyText(0x1000 | 0x20 | 0x3));
    EXPECT_EQ(model->m_submodelData[0].flags & 0x27u, 0x6u);
    model->m_submodelBones[0] = 1000;
    model->UpdateAppearance(0.0f);
    EXPECT_FALSE(Shown(model, 0).enabled);
    model->m_submodelBones[0] = -1;
    model->UpdateAppearance(0.0f);
    EXPECT_TRUE(Shown(model, 0).enabled);
    // A kind the file cannot give is not drawn.
    model->m_submodelData[0].kind = 3;
    CAssertCatcher asserts;
    model->UpdateAppearance(0.0f);
    EXPECT_TRUE(asserts.Saw("Unsupported LOD level"));
    EXPECT_FALSE(Shown(model, 0).enabled);
    model->Release();
}

// A mesh drawn only at level 1 fades against the full-detail mesh before it.
TEST_F(ModelLodTest, AReducedOnlyMeshFadesAgainstTheFullMesh) {
    CModel* model = Make(kLodReducedOnlyMeshes);
    ASSERT_EQ(model->m_submodelCount, 2u);
    EXPECT_TRUE(model->m_flags & CModel::MODEL_FLAG_LOD1_ONLY_MESH);
    EXPECT_EQ(AllShown(model),
              (std::vector<LodShown>{{true, kLodDefault, kLodZeros}, {false, kLodDefault, kLodZeros}}));
    StartFade(model, 1);
    EXPECT_EQ(model->UpdateAppearance(0.25f), 1u);
    EXPECT_EQ(AllShown(model),
              (std::vector<LodShown>{{true, kLodFadeB, {1, 1, 1, 0.5f}}, {true, kLodFadeB, {0, 1, 1, 0.5f}}}));
    model->Release();
}

// With 3500 and 7500 the margin of 75 holds a level until passed; a
// nearer level is asked for at once.
TEST_F(ModelLodTest, TheDistanceRuleKeepsAMarginAfterTheFirstRequest) {
    CModel* model = Make(LodBodyText());
    const struct {
        float distance;
        float target;
    } steps[] = {
        {3550, 1}, {100, 0}, {3550, 0}, {3600, 1}, {7550, 1}, {7600, 2}, {5000, 1}, {3499, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.distance);
        model->UpdateLodFromDistance(Vec3{step.distance, 0, 0}, 1.0f);
        EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], step.target);
    }
    // A scaled transform scales the distances; the nearest instance counts.
    Transform scaled = model->m_transform;
    for (int r = 0; r < 3; ++r)
        scaled.m[r][r] = 2.0f;
    model->SetTransform(scaled);
    model->UpdateLodFromDistance(Vec3{10000, 0, 0}, 1.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 1.0f);
    Transform instances[2] = {scaled, scaled};
    instances[0].m[0][3] = -20000.0f;
    instances[1].m[0][3] = 9000.0f;
    model->SetInstanceTransforms(2, instances, nullptr);
    model->UpdateLodFromDistance(Vec3{10000, 0, 0}, 1.0f);
    EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], 0.0f);
    model->Release();
}

// Switch values of at most 1 choose by the size on screen of the renderer
// model's sphere (radius 5 here), with a margin of 0.01 after the first
// request.
TEST_F(ModelLodTest, TheScreenSizeRuleChoosesByTheSphereOnScreen) {
    CModel* model = Make(LodBodyText());
    model->SetLodDistances(0.5f, 0.2f);
    GrModelBlob* blob = GrModelGetBlob(model->m_model);
    ASSERT_TRUE(blob && blob->data);
    GrVectorBox* box = GrModelBlobWorldBound(*blob);
    box->centre = {0, 0, 0, 1};
    box->extent = {3, 4, 0, 0};
    const struct {
        float size;
        float scale;
        float target;
    } steps[] = {
        {0.495f, 1, 1}, {0.6f, 1, 0}, {0.495f, 1, 0}, {0.45f, 1, 1}, {0.195f, 1, 1},
        {0.1f, 1, 2}, {0.3f, 1, 1}, {1.2f, 1, 0}, {0.6f, 4, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.size);
        const float distance = 5.0f / (0.767327f * step.size);
        model->UpdateLodFromDistance(Vec3{distance, 0, 0}, step.scale);
        EXPECT_EQ(model->m_lod[CModel::MODEL_LOD_TARGET], step.target);
    }
    model->Release();
}

// The root file's override wins when above 1 and not below the geometry
// file's.
TEST_F(ModelLodTest, TheRootFilesOverrideWinsWhenLarger) {
    const struct {
        const char* root;
        std::array<float, 2> distances;
    } cases[] = {
        {"lod-override 1500 1\n", {1500, 2000}},
        {"lod-override 500 3000\n", {1000, 3000}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.root);
        CModel* model = Make(LodBodyText(0, "lod-override 1000 2000\n"));
        CModel* root = Make(LodBodyText(0, item.root));
        CModelFile* own = model->m_animationBanks->bankModelFile;
        model->m_animationBanks->bankModelFile = root->GetRootFile();
        model->m_lodDistanceDefault[0] = model->m_lodDistanceDefault[1] = true;
        model->ApplyFileLodOverrides();
        model->m_animationBanks->bankModelFile = own;
        EXPECT_EQ(Distances(model), item.distances);
        root->Release();
        model->Release();
    }
}

// Set values are clamped and stay; file overrides replace only defaults;
// a merged file without overrides and replaced geometry use 800 and 1800.
TEST_F(ModelLodTest, SwitchDistancesComeFromSettersFilesAndDefaults) {
    const struct {
        const char* what;
        const char* extra;
        bool merged;
        bool set;
        std::array<float, 2> distances;
    } cases[] = {
        {"defaults", "", false, false, {3500, 7500}},
        {"file overrides", "lod-override 1000 200000\n", false, false, {1000, 100000}},
        {"one file override", "lod-override 0 9000\n", false, false, {3500, 9000}},
        {"merged", "", true, false, {800, 1800}},
        {"merged with an override", "lod-override 1000 0\n", true, false, {1000, 1800}},
        {"set before", "lod-override 1000 2000\n", true, true, {0, 100000}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Make(LodBodyText(0, item.extra));
        model->m_lodDistanceDefault[0] = model->m_lodDistanceDefault[1] = true;
        model->m_lodDistances[0] = 3500.0f;
        model->m_lodDistances[1] = 7500.0f;
        if (item.set)
            model->SetLodDistances(-5.0f, 200000.0f);
        if (item.merged)
            model->m_geomFiles[0]->m_fileFlags |= MODEL_FILE_FLAG_MERGED;
        model->ApplyFileLodOverrides();
        model->m_geomFiles[0]->m_fileFlags &= ~uint32_t(MODEL_FILE_FLAG_MERGED);
        EXPECT_EQ(Distances(model), item.distances);
        model->Release();
    }
    // A reset keeps the file's overrides; replaced geometry has short defaults.
    CModel* model = Make(LodBodyText(0, "lod-override 0 9000\n"));
    model->SetLodDistances(1, 2);
    model->m_flags |= MODEL_FLAG_WAIT_BLIT_TEXTURES;
    model->ResetLodDistances();
    EXPECT_EQ(Distances(model), (std::array<float, 2>{800, 9000}));
    EXPECT_TRUE(model->m_lodDistanceDefault[0]);
    EXPECT_FALSE(model->m_lodDistanceDefault[1]);
    model->m_flags &= ~MODEL_FLAG_WAIT_BLIT_TEXTURES;
    model->Release();
    // Without its geometry file a model keeps its values.
    CModel* empty = ModelTestNewEmpty();
    CAssertCatcher asserts;
    empty->ApplyFileLodOverrides();
    EXPECT_TRUE(asserts.Saw("m_geomFiles.Count() == 1"));
    EXPECT_EQ(Distances(empty), (std::array<float, 2>{3500, 7500}));
    empty->Release();
}

// Children linked with flag 0x100 choose their level by the same viewer,
// down the tree; a child without the flag keeps its own. (Flag 0x4 keeps
// the sword blade's scale, which would scale the distances, off the tip.)
TEST_F(ModelLodTest, ChildrenOfLinkFlag0x100FollowTheDistanceRule) {
    CModel* body = Make(LodBodyText());
    const SModelTestSwords swords = LinkSwords(body, "Hips", 0x104);
    for (const float distance : {7600.0f, 3600.0f, 100.0f}) {
        SCOPED_TRACE(distance);
        body->UpdateLodFromDistance(Vec3{distance, 0, 0}, 1.0f);
        const float level = body->m_lod[CModel::MODEL_LOD_TARGET];
        EXPECT_EQ(swords.child->m_lod[CModel::MODEL_LOD_TARGET], level);
        EXPECT_EQ(swords.grandchild->m_lod[CModel::MODEL_LOD_TARGET], level);
        EXPECT_EQ(swords.plain->m_lod[CModel::MODEL_LOD_TARGET], 0.0f);
    }
    EXPECT_EQ(body->m_lod[CModel::MODEL_LOD_TARGET], 0.0f);
    UnlinkSwords(body, swords);
    body->Release();
}

}  // namespace
}  // namespace NModel
