#include "Game/AgentView/AvShadowManager.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using AgentView::AvShadowManager;

// Stand-ins for models: addresses the manager hands back and never reads.
uint8_t s_shadowTestModels[64];
uint8_t s_shadowTestBlobs[AgentView::AV_SHADOW_BLOB_SLOTS + 4];

IModel* ShadowTestModel(uint32_t index) {
    return reinterpret_cast<IModel*>(&s_shadowTestModels[index]);
}

class CShadowTestCaster final : public AgentView::IAvShadowCaster {
public:
    CShadowTestCaster(Vec3 p, IModel* m) : position(p), model(m) {}
    Vec3 GetShadowPosition() const override { return position; }
    IModel* GetShadowModel() const override { return model; }
    void SetShadowBlob(CIGrModel* b) override { blob = b; }

    Vec3 position;
    IModel* model;
    CIGrModel* blob = nullptr;
};

struct ShadowTestRender {
    IModel* model;
    AgentView::AvShadowRect rect;
    bool first;
    Vec3 light;
};

class CShadowTestHost final : public AgentView::IAvShadowHost {
public:
    bool GetCameraPosition(Vec3* position) override {
        *position = camera;
        return hasCamera;
    }
    bool hasCamera = true;
    uint32_t GetShadowQuality() override { return quality; }
    float GetShadowDistance() override { return distance; }
    bool GetLight(Vec4* c, Vec3* d) override {
        *c = colour;
        *d = direction;
        return lit;
    }
    CIGrModel* CreateBlobModel() override {
        ++blobsAsked;
        return blobFiles ? reinterpret_cast<CIGrModel*>(&s_shadowTestBlobs[blobsCreated++]) : nullptr;
    }
    void ReleaseBlobModel(CIGrModel*) override { ++blobsReleased; }
    void SetBlobEnabled(CIGrModel* blob, bool enabled) override { enabledBlobs[blob] = enabled; }
    void SetBlobAlpha(CIGrModel* blob, uint8_t alpha) override { alphas[blob] = alpha; }
    float GetModelRange(IModel*) override { return range; }
    void SetModelParameter(IModel* model, uint32_t token, const Vec4& value) override {
        parameters[{model, token}] = value;
    }
    void CollectParts(IModel* model, TFArray<CIGrModel*>* parts) override {
        parts->Push(reinterpret_cast<CIGrModel*>(model));
        collecting = model;
    }
    void BeginShadowPass() override { ++passes; }
    void RenderShadow(const Vec3& light, const TFArray<CIGrModel*>& parts, const AgentView::AvShadowRect& rect,
                      bool firstSlot) override {
        EXPECT_EQ(parts.Count(), 1u);
        renders.push_back({collecting, rect, firstSlot, light});
    }
    void EndShadowPass() override {}

    Vec4 Parameter(IModel* model, uint32_t token) const {
        auto found = parameters.find({model, token});
        return found == parameters.end() ? Vec4{-1.0f, -1.0f, -1.0f, -1.0f} : found->second;
    }

    Vec3 camera = {0.0f, 0.0f, 0.0f};
    uint32_t quality = 1;
    float distance = 1000.0f;
    bool lit = false;
    Vec4 colour = {1.0f, 0.5f, 0.25f, 1.0f};
    Vec3 direction = {0.0f, 0.0f, 1.0f};
    float range = 1000.0f;
    bool blobFiles = true;
    uint32_t blobsAsked = 0;
    uint32_t blobsCreated = 0;
    uint32_t blobsReleased = 0;
    uint32_t passes = 0;
    IModel* collecting = nullptr;
    std::map<CIGrModel*, bool> enabledBlobs;
    std::map<CIGrModel*, uint8_t> alphas;
    std::map<std::pair<IModel*, uint32_t>, Vec4> parameters;
    std::vector<ShadowTestRender> renders;
};

constexpr float kShadowTestFrame = 1.0f / 30.0f;

class AvShadowManagerTest : public testing::Test {
protected:
    // A caster at (x, 0, 0); the camera stays at the origin.
    CShadowTestCaster* AddAt(float x) {
        const uint32_t index = static_cast<uint32_t>(m_casters.size());
        m_casters.push_back(std::make_unique<CShadowTestCaster>(Vec3{x, 0.0f, 0.0f}, ShadowTestModel(index)));
        m_manager.AddCaster(m_casters.back().get());
        return m_casters.back().get();
    }
    void Run(uint32_t frames) {
        for (uint32_t i = 0; i < frames; ++i)
            m_manager.Advance(kShadowTestFrame);
    }
    uint32_t BlobState(const CShadowTestCaster* caster) const { return m_manager.FindCaster(caster)->blobState; }
    uint32_t WithBlob() const {
        uint32_t count = 0;
        for (const auto& caster : m_casters)
            count += caster->blob ? 1 : 0;
        return count;
    }

    // The casters outlive the manager, which lets go of them at teardown.
    CShadowTestHost m_host;
    std::vector<std::unique_ptr<CShadowTestCaster>> m_casters;
    AvShadowManager m_manager{&m_host};
};

struct ShadowQualityCase {
    uint32_t quality;
    float x;
    bool blob;
};

// Quality 0 gives none; 1 everyone within 3072; from 2 on only casters
// beyond sqrt(0.8) x D of the camera (D = 1000: about 894).
TEST_F(AvShadowManagerTest, BlobsByQualityAndDistance) {
    const ShadowQualityCase cases[] = {
        {0, 100.0f, false},  {1, 100.0f, true},  {1, 3071.0f, true}, {1, 3073.0f, false},
        {2, 100.0f, false},  {2, 890.0f, false}, {2, 900.0f, true},  {3, 900.0f, true},
        {4, 3073.0f, false},
    };
    for (const ShadowQualityCase& c : cases) {
        CShadowTestHost host;
        host.quality = c.quality;
        AvShadowManager manager(&host);
        CShadowTestCaster caster({c.x, 0.0f, 0.0f}, ShadowTestModel(0));
        manager.AddCaster(&caster);
        manager.Advance(kShadowTestFrame);
        EXPECT_EQ(caster.blob != nullptr, c.blob) << "quality " << c.quality << " at " << c.x;
        manager.RemoveCaster(&caster);
    }
}

// While the map loads there is no camera: a caster far from the origin
// gets no blob then (the distance from a camera taken for the origin would
// give it one), and once the camera stands beside it still none.
TEST_F(AvShadowManagerTest, WithoutACameraNoBlobIsHandedOut) {
    m_host.quality = 3;
    m_host.hasCamera = false;
    CShadowTestCaster* caster = AddAt(2500.0f);
    Run(5);
    EXPECT_EQ(caster->blob, nullptr);
    EXPECT_EQ(BlobState(caster), uint32_t(AgentView::AV_SHADOW_STATE_NONE));
    m_host.hasCamera = true;
    m_host.camera = {2300.0f, 0.0f, 0.0f};
    Run(5);
    EXPECT_EQ(caster->blob, nullptr);
    m_host.camera = {0.0f, 0.0f, 0.0f};
    Run(5);
    EXPECT_NE(caster->blob, nullptr) << "far from the camera: a blob";
}

// A blob fades in over the smooth time to alpha 128, settles shown, fades
// out when the caster leaves the range and comes back from where it was
// when wanted again; the models are made once and reused.
TEST_F(AvShadowManagerTest, BlobFadesInOutAndBack) {
    CShadowTestCaster* caster = AddAt(100.0f);
    Run(1);
    ASSERT_NE(caster->blob, nullptr);
    EXPECT_EQ(BlobState(caster), AgentView::AV_SHADOW_STATE_FADING_IN);
    EXPECT_TRUE(m_host.enabledBlobs[caster->blob]);
    EXPECT_EQ(m_manager.GetFreeBlobSlots(), 15u);
    Run(3);
    const uint8_t early = m_host.alphas[caster->blob];
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 128);
    Run(60);
    EXPECT_EQ(BlobState(caster), AgentView::AV_SHADOW_STATE_SHOWN);
    EXPECT_GE(m_host.alphas[caster->blob], 126);

    caster->position = {4000.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_EQ(BlobState(caster), AgentView::AV_SHADOW_STATE_FADING_OUT);
    Run(3);
    const uint8_t fading = m_host.alphas[caster->blob];
    EXPECT_LT(fading, 126);
    caster->position = {100.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_EQ(BlobState(caster), AgentView::AV_SHADOW_STATE_FADING_IN);
    Run(1);
    EXPECT_GT(m_host.alphas[caster->blob], fading / 2) << "it goes on from its current value, not from 0";
    Run(10);
    EXPECT_GT(m_host.alphas[caster->blob], fading);

    caster->position = {4000.0f, 0.0f, 0.0f};
    Run(90);
    EXPECT_EQ(BlobState(caster), AgentView::AV_SHADOW_STATE_NONE);
    EXPECT_EQ(caster->blob, nullptr);
    EXPECT_EQ(m_manager.GetFreeBlobSlots(), 16u);
    caster->position = {200.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_NE(caster->blob, nullptr);
    EXPECT_EQ(m_host.blobsCreated, 1u) << "the slot's model is reused";
}

// Seventeen casters: sixteen get blobs; the seventeenth starves. When a
// nearer caster comes, the one now at index 16 holding a blob fades it out
// and the newcomer takes the freed slot.
TEST_F(AvShadowManagerTest, SeventeenthCasterStarvesUntilASlotFrees) {
    for (uint32_t i = 0; i < 17; ++i)
        AddAt(100.0f + 10.0f * i);
    Run(30);
    EXPECT_EQ(WithBlob(), 16u);
    EXPECT_EQ(m_casters[16]->blob, nullptr);
    EXPECT_EQ(m_manager.GetFreeBlobSlots(), 0u);

    CShadowTestCaster* nearest = AddAt(50.0f);
    m_host.camera = {0.0f, 60.0f, 0.0f};  // a jump re-sorts the list
    Run(1);
    m_host.camera = {0.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_EQ(m_manager.GetCaster(0).caster, nearest);
    EXPECT_EQ(nearest->blob, nullptr);
    EXPECT_EQ(BlobState(m_casters[15].get()), AgentView::AV_SHADOW_STATE_FADING_OUT)
        << "the caster pushed to index 16 lets go";
    Run(60);
    EXPECT_NE(nearest->blob, nullptr);
    EXPECT_EQ(m_casters[15]->blob, nullptr);
    EXPECT_EQ(WithBlob(), 16u);
}

// Without a jump one pass of neighbour swaps moves a caster one place a
// frame; a jump sorts at once.
TEST_F(AvShadowManagerTest, SmallCameraMovesBubbleAJumpSorts) {
    CShadowTestCaster* a = AddAt(100.0f);
    CShadowTestCaster* b = AddAt(200.0f);
    CShadowTestCaster* c = AddAt(300.0f);
    Run(1);
    c->position = {10.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_EQ(m_manager.GetCaster(0).caster, a);
    EXPECT_EQ(m_manager.GetCaster(1).caster, c);
    Run(1);
    EXPECT_EQ(m_manager.GetCaster(0).caster, c);

    b->position = {5.0f, 0.0f, 0.0f};
    m_host.camera = {0.0f, 60.0f, 0.0f};  // 3600 squared: a jump
    Run(1);
    EXPECT_EQ(m_manager.GetCaster(0).caster, b);
    EXPECT_EQ(m_manager.GetCaster(1).caster, c);
    EXPECT_EQ(m_manager.GetCaster(2).caster, a);
}

struct ShadowRectCase {
    uint32_t quality;
    uint32_t slot;
    bool present;
    AgentView::AvShadowRect rect;
};

TEST(AvShadowTable, AtlasRectanglesAndAlpha) {
    const ShadowRectCase cases[] = {
        {0, 0, false, {}},
        {1, 0, false, {}},
        {2, 0, true, {0.0f, 0.0f, 1.0f, 1.0f}},
        {2, 1, false, {}},
        {3, 0, true, {0.0f, 0.0f, 0.5f, 0.5f}},
        {3, 1, true, {0.5f, 0.0f, 1.0f, 0.5f}},
        {4, 2, true, {0.0f, 0.5f, 0.5f, 1.0f}},
        {4, 3, true, {0.5f, 0.5f, 1.0f, 1.0f}},
        {4, 4, false, {}},
    };
    for (const ShadowRectCase& c : cases) {
        const AgentView::AvShadowRect* rect = AgentView::AvShadowAtlasRect(c.quality, c.slot);
        ASSERT_EQ(rect != nullptr, c.present) << c.quality << "/" << c.slot;
        if (rect) {
            EXPECT_EQ(rect->left, c.rect.left);
            EXPECT_EQ(rect->top, c.rect.top);
            EXPECT_EQ(rect->right, c.rect.right);
            EXPECT_EQ(rect->bottom, c.rect.bottom);
        }
    }
    const std::pair<float, uint8_t> alphas[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 63}, {1.0f, 128}, {1.2f, 128}};
    for (const auto& [value, alpha] : alphas)
        EXPECT_EQ(AgentView::AvShadowBlobAlpha(value), alpha) << value;
}

// Four slots: the four nearest take them and are drawn into the quarters,
// the first flagged. A new nearest caster makes the farthest held slot
// fade out first; the newcomer takes the freed slot some frames later.
TEST_F(AvShadowManagerTest, ShadowMapSlotsGoToTheNearest) {
    m_host.quality = 4;
    m_host.lit = true;
    for (uint32_t i = 0; i < 5; ++i)
        AddAt(100.0f + 100.0f * i);
    Run(30);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_GE(m_manager.FindMapSlot(m_casters[i].get()), 0) << i;
    EXPECT_EQ(m_manager.FindMapSlot(m_casters[4].get()), -1);
    m_host.renders.clear();
    Run(1);
    ASSERT_EQ(m_host.renders.size(), 4u);
    EXPECT_TRUE(m_host.renders[0].first);
    EXPECT_FALSE(m_host.renders[1].first);
    EXPECT_EQ(m_host.renders[0].light.z, -1.0f) << "the light's direction reversed";
    EXPECT_EQ(m_host.renders[3].rect.left, 0.5f);
    EXPECT_EQ(m_host.renders[3].rect.top, 0.5f);

    CShadowTestCaster* newcomer = AddAt(50.0f);
    m_host.camera = {0.0f, 0.0f, -100.0f};  // a jump sorts it first
    Run(1);
    const int32_t farthest = m_manager.FindMapSlot(m_casters[3].get());
    ASSERT_GE(farthest, 0);
    EXPECT_EQ(m_manager.GetMapSlot(farthest).state, AgentView::AV_SHADOW_STATE_FADING_OUT);
    EXPECT_EQ(m_manager.FindMapSlot(newcomer), -1) << "it waits for the slot";
    Run(60);
    EXPECT_GE(m_manager.FindMapSlot(newcomer), 0);
    EXPECT_EQ(m_manager.FindMapSlot(m_casters[3].get()), -1);
}

// Lowering the quality from 4 to 2 frees slots 1-3 at once and zeroes
// their characters' shadow strength; at 1 no pass is drawn.
TEST_F(AvShadowManagerTest, LoweringQualityFreesSlotsAtOnce) {
    m_host.quality = 4;
    m_host.lit = true;
    for (uint32_t i = 0; i < 4; ++i)
        AddAt(100.0f + 100.0f * i);
    Run(30);
    m_host.quality = 2;
    Run(1);
    uint32_t held = 0;
    for (uint32_t s = 1; s < AgentView::AV_SHADOW_MAP_SLOTS; ++s)
        EXPECT_EQ(m_manager.GetMapSlot(s).entry, nullptr) << s;
    for (uint32_t i = 0; i < 4; ++i) {
        if (m_manager.FindMapSlot(m_casters[i].get()) >= 0) {
            ++held;
            continue;
        }
        const Vec4 strength = m_host.Parameter(m_casters[i]->model, AgentView::AV_SHADOW_PARAM_STRENGTH);
        EXPECT_EQ(strength, (Vec4{0.0f, 0.0f, 0.0f, 0.0f})) << i;
    }
    EXPECT_EQ(held, 1u);
    m_host.quality = 1;
    const uint32_t passes = m_host.passes;
    Run(1);
    EXPECT_EQ(m_host.passes, passes);
    EXPECT_EQ(m_manager.GetMapSlot(0).entry, nullptr);
}

// The light tint: the colour times max(0, 1 - d^2 / R^2): 1 at the camera,
// 0 at R and beyond; a model without range is untinted; without light no
// tint is set.
TEST_F(AvShadowManagerTest, LightTintByDistance) {
    m_host.lit = true;
    m_host.range = 1000.0f;
    const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {500.0f, 0.75f}, {1000.0f, 0.0f}, {2000.0f, 0.0f}};
    for (const auto& [x, factor] : cases)
        AddAt(x);
    Run(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vec4 tint = m_host.Parameter(m_casters[i]->model, AgentView::AV_SHADOW_PARAM_LIGHT_TINT);
        EXPECT_FLOAT_EQ(tint.x, cases[i].second * 1.0f) << cases[i].first;
        EXPECT_FLOAT_EQ(tint.y, cases[i].second * 0.5f) << cases[i].first;
    }
    m_host.range = 0.0f;
    Run(1);
    const Vec4 tint = m_host.Parameter(m_casters[0]->model, AgentView::AV_SHADOW_PARAM_LIGHT_TINT);
    EXPECT_EQ(tint.x, 0.0f) << "no division by a zero range";
    EXPECT_FALSE(std::isnan(tint.x));

    CShadowTestHost dark;
    AvShadowManager manager(&dark);
    CShadowTestCaster caster({0.0f, 0.0f, 0.0f}, ShadowTestModel(9));
    manager.AddCaster(&caster);
    manager.Advance(kShadowTestFrame);
    EXPECT_TRUE(dark.parameters.empty());
    manager.RemoveCaster(&caster);
}

// Removing a caster frees its blob and map slot; removing one never added
// is reported; a caster without a model is reported by the tint.
TEST_F(AvShadowManagerTest, RemovalFreesSlotsAndBadCallsAreReported) {
    m_host.quality = 4;
    m_host.lit = true;
    CShadowTestCaster* caster = AddAt(1000.0f);
    Run(1);
    ASSERT_NE(caster->blob, nullptr);
    m_manager.RemoveCaster(caster);
    EXPECT_EQ(m_manager.GetFreeBlobSlots(), 16u);
    EXPECT_EQ(m_manager.GetCasterCount(), 0u);
    EXPECT_FALSE(m_host.enabledBlobs.begin()->second);

    CAssertCatcher asserts;
    m_manager.RemoveCaster(caster);
    EXPECT_TRUE(asserts.Saw("index != MAX_UNSIGNED"));
    m_manager.AddCaster(nullptr);
    EXPECT_TRUE(asserts.Saw("caster"));
    EXPECT_EQ(m_manager.GetCasterCount(), 0u);
    CShadowTestCaster twice({10.0f, 0.0f, 0.0f}, ShadowTestModel(5));
    {
        CLogCatcher log;
        m_manager.AddCaster(&twice);
        m_manager.AddCaster(&twice);
        EXPECT_EQ(m_manager.GetCasterCount(), 1u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    m_manager.RemoveCaster(&twice);
    CShadowTestCaster modelless({10.0f, 0.0f, 0.0f}, nullptr);
    m_manager.AddCaster(&modelless);
    Run(1);
    EXPECT_TRUE(asserts.Saw("model"));
    m_manager.RemoveCaster(&modelless);
}

// Without the blob's files the model is asked for once; the casters still
// go through their blob states, without a model to draw.
TEST_F(AvShadowManagerTest, AMissingBlobModelIsAskedForOnce) {
    m_host.blobFiles = false;
    for (uint32_t i = 0; i < 3; ++i)
        AddAt(100.0f + 10.0f * i);
    Run(30);
    EXPECT_EQ(m_host.blobsAsked, 1u);
    EXPECT_EQ(BlobState(m_casters[2].get()), AgentView::AV_SHADOW_STATE_SHOWN);
    EXPECT_EQ(WithBlob(), 0u);
}

// The last caster's removal gives back every blob model made (they hold
// their texture and scene); a caster added later gets a new one.
TEST_F(AvShadowManagerTest, TheLastCastersRemovalReleasesTheBlobModels) {
    CShadowTestCaster* first = AddAt(100.0f);
    CShadowTestCaster* second = AddAt(200.0f);
    Run(1);
    ASSERT_EQ(m_host.blobsCreated, 2u);
    m_manager.RemoveCaster(first);
    EXPECT_EQ(m_host.blobsReleased, 0u);
    EXPECT_NE(second->blob, nullptr);
    m_manager.RemoveCaster(second);
    EXPECT_EQ(m_host.blobsReleased, 2u);
    CShadowTestCaster* third = AddAt(100.0f);
    Run(1);
    EXPECT_EQ(m_host.blobsCreated, 3u);
    EXPECT_NE(third->blob, nullptr);
    m_manager.RemoveCaster(third);
    EXPECT_EQ(m_host.blobsReleased, 3u);
}

// Teardown releases the blob models it made and takes them from the
// casters still registered.
TEST(AvShadowManagerTeardown, ReleasesBlobModels) {
    CShadowTestHost host;
    CShadowTestCaster first({100.0f, 0.0f, 0.0f}, ShadowTestModel(0));
    CShadowTestCaster second({200.0f, 0.0f, 0.0f}, ShadowTestModel(1));
    {
        AvShadowManager manager(&host);
        manager.AddCaster(&first);
        manager.AddCaster(&second);
        manager.Advance(kShadowTestFrame);
        EXPECT_EQ(host.blobsCreated, 2u);
    }
    EXPECT_EQ(host.blobsReleased, 2u);
    EXPECT_EQ(first.blob, nullptr);
    EXPECT_EQ(second.blob, nullptr);
}

}  // namespace
