// The material and decal effects against a recording model and host: the
// constants of every operation, the timing of delay, blend-in, duration and
// blend-out, the host's choice of the one shown material, File materials
// waiting for their model, and decals waiting for their delay and their
// placement before they go to the map once.

#include "Game/Effect/Cli/EfCliDecal.h"
#include "Game/Effect/Cli/EfCliMaterial.h"

#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/MapObject.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Effect/Cli/EfCliKinds.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelStub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EffectClient;
using namespace ContentFixture;

// The definitions the tests build effects from.
const char* const s_materialTestDocs =
    "<EffectDef Name=\"Timed\" Type=\"Material\"><Material Operation=\"Add\" Color=\"255,0,0,255\" Delay=\"0.3\""
    " BlendIn=\"0.2\" Duration=\"1\" BlendOut=\"0.4\"/></EffectDef>"
    "<EffectDef Name=\"Quick\" Type=\"Material\"><Material Operation=\"Add\" Color=\"255,0,0,255\""
    " Duration=\"0.5\"/></EffectDef>"
    "<EffectDef Name=\"LongDelay\" Type=\"Material\"><Material Operation=\"Add\" Color=\"255,0,0,255\" Delay=\"0.5\""
    " Duration=\"0.1\"/></EffectDef>"
    "<EffectDef Name=\"Endless\" Type=\"Material\"><Material Operation=\"Add\" BlendIn=\"4294967.295\""
    " Duration=\"0.002\"/></EffectDef>"
    "<EffectDef Name=\"High\" Type=\"Material\"><Material Operation=\"Blend\" Color=\"0,255,0,255\" Priority=\"-5\""
    " Duration=\"10\"/></EffectDef>"
    "<EffectDef Name=\"Low\" Type=\"Material\"><Material Operation=\"RimLight\" Color=\"0,0,255,255\" Priority=\"-1\""
    " Duration=\"10\"/></EffectDef>"
    "<EffectDef Name=\"Outline\" Type=\"Material\"><Material Operation=\"Outline\" Color=\"9,9,9,9\""
    " Duration=\"10\"/></EffectDef>"
    "<EffectDef Name=\"Swap\" Type=\"Material\"><Material Operation=\"File\" FileMaterial=\"1\" Color=\"1,2,3,4\""
    " Flags=\"ApplyToLinked\" Duration=\"10\"/></EffectDef>"
    "<EffectDef Name=\"SwapParts\" Type=\"Material\"><Material Operation=\"File\" Duration=\"10\">"
    "<SubToken FileMaterial=\"1\" Color=\"5,6,7,8\" Token=\"Cape\"/><SubToken FileMaterial=\"2\" Color=\"9,10,11,12\""
    " Token=\"Hood\"/></Material></EffectDef>"
    "<EffectDef Name=\"Scorch\" Type=\"Decal\"><Decal Extents=\"40,50,60\" FileMaterial=\"3\" ShaderConstant=\"1,2,3\""
    " TimeDuration=\"2.5\" TimeDelay=\"0.1\"><EffectTexture FileName=\"2\"/><EffectTexture FileName=\"4\"/></Decal>"
    "</EffectDef>";

// A model that records what the material and decal kinds write on it.
class CMaterialTestModel final : public CModelStub {
public:
    struct Tint {
        Token64 technique;
        std::vector<float> value;
        bool propagate;
    };
    struct Override {
        std::u16string file;
        Token64 token;
        uint32_t textureCount;
        bool propagate;
    };

    uint32_t IsReady(uint32_t flags) override { return m_ready ? 1 : 0; }
    void SetTint(Token64 technique, const float value[4], bool propagate) override {
        m_tints.push_back({technique, {value, value + 4}, propagate});
    }
    uint32_t SetMaterialOverride(const char16_t* fileName, Token64 material, uint32_t textureCount,
                                 CIGrTexture* const* textures, uint32_t materialFlags, uint32_t sortOrder,
                                 bool propagate) override {
        m_overrides.push_back({fileName ? fileName : u"", material, textureCount, propagate});
        return 0;
    }
    void SetColor(const uint8_t rgba[4], bool propagate) override { m_colors.emplace_back(rgba, rgba + 4); }
    uint32_t ResetMaterial(Token64 material) override {
        m_resets.push_back(material);
        return 0;
    }
    void GetTransform(Vec4* outRow0, Vec4* outRow1, Vec4* outRow2) const override {
        *outRow0 = m_rows[0];
        *outRow1 = m_rows[1];
        *outRow2 = m_rows[2];
    }

    bool m_ready = true;
    Vec4 m_rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    std::vector<Tint> m_tints;
    std::vector<Override> m_overrides;
    std::vector<std::vector<uint8_t>> m_colors;
    std::vector<Token64> m_resets;
};

// A host that shows, of its non-File materials, only the first of its list
// (highest priority first, the later of equal ones first) and reapplies the
// rest when one leaves, as the character's effects do; File materials are
// shown while m_showFiles is set.
class CMaterialTestHost final : public IEffectHost {
public:
    bool IsEffectShown(IEffect* effect) override {
        return !IsFile(effect) && !m_list.empty() && m_list.front() == effect;
    }
    bool IsFileEffectShown(IEffect* effect) override { return IsFile(effect) && m_showFiles; }
    bool AcceptsMaterialEffects() override { return m_accepts; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlayEffectAudio(uint64_t) override {}
    void OnEffectRemoved(IEffect* effect) override {
        ++m_removed;
        m_list.erase(std::remove(m_list.begin(), m_list.end(), effect), m_list.end());
        for (IEffect* left : m_list)
            left->Reapply();
    }
    void OnEffectAdded(IEffect* effect) override {
        ++m_added;
        if (IsFile(effect))
            return;
        const auto at = std::find_if(m_list.begin(), m_list.end(),
                                     [&](IEffect* listed) { return Priority(listed) <= Priority(effect); });
        m_list.insert(at, effect);
    }
    void OnAttachPointUsed(IEffect*, uint64_t) override {}
    void OnAttachPointReleased(IEffect*, uint64_t) override {}

    bool m_accepts = true;
    bool m_showFiles = true;
    int m_added = 0;
    int m_removed = 0;
    std::vector<IEffect*> m_list;

private:
    static const Content::IEffectMaterial* Record(IEffect* effect) {
        return effect->GetEffectDef()->GetEffectMaterial();
    }
    static bool IsFile(IEffect* effect) {
        return Record(effect)->GetOperation() == Content::EFFECT_MATERIAL_OPERATION_FILE;
    }
    static int32_t Priority(IEffect* effect) { return Record(effect)->GetPriority(); }
};

// Records the decals the decal kind hands to the map.
class CMaterialTestDecalMap final : public IEffectDecalMap {
public:
    void AddDecal(const MapDecalDef& decal, uint64_t id) override {
        m_decals.push_back(decal);
        m_ids.push_back(id);
    }
    std::vector<MapDecalDef> m_decals;
    std::vector<uint64_t> m_ids;
};

class EfCliMaterialTest : public testing::Test {
protected:
    void SetUp() override {
        m_documents.fileRefs = {u"", u"fx/glow.amat", u"fx/ring.tex", u"fx/scorch.amat", u"fx/soot.tex"};
        m_documents.Add(u"Test.Effects", FixtureDoc("Test.Effects", s_materialTestDocs));
        CLogCatcher log;
        m_pool = FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        m_model.AddRef();
    }

    const Content::IEffectDef* Def(const char16_t* name) const {
        return static_cast<const Content::IEffectDef*>(
            m_pool->FindTyped(65, CStrPtr::Make(u"Test.Effects"), CStrPtr::Make(name)));
    }

    std::unique_ptr<CEffect> Make(const char16_t* name, uint32_t durationMs = 0) {
        CEffectArgs args;
        args.effectDef = Def(name);
        args.durationMs = durationMs;
        EXPECT_NE(args.effectDef, nullptr);
        return std::unique_ptr<CEffect>(args.effectDef->GetEffectType() == Content::EFFECT_TYPE_DECAL
                                            ? EfCliCreateDecalEffect(args)
                                            : EfCliCreateMaterialEffect(args));
    }

    static EffectClient::CEffectMaterial* Material(const std::unique_ptr<CEffect>& effect) {
        return static_cast<EffectClient::CEffectMaterial*>(effect.get());
    }

    // One frame of the context: Advance while running, else AdvanceStopped;
    // true once the stopped effect has finished.
    static bool Frame(CEffect* effect, float seconds) {
        if (!effect->IsStopped()) {
            effect->Advance(seconds, Vec3{});
            return false;
        }
        return effect->AdvanceStopped(seconds, Vec3{});
    }

    CDocuments m_documents;
    std::unique_ptr<CPool> m_pool;
    CMaterialTestModel m_model;
    CMaterialTestHost m_host;
};

Content::ContentColorRgba MaterialTestColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Held blue, green, red, alpha.
    return {b, g, r, a};
}

TEST(EfCliMaterialConstantTest, EachOperationWritesItsConstant) {
    const Content::ContentColorRgba color = MaterialTestColor(255, 0, 51, 102);  // R 1, G 0, B 0.2, A 0.4
    const struct {
        uint32_t operation;
        float fade;
        float intensity;
        Token64 token;
        float value[4];
    } cases[] = {
        {Content::EFFECT_MATERIAL_OPERATION_ADD, 0.0f, 1.0f, 0x1081, {1.0f, 0.0f, 0.2f, 0.4f}},
        {Content::EFFECT_MATERIAL_OPERATION_ADD, 0.5f, 0.5f, 0x1081, {0.25f, 0.0f, 0.05f, 0.1f}},
        {Content::EFFECT_MATERIAL_OPERATION_ADD, 0.0f, 0.0f, 0x1081, {0.0f, 0.0f, 0.0f, 0.0f}},
        {Content::EFFECT_MATERIAL_OPERATION_BLEND, 0.5f, 1.0f, 0x471582, {1.0f, 0.0f, 0.2f, 0.2f}},
        {Content::EFFECT_MATERIAL_OPERATION_BLEND, 0.0f, 0.0f, 0x471582, {1.0f, 0.0f, 0.2f, 0.0f}},
        {Content::EFFECT_MATERIAL_OPERATION_MOD2X, 0.0f, 1.0f, 0x18011ED, {1.0f, 0.0f, 0.2f, 0.4f}},
        {Content::EFFECT_MATERIAL_OPERATION_MOD2X, 1.0f, 1.0f, 0x18011ED, {0.5f, 0.5f, 0.5f, 0.5f}},
        {Content::EFFECT_MATERIAL_OPERATION_MOD2X, 0.0f, 0.0f, 0x18011ED, {0.5f, 0.5f, 0.5f, 0.5f}},
        {Content::EFFECT_MATERIAL_OPERATION_MOD2X, 0.5f, 0.5f, 0x18011ED, {0.625f, 0.375f, 0.425f, 0.475f}},
        {Content::EFFECT_MATERIAL_OPERATION_RIM_LIGHT, 0.5f, 0.0f, 0xA20E963532, {2.0f, -2.0f, -1.2f, -1.2f}},
        {Content::EFFECT_MATERIAL_OPERATION_RIM_LIGHT, 1.0f, 1.0f, 0xA20E963532, {2.0f, -2.0f, -1.2f, -2.0f}},
        {Content::EFFECT_MATERIAL_OPERATION_TRANSPARENT, 0.0f, 0.0f, 0x0051C59061370654, {1.0f, 0.0f, 0.2f, 0.4f}},
        {Content::EFFECT_MATERIAL_OPERATION_TRANSPARENT, 0.5f, 1.0f, 0x0051C59061370654, {1.0f, 0.0f, 0.2f, 0.7f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << " fade " << c.fade << " intensity "
                                        << c.intensity);
        Token64 token = 0;
        float value[4] = {};
        ASSERT_TRUE(EfCliMaterialConstant(c.operation, color, c.fade, c.intensity, &token, value));
        EXPECT_EQ(token, c.token);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(value[i], c.value[i], 1e-5f) << "component " << i;
    }
    for (const uint32_t none : {uint32_t(Content::EFFECT_MATERIAL_OPERATION_FILE),
                                uint32_t(Content::EFFECT_MATERIAL_OPERATION_OUTLINE), 7u, 0xFFFFFFFFu}) {
        Token64 token = 7;
        float value[4] = {};
        EXPECT_FALSE(EfCliMaterialConstant(none, color, 0.0f, 1.0f, &token, value)) << none;
        EXPECT_EQ(token, 7u);
    }
}

// The effect stops once blend-in and duration have passed since creation
// (the delay is inside that time), and finishes once blend-out milliseconds
// have passed after the stop (the first stopped frame, without one).
TEST_F(EfCliMaterialTest, TheTimeCountsFromCreationThroughTheBlendOut) {
    const struct {
        const char16_t* name;
        uint32_t stopMs;
        uint32_t stoppedFrames;  // of 100 ms, until it has finished
    } cases[] = {
        {u"Timed", 1200, 4},    // delay 300, blend-in 200, duration 1000, blend-out 400: not 1500
        {u"Quick", 500, 1},     // no blend at all
        {u"LongDelay", 500, 1},  // the delay outlasts blend-in and duration
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
        std::unique_ptr<CEffect> effect = Make(c.name);
        uint32_t ms = 0;
        while (!effect->IsStopped() && ms < 10000) {
            Frame(effect.get(), 0.1f);
            ms += 100;
        }
        EXPECT_EQ(ms, c.stopMs);
        uint32_t frames = 1;
        while (!Frame(effect.get(), 0.1f) && frames < 100)
            ++frames;
        EXPECT_EQ(frames, c.stoppedFrames);
    }
    // Unlimited, it runs until it is stopped from outside; blend-in and
    // duration that together pass 32 bits do not wrap round to an early stop.
    const std::pair<const char16_t*, uint32_t> running[] = {{u"Quick", EFFECT_DURATION_UNLIMITED}, {u"Endless", 0}};
    for (const auto& [name, durationMs] : running) {
        std::unique_ptr<CEffect> effect = Make(name, durationMs);
        for (int frame = 0; frame < 100; ++frame)
            Frame(effect.get(), 0.1f);
        EXPECT_FALSE(effect->IsStopped());
    }
}

// A blend of 0 ms still smooths over 0.01 s; the fade goes from 1 to 0
// while blending in and back to 1 after the stop.
TEST_F(EfCliMaterialTest, TheFadeBlendsInAndOutWithAShortestTime) {
    std::unique_ptr<CEffect> quick = Make(u"Quick");
    EXPECT_EQ(Material(quick)->GetFade(), 1.0f);
    Frame(quick.get(), 0.01f);
    EXPECT_LT(Material(quick)->GetFade(), 0.5f) << "0.01 s smoothing, not none and not 0.2 s";
    EXPECT_GT(Material(quick)->GetFade(), 0.0f);
    quick->Stop();
    EXPECT_EQ(Material(quick)->GetFade(), 0.0f);
    EXPECT_EQ(Material(quick)->GetElapsedMs(), 0u);
    Frame(quick.get(), 0.01f);
    EXPECT_GT(Material(quick)->GetFade(), 0.5f);

    std::unique_ptr<CEffect> timed = Make(u"Timed");  // blend-in 200 ms
    for (int frame = 0; frame < 4; ++frame)
        Frame(timed.get(), 0.1f);  // the 300 ms delay passes in the third frame: two frames of blend
    EXPECT_GT(Material(timed)->GetFade(), 0.2f);
    EXPECT_LT(Material(timed)->GetFade(), 0.9f);
}

// Of two constant materials the host shows the higher priority one; once it
// is gone, the other writes its constant from the next frame on. Removing
// the shown one also writes zeros into the model's own technique.
TEST_F(EfCliMaterialTest, OnlyTheShownMaterialWritesAndTheNextTakesOverWhenItGoes) {
    std::unique_ptr<CEffect> low = Make(u"Low");
    std::unique_ptr<CEffect> high = Make(u"High");
    low->Attach(&m_host, &m_model, nullptr, 0, false, false);
    high->Attach(&m_host, &m_model, nullptr, 0, false, false);
    ASSERT_EQ(m_host.m_list.size(), 2u);
    EXPECT_EQ(m_host.m_list.front(), high.get());
    m_model.m_tints.clear();
    Frame(low.get(), 0.05f);
    Frame(high.get(), 0.05f);
    ASSERT_EQ(m_model.m_tints.size(), 1u);
    EXPECT_EQ(m_model.m_tints[0].technique, EFFECT_MATERIAL_TOKEN_BLEND);
    EXPECT_FALSE(m_model.m_tints[0].propagate);

    m_model.m_tints.clear();
    high.reset();
    ASSERT_EQ(m_model.m_tints.size(), 1u) << "the override comes off";
    EXPECT_EQ(m_model.m_tints[0].technique, EFFECT_MATERIAL_TOKEN_DEFAULT);
    EXPECT_EQ(m_model.m_tints[0].value, (std::vector<float>{0, 0, 0, 0}));
    m_model.m_tints.clear();
    Frame(low.get(), 0.05f);
    ASSERT_EQ(m_model.m_tints.size(), 1u);
    EXPECT_EQ(m_model.m_tints[0].technique, EFFECT_MATERIAL_TOKEN_RIM_LIGHT);
    low.reset();
    EXPECT_EQ(m_host.m_added, 2);
    EXPECT_EQ(m_host.m_removed, 2);
    EXPECT_TRUE(m_host.m_list.empty());
    EXPECT_EQ(m_model.GetRefCount(), 1u) << "the effects released the model";
}

// An Outline material, and any material on a host that takes none, leave
// the model alone; the effect still runs its course.
TEST_F(EfCliMaterialTest, OutlinesAndRefusingHostsGetNoOverride) {
    const struct {
        const char16_t* name;
        bool accepts;
    } cases[] = {{u"Outline", true}, {u"High", false}, {u"Swap", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
        CMaterialTestHost host;
        host.m_accepts = c.accepts;
        host.m_showFiles = c.accepts;
        CMaterialTestModel model;
        std::unique_ptr<CEffect> effect = Make(c.name);
        effect->Attach(&host, &model, nullptr, 0, false, false);
        int frames = 0;
        while (!Frame(effect.get(), 0.5f) && frames < 100)
            ++frames;
        EXPECT_LT(frames, 100) << "it ends";
        effect.reset();
        for (const CMaterialTestModel::Tint& tint : model.m_tints)
            EXPECT_EQ(tint.technique, EFFECT_MATERIAL_TOKEN_DEFAULT) << "no constant but the model's own";
        EXPECT_TRUE(model.m_overrides.empty());
        EXPECT_TRUE(model.m_colors.empty());
    }
}

// A File material swaps the model's material once the model has loaded
// and the host shows it: the whole material, or one per sub-token; it
// waits meanwhile and takes its overrides off when it goes.
TEST_F(EfCliMaterialTest, AFileMaterialWaitsForItsModelThenSwapsTheMaterial) {
    m_model.m_ready = false;
    std::unique_ptr<CEffect> swap = Make(u"Swap");
    swap->Attach(&m_host, &m_model, nullptr, 0, false, false);
    EXPECT_TRUE(Material(swap)->IsReapplyPending());
    EXPECT_TRUE(m_model.m_overrides.empty());
    Frame(swap.get(), 0.1f);
    EXPECT_TRUE(m_model.m_overrides.empty()) << "still loading";
    m_model.m_ready = true;
    Frame(swap.get(), 0.1f);
    EXPECT_FALSE(Material(swap)->IsReapplyPending());
    ASSERT_EQ(m_model.m_overrides.size(), 1u);
    EXPECT_EQ(m_model.m_overrides[0].file, u"fx/glow.amat");
    EXPECT_EQ(m_model.m_overrides[0].token, 0u);
    EXPECT_EQ(m_model.m_overrides[0].textureCount, 2u);
    EXPECT_TRUE(m_model.m_overrides[0].propagate) << "ApplyToLinked";
    ASSERT_EQ(m_model.m_colors.size(), 1u);
    EXPECT_EQ(m_model.m_colors[0], (std::vector<uint8_t>{3, 2, 1, 4})) << "the colour's bytes as held";
    EXPECT_TRUE(m_model.m_tints.empty());
    swap.reset();
    EXPECT_EQ(m_model.m_resets, (std::vector<Token64>{0}));

    CMaterialTestModel parts;
    std::unique_ptr<CEffect> subTokens = Make(u"SwapParts");
    subTokens->Attach(&m_host, &parts, nullptr, 0, false, false);
    ASSERT_EQ(parts.m_overrides.size(), 2u);
    EXPECT_EQ(parts.m_overrides[0].file, u"fx/glow.amat");
    EXPECT_EQ(parts.m_overrides[0].token, Token64FromStr(u"Cape"));
    EXPECT_EQ(parts.m_overrides[1].file, u"fx/ring.tex");
    EXPECT_EQ(parts.m_overrides[1].token, Token64FromStr(u"Hood"));
    EXPECT_FALSE(parts.m_overrides[1].propagate);
    EXPECT_EQ(parts.m_colors, (std::vector<std::vector<uint8_t>>{{7, 6, 5, 8}, {11, 10, 9, 12}}));

    // Not shown by the host: it stays pending and removes nothing.
    CMaterialTestHost hidden;
    hidden.m_showFiles = false;
    CMaterialTestModel untouched;
    std::unique_ptr<CEffect> waiting = Make(u"Swap");
    waiting->Attach(&hidden, &untouched, nullptr, 0, false, false);
    Frame(waiting.get(), 0.1f);
    EXPECT_TRUE(Material(waiting)->IsReapplyPending());
    waiting.reset();
    EXPECT_TRUE(untouched.m_overrides.empty());
    EXPECT_TRUE(untouched.m_resets.empty());
}

// A new host model takes the override over from the old one.
TEST_F(EfCliMaterialTest, ANewHostModelTakesTheOverride) {
    std::unique_ptr<CEffect> high = Make(u"High");
    high->Attach(&m_host, &m_model, nullptr, 0, false, false);
    CMaterialTestModel next;
    next.AddRef();
    high->OnHostModelChanged(&next);
    EXPECT_EQ(Material(high)->GetHostModel(), &next);
    EXPECT_EQ(m_model.GetRefCount(), 1u);
    EXPECT_EQ(m_model.m_tints.back().technique, EFFECT_MATERIAL_TOKEN_DEFAULT) << "taken off the old model";
    ASSERT_FALSE(next.m_tints.empty());
    EXPECT_EQ(next.m_tints.back().technique, EFFECT_MATERIAL_TOKEN_BLEND);
    EXPECT_EQ(m_host.m_list.size(), 1u);
    high.reset();
    EXPECT_EQ(next.GetRefCount(), 1u);
}

class EfCliDecalTest : public EfCliMaterialTest {
protected:
    void SetUp() override {
        EfCliMaterialTest::SetUp();
        GrTransInit();
        m_previous = EfCliDecalSetMap(&m_map);
    }
    void TearDown() override {
        EfCliDecalSetMap(m_previous);
        GrTransShutdown();
    }

    CMaterialTestDecalMap m_map;
    IEffectDecalMap* m_previous = nullptr;
};

// The decal the definition gives for a placement.
TEST_F(EfCliDecalTest, TheDecalCarriesTheDefinitionAtThePlacement) {
    Transform placement;
    MathTransformFromEuler(&placement, Vec3{0.0f, 0.0f, 0.5f}, Vec3{10.0f, 20.0f, 30.0f}, 1.0f);
    MapDecalDef decal;
    EfCliDecalDescribe(*Def(u"Scorch")->GetEffectDecal(), placement, &decal);
    EXPECT_EQ(decal.position.x, 10.0f);
    EXPECT_EQ(decal.position.y, 20.0f);
    EXPECT_EQ(decal.position.z, 30.0f);
    EXPECT_EQ(decal.extents.x, 40.0f);
    EXPECT_EQ(decal.extents.z, 60.0f);
    EXPECT_EQ(decal.rotation.x, 0.0f);
    EXPECT_NEAR(decal.rotation.z, 0.5f, 1e-5f);
    EXPECT_EQ(decal.material.materialFile, u"fx/scorch.amat");
    EXPECT_EQ(decal.material.textureFiles, (std::vector<std::u16string>{u"fx/ring.tex", u"fx/soot.tex"}));
    ASSERT_EQ(decal.material.constantTokens, (std::vector<uint32_t>{EFFECT_DECAL_CONSTANT_NAME}));
    ASSERT_EQ(decal.material.constantValues.size(), 1u);
    EXPECT_EQ(decal.material.constantValues[0].y, 2.0f);
    EXPECT_EQ(decal.uv0.scale.x, 1.0f);
    EXPECT_EQ(decal.uv1.offset.y, 0.0f);
    EXPECT_EQ(decal.lifeTime, 2.5f);
    EXPECT_EQ(decal.flags, uint32_t(MAP_DECAL_FLAG_ALWAYS_SHOWN));
}

// The decal waits for its delay and for its placement, by attaching or by
// the world stack, then goes to the map exactly once and the effect ends.
TEST_F(EfCliDecalTest, ADecalWaitsForItsDelayAndPlacementThenIsAddedOnce) {
    const struct {
        const char* how;
        float firstFrame;  // seconds before the placement
        bool byAttach;
    } cases[] = {
        {"placed by attaching, delay passed", 0.15f, true},
        {"placed by the world stack, delay passed", 0.15f, false},
        {"placed while the delay runs", 0.05f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_map.m_decals.clear();
        std::unique_ptr<CEffect> decal = Make(u"Scorch");
        Frame(decal.get(), c.firstFrame);
        Frame(decal.get(), c.firstFrame);
        EXPECT_TRUE(m_map.m_decals.empty()) << "not placed";
        EXPECT_FALSE(decal->IsStopped());
        if (c.byAttach) {
            m_model.m_rows[0].w = 5.0f;
            decal->Attach(&m_host, &m_model, nullptr, 0, false, false);
        } else {
            GrTransLoadIdentity(GR_TRANSFORM_WORLD);
            GrTransTranslate(GR_TRANSFORM_WORLD, Vec3{5.0f, 0.0f, 0.0f});
            decal->UpdateTransform();
        }
        EXPECT_TRUE(m_map.m_decals.empty()) << "added in the next frame";
        Frame(decal.get(), 0.1f);
        ASSERT_EQ(m_map.m_decals.size(), 1u);
        EXPECT_EQ(m_map.m_ids[0], EFFECT_DECAL_ANY_ID);
        EXPECT_EQ(m_map.m_decals[0].position.x, 5.0f);
        EXPECT_TRUE(decal->IsStopped());
        EXPECT_TRUE(Frame(decal.get(), 0.1f)) << "gone one frame later";
        EXPECT_EQ(m_map.m_decals.size(), 1u);
    }
}

// A placement taken once is kept by a later attach; the world stack still
// replaces it.
TEST_F(EfCliDecalTest, AnAttachKeepsAnEarlierPlacement) {
    std::unique_ptr<CEffect> decal = Make(u"Scorch");
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, Vec3{7.0f, 8.0f, 9.0f});
    decal->UpdateTransform();
    m_model.m_rows[0].w = 100.0f;
    decal->Attach(&m_host, &m_model, nullptr, 0, false, false);
    Frame(decal.get(), 0.2f);
    ASSERT_EQ(m_map.m_decals.size(), 1u);
    EXPECT_EQ(m_map.m_decals[0].position.x, 7.0f);
    EXPECT_EQ(m_map.m_decals[0].position.z, 9.0f);
}

// Without a decal map of its own the decal goes to the current map's decal
// module; without a map it is dropped and the effect still ends.
TEST_F(EfCliDecalTest, WithoutAMapTheDecalIsDroppedAndTheEffectEnds) {
    EfCliDecalSetMap(nullptr);
    ASSERT_FALSE(MapThunkIsMapCreated());
    std::unique_ptr<CEffect> decal = Make(u"Scorch");
    decal->Attach(&m_host, &m_model, nullptr, 0, false, false);
    Frame(decal.get(), 0.2f);
    EXPECT_TRUE(decal->IsStopped());
    EXPECT_TRUE(m_map.m_decals.empty());
}

// A decal that was never placed (its host's ground placement found no
// ground) is deleted with its context's other effects at a map change: it
// adds nothing and asserts nothing.
TEST_F(EfCliDecalTest, AnUnplacedDecalIsDeletedQuietly) {
    CAssertCatcher asserts;
    std::unique_ptr<CEffect> decal = Make(u"Scorch");
    for (int frame = 0; frame < 10; ++frame)
        Frame(decal.get(), 0.1f);
    EXPECT_FALSE(decal->IsStopped()) << "it waits for its placement";
    decal.reset();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(m_map.m_decals.empty());
}

// Through the thread's effect context: the material writes with the
// context's intensity (clamped to 0..1), and the context deletes the kinds
// once they have finished, the decal one frame after it was added.
const char* const s_materialContextTestDocs =
    "<EffectDef Name=\"Quick\" Type=\"Material\"><Material Operation=\"Add\" Color=\"255,0,0,255\""
    " Duration=\"0.5\"/></EffectDef>"
    "<EffectDef Name=\"Scorch\" Type=\"Decal\"><Decal Extents=\"40,50,60\" FileMaterial=\"1\""
    " TimeDuration=\"2.5\" TimeDelay=\"0.1\"><EffectTexture FileName=\"2\"/></Decal></EffectDef>";

class EfCliMaterialContextTest : public CEffectTest {
protected:
    EfCliMaterialContextTest() : CEffectTest(s_materialContextTestDocs) {}
    void SetUp() override {
        CEffectTest::SetUp();
        GrTransInit();
        m_previous = EfCliDecalSetMap(&m_map);
        m_model.AddRef();
    }
    void TearDown() override {
        EfCliDecalSetMap(m_previous);
        CEffectTest::TearDown();
        GrTransShutdown();
    }

    CMaterialTestModel m_model;
    CMaterialTestHost m_host;
    CMaterialTestDecalMap m_map;
    IEffectDecalMap* m_previous = nullptr;
};

TEST_F(EfCliMaterialContextTest, TheContextsIntensityScalesTheConstant) {
    const struct {
        float intensity;
        float red;  // of the Add colour (1, 0, 0, 1) at full effect
    } cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        m_context->SetMaterialIntensity(c.intensity);
        IEffect* effect = Create(u"Quick", EFFECT_DURATION_UNLIMITED);
        effect->Attach(&m_host, &m_model, nullptr, 0, false, false);
        for (int frame = 0; frame < 20; ++frame)
            Advance(0.05f);  // the fade settles at 0
        ASSERT_FALSE(m_model.m_tints.empty());
        EXPECT_EQ(m_model.m_tints.back().technique, EFFECT_MATERIAL_TOKEN_ADD);
        EXPECT_NEAR(m_model.m_tints.back().value[0], c.red, 1e-3f);
        m_context->DestroyEffect(effect, true);
        EXPECT_FALSE(Holds(effect));
    }
}

TEST_F(EfCliMaterialContextTest, FinishedMaterialsAndAddedDecalsLeaveTheContext) {
    IEffect* material = Create(u"Quick");  // 500 ms, no blend-out
    material->Attach(&m_host, &m_model, nullptr, 0, false, false);
    for (int frame = 0; frame < 5; ++frame)
        Advance(0.1f);
    EXPECT_TRUE(Holds(material)) << "stopped in the fifth frame";
    Advance(0.1f);
    EXPECT_FALSE(Holds(material));
    EXPECT_TRUE(m_host.m_list.empty()) << "it left the host";

    IEffect* decal = Create(u"Scorch");
    decal->Attach(&m_host, &m_model, nullptr, 0, false, false);
    Advance(0.2f);
    EXPECT_EQ(m_map.m_decals.size(), 1u);
    EXPECT_TRUE(Holds(decal));
    Advance(0.1f);
    EXPECT_FALSE(Holds(decal));
    EXPECT_EQ(m_map.m_decals.size(), 1u);
}

}  // namespace
