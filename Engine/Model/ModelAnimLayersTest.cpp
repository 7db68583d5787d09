/*
 * Checks the model's layer operations at three levels. An empty model shows which calls create the
 * layer set and its layers, and what the others answer without them. Hand-made controls placed on
 * such a model show how lookups, listings and stops reach them. A model loaded from a stored file
 * shows that layers made before the skeleton arrives are completed afterwards. The first two
 * fixtures also compare the number of live models before and after each test.
 */
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimControlsTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"

#include <memory>
#include <vector>

using namespace NModel;

namespace {

// Copies the ids into a standard vector, which the checks can compare and print as a whole.
std::vector<unsigned> LayersTestIds(const CModel* model) {
    TFArray<unsigned> ids;
    model->GetLayerIds(&ids);
    return std::vector<unsigned>(ids.begin(), ids.end());
}

// A model that loads nothing, released at the end.
class ModelAnimLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the model is made, so the check in TearDown fails if the release leaves
        // the model alive.
        m_modelsAtStart = ModelGetCount();
        m_target = ModelTestNewEmpty();
    }
    void TearDown() override {
        m_target->Release();
        EXPECT_EQ(ModelGetCount(), m_modelsAtStart);
    }

    CModel* m_target = nullptr;
    uint32_t m_modelsAtStart = 0;
};

TEST_F(ModelAnimLayersTest, LayerIdsComeOutAscending) {
    TFArray<unsigned> untouched;
    untouched.Add(42);
    m_target->GetLayerIds(&untouched);
    EXPECT_EQ(untouched.Count(), 1u) << "no layer set: the array stays as it was";

    // The ids are given out of order and 5 comes twice: the second call must find the existing
    // layer, leaving 0, 2 and 5.
    for (const uint32_t id : {5u, 0u, 2u, 5u})
        m_target->SetLayerWeight(id, 0.5f);
    EXPECT_EQ(LayersTestIds(m_target), (std::vector<unsigned>{0, 2, 5}));

    TFArray<unsigned> longer;
    for (unsigned i = 0; i < 6; ++i)
        longer.Add(99);
    // Six old entries against three layers shows that the array shrinks and that nothing is
    // appended.
    m_target->GetLayerIds(&longer);
    EXPECT_EQ(longer.Count(), 3u) << "resized to the layer count";
}

struct LayersWeightCase {
    float given;
    float stored;
};

TEST_F(ModelAnimLayersTest, WeightsAreClampedAndCreateTheLayer) {
    const LayersWeightCase cases[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}};
    // Asking for a weight must not create the set, which the next check confirms.
    EXPECT_EQ(m_target->GetLayerWeight(7), 0.0f) << "no layer set";
    EXPECT_EQ(m_target->m_animLayerSet, nullptr);
    // All cases write to layer 7, so each result also replaces the one before, and only one layer
    // exists at the end.
    for (const LayersWeightCase& c : cases) {
        SCOPED_TRACE(c.given);
        m_target->SetLayerWeight(7, c.given);
        EXPECT_EQ(m_target->GetLayerWeight(7), c.stored);
    }
    EXPECT_EQ(m_target->GetLayerWeight(8), 0.0f) << "a missing layer weighs nothing, not 1";
    EXPECT_EQ(LayersTestIds(m_target), (std::vector<unsigned>{7}));
}

TEST_F(ModelAnimLayersTest, OnlyTheCreatingOperationsAddLayers) {
    // These calls only look layers up, so on a model without a set they must leave it without one.
    m_target->ClearLayerMask(3);
    m_target->StopLayer(3, 0.5f);
    m_target->FinishLayerLoops(3, 0.5f, true);
    m_target->StopAllLayers(0.5f);
    m_target->FinishAllLayerLoops(0.5f, false);
    EXPECT_EQ(m_target->m_animLayerSet, nullptr);
    EXPECT_FALSE(m_target->HasControls());
    EXPECT_EQ(m_target->FindControl(1), nullptr);

    const Token64 upper = Token64FromStr("UpperBody");
    m_target->SetLayerMask(4, 1, nullptr);  // a count without tokens is refused
    EXPECT_EQ(m_target->m_animLayerSet, nullptr);
    m_target->SetLayerMask(4, 1, &upper);
    // Clearing the mask of an unknown layer must not create layer 6, so only 4 is listed below.
    m_target->ClearLayerMask(6);
    EXPECT_EQ(LayersTestIds(m_target), (std::vector<unsigned>{4}));
    // Without a skeleton the layer keeps the names for later.
    EXPECT_EQ(m_target->FindLayer(4)->GetMask(), nullptr);
}

TEST_F(ModelAnimLayersTest, MirroringSetsAndClearsTheFlag) {
    // The model has no skeleton and so no mirror specification, yet the flag can be set and
    // cleared all the same.
    EXPECT_FALSE(m_target->HasMirrorSpecification());
    m_target->SetMirrored(true);
    EXPECT_TRUE(m_target->m_flags & MODEL_FLAG_MIRRORED);
    m_target->SetMirrored(false);
    EXPECT_FALSE(m_target->m_flags & MODEL_FLAG_MIRRORED);
}

// Hand-made plain controls on the layers of a model that loads nothing.
class ModelAnimLayersControlsTest : public AnimControlsTestBase {
protected:
    void SetUp() override {
        // The base comes first, because the request changed below and the parts used by Make
        // belong to it.
        AnimControlsTestBase::SetUp();
        m_modelsAtStart = ModelGetCount();
        m_target = ModelTestNewEmpty();
        m_request.playTime = -1.0f;  // loops until stopped
        m_clip = Records({1.0f})[0];
    }
    void TearDown() override {
        m_target->Release();
        EXPECT_EQ(ModelGetCount(), m_modelsAtStart);
    }

    std::unique_ptr<CAnimationControl> Make(uint32_t id) {
        auto control = std::make_unique<CAnimationControl>(nullptr, id, m_request, 0.0f, m_clip, nullptr, 0, m_model,
                                                           m_instance.get(), nullptr, m_skeletonData, 0);
        // Every control stands at the same time, so a twin given the same stop gets the same
        // completion time.
        control->SetTime(0.25f);
        return control;
    }
    // A control in the layer and in the control table; the layer owns it.
    CAnimationControl* Play(uint32_t layerId, uint32_t id) {
        // Ownership leaves the unique pointer here and passes to the layer, so the test must not
        // delete the control.
        IAnimationControl* control = Make(id).release();
        m_target->GetOrCreateLayer(layerId)->AddControls(&control, 1);
        // The layer set exists by now because GetOrCreateLayer has made it. The table is filled
        // separately, since adding to the layer directly does not enter the control for
        // FindControl.
        m_target->m_animLayerSet->controls.Add(control);
        return static_cast<CAnimationControl*>(control);
    }

    CModel* m_target = nullptr;
    uint32_t m_modelsAtStart = 0;
    const ModelAnimationData* m_clip = nullptr;
};

TEST_F(ModelAnimLayersControlsTest, ControlsAreFoundAndListed) {
    CAnimationControl* first = Play(2, 7);
    CAnimationControl* second = Play(2, 9);
    CAnimationControl* other = Play(5, 11);
    EXPECT_TRUE(m_target->HasControls());
    EXPECT_EQ(m_target->FindControl(9), second);
    EXPECT_EQ(m_target->FindControl(8), nullptr);
    const CModel* constTarget = m_target;
    EXPECT_EQ(constTarget->FindControl(11), other);

    // Appended after what the array held, in the table's order.
    const std::vector<IAnimationControl*> all = {first, second, other};
    for (const bool viaConst : {false, true}) {
        SCOPED_TRACE(viaConst);
        TFArray<IAnimationControl*> listed;
        // A placeholder in front shows that the listing appends: one entry and three controls make
        // four.
        listed.Add(nullptr);
        if (viaConst)
            constTarget->GetControls(&listed);
        else
            m_target->GetControls(&listed);
        ASSERT_EQ(listed.Count(), 4u);
        EXPECT_EQ(std::vector<IAnimationControl*>(listed.begin() + 1, listed.end()), all);
    }

    // Five placeholders against two controls shows that this listing replaces the content, unlike
    // the one above.
    TFArray<IAnimationControl*> layer;
    for (int i = 0; i < 5; ++i)
        layer.Add(nullptr);
    m_target->GetLayerControls(2, &layer);
    EXPECT_EQ(std::vector<IAnimationControl*>(layer.begin(), layer.end()),
              (std::vector<IAnimationControl*>{first, second}));
    m_target->GetLayerControls(3, &layer);
    EXPECT_EQ(layer.Count(), 2u) << "a missing layer leaves the array";
}

TEST_F(ModelAnimLayersControlsTest, AControlLeavesTheTableWhenDestroyed) {
    Play(2, 7);
    EXPECT_TRUE(m_target->HasControls());
    // The layer is destroyed directly and the model is not told, so the control itself has to drop
    // out of the table.
    m_target->m_animLayerSet->FindLayer(2)->Destroy();
    EXPECT_FALSE(m_target->HasControls());
    EXPECT_EQ(m_target->FindControl(7), nullptr);
}

// Each layer operation against the same call made on a twin control.
struct LayersControlOpCase {
    const char* name;
    // Plain function pointers, so the lambdas in the table cannot capture; the layer id is passed
    // in instead.
    void (*onModel)(CModel* model, uint32_t layerId);
    void (*onControl)(IAnimationControl* control);
    // Says whether the control on the neighbouring layer must be stopped as well.
    bool wholeModel;  // reaches every layer
};

TEST_F(ModelAnimLayersControlsTest, LayerOperationsReachTheirLayersControls) {
    const LayersControlOpCase cases[] = {
        {"StopLayer", [](CModel* model, uint32_t id) { model->StopLayer(id, 0.5f); },
         [](IAnimationControl* control) { control->Stop(0.5f); }, false},
        {"FinishLayerLoops", [](CModel* model, uint32_t id) { model->FinishLayerLoops(id, 0.125f, true); },
         [](IAnimationControl* control) { control->FinishLoop(0.125f, true); }, false},
        {"StopAllLayers", [](CModel* model, uint32_t) { model->StopAllLayers(0.5f); },
         [](IAnimationControl* control) { control->Stop(0.5f); }, true},
        {"FinishAllLayerLoops", [](CModel* model, uint32_t) { model->FinishAllLayerLoops(0.125f, false); },
         [](IAnimationControl* control) { control->FinishLoop(0.125f, false); }, true},
    };
    uint32_t nextId = 1;
    for (const LayersControlOpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer takes the number of its first control: the first case uses layers 1 and 1001
        // with controls 1 and 2, the second layers 3 and 1003 with controls 3 and 4.
        const uint32_t layerId = nextId;
        CAnimationControl* reached = Play(layerId, nextId++);
        CAnimationControl* beside = Play(layerId + 1000, nextId++);
        // The twin is never added to the model, so only the direct call below reaches it. Its
        // times are the expected ones.
        auto twin = Make(0);
        c.onModel(m_target, layerId);
        c.onControl(twin.get());
        // Asserted first, because comparing completion times means nothing if the twin was never
        // given one.
        ASSERT_TRUE(twin->IsCompletionSet());
        EXPECT_TRUE(reached->IsCompletionSet());
        EXPECT_FLOAT_EQ(reached->GetCompletionTime(), twin->GetCompletionTime());
        EXPECT_FLOAT_EQ(reached->GetEaseOutDuration(), twin->GetEaseOutDuration());
        EXPECT_EQ(beside->IsCompletionSet(), c.wholeModel);
        // Later cases play on fresh layers.
        for (ModelAnimLayer* layer : m_target->m_animLayerSet->layers)
            layer->Destroy();
    }
}

// Layers made while the model loads get the skeleton when it is ready:
// their kit instance, and the mask from the names they kept.
class ModelAnimLayersLoadTest : public CModelTest {};

TEST_F(ModelAnimLayersLoadTest, LayersMadeBeforeTheSkeletonGetIt) {
    if (!m_device)
        return;
    // A file of the archive: it loads in the manager's pass.
    CModel* model = ModelTestCreate(StoreFile(0x3611, ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText())));
    const Token64 upper = Token64FromStr("UpperBody");
    // No skeleton is there yet, so the layer can only keep the token; the mask itself is built
    // once the file has loaded.
    model->SetLayerMask(1, 1, &upper);
    model->SetLayerWeight(2, 0.5f);
    ASSERT_EQ(model->FindLayer(1)->GetInstance(), nullptr);
    EXPECT_EQ(model->FindLayer(1)->GetMask(), nullptr);

    // The file is loaded in this pass, and the layers that already exist then receive the
    // skeleton.
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    for (const uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        EXPECT_NE(model->FindLayer(id)->GetInstance(), nullptr);
        EXPECT_EQ(model->FindLayer(id)->GetSkeleton(), model->GetSkeletonData());
    }
    EXPECT_NE(model->FindLayer(1)->GetMask(), nullptr);
    // Layer 2 was only given a weight, so the arrival of the skeleton must not invent a mask for
    // it.
    EXPECT_EQ(model->FindLayer(2)->GetMask(), nullptr);
    EXPECT_TRUE(model->HasMirrorSpecification());

    model->ClearLayerMask(1);
    EXPECT_EQ(model->FindLayer(1)->GetMask(), nullptr);
    model->SetLayerMask(3, 1, &upper);
    EXPECT_NE(model->FindLayer(3)->GetMask(), nullptr) << "a layer made after the load masks at once";
    model->Release();
}

}  // namespace
