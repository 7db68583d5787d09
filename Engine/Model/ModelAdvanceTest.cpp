// The frame advance: the appearance and animated lists, the compute of a
// root model and its bounds, start-up and the model service.

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"

#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// Finalized models of the skinned test file, each with a renderer model
// (one of its own when the renderer resources give none).
class ModelAdvanceTest : public CModelTest {
protected:
    CModel* NewModel() {
        if (m_name.empty())
            m_name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
        CModel* model = Finalized(m_name);
        GiveRendererModel(model);
        Quiet(model);
        return model;
    }
    // The answer AnimateIsNeeded keeps in the flags until the renderer
    // resources are built again.
    static void SetNeedsAnimating(CModel* model, bool needed) {
        model->m_flags |= MODEL_FLAG_ANIMATE_NEED_KNOWN;
        model->m_flags = needed ? model->m_flags & ~MODEL_FLAG_ANIMATE_NOT_NEEDED
                                : model->m_flags | MODEL_FLAG_ANIMATE_NOT_NEEDED;
    }
    // The file's clips and effects animate it: here it needs nothing, has
    // no compute and is on no list.
    static void Quiet(CModel* model) {
        SetNeedsAnimating(model, false);
        model->ComputeUpdate();
        model->m_animateLink.Unlink();
    }
    // The state ComputeUpdate leaves on a root it gave a compute.
    static void AttachCompute(CModel* model) {
        CIGrCompute* compute = GrComputeCreate(CModel::AnimateCallback, model, 0);
        GrModelSetCompute(model->m_model, compute);
        compute->DecRef();
        model->m_flags |= MODEL_FLAG_COMPUTE;
        model->AddToAnimatedList();
    }
    static std::vector<CModel*> ModelAdvanceTestList(const TList<CModel>& list, TLink<CModel> CModel::*link) {
        std::vector<CModel*> models;
        for (CModel* model = list.Head(); model; model = (model->*link).Next())
            models.push_back(model);
        return models;
    }
    static std::vector<CModel*> Appearances() {
        return ModelAdvanceTestList(CModel::s_appearanceList, &CModel::m_appearanceLink);
    }
    static std::vector<CModel*> Animated() {
        return ModelAdvanceTestList(CModel::s_animatedList, &CModel::m_animateLink);
    }

    std::u16string m_name;
};

// Each setter appends only when it changes something; an append of a model
// already listed moves it to the tail.
TEST_F(ModelAdvanceTest, SettersAppendChangedModelsToTheAppearanceList) {
    const struct {
        const char* what;
        void (*set)(CModel* model);
        bool appends;
    } cases[] = {
        {"alpha changed", [](CModel* m) { m->SetAlpha(0.5f, 0); }, true},
        {"alpha mode changed", [](CModel* m) { m->SetAlpha(1.0f, 2); }, true},
        {"alpha unchanged", [](CModel* m) { m->SetAlpha(1.0f, 0); }, false},
        {"hidden", [](CModel* m) { m->SetVisible(false); }, true},
        {"visible unchanged", [](CModel* m) { m->SetVisible(true); }, false},
        {"level of detail changed", [](CModel* m) { m->SetLod(2); }, true},
        {"level of detail unchanged", [](CModel* m) { m->SetLod(0); }, false},
        {"no compute", [](CModel* m) { m->SetNoCompute(true); }, true},
        {"compute unchanged", [](CModel* m) { m->SetNoCompute(false); }, false},
    };
    CModel* other = NewModel();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = NewModel();
        model->m_appearanceLink.Unlink();
        other->m_appearanceLink.Unlink();
        model->AddToAppearanceList();
        other->AddToAppearanceList();
        ASSERT_EQ(Appearances(), (std::vector<CModel*>{model, other}));
        item.set(model);
        const std::vector<CModel*> moved{other, model};
        const std::vector<CModel*> kept{model, other};
        EXPECT_EQ(Appearances(), item.appends ? moved : kept);
        model->Release();
    }
    other->Release();
}

TEST_F(ModelAdvanceTest, SettersStoreWhatTheGettersAnswer) {
    CModel* model = NewModel();
    model->SetAlpha(0.25f, 3);
    EXPECT_EQ(model->GetAlpha(), 0.25f);
    EXPECT_EQ(model->m_alphaMode, 3u);
    model->SetVisible(false);
    EXPECT_FALSE(model->IsVisible());
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_HIDDEN);
    model->SetVisible(true);
    EXPECT_TRUE(model->IsVisible());
    model->SetNoCompute(true);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_NO_COMPUTE);
    model->SetNoCompute(false);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_NO_COMPUTE);
    model->Release();
}

// Without animation time only the files advance; with it, a model whose
// appearance update answers 0 leaves the list and is not updated again.
TEST_F(ModelAdvanceTest, AdvanceWithoutAnimationTimeTouchesOnlyTheFiles) {
    CModel* model = NewModel();
    SetNeedsAnimating(model, true);
    AttachCompute(model);
    model->AddToAppearanceList();
    CModel* waiting = ModelTestCreate(m_name);
    ASSERT_FALSE(waiting->IsLoadFinalized());

    ModelAdvance(MODEL_ADVANCE_FRAME, 0.016f, 0.0f);
    EXPECT_TRUE(waiting->IsLoadFinalized()) << "the files advance";
    EXPECT_TRUE(model->m_appearanceLink.IsLinked());
    EXPECT_TRUE(model->m_animateLink.IsLinked());

    ModelAdvance(MODEL_ADVANCE_FRAME, 0.016f, 0.016f);
    EXPECT_FALSE(model->m_appearanceLink.IsLinked());
    EXPECT_FALSE(model->m_animateLink.IsLinked()) << "nothing moves: its compute brings it back";
    EXPECT_EQ(ModelGetAdvancedCount(), 2u) << "with the model the files finalized";
    waiting->Release();
    model->Release();
}

// The animated list is walked once per frame: every root on it advances
// once, however often it was added, and one whose layers hold nothing is
// dropped until something adds it again.
TEST_F(ModelAdvanceTest, AnimatedRootsAdvanceOnceAndLeaveWhenNothingMoves) {
    CModel* animating = NewModel();
    CModel* idle = NewModel();
    SetNeedsAnimating(animating, true);
    animating->AddToAnimatedList();
    idle->AddToAnimatedList();
    idle->AddToAnimatedList();
    ASSERT_EQ(Animated(), (std::vector<CModel*>{animating, idle}));

    ModelAdvance(MODEL_ADVANCE_FRAME, 0.016f, 0.016f);
    EXPECT_EQ(ModelGetAdvancedCount(), 2u);
    EXPECT_TRUE(Animated().empty());
    ModelAdvance(MODEL_ADVANCE_FRAME, 0.016f, 0.016f);
    EXPECT_EQ(ModelGetAdvancedCount(), 0u);
    idle->Release();
    animating->Release();
}

TEST_F(ModelAdvanceTest, ALinkedModelIsNeverAnimatedByItself) {
    CModel* model = NewModel();
    model->m_flags |= MODEL_FLAG_LINKED;
    CAssertCatcher asserts;
    model->AddToAnimatedList();
    EXPECT_TRUE(asserts.Saw("!IsLinked()"));
    EXPECT_TRUE(Animated().empty());
    model->m_flags &= ~MODEL_FLAG_LINKED;
    model->Release();
}

// A finalized root that needs animating gets a compute with the model as
// context, the option of create flag 0x4000, and is on the animated list;
// the model is destroyed with it cleanly.
TEST_F(ModelAdvanceTest, AReadyRootThatAnimatesGetsACompute) {
    const struct {
        uint32_t createFlags;
        uint32_t computeFlags;
    } cases[] = {{0, 0}, {MODEL_CREATE_COMPUTE_OPTION, GR_COMPUTE_SKIP_RENDER_FLAG_200000}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.createFlags);
        if (m_name.empty())
            m_name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
        CModel* model = Finalized(m_name, item.createFlags);
        ASSERT_TRUE(model->IsReady(3));
        GiveRendererModel(model);
        Quiet(model);
        EXPECT_FALSE(model->m_flags & MODEL_FLAG_COMPUTE) << "nothing to animate";
        SetNeedsAnimating(model, true);
        model->ComputeUpdate();
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_COMPUTE);
        CIGrCompute* compute = GrModelGetCompute(model->m_model);
        ASSERT_NE(compute, nullptr);
        EXPECT_EQ(compute->m_userData, model);
        EXPECT_EQ(compute->m_flags, item.computeFlags);
        EXPECT_EQ(compute->GetRefCount(), 2u) << "the renderer model's and the one taken here";
        compute->DecRef();
        EXPECT_EQ(Animated(), std::vector<CModel*>{model});
        CAssertCatcher asserts;
        model->Release();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{}) << "the compute is as destruction expects it";
    }
}

// No compute is forbidden on the root: its compute goes, and so does its
// place on the animated list.
TEST_F(ModelAdvanceTest, NoComputeOnARootDetachesItsCompute) {
    CModel* model = NewModel();
    SetNeedsAnimating(model, true);
    AttachCompute(model);
    ASSERT_EQ(Animated(), std::vector<CModel*>{model});

    model->SetNoCompute(true);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_COMPUTE);
    EXPECT_EQ(GrModelGetCompute(model->m_model), nullptr);
    EXPECT_TRUE(Animated().empty());
    model->SetNoCompute(false);
    EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_COMPUTE), bool(model->IsReady(3)))
        << "a ready root that animates gets it back";
    model->Release();
}

// A root that stops needing animation and has no children loses its
// compute; one that still does keeps it.
TEST_F(ModelAdvanceTest, ARootKeepsItsComputeWhileItAnimates) {
    CModel* model = NewModel();
    SetNeedsAnimating(model, true);
    AttachCompute(model);
    CIGrCompute* compute = model->m_model->m_compute;
    model->ComputeUpdate();
    EXPECT_EQ(model->m_model->m_compute, compute);
    EXPECT_EQ(compute->GetRefCount(), 1u) << "the taken reference goes again";
    SetNeedsAnimating(model, false);
    model->ComputeUpdate();
    EXPECT_EQ(model->m_model->m_compute, nullptr);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_COMPUTE);
    EXPECT_TRUE(Animated().empty());
    model->Release();
}

// The compute's box is the geometry file's bounds sphere moved by the
// world transform, or 984.25 x scale around the translation without one.
TEST_F(ModelAdvanceTest, TheComputeBoundsFollowTheGeometrySphere) {
    CModel* model = NewModel();
    SetNeedsAnimating(model, true);
    AttachCompute(model);
    Transform placed;
    MathTransformScale(&placed, Vec3{2, 2, 2});
    placed.m[0][3] = 10;
    placed.m[1][3] = 20;
    placed.m[2][3] = 30;
    model->SetTransform(placed);
    Vec3 min, max;
    ASSERT_TRUE(GrModelGetComputeBounds(model->m_model, &min, &max));
    const float fallback = 984.25f * 2;
    EXPECT_EQ(min, (Vec3{10 - fallback, 20 - fallback, 30 - fallback}));
    EXPECT_EQ(max, (Vec3{10 + fallback, 20 + fallback, 30 + fallback}));

    NPackFile::CRecordHeap heap;
    auto* data = ModelFileNew<ModelFileData>(&heap);
    auto* sphere = ModelFileNew<ModelBoundingSphere>(&heap);
    sphere->center[0] = 1;
    sphere->center[1] = 2;
    sphere->center[2] = 3;
    sphere->radius = 4;
    data->boundingSphere.Set(sphere);
    CModelFile* geometry = model->m_geomFiles[0];
    const ModelFileData* kept = geometry->m_data;
    geometry->m_data = data;
    model->ComputeUpdate();
    geometry->m_data = kept;
    ASSERT_TRUE(GrModelGetComputeBounds(model->m_model, &min, &max));
    EXPECT_EQ(min, (Vec3{12 - 8, 24 - 8, 36 - 8}));
    EXPECT_EQ(max, (Vec3{12 + 8, 24 + 8, 36 + 8}));
    model->Release();
}

// The clip's bounds sphere in the file's own copy of its records.
void ModelAdvanceSetClipSphere(const CModel* model, const char* clip, const Vec3& centre, float radius) {
    const ModelFileAnimationBank* bank = model->GetRootFile()->m_animBank;
    const Token64 token = Token64FromStr(clip);
    for (uint32_t i = 0; bank && i < bank->animations.Count(); ++i) {
        auto* record = const_cast<ModelAnimationData*>(bank->animations.Data()[i].Get());
        if (record && record->token == token) {
            const float values[4] = {centre.x, centre.y, centre.z, radius};
            std::memcpy(record->center, values, sizeof(record->center));
            record->radius = radius;
            return;
        }
    }
    ADD_FAILURE() << "no clip " << clip;
}

void ModelAdvancePlay(CModel* model, uint32_t layer, const char* clip) {
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr(clip));
    model->PlayAnimation(layer, &request);
}

// A layered model is bounded by its layers' clip spheres, each later layer
// moving the sphere toward its own by its weight, in place of the file's
// sphere; a layer whose clips have no sphere counts for nothing.
TEST_F(ModelAdvanceTest, TheComputeBoundsOfALayeredModelBlendItsLayersSpheres) {
    m_name = Put(u"Models/Layered.modl", ModelTestFiles::SkinnedTwoLodText() + "animation Run 1\npos Hips 0   0 1 0\n");
    struct Case {
        const char* what;
        float upperWeight;
        bool upperSphere;
        Vec3 centre;
        float radius;
    };
    const Case cases[] = {
        {"upper layer at half weight", 0.5f, true, {2, 0, 0}, 3},
        {"upper layer at full weight", 1.0f, true, {4, 0, 0}, 4},
        {"upper layer without weight", 0.0f, true, {0, 0, 0}, 2},
        {"upper clip without a sphere", 0.5f, false, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* model = NewModel();
        ModelAdvanceSetClipSphere(model, "Walk", {0, 0, 0}, 2);
        ModelAdvanceSetClipSphere(model, "Run", {4, 0, 0}, c.upperSphere ? 4.0f : 0.0f);
        ModelAdvancePlay(model, 0, "Walk");
        ModelAdvancePlay(model, 1, "Run");
        model->SetLayerWeight(1, c.upperWeight);
        model->AdvanceAnimation(0.25f, false);
        SetNeedsAnimating(model, true);
        AttachCompute(model);
        Transform placed;
        MathTransformScale(&placed, Vec3{2, 2, 2});
        placed.m[0][3] = 10;
        model->SetTransform(placed);
        Vec3 min, max;
        ASSERT_TRUE(GrModelGetComputeBounds(model->m_model, &min, &max));
        const Vec3 centre{10 + 2 * c.centre.x, 2 * c.centre.y, 2 * c.centre.z};
        const float radius = 2 * c.radius;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR((&min.x)[axis], (&centre.x)[axis] - radius, 1e-4f) << axis;
            EXPECT_NEAR((&max.x)[axis], (&centre.x)[axis] + radius, 1e-4f) << axis;
        }
        model->m_animateLink.Unlink();
        model->Release();
    }
}

TEST(ModelAdvanceSphere, AFileSphereNeedsARadius) {
    NPackFile::CRecordHeap heap;
    auto* data = ModelFileNew<ModelFileData>(&heap);
    Transform identity;
    MathTransformIdentity(&identity);
    Vec3 centre{7, 7, 7};
    float radius = 7;
    EXPECT_FALSE(CModel::GetFileSphere(nullptr, identity, &centre, &radius));
    EXPECT_FALSE(CModel::GetFileSphere(data, identity, &centre, &radius));
    auto* sphere = ModelFileNew<ModelBoundingSphere>(&heap);
    data->boundingSphere.Set(sphere);
    EXPECT_FALSE(CModel::GetFileSphere(data, identity, &centre, &radius)) << "radius 0";
    EXPECT_EQ(centre, (Vec3{7, 7, 7}));
    EXPECT_EQ(radius, 7.0f);
}

// The compute callback animates a ready root that needs it (the pose is
// pushed and the model counted); one that needs nothing only goes back on
// the animated list.
TEST_F(ModelAdvanceTest, TheComputeCallbackAnimatesARootThatNeedsIt) {
    for (const bool needed : {true, false}) {
        SCOPED_TRACE(needed);
        CModel* model = NewModel();
        ASSERT_NE(model->m_animLayerSet, nullptr) << "the file's clips gave it layers at the load";
        SetNeedsAnimating(model, needed);
        model->m_flags &= ~MODEL_FLAG_POSE_PUSHED;
        ModelAdvance(MODEL_ADVANCE_FRAME, 0.016f, 0.016f);
        ASSERT_EQ(ModelGetAnimatedCount(), 0u);
        CModel::AnimateCallback(model);
        EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_POSE_PUSHED), needed);
        EXPECT_EQ(ModelGetAnimatedCount(), needed ? 1u : 0u);
        EXPECT_EQ(Animated(), std::vector<CModel*>{model});
        model->m_animateLink.Unlink();
        model->Release();
    }
}

TEST(ModelAdvanceSwitches, LevelOfDetailStartsOn) {
    EXPECT_TRUE(ModelIsLodEnabled());
    ModelSetLodEnabled(false);
    EXPECT_FALSE(ModelIsLodEnabled());
    ModelSetLodEnabled(true);
    EXPECT_TRUE(ModelIsLodEnabled());
}

// The view's model service is the subsystem: start-up keeps unused files
// for reuse, shut-down stops it, the counts are the subsystem's.
TEST_F(ModelAdvanceTest, TheModelServiceIsTheSubsystem) {
    Model::IService* service = ModelServiceGet();
    ASSERT_EQ(service, ModelServiceGet());
    const bool caching = ModelFileIsCaching();
    service->WindInit();
    service->AnimationInit();
    EXPECT_TRUE(ModelFileIsCaching());
    CModel* model = NewModel();
    EXPECT_EQ(service->GetTotalCount(), ModelGetCount());
    EXPECT_EQ(service->GetLoadedCount(), ModelGetFinalizedCount());
    EXPECT_EQ(service->GetLoadedCount(), m_finalizedAtStart + 1);
    model->Release();
    service->Shutdown();
    EXPECT_FALSE(ModelFileIsCaching());
    ModelFileSetCaching(caching);
}

}  // namespace
