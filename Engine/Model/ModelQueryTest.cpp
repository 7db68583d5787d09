// The model query over finalized models of model pack descriptions: bones
// by token and name, the "Bone:" listing, compound parts, variants and the
// root motion of two layers.

#include "Engine/Model/ModelQuery.h"

#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace NModel {

namespace {

// Bones with and without a prefix, three "Bone:" names in no order and one
// that only starts like them (indices 0 to 5).
const char* const kQueryBones = R"(
skeleton Rig
bone Root - 0 0 0
bone Bone:Zeta Root 0 1 0
bone Rig:Hand Root 1 0 0
bone bone:alpha Root 0 0 1
bone Bone:Beta Root 0 2 0
bone Boner Root 0 3 0
mesh Floor rigid material 0
vertex 0 0 0  0 1 0  0 0
vertex 0 0 1  0 1 0  0 1
vertex 1 0 0  0 1 0  1 0
tri 0 1 2
permutation Default
material Mat - id 0
)";

// Two clips, compounds whose parts are numbered (Hop's start is not) and
// one made of the clips.
const char* const kQueryClips = R"(
animation Walk 1
pos Root 0   0 0 0
animation Wave 1
pos Root 0   0 0 0
compound Jump Jump01 Jump02 Jump03
compound Hop Hop Hop01 Hop02
compound Stroll Walk Wave Walk
)";

// Digits at the end of a name go into the token's number suffix, so "Jump01" and "Jump" differ
// only in the bits the query strips.
Token64 QueryToken(const char* text) { return Token64FromStr(text); }

// The description's file with a ROOT chunk: Walk standing at walkX, Wave
// at waveX (one key each).
std::vector<uint8_t> QueryRootMotionImage(float walkX, float waveX) {
    // Starts from the same description the fixture uses, opens the finished image as a pack file,
    // adds the root-motion record and saves it again, so the result differs from the fixture's
    // model only in its root motion.
    std::vector<uint8_t> image = ModelTestFiles::Image(std::string(kQueryBones) + kQueryClips);
    IPackFile* file = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    ModelFileApplyFilters(file);
    // Owns the records built below, so it has to live until ModelFileWriteRoot has written them.
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = ModelFileNew<ModelFileRootMotion>(&heap);
    ModelRootMotion* records = ModelFileNewArray(&heap, &root->rootMotions, 2);
    struct {
        const char* name;
        float x;
    } motions[2] = {{"Walk", walkX}, {"Wave", waveX}};
    // Puts the records in ascending token order. That order need not follow the alphabet, so it is
    // worked out here and not written into the table.
    std::sort(std::begin(motions), std::end(motions),
              [](const auto& a, const auto& b) { return QueryToken(a.name) < QueryToken(b.name); });
    for (uint32_t i = 0; i < 2; ++i) {
        records[i].sequence = QueryToken(motions[i].name);
        // A single key at time 0 makes the position constant, so the expected values do not depend
        // on when the animation is sampled.
        const float key = 0.0f;
        const float position[1][3] = {{motions[i].x, 0.0f, 0.0f}};
        ModelFileCopyArray(&heap, &records[i].keys, &key, 1);
        ModelFileCopyArray(&heap, &records[i].posValues, position, 1);
    }
    // A failed EXPECT does not leave the function, so the file is still saved and released below.
    EXPECT_TRUE(ModelFileWriteRoot(file, *root));
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    // The bytes are copied out of saved, which is a separate array, so releasing the file before
    // this is fine.
    return std::vector<uint8_t>(saved.begin(), saved.end());
}

// Gives each test a finalized model of the bones and clips above and a query on it. Tests that
// need other content build their own model and query and release both themselves.
class ModelQueryTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        m_model = Finalized(Put(u"Models/Query.modl", std::string(kQueryBones) + kQueryClips));
        m_query = ModelQueryCreate(m_model);
    }
    void TearDown() override {
        // The query goes first and drops its reference on the model; the fixture's own reference
        // follows, before the base class tears down.
        m_query->Release();
        m_model->Release();
        CModelTest::TearDown();
    }

    CModel* m_model = nullptr;
    IModelQuery* m_query = nullptr;
};

TEST_F(ModelQueryTest, HoldsItsModelUntilReleased) {
    // Taken as a baseline because the fixture and its query already hold references; only the
    // change matters.
    const uint32_t held = m_model->GetRefCount();
    IModelQuery* second = ModelQueryCreate(m_model);
    // A new query carries just the caller's reference, so the single Release below destroys it and
    // the model's count falls back.
    EXPECT_EQ(second->GetRefCount(), 1u);
    EXPECT_EQ(m_model->GetRefCount(), held + 1);
    second->Release();
    EXPECT_EQ(m_model->GetRefCount(), held);
}

// A prefixed bone is found by its whole name and by its short name.
TEST_F(ModelQueryTest, BonesByTokenWithAndWithoutPrefix) {
    // "Rig" is in the table because a prefix alone must not find the bone "Rig:Hand"; only the
    // whole name or the text after the colon does.
    const struct {
        const char* token;
        int index;
        const char* name;
    } cases[] = {
        {"Rig:Hand", 2, "Rig:Hand"}, {"Hand", 2, "Rig:Hand"}, {"Root", 0, "Root"},
        {"Zeta", 1, "Bone:Zeta"},    {"Rig", -1, nullptr},    {"Missing", -1, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_query->FindBoneByToken(QueryToken(c.token)), c.index) << c.token;
        const char* name = m_query->GetBoneNameByToken(QueryToken(c.token));
        // Null is turned into a printable string on both sides, so a missing name compares and
        // prints like any other value.
        EXPECT_EQ(name ? std::string(name) : std::string("(null)"), c.name ? c.name : "(null)") << c.token;
    }
}

TEST_F(ModelQueryTest, BoneNamesAndTokensByName) {
    EXPECT_EQ(m_query->GetBoneCount(), 6);
    EXPECT_EQ(m_query->FindBoneByName("Rig:Hand"), 2);
    EXPECT_EQ(m_query->FindBoneByName("Hand"), -1) << "the lookup by name takes the whole name";
    EXPECT_STREQ(m_query->GetBoneName(4), "Bone:Beta");
    // The token of the text after the last ':', when the model has the bone.
    EXPECT_EQ(m_query->GetBoneTokenByName("Rig:Hand"), QueryToken("Hand"));
    // The prefix of the name asked for is ignored, so a prefix the model has never seen still
    // resolves to its Hand bone. "Rig:Foot" fails because no bone has that short name.
    EXPECT_EQ(m_query->GetBoneTokenByName("Other:Hand"), QueryToken("Hand"));
    EXPECT_EQ(m_query->GetBoneTokenByName("Rig:Foot"), 0u);
    EXPECT_EQ(m_query->GetBoneToken(2), m_model->GetBoneToken(2));
    Vec3 position;
    // Hand sits at 1 0 0 under a Root at the origin, so its world position equals its local
    // offset.
    ModelTestExpectNear(*m_query->GetBonePosition(&position, 2), {1.0f, 0.0f, 0.0f}, 1e-5f);
}

// Only names starting "Bone:" (any case) are listed; sorting is by StrCmp,
// capitals first.
TEST_F(ModelQueryTest, ListBonesGivesTheBoneNamesSortedOnRequest) {
    // Unsorted, the names come in skeleton order (bones 1, 3 and 4). Sorted, both capitals precede
    // "bone:alpha", because 'B' is 66 and 'b' is 98. "Boner" is missing from both lists.
    const struct {
        bool sort;
        std::vector<std::string> names;
    } cases[] = {
        {false, {"Bone:Zeta", "bone:alpha", "Bone:Beta"}},
        {true, {"Bone:Beta", "Bone:Zeta", "bone:alpha"}},
    };
    for (const auto& c : cases) {
        TFArray<const char*> names;
        // An entry left from before must disappear; if the call appended, the comparison below
        // would see four names.
        names.Add("stale");
        EXPECT_EQ(m_query->ListBones(&names, c.sort), 3u) << c.sort;
        std::vector<std::string> got(names.begin(), names.end());
        EXPECT_EQ(got, c.names) << c.sort;
    }
}

// A numbered token is a part when it is its compound's start, loop or end;
// an unnumbered one never is, even as a start.
TEST_F(ModelQueryTest, CompoundPartsNeedTheirNumber) {
    // "Jump04" strips to the existing compound Jump but equals none of its parts. "Walk01" strips
    // to Walk, which is a clip and not a compound. "Hop" really is its compound's start, yet it
    // has no number and is turned away before the search.
    const struct {
        const char* token;
        int part;
    } cases[] = {
        {"Jump01", 1}, {"Jump02", 1}, {"Jump03", 1}, {"Jump04", 0},
        {"Jump", 0},   {"Hop", 0},    {"Hop01", 1},  {"Walk01", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_query->IsCompoundAnimationPart(QueryToken(c.token)), c.part) << c.token;
}

// The clips come first, then the compounds, each with its flags; a
// compound lasts as long as its parts together.
TEST_F(ModelQueryTest, ListAnimationsOfTheBanks) {
    TFArray<Token64> tokens;
    TFArray<float> durations, speeds;
    TFArray<uint32_t> additive, compound;
    m_query->ListAnimations(&tokens, &durations, &speeds, &additive, &compound);
    // These checks are fatal because the code below indexes the lists; equal counts make one index
    // valid for tokens, durations and flags alike.
    ASSERT_GE(tokens.Count(), 3u);
    ASSERT_EQ(compound.Count(), tokens.Count());
    ASSERT_EQ(durations.Count(), tokens.Count());
    const std::vector<Token64> clips(tokens.begin(), tokens.begin() + 2);
    EXPECT_EQ(clips, (std::vector<Token64>{QueryToken("Walk"), QueryToken("Wave")}));
    EXPECT_EQ(compound[0], 0u);
    EXPECT_EQ(compound[1], 0u);
    // Looked up by token, so the test does not depend on the order of the compounds among
    // themselves.
    const Token64* stroll = std::find(tokens.begin(), tokens.end(), QueryToken("Stroll"));
    ASSERT_NE(stroll, tokens.end());
    const uint32_t index = uint32_t(stroll - tokens.begin());
    EXPECT_EQ(compound[index], 1u);
    // Stroll plays Walk, Wave and Walk, each one second long: 1 + 1 + 1 = 3.
    EXPECT_FLOAT_EQ(durations[index], 3.0f);
    EXPECT_FLOAT_EQ(durations[0], 1.0f);
}

TEST_F(ModelQueryTest, BankFacts) {
    EXPECT_NE(m_query->FindAnimationBankName(QueryToken("Walk")), nullptr);
    EXPECT_EQ(m_query->FindAnimationBankName(QueryToken("Run")), nullptr);
    // "Walk01" reaches the record of Walk and finds no variant there, while plain "Walk" is
    // refused earlier for having no number. The two checks cover different paths to 0.
    EXPECT_EQ(m_query->IsAnimationVariant(QueryToken("Walk01")), 0) << "Walk has no variants";
    EXPECT_EQ(m_query->IsAnimationVariant(QueryToken("Walk")), 0);
    const ModelFileAnimationBank* bank = m_query->GetAnimationBank();
    ASSERT_NE(bank, nullptr);
    // Counts the two clips only; the three compounds are not among the bank's animations.
    EXPECT_EQ(bank->animations.Count(), 2u);
    // The plain description has no root-motion record; the two-layer test below adds one and
    // expects 1.
    EXPECT_EQ(m_query->HasRootMotion(), 0);
    EXPECT_NE(m_query->GetFileData(), nullptr);
}

TEST_F(ModelQueryTest, RootMotionWithoutLayersIsTheIdentity) {
    CModel* empty = ModelTestNewEmpty();
    IModelQuery* query = ModelQueryCreate(empty);
    // From here the query's reference alone keeps the model alive, so the calls below also show
    // that it holds one.
    empty->Release();
    // Values away from the identity, so the checks below fail if GetRootMotion returns early
    // without writing its outputs.
    Vec3 position{9.0f, 9.0f, 9.0f};
    Quat orientation{};
    EXPECT_EQ(query->GetRootMotion(&position, &orientation), 0u);
    ModelTestExpectNear(position, {0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(orientation.w, 1.0f);
    query->Release();
}

// The skinned test body: its properties, permutations and track masks.
TEST_F(ModelQueryTest, PropertiesPermutationsAndTrackMasksOfTheFile) {
    CModel* model = Finalized(Put(u"Models/QueryBody.modl", ModelTestFiles::SkinnedTwoLodText()));
    IModelQuery* query = ModelQueryCreate(model);
    EXPECT_EQ(query->GetPropertyBool(QueryToken("Glows")), 1);
    EXPECT_EQ(query->GetPropertyBool(QueryToken("Dull")), 0);
    // The default of 7 must not win over a value the file has. Size and Count come back as the
    // defaults passed in.
    EXPECT_FLOAT_EQ(query->GetPropertyFloat(QueryToken("Scale"), 7.0f), 1.25f);
    EXPECT_FLOAT_EQ(query->GetPropertyFloat(QueryToken("Size"), 7.0f), 7.0f);
    EXPECT_EQ(query->GetPropertyInt(QueryToken("Count"), 5), 5);

    TFArray<Token64> tokens;
    // A leftover token, which the call has to replace and not append to.
    tokens.Add(1);
    query->GetPermutationTokens(&tokens);  // in file order, which sorts them by token
    // Pale comes before Default here because the order follows token values, not the alphabet.
    EXPECT_EQ(std::vector<Token64>(tokens.begin(), tokens.end()),
              (std::vector<Token64>{QueryToken("Pale"), QueryToken("Default")}));

    // The file's skeleton data and the root bank's are the same: listed once.
    TFArray<Token64> masks;
    query->GetTrackMaskTokens(&masks);
    EXPECT_EQ(std::vector<Token64>(masks.begin(), masks.end()), std::vector<Token64>{QueryToken("UpperBody")});

    // Starts as true so that the false below can only come from the call writing it.
    bool separate = true;
    EXPECT_NE(query->GetSkeletonData(&separate), nullptr);
    EXPECT_FALSE(separate);
    query->Release();
    model->Release();
}

// A cloud on Hips with emitters on Hips and Root, a lightning system on
// Hips with its bolt on Hips and action points on Hips and Root, and a
// streak with anchors.
TEST_F(ModelQueryTest, EffectObjectsByToken) {
    // The effect objects compared below are made by the renderer, so without a device there is
    // nothing to look up.
    if (!m_device)
        GTEST_SKIP();
    ModelResTestFiles::SExtras extras;
    extras.cloudEmitters = {"Hips", "Root"};
    extras.lightning = true;
    extras.streak = true;
    FromMemory(u"Models/QueryEffects.modl", ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    CModel* model = Finalized(u"Models/QueryEffects.modl");
    IModelQuery* query = ModelQueryCreate(model);
    // Fatal checks, since the lines below index these lists directly.
    ASSERT_NE(model->m_effectc, nullptr);
    ASSERT_EQ(model->m_effectc->m_clouds.Count(), 1u);
    ASSERT_EQ(model->m_effectc->m_cloudEmitters.Count(), 2u);
    ASSERT_EQ(model->m_effectc->m_lightningBolts.Count(), 1u);
    const Token64 hips = QueryToken("Hips"), root = QueryToken("Root");
    EXPECT_EQ(query->GetCloud(hips), model->m_effectc->m_clouds[0].cloud);
    EXPECT_EQ(query->GetCloud(root), nullptr);
    // The first two rows differ only in the bone and must give different emitters. The third has a
    // known cloud but no emitter on that bone. In the last, Root carries an emitter but is not
    // itself a cloud, so the owner lookup fails first.
    const struct {
        Token64 cloud, bone;
        int id;
    } emitters[] = {{hips, hips, int(model->m_effectc->m_cloudEmitters[0].emitterId)},
                    {hips, root, int(model->m_effectc->m_cloudEmitters[1].emitterId)},
                    {hips, QueryToken("Shin_L"), -1},
                    {root, hips, -1}};
    for (const auto& c : emitters)
        EXPECT_EQ(query->GetCloudEmitterId(c.cloud, c.bone), c.id) << Token64ToStr(c.cloud) << " " << Token64ToStr(c.bone);
    // If both ids were equal, the first two rows above would pass even when the bone was ignored.
    EXPECT_NE(model->m_effectc->m_cloudEmitters[0].emitterId, model->m_effectc->m_cloudEmitters[1].emitterId);
    EXPECT_EQ(query->GetLightning(hips), model->m_effectc->m_lightning[0].system);
    EXPECT_EQ(query->GetLightning(root), nullptr);
    EXPECT_EQ(query->GetLightningBolt(hips, hips), model->m_effectc->m_lightningBolts[0].bolt);
    // Root is a bone with an action point but no bolt, so a hit here would mean the two part lists
    // were mixed up.
    EXPECT_EQ(query->GetLightningBolt(hips, root), nullptr);
    EXPECT_EQ(query->GetLightningBolt(root, hips), nullptr);
    ASSERT_EQ(model->m_effectc->m_streaks.Count(), 1u);
    const Token64 streak = model->m_effectc->m_streaks[0].token;
    EXPECT_EQ(query->GetStreak(streak), model->m_effectc->m_streaks[0].streak);
    EXPECT_EQ(query->GetStreak(QueryToken("Shin_L")), nullptr);
    const ModelStreakAnchorEntry& anchor = model->m_effectc->m_streakAnchors[0];
    // The streak and anchor tokens are read from the component, so the test holds whatever bones
    // the extras place them on.
    const Token64 anchorBone = anchor.bone.token;
    EXPECT_EQ(query->GetStreakAnchor(streak, anchorBone), int(anchor.anchor));
    EXPECT_EQ(query->GetStreakAnchor(streak, QueryToken("Shin_L")), -1);
    EXPECT_EQ(query->GetStreakAnchor(QueryToken("Shin_L"), anchorBone), -1);
    ASSERT_EQ(model->m_effectc->m_lightningActionPoints.Count(), 2u);
    // Distinct nodes make the loop below meaningful: returning the first point for every token
    // would fail.
    EXPECT_NE(model->m_effectc->m_lightningActionPoints[0].node, model->m_effectc->m_lightningActionPoints[1].node);
    for (const ModelLightningActionPoint& point : model->m_effectc->m_lightningActionPoints)
        EXPECT_EQ(query->GetLightningActionPoint(hips, point.token), point.node) << Token64ToStr(point.token);
    EXPECT_EQ(query->GetLightningActionPoint(hips, QueryToken("Shin_L")), nullptr);
    EXPECT_EQ(query->GetLightningActionPoint(root, hips), nullptr);
    query->Release();
    model->Release();
}

// Two meshes sharing one morph target name.
TEST_F(ModelQueryTest, MorphTargetTokensInFirstSeenOrder) {
    // The body mesh has Smile and Blink, the Brow mesh Blink and Frown. Blink keeps its place from
    // the first mesh and is not repeated, which gives Smile, Blink, Frown.
    const std::string text = std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
                             "morph Smile\nmorph Blink\n" + "mesh Brow rigid material 0\n" +
                             "vertex 0 0 0  0 0 1  0 0\nvertex 0 1 0  0 0 1  0 1\nvertex 1 1 0  0 0 1  1 1\n" +
                             "tri 0 1 2\nmorph Blink\nmorph Frown\npermutation Default\nmaterial Skin - id 0\n";
    CModel* model = Finalized(Put(u"Models/QueryMorphs.modl", text));
    IModelQuery* query = ModelQueryCreate(model);
    TFArray<Token64> tokens;
    tokens.Add(QueryToken("Stale"));
    query->GetMorphTargetTokens(&tokens);
    EXPECT_EQ(std::vector<Token64>(tokens.begin(), tokens.end()),
              (std::vector<Token64>{QueryToken("Smile"), QueryToken("Blink"), QueryToken("Frown")}));
    query->Release();
    model->Release();
}

TEST_F(ModelQueryTest, MaterialTokensOfTheSubmodels) {
    TDictionary<Token64, uint32_t> tokens;
    m_query->CollectMaterialTokens(&tokens);
    const uint32_t* mat = tokens.Find(QueryToken("Mat"));
    ASSERT_NE(mat, nullptr);
    // The stored value is always 1; the dictionary is used only for its keys.
    EXPECT_EQ(*mat, 1u);
    EXPECT_FALSE(tokens.Contains(QueryToken("Skin")));
    // Token 0 stands for a submodel without a material token and must never become a key.
    EXPECT_FALSE(tokens.Contains(0));
}

TEST_F(ModelQueryTest, LinkedChildrenOfOneBone) {
    CModel* parent = Finalized(Put(u"Models/QueryBody.modl", ModelTestFiles::SkinnedTwoLodText()));
    GiveRendererModel(parent);
    IModelQuery* query = ModelQueryCreate(parent);
    const SModelTestSwords swords = LinkSwords(parent, "Hips", 0);
    TFArray<IModel*> children;
    query->GetLinkedChildren(parent->GetBoneIndex(QueryToken("Hips")), &children);
    EXPECT_EQ(std::vector<IModel*>(children.begin(), children.end()),
              (std::vector<IModel*>{swords.child, swords.plain}));
    // GetLinkedChildren appends, so without this the two children from Hips would still be counted
    // for Root.
    children.SetCount(0);
    query->GetLinkedChildren(parent->GetBoneIndex(QueryToken("Root")), &children);
    EXPECT_EQ(children.Count(), 0u);
    // The links are undone while the parent is still held, before the query and the parent are
    // released.
    UnlinkSwords(parent, swords);
    query->Release();
    parent->Release();
}

// The second layer of weight 0.5 blends halfway from the first's root
// position to its own (layer 0's zero pose has no root motion).
TEST_F(ModelQueryTest, RootMotionOfTwoLayersBlendsByTheLaterWeight) {
    // Walk stands at x = 2 and Wave at x = 4, so each blended value shows how much of each layer
    // went in.
    FromMemory(u"Models/QueryRoot.modl", QueryRootMotionImage(2.0f, 4.0f));
    CModel* model = Finalized(u"Models/QueryRoot.modl");
    IModelQuery* query = ModelQueryCreate(model);
    EXPECT_EQ(query->HasRootMotion(), 1);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, QueryToken("Walk"));
    model->PlayAnimation(0, &request);
    ModelAnimRequestInitToken(&request, QueryToken("Wave"));
    model->PlayAnimation(1, &request);
    // Set to 0.5 on purpose although it must have no effect. If it scaled layer 0 from the origin,
    // x would be 1 and then 1 + 0.5 * 3 = 2.5, not 3.
    model->SetLayerWeight(0, 0.5f);
    model->SetLayerWeight(1, 0.5f);
    Vec3 position;
    Quat orientation;
    EXPECT_EQ(query->GetRootMotion(&position, &orientation), 2u);
    // 2 + 0.5 * (4 - 2) = 3.
    ModelTestExpectNear(position, {3.0f, 0.0f, 0.0f}, 1e-5f);
    EXPECT_NEAR(orientation.w, 1.0f, 1e-5f);

    model->SetLayerWeight(1, 0.25f);
    query->GetRootMotion(&position, &orientation);
    // 2 + 0.25 * (4 - 2) = 2.5. With layer 0's weight applied it would be 1 + 0.25 * 3 = 1.75.
    ModelTestExpectNear(position, {2.5f, 0.0f, 0.0f}, 1e-5f, "the first layer's own weight is not used");
    query->Release();
    model->Release();
}

}  // namespace

}  // namespace NModel
