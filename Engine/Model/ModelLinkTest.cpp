// Linking models to parent bones: placement under the link flags, child
// bones and action offsets, deferred links, unlinking, refused rings, the
// parent's destruction and the compute the tree shares.

#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

uint32_t s_modelLinkNow = 0;
uint32_t ModelLinkClock() {
    return s_modelLinkNow;
}

// Every test's log lines pass the throttle.
class CModelLinkClock {
public:
    CModelLinkClock() {
        s_modelLinkNow += 20000;
        LogSetThrottleClock(ModelLinkClock);
    }
    ~CModelLinkClock() { LogSetThrottleClock(nullptr); }
};

Token64 ModelLinkToken(const char* name) {
    return Token64FromStr(name);
}

Transform ModelLinkIdentity() {
    Transform t;
    MathTransformIdentity(&t);
    return t;
}

void ModelLinkExpectTransform(const Transform& got, const Transform& expected, float tolerance,
                              const std::string& what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], expected.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

// The children of the record of bone, in entry order.
std::vector<CModel*> ModelLinkChildrenOf(const CModel* parent, int32_t bone) {
    std::vector<CModel*> children;
    if (!parent->m_linkc)
        return children;
    for (const ModelLinkRecord* record : parent->m_linkc->m_records) {
        if (record->bone != bone)
            continue;
        for (const ModelLinkChild& entry : record->children)
            children.push_back(entry.child);
    }
    return children;
}

uint32_t ModelLinkDeferredCount(const CModel* parent) {
    uint32_t count = 0;
    for (const ModelDeferredLink* block = parent->m_linkc ? parent->m_linkc->m_deferredLinks : nullptr; block;
         block = block->next)
        ++count;
    return count;
}

bool ModelLinkIsFree(const CModel* model) {
    return !model->m_parent && !(model->m_flags & (MODEL_FLAG_LINKED | MODEL_FLAG_DEFERRED_LINK)) &&
           !(model->m_flags & MODEL_FLAG_PARENT_HIDDEN);
}

class ModelLinkTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        m_body = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    }
    CModel* Body() { return Finalized(m_body); }
    CModel* Sword() {
        CModel* sword = CModelTest::Sword();
        EXPECT_NE(sword->m_model, nullptr) << "renderer model";
        EXPECT_NE(sword->m_skeleton, nullptr) << "skeleton";
        EXPECT_EQ(sword->GetBoneCount(), 3u);
        return sword;
    }
    // The world matrix of the parent's bone, from its pose.
    static Transform BoneWorld(const CModel* parent, const char* bone) {
        Transform world = ModelLinkIdentity();
        EXPECT_TRUE(parent->GetWorldBoneMatrixByToken(ModelLinkToken(bone), &world)) << bone;
        return world;
    }

    std::u16string m_body;
    CModelLinkClock m_clock;
};

// The parent part of the placement under each flag combination, against
// the bone's matrix taken apart here: Thigh_L is turned and scaled by 1.5
// along y.
TEST_F(ModelLinkTest, TheLinkFlagsKeepThePartsOfTheParentBone) {
    CModel* body = Body();
    const Transform bone = BoneWorld(body, "Thigh_L");
    const Vec3 scale = MathTransformGetScale(bone);
    ASSERT_GT(std::fabs(scale.y - 1.0f), 0.1f) << "the bone must be scaled";
    ASSERT_GT(std::fabs(bone.m[0][1]) + std::fabs(bone.m[1][2]), 0.1f) << "the bone must be turned";
    const float axes[3] = {scale.x, scale.y, scale.z};
    Transform unscaled = bone, positionOnly = ModelLinkIdentity(), scaleOnly = ModelLinkIdentity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            unscaled.m[r][c] = bone.m[r][c] / axes[c];
        scaleOnly.m[r][r] = axes[r];
        positionOnly.m[r][3] = scaleOnly.m[r][3] = bone.m[r][3];
    }
    const struct {
        uint32_t flags;
        Transform expected;
    } cases[] = {{0, bone}, {0x4, unscaled}, {0x6, positionOnly}, {0x2, scaleOnly}};
    for (const auto& test : cases) {
        CModel* sword = Sword();
        body->LinkModel(ModelLinkToken("Thigh_L"), sword, 0, test.flags, nullptr);
        ASSERT_TRUE(sword->m_flags & MODEL_FLAG_LINKED);
        ModelLinkExpectTransform(sword->m_transform, test.expected, 2e-3f, "flags " + std::to_string(test.flags));
        UnlinkAndRelease(body, sword);
    }
    body->Release();
}

// The child's attach bone lands on the parent bone: with its scale, or with
// flag 0x1 without it. Blade rests at (0, 0.2, 0), turned 45 degrees about
// z, scaled by 2.
TEST_F(ModelLinkTest, TheChildBoneLandsOnTheParentBone) {
    CModel* body = Body();
    const Transform hips = BoneWorld(body, "Hips");
    const Quat turn{0, 0, 0.3826834f, 0.9238795f};
    Transform scaledRest, rest;
    MathTransformFromQuat(&scaledRest, turn, Vec3{0, 0.2f, 0}, Vec3{2, 2, 2});
    MathTransformFromQuat(&rest, turn, Vec3{0, 0.2f, 0});
    const struct {
        uint32_t flags;
        Transform bladeRest;
    } cases[] = {{0, scaledRest}, {0x1, rest}};
    for (const auto& test : cases) {
        CModel* sword = Sword();
        body->LinkModel(ModelLinkToken("Hips"), sword, ModelLinkToken("Blade"), test.flags, nullptr);
        Transform landed;
        MathTransformMultiply(&landed, test.bladeRest, sword->m_transform);
        ModelLinkExpectTransform(landed, hips, 2e-3f, "flags " + std::to_string(test.flags));
        UnlinkAndRelease(body, sword);
    }
    body->Release();
}

// A child on the sword's tip: the tip's action offset (the tip's rest
// orientation moved by the offset) applies after the link transform and
// before the bone.
TEST_F(ModelLinkTest, TheActionOffsetAndLinkTransformApplyInOrder) {
    CModel* sword = Sword();
    CModel* gem = Sword();
    Transform link;
    MathTransformTranslation(&link, Vec3{0, 0, 0.3f});
    sword->LinkModel(ModelLinkToken("Tip"), gem, 0, 0, &link);
    const Transform tip = BoneWorld(sword, "Tip");
    Transform offset;
    MathTransformFromQuat(&offset, Quat{0.7071068f, 0, 0, 0.7071068f}, Vec3{0, 0.1f, 0.05f});
    for (const Vec3& point : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 2}}) {
        const Vec3 expected = MathTransformPoint(tip, MathTransformPoint(offset, MathTransformPoint(link, point)));
        ModelTestExpectNear(MathTransformPoint(gem->m_transform, point), expected, 1e-3f);
    }
    UnlinkAndRelease(sword, gem);
    sword->Release();
}

// A link asked for before the files are ready waits, hidden, and is made
// in the parent's first time step once both are ready; asking again
// updates the waiting link.
TEST_F(ModelLinkTest, DeferredLinksResolveOnTheFirstStepAfterBothLoad) {
    for (const bool parentFirst : {false, true}) {
        CModel* body = parentFirst ? Body() : ModelTestCreate(m_body);
        CModel* sword = ModelTestCreate(SwordFile());
        EXPECT_EQ(body->LinkModel(ModelLinkToken("Thigh_R"), sword, 0, 0, nullptr), 0u);
        {
            CAssertCatcher asserts;
            body->LinkModel(ModelLinkToken("Thigh_L"), sword, 0, 0, nullptr);
            EXPECT_TRUE(asserts.Saw(
                "!(childModel->m_flags & MODEL_FLAG_DEFERRED_LINK || childModel->m_flags & MODEL_FLAG_LINKED)"));
        }
        EXPECT_EQ(ModelLinkDeferredCount(body), 1u) << parentFirst;
        EXPECT_TRUE(sword->m_flags & MODEL_FLAG_DEFERRED_LINK);
        EXPECT_TRUE(sword->IsLinked());
        EXPECT_EQ(sword->m_parent, body);
        EXPECT_EQ(sword->GetRefCount(), 2u);
        // Hidden while the parent is not finalized.
        EXPECT_EQ(bool(sword->m_flags & MODEL_FLAG_PARENT_HIDDEN), !parentFirst);
        EXPECT_TRUE(body->m_animateLink.IsLinked());
        body->AdvanceAnimation(0.016f, false);
        EXPECT_TRUE(sword->m_flags & MODEL_FLAG_DEFERRED_LINK) << "the child is not ready";
        ModelTestAdvanceFiles();
        ASSERT_TRUE(body->IsLoadFinalized() && sword->IsLoadFinalized());
        EXPECT_TRUE(sword->m_flags & MODEL_FLAG_DEFERRED_LINK) << "no step yet";
        ModelAdvance(0, 0.016f, 0.016f);
        EXPECT_FALSE(sword->m_flags & MODEL_FLAG_DEFERRED_LINK) << parentFirst;
        EXPECT_TRUE(sword->m_flags & MODEL_FLAG_LINKED);
        EXPECT_EQ(sword->m_parent, body);
        EXPECT_EQ(ModelLinkDeferredCount(body), 0u);
        EXPECT_EQ(ModelLinkChildrenOf(body, body->GetBoneIndex(ModelLinkToken("Thigh_L"))),
                  std::vector<CModel*>{sword});
        EXPECT_EQ(sword->GetRefCount(), 2u);
        EXPECT_FALSE(sword->m_flags & MODEL_FLAG_PARENT_HIDDEN);
        ModelLinkExpectTransform(sword->m_transform, BoneWorld(body, "Thigh_L"), 2e-3f, "placed");
        body->UnlinkModel(sword);
        EXPECT_TRUE(ModelLinkIsFree(sword));
        sword->Release();
        body->Release();
    }
}

// The middle of three children goes: the last takes its place, the others
// stay linked, the freed child is shown and keeps only its owner's
// reference. ForEachLinkedChild walks the entries last to first, only those
// with all the asked flags.
TEST_F(ModelLinkTest, RemovingTheMiddleOfThreeChildrenMovesTheLast) {
    CModel* body = Body();
    const Token64 bone = ModelLinkToken("Shin_L");
    CModel* swords[3] = {Sword(), Sword(), Sword()};
    const uint32_t flags[3] = {0x10, 0, 0x30};
    for (int i = 0; i < 3; ++i)
        body->LinkModel(bone, swords[i], 0, flags[i], nullptr);
    const int32_t index = body->GetBoneIndex(bone);
    ASSERT_EQ(ModelLinkChildrenOf(body, index), (std::vector<CModel*>{swords[0], swords[1], swords[2]}));
    std::vector<CModel*> visited;
    body->ForEachLinkedChild(
        0x10, [](CModel* child, void* list) { static_cast<std::vector<CModel*>*>(list)->push_back(child); },
        &visited);
    EXPECT_EQ(visited, (std::vector<CModel*>{swords[2], swords[0]}));
    body->UnlinkModelFromBone(bone, swords[1]);
    EXPECT_EQ(ModelLinkChildrenOf(body, index), (std::vector<CModel*>{swords[0], swords[2]}));
    EXPECT_TRUE(ModelLinkIsFree(swords[1]));
    EXPECT_EQ(swords[1]->GetRefCount(), 1u);
    EXPECT_TRUE(swords[0]->m_flags & MODEL_FLAG_LINKED);
    EXPECT_TRUE(swords[2]->m_flags & MODEL_FLAG_LINKED);
    body->UnlinkModel(swords[0]);
    body->UnlinkModel(swords[2]);
    EXPECT_TRUE(body->m_linkc->m_records.Count() == 0) << "an empty record goes";
    for (CModel* sword : swords)
        sword->Release();
    body->Release();
}

// A child that is the parent or hangs above it is refused with an Error
// line and left as it was.
TEST_F(ModelLinkTest, ALinkThatWouldMakeARingIsRefused) {
    const std::u16string dagger = Put(u"Models/LinkDagger.modl", ModelTestFiles::WeaponText());
    CModel* body = Body();
    CModel* sword = Sword();
    CModel* gem = Finalized(dagger);
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    sword->LinkModel(ModelLinkToken("Tip"), gem, 0, 0, nullptr);
    const struct {
        CModel* parent;
        CModel* child;
        const char16_t* line;
    } cases[] = {
        {gem, body, u"Model 'Models/LinkDagger.modl': Can't link child 'Models/Body.modl' to parent bone 'grip', the child "
                    u"holds the parent"},
        {gem, sword, u"Model 'Models/LinkDagger.modl': Can't link child 'Models/LinkSword.modl' to parent bone 'grip', the "
                     u"child holds the parent"},
        {body, body, u"Model 'Models/Body.modl': Can't link child 'Models/Body.modl' to parent bone 'grip', the child "
                     u"holds the parent"},
    };
    for (const auto& test : cases) {
        const uint64_t flags = test.child->m_flags;
        CModel* const parent = test.child->m_parent;
        const uint32_t references = test.child->GetRefCount();
        CLogCatcher log;
        CAssertCatcher asserts;
        EXPECT_EQ(test.parent->LinkModel(ModelLinkToken("Grip"), test.child, 0, 0, nullptr), 0u);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, test.line));
        EXPECT_EQ(test.child->m_flags, flags);
        EXPECT_EQ(test.child->m_parent, parent);
        EXPECT_EQ(test.child->GetRefCount(), references);
    }
    sword->UnlinkModel(gem);
    body->UnlinkModel(sword);
    gem->Release();
    sword->Release();
    body->Release();
}

// An unknown parent bone logs and links to bone 0; unlinking from an
// unknown bone logs and falls back to the search; a model without links
// logs the unlink.
TEST_F(ModelLinkTest, UnknownBonesFallBackAndAreLogged) {
    CModel* body = Body();
    CModel* sword = Sword();
    CLogCatcher log;
    body->LinkModel(ModelLinkToken("Tail"), sword, 0, 0, nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Model 'Models/Body.modl': Can't link child 'Models/LinkSword.modl' to parent "
                                            u"bone 'tail', there's no bone with that name. Linking to root instead"));
    EXPECT_EQ(ModelLinkChildrenOf(body, 0), std::vector<CModel*>{sword});
    body->UnlinkModelFromBone(ModelLinkToken("Tail"), sword);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Model 'Models/Body.modl': Can't unlink child 'Models/LinkSword.modl' from "
                                            u"parent bone 'tail', there's no bone with that name."));
    EXPECT_TRUE(ModelLinkIsFree(sword));
    sword->UnlinkModel(body);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Model 'Models/LinkSword.modl': UnlinkModel called on CModel without LinkComponent"));
    sword->Release();
    body->Release();
}

// SetTransform on a linked child moves its link transform: the child is
// placed again from the bone, not set to the matrix.
TEST_F(ModelLinkTest, SetTransformOnALinkedChildIsItsLinkTransform) {
    CModel* body = Body();
    CModel* sword = Sword();
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    Transform move;
    MathTransformTranslation(&move, Vec3{0, 0, 1});
    sword->SetTransform(move);
    Transform expected;
    MathTransformMultiply(&expected, move, BoneWorld(body, "Hips"));
    ModelLinkExpectTransform(sword->m_transform, expected, 1e-4f, "moved on the bone");
    const ModelLinkChild entry = body->m_linkc->m_records[0]->children[0];
    ModelLinkExpectTransform(entry.linkTransform, move, 0, "stored");
    UnlinkAndRelease(body, sword);
    body->Release();
}

// A child bone token naming no bone places the child by its root and is
// looked up again at the next placement; a parent without a valid world
// pose places nothing.
TEST_F(ModelLinkTest, PlacementRetriesTheChildBoneAndNeedsAWorldPose) {
    CModel* body = Body();
    CModel* sword = Sword();
    body->LinkModel(ModelLinkToken("Hips"), sword, ModelLinkToken("Hilt"), 0, nullptr);
    ModelLinkChild* entry = &body->m_linkc->m_records[0]->children[0];
    EXPECT_EQ(entry->childBone, -1);
    ModelLinkExpectTransform(sword->m_transform, BoneWorld(body, "Hips"), 1e-4f, "by the root");
    entry->childBoneToken = ModelLinkToken("Tip");
    body->PlaceLinkedChildren();
    EXPECT_EQ(entry->childBone, sword->GetBoneIndex(ModelLinkToken("Tip")));
    const Transform placed = sword->m_transform;
    body->m_flags &= ~MODEL_FLAG_WORLD_POSE_VALID;
    entry->linkFlags = 0x6;
    body->PlaceLinkedChildren();
    ModelLinkExpectTransform(sword->m_transform, placed, 0, "not placed");
    body->m_flags |= MODEL_FLAG_WORLD_POSE_VALID;
    UnlinkAndRelease(body, sword);
    body->Release();
}

// The parent's destruction releases all five references: the children are
// free, shown and without parent.
TEST_F(ModelLinkTest, DestroyingTheParentFreesEveryChild) {
    CModel* body = Body();
    std::vector<CModel*> linked = {Sword(), Sword(), Sword()};
    std::vector<CModel*> waiting = {ModelTestCreate(SwordFile()), ModelTestCreate(SwordFile())};
    for (CModel* sword : linked)
        body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    for (CModel* sword : waiting)
        body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    ASSERT_EQ(ModelLinkDeferredCount(body), 2u);
    body->Release();
    for (CModel* sword : linked) {
        EXPECT_TRUE(ModelLinkIsFree(sword));
        EXPECT_EQ(sword->GetRefCount(), 1u);
        sword->Release();
    }
    for (CModel* sword : waiting) {
        EXPECT_TRUE(ModelLinkIsFree(sword));
        EXPECT_EQ(sword->GetRefCount(), 1u);
        sword->Release();
    }
}

// A child with a compute of its own gives it up when linked: it leaves the
// animated list, its renderer model carries the root's compute and the
// tree's sphere holds it; unlinked, the root's compute leaves it.
TEST_F(ModelLinkTest, LinkedChildrenShareTheRootsCompute) {
    CModel* body = Body();
    CModel* sword = Sword();
    CIGrCompute* own = GrComputeCreate(CModel::AnimateCallback, sword, 0);
    GrModelSetCompute(sword->m_model, own);
    own->DecRef();
    sword->m_flags |= MODEL_FLAG_COMPUTE;
    sword->AddToAnimatedList();
    Transform far;
    MathTransformTranslation(&far, Vec3{0, 0, 5000});
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, &far);
    CIGrCompute* rootCompute = GrModelGetCompute(body->m_model);
    CIGrCompute* childCompute = GrModelGetCompute(sword->m_model);
    ASSERT_NE(rootCompute, nullptr);
    EXPECT_EQ(childCompute, rootCompute);
    EXPECT_FALSE(sword->m_flags & MODEL_FLAG_COMPUTE);
    EXPECT_FALSE(sword->m_animateLink.IsLinked());
    Vec3 centre;
    float radius;
    body->GetTreeSphere(&centre, &radius);
    Vec3 childCentre;
    float childRadius;
    sword->GetTreeSphere(&childCentre, &childRadius);
    EXPECT_GT(MathLength(childCentre), 3000.0f) << "the child is far";
    EXPECT_LE(MathLength(childCentre - centre) + childRadius, radius + 0.01f) << "the sphere holds the child";
    if (childCompute)
        childCompute->DecRef();
    body->UnlinkModel(sword);
    CIGrCompute* after = GrModelGetCompute(sword->m_model);
    EXPECT_NE(after, rootCompute);
    if (after)
        after->DecRef();
    rootCompute->DecRef();
    sword->Release();
    body->Release();
}

// The weapon's action offsets reach the model data: tokens of the bones and
// offsets, in description order.
TEST_F(ModelLinkTest, TheWeaponFileListsItsActionOffsets) {
    ModelTestFiles::CRead file(ModelTestFiles::Image(ModelTestFiles::WeaponText()));
    const ModelFileData* data = file.Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->actionOffsetNames.Count(), 2u);
    ASSERT_EQ(data->actionOffsets.Count(), 2u);
    EXPECT_EQ(ModelTestFiles::At(data->actionOffsetNames, 0), ModelLinkToken("Tip"));
    EXPECT_EQ(ModelTestFiles::At(data->actionOffsetNames, 1), ModelLinkToken("Grip"));
    float offset[3];
    std::memcpy(offset, data->actionOffsets.Data(), sizeof offset);
    EXPECT_EQ(offset[0], 0.0f);
    EXPECT_EQ(offset[1], 0.1f);
    EXPECT_EQ(offset[2], 0.05f);
}

// Children advance with the parent's time: scaled by its rate, or unscaled
// with link flag 0x8.
TEST_F(ModelLinkTest, ChildrenAdvanceWithTheParentsTime) {
    CModel* body = Body();
    body->SetAnimationRate(0.5f);
    const struct {
        uint32_t flags;
        float pending;
    } cases[] = {{0, 0.1f}, {0x8, 0.2f}};
    for (const auto& test : cases) {
        CModel* sword = Sword();
        body->LinkModel(ModelLinkToken("Hips"), sword, 0, test.flags, nullptr);
        sword->m_pendingTime = 0;
        body->AdvanceAnimation(0.2f, false);
        EXPECT_FLOAT_EQ(sword->m_pendingTime, test.pending) << test.flags;
        EXPECT_FALSE(sword->m_animateLink.IsLinked()) << "a child is never on the animated list";
        UnlinkAndRelease(body, sword);
    }
    body->Release();
}

// The parent's animate step places its children from the new pose and
// animates them, their visibility kept.
TEST_F(ModelLinkTest, TheParentsAnimateStepPlacesAndAnimatesItsChildren) {
    CModel* body = Body();
    CModel* sword = Sword();
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    sword->SetVisible(false);
    Transform moved;
    MathTransformTranslation(&moved, Vec3{0, 0, 10});
    body->SetTransform(moved);
    body->AnimateNow();
    const Transform hips = BoneWorld(body, "Hips");
    EXPECT_NEAR(hips.m[2][3], 10.0f, 1e-3f) << "the parent moved";
    ModelLinkExpectTransform(sword->m_transform, hips, 1e-4f, "placed from the new pose");
    EXPECT_FALSE(sword->m_flags & MODEL_FLAG_TRANSFORM_DIRTY) << "the child animated";
    EXPECT_FALSE(sword->IsVisible());
    UnlinkAndRelease(body, sword);
    body->Release();
}

// Hiding a finalized parent from above reaches every model below it; the
// colour of a parent with effects reaches the children of link flag 0x10.
TEST_F(ModelLinkTest, HiddenStateAndColourPassDownTheTree) {
    CModel* body = Body();
    CModel* sword = Sword();
    CModel* gem = Sword();
    CModel* plain = Sword();
    const uint8_t red[4] = {200, 10, 20, 255};
    body->SetColor(red, false);
    ModelEnsureEffectComponent(body);
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0x10, nullptr);
    body->LinkModel(ModelLinkToken("Hips"), plain, 0, 0, nullptr);
    sword->LinkModel(ModelLinkToken("Tip"), gem, 0, 0, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(sword->m_color, sword->m_color + 4), std::vector<uint8_t>(red, red + 4));
    EXPECT_EQ(plain->m_color[0], 255);
    body->SetParentHidden(true);
    for (CModel* model : {sword, gem, plain})
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_PARENT_HIDDEN);
    body->SetParentHidden(false);
    for (CModel* model : {sword, gem, plain})
        EXPECT_FALSE(model->m_flags & MODEL_FLAG_PARENT_HIDDEN);
    sword->UnlinkModel(gem);
    body->UnlinkModel(sword);
    body->UnlinkModel(plain);
    for (CModel* model : {gem, sword, plain, body})
        model->Release();
}

// Link flag 0x80 gives the child the parent's blit textures, at most 8 (a
// ninth asserts and stays with the parent); the link answers how many.
TEST_F(ModelLinkTest, BlitTexturesPassWithTheirFlag) {
    const struct {
        uint32_t flags;
        uint32_t parentCount;
        uint32_t given;
    } cases[] = {{0x80, 2, 2}, {0, 2, 0}, {0x80, 9, 8}};
    for (const auto& test : cases) {
        CModel* body = Body();
        CModel* sword = Sword();
        std::vector<Token64> ids;
        std::vector<CIGrTexture*> textures;
        for (uint32_t i = 0; i < test.parentCount; ++i) {
            ids.push_back(ModelLinkToken(("Blit" + std::string(1, char('a' + i))).c_str()));
            textures.push_back(GrTextureCreateFromFile(u"Textures/blit.tex", 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT));
        }
        body->SetBlitTextures(test.parentCount, ids.data(), textures.data(), false);
        CAssertCatcher asserts;
        EXPECT_EQ(body->LinkModel(ModelLinkToken("Hips"), sword, 0, test.flags, nullptr), test.given);
        EXPECT_EQ(asserts.Saw("blitCount <= maxBlitSupported"), test.parentCount > 8);
        EXPECT_EQ(sword->m_blitTextures.Count(), test.given);
        for (uint32_t i = 0; i < test.given; ++i) {
            CIGrTexture* found = sword->FindBlitTexture(ids[i]);
            EXPECT_EQ(found, textures[i]) << i;
            GrTextureRelease(found);
        }
        body->UnlinkModel(sword);
        for (CIGrTexture* texture : textures)
            GrTextureRelease(texture);
        sword->Release();
        body->Release();
    }
}

// A quiet parent keeps advancing while a link waits or a linked child
// animates.
TEST_F(ModelLinkTest, WaitingLinksAndAnimatingChildrenKeepTheParentAdvancing) {
    CModel* sword = Sword();
    CModel* child = Sword();
    EXPECT_FALSE(sword->IsAnimating());
    CModel* waiting = ModelTestCreate(SwordFile());
    sword->LinkModel(ModelLinkToken("Tip"), waiting, 0, 0, nullptr);
    EXPECT_TRUE(sword->IsAnimating()) << "a waiting link";
    sword->UnlinkModel(waiting);
    EXPECT_FALSE(sword->IsAnimating());
    // A child that animates: one with a waiting link of its own.
    child->LinkModel(ModelLinkToken("Tip"), waiting, 0, 0, nullptr);
    sword->LinkModel(ModelLinkToken("Tip"), child, 0, 0, nullptr);
    EXPECT_TRUE(sword->IsAnimating()) << "an animating child";
    child->UnlinkModel(waiting);
    EXPECT_FALSE(sword->IsAnimating());
    sword->UnlinkModel(child);
    for (CModel* model : {waiting, child, sword})
        model->Release();
}

// The renderer models of the tree, the parent's first, children on request.
TEST_F(ModelLinkTest, RenderModelsOfTheTree) {
    CModel* body = Body();
    CModel* sword = Sword();
    CModel* gem = Sword();
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    sword->LinkModel(ModelLinkToken("Tip"), gem, 0, 0, nullptr);
    TFArray<CIGrModel*> alone, tree;
    body->CollectRenderModels(&alone, false);
    body->CollectRenderModels(&tree, true);
    EXPECT_EQ(std::vector<CIGrModel*>(alone.begin(), alone.end()), std::vector<CIGrModel*>{body->m_model});
    EXPECT_EQ(std::vector<CIGrModel*>(tree.begin(), tree.end()),
              (std::vector<CIGrModel*>{body->m_model, sword->m_model, gem->m_model}));
    sword->UnlinkModel(gem);
    body->UnlinkModel(sword);
    for (CModel* model : {gem, sword, body})
        model->Release();
}

// A child waiting on one parent and then linked to another leaves the
// first: no stale waiting link keeps a reference or later takes the child.
TEST_F(ModelLinkTest, AChildMovesFromItsWaitingParentToANewOne) {
    CModel* first = Sword();
    CModel* second = Sword();
    CModel* child = ModelTestCreate(SwordFile());
    first->LinkModel(ModelLinkToken("Tip"), child, 0, 0, nullptr);
    ASSERT_EQ(child->m_parent, first);
    {
        CAssertCatcher asserts;
        second->LinkModel(ModelLinkToken("Grip"), child, 0, 0, nullptr);
    }
    EXPECT_EQ(ModelLinkDeferredCount(first), 0u);
    EXPECT_EQ(ModelLinkDeferredCount(second), 1u);
    EXPECT_EQ(child->m_parent, second);
    EXPECT_EQ(child->GetRefCount(), 2u);
    ModelTestAdvanceFiles();
    first->ResolveDeferredLinks();
    second->ResolveDeferredLinks();
    EXPECT_TRUE(child->m_flags & MODEL_FLAG_LINKED);
    EXPECT_EQ(ModelLinkChildrenOf(second, 0), std::vector<CModel*>{child});
    EXPECT_EQ(child->GetRefCount(), 2u);
    second->UnlinkModel(child);
    for (CModel* model : {child, second, first})
        model->Release();
}

// A child takes the parent's audio flag as its parent-audio bit when
// linked, follows SetAudioFlag while linked and loses the bit unlinked.
TEST_F(ModelLinkTest, ChildrenFollowTheParentsAudioFlag) {
    CModel* body = Body();
    CModel* sword = Sword();
    body->SetAudioFlag(true);
    body->LinkModel(ModelLinkToken("Hips"), sword, 0, 0, nullptr);
    EXPECT_TRUE(sword->m_flags & CModel::MODEL_FLAG_PARENT_AUDIO) << "at the link";
    body->SetAudioFlag(false);
    EXPECT_FALSE(sword->m_flags & CModel::MODEL_FLAG_PARENT_AUDIO);
    body->SetAudioFlag(true);
    EXPECT_TRUE(sword->m_flags & CModel::MODEL_FLAG_PARENT_AUDIO);
    body->UnlinkModel(sword);
    EXPECT_FALSE(sword->m_flags & CModel::MODEL_FLAG_PARENT_AUDIO) << "unlinked";
    sword->Release();
    body->Release();
}

// Link flag 0x20 shares the tint of a parent that passes it on: a new child
// gets it at once; unlinked, it returns to the default tint.
TEST_F(ModelLinkTest, TheTintIsSharedDownLinkFlag0x20) {
    CModel* body = Body();
    const float value[4] = {0.5f, 0.25f, 1, 1};
    const Token64 technique = ModelLinkToken("Glow");
    body->SetTint(technique, value, true);
    const struct {
        uint32_t flags;
        bool shared;
    } cases[] = {{0x20, true}, {0, false}};
    for (const auto& test : cases) {
        CModel* sword = Sword();
        body->LinkModel(ModelLinkToken("Hips"), sword, 0, test.flags, nullptr);
        Token64 got = 0;
        float gotValue[4] = {};
        sword->GetTint(&got, gotValue);
        EXPECT_EQ(got == technique, test.shared) << test.flags;
        EXPECT_EQ(gotValue[0] == 0.5f, test.shared) << test.flags;
        body->UnlinkModel(sword);
        sword->GetTint(&got, gotValue);
        EXPECT_EQ(got, CModel::MODEL_TINT_DEFAULT_TECHNIQUE) << test.flags;
        EXPECT_EQ(gotValue[0], 0.0f) << test.flags;
        sword->Release();
    }
    body->Release();
}

}  // namespace
